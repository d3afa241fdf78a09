/*
 * Builds print documents of sheet labels. Each sheet type has a fixed paper, margin and label
 * geometry in millimetres, and labels fill it row by row and page by page. Each label's items are
 * placed through Rotulo, which converts millimetres to 96-dpi pixels. Barcodes are encoded with
 * zint, and their vector rectangles are scaled into the requested area as filled rectangles.
 */
#include "labels/LabelSheets.h"

#include <functional>
#include <memory>
#include <zint.h>

namespace zc::labels {

namespace {

// 96 pixels per inch over 25.4 mm gives about 3.78 px per mm, so a 43.7 mm label is about 165 px
// wide.
constexpr double kPxPorMm = 96.0 / 25.4;
double px(double mm) { return mm * kPxPorMm; }

struct Layout {
    double papelL, papelA;                 // paper, mm
    double topo, base, esquerda, direita;  // margins, mm
    int colunas;
    double espaco;                         // gap between columns, mm
    double largura, altura;                // label, mm
};

Layout layoutDe(FolhaEtiquetas f) {
    switch (f) {
    case FolhaEtiquetas::Pimaco6087: return {215.9, 279.4, 12.7, 12.7, 14.5, 14.5, 4, 4, 43.7, 12.7};
    case FolhaEtiquetas::Caixa2: return {210, 297, 12.7, 12.7, 14.5, 14.5, 2, 4, 88.4, 31.8};
    case FolhaEtiquetas::A4Cinco: return {210, 297, 11, 11, 4, 4, 5, 3, 38.1, 21.2};
    case FolhaEtiquetas::Colacril150: return {150, 297, 3, 3, 3, 3, 5, 0, 28.6, 15.1};
    }
    // A value outside the four sheet types gets a single-column A4 layout with 50 × 20 mm labels.
    return {210, 297, 10, 10, 10, 10, 1, 0, 50, 20};
}

// Items of one label, positioned from the label's top-left corner in millimetres.
class Rotulo {
public:
    // Holds a reference to the page's item list, so it must not outlive that page.
    // GerarFolhaEtiquetas creates one per label and adds no page while it lives.
    Rotulo(std::vector<report::DrawItem>& itens, QPointF origemMm) : m_itens(itens), m_origem(origemMm) {}
    void texto(double x, double y, double l, double a, const QString& t, double pontos, bool negrito = false,
               int alinhamento = Qt::AlignLeft, bool quebra = false) {
        report::DrawItem d;
        d.kind = report::DrawItem::Kind::Text;
        d.rect = QRectF(px(m_origem.x() + x), px(m_origem.y() + y), px(l), px(a));
        d.text = t;
        // Text is always top-aligned; word wrapping is added only when quebra is set.
        d.flags = alinhamento | Qt::AlignTop | (quebra ? int(Qt::TextWordWrap) : 0);
        d.font.size = pontos;
        d.font.bold = negrito;
        m_itens.push_back(d);
    }
    void barras(double x, double y, double l, double a, const QString& codigo) {
        DesenharEan13(m_itens, QRectF(px(m_origem.x() + x), px(m_origem.y() + y), px(l), px(a)), codigo);
    }

private:
    std::vector<report::DrawItem>& m_itens;
    QPointF m_origem;
};

void desenhar(FolhaEtiquetas f, Rotulo& r, const EtiquetaFolha& e) {
    const QString preco = e.PRECO.toDisplay();
    switch (f) {
    case FolhaEtiquetas::Pimaco6087:
        r.texto(0.8, 0.8, 42.3, 3.7, e.TITULO, 7, false, Qt::AlignLeft, true);
        r.texto(0.8, 3.4, 42.3, 3.4, e.AUTOR, 7);
        // Without a barcode the price is not printed either (the empty places of a started sheet).
        if (!e.ISBN.isEmpty()) {
            r.barras(0.8, 6.9, 27.8, 4.8, e.ISBN);
            r.texto(29.4, 7.7, 12.2, 4.0, preco, 8, true, Qt::AlignRight);
        }
        return;
    case FolhaEtiquetas::Caixa2:
        r.texto(0.8, 0.8, 86.3, 4.5, e.TITULO, 10);
        if (!e.ISBN.isEmpty()) {
            r.barras(0.8, 6.9, 54.5, 14.6, e.ISBN);
            r.texto(61.4, 6.3, 24.6, 6.5, preco, 14, true, Qt::AlignRight);
        }
        // The code is printed on every Caixa2 label, with or without an ISBN.
        r.texto(61.4, 16.9, 24.6, 4.5, e.CODIGO, 9, true, Qt::AlignRight);
        return;
    // The A4Cinco and Colacril150 sheets carry no barcode; the ISBN is printed as text.
    case FolhaEtiquetas::A4Cinco:
        r.texto(0.8, 0.8, 10.8, 3.5, e.CODIGO, 7, true);
        r.texto(11.9, 0.8, 25.4, 3.5, e.ISBN, 7, true);
        r.texto(0.8, 4.5, 34.4, 10.8, e.TITULO, 7, false, Qt::AlignLeft, true);
        r.texto(0.8, 16.1, 7.0, 4.2, e.MOEDA, 9, true);
        r.texto(7.9, 16.1, 19.3, 4.2, preco, 9, true, Qt::AlignRight);
        return;
    case FolhaEtiquetas::Colacril150:
        r.texto(0.8, 0.8, 10.8, 3.2, e.CODIGO, 7, true);
        r.texto(11.9, 0.8, 16.0, 3.2, e.ISBN, 7, true);
        r.texto(0.8, 4.0, 27.3, 6.6, e.TITULO, 7, false, Qt::AlignLeft, true);
        r.texto(0.8, 10.6, 7.0, 3.5, e.MOEDA, 7);
        r.texto(7.9, 10.6, 19.3, 3.5, preco, 7, false, Qt::AlignRight);
        return;
    }
}

}  // namespace

namespace {
void desenharBarras(std::vector<report::DrawItem>& itens, const QRectF& area, const QString& codigo, int simbologia) {
    // The deleter frees the zint symbol on every return path, including the encode failures below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) return;
    s->symbology = simbologia;
    s->show_hrt = 0;
    s->whitespace_width = 0;
    // The input is trimmed and converted to Latin-1 before encoding.
    const QByteArray dados = codigo.trimmed().toLatin1();
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size())) >=
            ZINT_ERROR ||
        ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR)
        return;  // not a code of the symbology: the label goes without its barcode
    // Finds the bounding box of all bars. Because whitespace_width is 0 and no human-readable text
    // is shown, the box covers the bars only.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next) {
        minX = std::min<double>(minX, r->x);
        maxX = std::max<double>(maxX, r->x + r->width);
        minY = std::min<double>(minY, r->y);
        maxY = std::max<double>(maxY, r->y + r->height);
    }
    // With no rectangles or a flat box nothing is drawn, which also avoids dividing by zero below.
    if (maxX <= minX || maxY <= minY) return;
    // Width and height scale separately, so the symbol is stretched to fill the area exactly: a
    // symbol 95 units wide in a 105 px area gets an sx of about 1.105.
    const double sx = area.width() / (maxX - minX), sy = area.height() / (maxY - minY);
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next) {
        report::DrawItem d;
        d.kind = report::DrawItem::Kind::Rect;
        d.rect = QRectF(area.left() + (r->x - minX) * sx, area.top() + (r->y - minY) * sy, r->width * sx, r->height * sy);
        d.fill = Qt::black;
        d.pen = 0;
        itens.push_back(d);
    }
}
}  // namespace

