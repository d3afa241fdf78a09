#include "boletos/component/ValidadorDocumento.h"

#include "boletos/component/BoletoException.h"

namespace zc::boletos {

namespace {

// Modulus 11 with weights 2.. from the right (up to maxPeso, then back to 2); 0 for remainders 0 and 1.
int digitoMod11(const QString& d, int n, int maxPeso) {
    int soma = 0;
    int peso = 2;
    for (int i = n - 1; i >= 0; --i) {
        soma += d[i].digitValue() * peso;
        if (++peso > maxPeso) peso = 2;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

bool todosIguais(const QString& d) {
    for (QChar c : d)
        if (c != d[0]) return false;
    return true;
}

}  // namespace

QString FormatarCPFValidado(const QString& d) {
    const bool ok = d.size() == 11 && !todosIguais(d) && digitoMod11(d, 9, 11) == d[9].digitValue() &&
                    digitoMod11(d, 10, 11) == d[10].digitValue();
    if (!ok) throw ERIRiBoletoException(QStringLiteral("CPF inválido: %1").arg(d));
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9, 2);
}

QString FormatarCNPJValidado(const QString& d) {
    const bool ok = d.size() == 14 && !todosIguais(d) && digitoMod11(d, 12, 9) == d[12].digitValue() &&
                    digitoMod11(d, 13, 9) == d[13].digitValue();
    if (!ok) throw ERIRiBoletoException(QStringLiteral("CNPJ inválido: %1").arg(d));
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12, 2);
}

}  // namespace zc::boletos
