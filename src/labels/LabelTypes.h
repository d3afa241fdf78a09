/*
 * Enumerations and small value types shared by the label printer component and its language
 * writers. They cover the model, unit, resolution and barcode choices, a label dimensions record,
 * and a packed RGB colour that keeps its three channel bytes and its packed value in step.
 */
#pragma once
// Settings and value types of the label printer component and its language writers.

#include <QString>
#include <cstdint>

namespace zc::labels {

// ModeloName reads its names from a table indexed by this enum's value, so a new model needs a
// name in the same position.
enum TRIRiETQModelo { etqNenhum, etqPpla, etqPplb, etqZPLII, etqEpl2, etqEscLabel };
enum TRIRiETQUnidade { etqMilimetros, etqPolegadas, etqDots, etqDecimoDeMilimetros };
enum TRIRiETQDPI { dpi203, dpi300, dpi600 };
enum TRIRiETQOrientacao { orNormal, or270, or180, or90 };
enum TRIRiETQBarraExibeCodigo { becPadrao, becSIM, becNAO };
enum TRIRiETQBackFeed { bfNone, bfOn, bfOff };
enum TRIRiETQOrigem { ogNone, ogTop, ogBottom };
enum TRIRiETQPaginaCodigo { pceNone, pce437, pce850, pce852, pce860, pce1250, pce1252 };
enum TRIRiETQDeteccaoEtiqueta { mdeNone, mdeGap, mdeBlackMark };
// TipoCodBarraName indexes its name table by these values, so the order here and there must match.
enum TRIRiTipoCodBarra {
    barEAN13, barEAN8, barSTANDARD, barINTERLEAVED, barCODE128, barCODE39, barCODE93, barUPCA, barCODABAR, barMSI,
    barCODE11
};

// Names as the log and the messages show them ("etqPpla", "barSTANDARD").
QString ModeloName(TRIRiETQModelo m);
QString TipoCodBarraName(TRIRiTipoCodBarra t);
int DpiValue(TRIRiETQDPI dpi);

// Every field is -1 after construction and after Clear.
struct TRIRiETQDimensoes {
    int32_t Largura = -1;
    int32_t Altura = -1;
    int32_t EspacoEsquerda = -1;
    int32_t EspacoEntreEtiquetas = -1;
    void Clear() { Largura = Altura = EspacoEsquerda = EspacoEntreEtiquetas = -1; }
};

// Red in bits 0-7, green 8-15, blue 16-23.
class TRIRiETQCor {
public:
    int32_t Color() const { return m_color; }
    // Splits the packed value into the three channel bytes. Bits above 23 stay in Color but reach
    // no channel; for example, 0x01FF8000 gives R 0, G 128 and B 255.
    void SetColor(int32_t c) {
        m_color = c;
        m_r = uint8_t(c & 0xFF);
        m_g = uint8_t((c >> 8) & 0xFF);
        m_b = uint8_t((c >> 16) & 0xFF);
    }
    uint8_t R() const { return m_r; }
    uint8_t G() const { return m_g; }
    uint8_t B() const { return m_b; }
    // Changing one channel rebuilds the packed value from all three, which also drops any bits
    // above 23 that SetColor kept.
    void SetR(uint8_t v) { m_r = v; rebuild(); }
    void SetG(uint8_t v) { m_g = v; rebuild(); }
    void SetB(uint8_t v) { m_b = v; rebuild(); }
    // Opacity is kept apart from the packed colour, and Clear resets it to 0.
    uint8_t Opacidade = 0;
    void Clear() { SetColor(0); Opacidade = 0; }

private:
    void rebuild() { m_color = int32_t(m_r) | (int32_t(m_g) << 8) | (int32_t(m_b) << 16); }
    int32_t m_color = 0;
    uint8_t m_r = 0, m_g = 0, m_b = 0;
};

}  // namespace zc::labels
