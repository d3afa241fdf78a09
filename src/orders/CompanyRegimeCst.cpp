/*
 * The length of the trimmed text tells which code family is stored. For example, under CRT 3 the
 * text " 101 " trims to three characters and gives the type's CSTNAC. Text of any other length is
 * returned as stored, untrimmed.
 */
#include "orders/CompanyRegimeCst.h"

namespace zc::orders {

QString CstForCompanyRegime(const QString& stored, const TipoProdutoRow& tipo, int crt) {
    const QString s = stored.trimmed();
    const bool normal = crt == 3;
    if (s.isEmpty()) return normal ? tipo.CSTNAC : tipo.CSOSN;
    if (s.size() == 2 && !normal) return tipo.CSOSN;
    if (s.size() == 3 && normal) return tipo.CSTNAC;
    return stored;
}

}  // namespace zc::orders
