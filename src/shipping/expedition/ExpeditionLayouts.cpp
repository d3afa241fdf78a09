/*
 * Turns expedition rows into printable report documents: label sheets in several layouts, a framed
 * delivery note with an optional logo, and hand-over lists. Each label layout describes its sheet
 * as a Folha (paper size, margins, columns, gap and band size, all in millimetres) and passes it
 * to paginar. paginar walks the rows, opens pages as they fill and gives each row a Banda placed
 * at its slot. The layout's lambda then draws text, frames and barcodes relative to that band.
 * Banda converts millimetres to pixels at 96 dpi and appends the draw items to the page it was
 * built on. The lists use their own flowing layout, with headers repeated on each page and closing
 * lines after the last row.
 */
#include "shipping/expedition/ExpeditionLayouts.h"

#include "core/TextRoutines.h"
#include "labels/LabelSheets.h"

#include <QDate>
#include <algorithm>

namespace zc::shipping {

namespace {

// Pixels per millimetre at 96 dpi: 96 / 25.4 ≈ 3.78, so a 100 mm band is about 378 px wide.
constexpr double kPxMm = 96.0 / 25.4;
double px(double mm) { return mm * kPxMm; }

// Sheet geometry in millimetres: paper width and height, top, bottom, left and right margins, the
// column count, the gap between columns, and the width and height of one label band.
struct Folha {
    double papelL, papelA;
    double topo, base, esquerda, direita;
    int colunas;
    double espaco;
    double bandaL, bandaA;
};

// Draws in millimetres from a band's top-left corner.
class Banda {
public:
    // Holds a reference to one page's item list. paginar and lista build a fresh Banda right after
    // any new page is opened, so each band writes to the current page.
    Banda(std::vector<report::DrawItem>& itens, QPointF origem, QString fonte) : m_itens(itens), m_o(origem), m_fonte(std::move(fonte)) {}
    // Adds one text item whose box starts x, y mm from the band origin. The caller's horizontal
    // alignment is combined with top alignment, plus word wrap when quebra is set.
    void texto(double x, double y, const QString& t, double pt, bool negrito = false, double largura = 0, double altura = 0,
               int alin = Qt::AlignLeft, bool quebra = false) {
        report::DrawItem d;
        d.kind = report::DrawItem::Kind::Text;
        // The default height is one and a half lines of the point size in millimetres (1 pt ≈
        // 0.3528 mm), so 14 pt gives about 7.4 mm. The default width is 120 mm.
        const double a = altura > 0 ? altura : pt * 0.3528 * 1.5;
        const double l = largura > 0 ? largura : 120;
        d.rect = QRectF(px(m_o.x() + x), px(m_o.y() + y), px(l), px(a));
        d.text = t;
        d.flags = alin | Qt::AlignTop | (quebra ? int(Qt::TextWordWrap) : 0);
        d.font.family = m_fonte;
        d.font.size = pt;
        d.font.bold = negrito;
        m_itens.push_back(d);
    }
    // Right-aligns text so that it ends at xFim. For example, ending at 95 with width 15.4 gives a
    // box from 79.6 to 95 mm.
    void direita(double xFim, double y, double largura, const QString& t, double pt, bool negrito = false) {
        texto(xFim - largura, y, t, pt, negrito, largura, 0, Qt::AlignRight);
    }
    // Adds a frame-only item with no text and no font.
    void retangulo(double x, double y, double l, double a) {
        report::DrawItem d;
        d.kind = report::DrawItem::Kind::Rect;
        d.rect = QRectF(px(m_o.x() + x), px(m_o.y() + y), px(l), px(a));
        m_itens.push_back(d);
    }
    // Hands the Code 128 drawing of codigo, inside the converted rectangle, to the labels module,
    // which appends to the same item list.
    void barras(double x, double y, double l, double a, const QString& codigo) {
        labels::DesenharCode128(m_itens, QRectF(px(m_o.x() + x), px(m_o.y() + y), px(l), px(a)), codigo);
    }
    // Exposes the item list and origin so a caller can add item kinds that Banda has no helper
    // for, such as the delivery note's logo image.
    std::vector<report::DrawItem>& itens() { return m_itens; }
    QPointF origem() const { return m_o; }

private:
    std::vector<report::DrawItem>& m_itens;
    QPointF m_o;
    QString m_fonte;
};

// Lays the rows out band after band, across the columns and down the pages.
report::ReportDocument paginar(const Folha& f, int n, const QString& titulo, const QString& fonte,
                               const std::function<void(Banda&, int)>& desenhar) {
    report::ReportDocument doc;
    doc.title = titulo;
    doc.pageSize = QSizeF(px(f.papelL), px(f.papelA));
    // Counts the bands that fit down one column: usable height divided by band height, never less
    // than one. The extra 0.01 mm keeps an exact fit from being lost to rounding. For RExped2:
    // (279.4 − 12.7 − 12.7 + 0.01) / 25.4 = 10.0004, giving 10 rows and 20 labels per page with
    // two columns.
    const int porColuna = std::max(1, int((f.papelA - f.topo - f.base + 0.01) / f.bandaA));
    const int porPagina = porColuna * f.colunas;
    for (int i = 0; i < n; ++i) {
        // A new page opens on row 0 and again every porPagina rows.
        if (i % porPagina == 0) doc.pages.emplace_back();
        const int k = i % porPagina;
        const int linha = k / f.colunas, coluna = k % f.colunas;
        // The band's origin in page millimetres. For RExped2 with k = 3: x = 10.16 + 1 × (95.2 +
        // 5.08) = 110.44 and y = 12.7 + 1 × 25.4 = 38.1.
        Banda b(doc.pages.back(), QPointF(f.esquerda + coluna * (f.bandaL + f.espaco), f.topo + linha * f.bandaA), fonte);
        desenhar(b, i);
    }
    // With no rows the document still has one blank page.
    if (doc.pages.empty()) doc.pages.emplace_back();
    return doc;
}

// An empty city still yields " - " followed by the state.
QString cidadeUf(const LinhaMalaDir& r) { return r.CIDADE + QStringLiteral(" - ") + r.ESTADO; }

// dest1 selects the tall 100 × 150 mm recipient layout; otherwise the 100 × 75 mm one is drawn.
void destinatario(Banda& b, const LinhaMalaDir& r, bool dest1) {
    const double g = dest1 ? 1 : 0;  // the 10x15 layout; else the 10x7,5
    b.texto(0.3, 0.0, QStringLiteral(" DESTINATÁRIO "), 14, true);
    b.texto(59.3, 0.5, QStringLiteral("Pedido:"), 12, true);
    b.direita(95.0, 0.5, 15.4, QString::number(r.NPED), 12, true);
    // Only the digits are kept, so the CEP can be reformatted and barcoded whatever punctuation it
    // was stored with.
    const QString cepDig = core::DigitsOnly(r.CEP);
    QString cidUf, cepCli, lblCep = QStringLiteral("CEP:"), cbCep = cepDig;
    // Only the tall layout swaps to the order number. In the short layout the caption is the
    // literal "CEP:" and the barcode always holds the CEP digits.
    if (dest1 && r.CIDADE.isEmpty()) {
        // A school delivery: no address; the order code takes the CEP's place.
        lblCep = QStringLiteral("Pedido:");
        cbCep = QString::number(r.NPED);
    } else {
        cidUf = cidadeUf(r);
        // Formats the CEP as five digits, a hyphen and three digits: "01310100" becomes
        // "01310-100". Fewer digits give a short tail, so "0131" becomes "0131-".
        cepCli = cepDig.left(5) + QLatin1Char('-') + cepDig.mid(5, 3);
    }
    if (g) {
        b.texto(4.8, 15.6, r.NOME, 22, false, 87.3, 18.5, Qt::AlignLeft, true);
        b.texto(4.8, 39.4, r.ENDERECO, 14, false, 87.3, 13.2, Qt::AlignLeft, true);
        b.texto(4.8, 52.4, r.BAIRRO, 14, false, 87.3);
        b.texto(4.8, 60.3, cepCli, 14);
        b.texto(4.8, 68.3, cidUf, 14, false, 87.3);
        b.texto(4.8, 89.4, r.ASSIN, 18, false, 87.3, 15.9, Qt::AlignLeft, true);
        b.texto(4.8, 108.5, QStringLiteral("NF:"), 18);
        b.texto(21.7, 108.5, r.NF, 18, false, 30);
        b.texto(52.1, 108.5, r.CAIXA, 18, false, 40);
        b.texto(4.8, 120.7, lblCep, 12, true);
        b.texto(51.9, 120.7, QStringLiteral("Nota Fiscal:"), 12, true);
        // The left barcode holds the CEP digits, or the order number in the school case. The right
        // barcode holds the invoice number.
        b.barras(4.2, 127.3, 37.8, 15.9, cbCep);
        b.barras(51.9, 127.3, 40.2, 15.9, r.NF);
    } else {
        b.texto(4.8, 6.9, r.NOME, 12, true, 87.3, 9.5, Qt::AlignLeft, true);
        b.texto(4.8, 16.1, r.ENDERECO, 11, false, 87.3, 8.5, Qt::AlignLeft, true);
        b.texto(4.8, 24.6, r.BAIRRO, 11, false, 87.3);
        b.texto(4.8, 29.1, cepCli, 11);
        b.texto(4.8, 33.6, cidUf, 11, false, 87.3);
        b.texto(4.8, 39.4, r.ASSIN, 11, true, 87.3);
        b.texto(4.8, 44.5, QStringLiteral("NF:"), 11, true);
        b.texto(21.7, 44.5, r.NF, 11, true, 30);
        b.texto(52.1, 44.5, r.CAIXA, 11, true, 40);
        b.texto(4.8, 50.5, QStringLiteral("CEP:"), 10);
        b.texto(51.9, 51.1, QStringLiteral("Nota Fiscal:"), 10);
        b.barras(4.2, 55.6, 37.8, 15.9, cbCep);
        b.barras(51.9, 55.6, 40.2, 15.9, r.NF);
    }
}

// Draws the sender block at fixed heights near the foot of a half-page band, in the column x that
// the caller chooses.
void remetente(Banda& b, double x, const LegendasCaixa& l) {
    b.texto(x, 94.5, QStringLiteral("REMETENTE:"), 10, true);
    b.texto(x, 100.8, l.nome, 10, true, 100);
    b.texto(x, 107.2, l.endereco, 10, true, 100);
    b.texto(x, 113.5, l.cepCidUf, 10, true, 100);
}

}  // namespace

// Picks a sheet and a drawing for the layout and lays out one band per row, with n taken from
// linhas. A layout value outside the listed cases falls through to an empty document.
report::ReportDocument GerarEtiquetas(LayoutEtiqueta layout, const QList<LinhaMalaDir>& linhas, const QString& titulo,
                                      const LegendasCaixa& l) {
    const int n = int(linhas.size());
    const QString arial = QStringLiteral("Arial");
    // US Letter paper, 10 mm margins, one column and 195.8 × 129.1 mm bands: (279.4 − 20 + 0.01) /
    // 129.1 ≈ 2.01, so two labels per page.
    const Folha carta{215.9, 279.4, 10, 10, 10, 10, 1, 0, 195.8, 129.1};
    switch (layout) {
    case LayoutEtiqueta::EtiqCx1:
        // The lambda ignores the row index and draws only captions from l, so every band is
        // identical. The row count only decides how many copies are printed.
        return paginar(carta, n, titulo, arial, [&](Banda& b, int) {
            b.texto(21.4, 13.5, QStringLiteral("DESTINATÁRIO:"), 14, true);
            b.texto(21.4, 21.4, l.destNome, 14, false, 170);
            b.texto(21.4, 29.6, l.destEndereco, 14, false, 170);
            b.texto(21.4, 38.1, l.destCepCidUf, 14, false, 170);
            b.texto(21.7, 101.6, QStringLiteral("Caixa 1/1"), 14);
            b.texto(22.0, 109.3, l.nfiscal, 14);
            remetente(b, 86.0, l);
        });
    case LayoutEtiqueta::EtiqCx:
        return paginar(carta, n, titulo, arial, [&](Banda& b, int i) {
            // The index is always below linhas.size(), because paginar calls the lambda for 0 to n
            // − 1 with n taken from linhas.
            const LinhaMalaDir& r = linhas[i];
            b.texto(21.4, 13.5, QStringLiteral("DESTINATÁRIO:"), 14, true);
            b.texto(21.4, 22.2, r.NOME, 14, false, 170);
            b.texto(21.4, 30.2, r.ENDERECO, 14, false, 170);
            b.texto(21.4, 37.8, r.BAIRRO, 14, false, 170);
            b.texto(21.4, 45.8, r.CEP + QStringLiteral("  ") + cidadeUf(r), 14, false, 170);
            b.texto(21.4, 53.7, r.PAIS, 14, false, 170);
            b.texto(21.4, 102.1, r.CAIXA, 14);
            b.texto(21.7, 109.5, r.NF.isEmpty() ? QStringLiteral(" ") : QStringLiteral("NF: ") + r.NF, 14);
            remetente(b, 89.7, l);
        });
    case LayoutEtiqueta::EtiqCx2: {
        // The Letter sheet is copied with shorter bands: (259.4 + 0.01) / 78.3 ≈ 3.31, so three
        // labels per page.
        Folha f = carta;
        f.bandaA = 78.3;
        return paginar(f, n, titulo, arial, [&](Banda& b, int i) {
            const LinhaMalaDir& r = linhas[i];
            b.texto(21.4, 13.5, QStringLiteral("DESTINATÁRIO:"), 14, true);
            b.texto(21.4, 22.2, r.NOME, 14, false, 170);
            b.texto(21.4, 30.2, r.ENDERECO, 14, false, 170);
            b.texto(21.4, 37.8, r.BAIRRO, 14, false, 100);
            b.texto(21.4, 45.8, cidadeUf(r), 14, false, 100);
            b.texto(21.4, 53.7, r.PAIS, 14, false, 100);
            b.texto(21.4, 62.4, r.CEP, 14, true);
            b.texto(129.4, 56.9, r.CAIXA, 14, false, 60);
            // Here the invoice line is left out entirely when there is no invoice, whereas EtiqCx
            // draws a single blank.
            if (!r.NF.isEmpty()) b.texto(129.6, 64.3, QStringLiteral("NF: ") + r.NF, 14, false, 60);
        });
    }
    case LayoutEtiqueta::EtiqDest:
        // One label per page: (150 − 1 − 1 + 0.01) / 147.9 ≈ 1.0007 rounds down to 1. The 100 × 75
        // sheet below works the same way: 73.01 / 72.8 ≈ 1.003.
        return paginar({100, 150, 1, 1, 2, 1, 1, 0, 97.1, 147.9}, n, titulo, arial,
                       [&](Banda& b, int i) { destinatario(b, linhas[i], true); });
    case LayoutEtiqueta::EtiqDest2:
        return paginar({100, 75, 1, 1, 2, 1, 1, 0, 97.1, 72.8}, n, titulo, arial,
                       [&](Banda& b, int i) { destinatario(b, linhas[i], false); });
    case LayoutEtiqueta::RExped2:
        // Letter paper with two 95.2 mm columns and a 5.08 mm gap gives 20 labels per page, as
        // traced in paginar.
        return paginar({215.9, 279.4, 12.7, 12.7, 10.16, 10.16, 2, 5.08, 95.2, 25.4}, n, titulo, arial, [&](Banda& b, int i) {
            const LinhaMalaDir& r = linhas[i];
            b.texto(1.6, 6.1, r.NOME, 8, false, 90.0);
            b.texto(1.6, 11.6, r.ENDERECO + QStringLiteral("  ") + r.BAIRRO, 8, false, 92);
            b.texto(1.6, 17.2, r.CEP, 8, false, 23);
            b.texto(25.7, 17.2, cidadeUf(r), 8, false, 68);
        });
    case LayoutEtiqueta::Pimaco6183:
        // Letter paper with 50.8 mm bands: 254.01 / 50.8 ≈ 5.0002, so five rows and two columns
        // make ten labels per page, set in Times New Roman.
        return paginar({215.9, 279.4, 12.7, 12.7, 4, 4, 2, 5.08, 101.3, 50.8}, n, titulo, QStringLiteral("Times New Roman"),
                       [&](Banda& b, int i) {
            const LinhaMalaDir& r = linhas[i];
            b.texto(2.4, 4.0, QStringLiteral("DESTINATÁRIO:"), 9);
            b.texto(2.4, 10.3, r.NOME, 9, false, 96.0);
            b.texto(2.4, 15.9, r.ENDERECO, 9, false, 96.0, 8.5, Qt::AlignLeft, true);
            b.texto(2.4, 25.1, r.BAIRRO, 9, false, 96.0);
            b.texto(2.4, 31.2, r.CEP, 9, false, 23);
            b.texto(26.5, 31.2, cidadeUf(r), 9, false, 72);
            b.texto(2.4, 38.6, QStringLiteral("Transp:"), 9);
            b.texto(14.0, 38.6, r.ASSIN, 9, false, 44);
            b.texto(58.5, 38.6, QStringLiteral("Rastreio:"), 9);
            b.texto(72.0, 38.6, r.RASTREAMENTO, 9, false, 28);
            b.texto(2.4, 43.9, QStringLiteral("Pedido:"), 9);
            b.texto(14.6, 43.9, QString::number(r.NPED), 9, false, 18);
            b.texto(32.8, 43.9, QStringLiteral("NFiscal:"), 9);
            b.texto(46.0, 43.9, r.NF, 9, false, 22);
            b.texto(68.8, 43.9, QStringLiteral("Valor:"), 9);
            // The value is formatted as money and right-aligned in a 17.2 mm box that ends 97.6 mm
            // into the band.
            b.texto(80.4, 43.9, report::formatValue(r.VALOR, report::Format::Money), 9, false, 17.2, 0, Qt::AlignRight);
        });
    case LayoutEtiqueta::Garvesto:
        // A 142.24 × 317.5 mm sheet: (317.5 − 10.16 + 0.01) / 71.4 ≈ 4.30, so four labels per
        // page.
        return paginar({142.24, 317.5, 5.08, 5.08, 5.08, 5.08, 1, 0, 132.3, 71.4}, n, titulo, arial, [&](Banda& b, int i) {
            const LinhaMalaDir& r = linhas[i];
            b.texto(5.8, 24.6, QStringLiteral("DESTINATÁRIO:"), 10, true);
            b.texto(5.8, 30.4, r.NOME, 10, false, 119.1, 0, Qt::AlignLeft, true);
            b.texto(5.8, 36.8, r.ENDERECO, 10, false, 125);
            b.texto(5.8, 42.9, r.BAIRRO, 10, false, 125);
            b.texto(5.8, 48.9, r.CEP, 10, false, 23);
            b.texto(29.1, 48.9, cidadeUf(r), 10, false, 100);
        });
    case LayoutEtiqueta::Pellinor:
        // A4 paper: (297 − 12.7 − 5 + 0.01) / 33.9 ≈ 8.24, so eight rows and two columns per page.
        // The fields are read as GeraMalaDir's "Pimaco A4262" branch fills them: ENDERECO holds
        // the seller, CODIGO and PAIS the party code and position, BAIRRO and ASSIN the
        // instalments, and CIDADE the company line.
        return paginar({210, 297, 12.7, 5, 4, 4, 2, 3, 99.5, 33.9}, n, titulo, arial, [&](Banda& b, int i) {
            const LinhaMalaDir& r = linhas[i];
            b.texto(1.6, 2.6, r.ENDERECO, 9, true, 97);
            b.texto(1.6, 7.4, r.NOME, 9, true, 97);
            b.texto(1.6, 12.2, r.CODIGO, 8, true, 22);
            b.texto(24.6, 12.2, r.PAIS, 8, true, 74);
            // The instalment lines are cut at the band's edge, never wrapped.
            b.texto(1.6, 18.0, r.BAIRRO, 8, false, 97.9);
            b.texto(1.6, 23.5, r.ASSIN, 8, false, 97.9);
            b.texto(1.6, 28.8, r.CIDADE, 8, false, 97.9);
        });
    }
    return {};
}

// A4 paper with one 190.2 × 129.1 mm band per row: 277.21 / 129.1 ≈ 2.15, so two notes per page.
// Each note is framed 127 mm high.
report::ReportDocument GerarMinuta(const QList<LinhaMalaDir>& linhas, const Remetente& e, const QImage& logo) {
    report::ReportDocument doc = paginar({210, 297, 9.9, 9.9, 9.9, 9.9, 1, 0, 190.2, 129.1}, int(linhas.size()),
                                         QStringLiteral("Minuta de Entrega"), QStringLiteral("Arial"), [&](Banda& b, int i) {
        const LinhaMalaDir& r = linhas[i];
        b.retangulo(0, 0, 190.2, 127);
        double xTimbre = 4;
        if (!logo.isNull()) {
            // The logo's pixel size is converted to millimetres at 96 dpi, and only the height is
            // capped at 25 mm. A 300 × 150 px logo gives 79.4 mm wide and 39.7 mm high, capped to
            // 25 mm.
            const double lMm = logo.width() / kPxMm, aMm = std::min(logo.height() / kPxMm, 25.0);
            report::DrawItem d;
            d.kind = report::DrawItem::Kind::Image;
            d.rect = QRectF(px(b.origem().x() + 4), px(b.origem().y() + 3), px(lMm), px(aMm));
            // -2 marks this item as the logo. The document's image list is only known after
            // paging, and the block after paginar points every such item at index 0.
            d.image = -2;  // resolved below
            b.itens().push_back(d);
            // The letterhead starts after the logo plus 15 px (≈ 3.97 mm). With a 79.4 mm logo it
            // starts at 4 + 79.4 + 3.97 ≈ 87.4 mm.
            xTimbre = 4 + lMm + 15 / kPxMm;
        }
        b.texto(xTimbre, 4, e.ltimbre1, 10, true, 120);
        b.texto(xTimbre, 9, e.ltimbre2, 9, false, 120);
        b.texto(xTimbre, 14, e.ltimbre3, 9, false, 120);
        b.texto(6, 32, QStringLiteral("DESTINATÁRIO:"), 12, true);
        b.texto(6, 39, r.NOME, 12, false, 175);
        b.texto(6, 45, r.ENDERECO, 11, false, 175);
        b.texto(6, 51, r.BAIRRO, 11, false, 175);
        b.texto(6, 57, r.CEP + QStringLiteral("  ") + cidadeUf(r), 11, false, 175);
        b.texto(6, 63, r.PAIS, 11, false, 175);
        b.texto(6, 74, QStringLiteral("Transportadora:"), 11, true);
        b.texto(40, 74, r.ASSIN, 11, false, 140);
        b.texto(6, 81, QStringLiteral("Volume(s):"), 11, true);
        b.texto(40, 81, r.CAIXA, 11, false, 40);
        // PAIS is repeated after the invoice. For "Minuta de Entrega", GeraMalaDir replaces it
        // with the invoice issue date when the order has exactly one fiscal document.
        b.texto(6, 88, r.NF.isEmpty() ? QStringLiteral(" ") : QStringLiteral("NF: ") + r.NF + QStringLiteral("  ") + r.PAIS, 11,
                false, 170);
        b.texto(6, 104, QStringLiteral("Local/Data: ________________________"), 11, false, 90);
        b.texto(98, 104, QStringLiteral("Recebido por: ______________________"), 11, false, 90);
    });
    // The logo is stored once in doc.images, and each band's marked item is pointed at it. Without
    // a logo no image items exist, and the image list stays untouched.
    if (!logo.isNull()) {
        doc.images.push_back(logo);
        for (auto& page : doc.pages)
            for (auto& it : page)
                if (it.kind == report::DrawItem::Kind::Image && it.image == -2) it.image = 0;
    }
    return doc;
}

namespace {

// A landscape or portrait list: title and entity line on each page, column titles, one line per row,
// and the closing lines after the last.
report::ReportDocument lista(const QString& titulo, const QString& cabecalho, const QString& entidade,
                             bool paisagem, const std::vector<std::pair<QString, double>>& colunas,
                             const QList<QStringList>& linhas, const QString& local, const QString& recebido) {
    report::ReportDocument doc;
    doc.title = titulo;
    // Landscape swaps the sides to 297 × 210 mm. Both orientations use a 12.7 mm margin.
    const double L = paisagem ? 297 : 210, A = paisagem ? 210 : 297, m = 12.7;
    doc.pageSize = QSizeF(px(L), px(A));
    doc.landscape = paisagem;
    const double alturaLinha = 5.5;
    double y = 0;
    int pagina = 0;
    // Opens a page and draws the centred heading, the entity line and the column titles, each
    // title in a box as wide as its column. It then moves y to the first row position.
    auto novaPagina = [&] {
        doc.pages.emplace_back();
        ++pagina;
        Banda b(doc.pages.back(), QPointF(m, m), QStringLiteral("Arial"));
        b.texto(0, 0, cabecalho, 13, true, L - 2 * m, 0, Qt::AlignHCenter);
        b.texto(0, 8, entidade, 11, true, L - 2 * m);
        double x = 0;
        for (const auto& [t, w] : colunas) {
            b.texto(x, 16, t, 9, true, w);
            x += w;
        }
        // y is measured from the page top, because row bands are placed at (m, y): 12.7 + 22 =
        // 34.7 mm.
        y = m + 22;
    };
    novaPagina();
    for (const QStringList& l : linhas) {
        // A row that would pass 20 mm above the bottom margin goes to a new page. In portrait the
        // limit is 297 − 12.7 − 20 = 264.3, so rows at 34.7 + 5.5k fit for k = 0 to 40, which is
        // 41 rows per page.
        if (y + alturaLinha > A - m - 20) novaPagina();
        Banda b(doc.pages.back(), QPointF(m, y), QStringLiteral("Arial"));
        double x = 0;
        for (size_t c = 0; c < colunas.size(); ++c) {
            // A row with fewer cells than columns prints empty cells. Each cell is 1 mm narrower
            // than its column to leave a gap.
            b.texto(x, 0, l.value(int(c)), 9, false, colunas[c].second - 1);
            x += colunas[c].second;
        }
        y += alturaLinha;
    }
    // The closing block needs 20 mm below the last row; if that space is not there, a new page
    // with headers is opened first.
    if (y + 20 > A - m) novaPagina();
    Banda b(doc.pages.back(), QPointF(m, y + 3), QStringLiteral("Arial"));
    b.texto(0, 0, QStringLiteral("Quantidade de Caixas/Pacotes:"), 10, true, 60);
    // The box count is the number of rows, because each row stands for one box or package.
    b.texto(60, 0, QString::number(linhas.size()), 10, true, 30);
    b.texto(0, 7, local, 10, false, 130);
    b.texto(0, 13, recebido, 10, false, 130);
    doc.sheetColumns.clear();
    return doc;
}

}  // namespace

report::ReportDocument GerarRelTransp(const QList<LinhaMalaDir>& linhas, const QString& titulo, const QString& transp) {
    QList<QStringList> l;
    // Each row gives one cell per column title, in the same order as the titles.
    for (const LinhaMalaDir& r : linhas) l.push_back({r.NOME, r.ENDERECO, r.CEP, r.CIDADE, r.ESTADO, r.NF, r.CAIXA});
    // The landscape column widths add up to 269 mm, within the 297 − 2 × 12.7 = 271.6 mm usable
    // width.
    return lista(titulo, QStringLiteral("Relação de Volumes entregues a Transportadora"),
                 QStringLiteral("Transportadora: ") + transp, true,
                 {{QStringLiteral("Destinatário"), 70}, {QStringLiteral("Endereço"), 80}, {QStringLiteral("CEP"), 22},
                  {QStringLiteral("Cidade"), 45}, {QStringLiteral("UF"), 10}, {QStringLiteral("NF"), 22}, {QStringLiteral("Qtde"), 20}},
                 l, QStringLiteral("Local e data: __________________________________________"),
                 QStringLiteral("Recebido por: ____________________________________________"));
}

// The list is taken by value, so sorting it leaves the caller's list unchanged.
report::ReportDocument GerarRelEscola(QList<LinhaMalaDir> linhas, const QString& titulo) {
    // The stable sort orders rows by BAIRRO (the class in the school rows GeraMalaDir builds) and
    // then by NOME (the pupil). Rows with equal keys keep their input order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaMalaDir& a, const LinhaMalaDir& b) {
        return std::tie(a.BAIRRO, a.NOME) < std::tie(b.BAIRRO, b.NOME);
    });
    QList<QStringList> l;
    for (const LinhaMalaDir& r : linhas) l.push_back({r.BAIRRO, r.NOME, QString::number(r.NPED), r.NF});
    // The school is taken from the first row after sorting; GeraMalaDir's school branch puts the
    // institution's name in ENDERECO. An empty list prints "Escola: " with nothing after it.
    const QString escola = linhas.isEmpty() ? QString() : linhas.first().ENDERECO;
    return lista(titulo, QStringLiteral("Relação de Volumes Entregues na Escola"), QStringLiteral("Escola: ") + escola, false,
                 {{QStringLiteral("Série/Ano"), 45}, {QStringLiteral("Aluno"), 85}, {QStringLiteral("Pedido"), 25},
                  {QStringLiteral("Nota"), 25}},
                 l, QStringLiteral("Local e data: ______________________________"),
                 QStringLiteral("Recebido por: ______________________________"));
}

}  // namespace zc::shipping
