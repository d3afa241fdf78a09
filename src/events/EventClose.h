#pragma once
// Emptying an event computer between two events: "Zera Evento" writes the whole available stock of
// the branch off as one stock-exit document and sets it to zero, closes the pending quotes and orders
// and removes the orders of no value; "Zera Tudo" removes the movement tables, the stock and the
// products, keeping the customers and the auxiliary tables. Each runs in one transaction: a failure
// leaves the database as it was.

#include <functional>

namespace zc::core { class AppContext; }

namespace zc::events {

enum class ZeraOutcome { Done, NoStock };

// Progress of the work: position and maximum.
using ZeraProgress = std::function<void(int position, int maximum)>;

ZeraOutcome ZeraCongresso(core::AppContext& ctx, const ZeraProgress& progress = {});
void ZeraTudo(core::AppContext& ctx, const ZeraProgress& progress = {});

}  // namespace zc::events
