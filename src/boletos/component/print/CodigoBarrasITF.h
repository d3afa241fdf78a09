#pragma once
// The slip's barcode: Interleaved 2 of 5 of the 44 digits, wide bars three times the narrow ones,
// no check digit added and no text under it.

#include <QRectF>
#include <QString>
#include <vector>

namespace zc::report { class BandPainter; }

namespace zc::boletos {

// The bars of the code, as fractions of the symbol's width (x and width from 0 to 1).
struct BarraITF {
    double x;
    double largura;
};
std::vector<BarraITF> BarrasITF(const QString& digitos);

// Draws the bars filling the area (vector bars, so every output keeps their exact widths).
void DesenharITF(report::BandPainter& p, const QRectF& area, const QString& digitos);

}  // namespace zc::boletos
