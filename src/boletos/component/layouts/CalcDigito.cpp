#include "boletos/component/layouts/CalcDigito.h"

namespace zc::boletos {

void TRIRiCalcDigito::Calcular() {
    const bool subindo = m_final >= m_inicial;
    // With a descending range the walk always starts at the first weight.
    int peso = (m_inicial <= m_atual && m_atual <= m_final) ? m_atual : m_inicial;
    const bool modulo10 = m_formula == frModulo10;
    int soma = 0;
    for (int i = m_documento.size() - 1; i >= 0; --i) {
        const char c = m_documento[i];
        int produto = (c >= '0' && c <= '9') ? (c - '0') * peso : 0;
        if (modulo10 && produto > 9) produto = produto / 10 + produto % 10;
        soma += produto;
        if (subindo) {
            if (++peso > m_final) peso = m_inicial;
        } else {
            if (--peso < m_final) peso = m_inicial;
        }
    }
    m_soma = soma;
    switch (m_formula) {
    case frModulo11:
        m_modulo = soma % 11;
        m_digito = m_modulo > 1 ? 11 - m_modulo : 0;
        break;
    case frModulo10PIS:
        m_modulo = soma % 11;
        m_digito = 11 - m_modulo;
        if (m_digito > 9) m_digito = 0;
        break;
    case frModulo10:
        m_modulo = soma % 10;
        m_digito = 10 - m_modulo;
        if (m_digito > 9) m_digito = 0;
        break;
    }
}

}  // namespace zc::boletos
