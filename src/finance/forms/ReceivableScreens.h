#pragma once
// The menu entries of the receivables screens (receipts, change of payment terms, receivables,
// receipts and delinquency listings), each with the screen it opens modally.

#include "finance/forms/CashScreens.h"

namespace zc::finance {

void RegisterReceivableScreens(const CashEntryRegistrar& add, core::AppContext& ctx);

}  // namespace zc::finance
