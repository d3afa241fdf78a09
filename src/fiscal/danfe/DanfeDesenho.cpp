/*
 * Lays out a complete DANFE as drawing items in a report::ReportDocument, working from a prepared
 * DanfeView. DesenharDanfe sets the page size and runs Desenhista::desenhar. That method fills
 * page 1 from the top down: stub, header, blocks and grids, status bands and the item header. It
 * then anchors the footer to the page bottom, streams the item rows with repeated headers on new
 * pages, and lastly prints the additional information that overflowed. Paginador holds the current
 * page's x, y and width, shared by every drawing method; each method places its band at m_p.y and
 * moves y on itself. Heights come from font metrics on a 96-dpi image, and page numbers start as a
 * placeholder that is replaced once the page count is known.
 */
#include "fiscal/danfe/DanfeDesenho.h"

#include "fiscal/nfe/RIRiNFe.h"
#include "platform/print/ReceiptImages.h"

#include <QFont>
#include <QFontMetricsF>
#include <memory>
#include <zint.h>

namespace zc::fiscal::danfe {

using report::BandPainter;
using report::FontSpec;

// CRLF is replaced before lone CRs; in the other order, "\r\n" would become "\n\n" and add a blank
// line. After this, measuring and splitting on '\n' see exactly one break per line.
QString TextoMemo(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    return texto;
}

// The image is built once and shared. 96 / 0.0254 is about 3780 dots per metre, so point sizes are
// measured in the same units the pages use for layout.
QFontMetricsF MetricasDaFonte(const FontSpec& fonte) {
    // A 96-dpi device: layout units, as the pages are laid out.
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(96 / 0.0254));
        img.setDotsPerMeterY(qRound(96 / 0.0254));
        return img;
    }();
    QFont f(fonte.family);
    f.setPointSizeF(fonte.size);
    f.setBold(fonte.bold);
    return QFontMetricsF(f, &device);
}

// The 1e7-tall rectangle keeps the measured height from being clipped, so only the width causes
// wrapping. Empty text returns 0 without measuring.
double AlturaTexto(const QString& texto, double largura, const FontSpec& fonte) {
    if (texto.isEmpty()) return 0;
    const QFontMetricsF fm = MetricasDaFonte(fonte);
    return fm.boundingRect(QRectF(0, 0, largura, 1e7), Qt::TextWordWrap | Qt::AlignLeft, TextoMemo(texto)).height();
}

// Only a non-empty, even-length run of digits is accepted; anything else throws ERIRiNFeException
// with the digits in the message. A 44-digit key passes, while "123" throws.
void DesenharCode128C(BandPainter& p, const QRectF& area, const QString& digitos) {
    for (const QChar c : digitos)
        if (!c.isDigit()) throw nfe::ERIRiNFeException(QStringLiteral("Código de barras inválido: %1").arg(digitos));
    if (digitos.isEmpty() || digitos.size() % 2 != 0)
        throw nfe::ERIRiNFeException(QStringLiteral("Código de barras inválido: %1").arg(digitos));
    // The deleter frees the zint symbol on every exit, including the throws below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s) throw nfe::ERIRiNFeException(QStringLiteral("Falha ao preparar o código de barras."));
    s->symbology = BARCODE_CODE128;  // an even run of digits is encoded in set C
    s->show_hrt = 0;
    s->whitespace_width = 0;
    const QByteArray dados = digitos.toLatin1();
    // Only results at ZINT_ERROR or above fail; zint warnings let drawing go on. The vector buffer
    // supplies the bar rectangles that are read next.
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(s.get(), 0) >= ZINT_ERROR)
        throw nfe::ERIRiNFeException(QStringLiteral("Código de barras \"%1\" não pôde ser desenhado: %2")
                                         .arg(digitos, QString::fromLatin1(s->errtxt)));
    // The bar extent, from minimo to maximo, is stretched to fill area.width(). For bars spanning
    // 0 to 200 and a 180-wide area, every x and width is scaled by 0.9.
    double minimo = 1e9, maximo = -1e9;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next) {
        minimo = std::min<double>(minimo, r->x);
        maximo = std::max<double>(maximo, r->x + r->width);
    }
    const double total = maximo - minimo;
    // With no bars there is nothing to scale, so nothing is drawn.
    if (total <= 0) return;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next) {
        const double largura = r->width / total * area.width();
        // Each bar is drawn as a vertical line whose pen width equals the bar width, placed at the
        // bar's centre. The ends are pulled in by half that width.
        const double x = area.left() + ((r->x - minimo) / total) * area.width() + largura / 2;
        p.line(x, area.top() + largura / 2, x, area.bottom() - largura / 2, largura);
    }
}

void DesenharQRCode(BandPainter& p, const QRectF& area, const QString& texto) {
    // Any non-zero pixel index is taken as a dark module, and n is the number of modules across.
    const QImage qr = print::EncodeQrModules(texto.toUtf8(), 1);
    if (qr.isNull()) throw nfe::ERIRiNFeException(QStringLiteral("Não foi possível gerar o QR Code da NFC-e."));
    const int n = qr.width();
    const double lado = std::min(area.width(), area.height());
    // Dividing by n + 2 leaves one module of margin on each side. A 25-module code in an 81-unit
    // square gets modules 3 units wide, with a 3-unit margin.
    const double modulo = lado / (n + 2);
    // The square is centred in the area, and the origin then moves in by one module to leave the
    // margin.
    const QPointF origem(area.left() + (area.width() - lado) / 2 + modulo, area.top() + (area.height() - lado) / 2 + modulo);
    for (int y = 0; y < n; ++y) {
        // One rectangle per run of dark modules of a row.
        for (int x = 0; x < n;) {
            if (!qr.pixelIndex(x, y)) {
                ++x;
                continue;
            }
            // Joining each run of dark modules into one rectangle draws far fewer items than one
            // rectangle per module.
            int fim = x;
            while (fim < n && qr.pixelIndex(fim, y)) ++fim;
            p.fillRect(QRectF(origem.x() + x * modulo, origem.y() + y * modulo, (fim - x) * modulo, modulo), Qt::black);
            x = fim;
        }
    }
}

// The width is fixed here, before any page exists. The constructor opens the first page, so
// pages.back() is always valid for banda.
FolhaDeBandas::FolhaDeBandas(report::ReportDocument& doc, const QString& familia, double superior, double inferior,
                             double esquerda, double direita)
    : m_doc(doc), m_familia(familia), m_superior(superior), m_inferior(inferior), m_esquerda(esquerda),
      m_largura(doc.pageSize.width() - esquerda - direita) {
    novaPagina();
}

// A band fits when its bottom edge does not go below the page height minus the bottom margin.
bool FolhaDeBandas::cabe(double altura) const { return m_y + altura <= m_doc.pageSize.height() - m_inferior; }

