#pragma once
// CPF and CNPJ check and formatting for the beneficiary. Raises ERIRiBoletoException with a
// Portuguese message when the number is not valid.

#include <QString>

namespace zc::boletos {

// digits: only decimal digits. Returns "999.999.999-99".
QString FormatarCPFValidado(const QString& digits);
// digits: only decimal digits. Returns "99.999.999/9999-99".
QString FormatarCNPJValidado(const QString& digits);

}  // namespace zc::boletos
