// The event and voiding pages: A4 portrait, bands one under the other, memos that grow with their text.

#include "fiscal/danfe/DanfeDesenho.h"

namespace zc::fiscal::danfe {

using report::BandPainter;
using report::FontSpec;

namespace {

// Holds a drawing position on one page: x and y are the top-left corner of the next band, and
// largura is the width between the side margins. Each block places a band at y and then moves y
// down by the band's height. Nothing starts a new page, so every band goes onto doc.pages.back().
struct PaginaSimples {
    report::ReportDocument& doc;
    QString familia;
    double x, y, largura;

    FontSpec fonte(double tamanho, bool negrito = false) const {
        FontSpec f;
        f.family = familia;
        f.size = tamanho;
        f.bold = negrito;
        return f;
    }
    // Creates a band at the current position with a default 8-point font. It does not move y, so
    // each caller adds the band's height itself.
    BandPainter banda(double h) { return BandPainter(doc, doc.pages.back(), QPointF(x, y), largura, h, fonte(8)); }
    // Cell widths are designed for a 740-unit line. For example, a largura of 370 gives a scale of
    // 0.5, which halves every width passed to DesenharLinhaDeCelulas.
    double escala() const { return largura / 740.0; }

    // A heading over a box of cell rows.
    void grupo(const QString& titulo, const std::vector<std::vector<DanfeCelula>>& linhas, bool negrito) {
        // The height is 12 for the heading, 28 for each cell row and a 4-unit gap. For example,
        // two rows give 12 + 56 + 4 = 72.
        const double h = 12 + 28.0 * double(linhas.size()) + 4;
        BandPainter bp = banda(h);
        const FontSpec t = fonte(7, true), r = fonte(5.5), v = fonte(8, negrito);
        bp.text(0, 0, largura, 11, titulo, Qt::AlignLeft | Qt::AlignVCenter, &t);
        double top = 12;
        for (const auto& l : linhas) {
            DesenharLinhaDeCelulas(bp, top, 0, largura, 28, l, r, v, escala());
            top += 28;
        }
        y += h;
    }
    // A heading over a framed memo that grows with its text.
    void memo(const QString& titulo, const QString& texto, bool caixaVisivel, bool negrito) {
        const FontSpec t = fonte(7, true), m = fonte(8, negrito);
        // The text is measured at largura - 8 to match the 4-unit inset on each side used when
        // drawing it. The box is at least 24 tall. When the box is hidden it adds no height.
        const double hTexto = caixaVisivel ? std::max(24.0, AlturaTexto(texto, largura - 8, m) + 6) : 0;
        // With neither a title nor a box, the memo becomes only a 4-unit gap.
        const double h = (titulo.isEmpty() ? 0 : 12) + hTexto + 4;
        BandPainter bp = banda(h);
        double top = 0;
        if (!titulo.isEmpty()) {
            bp.text(0, 0, largura, 11, titulo, Qt::AlignLeft | Qt::AlignVCenter, &t);
            top = 12;
        }
        if (caixaVisivel) {
            bp.rect(QRectF(0, top, largura, hTexto));
            bp.text(QRectF(4, top + 3, largura - 8, hTexto - 4), TextoMemo(texto), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, &m);
        }
        y += h;
    }
    void rodape(const QString& impressao, const QString& sistema, double margemInferior) {
        // The footer is fixed 14 units above the bottom margin, whatever y has reached. It does
        // not move y, so content that reaches this height is drawn under it.
        const double yy = doc.pageSize.height() - margemInferior - 14;
        BandPainter bp(doc, doc.pages.back(), QPointF(x, yy), largura, 14, fonte(7));
        bp.line(0, 0, largura, 0);
        const FontSpec a = fonte(6.5), b = fonte(7.5);
        bp.text(0, 2, largura / 2, 11, impressao, Qt::AlignLeft | Qt::AlignVCenter, &a);
        bp.text(largura / 2, 2, largura / 2, 11, sistema, Qt::AlignRight | Qt::AlignVCenter, &b);
    }
};

}  // namespace

report::ReportDocument DesenharEvento(const EventoView& v) {
    report::ReportDocument doc;
    doc.title = v.tituloDocumento;
    doc.pages.emplace_back();
    // The fields are filled in declaration order: x comes from the left margin, y from the top
    // margin, and largura is the page width minus both side margins.
    PaginaSimples p{doc, v.fontePadrao, v.margemEsquerda, v.margemSuperior,
                    doc.pageSize.width() - v.margemEsquerda - v.margemDireita};
    {
        // The header band is 81 tall, but y moves down by 85, which leaves a 4-unit gap before the
        // next band.
        BandPainter bp = p.banda(81);
        bp.rect(QRectF(0, 0, p.largura, 81));
        double xt = 8, wt = p.largura - 16;
        // The logo is scaled to fit a 100x66 box and centred in it. The title column then starts
        // at 88 * scale + 20, for example 108 at a scale of 1.
        if (!v.logo.isNull()) {
            const QSizeF s = v.logo.size().scaled(QSize(100, 66), Qt::KeepAspectRatio);
            bp.image(QRectF(4 + (100 - s.width()) / 2, 7 + (66 - s.height()) / 2, s.width(), s.height()), v.logo);
            xt = 88 * p.escala() + 20;
            wt = p.largura - xt - 8;
        }
        const FontSpec t = p.fonte(14, true), l = p.fonte(8);
        bp.text(QRectF(xt, 6, wt, 36), v.titulo, Qt::AlignCenter | Qt::TextWordWrap, &t);
        bp.text(xt, 44, wt, 14, QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."), Qt::AlignCenter, &l);
        bp.text(xt, 60, wt, 14, QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), Qt::AlignCenter, &l);
        p.y += 85;
    }
    {
        const double h = 12 + 2 * 28 + 4;
        BandPainter bp = p.banda(h);
        const FontSpec t = p.fonte(7, true), r = p.fonte(5.5), val = p.fonte(8, v.valoresNegrito);
        bp.text(0, 0, p.largura, 11, QStringLiteral("NOTA FISCAL ELETRÔNICA"), Qt::AlignLeft | Qt::AlignVCenter, &t);
        // The key's cells take 55% of the width, and the barcode frame fills the rest.
        const double wDados = p.largura * 0.55;
        DesenharLinhaDeCelulas(bp, 12, 0, wDados, 28,
                               {{QStringLiteral("MODELO"), v.modelo, 60, Qt::AlignCenter},
                                {QStringLiteral("SÉRIE"), v.serie, 60, Qt::AlignCenter},
                                {QStringLiteral("NÚMERO"), v.numero, 110, Qt::AlignCenter},
                                {QStringLiteral("MÊS / ANO DA EMISSÃO"), v.mesAno, 0, Qt::AlignCenter}},
                               r, val, p.escala());
        // This row starts at 40, which is 12 for the heading plus the 28-unit first row.
        DesenharLinhaDeCelulas(bp, 40, 0, wDados, 28, {{QStringLiteral("CHAVE DE ACESSO"), v.chaveFormatada, 0, Qt::AlignCenter}}, r,
                               val, p.escala());
        // The frame is 56 tall, the height of the two cell rows, starting below the heading at 12.
        bp.rect(QRectF(wDados, 12, p.largura - wDados, 56));
        // The barcode is inset 14 units on each side and 6 from the top. It is only drawn when
        // there are digits, because DesenharCode128C throws on an odd count or on any non-digit.
        if (!v.chaveDigitos.isEmpty()) DesenharCode128C(bp, QRectF(wDados + 14, 18, p.largura - wDados - 28, 44), v.chaveDigitos);
        p.y += h;
    }
    p.grupo(v.titulo, v.linhasEvento, v.valoresNegrito);
    if (v.justificativaVisivel) p.memo(QStringLiteral("JUSTIFICATIVA"), v.justificativa, true, v.valoresNegrito);
    if (!v.emitente.empty()) p.grupo(QStringLiteral("EMITENTE"), v.emitente, v.valoresNegrito);
    if (!v.destinatario.empty()) p.grupo(QStringLiteral("DESTINATÁRIO / REMETENTE"), v.destinatario, v.valoresNegrito);
    // When condicoesCaixaVisivel is false, both the title and the box are dropped, so only a
    // 4-unit gap remains.
    if (v.condicoesVisivel)
        p.memo(v.condicoesCaixaVisivel ? v.condicoesTitulo : QString(), v.condicoes, v.condicoesCaixaVisivel, v.valoresNegrito);
    if (v.correcaoVisivel) p.memo(v.correcaoTituloVisivel ? QStringLiteral("CORREÇÃO") : QString(), v.correcao, true, v.valoresNegrito);
    // The watermark is drawn after the content on the last page, scaled into 353x245 and centred
    // on the whole page rather than within the margins.
    if (!v.marcaDagua.isNull()) {
        const QSizeF s = v.marcaDagua.size().scaled(QSize(353, 245), Qt::KeepAspectRatio);
        BandPainter bp(doc, doc.pages.back(), QPointF(0, 0), doc.pageSize.width(), doc.pageSize.height(), p.fonte(8));
        bp.image(QRectF((doc.pageSize.width() - s.width()) / 2, (doc.pageSize.height() - s.height()) / 2, s.width(), s.height()),
                 v.marcaDagua);
    }
    p.rodape(v.linhaImpressao, v.sistema, v.margemInferior);
    return doc;
}

// The page follows the same pattern as the event page, with a 70-unit header followed by a 4-unit
// gap. No values here are bold.
report::ReportDocument DesenharInutilizacao(const InutilizacaoView& v) {
    report::ReportDocument doc;
    doc.title = v.tituloDocumento;
    doc.pages.emplace_back();
    PaginaSimples p{doc, v.fontePadrao, v.margemEsquerda, v.margemSuperior,
                    doc.pageSize.width() - v.margemEsquerda - v.margemDireita};
    {
        BandPainter bp = p.banda(70);
        bp.rect(QRectF(0, 0, p.largura, 70));
        const FontSpec t = p.fonte(14, true), l = p.fonte(8);
        bp.text(0, 6, p.largura, 24, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), Qt::AlignCenter, &t);
        bp.text(0, 32, p.largura, 14, QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."),
                Qt::AlignCenter, &l);
        bp.text(0, 48, p.largura, 14, QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), Qt::AlignCenter, &l);
        p.y += 74;
    }
    if (!v.emitente.empty()) p.grupo(QStringLiteral("EMITENTE"), v.emitente, false);
    p.grupo(QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), v.linhas, false);
    p.memo(QStringLiteral("JUSTIFICATIVA"), v.justificativa, true, false);
    p.rodape(v.linhaImpressao, v.sistema, v.margemInferior);
    return doc;
}

}  // namespace zc::fiscal::danfe
