#pragma once
// The goods customers still hold on exam or consignment (operation "1") or that are still out at
// events (operation "E"): the unsettled customer lines and their held quantity (qtde - qtbaixa).

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::heldgoods {

struct ExamCriteria {
    bool events = false;        // operation "E" instead of "1"
    QString party, product, publisher, branch;
    QDate start;                // optional: empty means "up to the end"
    QDate end;
    bool byProduct = false;     // grouping "Produto"
    bool perLine = false;       // one row per line even for a product (the workbook)
};

// True when the rows are one per product and holder (product grouping or a product given).
inline bool GroupedByProduct(const ExamCriteria& c) { return !c.perLine && (c.byProduct || !c.product.isEmpty()); }

// The held lines. One row per line: filial, nped, nf, dtped, cliforn, nbook, shortn, prunit, qtde;
// grouped (GroupedByProduct): filial, cliforn, nbook, shortn, prunit (the highest), qtde (the sum).
// Both add total (qtde x prunit), title, author, edition, ano, publisher, isbn1 and the holder's nome, telres, contato.
// Ordered by branch and party for the party grouping, then by title or author as ORDEMPED says.
report::RowSet ExamGoodsDetail(core::AppContext& ctx, const ExamCriteria& c);

// One row per holder in the user's branch: cliforn, nome, telres, contato, qtde (held).
report::RowSet ExamGoodsSummary(core::AppContext& ctx, const ExamCriteria& c);

// Available stock of a product in the user's branch (disp + dp), 0 without a stock row.
int BranchAvailable(core::AppContext& ctx, const QString& nbook);

}  // namespace zc::heldgoods
