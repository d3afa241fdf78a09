#pragma once
// Lays a DANFE view out on pages of the report layer, and the two symbols the fiscal prints carry:
// the Code 128 (set C) barcode of a key and the QR code of an NFC-e.

#include "fiscal/danfe/DanfeView.h"
#include "fiscal/danfe/DFeReport.h"
#include "platform/report/ReportDocument.h"

#include <QFontMetricsF>

namespace zc::fiscal::danfe {

report::ReportDocument DesenharDanfe(const DanfeView& v);

// Draws the digits as a Code 128 barcode in set C (vector bars filling the area). Odd digit counts
// and non-digits raise ERIRiNFeException.
void DesenharCode128C(report::BandPainter& p, const QRectF& area, const QString& digitos);

// Draws the text (as UTF-8) as a QR code in the square area, one dark cell per module with a quiet
// zone of one module. A text the symbol cannot hold raises ERIRiNFeException.
void DesenharQRCode(report::BandPainter& p, const QRectF& area, const QString& texto);

// Metrics of a font in layout units.
QFontMetricsF MetricasDaFonte(const report::FontSpec& fonte);
// Height of a text wrapped at the width in the given font (layout units).
double AlturaTexto(const QString& texto, double largura, const report::FontSpec& fonte);
// Memo text: CR LF and lone CR become line feeds.
QString TextoMemo(QString texto);
// Millimetres to layout units (96 per inch).
inline double MmParaUnidades(double mm) { return mm * 96.0 / 25.4; }
// The component's four margins into a view.
template <class V>
void AplicarMargens(V& v, const TRIRiDFeReport& o) {
    v.margemSuperior = MmParaUnidades(o.MargemSuperior);
    v.margemInferior = MmParaUnidades(o.MargemInferior);
    v.margemEsquerda = MmParaUnidades(o.MargemEsquerda);
    v.margemDireita = MmParaUnidades(o.MargemDireita);
}

// Bands laid one under the other down the pages of a document, between its margins.
class FolhaDeBandas {
public:
    template <class V>
    FolhaDeBandas(report::ReportDocument& doc, const V& v)
        : FolhaDeBandas(doc, v.fontePadrao, v.margemSuperior, v.margemInferior, v.margemEsquerda, v.margemDireita) {}
    FolhaDeBandas(report::ReportDocument& doc, const QString& familia, double superior, double inferior, double esquerda,
                  double direita);

    bool cabe(double altura) const;
    void novaPagina();
    // The next band at the current position; with quebrar, on a new page when it does not fit there.
    report::BandPainter banda(double altura, bool quebrar = false);
    report::FontSpec fonte(double tamanho, bool negrito = false) const;
    double largura() const { return m_largura; }

private:
    report::ReportDocument& m_doc;
    QString m_familia;
    double m_superior, m_inferior, m_esquerda, m_largura, m_y = 0;
};

}  // namespace zc::fiscal::danfe

namespace zc::fiscal::danfe {
report::ReportDocument DesenharEvento(const EventoView& v);
report::ReportDocument DesenharInutilizacao(const InutilizacaoView& v);
}  // namespace zc::fiscal::danfe

namespace zc::fiscal::danfe {
// A row of boxes, each with its caption at the top and its value on the bottom line. Widths are in
// design units times the scale; cells of width 0 share what is left, the last one reaches the end.
void DesenharLinhaDeCelulas(report::BandPainter& bp, double top, double left, double largura, double h,
                            const std::vector<DanfeCelula>& celulas, const report::FontSpec& rotulo,
                            const report::FontSpec& valor, double escala);
}  // namespace zc::fiscal::danfe