void FolhaDeBandas::novaPagina() {
    m_doc.pages.emplace_back();
    m_y = m_superior;
}

BandPainter FolhaDeBandas::banda(double altura, bool quebrar) {
    // A new page starts only when breaking is asked for, the band does not fit, and the page
    // already has content. A band taller than a whole page is therefore placed on a fresh page
    // instead of creating empty pages without end.
    if (quebrar && !cabe(altura) && m_y > m_superior) novaPagina();
    BandPainter bp(m_doc, m_doc.pages.back(), QPointF(m_esquerda, m_y), m_largura, altura, fonte(8));
    // Unlike Paginador::banda, this method moves the cursor on by itself.
    m_y += altura;
    return bp;
}

FontSpec FolhaDeBandas::fonte(double tamanho, bool negrito) const {
    FontSpec f;
    f.family = m_familia;
    f.size = tamanho;
    f.bold = negrito;
    return f;
}

// Cells with a positive largura are in design units multiplied by escala. Cells with largura ≤ 0
// share what is left equally, never below 0.
void DesenharLinhaDeCelulas(BandPainter& bp, double top, double left, double largura, double h,
                            const std::vector<DanfeCelula>& celulas, const FontSpec& rotulo, const FontSpec& valor, double escala) {
    double fixo = 0;
    int livres = 0;
    for (const DanfeCelula& c : celulas) {
        if (c.largura > 0) fixo += c.largura * escala;
        else ++livres;
    }
    const double livre = livres > 0 ? std::max(0.0, (largura - fixo) / livres) : 0;
    double x = left;
    for (size_t i = 0; i < celulas.size(); ++i) {
        const DanfeCelula& c = celulas[i];
        double w = c.largura > 0 ? c.largura * escala : livre;
        // The last cell takes whatever width remains, so the row ends exactly at left + largura.
        // For example, with largura 740, escala 1 and cells of 100, 0 and 0, the free cells get
        // 320 each, and the last one gets 740 − 420 = 320.
        if (i + 1 == celulas.size()) w = left + largura - x;
        const QRectF r(x, top, w, h);
        if (c.destaque) bp.fillRect(r, QColor(0xE5, 0xE5, 0xE5));
        bp.rect(r);
        bp.text(x + 2, top + 1, w - 4, 8, c.rotulo, Qt::AlignLeft | Qt::AlignTop, &rotulo);
        // The caption takes the top 8 units. The value sits at the bottom, at most 14 tall, and is
        // shorter when h − 9 is smaller than 14.
        const double alturaValor = std::min(h - 9, 14.0);
        bp.text(x + 3, top + h - alturaValor - 1, w - 6, alturaValor, c.valor, int(c.alinhamento) | Qt::AlignVCenter, &valor);
        x += w;
    }
}

namespace {

const QColor kCinza(0xE5, 0xE5, 0xE5);
const QColor kCinzaEscuro(0x9A, 0x9A, 0x9A);
// The control characters keep this placeholder from matching real text. desenhar replaces it with
// "page/total" once every page exists.
const QString kMarcaPagina = QStringLiteral("\x01PAG\x01");

// The geometry of one page being filled.
class Paginador {
public:
    // The full content width is computed once. novaPagina resets x and largura from it, which
    // undoes the landscape stub shift that desenhar applies on page 1.
    Paginador(report::ReportDocument& doc, const DanfeView& v) : m_doc(doc), m_v(v) {
        m_largura = doc.pageSize.width() - v.margemEsquerda - v.margemDireita;
    }
    void novaPagina() {
        m_doc.pages.emplace_back();
        y = m_v.margemSuperior;
        x = m_v.margemEsquerda;
        largura = m_largura;
    }
    // This does not move y; each caller adds its band height itself.
    BandPainter banda(double altura) {
        return BandPainter(m_doc, m_doc.pages.back(), QPointF(x, y), largura, altura, fonte(8));
    }
    // Draws at an absolute position, for parts that ignore the running cursor: the footer, the
    // stubs and the watermark.
    BandPainter em(double px, double py, double w, double h) {
        return BandPainter(m_doc, m_doc.pages.back(), QPointF(px, py), w, h, fonte(8));
    }
    FontSpec fonte(double tamanho, bool negrito = false) const {
        FontSpec f;
        f.family = m_v.fontePadrao;
        f.size = tamanho;
        f.bold = negrito;
        return f;
    }
    double limite() const { return m_doc.pageSize.height() - m_v.margemInferior; }
    // The page count equals the 1-based number of the page being filled.
    int pagina() const { return int(m_doc.pages.size()); }

    double x = 0, y = 0, largura = 0;

private:
    report::ReportDocument& m_doc;
    const DanfeView& m_v;
    double m_largura;
};

class Desenhista {
public:
    // Members are initialised in declaration order; m_v comes before m_p, and m_p needs v.
    Desenhista(report::ReportDocument& doc, const DanfeView& v) : m_v(v), m_p(doc, v), m_doc(doc) {
        m_rot = m_p.fonte(5.5);
        m_val = m_p.fonte(v.tamanhoValores, v.valoresNegrito);
        m_tit = m_p.fonte(6.5, true);
        m_item = m_p.fonte(6);
        m_memo = m_p.fonte(v.tamanhoInfCompl);
        m_H = v.alturaLinha;
    }

    void desenhar();

private:
    // Design widths are given on a 740-unit grid in portrait or a 997-unit grid in landscape, and
    // are mapped to the current width. For example, 602 on a 700-wide portrait page becomes 602 ×
    // 700 / 740 ≈ 569.5.
    double escala(double w) const { return w * m_p.largura / (m_v.paisagem ? 997.0 : 740.0); }
    // A row of captioned cells inside a box of height h; returns nothing, draws frames.
    void linhaDeCelulas(BandPainter& bp, double top, double left, double largura, double h,
                        const std::vector<DanfeCelula>& celulas);
    void tituloDoBloco(BandPainter& bp, const QString& titulo, const QString& rotacionado, double altura, double& left,
                       double& top, double& largura);
    double alturaBloco(const DanfeBloco& b) const;
    void bloco(const DanfeBloco& b);
    double alturaGrade(const DanfeGrade& g) const;
    void grade(const DanfeGrade& g);
    double alturaCanhoto() const { return m_v.layoutCanhoto == xml::prlBarra && !m_v.paisagem ? (m_v.canhotoResumo.isEmpty() ? 65 : 85) : 57; }
    void canhoto(double top);
    void cabecalho();
    void faixas();
    void cabecalhoItens(bool continuacao);
    double alturaItem(const DanfeItem& it) const;
    void item(const DanfeItem& it, int indice);
    double alturaRodape() const;
    void rodape();
    void continuacao(const QString& texto);
    void painelCanhotoPaisagem();
    void marcaDagua();

