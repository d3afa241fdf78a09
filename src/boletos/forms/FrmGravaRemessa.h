#pragma once
// "Boletos" - the remittance dialog: shows what will be sent, takes the file name and writes the
// bank's remittance file of the slips a front end chose ("&Gravar"). Accepted when a file was written.

#include "boletos/SlipRemittance.h"
#include "core/forms/FrmPerg.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace zc::boletos {

class TFrmGravaRemessa : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmGravaRemessa(core::AppContext& ctx, const SlipAccount& account, QWidget* parent = nullptr);

    // The slips of the run and the instruction lines of their titles.
    void setSlips(const QList<SlipRow>& slips, const QString& memo = {});
    // Fills the screen; for Banco do Brasil the file name is preset to the server date ("ddmm.REM").
    void PreencheTela(const QString& bankName, int count, double total);
    void BtnPastaClick();
    void BtnOKClick();
    const RemittanceRun& lastRun() const { return m_run; }

    QString vCodBanco, vCodBol;
    int vQtde = 0;
    double vValor = 0;

    QLabel* LblBanco;
    QLabel* LblValor;
    QLineEdit* NomeArq;
    QToolButton* BtnPasta;
    QProgressBar* Barra1;

private:
    SlipAccount m_account;
    QList<SlipRow> m_slips;
    QString m_memo;
    RemittanceRun m_run;
};

}  // namespace zc::boletos
