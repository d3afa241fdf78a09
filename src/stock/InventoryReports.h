#pragma once
// The reports of a physical inventory of the session's branch, within its scope: where count 1 and
// count 2 disagree, where a stock counter disagrees with a count, and the count sheets.

#include "platform/report/RowSet.h"

namespace zc::core {
class AppContext;
}

namespace zc::stock {

enum class CountPlace;

// The report items of the screen, in its order.
enum class CountReport { Ctg1xCtg2 = 0, EstxCtg1, EstxCtg2, Contagem1, Contagem2 };

// Difference rows (items 0 to 2): nbook, pos1, pos2, dif (pos1 - pos2), author, title, edition, ano,
// publisher, cst, nome (publisher name), ordered by publisher name and title. For a stock comparison:
// stock rows with a non-zero counter that differs from the count or has no count, and counted products
// with a non-zero count that have no stock row (their pos1 empty).
report::RowSet CountDifferences(core::AppContext& ctx, CountReport item, CountPlace place);
// Count-sheet rows (items 3 and 4): nbook, disp (the count), author, title, ano, edition, sellpr, di,
// publisher, subj1, cst, editora, descricao, and isbn1, locest, dp, valor left empty (the sheet's
// blank columns); products with a non-zero count, by publisher and title.
report::RowSet CountSheet(core::AppContext& ctx, CountReport item, CountPlace place);

// The report's title: "Estoque x Contagem 1 - LOJA - " and so on, followed by the scope text.
QString CountReportTitle(CountReport item, CountPlace place, const QString& scopeText);

}  // namespace zc::stock
