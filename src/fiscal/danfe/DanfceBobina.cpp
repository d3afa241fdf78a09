/*
 * Renders the DANFCe for a receipt roll as a single page that grows downwards: the local Rolo
 * stacks bands from the top margin and cuts the page height after the last band. PaginaVenda
 * builds the sale receipt, which can be summarised without items, and PaginaCancelamento the
 * cancelled-note receipt; both share the helpers for number, issuer line, QR text and consumer.
 * Every public print method maps to imprimir with a layout, a summary flag, a PDF flag and an
 * optional stream. imprimir chooses the note, builds the page, sets the title and sends the page
 * to the viewer or printer, to a stream or to a PDF file.
 */
#include "fiscal/danfe/DanfceBobina.h"

#include "fiscal/danfe/CupomTexto.h"
#include "fiscal/danfe/DFeReportFortes.h"
#include "fiscal/danfe/DanfeDesenho.h"
#include "fiscal/danfe/DanfeSaida.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"

#include <cmath>
#include <functional>

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

namespace {

// Printed at the foot when Sistema is empty.
const QString kSistemaPadrao = QStringLiteral("Zelcora");
// 2 mm in units of 96 per inch, about 7.56 units.
constexpr double kMargemLateral = 2 * 96.0 / 25.4;  // 2 mm each side of the sub-reports

double dv(const zc::Money& m) { return m.toDouble(); }
// Pads to at least three digits, e.g. 7 becomes "007"; longer numbers such as 1234 are not cut.
QString tresDigitos(int n) { return QString::number(n).rightJustified(3, u'0'); }

// One receipt page that grows with what is laid on it: bands are stacked from the top margin and the
// page is cut to the last band (plus the bottom margin) when the receipt is finished.
class Rolo {
public:
    // m_y starts at the top margin and only ever grows. The page height of 1000 is a placeholder
    // until fechar.
    Rolo(report::ReportDocument& doc, double largura, const TRIRiDFeReport& c)
        : m_doc(doc), m_sup(MmParaUnidades(c.MargemSuperior)), m_inf(MmParaUnidades(c.MargemInferior)),
          m_esq(MmParaUnidades(c.MargemEsquerda)), m_y(m_sup) {
        // The paper width is the roll's, rounded to whole millimetres as the driver takes it.
        const double mm = std::round(largura * 25.4 / 96.0);
        m_doc.pageSize = QSizeF(MmParaUnidades(mm), 1000);
        // The usable width never drops below 40 units, however wide the margins are.
        m_largura = std::max(40.0, largura - m_esq - MmParaUnidades(c.MargemDireita));
        // A single page is created; every band is placed on pages.back(), so a receipt never
        // breaks across pages.
        m_doc.pages.emplace_back();
    }
    // The side inset is taken off both sides; for example, 280 becomes 280 - 2×7.56 ≈ 264.9.
    double largura(double lateral = kMargemLateral) const { return m_largura - 2 * lateral; }
    report::FontSpec fonte(double tamanho, bool negrito = false) const {
        report::FontSpec f;
        f.family = QStringLiteral("Liberation Sans");
        f.size = tamanho;
        f.bold = negrito;
        return f;
    }
    // Returns a painter placed at the current y, moved right by the left margin plus the inset,
    // and advances y by the band height. Bands are never checked against a page end.
    report::BandPainter banda(double altura, double lateral = kMargemLateral) {
        report::BandPainter bp(m_doc, m_doc.pages.back(), QPointF(m_esq + lateral, m_y), largura(lateral), altura, fonte(7));
        m_y += altura;
        return bp;
    }
    // A wrapped text band as high as its lines.
    void texto(const QString& s, const report::FontSpec& f, int alinhamento = Qt::AlignHCenter, double lateral = kMargemLateral,
               const QColor& fundo = QColor()) {
        const double w = largura(lateral);
        const QString t = TextoMemo(s);
        // The band is at least one line high, plus 1, so that an empty text still takes one line.
        const double h = std::max(AlturaTexto(t, w, f), AlturaTexto(QStringLiteral("X"), w, f)) + 1;
        report::BandPainter bp = banda(h, lateral);
        // The background is filled only for a valid colour; the default QColor is invalid, so it
        // is skipped.
        if (fundo.isValid()) bp.fillRect(QRectF(0, 0, w, h), fundo);
        bp.text(QRectF(0, 0, w, h), t, alinhamento | Qt::AlignTop | Qt::TextWordWrap, &f);
    }
    // A caption at the left and its value at the right, on one line.
    void par(const QString& rotulo, const QString& valor, const report::FontSpec& f) {
        const double w = largura();
        const double h = AlturaTexto(QStringLiteral("X"), w, f) + 1;
        report::BandPainter bp = banda(h);
        bp.text(QRectF(0, 0, w, h), rotulo, Qt::AlignLeft | Qt::AlignVCenter, &f);
        bp.text(QRectF(0, 0, w, h), valor, Qt::AlignRight | Qt::AlignVCenter, &f);
    }
    // A 4-high band with a rule at its middle, across the inset width.
    void linha() {
        report::BandPainter bp = banda(4);
        bp.line(0, 2, largura(), 2);
    }
    // Negative heights are ignored, so a negative EspacoFinal adds nothing.
    void espaco(double h) { m_y += std::max(0.0, h); }
    double y() const { return m_y; }
    // Must be the last call: it cuts the page to the last band plus the bottom margin.
    void fechar() { m_doc.pageSize.setHeight(m_y + m_inf); }

private:
    report::ReportDocument& m_doc;
    double m_sup, m_inf, m_esq, m_largura = 0, m_y;
};

// A foreign id wins; then an empty document gives the unidentified line; then a trimmed length
// under 12 is padded to 11 digits as a CPF, and anything longer is padded to 14 as a CNPJ.
QString linhaConsumidorVenda(const TDest& d) {
    const QString doc = d.CNPJCPF.trimmed();
    if (!d.idEstrangeiro.isEmpty()) return QStringLiteral("CONSUMIDOR Id. Estrangeiro: ") + d.idEstrangeiro;
    if (doc.isEmpty()) return QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    if (doc.size() < 12) return QStringLiteral("CONSUMIDOR CPF: ") + MascaraCNPJCPF(SoDigitos(doc).rightJustified(11, u'0'));
    return QStringLiteral("CONSUMIDOR CNPJ: ") + MascaraCNPJCPF(SoDigitos(doc).rightJustified(14, u'0'));
}

QString enderecoConsumidor(const TDest& d) {
    const TenderDest& e = d.EnderDest;
    // Each part is trimmed, but empty parts still add a blank; callers trim only the ends of the
    // result.
    return QStringList{e.xLgr.trimmed(), e.nro.trimmed(), e.xCpl.trimmed(), e.xBairro.trimmed(), e.xMun.trimmed()}.join(u' ');
}

}  // namespace

