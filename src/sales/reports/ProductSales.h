#pragma once
// Sales by product: what was sold of each product in a period (quantity, list value, sale value),
// grouped by publisher, or by product, seller and customer; and the same rows as a workbook.

#include "sales/reports/SalesSql.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/RowSet.h"

namespace zc::core { class AppContext; }

namespace zc::sales {

enum class PersonKind { Todos, Fisica, Juridica };

struct ProductSalesFilter {
    Period period;
    QString publisher;   // codes as the user chose them; empty: all
    QString seller;
    QString branch;
    QString event;       // event mode: the documents of this event only
    PersonKind person = PersonKind::Todos;
    bool bySeller = false;    // "Produto/Vendedor"
    bool promotion = false;   // products whose status is "P"
    bool zeroStock = false;   // sold products whose available stock is 0
};

struct ProductSalesResult {
    bool found = false;        // the query returned rows (before the zero-stock filter)
    report::RowSet rows;       // after it
    bool hasCharges = false;   // the other charges are part of the period's sales
    double charges = 0;
    // Sum of the sales values of the rows, plus the other charges when they count, in whole cents.
    double periodSales() const;
};

// Product grouping: nome, publisher, author, isbn1, title, edition, volume, ano, nbook, vdlista, vendas,
// qtde, disp. Seller grouping: publisher, nomeed, isbn1, title, edition, vendedor, nomevend, cliforn,
// nomecli, nbook, vendas, qtde, vdlista, grupo (publisher, product and seller), disp.
ProductSalesResult ProductSales(core::AppContext& ctx, const ProductSalesFilter& f);

// The workbook of the rows: title line, headers, one line per row and the total line.
report::ReportDocument ProductSalesSheet(const ProductSalesResult& r, bool bySeller, const QString& title);

}  // namespace zc::sales
