#include "boletos/component/ValidadorDocumento.h"

#include "boletos/component/BoletoException.h"
#include "core/CheckDigits.h"

namespace zc::boletos {

namespace {
// The component refuses numbers of one repeated digit, which pass the check-digit rule.
bool todosIguais(const QString& d) {
    for (QChar c : d)
        if (c != d[0]) return false;
    return true;
}
}  // namespace

QString FormatarCPFValidado(const QString& d) {
    if (todosIguais(d) || !core::IsCpfValid(d)) throw ERIRiBoletoException(QStringLiteral("CPF inválido: %1").arg(d));
    return core::FormatCnpjCpf(d);
}

QString FormatarCNPJValidado(const QString& d) {
    if (todosIguais(d) || !core::IsCnpjValid(d)) throw ERIRiBoletoException(QStringLiteral("CNPJ inválido: %1").arg(d));
    return core::FormatCnpjCpf(d);
}

}  // namespace zc::boletos
