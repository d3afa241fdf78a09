/*
 * Turns the slip's digit string into Interleaved 2 of 5 bars with zint, scales them to fractions
 * of the symbol's width, and draws them as vector lines. BarrasITF does the encoding and scaling.
 * DesenharITF stretches that result to fit any target rectangle.
 */
#include "boletos/component/print/CodigoBarrasITF.h"

#include "boletos/component/BoletoException.h"
#include "platform/report/ReportDocument.h"

#include <memory>
#include <zint.h>

namespace zc::boletos {

std::vector<BarraITF> BarrasITF(const QString& digitos) {
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) throw ERIRiBoletoException(QStringLiteral("Falha ao preparar o código de barras."));
    s->symbology = BARCODE_C25INTER;
    s->option_2 = 0;  // the slip's barcode carries its own check digit
    s->show_hrt = 0;
    s->whitespace_width = 0;
    const QByteArray dados = digitos.toLatin1();
    const int erro = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
                                     int(dados.size()));
    // Codes below ZINT_ERROR are only warnings, and the bars are still drawn. A failure to encode
    // or to build the vector output throws, carrying zint's message.
    if (erro >= ZINT_ERROR || ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR)
        throw ERIRiBoletoException(QStringLiteral("Código de barras \"%1\" não pôde ser desenhado: %2")
                                       .arg(digitos, QString::fromLatin1(s->errtxt)));
    // Finds the bounds across all bars. For example, bars at x=10 w=2 and x=14 w=6 give 10 and 20,
    // so total is 10 and the results are {0, 0.2} and {0.4, 0.6}.
    double minimo = 1e9, maximo = -1e9;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next) {
        minimo = std::min<double>(minimo, r->x);
        maximo = std::max<double>(maximo, r->x + r->width);
    }
    std::vector<BarraITF> barras;
    const double total = maximo - minimo;
    // With no rectangles the bounds stay at 1e9 and -1e9, so total is negative and an empty list
    // is returned.
    if (total <= 0) return barras;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next)
        barras.push_back({(r->x - minimo) / total, r->width / total});
    return barras;
}

void DesenharITF(report::BandPainter& p, const QRectF& area, const QString& digitos) {
    for (const BarraITF& b : BarrasITF(digitos)) {
        // A line as wide as the bar, drawn through its middle; its square caps reach the edges.
        const double largura = b.largura * area.width();
        const double x = area.left() + (b.x + b.largura / 2) * area.width();
        p.line(x, area.top() + largura / 2, x, area.bottom() - largura / 2, largura);
    }
}

}  // namespace zc::boletos