    const DanfeView& m_v;
    Paginador m_p;
    report::ReportDocument& m_doc;
    FontSpec m_rot, m_val, m_tit, m_item, m_memo;
    double m_H;
    std::vector<double> m_larguras;  // item columns, scaled
    QString m_infVisivel, m_infResto;
    double m_alturaInf = 120;
};

void Desenhista::linhaDeCelulas(BandPainter& bp, double top, double left, double largura, double h,
                                const std::vector<DanfeCelula>& celulas) {
    // This is the same factor as escala, so cell widths given on the design grid follow the
    // current width.
    DesenharLinhaDeCelulas(bp, top, left, largura, h, celulas, m_rot, m_val, m_p.largura / (m_v.paisagem ? 997.0 : 740.0));
}

void Desenhista::tituloDoBloco(BandPainter& bp, const QString& titulo, const QString& rotacionado, double altura, double& left,
                               double& top, double& largura) {
    // Portrait: the title above the box. Landscape: rotated in a 32-unit column at the box's left.
    if (m_v.paisagem) {
        FontSpec f = m_tit;
        f.rotation = 90;
        // A short box gets a smaller title rather than a cut one.
        const QStringList linhas = (rotacionado.isEmpty() ? titulo : rotacionado).split(u'\n');
        // A rotated line runs along the box height, so its horizontal advance must fit altura − 4.
        // The size drops by 0.5 at a time, down to no less than 4.
        const auto maisLonga = [&] {
            double maior = 0;
            for (const QString& l : linhas) maior = std::max(maior, MetricasDaFonte(f).horizontalAdvance(l));
            return maior;
        };
        while (f.size > 4 && maisLonga() > altura - 4) f.size -= 0.5;
        bp.rect(QRectF(0, 0, 32, altura));
        bp.text(QRectF(1, 1, 30, altura - 2), rotacionado.isEmpty() ? titulo : rotacionado, Qt::AlignCenter | Qt::TextWordWrap, &f);
        // The outputs tell the caller where its cells start: to the right of a 32-unit column in
        // landscape, or below an 11-unit title in portrait.
        left = 32;
        largura -= 32;
    } else {
        bp.text(0, 0, largura, 11, titulo, Qt::AlignLeft | Qt::AlignVCenter, &m_tit);
        top = 11;
    }
}

double Desenhista::alturaBloco(const DanfeBloco& b) const {
    const double titulo = m_v.paisagem ? 0 : 11;
    // Height is the title (in portrait only), plus one m_H per cell row, plus 3 units of space
    // below.
    return titulo + m_H * double(b.linhas.size()) + 3;
}

void Desenhista::bloco(const DanfeBloco& b) {
    const double h = alturaBloco(b);
    BandPainter bp = m_p.banda(h);
    double left = 0, top = 0, largura = m_p.largura;
    // Only the rows' height is passed, so the landscape title column matches the cells exactly.
    tituloDoBloco(bp, b.titulo, b.tituloRotacionado, m_H * double(b.linhas.size()), left, top, largura);
    for (const auto& linha : b.linhas) {
        linhaDeCelulas(bp, top, left, largura, m_H, linha);
        top += m_H;
    }
    // banda does not move the cursor, so the block moves it here.
    m_p.y += h;
}

double Desenhista::alturaGrade(const DanfeGrade& g) const {
    const int n = int(g.entradas.size());
    // This is ceiling division with at least one row, and it needs colunas > 0. For example, 5
    // entries in 2 columns make 3 rows, giving a portrait height of 11 + 12 + 39 + 4 = 66.
    const int linhas = std::max(1, (n + g.colunas - 1) / g.colunas);
    return (m_v.paisagem ? 0 : 11) + 12 + 13.0 * linhas + 4;
}

void Desenhista::grade(const DanfeGrade& g) {
    const double h = alturaGrade(g);
    BandPainter bp = m_p.banda(h);
    double left = 0, top = 0, largura = m_p.largura;
    tituloDoBloco(bp, g.titulo, g.tituloRotacionado, h - 3, left, top, largura);
    const double caixa = h - top - 3;
    bp.rect(QRectF(left, top, largura, caixa));
    // The grey caption strip is 11 tall, and the rule at top + 12 closes it.
    bp.fillRect(QRectF(left + 0.5, top + 0.5, largura - 1, 11), kCinza);
    const double wc = largura / g.colunas;
    // Each column splits into one equal sub-column per caption. The first is left-aligned and the
    // rest are right-aligned.
    const int nr = g.rotulos.size();
    for (int c = 0; c < g.colunas; ++c) {
        const double cx = left + c * wc;
        if (c > 0) bp.line(cx, top, cx, top + caixa);
        for (int k = 0; k < nr; ++k) {
            const double wk = wc / nr;
            bp.text(cx + k * wk + 2, top + 1, wk - 4, 10, g.rotulos[k], k == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter, &m_rot);
        }
    }
    bp.line(left, top + 12, left + largura, top + 12);
    for (size_t i = 0; i < g.entradas.size(); ++i) {
        // Entries fill row by row. With 2 columns, entry 3 lands in column 1 of row 1, at cy = top
        // + 26.
        const int c = int(i) % g.colunas, l = int(i) / g.colunas;
        const double cx = left + c * wc, cy = top + 13 + 13.0 * l;
        const QStringList& e = g.entradas[i];
        // Values beyond the number of captions are not drawn.
        for (int k = 0; k < e.size() && k < nr; ++k) {
            const double wk = wc / nr;
            bp.text(cx + k * wk + 2, cy, wk - 4, 12, e[k], k == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter, &m_item);
        }
    }
    m_p.y += h;
}

// The stub is drawn at the given top and does not move the cursor, so the caller advances past it.
void Desenhista::canhoto(double top) {
    const double h = alturaCanhoto();
    BandPainter bp = m_p.em(m_p.x, top, m_p.largura, h);
    const double w = m_p.largura;
    const double direita = escala(602);
    // On a pre-printed form the frame, lines and fixed texts are on the paper: they are drawn aside.
    std::vector<report::DrawItem> descartados;
    // On a pre-printed form, fixed parts go into a local vector that is thrown away. Number,
    // series and barcode always go through bp, so only the data is printed.
    BandPainter fx = m_v.formularioContinuo ? BandPainter(m_doc, descartados, QPointF(m_p.x, top), w, h, m_rot) : bp;
    fx.rect(QRectF(0, 0, w, h));
    const FontSpec frase = m_p.fonte(6);
    if (m_v.layoutCanhoto == xml::prlBarra) {
        const double linhaY = m_v.canhotoResumo.isEmpty() ? 20 : 35;
        const FontSpec fraseBarra = m_p.fonte(5.5);
        fx.text(QRectF(3, 1, escala(440), 14), m_v.canhotoFrase, Qt::AlignLeft | Qt::TextWordWrap, &fraseBarra);
        if (!m_v.canhotoResumo.isEmpty())
            fx.text(QRectF(3, 16, escala(440), 14), m_v.canhotoResumo, Qt::AlignLeft | Qt::TextWordWrap, &frase);
        fx.line(0, linhaY, w, linhaY);
        fx.line(escala(447), 0, escala(447), linhaY);
        fx.line(escala(102), linhaY, escala(102), h);
        fx.text(2, linhaY + 1, escala(98), 8, QStringLiteral("DATA DE RECEBIMENTO"), Qt::AlignLeft | Qt::AlignTop, &m_rot);
        fx.text(escala(104), linhaY + 1, escala(340), 8, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
                Qt::AlignLeft | Qt::AlignTop, &m_rot);
        // Without a summary, the NF-e line sits at 1. With one, it sits at int(35 / 2) − 5 = 12,
        // centred above the divider.
        const double yTopo = m_v.canhotoResumo.isEmpty() ? 1 : int(linhaY / 2) - 5;
        const FontSpec nfe = m_p.fonte(11, true);
        fx.text(escala(450), yTopo, 40, 14, QStringLiteral("NF-e"), Qt::AlignLeft | Qt::AlignVCenter, &nfe);
        bp.text(escala(490), yTopo, escala(110), 14, m_v.numero, Qt::AlignLeft | Qt::AlignVCenter, &nfe);
        bp.text(escala(600), yTopo, escala(130), 14, m_v.serie, Qt::AlignLeft | Qt::AlignVCenter, &nfe);
        if (!m_v.chaveDigitos.isEmpty())
            // Kept clear of the frame and the divider: the reader needs a quiet zone on both sides.
            DesenharCode128C(bp, QRectF(escala(454) + 14, linhaY + 3, w - escala(454) - 28, h - linhaY - 6), m_v.chaveDigitos);
        return;
    }
    // In this layout, a right-hand column starting at design unit 602 holds the NF-e title, number
    // and series.
    const double linhaY = m_v.canhotoResumo.isEmpty() ? 15 : 25;
    fx.line(0, linhaY, direita, linhaY);
    fx.line(direita, 0, direita, h);
    fx.line(escala(102), linhaY, escala(102), h);
    fx.text(QRectF(3, 1, direita - 6, 13), m_v.canhotoFrase, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, &frase);
    if (!m_v.canhotoResumo.isEmpty())
        fx.text(QRectF(3, 13, direita - 6, 11), m_v.canhotoResumo, Qt::AlignHCenter | Qt::AlignVCenter, &frase);
    fx.text(2, linhaY + 3, escala(98), 8, QStringLiteral("DATA DE RECEBIMENTO"), Qt::AlignLeft | Qt::AlignTop, &m_rot);
    fx.text(escala(104), linhaY + 3, direita - escala(106), 8, QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
            Qt::AlignLeft | Qt::AlignTop, &m_rot);
    const FontSpec nfe = m_p.fonte(11, true), num = m_p.fonte(8, true);
    fx.text(direita, 3, w - direita, 16, QStringLiteral("NF-e"), Qt::AlignCenter, &nfe);
    bp.text(direita, 20, w - direita, 14, m_v.numero, Qt::AlignCenter, &num);
    bp.text(direita, 35, w - direita, 14, m_v.serie, Qt::AlignCenter, &num);
}

void Desenhista::painelCanhotoPaisagem() {
    // Landscape stub: a vertical panel at the left of the first page, its texts rotated.
    // At the left edge of the page, or at the right one when the stub goes to the foot.
    const bool direita = m_v.posCanhoto == xml::prRodape;
    // The panel is 57 wide, and the cut strip is 16 wide on its inner side. On an 1123-wide page
    // with a right margin of 20, a foot stub gives xPainel 1046 and xCorte 1030.
    const double xPainel = direita ? m_doc.pageSize.width() - m_v.margemDireita - 57 : m_v.margemEsquerda + 0;
    const double xCorte = direita ? xPainel - 16 : m_v.margemEsquerda + 57;
    const double top = m_v.margemSuperior, h = m_p.limite() - top;
    BandPainter bp = m_p.em(xPainel, top, 57, h);
    std::vector<report::DrawItem> descartados;
    BandPainter fx = m_v.formularioContinuo ? BandPainter(m_doc, descartados, QPointF(xPainel, top), 57, h, m_rot) : bp;
    fx.rect(QRectF(0, 0, 57, h));
    FontSpec f = m_p.fonte(8, true);
    f.rotation = 90;
    FontSpec fr = m_p.fonte(6);
    fr.rotation = 90;
    FontSpec fc = m_rot;
    fc.rotation = 90;
    // The bottom 138 units hold NF-e, number and series in three rotated columns, each 18 wide.
    // Above them, a column divisao wide holds the phrase, and two halves hold the recipient
    // fields.
    fx.line(0, h - 138, 57, h - 138);
    fx.text(QRectF(1, h - 137, 18, 136), QStringLiteral("NF-e"), Qt::AlignCenter, &f);
    bp.text(QRectF(19, h - 137, 18, 136), m_v.numero, Qt::AlignCenter, &f);
    bp.text(QRectF(37, h - 137, 18, 136), m_v.serie, Qt::AlignCenter, &f);
    const double divisao = m_v.canhotoResumo.isEmpty() ? 15 : 25;
    fx.line(divisao, 0, divisao, h - 138);
    fx.text(QRectF(1, 2, divisao - 2, h - 142), m_v.canhotoFrase + (m_v.canhotoResumo.isEmpty() ? QString() : u'\n' + m_v.canhotoResumo),
            Qt::AlignCenter | Qt::TextWordWrap, &fr);
    fx.line(divisao, (h - 138) / 2, 57, (h - 138) / 2);
    fx.text(QRectF(divisao + 3, 2, 57 - divisao - 4, (h - 138) / 2 - 4), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
            Qt::AlignLeft | Qt::AlignVCenter, &fc);
    fx.text(QRectF(divisao + 3, (h - 138) / 2 + 2, 57 - divisao - 4, (h - 138) / 2 - 4), QStringLiteral("DATA DE RECEBIMENTO"),
            Qt::AlignLeft | Qt::AlignVCenter, &fc);
    // Cut line (on the paper of a pre-printed form).
    if (m_v.formularioContinuo) return;
    BandPainter corte = m_p.em(xCorte, top, 16, h);
    // Each dash is 3 units long, repeated every 6 units, down the middle of the strip.
    for (double yy = 0; yy < h; yy += 6) corte.line(8, yy, 8, std::min(h, yy + 3), 0.5);
}

void Desenhista::cabecalho() {
    const double caixa = 117;
    // The height is the 117-unit box, plus two cell rows (m_H and m_H + 1), plus 2 units of space.
    const double h = caixa + 2 * m_H + 1 + 2;
    BandPainter bp = m_p.banda(h);
    const double w = m_p.largura;
    // The issuer box is 273 design units wide, the key box 311 (portrait) or 430 (landscape), and
    // the DANFE box takes the width between them.
    const double wEmit = escala(273), wChave = escala(m_v.paisagem ? 430 : 311);
    const double xChave = w - wChave, xDanfe = wEmit, wDanfe = xChave - wEmit;
    const bool continuo = m_v.formularioContinuo;
    if (!continuo) {
        bp.rect(QRectF(0, 0, wEmit, caixa));
        bp.rect(QRectF(xChave, 0, wChave, caixa));
        bp.text(3, 1, wEmit - 6, 8, QStringLiteral("IDENTIFICAÇAO DO EMITENTE"), Qt::AlignLeft | Qt::AlignTop, &m_rot);
    }
    bp.rect(QRectF(xDanfe, 0, wDanfe, caixa));
    // Issuer: the logo beside the address, above the name, or expanded over the box.
    const auto desenharLogo = [&](const QRectF& area) {
        // The logo is clipped to the issuer box, then scaled with its aspect ratio kept and
        // centred in what remains.
        const QRectF a = area.intersected(QRectF(0, 0, wEmit, caixa));
        if (m_v.logo.isNull() || a.isEmpty()) return;
        const QSizeF s = m_v.logo.size().scaled(a.size().toSize(), Qt::KeepAspectRatio);
        bp.image(QRectF(a.left() + (a.width() - s.width()) / 2, a.top() + (a.height() - s.height()) / 2, s.width(), s.height()), m_v.logo);
    };
    const FontSpec nome = m_p.fonte(m_v.tamanhoRazaoSocial + 3, true);
    const FontSpec end = m_p.fonte(m_v.tamanhoEndereco, m_v.valoresNegrito);
    const QString textoNome = m_v.emitenteNome.join(u'\n'), textoEndereco = m_v.emitenteEndereco.join(u'\n');
    switch (m_v.posicaoLogo) {
    case DanfeView::PosicaoLogo::Expandido: desenharLogo(m_v.areaLogo); break;
    case DanfeView::PosicaoLogo::EmCima:
        desenharLogo(m_v.areaLogo);
        bp.text(QRectF(8, 58, wEmit - 16, 22), textoNome, Qt::AlignCenter | Qt::TextWordWrap, &nome);
        bp.text(QRectF(8, 80, wEmit - 16, caixa - 82), textoEndereco, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, &end);
        break;
    case DanfeView::PosicaoLogo::Padrao: {
        double xTexto = 4, wTexto = wEmit - 8;
        if (!m_v.logo.isNull()) {
            desenharLogo(QRectF(8, 48, 67, 63));
            xTexto = 80;
            wTexto = wEmit - 84;
        }
        // The name's height is measured and then held between 14 and 40. The address starts
        // directly below the name.
        const double hNome = std::min(40.0, std::max(14.0, AlturaTexto(textoNome, wEmit - 8, nome) + 2));
        bp.text(QRectF(4, 10, wEmit - 8, hNome), textoNome, Qt::AlignCenter | Qt::TextWordWrap, &nome);
        bp.text(QRectF(xTexto, 10 + hNome, wTexto, caixa - 10 - hNome - 3), textoEndereco, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                &end);
        break;
    }
    }
    // DANFE box.
    const FontSpec danfe = m_p.fonte(14, true), aux = m_p.fonte(6.5, true), es = m_p.fonte(6.5), dig = m_p.fonte(12, true),
                   num = m_p.fonte(8, true);
    // This square holds the entry/exit digit, at the right of the DANFE box.
    const QRectF quadrado(xDanfe + wDanfe - 33, 40, 25, 25);
    if (!continuo) {
        bp.text(xDanfe, 2, wDanfe, 18, QStringLiteral("DANFE"), Qt::AlignCenter, &danfe);
        bp.text(xDanfe, 20, wDanfe, 9, QStringLiteral("DOCUMENTO AUXILIAR DA"), Qt::AlignCenter, &aux);
        bp.text(xDanfe, 29, wDanfe, 9, QStringLiteral("NOTA FISCAL ELETRÔNICA"), Qt::AlignCenter, &aux);
        bp.text(xDanfe + 6, 42, 60, 9, QStringLiteral("0 - ENTRADA"), Qt::AlignLeft | Qt::AlignVCenter, &es);
        bp.text(xDanfe + 6, 52, 60, 9, QStringLiteral("1 - SAÍDA"), Qt::AlignLeft | Qt::AlignVCenter, &es);
        bp.rect(quadrado);
    }
    bp.text(quadrado, m_v.tpNF, Qt::AlignCenter, &dig);
    bp.text(xDanfe, 70, wDanfe, 12, m_v.numero, Qt::AlignCenter, &num);
    bp.text(xDanfe, 82, wDanfe, 12, m_v.serie, Qt::AlignCenter, &num);
    // The placeholder becomes "page/total" at the end of desenhar.
    bp.text(xDanfe, 96, wDanfe, 12, m_v.paginaPrefixo + kMarcaPagina, Qt::AlignCenter, &num);
    // Key box: barcode, key, consultation.
    const double margemBarras = 14;
    const QRectF areaBarras(xChave + margemBarras, 4, wChave - 2 * margemBarras, 40);
    // The status mark is drawn first, over the barcode area. The barcode is still drawn
    // afterwards.
    if (!m_v.marcaStatus.isEmpty()) {
        FontSpec vermelho = m_p.fonte(13, true);
        vermelho.color = QColor(Qt::red);
        bp.text(QRectF(xChave, 2, wChave, 44), m_v.marcaStatus, Qt::AlignCenter | Qt::TextWordWrap, &vermelho);
    }
    if (!m_v.chaveDigitos.isEmpty()) DesenharCode128C(bp, areaBarras, m_v.chaveDigitos);
    if (!continuo) {
        bp.line(xChave, 48, w, 48);
        bp.text(xChave + 3, 49, wChave - 6, 8, QStringLiteral("CHAVE DE ACESSO"), Qt::AlignLeft | Qt::AlignTop, &m_rot);
    }
    FontSpec chave = m_p.fonte(m_v.tamanhoValores, true);
    // The size drops by 1 until the key's wrapped height is no more than one line, measured as a
    // "0" plus 0.5; the smallest size is 4.
    while (chave.size > 4 && AlturaTexto(m_v.chaveFormatada, wChave - 10, chave) > AlturaTexto(QStringLiteral("0"), 1000, chave) + 0.5)
        chave.size -= 1;  // the key shrinks until it fits the box on one line
    bp.text(xChave + 2, 57, wChave - 4, 14, m_v.chaveFormatada, Qt::AlignCenter, &chave);
    if (!continuo) bp.line(xChave, 73, w, 73);
    if (!m_v.chaveContingencia.isEmpty()) {
        // A contingency key is drawn as a second 180-wide barcode, in place of the consultation
        // lines.
        DesenharCode128C(bp, QRectF(xChave + (wChave - 180) / 2, 78, 180, 33), m_v.chaveContingencia);
    } else {
        const FontSpec consulta = m_p.fonte(7.5);
        double yy = 77;
        for (const QString& l : m_v.consulta) {
            bp.text(xChave + 2, yy, wChave - 4, 11, l, Qt::AlignCenter, &consulta);
            yy += 12;
        }
    }
    // Lower block: nature of operation and protocol, then the registrations.
    const double y1 = caixa;
    std::vector<DanfeCelula> linha1{{QStringLiteral("NATUREZA DE OPERAÇÃO"), m_v.natOp, 0, Qt::AlignLeft}};
    if (m_v.protocoloVisivel)
        linha1.push_back({m_v.protocoloRotulo, m_v.protocoloValor, (wChave) * (m_v.paisagem ? 997.0 : 740.0) / m_p.largura, Qt::AlignCenter});
    else
        linha1.push_back({QString(), QString(), (wChave) * (m_v.paisagem ? 997.0 : 740.0) / m_p.largura, Qt::AlignCenter});
    linhaDeCelulas(bp, y1, 0, w, m_H, linha1);
    // The second row is m_H + 1 tall, matching the h computed above.
    linhaDeCelulas(bp, y1 + m_H, 0, w, m_H + 1, m_v.linhaInscricoes);
    m_p.y += h;
}

// Each band is drawn only when its text is present: a 30-unit status band and a 40-unit
// contingency band.
void Desenhista::faixas() {
    if (!m_v.faixaStatus.isEmpty()) {
        BandPainter bp = m_p.banda(30);
        bp.fillRect(QRectF(0, 3, m_p.largura, 24), kCinzaEscuro);
        FontSpec f = m_p.fonte(14, true);
        f.color = QColor(Qt::white);
        bp.text(QRectF(0, 3, m_p.largura, 24), m_v.faixaStatus, Qt::AlignCenter, &f);
        m_p.y += 30;
    }
    if (!m_v.avisoContingencia.isEmpty()) {
        BandPainter bp = m_p.banda(40);
        bp.fillRect(QRectF(0, 2, m_p.largura, 22), kCinzaEscuro);
        FontSpec f = m_p.fonte(12, true);
        f.color = QColor(Qt::white);
        bp.text(QRectF(0, 2, m_p.largura, 22), m_v.avisoContingencia, Qt::AlignCenter, &f);
        const FontSpec l = m_p.fonte(7);
        bp.text(QRectF(0, 26, m_p.largura, 12), m_v.linhaContingencia, Qt::AlignCenter, &l);
        m_p.y += 40;
    }
}

// Column widths are weights, scaled to the current width and recomputed on each call. For example,
// weights 1 and 3 on a 740-wide page give 185 and 555. If the weights total 0, every width is 0.
void Desenhista::cabecalhoItens(bool continuacao) {
    // Columns follow the band: from the second landscape page on the stub no longer takes room.
    double total = 0;
    for (const DanfeColunaItem& c : m_v.colunas) total += c.largura;
    m_larguras.clear();
    for (const DanfeColunaItem& c : m_v.colunas) m_larguras.push_back(total > 0 ? c.largura * m_p.largura / total : 0);
    const double h = 11 + 24;
    BandPainter bp = m_p.banda(h);
    bp.text(0, 0, m_p.largura, 11, continuacao ? m_v.tituloItensContinuacao : m_v.tituloItens, Qt::AlignLeft | Qt::AlignVCenter, &m_tit);
    bp.fillRect(QRectF(0, 11, m_p.largura, 24), kCinza);
    bp.rect(QRectF(0, 11, m_p.largura, 24));
    double x = 0;
    const FontSpec f = m_p.fonte(5);
    for (size_t i = 0; i < m_v.colunas.size(); ++i) {
        if (i > 0) bp.line(x, 11, x, 35);
        bp.text(QRectF(x + 1, 12, m_larguras[i] - 2, 22), m_v.colunas[i].rotulo, Qt::AlignCenter | Qt::TextWordWrap, &f);
        x += m_larguras[i];
    }
    m_p.y += h;
}

// desenhar uses this height to decide page breaks, so it must measure the same way item draws. The
// row starts at alturaItem, grows to the tallest wrapped cell plus 2, and adds a full-width line
// for infAdicional.
double Desenhista::alturaItem(const DanfeItem& it) const {
    double h = m_v.alturaItem;
    // Code, description, unit, quantity and unit value wrap and make the row taller.
    for (size_t c = 0; c < size_t(it.celulas.size()) && c < m_larguras.size(); ++c) {
        const QString& s = it.celulas[c];
        if (s.isEmpty()) continue;
        h = std::max(h, AlturaTexto(s, m_larguras[c] - 3, m_item) + 2);
    }
    if (!it.infAdicional.isEmpty()) h += AlturaTexto(it.infAdicional, m_p.largura - 6, m_item) + 3;
    return h;
}

void Desenhista::item(const DanfeItem& it, int indice) {
    const double h = alturaItem(it);
    BandPainter bp = m_p.banda(h);
    const double hInf = it.infAdicional.isEmpty() ? 0 : AlturaTexto(it.infAdicional, m_p.largura - 6, m_item) + 3;
    const double hLinha = h - hInf;
    // The index is 0-based, so the second, fourth and later rows are shaded.
    if (m_v.alternarCores && indice % 2 == 1) bp.fillRect(QRectF(0, 0, m_p.largura, hLinha), kCinza);
    double x = 0;
    for (size_t c = 0; c < m_larguras.size(); ++c) {
        bp.line(x, 0, x, hLinha);
        // A missing cell is drawn empty, and cells beyond the column count are not drawn.
        const QString s = c < size_t(it.celulas.size()) ? it.celulas[c] : QString();
        const int alinh = int(m_v.colunas[c].alinhamento) | Qt::AlignTop | Qt::TextWordWrap;
        bp.text(QRectF(x + 1.5, 1, m_larguras[c] - 3, hLinha - 1), TextoMemo(s), alinh, &m_item);
        x += m_larguras[c];
    }
    bp.line(m_p.largura, 0, m_p.largura, h);
    if (hInf > 0) {
        bp.line(0, hLinha, 0, h);
        bp.text(QRectF(3, hLinha + 1, m_p.largura - 6, hInf - 2), TextoMemo(it.infAdicional), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, &m_item);
    }
    bp.line(0, h, m_p.largura, h);
    m_p.y += h;
}

double Desenhista::alturaRodape() const {
    // The footer is an 11-unit title, the info box, 4 units of space and a 12-unit printing line.
    // ISSQN adds 11 + m_H + 3.
    double h = 11 + m_alturaInf + 4 + 12;
    if (!m_v.issqn.empty()) h += 11 + m_H + 3;
    return h;
}

void Desenhista::rodape() {
    // Aligned to the bottom of the first page (above a stub printed at the foot).
    double base = m_p.limite();
    // The footer is placed from the page bottom upward, not from the cursor. A portrait stub at
    // the foot reserves its own height plus a 16-unit cut strip beneath it.
    if (m_v.canhoto && m_v.posCanhoto == xml::prRodape && !m_v.paisagem) base -= alturaCanhoto() + 16;
    const double h = alturaRodape();
    double y = base - h;
    const double w = m_p.largura;
    if (!m_v.issqn.empty()) {
        BandPainter bp = m_p.em(m_p.x, y, w, 11 + m_H + 3);
        bp.text(0, 0, w, 11, QStringLiteral("CÁLCULO DO ISSQN"), Qt::AlignLeft | Qt::AlignVCenter, &m_tit);
        linhaDeCelulas(bp, 11, 0, w, m_H, m_v.issqn);
        y += 11 + m_H + 3;
    }
    BandPainter bp = m_p.em(m_p.x, y, w, 11 + m_alturaInf + 16);
    // The complementary-information box ends at 470 (portrait) or 715 (landscape) design units.
    // The reserved-to-tax-authority box takes the rest of the width.
    const double wInf = escala(m_v.paisagem ? 715 : 470);
    // Landscape: the title rotated in a column at the box's left; portrait: above the box.
    const double esq = m_v.paisagem ? 32 : 0;
    if (m_v.paisagem) {
        FontSpec f = m_tit;
        f.rotation = 90;
        bp.rect(QRectF(0, 11, esq, m_alturaInf));
        bp.text(QRectF(1, 12, esq - 2, m_alturaInf - 2), QStringLiteral("DADOS\nADICIONAIS"), Qt::AlignCenter, &f);
    } else {
        bp.text(0, 0, w, 11, QStringLiteral("DADOS ADICIONAIS"), Qt::AlignLeft | Qt::AlignVCenter, &m_tit);
    }
    bp.rect(QRectF(esq, 11, wInf - esq, m_alturaInf));
    bp.rect(QRectF(wInf, 11, w - wInf, m_alturaInf));
    bp.text(esq + 3, 12, wInf - esq - 6, 8, QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), Qt::AlignLeft | Qt::AlignTop, &m_rot);
    bp.text(wInf + 3, 12, w - wInf - 6, 8, QStringLiteral("RESERVADO AO FISCO"), Qt::AlignLeft | Qt::AlignTop, &m_rot);
    // Only the part that fitted is drawn here; desenhar moved the rest into m_infResto for the
    // continuation.
    bp.text(QRectF(esq + 4, 21, wInf - esq - 8, m_alturaInf - 11), TextoMemo(m_infVisivel), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, &m_memo);
    bp.text(QRectF(wInf + 4, 21, w - wInf - 8, m_alturaInf - 11), TextoMemo(m_v.reservadoFisco),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, &m_memo);
    if (!m_v.marcaHomologacao.isEmpty()) {
        FontSpec f = m_p.fonte(12, true);
        f.color = kCinzaEscuro;
        bp.text(QRectF(0, 11 + m_alturaInf / 2 - 10, w, 20), m_v.marcaHomologacao, Qt::AlignCenter, &f);
    }
    const FontSpec l = m_p.fonte(6);
    bp.text(0, 12 + m_alturaInf, w / 2, 10, m_v.linhaImpressao, Qt::AlignLeft | Qt::AlignVCenter, &l);
    bp.text(w / 2, 12 + m_alturaInf, w / 2, 10, m_v.sistema, Qt::AlignRight | Qt::AlignVCenter, &l);
    if (m_v.canhoto && m_v.posCanhoto == xml::prRodape && !m_v.paisagem) {
        // The dashed cut line sits 6 units below the base, and the stub starts 16 units below it.
        const double yCorte = base + 6;
        BandPainter corte = m_p.em(m_p.x, yCorte, w, 8);
        if (!m_v.formularioContinuo)
            for (double xx = 0; xx < w; xx += 6) corte.line(xx, 4, std::min(w, xx + 3), 4);
        canhoto(base + 16);
    }
}