// Items use a 7 pt monospace font, so that the padding done by AjustarDescricao lines up columns
// by character count.
TRIRiNFeDANFCeFortes::TRIRiNFeDANFCeFortes() {
    SetTipoDANFE(tiNFCe);
    FonteLinhaItem.family = QStringLiteral("Lucida Console");
    FonteLinhaItem.size = 7;
}

QString TRIRiNFeDANFCeFortes::NumeroNota(const TNFe& n) const {
    // With FormatarNumeroDocumento, 123 becomes "000000123"; otherwise it stays "123".
    return FormatarNumeroDocumento ? QString::number(n.Ide.nNF).rightJustified(9, u'0') : QString::number(n.Ide.nNF);
}

// Builds a single line. The complement and district follow with a blank, city and UF with " - ",
// then CEP, phone, and the IE formatted for the issuer's UF.
QString TRIRiNFeDANFCeFortes::LinhaEmitente(const TNFe& n) const {
    const TenderEmit& e = n.Emit.EnderEmit;
    QString s = e.xLgr;
    const auto junta = [&s](const QString& sep, const QString& parte) {
        if (!parte.isEmpty()) s += sep + parte;
    };
    junta(QStringLiteral(", "), e.nro);
    junta(QStringLiteral(" "), e.xCpl);
    junta(QStringLiteral(" "), e.xBairro);
    junta(QStringLiteral(" - "), e.xMun);
    junta(QStringLiteral(" - "), e.UF);
    if (e.CEP > 0) s += u' ' + FormatarCEP(e.CEP);
    if (!e.fone.isEmpty()) s += QStringLiteral(" Fone: ") + FormatarFone(e.fone);
    if (!n.Emit.IE.isEmpty()) s += QStringLiteral(" I.E.: ") + FormatarIE(n.Emit.IE, e.UF);
    return s;
}

QString TRIRiNFeDANFCeFortes::ConteudoQRCode(const TNFe& n) const {
    // A QR text stored in the note is used as it is; a blank one is computed from the note.
    const QString guardado = n.infNFeSupl.qrCode.trimmed();
    return guardado.isEmpty() ? TextoQRCode(n) : guardado;
}

// trbNenhum prints nothing. trbSeparadamente with a positive sum prints the breakdown and total.
// Every other case, including trbSeparadamente with a zero sum, falls back to the note's vTotTrib
// when it is positive, and otherwise returns empty.
QString TRIRiNFeDANFCeFortes::TextoTributos(const TNFe& n) const {
    if (ImprimeTributos == trbNenhum) return {};
    const double fed = dv(vTribFed), est = dv(vTribEst), mun = dv(vTribMun);
    if (ImprimeTributos == trbSeparadamente && fed + est + mun > 0)
        return QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 Municipal R$ %4")
            .arg(FormatarValor(fed + est + mun), FormatarValor(fed), FormatarValor(est), FormatarValor(mun));
    if (n.Total.ICMSTot.vTotTrib > zc::Money())
        return QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1").arg(FormatarValor(dv(n.Total.ICMSTot.vTotTrib)));
    return {};
}

