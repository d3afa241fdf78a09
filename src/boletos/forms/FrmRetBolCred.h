#pragma once
// "Retorno do Banco - Boletos": reads the return file of a slip account and applies it to the slips
// ("&Iniciar"); the processing history can be saved as a text file ("&Histórico").

#include "boletos/SlipAccount.h"
#include "core/forms/FrmPerg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace zc::boletos {

class TFrmRetBolCred : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmRetBolCred(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnOKClick();
    void BtnSelArqClick();
    void BtnGravarClick();
    // Saves the history into the file (one entry per line); false when it could not be written.
    bool saveHistory(const QString& file);
    QString proposedHistoryName() const;

    QComboBox* DBSetBol;
    QLabel* LblSetBol;
    QComboBox* Tipo;
    QLineEdit* NomeArq;
    QToolButton* BtnSelArq;
    QPlainTextEdit* Memo;
    QProgressBar* Barra1;
    QLabel* Qtde;
    QLabel* LblOK;
    QPushButton* BtnGravar;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QList<SlipAccount> m_accounts;
    QString m_lastFile;
};

}  // namespace zc::boletos
