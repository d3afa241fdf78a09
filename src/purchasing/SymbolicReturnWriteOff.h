#pragma once
// Pending symbolic returns of consigned goods (operation "Q" with an open line) of the branch, and
// their write-off: every line of a written-off document becomes settled ("C", settled = quantity).

#include "platform/report/RowSet.h"

#include <QString>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

// Columns dtped, nped, nome, nf, vlped, baixa (the document's status); one row per document, by date.
// An empty supplier lists every supplier's.
report::RowSet PendingSymbolicReturns(core::AppContext& ctx, const QString& supplier);

// Writes the documents off in one transaction: a failure leaves every one of them pending and throws.
// Numbers that are not symbolic returns of the branch are left alone. Returns the lines settled.
int WriteOffSymbolicReturns(core::AppContext& ctx, const std::vector<int>& nped);

}  // namespace zc::purchasing