void Desenhista::continuacao(const QString& texto) {
    const double wMemo = m_p.largura - 8;
    const double hMemo = AlturaTexto(texto, wMemo, m_memo);
    // The box is sized to the measured text; desenhar checks that this height fits before calling.
    const double h = 11 + hMemo + 6;
    BandPainter bp = m_p.banda(h);
    bp.text(0, 0, m_p.largura, 11, QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), Qt::AlignLeft | Qt::AlignVCenter, &m_tit);
    bp.rect(QRectF(0, 11, m_p.largura, hMemo + 4));
    bp.text(QRectF(4, 13, wMemo, hMemo), TextoMemo(texto), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, &m_memo);
    m_p.y += h;
}

// This runs before each page's other content, so the watermark is the first thing added to the
// page. The text sits at 55% of the page height.
void Desenhista::marcaDagua() {
    if (!m_v.textoMarcaDagua.trimmed().isEmpty()) {
        BandPainter bp = m_p.em(0, 0, m_doc.pageSize.width(), m_doc.pageSize.height());
        FontSpec f = m_p.fonte(26, true);
        f.color = QColor(0xC8, 0xC8, 0xC8);
        bp.text(QRectF(0, m_doc.pageSize.height() * 0.55, m_doc.pageSize.width(), 120), TextoMemo(m_v.textoMarcaDagua).trimmed(),
                Qt::AlignCenter | Qt::TextWordWrap, &f);
    }
    if (m_v.marcaDagua.isNull()) return;
    // The image is scaled to fit 327 × 234 with its aspect ratio kept. It is centred vertically on
    // page 1 and placed at y 300 on later pages.
    const QSizeF s = m_v.marcaDagua.size().scaled(QSize(327, 234), Qt::KeepAspectRatio);
    BandPainter bp = m_p.em(0, 0, m_doc.pageSize.width(), m_doc.pageSize.height());
    const double top = m_p.pagina() == 1 ? (m_doc.pageSize.height() - s.height()) / 2 : 300;
    bp.image(QRectF((m_doc.pageSize.width() - s.width()) / 2, top, s.width(), s.height()), m_v.marcaDagua);
}

