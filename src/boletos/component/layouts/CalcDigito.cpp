#include "boletos/component/layouts/CalcDigito.h"

#include <array>

namespace zc::boletos {

namespace {

// Sum of the decimal digits of each single-digit product (0..81): 18 counts 9.
constexpr auto kSomaAlgarismos = [] {
    std::array<uint8_t, 82> t{};
    for (int i = 0; i < 82; ++i) t[size_t(i)] = uint8_t(i / 10 + i % 10);
    return t;
}();

// A non-digit counts 0.
inline int valorDigito(char c) {
    const unsigned d = unsigned(uint8_t(c)) - unsigned('0');
    return d < 10 ? int(d) : 0;
}

// Weighted sum from the rightmost character, weights taken from the cycle in order.
template <bool Modulo10>
int somaPonderada(const SlipText& doc, const int* ciclo, int tamanhoCiclo, int inicio) {
    int soma = 0;
    int k = inicio;
    for (int i = doc.size() - 1; i >= 0; --i) {
        const int produto = valorDigito(doc[i]) * ciclo[k];
        soma += Modulo10 ? kSomaAlgarismos[size_t(produto)] : produto;
        if (++k == tamanhoCiclo) k = 0;
    }
    return soma;
}

}  // namespace

void TRIRiCalcDigito::Calcular() {
    // The weights repeat from the first one; an ascending walk may start inside the range.
    const bool subindo = m_final >= m_inicial;
    const int tamanho = subindo ? m_final - m_inicial + 1 : m_inicial - m_final + 1;
    int soma = 0;
    if (tamanho <= 64 && m_inicial >= 0 && m_final >= 0 && m_inicial <= 9 && m_final <= 9) {
        int ciclo[64];
        for (int k = 0; k < tamanho; ++k) ciclo[k] = subindo ? m_inicial + k : m_inicial - k;
        const int inicio = (m_inicial <= m_atual && m_atual <= m_final) ? m_atual - m_inicial : 0;
        soma = m_formula == frModulo10 ? somaPonderada<true>(m_documento, ciclo, tamanho, inicio)
                                       : somaPonderada<false>(m_documento, ciclo, tamanho, inicio);
    } else {
        // Weights above 9 give products above 81: the plain walk.
        int peso = (m_inicial <= m_atual && m_atual <= m_final) ? m_atual : m_inicial;
        for (int i = m_documento.size() - 1; i >= 0; --i) {
            int produto = valorDigito(m_documento[i]) * peso;
            if (m_formula == frModulo10 && produto > 9) produto = produto / 10 + produto % 10;
            soma += produto;
            if (subindo) {
                if (++peso > m_final) peso = m_inicial;
            } else {
                if (--peso < m_final) peso = m_inicial;
            }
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
