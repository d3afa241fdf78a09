/*
 * Turns the slip component's titles into a report document of drawing items. Preparar picks the
 * booklet (three 97 mm slips per page) or the standard page, which stacks an optional delivery
 * receipt, the payer's receipt and the compensation slip. For each title, valoresDoTitulo gathers
 * every printed text once from the bank, the Cedente, the Sacado and the title. The band methods
 * then draw those texts through Desenho, which works in millimetres from a band's corner. The logo
 * is loaded on first use and reused for every slip. The instructions come from MensagemPadrao,
 * which is cleared and refilled for each title.
 */
#include "boletos/component/print/BoletoFCFortesFr.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/print/BoletoFCFortes.h"
#include "boletos/component/print/CodigoBarrasITF.h"
#include "boletos/component/print/QRCodePix.h"

namespace zc::boletos {

using report::BandPainter;
using report::FontSpec;

namespace {

// 96 units per inch over 25.4 mm per inch is about 3.78 units per mm, so a 203 mm band is about
// 767 units wide.
constexpr double MM = 96.0 / 25.4;  // layout pixels per millimetre

// A date that is not valid prints as an empty text, which leaves its field blank.
QString data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

}  // namespace

// Draws in millimetres from the band's corner: boxes with a small caption over their value.
class Desenho {
public:
    // x0 shifts every drawing to the right; the booklet uses 50 to draw its slip beside the stub.
    Desenho(BandPainter& p, double x0 = 0) : m_p(p), m_x0(x0) {}

    // Only x takes the offset; y is relative to the band's top, which the BandPainter already
    // places on the page.
    QRectF r(double x, double y, double w, double h) const { return {(m_x0 + x) * MM, y * MM, w * MM, h * MM}; }

    void texto(double x, double y, double w, double h, const QString& s, double pt = 8, bool negrito = false,
               int flags = Qt::AlignLeft | Qt::AlignVCenter, const QString& familia = {}) {
        // The font comes from the band painter at the given size and weight; familia replaces only
        // the family, and only when given.
        FontSpec f = m_p.font(pt, negrito);
        if (!familia.isEmpty()) f.family = familia;
        m_p.text(r(x, y, w, h), s, flags, &f);
    }
    void linha(double x1, double y1, double x2, double y2, double pen = 0.5) {
        m_p.line((m_x0 + x1) * MM, y1 * MM, (m_x0 + x2) * MM, y2 * MM, pen);
    }
    void caixa(double x, double y, double w, double h) { m_p.rect(r(x, y, w, h), 0.5); }