void Desenhista::desenhar() {
    m_p.novaPagina();
    // The landscape stub takes a 57-unit panel plus a 16-unit cut strip, 73 units in all.
    const double deslocamentoPaisagem = m_v.paisagem && m_v.canhoto ? 57 + 16 : 0;
    if (m_v.paisagem) m_alturaInf = 92;

    if (m_v.paisagem && m_v.canhoto) {
        painelCanhotoPaisagem();
        // x moves only when the panel is on the left; the width shrinks in both cases.
        // Continuation pages start again at full width.
        if (m_v.posCanhoto != xml::prRodape) m_p.x += deslocamentoPaisagem;
        m_p.largura -= deslocamentoPaisagem;
    }
    // Additional information: what fits the page-1 box, the rest continues after the items.
    // The page-1 memo's width, as the footer draws it (landscape keeps a title column at its left).
    const double wInf = escala(m_v.paisagem ? 715 : 470) - 8 - (m_v.paisagem ? 32 : 0);
    // This equals the memo height rodape draws (m_alturaInf − 11).
    const double disponivel = m_alturaInf - 11;
    m_infVisivel = m_v.infComplementares;
    if (m_v.expandirDadosAdicionais) {
        // Expanding grows the box to hold all the text, so nothing continues; alturaRodape grows
        // with it.
        m_alturaInf = std::max(m_alturaInf, AlturaTexto(m_infVisivel, wInf, m_memo) + 14);
    } else if (AlturaTexto(m_infVisivel, wInf, m_memo) > disponivel) {
        // Cut at the last blank or line break that still fits (binary search over the breaks).
        std::vector<qsizetype> quebras;
        for (qsizetype i = 0; i < m_infVisivel.size(); ++i)
            if (m_infVisivel[i] == u' ' || m_infVisivel[i] == u'\r' || m_infVisivel[i] == u'\n') quebras.push_back(i);
        // The search relies on the height growing with the prefix length. With breaks at 10, 25
        // and 40, where the prefix to 25 fits but the prefix to 40 does not, the result is melhor
        // = 1. That shows 25 characters and continues from character 26, dropping the break
        // character.
        qsizetype lo = 0, hi = qsizetype(quebras.size()) - 1, melhor = -1;
        while (lo <= hi) {
            const qsizetype mid = (lo + hi) / 2;
            if (AlturaTexto(m_infVisivel.left(quebras[size_t(mid)]), wInf, m_memo) <= disponivel) {
                melhor = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        const qsizetype corte = melhor >= 0 ? quebras[size_t(melhor)] : 0;
        m_infResto = m_infVisivel.mid(corte + 1);
        m_infVisivel = m_infVisivel.left(corte);
    }

    marcaDagua();

    // A portrait stub at the top is followed by a 16-unit strip with a dashed line at 10.
    if (m_v.canhoto && !m_v.paisagem && m_v.posCanhoto != xml::prRodape) {
        canhoto(m_p.y);
        m_p.y += alturaCanhoto();
        BandPainter corte = m_p.banda(16);
        if (!m_v.formularioContinuo)
            for (double xx = 0; xx < m_p.largura; xx += 6) corte.line(xx, 10, std::min(m_p.largura, xx + 3), 10);
        m_p.y += 16;
    }
    cabecalho();
    // The loop runs one step past the last block, so a posicaoGrades equal to the block count puts
    // the grids after every block. For example, posicaoGrades 2 with 3 blocks draws blocks 0 and
    // 1, then the grids, then block 2.
    for (size_t i = 0; i <= m_v.blocos.size(); ++i) {
        if (int(i) == m_v.posicaoGrades)
            for (const DanfeGrade& g : m_v.grades) grade(g);
        if (i < m_v.blocos.size()) bloco(m_v.blocos[i]);
    }
    faixas();
    cabecalhoItens(false);
    // The footer is drawn before the items, so page-1 items have to stop 2 units above it, and
    // above the stub as well when it is at the foot.
    rodape();
    double limite = m_p.limite() - alturaRodape() - 2;
    if (m_v.canhoto && m_v.posCanhoto == xml::prRodape && !m_v.paisagem) limite -= alturaCanhoto() + 16;

    // Continuation pages repeat the watermark, header and bands, but have no stub, blocks or
    // footer, so items may run to the page bottom.
    const auto novaPaginaContinuacao = [&] {
        m_p.novaPagina();
        marcaDagua();
        cabecalho();
        faixas();
        limite = m_p.limite();
    };
    for (size_t i = 0; i < m_v.itens.size(); ++i) {
        const double h = alturaItem(m_v.itens[i]);
        // An item that does not fit starts a new page under the continuation title. An item taller
        // than a whole page is still placed.
        if (m_p.y + h > limite) {
            novaPaginaContinuacao();
            cabecalhoItens(true);
        }
        item(m_v.itens[i], int(i));
    }
    if (!m_infResto.isEmpty()) {
        // Unless the view allows it on page 1, the continuation starts on a new page even if page
        // 1 has room.
        if (m_p.pagina() == 1 && !m_v.continuacaoNaPrimeiraPagina) novaPaginaContinuacao();
        // The continuation runs over as many pages as it needs, cut at line breaks.
        QStringList linhas = TextoMemo(m_infResto).split(u'\n');
        QString bloco;
        for (const QString& l : linhas) {
            const QString tentativa = bloco.isEmpty() ? l : bloco + u'\n' + l;
            // Lines build up until adding the next would overflow; then the current block is
            // flushed and a page is opened. The bloco.isEmpty() guard still places a single line
            // that is taller than the page.
            if (m_p.y + 11 + AlturaTexto(tentativa, m_p.largura - 8, m_memo) + 6 > limite && !bloco.isEmpty()) {
                continuacao(bloco);
                novaPaginaContinuacao();
                bloco = l;
            } else {
                bloco = tentativa;
            }
        }
        if (!bloco.isEmpty()) {
            // The last block opens a new page only if it does not fit on the current one.
            if (m_p.y + 11 + AlturaTexto(bloco, m_p.largura - 8, m_memo) + 6 > limite) novaPaginaContinuacao();
            continuacao(bloco);
        }
    }
    // Page numbers restart for every note.
    const int n = m_doc.pageCount();
    // Now that the total is known, each placeholder becomes "page/total"; with 3 pages, the first
    // reads "1/3".
    for (int pg = 0; pg < n; ++pg)
        for (report::DrawItem& it : m_doc.pages[size_t(pg)])
            if (it.kind == report::DrawItem::Kind::Text && it.text.contains(kMarcaPagina))
                it.text.replace(kMarcaPagina, QStringLiteral("%1/%2").arg(pg + 1).arg(n));
}

}  // namespace

// Pages are 794 × 1123 units, which is A4 at 96 dpi, swapped for landscape. The same units are
// used by MetricasDaFonte.
report::ReportDocument DesenharDanfe(const DanfeView& v) {
    report::ReportDocument doc;
    doc.title = v.titulo;
    doc.landscape = v.paisagem;
    doc.pageSize = v.paisagem ? QSizeF(1123, 794) : QSizeF(794, 1123);
    Desenhista d(doc, v);
    d.desenhar();
    return doc;
}

}  // namespace zc::fiscal::danfe
