#pragma once
// Small field builders the finance screens share: a text field (width, upper case as typed) and a
// branch chosen by its code as stored ("01"), without the zero fill of the six-character party codes.

#include "core/widgets/LookupField.h"

class QLineEdit;

namespace zc::finance {

QLineEdit* NewTextField(QWidget* parent, const char* name, int maxLength, bool upper = false);
// Turns what the user types into upper case, keeping the cursor where it was.
void TypeUpperCase(QLineEdit* edit);
core::LookupField* NewBranchField(db::Connection& conn, QWidget* parent);

}  // namespace zc::finance