    // A field: its box, the caption at the top and the value (one line per "\n") below it.
    void campo(double x, double y, double w, double h, const QString& rotulo, const QString& valor = {},
               bool negrito = false, bool direita = false, const QString& familia = {}) {
        caixa(x, y, w, h);
        // The caption sits 0.8 mm in from the box edges, in the top 2.6 mm, at 5.5 pt.
        texto(x + 0.8, y + 0.2, w - 1.6, 2.6, rotulo, 5.5);
        const QStringList linhas = valor.split(u'\n');
        // A single line gets the box height below the caption, h - 3, capped at 4 mm. Several
        // lines get 3.2 mm each: in a 10 mm box, two lines sit at y + 2.8 and y + 6.0 and end at y
        // + 9.2.
        const double alturaLinha = linhas.size() > 1 ? 3.2 : h - 3.0;
        for (int i = 0; i < linhas.size(); ++i)
            texto(x + 0.8, y + 2.8 + i * alturaLinha, w - 1.6, std::min(alturaLinha, 4.0), linhas[i], 8, negrito,
                  (direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, familia);
    }
    void imagem(double x, double y, double w, double h, const QImage& img) {
        // A null image draws nothing, so a missing QR code or logo leaves its area empty.
        if (!img.isNull()) m_p.image(r(x, y, w, h), img);
    }
    // Bank logo, or the bank's name where there is no logo picture.
    void logo(double x, double y, double w, double h, const QImage& img, const QString& nomeBanco) {
        if (!img.isNull()) {
            // The logo is fitted inside the box without distortion. For a 400x100 logo in a 38x9
            // box, the height is min(9, 38*100/400 = 9.5) = 9 and the width is 9*400/100 = 36. The
            // image is centred vertically.
            const double hw = std::min(h, w * img.height() / std::max(1, img.width()));
            imagem(x, y + (h - hw) / 2, hw * img.width() / std::max(1, img.height()), hw, img);
        } else {
            texto(x, y, w, h, nomeBanco, 9, true);
        }
    }
    void tesoura(double y, double largura) {
        // Dashes 1.3 mm long every 2.5 mm from x = 4 mm; the scissors glyph fills the first 4 mm.
        for (double x = 4; x < largura; x += 2.5) linha(x, y, x + 1.3, y, 0.4);
        texto(0, y - 2, 4, 4, QStringLiteral("✂"), 9);
    }
    void itf(double x, double y, double w, double h, const QString& codigo) { DesenharITF(m_p, r(x, y, w, h), codigo); }

private:
    BandPainter& m_p;
    double m_x0;
};

// All texts of one title, computed once and shared by whichever bands draw it.
struct TRIRiBoletoFCFortesFr::Valores {
    QString numeroBanco, nomeBanco, localPagamento, vencimento, beneficiario, enderecoBeneficiario;
    QString codigoCedente, nossoNumero, carteira, dataDocumento, numeroDocumento, especieDoc, aceite;
    QString dataProcessamento, especie, valorDocumento, valorDocumentoSempre, vencimentoSempre;
    QString sacado, enderecoSacado, enderecoSacadoCarne1, enderecoSacadoCarne2, documentoSacado;
    QString codigoBarras, linhaDigitavel, parcela, pix;
    QStringList instrucoes, orientacoes;
    // The bank number picks the logo and the Caixa memo on the booklet.
    int banco = 0;
};

TRIRiBoletoFCFortesFr::TRIRiBoletoFCFortesFr(TRIRiBoletoFCFortes& owner) : fBoletoFC(owner) {}

QString TRIRiBoletoFCFortesFr::tituloRelatorio() const {
    TRIRiBoleto& b = *fBoletoFC.RIRiBoleto();
    const TRIRiCedente& c = b.Cedente();
    return QStringLiteral("Boleto - ") + b.Banco().Nome() + QStringLiteral(" Ag:") + c.Agencia() + u'-' +
           c.AgenciaDigito() + QStringLiteral(" Conta:") + c.Conta() + u'-' + c.ContaDigito();
}

QImage TRIRiBoletoFCFortesFr::logo(int numeroBanco) {
    // Only the first call loads, with that call's bank number; later calls return the cached
    // picture whatever number they pass.
    if (!m_logoLido) {
        fBoletoFC.CarregaLogo(m_logo, numeroBanco);
        m_logoLido = true;
    }
    return m_logo;
}

std::vector<int> TRIRiBoletoFCFortesFr::indicesAImprimir() const {
    // IndiceImprimirIndividual at 0 or above prints only that title, and nothing when it is past
    // the end; a negative index prints every title.
    const int total = fBoletoFC.RIRiBoleto()->ListadeBoletos().Count();
    const int so = fBoletoFC.IndiceImprimirIndividual();
    if (so >= 0) return so < total ? std::vector<int>{so} : std::vector<int>{};
    std::vector<int> r;
    for (int i = 0; i < total; ++i) r.push_back(i);
    return r;
}

TRIRiBoletoFCFortesFr::Valores TRIRiBoletoFCFortesFr::valoresDoTitulo(TRIRiTitulo& t) {
    TRIRiBoleto& b = *fBoletoFC.RIRiBoleto();
    TRIRiBanco& banco = b.Banco();
    const TRIRiCedente& c = b.Cedente();
    const TRIRiSacado& s = t.Sacado();
    Valores v;
    v.banco = banco.Numero();
    v.nomeBanco = banco.Nome();
    // Bank 1 with digit 9 prints "001-9"; a digit above 9 prints as "X".
    v.numeroBanco = QString::number(banco.Numero()).rightJustified(3, u'0') + u'-' +
                    (banco.Digito() > 9 ? QStringLiteral("X") : QString::number(banco.Digito()));
    // An inscription type that is neither pFisica nor pJuridica gets the label "DOC.: ".
    const QString tipoDoc = c.TipoInscricao() == pFisica     ? QStringLiteral("CPF: ")
                            : c.TipoInscricao() == pJuridica ? QStringLiteral("CNPJ: ")
                                                             : QStringLiteral("DOC.: ");
    v.beneficiario = c.Nome() + QStringLiteral(" - ") + tipoDoc + c.CNPJCPF();
    QStringList endereco;
    // Blank parts are skipped and the others are trimmed and joined by single spaces, so a missing
    // complement leaves no double space.
    for (const QString& parte : {c.Logradouro(), c.NumeroRes(), c.Complemento(), c.Bairro(), c.Cidade(), c.UF(), c.CEP()})
        if (!parte.trimmed().isEmpty()) endereco << parte.trimmed();
    v.enderecoBeneficiario = endereco.join(u' ');
    v.localPagamento = t.LocalPagamento();
    v.vencimentoSempre = data(t.Vencimento());
    // The two due-date texts are equal here; only the value pair below differs.
    v.vencimento = v.vencimentoSempre;
    v.codigoCedente = banco.MontarCampoCodigoCedente(t);
    v.nossoNumero = banco.MontarCampoNossoNumero(t);
    v.carteira = banco.MontarCampoCarteira(t);
    v.codigoBarras = banco.MontarCodigoBarras(t);
    // The typed line is derived from the barcode, so the barcode must be built first.
    v.linhaDigitavel = banco.MontarLinhaDigitavel(v.codigoBarras, t);
    v.dataDocumento = data(t.DataDocumento());
    v.numeroDocumento = t.NumeroDocumento();
    v.especieDoc = t.EspecieDoc();
    v.aceite = t.Aceite() == atSim ? QStringLiteral("S") : QStringLiteral("N");
    // With no processing date the slip prints today's date.
    v.dataProcessamento =
        data(t.DataProcessamento().isValid() ? t.DataProcessamento().date() : QDate::currentDate());
    // A blank currency species prints as "R$".
    v.especie = t.EspecieMod().trimmed().isEmpty() ? QStringLiteral("R$") : t.EspecieMod().trimmed();
    v.valorDocumentoSempre = t.ValorDocumento().toDisplay(2);
    // A zero or negative value leaves the value field blank on the standard receipt and
    // compensation slip. The delivery receipt and the booklet use valorDocumentoSempre and always
    // show it.
    v.valorDocumento = t.ValorDocumento() > zc::Money() ? v.valorDocumentoSempre : QString();
    v.sacado = s.NomeSacado();
    // The separators are fixed, so empty parts still leave their spaces and dashes.
    v.enderecoSacado = s.Logradouro() + u' ' + s.Numero() + u' ' + s.Complemento() + QStringLiteral(" - ") +
                       s.Bairro() + QStringLiteral(", ") + s.Cidade() + QStringLiteral(" / ") + s.UF() +
                       QStringLiteral(" - ") + s.CEP();
    v.enderecoSacadoCarne1 = s.Logradouro() + u' ' + s.Numero() + u' ' + s.Complemento() + u' ' + s.Bairro();
    v.enderecoSacadoCarne2 = s.CEP() + u' ' + s.Cidade() + u' ' + s.UF();
    v.documentoSacado = s.CNPJCPF();
    // Parcel 0 prints "ÚNICA"; parcel 3 of 12 prints "03 /12".
    v.parcela = t.Parcela() == 0 ? QStringLiteral("ÚNICA")
                                 : QString::number(t.Parcela()).rightJustified(2, u'0') + QStringLiteral(" /") +
                                       QString::number(t.TotalParcelas()).rightJustified(2, u'0');
    // Instrucao3 carries the PIX text that camposDoBoleto draws as a QR code on the payer's
    // receipt.
    v.pix = t.Instrucao3();
    // The list is cleared so one title's messages never carry into the next. The title's own
    // message comes first, then the standard messages AdicionarMensagensPadroes appends.
    MensagemPadrao.clear();
    MensagemPadrao << t.Mensagem();
    b.AdicionarMensagensPadroes(t, MensagemPadrao);
    v.instrucoes = MensagemPadrao;
    v.orientacoes = banco.OrientacoesBanco();
    return v;
}

report::ReportDocument TRIRiBoletoFCFortesFr::Preparar() {
    report::ReportDocument doc;
    doc.title = tituloRelatorio();
    // fIndice starts at the first title and follows the title being drawn.
    fIndice = 0;
    if (fBoletoFC.LayOut() == lCarne)
        BoletoCarne(doc);
    else
        LayoutBoleto(doc);
    return doc;
}

void TRIRiBoletoFCFortesFr::LayoutBoleto(report::ReportDocument& doc) {
    // Only lPadraoEntrega adds the delivery receipt above the other two bands.
    const bool entrega = fBoletoFC.LayOut() == lPadraoEntrega;
    TRIRiBoleto& b = *fBoletoFC.RIRiBoleto();
    for (int indice : indicesAImprimir()) {
        fIndice = indice;
        const Valores v = valoresDoTitulo(b.ListadeBoletos()[indice]);
        // Each title gets its own page.
        doc.pages.emplace_back();
        std::vector<report::DrawItem>& pagina = doc.pages.back();
        double topo = 5;
        // Each band starts where the previous one ended. From 5 mm, the bands end at 5+53+105+121
        // = 284 mm with the delivery receipt, or at 231 mm without it.
        const auto banda = [&](double altura, auto desenhar) {
            BandPainter p(doc, pagina, QPointF(4 * MM, topo * MM), 203 * MM, altura * MM, FontSpec{});
            (this->*desenhar)(p, v);
            topo += altura;
        };
        if (entrega) banda(53, &TRIRiBoletoFCFortesFr::RLBand4);
        banda(105, &TRIRiBoletoFCFortesFr::RLBand1);
        banda(121, &TRIRiBoletoFCFortesFr::RLBand2);
        // The software house line sits at a fixed 290 mm, below the last band, whichever bands
        // were drawn.
        if (!fBoletoFC.SoftwareHouse().isEmpty()) {
            BandPainter p(doc, pagina, QPointF(4 * MM, 290 * MM), 203 * MM, 4 * MM, FontSpec{});
            Desenho(p).texto(0, 0, 203, 4, fBoletoFC.SoftwareHouse(), 5.5);
        }
    }
}

void TRIRiBoletoFCFortesFr::BoletoCarne(report::ReportDocument& doc) {
    TRIRiBoleto& b = *fBoletoFC.RIRiBoleto();
    // Starting at 3 opens a page for the first title. Each page then holds three slips, whose tops
    // sit at 2, 99 and 196 mm.
    int naPagina = 3;
    for (int indice : indicesAImprimir()) {
        fIndice = indice;
        const Valores v = valoresDoTitulo(b.ListadeBoletos()[indice]);
        if (naPagina == 3) {
            doc.pages.emplace_back();
            naPagina = 0;
        }
        // Each slip band is 200 mm wide from 5 mm and 97 mm high.
        BandPainter p(doc, doc.pages.back(), QPointF(5 * MM, (2 + 97 * naPagina) * MM), 200 * MM, 97 * MM, FontSpec{});
        RLBand3(p, v);
        ++naPagina;
    }
}

void TRIRiBoletoFCFortesFr::RLBand4(BandPainter& p, const Valores& v) {
    Desenho d(p);
    d.logo(0, 0, 38, 9, logo(v.banco), v.nomeBanco);
    d.caixa(40, 1, 20, 8);
    d.texto(40, 1, 20, 8, v.numeroBanco, 12, true, Qt::AlignCenter);
    d.texto(62, 1, 141, 8, QStringLiteral("Comprovante de Entrega"), 10, true, Qt::AlignRight | Qt::AlignVCenter);
    d.campo(0, 10, 100, 7, QStringLiteral("Beneficiário"), v.beneficiario);
    d.campo(100, 10, 53, 7, QStringLiteral("Agencia / Codigo Beneficiário"), v.codigoCedente);
    d.campo(153, 10, 50, 7, QStringLiteral("Nosso Número"), v.nossoNumero);
    d.campo(0, 17, 100, 7, QStringLiteral("Pagador"), v.sacado, true);
    d.campo(100, 17, 28, 7, QStringLiteral("Vencimento"), v.vencimentoSempre, true);
    d.campo(128, 17, 25, 7, QStringLiteral("Número do Documento"), v.numeroDocumento, true);
    d.campo(153, 17, 15, 7, QStringLiteral("Espécie"), QStringLiteral("R$"), true);
    d.campo(168, 17, 35, 7, QStringLiteral("Valor do Documento"), v.valorDocumentoSempre, true, true);
    d.campo(0, 24, 100, 7, QStringLiteral("Local de Pagamento"), v.localPagamento, true);
    d.campo(100, 24, 103, 7, QStringLiteral("Data do Processamento"), v.dataProcessamento, true);
    d.caixa(0, 31, 100, 19);
    d.texto(1, 31.3, 98, 3, QStringLiteral("Motivo de nao entrega. (Para uso da empresa entregadora)"), 6);
    static const char* const kMotivos[] = {"[   ] Mudou-se", "[   ] Recusado", "[   ] Desconhecido",
                                           "[   ] Ausente", "[   ] Não procurado", "[   ] Falecido",
                                           "[   ] Não existe nº. indicado", "[   ] Endereço insuficiente",
                                           "[   ] Outros (anotar no verso)"};
    // i % 3 picks the 33 mm column and i / 3 the 4.5 mm row: item 4 lands at x = 34, y = 39.5.
    for (int i = 0; i < 9; ++i)
        d.texto(1 + (i % 3) * 33, 35 + (i / 3) * 4.5, 33, 4, QString::fromUtf8(kMotivos[i]), 6);
    d.texto(102, 31.5, 50, 4, QStringLiteral("Recebemos o Titulo "), 7, true);
    d.texto(102, 35, 50, 4, QStringLiteral("com as caracteristícas acima"), 7, true);
    d.campo(153, 31, 20, 10, QStringLiteral("Data"));
    d.campo(173, 31, 30, 10, QStringLiteral("Assinatura"));
    d.campo(100, 41, 30, 9, QStringLiteral("Data"));
    d.campo(130, 41, 73, 9, QStringLiteral("Assinatura"));
    // The cut line sits at 52 mm, just inside the 53 mm band.
    d.tesoura(52, 203);
}

// The fields the payer's receipt and the compensation slip share, from the payment place down to
// the guarantor line (81 mm); the receipt carries the PIX code beside its instructions.
void TRIRiBoletoFCFortesFr::camposDoBoleto(Desenho& d, double y, const Valores& v, bool ficha) {
    // The main column of 153 mm plus the right column of 50 mm fills the 203 mm band.
    constexpr double L = 153, RC = 50;
    d.campo(0, y, L, 7, QStringLiteral("Local de Pagamento"), v.localPagamento);
    d.campo(L, y, RC, 7, QStringLiteral("Vencimento"), v.vencimento, true, true);
    d.campo(0, y + 7, L, 10, QStringLiteral("Beneficiário"), v.beneficiario + u'\n' + v.enderecoBeneficiario);
    d.campo(L, y + 7, RC, 10, QStringLiteral("Agência / Código Beneficiário"), v.codigoCedente, false, true);
    d.campo(0, y + 17, 30, 7, QStringLiteral("Data do Documento"), v.dataDocumento);
    // The compensation slip (ficha) uses accented captions, the receipt unaccented ones.
    d.campo(30, y + 17, 40, 7, ficha ? QStringLiteral("Número do Documento") : QStringLiteral("Numero do Documento"),
            v.numeroDocumento);
    d.campo(70, y + 17, 25, 7, ficha ? QStringLiteral("Espécie Doc.") : QStringLiteral("Especie Doc."), v.especieDoc);
    d.campo(95, y + 17, 18, 7, QStringLiteral("Aceite"), v.aceite);
    d.campo(113, y + 17, 40, 7, QStringLiteral("Data do Processamento"), v.dataProcessamento);
    d.campo(L, y + 17, RC, 7, QStringLiteral("Nosso Número"), v.nossoNumero, false, true);
    d.campo(0, y + 24, 30, 7, QStringLiteral("Uso do Banco"));
    d.campo(30, y + 24, 25, 7, QStringLiteral("Carteira"), v.carteira);
    d.campo(55, y + 24, 20, 7, ficha ? QStringLiteral("Espécie Moeda") : QStringLiteral("Especie"), v.especie);
    d.campo(75, y + 24, 38, 7, QStringLiteral("Quantidade"));
    d.campo(113, y + 24, 40, 7, QStringLiteral("Valor"));
    d.campo(L, y + 24, RC, 7, QStringLiteral("( = ) Valor do Documento"), v.valorDocumento, true, true);
    d.caixa(0, y + 31, L, 35);
    d.texto(0.8, y + 31.2, L - 2, 2.6, QStringLiteral("Instruções (Texto de responsabilidade do beneficiário)"), 5.5);
    // The QR code appears only on the receipt, and only when there is a PIX text.
    const bool pix = !ficha && !v.pix.isEmpty();
    // With PIX the instructions shrink to 91 mm, leaving room for the caption at L - 60 and the 28
    // mm QR code at L - 30.
    const double larguraInstr = pix ? L - 62 : L - 2;
    // At most nine lines of 3.4 mm: the last ends at y + 64.6, inside the box that ends at y + 66.
    for (int i = 0; i < v.instrucoes.size() && i < 9; ++i)
        d.texto(1, y + 34 + i * 3.4, larguraInstr, 3.4, v.instrucoes[i], 6.5, false, Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("Courier New"));
    if (pix) {
        d.texto(L - 60, y + 43, 29, 10, QStringLiteral("Pague esta cobrança com PIX"), 7, true,
                Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap);
        d.imagem(L - 30, y + 34.5, 28, 28, PintarQRCode(v.pix));
    }
    static const char* const kDireita[] = {"( - ) Desconto / Abatimento", "( - ) Outras Deducoes",
                                           "( + ) Mora / Multa / Juros", "( + ) Outros Acrescimos",
                                           "( = ) Valor Cobrado"};
    // Five 7 mm boxes fill the 35 mm beside the instruction box.
    for (int i = 0; i < 5; ++i) d.campo(L, y + 31 + 7 * i, RC, 7, QString::fromUtf8(kDireita[i]));
    d.campo(0, y + 66, L, 10, ficha ? QStringLiteral("Pagador") : QStringLiteral("Pagador:"),
            v.sacado + u'\n' + v.enderecoSacado);
    d.campo(L, y + 66, RC, 10, QStringLiteral("CPF / CNPJ"), v.documentoSacado);
    d.campo(0, y + 76, L, 5, QStringLiteral("Sacador/Avalista:"));
    d.campo(L, y + 76, RC, 5, QStringLiteral("Código de Baixa"));
}

void TRIRiBoletoFCFortesFr::RLBand1(BandPainter& p, const Valores& v) {
    Desenho d(p);
    d.logo(0, 0, 38, 9, logo(v.banco), v.nomeBanco);
    d.caixa(40, 1, 20, 8);
    d.texto(40, 1, 20, 8, v.numeroBanco, 12, true, Qt::AlignCenter);
    d.texto(62, 1, 141, 8, QStringLiteral("Recibo do Pagador"), 10, true, Qt::AlignRight | Qt::AlignVCenter);
    // The shared fields run from 10 to 91 mm, so the cheque note starts just below, at 92.
    camposDoBoleto(d, 10, v, false);
    static const char* const kCheque[] = {"Recebimento através do cheque número",
                                          "                                           do banco.",
                                          "Esta quitação só terá validade após o ",
                                          "pagamento do cheque pelo banco sacado."};
    for (int i = 0; i < 4; ++i) d.texto(0, 92 + i * 2.7, 60, 2.7, QString::fromUtf8(kCheque[i]), 5.5);
    // The bank's guidance gets a column, set off by a vertical line, only when there is some; at
    // most four lines are shown.
    if (!v.orientacoes.isEmpty()) {
        d.linha(64, 92, 64, 103);
        for (int i = 0; i < v.orientacoes.size() && i < 4; ++i)
            d.texto(66, 92 + i * 2.7, 85, 2.7, v.orientacoes[i], 5.5, false, Qt::AlignCenter);
    }
    d.texto(153, 92, 50, 3, QStringLiteral("Autenticação Mecânica"), 6, false, Qt::AlignRight | Qt::AlignVCenter);
    // Cut line between the receipt and the compensation slip, at the foot of the 105 mm band.
    d.tesoura(104, 203);
}

void TRIRiBoletoFCFortesFr::RLBand2(BandPainter& p, const Valores& v) {
    Desenho d(p);
    d.logo(0, 1, 38, 9, logo(v.banco), v.nomeBanco);
    d.caixa(40, 2, 20, 8);
    d.texto(40, 2, 20, 8, v.numeroBanco, 12, true, Qt::AlignCenter);
    d.texto(62, 2, 141, 8, v.linhaDigitavel, 10.5, true, Qt::AlignRight | Qt::AlignVCenter);
    // The fields run from 11 to 92 mm, leaving the space below for the barcode at 96 mm.
    camposDoBoleto(d, 11, v, true);
    // Quiet zones of at least 3 mm on both sides of the barcode.
    d.itf(3, 96, 103, 13, v.codigoBarras);
    d.texto(115, 93, 88, 3.5, QStringLiteral("Autenticação - Ficha de Compensação"), 6.5, true,
            Qt::AlignRight | Qt::AlignVCenter);
}

void TRIRiBoletoFCFortesFr::RLBand3(BandPainter& p, const Valores& v) {
    // Stub at the left.
    Desenho s(p);
    // The stub at the left is 48 mm wide and repeats the key values for the payer to keep.
    s.logo(0, 0, 47, 8, logo(v.banco), v.nomeBanco);
    s.campo(0, 9, 24, 7, QStringLiteral("Parc:"), v.parcela, true);
    s.campo(24, 9, 24, 7, QStringLiteral("Vencto"), v.vencimentoSempre, true);
    s.campo(0, 16, 48, 7, QStringLiteral("Ag/Cod Beneficiário"), v.codigoCedente, true);
    s.campo(0, 23, 48, 7, QStringLiteral("Nosso Nr."), v.nossoNumero, true);
    s.campo(0, 30, 16, 7, QStringLiteral("Espécie"), QStringLiteral("R$"));
    s.campo(16, 30, 32, 7, QStringLiteral("Quantidade"));
    s.campo(0, 37, 48, 7, QStringLiteral("( = ) Valor Docto"), v.valorDocumentoSempre, true, true);
    s.campo(0, 44, 48, 6, QStringLiteral("( - ) Desconto / Abatimento"));
    s.campo(0, 50, 48, 6, QStringLiteral("( + ) Mora / Multa"));
    s.campo(0, 56, 48, 6, QStringLiteral("( = ) Valor Cobrado"));
    s.campo(0, 62, 48, 7, QStringLiteral("Número Docto"), v.numeroDocumento, true);
    s.texto(0, 69.5, 48, 6, QStringLiteral("Beneficiário: ") + v.beneficiario, 5.5, false,
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    s.texto(0, 76, 48, 6, QStringLiteral("Sacado: ") + v.sacado + QStringLiteral("\nCPF/CNPJ: ") + v.documentoSacado,
            5.5, false, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    // Only bank 104 prints the ContatosCaixa memo on the stub.
    if (v.banco == 104)
        s.texto(0, 82.5, 48, 9, fBoletoFC.ContatosCaixa, 4.5, false, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    s.texto(0, 92, 48, 3.5, QStringLiteral("Recibo do Pagador"), 6.5, true);
    // A dashed vertical line at 49 mm marks where the stub is torn off.
    for (double y = 0; y < 96; y += 2.5) s.linha(49, y, 49, y + 1.3, 0.4);

    // The slip at the right.
    constexpr double L = 110, RC = 40;
    // The slip starts 50 mm in; L = 110 plus RC = 40 fills the remaining 150 mm of the 200 mm
    // band.
    Desenho d(p, 50);
    d.logo(0, 0, 30, 8, logo(v.banco), v.nomeBanco);
    d.caixa(31, 0.5, 16, 7);
    d.texto(31, 0.5, 16, 7, v.numeroBanco, 10, true, Qt::AlignCenter);
    d.texto(48, 0, 102, 8, v.linhaDigitavel, 8.5, true, Qt::AlignRight | Qt::AlignVCenter);
    d.campo(0, 9, L, 7, QStringLiteral("Local de Pagamento"), v.localPagamento);
    d.campo(L, 9, RC, 7, QStringLiteral("Vencimento"), v.vencimentoSempre, true, true);
    d.campo(0, 16, L, 10, QStringLiteral("Beneficiário"), v.beneficiario + u'\n' + v.enderecoBeneficiario);
    d.campo(L, 16, RC, 10, QStringLiteral("Agência / Código Beneficiario"), v.codigoCedente, false, true);
    d.campo(0, 26, 22, 7, QStringLiteral("Data do Documento"), v.dataDocumento);
    d.campo(22, 26, 28, 7, QStringLiteral("Número do Documento"), v.numeroDocumento);
    d.campo(50, 26, 18, 7, QStringLiteral("Espécie Doc."), v.especieDoc);
    d.campo(68, 26, 12, 7, QStringLiteral("Aceite"), v.aceite);
    // The booklet prints today's date here, not v.dataProcessamento.
    d.campo(80, 26, 30, 7, QStringLiteral("Data do Processamento"), data(QDate::currentDate()));
    d.campo(L, 26, RC, 7, QStringLiteral("Nosso Número"), v.nossoNumero, false, true);
    d.campo(0, 33, 22, 7, QStringLiteral("Uso do Banco"));
    d.campo(22, 33, 20, 7, QStringLiteral("Carteira"), v.carteira);
    d.campo(42, 33, 16, 7, QStringLiteral("Espécie"), QStringLiteral("R$"));
    d.campo(58, 33, 26, 7, QStringLiteral("Quantidade"));
    d.texto(84, 35, 2, 4, QStringLiteral("x"), 6);
    d.campo(86, 33, 24, 7, QStringLiteral("Valor"));
    d.campo(L, 33, RC, 7, QStringLiteral("( = ) Valor do Documento"), v.valorDocumentoSempre, true, true);
    d.caixa(0, 40, L, 24);
    d.texto(0.8, 40.2, L - 2, 2.6, QStringLiteral("Instruções (Texto de responsabilidade do beneficiário)"), 5.5);
    // At most six instruction lines: the last ends at 63.4 mm, inside the box that ends at 64.
    for (int i = 0; i < v.instrucoes.size() && i < 6; ++i) d.texto(1, 43 + i * 3.4, L - 2, 3.4, v.instrucoes[i], 6.5);
    d.campo(L, 40, RC, 8, QStringLiteral("( - ) Desconto / Abatimento"));
    d.campo(L, 48, RC, 8, QStringLiteral("( + ) Mora / Multa"));
    d.campo(L, 56, RC, 8, QStringLiteral("( = ) Valor Cobrado"));
    d.campo(0, 64, L, 13, QStringLiteral("Pagador"),
            v.sacado + u'\n' + v.enderecoSacadoCarne1 + u'\n' + v.enderecoSacadoCarne2);
    d.campo(L, 64, RC, 13, QStringLiteral("CPF / CNPJ do Sacado"), v.documentoSacado);
    d.texto(0, 77.3, 60, 3, QStringLiteral("Sacador/Avalista:"), 5.5);
    d.texto(L, 77.3, RC, 3, QStringLiteral("Código de Baixa"), 5.5);
    // The barcode sits at 81 mm, below the payer and guarantor lines that end near 80.3 mm.
    d.itf(3, 81, 103, 13, v.codigoBarras);
    d.texto(108, 81, 42, 3.5, QStringLiteral("Autenticação Mecânica"), 6, false, Qt::AlignRight | Qt::AlignVCenter);
    d.texto(108, 85, 42, 3.5, QStringLiteral("Ficha de Compensação"), 6.5, true, Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace zc::boletos
