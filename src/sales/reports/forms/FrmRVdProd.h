#pragma once
// The layouts of the sales by product: grouped by publisher (TFrmRVdProd, also the layout of the sales
// of one customer) and by product and seller (TFrmRVdProd2).

#include "core/forms/FrmModRel.h"

#include <functional>

namespace zc::sales {

struct VdProdLayout {
    QString tit, tit2;
    bool stockColumn = true;                                        // "Disp"; cleared for the sales of a customer
    std::function<QString(const report::RowRef&)> description;     // the description column
    bool hasCharges = false;                                        // "Valor Frete/IPI/Outros:" shows a value
    double charges = 0;
    double periodSales = 0;                                         // "Vendas do Período:"
};

class TFrmRVdProd : public core::TFrmModRel {
public:
    TFrmRVdProd(core::AppContext& ctx, const QString& caption, const VdProdLayout& layout, report::RowSet rows);
};

class TFrmRVdProd2 : public core::TFrmModRel {
public:
    // publisherChosen: one publisher was chosen, so its heading moves to the title.
    TFrmRVdProd2(core::AppContext& ctx, const QString& caption, const QString& tit, const QString& cliente, bool publisherChosen,
                 report::RowSet rows);
};

}  // namespace zc::sales
