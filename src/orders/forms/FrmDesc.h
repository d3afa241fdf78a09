#pragma once
// The general discount dialog "Desconto Geral": one discount, typed as a percentage or as a value,
// applied to every line of the order in memory by OrderDiscount.
//
//   orders::TFrmDesc dlg(ctx, engine, party, this);   // open only when TOTALLISTA is not 0
//   if (dlg.exec() == QDialog::Accepted) { refreshTotals(); enableSave(); generalDiscount = true; }
//
// party is the owner form's party code; the party kind is the session's vTipoCF. Accepted means
// the discount was applied; confirming an unchanged discount closes as Rejected.

#include "core/forms/FrmPerg.h"
#include "orders/OrderDiscount.h"

class QLabel;

namespace zc::core { class MoneyEdit; }

namespace zc::orders {

class TFrmDesc : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmDesc(core::AppContext& ctx, OrderEngine& engine, const QString& party, QWidget* parent = nullptr);

    OrderDiscount& discount() { return m_discount; }
    const DiscountFigures& figures() const { return m_figures; }

    QLabel* LblTotalLista;
    core::MoneyEdit* DescPerc;
    core::MoneyEdit* DescVl;
    QLabel* LblTotal;

    void DescPercExit();
    void DescvlExit();
    void BtnOKClick();

private:
    void showFigures();

    OrderDiscount m_discount;
    Money m_vTotalLista;
    DiscountFigures m_figures;
    bool m_showing = false;
};

}  // namespace zc::orders
