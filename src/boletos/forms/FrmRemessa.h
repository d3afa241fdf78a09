#pragma once
// "Remessa de Boletos impressos p/ Banco": every issued slip of one account and period that was not
// sent to the bank yet and is not due, written into the bank's remittance file.

#include "boletos/forms/FrmRemessaBase.h"

namespace zc::core { class DateEdit; }

namespace zc::boletos {

class TFrmRemessa : public TFrmRemessaBase {
    Q_OBJECT
public:
    explicit TFrmRemessa(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnArquivoClick();
    void BtnRelatorioClick();
    const QList<SlipRow>& slips() const { return m_slips; }

    core::DateEdit* DtIni;
    core::DateEdit* DtFim;
    QLabel* LblQtde;
    QLabel* LblTotal;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QStringList heading() const;
    QList<SlipRow> m_slips;
    double m_total = 0;
    bool m_periodSet = false;
};

}  // namespace zc::boletos
