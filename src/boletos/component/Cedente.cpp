/*
 * Normalizes beneficiary fields on assignment: the tax number goes to the validating formatter for
 * its kind, and branch and account are zero-filled to the width of the component's bank at call
 * time, so a later bank change does not re-pad them.
 */
#include "boletos/component/Cedente.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/ValidadorDocumento.h"

namespace zc::boletos {

namespace {

// A value that is only digits (blanks around allowed) and not zero is zero-filled to the bank's
// width; anything else ("123-4", letters) is kept as typed.
QString normalizarNumero(const QString& valor, int largura) {
    const QString t = valor.trimmed();
    // Over 18 characters could overflow qint64, so such text is kept as typed.
    if (t.isEmpty() || t.size() > 18) return valor;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return valor;
    const qint64 n = t.toLongLong();
    // Zero stays as typed rather than becoming all zeros; for example "7" at width 4 gives "0007",
    // and "12345" gives "1234".
    if (n == 0) return valor;
    const QString s = QString::number(n);
    if (largura <= 0) return s;
    return s.size() >= largura ? s.left(largura) : s.rightJustified(largura, u'0');
}

}  // namespace

void TRIRiCedente::setCNPJCPF(const QString& valor) {
    if (valor == m_CNPJCPF) return;
    QString d;
    for (QChar c : valor)
        if (c >= u'0' && c <= u'9') d.append(c);
    if (d.isEmpty()) {
        m_CNPJCPF.clear();
        return;
    }
    if (m_tipoInscricao == pJuridica)
        m_CNPJCPF = d.size() == 11 ? FormatarCPFValidado(d) : FormatarCNPJValidado(d.right(14));
    else
        m_CNPJCPF = FormatarCPFValidado(d.right(11));
}

void TRIRiCedente::setAgencia(const QString& valor) {
    if (valor == m_Agencia) return;
    m_Agencia = normalizarNumero(valor, m_boleto->Banco().TamanhoAgencia());
}

void TRIRiCedente::setConta(const QString& valor) {
    if (valor == m_Conta) return;
    m_Conta = normalizarNumero(valor, m_boleto->Banco().TamanhoConta());
}

}  // namespace zc::boletos
