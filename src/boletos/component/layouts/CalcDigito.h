#pragma once
// The modulus check-digit calculator every bank layout uses: weights walk from the rightmost
// character leftwards through a (possibly descending) range; the formula forms the digit.

#include "boletos/component/layouts/SlipText.h"

#include <QString>
#include <string_view>

namespace zc::boletos {

enum TRIRiCalcDigFormula : uint8_t { frModulo11, frModulo10PIS, frModulo10 };

class TRIRiCalcDigito {
public:
    const SlipText& Documento() const { return m_documento; }
    void setDocumento(std::string_view d) { m_documento = SlipText(d); }
    void setDocumento(const SlipText& d) { m_documento = d; }
    void setDocumento(const QString& d) { m_documento = SlipText(QStringView(d)); }

    int MultiplicadorInicial() const { return m_inicial; }
    void setMultiplicadorInicial(int v) { m_inicial = v; }
    int MultiplicadorFinal() const { return m_final; }
    void setMultiplicadorFinal(int v) { m_final = v; }
    int MultiplicadorAtual() const { return m_atual; }
    void setMultiplicadorAtual(int v) { m_atual = v; }
    TRIRiCalcDigFormula FormulaDigito() const { return m_formula; }
    void setFormulaDigito(TRIRiCalcDigFormula f) { m_formula = f; }

    int SomaDigitos() const { return m_soma; }
    int ModuloFinal() const { return m_modulo; }
    int DigitoFinal() const { return m_digito; }

    // Weights 2 to 9, modulus 11; the document is left alone.
    void CalculoPadrao() {
        m_inicial = 2;
        m_final = 9;
        m_atual = 0;
        m_formula = frModulo11;
    }
    void Calcular();

private:
    SlipText m_documento;
    int m_inicial = 2;
    int m_final = 9;
    int m_atual = 0;
    TRIRiCalcDigFormula m_formula = frModulo11;
    int m_soma = 0;
    int m_modulo = 0;
    int m_digito = 0;
};

}  // namespace zc::boletos