void DesenharEan13(std::vector<report::DrawItem>& itens, const QRectF& area, const QString& codigo) {
    desenharBarras(itens, area, codigo, BARCODE_EANX);
}

void DesenharCode128(std::vector<report::DrawItem>& itens, const QRectF& area, const QString& codigo) {
    // Blank codes are skipped before zint. DataMatrix below checks for an empty text without
    // trimming, so a text of only spaces still reaches the encoder.
    if (codigo.trimmed().isEmpty()) return;
    desenharBarras(itens, area, codigo, BARCODE_CODE128);
}

void DesenharDataMatrix(std::vector<report::DrawItem>& itens, const QRectF& area, const QString& texto) {
    if (texto.isEmpty()) return;
    desenharBarras(itens, area, texto, BARCODE_DATAMATRIX);
}

report::ReportDocument GerarFolhaEtiquetas(FolhaEtiquetas folha, const QList<EtiquetaFolha>& etiquetas,
                                           const QString& titulo) {
    const Layout l = layoutDe(folha);
    report::ReportDocument doc;
    doc.title = titulo;
    doc.pageSize = QSizeF(px(l.papelL), px(l.papelA));
    // The 0.01 keeps an exact fit from rounding down. Pimaco6087 gives (279.4 − 25.4 + 0.01) /
    // 12.7 ≈ 20.0008, so 20 rows and 80 labels per page; at least one row is always kept.
    const int linhas = std::max(1, int((l.papelA - l.topo - l.base + 0.01) / l.altura));
    const int porFolha = linhas * l.colunas;
    for (int i = 0; i < etiquetas.size(); ++i) {
        if (i % porFolha == 0) doc.pages.emplace_back();
        const int n = i % porFolha;
        // Labels are placed row-major. On Pimaco6087, label n = 5 is column 1, row 1, at x = 14.5
        // + 47.7 = 62.2 mm and y = 12.7 + 12.7 = 25.4 mm.
        const QPointF origem(l.esquerda + (n % l.colunas) * (l.largura + l.espaco), l.topo + (n / l.colunas) * l.altura);
        Rotulo r(doc.pages.back(), origem);
        desenhar(folha, r, etiquetas[i]);
    }
    // An empty label list still yields one blank page.
    if (doc.pages.empty()) doc.pages.emplace_back();
    return doc;
}

}  // namespace zc::labels
