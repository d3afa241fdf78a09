#pragma once
// Edition switches of the finance screens, asked in one place.

#include "core/Session.h"

namespace zc::finance {

// The edition whose settlement and credit screens let the user choose the branch.
inline bool ChoosesBranchOnFinanceScreens(const core::Session& s) { return s.vSfw == QLatin1String("Fozzit"); }

}  // namespace zc::finance
