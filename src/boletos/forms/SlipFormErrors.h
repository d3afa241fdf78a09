#pragma once
// Runs a slip screen's action and shows a refusal or failure in a message box instead of letting it
// end the screen: user messages and slip-component refusals as they stand, anything else with the
// caption "Atenção!".

#include <QString>
#include <functional>

class QWidget;

namespace zc::boletos {

// True when the action ran to its end.
bool RunSlipAction(QWidget* parent, const std::function<void()>& action);

}  // namespace zc::boletos
