#pragma once
// "Boleto Bancário" - Remessa Avulsa de boletos para Banco: single issued slips, found by order,
// fiscal document or customer among those not yet sent, chosen one by one (double click) or all,
// written into the bank's remittance file.

#include "boletos/forms/FrmRemessaBase.h"

class QLineEdit;

namespace zc::core { class PartyLookup; }

namespace zc::boletos {

class TFrmRemAvulsa : public TFrmRemessaBase {
    Q_OBJECT
public:
    explicit TFrmRemAvulsa(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnFiltrarClick();
    void BtnTodosClick();
    void BtnArquivoClick();
    void BtnRelatorioClick();
    // Chooses the slip of the row or gives it up.
    void toggle(int row);

    const QList<SlipRow>& slips() const { return m_slips; }
    QList<SlipRow> chosenSlips() const;

    QLineEdit* Ped;
    QLineEdit* NF;
    core::PartyLookup* DBCF;
    QLabel* LblQtde;
    QLabel* LblTotal;
    QPushButton* BtnTodos;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void showChoice();
    QList<SlipRow> m_slips;
    QList<bool> m_chosen;
    int m_count = 0;
    double m_total = 0;
};

}  // namespace zc::boletos
