#pragma once
// Routines every built-in fiscal report form calls to apply a printed-document component's settings:
// the logo (loaded and placed), shrinking a text until it fits its box, and spreading a text with "|"
// marks across a printed width. The PDF destination check is AjustarArquivoPDF (DanfeSaida.h).

#include "fiscal/danfe/DFeReport.h"
#include "platform/report/ReportDocument.h"

#include <QImage>
#include <QRectF>

namespace zc::fiscal::danfe {

class TDFeReportFortes {
public:
    TDFeReportFortes() = delete;

    // The logo: a picture file of that name, else the text's bytes read as a picture. False (and the
    // image null) when it is neither; never raises.
    static bool CarregarLogo(QImage& imagem, const QString& logo);
    static QImage CarregarLogo(const QString& logo);
    // The expanded logo's area: all four values when any of them is above 0, else the layout's own.
    static QRectF AjustarLogo(const QRectF& area, const TExpandeLogoMarcaConfig& config);
    // The font lowered one point at a time while the text (as one line) is wider than the width,
    // never below the smallest size (at least 1).
    static double DiminuirFonteSeNecessario(const QString& texto, double largura, report::FontSpec fonte, int menor);
    // The text widened to fill the width: each "|" becomes a run of blanks, the last runs taking the
    // odd blanks; as wide as fits below the width.
    static QString EspacejarTextoGrafico(const QString& texto, double largura, const report::FontSpec& fonte);
    // The widening of a text to a length in characters.
    static QString AlargarTexto(const QString& texto, int tamanho);
    // Width of a text on one line in the font (layout units).
    static double LarguraTexto(const QString& texto, const report::FontSpec& fonte);
};

}  // namespace zc::fiscal::danfe
