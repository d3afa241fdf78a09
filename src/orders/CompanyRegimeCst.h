#pragma once
#include "orders/TaxTables.h"

namespace zc::orders {

// The ICMS situation a stored line should carry under the company's current regime (CRT 3 normal,
// anything else simplified): an empty text gives the type's CSTNAC or CSOSN by regime; a two-character
// CST under the simplified regime gives the type's CSOSN; a three-character CSOSN under the normal
// regime gives the type's CSTNAC; any other text stays as it is.
QString CstForCompanyRegime(const QString& stored, const TipoProdutoRow& tipo, int crt);

}  // namespace zc::orders
