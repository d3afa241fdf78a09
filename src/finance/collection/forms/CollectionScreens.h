#pragma once
// The menu entries of the collection screens (agency remittance, return and spreadsheet, letters,
// attendants' links, reports, adjustments and bonus), each with the screen it opens modally.

#include "finance/forms/CashScreens.h"

namespace zc::finance {

void RegisterCollectionScreens(const CashEntryRegistrar& add, core::AppContext& ctx);

}  // namespace zc::finance
