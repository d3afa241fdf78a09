#pragma once
// A branch chosen by its code as stored ("01"): a lookup on the branch parties without the zero fill
// of the six-character party codes.

#include "core/widgets/LookupField.h"

namespace zc::finance {

core::LookupField* NewBranchField(db::Connection& conn, QWidget* parent);

}  // namespace zc::finance