QString TRIRiNFeDANFCeFortes::AjustarDescricao(const QString& modelo, const QString& xProd, double largura,
                                               const report::FontSpec& fonte) {
    // Widths under 41 return an empty line, because the target below is the width minus 40.
    if (largura < 41) return {};
    const QString desc = xProd.trimmed();
    QString linha;
    // Grows the description (cut or padded with blanks) until the line fills the memo.
    for (int n = 10; n < 2000; ++n) {
        linha = QString(modelo).replace(QStringLiteral("[DesProd]"), desc.leftJustified(n, u' ', true));
        if (TDFeReportFortes::LarguraTexto(linha, fonte) >= largura - 40) break;
    }
    return linha;
}

report::ReportDocument TRIRiNFeDANFCeFortes::PaginaVenda(const TNFe& n, bool resumidoPedido) const {
    // ImprimeItens off forces the summary: the column header and the item lines are both skipped.
    const bool resumido = resumidoPedido || !ImprimeItens;
    report::ReportDocument doc;
    Rolo r(doc, LarguraBobina, *this);
    const TICMSTot& t = n.Total.ICMSTot;
    const bool homologacao = n.Ide.tpAmb == taHomologacao;
    const bool contingencia = n.Ide.tpEmis != teNormal;
    const bool semProtocolo = n.procNFe.nProt.isEmpty();
    const QString marca = CaractereQuebraDeLinha();

    // Header: logo, trade name, company and address.
    {
        QImage logo;
        TDFeReportFortes::CarregarLogo(logo, Logo);
        QStringList memos;
        std::vector<report::FontSpec> fontes;
        if (ImprimeNomeFantasia) {
            memos << n.Emit.xFant;
            fontes.push_back(r.fonte(9, true));
        }
        memos << QStringLiteral("CNPJ: ") + MascaraCNPJCPF(SoDigitos(n.Emit.CNPJCPF).rightJustified(14, u'0')) + u' ' + n.Emit.xNome;
        fontes.push_back(r.fonte(7));
        memos << LinhaEmitente(n);
        fontes.push_back(r.fonte(7));
        const double w = r.largura();
        // Side by side only when requested and a logo actually loaded. Then the band is as high as
        // the taller of logo and text; otherwise the logo sits above the text and the heights add
        // up.
        const bool lateral = ImprimeLogoLateral && !logo.isNull();
        const double xTexto = lateral ? TamanhoLogoWidth + 2 : 0;
        const double wTexto = w - xTexto;
        double hTexto = 0;
        for (int i = 0; i < memos.size(); ++i) hTexto += AlturaTexto(memos[i], wTexto, fontes[size_t(i)]) + 1;
        const double hLogo = logo.isNull() ? 0 : TamanhoLogoHeight;
        const double h = lateral ? std::max(hLogo, hTexto) + 2 : hLogo + hTexto + 2;
        report::BandPainter bp = r.banda(h);
        double y = 0;
        if (!logo.isNull()) {
            // ExpandeLogoMarca fits the logo in its own size, so it is not shrunk; otherwise it is
            // fitted in the configured box. Both keep the proportions, and the width is clipped to
            // the band.
            QSizeF s = ExpandeLogoMarca ? QSizeF(logo.size()) : QSizeF(TamanhoLogoWidth, TamanhoLogoHeight);
            s = logo.size().scaled(s.toSize(), Qt::KeepAspectRatio);
            const double x = lateral ? (TamanhoLogoWidth - s.width()) / 2 : (w - s.width()) / 2;
            bp.image(QRectF(std::max(0.0, x), 0, std::min(s.width(), w), s.height()), logo);
            if (!lateral) y = hLogo;
        }
        const int alinhamento = lateral ? Qt::AlignLeft : Qt::AlignHCenter;
        for (int i = 0; i < memos.size(); ++i) {
            const double hm = AlturaTexto(memos[i], wTexto, fontes[size_t(i)]) + 1;
            bp.text(QRectF(xTexto, y, wTexto, hm), memos[i], alinhamento | Qt::AlignTop | Qt::TextWordWrap, &fontes[size_t(i)]);
            y += hm;
        }
    }
    r.texto(QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"), r.fonte(5, true));
    if (contingencia || homologacao) {
        QStringList l;
        if (homologacao) l << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
        // The contingency lines appear only while the note has no protocol; the homologation lines
        // always appear in homologation.
        if (contingencia && semProtocolo) l << QStringLiteral("EMITIDA EM CONTINGÊNCIA") << QStringLiteral("Pendente de Autorização");
        r.texto(l.join(u'\n'), r.fonte(7, true), Qt::AlignHCenter, kMargemLateral, QColor(0xC0, 0xC0, 0xC0));
    }
    // The column captions are spread over the width minus 10 by EspacejarTextoGrafico.
    if (!resumido)
        r.texto(TDFeReportFortes::EspacejarTextoGrafico(QStringLiteral("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total"), r.largura() - 10,
                                                        r.fonte(7, true)),
                r.fonte(7, true), Qt::AlignLeft);

    // Items.
    if (!resumido) {
        const report::FontSpec fi = FonteLinhaItem;
        const double w = r.largura();
        // Width kept at the right of the second item line for the right-aligned item total.
        const double wTotal = 44;
        for (int i = 0; i < n.Det.Count(); ++i) {
            const TDetCollectionItem& d = n.Det[i];
            const TProd& p = d.Prod;
            const QString num = tresDigitos(p.nItem);
            const QString cod = ManterCodigo(p.cEAN, p.cProd);
            const QString qtd = FormatarQuantidade(p.qCom, false);
            const QString un = p.uCom.trimmed();
            const QString unit = FormatarValorUnitario(p.vUnCom);
            const QString total = FormatarValor(dv(p.vProd));
            QString linha1;
            // Single-line mode fits code, description, quantity, unit price and total into one
            // padded line. Two-line mode pads only code and description and puts the figures on a
            // second line. The fallback prints the full description plus the extra product info
            // and wraps freely, with the figures on the second line.
            if (ImprimeEmUmaLinha()) {
                linha1 = AjustarDescricao(num + u' ' + cod + QStringLiteral(" [DesProd] ") + qtd + u' ' + un + QStringLiteral(" X ") + unit +
                                              u' ' + total,
                                          p.xProd, w, fi);
            } else if (ImprimeEmDuasLinhas()) {
                linha1 = AjustarDescricao(num + u' ' + cod + QStringLiteral(" [DesProd]"), p.xProd, w, fi);
            } else {
                linha1 = num + u' ' + cod + u' ' + p.xProd.trimmed();
                const QString inf = ManterinfAdProd(n, i);
                if (!inf.trimmed().isEmpty()) linha1 += u' ' + inf;
            }
            const double h1 = std::max(AlturaTexto(TextoMemo(linha1), w, fi), AlturaTexto(QStringLiteral("X"), w, fi)) + 1;
            // Only the single-line mode has no second line; the other modes add one line for
            // quantity, price and total.
            const double h2 = ImprimeEmUmaLinha() ? 0 : AlturaTexto(QStringLiteral("X"), w, fi) + 1;
            report::BandPainter bp = r.banda(h1 + h2);
            bp.text(QRectF(0, 0, w, h1), TextoMemo(linha1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, &fi);
            if (!ImprimeEmUmaLinha()) {
                const QString linha2 = TDFeReportFortes::EspacejarTextoGrafico(
                    QStringLiteral("| ") + qtd + u'|' + un + QStringLiteral(" X ") + unit + u'|', w - wTotal - 10, fi);
                bp.text(QRectF(0, h1, w - wTotal, h2), linha2, Qt::AlignLeft | Qt::AlignVCenter, &fi);
                bp.text(QRectF(w - wTotal, h1, wTotal, h2), total, Qt::AlignRight | Qt::AlignVCenter, &fi);
            }
            if (!ImprimeDescAcrescItem) continue;
            const double desconto = CalcularValorDescontoItem(n, i);
            const double outros = dv(p.vSeg) + dv(p.vOutro);
            // Prints a caption/value pair and, when liquido is set, the item's net value computed
            // with the given set of calculation flags.
            const auto ajuste = [&](const QString& rotulo, const QString& valor, bool liquido, int calculo, const report::FontSpec& f) {
                r.par(rotulo, valor, f);
                if (liquido) r.par(QStringLiteral("Valor Líquido"), FormatarValor(CalcularValorLiquidoItem(n, i, calculo)), f);
            };
            // The net value follows only the last adjustment the item has; the flags grow from
            // discount to freight to other charges. For example, discount 2 and freight 1 with no
            // other charges print Desconto -2, Frete +1 and then the net value with
            // TVLFrete|TVLDesconto.
            if (desconto > 0)
                ajuste(QStringLiteral("Desconto"), u'-' + FormatarValor(desconto), dv(p.vFrete) + outros <= 0, TVLDesconto, fi);
            if (p.vFrete > zc::Money())
                ajuste(QStringLiteral("Frete"), u'+' + FormatarValor(dv(p.vFrete)), outros <= 0, TVLFrete | TVLDesconto, r.fonte(7));
            if (outros > 0)
                ajuste(QStringLiteral("Acréscimo"), u'+' + FormatarValor(outros), true, TVLFrete | TVLDesconto | TVLOutros, fi);
        }
        r.espaco(2);
    }

    // Totals and payments.
    r.par(QStringLiteral("QTD. TOTAL DE ITENS"), tresDigitos(n.Det.Count()), r.fonte(7, true));
    // The total adds the service value of the ISSQN totals to the product total.
    r.par(QStringLiteral("VALOR TOTAL R$"), FormatarValor(dv(t.vProd) + dv(n.Total.ISSQNtot.vServ)), r.fonte(7, true));
    const double descontoTotal = CalcularValorDescontoTotal(n);
    if (descontoTotal > 0) r.par(QStringLiteral("Descontos R$"), u'-' + FormatarValor(descontoTotal), r.fonte(7));
    if (t.vFrete > zc::Money()) r.par(QStringLiteral("Frete R$"), u'+' + FormatarValor(dv(t.vFrete)), r.fonte(7));
    if (t.vSeg + t.vOutro > zc::Money()) r.par(QStringLiteral("Acréscimos R$"), u'+' + FormatarValor(dv(t.vSeg + t.vOutro)), r.fonte(7));
    // The amount to pay appears only when some freight, insurance, other charge or discount
    // changes the total.
    if (t.vFrete + t.vSeg + t.vOutro > zc::Money() || t.vDesc > zc::Money())
        r.par(QStringLiteral("VALOR A PAGAR R$"), FormatarValor(dv(t.vNF)), r.fonte(7, true));
    r.par(QStringLiteral("FORMA DE PAGAMENTO"), QStringLiteral("Valor Pago"), r.fonte(7, true));
    for (const TpagCollectionItem& p : n.pag) r.par(ManterDescricaoPagamentos(p).trimmed(), FormatarValor(dv(p.vPag)), r.fonte(7));
    // A non-zero change stored in the note wins over the component's vTroco.
    const zc::Money troco = n.pag.vTroco != zc::Money() ? n.pag.vTroco : vTroco;
    if (troco > zc::Money()) r.par(QStringLiteral("Troco R$"), FormatarValor(dv(troco)), r.fonte(7));

    // Access key.
    r.texto(QStringLiteral("Consulte pela Chave de Acesso em"), r.fonte(7, true));
    {
        const QString url = URLConsultaNFCe(n);
        report::FontSpec f = r.fonte(10);
        // The URL font shrinks from 10 pt as needed to fit the width, but not below 5 pt.
        f.size = TDFeReportFortes::DiminuirFonteSeNecessario(url, r.largura(), f, 5);
        r.texto(url, f);
        // A normally emitted note with a zero cStat shows the red "not sent" text instead of the
        // key.
        if (n.Ide.tpEmis == teNormal && n.procNFe.cStat == 0) {
            report::FontSpec vermelho = r.fonte(7);
            vermelho.color = QColor(Qt::red);
            r.texto(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), vermelho);
        } else {
            r.texto(FormatAccessKey(SoDigitos(n.infNFe.ID)), r.fonte(7));
        }
    }

    // Consumer, number and protocol (below the key, or beside the QR code).
    const QString consumidor = linhaConsumidorVenda(n.Dest);
    // The name is printed only for an identified consumer, by document or by foreign id.
    const QString nome = (!n.Dest.CNPJCPF.trimmed().isEmpty() || !n.Dest.idEstrangeiro.isEmpty()) ? n.Dest.xNome.trimmed() : QString();
    const QString endereco = enderecoConsumidor(n.Dest).trimmed();
    // The via label and the contingency lines appear only without a protocol; the protocol and the
    // authorisation date only with one, the date only when it is valid.
    const QString via = semProtocolo ? QStringLiteral(" Via ") + (ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Empresa"))
                                     : QString();
    const QString protocolo = semProtocolo ? QString() : QStringLiteral("Protocolo de Autorização: ") + n.procNFe.nProt;
    const QString dataAut = semProtocolo || !n.procNFe.dhRecbto.isValid()
                                ? QString()
                                : QStringLiteral("Data de Autorização ") + FormatarDataHora(n.procNFe.dhRecbto);
    const QStringList linhasContingencia = contingencia && semProtocolo
                                               ? QStringList{QStringLiteral("EMITIDA EM CONTINGÊNCIA"), QStringLiteral("Pendente de Autorização")}
                                               : QStringList{};
    QStringList fiscal;
    if (homologacao) fiscal << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
    if (!n.procNFe.xMsg.isEmpty()) fiscal << n.procNFe.xMsg;
    const QString mensagemFiscal = fiscal.join(u'\n');
    const QString qr = ConteudoQRCode(n);

    // Stacked mode: the consumer and note texts come below the key and the QR code follows them;
    // the cancellation line sits between the two parts in both modes.
    if (!ImprimeQRCodeLateral) {
        r.texto(consumidor, r.fonte(7, true));
        if (!nome.isEmpty()) r.texto(nome, r.fonte(7));
        if (!endereco.isEmpty()) r.texto(endereco, r.fonte(7));
        r.texto(QStringLiteral("NFC-e nº ") + NumeroNota(n) + u' ' + QStringLiteral("Série ") + tresDigitos(n.Ide.serie) + u' ' +
                    FormatarDataHora(n.Ide.dEmi) + via,
                r.fonte(7, true));
        if (!protocolo.isEmpty()) r.texto(protocolo, r.fonte(7));
        if (!dataAut.isEmpty()) r.texto(dataAut, r.fonte(7));
        if (!linhasContingencia.isEmpty()) r.texto(linhasContingencia.join(u'\n'), r.fonte(7, true));
    }
    if (Cancelada) r.texto(QStringLiteral("NFC-e CANCELADA"), r.fonte(7, true));
    if (!ImprimeQRCodeLateral) {
        if (!mensagemFiscal.trimmed().isEmpty()) r.texto(mensagemFiscal, r.fonte(7));
        const double lado = 137;
        // The QR band uses a 1 mm side inset instead of the default 2 mm, and the 137-unit square
        // is centred in it.
        report::BandPainter bp = r.banda(lado + 2, 96.0 / 25.4);
        DesenharQRCode(bp, QRectF((bp.width() - lado) / 2, 1, lado, lado), qr);
    } else {
        // The QR code at the left, the consumer and note texts at its right in 6 pt.
        const double painel = 144;
        const double w = r.largura();
        // The text column is the width left after the 144-unit QR panel and a 2-unit gap, but at
        // least 20.
        const double wTexto = std::max(20.0, w - painel - 2);
        const report::FontSpec f6 = r.fonte(6), f6n = r.fonte(6, true);
        std::vector<std::pair<QString, report::FontSpec>> linhas{{consumidor, f6n}};
        if (!nome.isEmpty()) linhas.push_back({nome, f6});
        if (!endereco.isEmpty()) linhas.push_back({endereco, f6});
        // Number, series and date are on separate lines in the narrow column; the via label gets a
        // line of its own.
        QString bloco = QStringLiteral("NFC-e nº ") + NumeroNota(n) + QStringLiteral(" \nSérie ") + tresDigitos(n.Ide.serie) +
                        QStringLiteral(" \n") + FormatarDataHora(n.Ide.dEmi);
        if (!via.isEmpty()) bloco += u'\n' + via.trimmed();
        linhas.push_back({bloco, f6n});
        // Protocol, date, contingency lines and the fiscal message are added only when non-blank.
        for (const QString& s : {protocolo, dataAut, linhasContingencia.join(u'\n'), mensagemFiscal})
            if (!s.trimmed().isEmpty()) linhas.push_back({s, f6});
        double hTexto = 0;
        for (const auto& [s, f] : linhas) hTexto += AlturaTexto(s, wTexto, f) + 1;
        // The band is as high as the taller of the QR panel and the stacked texts.
        report::BandPainter bp = r.banda(std::max(painel, hTexto));
        DesenharQRCode(bp, QRectF(0, 0, painel, painel), qr);
        double y = 0;
        for (const auto& [s, f] : linhas) {
            const double h = AlturaTexto(s, wTexto, f) + 1;
            bp.text(QRectF(painel + 2, y, wTexto, h), s, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, &f);
            y += h;
        }
    }

    // Footer: observations, taxes, system line and the blank tail.
    QStringList obs;
    // The observation fields are printed only with ImprimeInfContr. They come first and infCpl
    // last, joined with "\r", and the line-break marker is then turned into "\r" across the whole
    // text.
    if (ImprimeInfContr)
        for (const TobsContCollectionItem& o : n.InfAdic.obsCont) obs << o.xCampo + QStringLiteral(": ") + o.xTexto;
    if (!n.InfAdic.infCpl.isEmpty()) obs << n.InfAdic.infCpl;
    if (!obs.isEmpty()) r.texto(obs.join(u'\r').replace(marca, QStringLiteral("\r")), r.fonte(7), Qt::AlignLeft);
    const QString tributos = TextoTributos(n);
    if (!tributos.isEmpty()) r.texto(tributos, r.fonte(7), Qt::AlignLeft);
    report::FontSpec fs = r.fonte(6, true);
    fs.italic = true;
    // The default name is printed as is; a configured name gets eight trailing blanks, which move
    // it in from the right edge.
    r.texto(Sistema.isEmpty() ? kSistemaPadrao : Sistema + QStringLiteral("        "), fs, Qt::AlignRight);
    // A blank tail of EspacoFinal units is added before the page is cut.
    r.espaco(EspacoFinal);
    r.fechar();
    return doc;
}

// The cancelled-note receipt never lists items; it repeats the issuer, consumer, key and QR code
// under a cancellation title.
report::ReportDocument TRIRiNFeDANFCeFortes::PaginaCancelamento(const TNFe& n) const {
    report::ReportDocument doc;
    Rolo r(doc, LarguraBobina, *this);
    const TDest& d = n.Dest;

    r.texto(n.Emit.xFant, r.fonte(11, true));
    r.texto(n.Emit.xNome, r.fonte(7));
    // Here the issuer document is printed raw, without digits-only padding or mask.
    QString ids = QStringLiteral("CNPJ:") + n.Emit.CNPJCPF;
    if (!n.Emit.IE.isEmpty()) ids += QStringLiteral(" IE:") + n.Emit.IE;
    if (!n.Emit.IM.isEmpty()) ids += QStringLiteral(" IM:") + n.Emit.IM;
    r.texto(ids, r.fonte(7));
    r.texto(LinhaEmitente(n), r.fonte(7));
    r.linha();
    r.texto(QStringLiteral("DANFE NFC-e - Documento Auxiliar\nda Nota Fiscal Eletrônica para Consumidor Final\nDOCUMENTO CANCELADO"),
            r.fonte(8, true));

    if (!n.InfAdic.infCpl.isEmpty()) {
        r.linha();
        r.texto(QStringLiteral("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), r.fonte(6, true));
        r.texto(QString(n.InfAdic.infCpl).replace(CaractereQuebraDeLinha(), QStringLiteral("\r")), r.fonte(7), Qt::AlignLeft);
    }

    r.linha();
    r.texto(QStringLiteral("CONSUMIDOR"), r.fonte(7, true));
    QString consumidor;
    const QString docDest = d.CNPJCPF.trimmed();
    // Same order as in the sale: foreign id, then the unidentified case, then CPF or CNPJ by
    // trimmed length. Here the name follows each identified form on the same line.
    if (d.idEstrangeiro.isEmpty() && docDest.isEmpty()) consumidor = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    else if (!d.idEstrangeiro.isEmpty()) consumidor = QStringLiteral("CONSUMIDOR ID Estrangeiro: ") + d.idEstrangeiro + u' ' + d.xNome;
    else if (docDest.size() < 12)
        consumidor = QStringLiteral("CONSUMIDOR CPF: ") + MascaraCNPJCPF(SoDigitos(docDest).rightJustified(11, u'0')) + u' ' + d.xNome;
    else consumidor = QStringLiteral("CONSUMIDOR CNPJ: ") + MascaraCNPJCPF(SoDigitos(docDest).rightJustified(14, u'0')) + u' ' + d.xNome;
    r.texto(consumidor, r.fonte(7));
    r.texto(enderecoConsumidor(d), r.fonte(7));

    r.linha();
    QString cabecalho;
    // Homologation takes precedence, so a note that is in both homologation and contingency shows
    // only the homologation caption.
    if (n.Ide.tpAmb == taHomologacao) cabecalho = QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    else if (n.Ide.tpEmis != teNormal) cabecalho = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
    if (!cabecalho.isEmpty()) r.texto(cabecalho, r.fonte(6, true));
    r.texto(QStringLiteral("Número ") + NumeroNota(n) + QStringLiteral(" - Série ") + tresDigitos(n.Ide.serie), r.fonte(7));
    r.texto(QStringLiteral("Emissão ") + FormatarDataHora(n.Ide.dEmi) + QStringLiteral(" - Via ") +
                (ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Estabelecimento")),
            r.fonte(7));
    r.linha();
    {
        const QString consulte = QStringLiteral("Consulte pela Chave de Acesso em ") + URLConsultaNFCe(n);
        report::FontSpec f = r.fonte(7);
        f.size = TDFeReportFortes::DiminuirFonteSeNecessario(consulte, r.largura(), f, 5);
        r.texto(consulte, f);
    }
    r.texto(QStringLiteral("CHAVE DE ACESSO"), r.fonte(7, true));
    // Unlike the sale receipt, a zero cStat shows the "not sent" text whatever the emission type.
    if (n.procNFe.cStat == 0) {
        report::FontSpec vermelho = r.fonte(7);
        vermelho.color = QColor(Qt::red);
        r.texto(QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ"), vermelho);
    } else {
        r.texto(FormatAccessKey(SoDigitos(n.infNFe.ID)), r.fonte(7));
    }
    if (Cancelada) r.texto(QStringLiteral("NFC-e CANCELADA"), r.fonte(7, true));
    if (!n.procNFe.xMsg.isEmpty()) r.texto(n.procNFe.xMsg, r.fonte(7));

    r.linha();
    r.texto(QStringLiteral("Consulta via leitor de QR Code"), r.fonte(7));
    {
        const double lado = 137;
        // Here the QR band keeps the default 2 mm inset.
        report::BandPainter bp = r.banda(lado + 2);
        DesenharQRCode(bp, QRectF((bp.width() - lado) / 2, 1, lado, lado), ConteudoQRCode(n));
    }
    // The protocol line is always printed; the date is added only when it is valid.
    QString protocolo = QStringLiteral("Protocolo de Autorização: ") + n.procNFe.nProt + u' ';
    if (n.procNFe.dhRecbto.isValid()) protocolo += FormatarDataHora(n.procNFe.dhRecbto);
    r.texto(protocolo, r.fonte(6, true));
    report::FontSpec fs = r.fonte(6, true);
    fs.italic = true;
    r.texto(Sistema.isEmpty() ? kSistemaPadrao : Sistema + QStringLiteral("        "), fs, Qt::AlignRight);
    r.espaco(EspacoFinal);
    r.fechar();
    return doc;
}

const TNFe& TRIRiNFeDANFCeFortes::notaAImprimir(const TNFe* ANFe) const {
    // An explicit note is used first, then the first note loaded in the linked RIRiNFe component;
    // with neither, an exception is thrown.
    if (ANFe) return *ANFe;
    if (RIRiNFe() && RIRiNFe()->NotasFiscais().Count() > 0) return RIRiNFe()->NotasFiscais().Items(0).NFe;
    throw nfe::ERIRiNFeException(QStringLiteral("Componente RIRiNFe não atribuído"));
}

void TRIRiNFeDANFCeFortes::imprimir(const TNFe* ANFe, Layout layout, bool resumido, bool pdf, QIODevice* stream) {
    const TNFe& nota = notaAImprimir(ANFe);
    // The summary flag only matters for the sale layout; the title is set after the page is built,
    // so it also names the PDF file.
    report::ReportDocument doc = layout == Layout::Cancelamento ? PaginaCancelamento(nota) : PaginaVenda(nota, resumido);
    doc.title = !NomeDocumento().isEmpty()
                    ? NomeDocumento()
                    : SoDigitos(nota.infNFe.ID) + (layout == Layout::Cancelamento ? QStringLiteral("-cancelado") : QString()) +
                          QStringLiteral("-nfe.xml");
    if (!pdf) {
        ExibirOuImprimir(doc);
        return;
    }
    if (stream) {
        GravarPDF(doc, stream);
        return;
    }
    QString nome = doc.title;
    // The extension is stripped only when the last dot comes after the last slash, e.g.
    // "123-nfe.xml" becomes "123-nfe".
    const qsizetype ponto = nome.lastIndexOf(u'.');
    if (ponto > nome.lastIndexOf(u'/')) nome.truncate(ponto);
    QString pasta = PathPDF();
    if (!pasta.endsWith(u'/')) pasta += u'/';
    const QString arquivo = AjustarArquivoPDF(pasta + nome + QStringLiteral(".pdf"));
    GravarPDF(doc, arquivo);
    // The written path is kept in FPArquivoPDF for callers.
    FPArquivoPDF = arquivo;
}

namespace {
// Throws before any page is built when the caller passes a null stream, because a null stream
// would otherwise mean writing to a file.
QIODevice* exigirStream(QIODevice* s) {
    if (!s) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
    return s;
}
}  // namespace

void TRIRiNFeDANFCeFortes::ImprimirDANFE(const TNFe* ANFe) { imprimir(ANFe, Layout::Venda, false, false, nullptr); }
void TRIRiNFeDANFCeFortes::ImprimirDANFEResumido(const TNFe* ANFe) { imprimir(ANFe, Layout::Venda, true, false, nullptr); }
void TRIRiNFeDANFCeFortes::ImprimirDANFEPDF(const TNFe* ANFe) { imprimir(ANFe, Layout::Venda, false, true, nullptr); }
void TRIRiNFeDANFCeFortes::ImprimirDANFEPDF(QIODevice* AStream, const TNFe* ANFe) {
    imprimir(ANFe, Layout::Venda, false, true, exigirStream(AStream));
}
void TRIRiNFeDANFCeFortes::ImprimirDANFEResumidoPDF(const TNFe* ANFe) { imprimir(ANFe, Layout::Venda, true, true, nullptr); }
void TRIRiNFeDANFCeFortes::ImprimirDANFEResumidoPDF(QIODevice* AStream, const TNFe* ANFe) {
    imprimir(ANFe, Layout::Venda, true, true, exigirStream(AStream));
}
// Cancelled-note printing always uses the cancellation layout.
void TRIRiNFeDANFCeFortes::ImprimirDANFECancelado(const TNFe* ANFe) { imprimir(ANFe, Layout::Cancelamento, true, false, nullptr); }
// An event print draws the same cancelled-note receipt.
void TRIRiNFeDANFCeFortes::ImprimirEVENTO(const TNFe* ANFe) { ImprimirDANFECancelado(ANFe); }
void TRIRiNFeDANFCeFortes::ImprimirEVENTOPDF(const TNFe* ANFe) { imprimir(ANFe, Layout::Cancelamento, true, true, nullptr); }
void TRIRiNFeDANFCeFortes::ImprimirEVENTOPDF(QIODevice* AStream, const TNFe* ANFe) {
    imprimir(ANFe, Layout::Cancelamento, true, true, exigirStream(AStream));
}

}  // namespace zc::fiscal::danfe
