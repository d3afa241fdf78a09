#pragma once
// The product register for the entry screens that take a product code: typing "GERAR" as the code
// opens the register in include-only mode.

#include <QString>

class QWidget;

namespace zc::core { class AppContext; }

namespace zc::catalog {

// Opens TFrmCadLv for inclusion only (SoIncluir) and returns the code of the product registered there,
// or an empty string when the register was cancelled. A user without the right to register products
// (us.cadliv) gets an empty string and the register does not open.
QString RegisterProductForCounter(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::catalog
