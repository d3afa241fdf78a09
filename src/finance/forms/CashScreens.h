#pragma once
// The menu entries of the cash register, its reports and the branch register, each with the screen it
// opens modally.

#include <QString>
#include <functional>

class QWidget;

namespace zc::core { class AppContext; }

namespace zc::finance {

using CashEntryRegistrar = std::function<void(const QString& id, std::function<void(QWidget* parent)> open)>;
void RegisterCashScreens(const CashEntryRegistrar& add, core::AppContext& ctx);

}  // namespace zc::finance
