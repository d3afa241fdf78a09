#pragma once
// What the slip screens share: running an action with its refusals shown in a message box, the grid
// columns, and Enter in a search field running the search.

#include "platform/report/ReportSpec.h"

#include <QString>
#include <functional>
#include <initializer_list>

class QEvent;
class QObject;
class QWidget;

namespace zc::boletos {

// Runs a screen's action and shows a refusal or failure in a message box instead of letting it end
// the screen: user messages and slip-component refusals as they stand, anything else with the
// caption "Atenção!". True when the action ran to its end.
bool RunSlipAction(QWidget* parent, const std::function<void()>& action);

report::ReportColumn SlipGridColumn(const char* field, const char* caption, double width,
                                    report::Format format = report::Format::Text);

// For a screen's event filter: Enter in one of the fields runs search (true when it did).
bool EnterRunsSearch(QObject* obj, QEvent* e, std::initializer_list<const QObject*> fields,
                     const std::function<void()>& search);

}  // namespace zc::boletos
