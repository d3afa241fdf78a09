#pragma once
// Connects the counter form to the order dialogs that exist: the order line, the general discount,
// the fiscal-note complement and the seller and delivery pickers. Dialogs of screens not built yet
// stay unwired, and the form says so instead of pretending.

namespace zc::orders {

class TFrmPed;

void WireCounterDialogs(TFrmPed& form);

}  // namespace zc::orders
