#pragma once
// The purchasing reports' data: the lines of sent supplier and branch orders of the branch ("Produtos
// Pedidos"), and each product's purchases set against its sales in a period ("Compras x Vendas").

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

struct OrderedProductsFilter {
    QDate start;             // null: every order up to the end
    QDate end;
    QString party;           // a supplier or a branch ordered from; empty: all
    QString nbook;
    bool settled = false;    // "Baixados": settled lines with their ordered quantity; else the pending part
    bool byDate = false;     // "Classificar por Data"
};

// Columns filial, dtped, nped, cliforn, nbook, qtde, author, title, edition, publisher, nome, contato,
// telcom, qtped, disp, editora; grouped by the party ordered from.
report::RowSet ReadOrderedProducts(core::AppContext& ctx, const OrderedProductsFilter& f);

struct PurchasesVsSalesFilter {
    QDate start, end;
    QString code;            // publisher (or supplier) code; empty: all
    bool byPublisher = true; // group and filter by the product's publisher, else by its supplier
};

// Columns editora, neditora, nbook, isbn1, titulo, qtcompra, vlcompra, qtvenda, vlvenda, sorted by
// the group's name and the title.
report::RowSet ReadPurchasesVsSales(core::AppContext& ctx, const PurchasesVsSalesFilter& f);

// (sold / bought - 1) x 100; 100 when nothing was bought.
double MarginPercent(double vlvenda, double vlcompra);

}  // namespace zc::purchasing
