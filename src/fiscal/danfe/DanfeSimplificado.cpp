/*
 * Builds the simplified DANFE label in two steps. MontarDanfeSimplificado turns a note and the
 * settings of the RL component into a DanfeSimplificadoView of ready-made strings, logo and layout
 * data. DesenharDanfeSimplificado draws that view as stacked bands on 100×150 mm pages: first the
 * key and emission band, then the sender, then the recipient with the status mark, the totals, and
 * the taxes with the observation. The two templated helpers format address lines for any record
 * with the usual address fields.
 */
#include "fiscal/danfe/DanfeSimplificado.h"

#include "fiscal/danfe/DANFeRL.h"
#include "fiscal/danfe/DFeReportFortes.h"
#include "fiscal/danfe/DanfeDesenho.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

namespace {

// Street, number (unless "0") and complement, as the label writes an address.
template <class E>
QString ruaEtiqueta(const E& e) {
    QString s = e.xLgr;
    // A number of "0" is left out. For example, "Rua A", "0", "" gives "Rua A", and "Rua A", "12",
    // "Sala 3" gives "Rua A, 12, Sala 3".
    if (e.nro != QLatin1String("0")) s += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty()) s += QStringLiteral(", ") + e.xCpl;
    return s;
}

// Postal code, district, city and state.
template <class E>
QString cepEtiqueta(const E& e) {
    QString s = FormatarCEP(e.CEP);
    if (!e.xBairro.isEmpty()) s += QStringLiteral(" - ") + e.xBairro;
    // The city and state are always appended, even when the district is empty.
    return s + QStringLiteral(", ") + e.xMun + QStringLiteral("/ ") + e.UF;
}

}  // namespace

DanfeSimplificadoView MontarDanfeSimplificado(const TRIRiNFeDANFeRL& c, const TNFe& n) {
    DanfeSimplificadoView v;
    v.fontePadrao = c.Fonte.Familia();
    AplicarMargens(v, c);
    // The number is formatted with the mask "000,000,000", the same mask used for the number line
    // below.
    v.titulo = QStringLiteral("NF-e: ") + FormatarComMascara(n.Ide.nNF, QStringLiteral("000,000,000"));

    // Key band.
    v.chaveDigitos = SoDigitos(n.infNFe.ID);
    v.chaveFormatada = FormatAccessKey(n.infNFe.ID);
    const int cStat = n.procNFe.cStat;
    const TfscTipoEmissao tpEmis = n.Ide.tpEmis;
    // A label is set only for normal or SCAN emission and the listed statuses; any other case
    // leaves the label empty.
    if (tpEmis == teNormal || tpEmis == teSCAN) {
        if (cStat == 100) v.protocoloRotulo = QStringLiteral("Protocolo de Autorização");
        else if (cStat == 101 || cStat == 151 || cStat == 155) v.protocoloRotulo = QStringLiteral("Protocolo de Homologação de Cancelamento");
        else if (cStat == 110) v.protocoloRotulo = QStringLiteral("Protocolo de Denegação de Uso");
    }
    // A protocol set on the component overrides the note's protocol number and receipt time.
    v.protocolo = !c.Protocolo.isEmpty() ? c.Protocolo : n.procNFe.nProt + u' ' + FormatarDataHora(n.procNFe.dhRecbto);
    if (tpEmis == teContingencia || tpEmis == teFSDA) v.tipoEmissao = QStringLiteral("CONTINGENCIA FS-DA");
    v.tpNF = TipoNFeToStr(n.Ide.tpNF);
    v.linhaNumero = QStringLiteral("Número: ") + FormatarComMascara(n.Ide.nNF, QStringLiteral("000,000,000")) +
                    QStringLiteral(" - Série: ") + FormatarComMascara(n.Ide.serie, QStringLiteral("000"));
    v.linhaEmissao = QStringLiteral("Emissão: ") + FormatarDataHora(n.Ide.dEmi);
    // The expanded logo area starts from the fixed rectangle 2,13,284,108 and is then adjusted by
    // the component's configuration.
    if (c.ExpandeLogoMarca) {
        v.logoExpandido = true;
        v.areaLogo = TDFeReportFortes::AjustarLogo(QRectF(2, 13, 284, 108), c.ExpandeLogoMarcaConfig);
    }
    v.logo = TDFeReportFortes::CarregarLogo(c.Logo);

    // Sender.
    const TenderEmit& e = n.Emit.EnderEmit;
    v.remetente = {c.ManterNomeImpresso(n.Emit.xNome, n.Emit.xFant), ruaEtiqueta(e), cepEtiqueta(e),
                   QStringLiteral("CNPJ: ") + MascaraCNPJCPF(n.Emit.CNPJCPF) + QStringLiteral(" IE: ") + n.Emit.IE};

    // Recipient, or the delivery place when there is one.
    if (!n.Entrega.xNome.isEmpty()) {
        // When a delivery place has a name, it replaces the recipient completely, and its document
        // line carries no IE.
        v.destinatario = {n.Entrega.xNome, ruaEtiqueta(n.Entrega), cepEtiqueta(n.Entrega),
                          QStringLiteral("CPF/CNPJ: ") + MascaraCNPJCPF(n.Entrega.CNPJCPF)};
    } else {
        QString doc = QStringLiteral("CPF/CNPJ: ") + MascaraCNPJCPF(n.Dest.CNPJCPF);
        if (!n.Dest.IE.isEmpty()) doc += QStringLiteral(" IE: ") + n.Dest.IE;
        v.destinatario = {n.Dest.xNome, ruaEtiqueta(n.Dest.EnderDest), cepEtiqueta(n.Dest.EnderDest), doc};
    }

    // Status mark: the last rule that applies is printed.
    if (n.Ide.tpAmb == taHomologacao) v.marcaStatus = QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL");
    // Later assignments overwrite earlier ones. With cStat 100, a homologation note keeps its
    // homologation mark unless the component is flagged as cancelled. A status such as 204 prints
    // xMotivo instead.
    if (cStat > 0) {
        if (c.Cancelada || cStat == 101 || cStat == 151 || cStat == 155) v.marcaStatus = QStringLiteral("NF-e CANCELADA");
        if (cStat == 110) v.marcaStatus = QStringLiteral("NF-e DENEGADA");
        if (cStat != 100 && cStat != 101 && cStat != 110 && cStat != 151 && cStat != 155) v.marcaStatus = n.procNFe.xMotivo;
    }
    // Contingency emission overrides every other mark.
    if (tpEmis == teContingencia || tpEmis == teFSDA)
        v.marcaStatus = QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos");

    // Totals and taxes, unless the complementary information starts with "#".
    const QString& infCpl = n.InfAdic.infCpl;
    if (!infCpl.startsWith(u'#')) {
        const TICMSTot& t = n.Total.ICMSTot;
        v.totaisRotulos = {QStringLiteral("Qtde Total de Itens"), QStringLiteral("Valor Total")};
        v.totaisValores = {QString::number(n.Det.Count()), FormatarValor(t.vNF.toDouble())};
        const double vNF = t.vNF.toDouble();
        // A zero or negative total gives 0% rather than a division by zero. For example, taxes of
        // 15 on a total of 100 give 15%.
        const double percentual = vNF > 0 ? t.vTotTrib.toDouble() / vNF * 100 : 0;
        v.tributos = QStringLiteral("Valor aprox. dos tributos: ") + FormatarValor(t.vTotTrib.toDouble()) + u'(' +
                     FormatarValor(percentual) + QStringLiteral("%)(Fonte: IBPT)");
    }
    // The observation is always the full complementary text, including any leading "#".
    v.observacao = infCpl;
    return v;
}

namespace {

// Draws the top band: title, logo, emission data, key barcode, formatted key and protocol.
void bandaDaChave(FolhaDeBandas& et, const DanfeSimplificadoView& v) {
    const double w = et.largura();
    const report::FontSpec titulo = et.fonte(9, true), normal = et.fonte(7), negrito = et.fonte(7, true),
                           rotulo = et.fonte(5.5), chave = et.fonte(7.5, true), digito = et.fonte(11, true);
    // The logo and, beside it (or under an expanded one), the emission data.
    const bool temLogo = !v.logo.isNull();
    const QRectF areaLogo = temLogo ? v.areaLogo : QRectF();
    double topoDados = 15, esquerdaDados = 2;
    // An expanded logo pushes the emission data below it; a normal logo pushes the data to its
    // right.
    if (temLogo && v.logoExpandido) topoDados = areaLogo.bottom() + 3;
    else if (temLogo) esquerdaDados = areaLogo.right() + 6;
    const double alturaDados = 66;
    // The height is the data area (66) plus the barcode (44), the key (34) and the protocol (30).
    // Without a logo this gives 15+66+44+34+30 = 189.
    const double h = topoDados + alturaDados + 44 + 34 + 30;
    report::BandPainter bp = et.banda(h, true);
    bp.rect(QRectF(0, 0, w, h));
    bp.text(QRectF(0, 1, w, 13), QStringLiteral("DANFE Simplificado - Etiqueta"), Qt::AlignCenter, &titulo);
    if (temLogo) {
        const QRectF area = v.logoExpandido ? areaLogo : QRectF(2, 15, 88, 65);
        // The logo is scaled to fit its box while keeping its aspect ratio, then centred in that
        // box.
        const QSizeF s = v.logo.size().scaled(area.size().toSize(), Qt::KeepAspectRatio);
        bp.image(QRectF(area.left() + (area.width() - s.width()) / 2, area.top() + (area.height() - s.height()) / 2, s.width(), s.height()),
                 v.logo);
    }
    const double wd = w - esquerdaDados - 2;
    double y = topoDados;
    bp.text(QRectF(esquerdaDados, y, wd, 12), v.tipoEmissao, Qt::AlignLeft | Qt::AlignVCenter, &negrito);
    y += 14;
    const QRectF quadrado(esquerdaDados, y, 18, 18);
    bp.rect(quadrado);
    bp.text(quadrado, v.tpNF, Qt::AlignCenter, &digito);
    bp.text(QRectF(esquerdaDados + 22, y, wd - 22, 18), QStringLiteral("0 - ENTRADA / 1 - SAÍDA"), Qt::AlignLeft | Qt::AlignVCenter, &normal);
    y += 22;
    bp.text(QRectF(esquerdaDados, y, wd, 12), v.linhaNumero, Qt::AlignLeft | Qt::AlignVCenter, &negrito);
    y += 13;
    bp.text(QRectF(esquerdaDados, y, wd, 12), v.linhaEmissao, Qt::AlignLeft | Qt::AlignVCenter, &normal);
    // y returns to a fixed offset, so the barcode's position does not depend on how many data
    // lines were drawn.
    y = topoDados + alturaDados;
    // Key barcode (298 wide, centred) with a quiet zone to the frame.
    const double wBarras = std::min(298.0, w - 20);
    if (!v.chaveDigitos.isEmpty()) DesenharCode128C(bp, QRectF((w - wBarras) / 2, y + 2, wBarras, 38), v.chaveDigitos);
    y += 44;
    bp.line(0, y, w, y);
    bp.text(QRectF(3, y + 1, w - 6, 9), QStringLiteral("CHAVE DE ACESSO"), Qt::AlignLeft | Qt::AlignTop, &rotulo);
    report::FontSpec fChave = chave;
    // The key font is made smaller when the formatted key would not fit the width w - 8.
    fChave.size = TDFeReportFortes::DiminuirFonteSeNecessario(v.chaveFormatada, w - 8, chave, 4);
    bp.text(QRectF(2, y + 11, w - 4, 20), v.chaveFormatada, Qt::AlignCenter, &fChave);
    y += 34;
    bp.line(0, y, w, y);
    bp.text(QRectF(3, y + 1, w - 6, 9), v.protocoloRotulo, Qt::AlignLeft | Qt::AlignTop, &rotulo);
    bp.text(QRectF(2, y + 11, w - 4, 17), v.protocolo, Qt::AlignCenter, &negrito);
}

// A memo band is at least 12 high; otherwise it is the measured height of the joined lines plus 2.
double alturaMemo(const QStringList& linhas, double largura, const report::FontSpec& f) {
    return std::max(12.0, AlturaTexto(linhas.join(u'\n'), largura, f) + 2);
}

void bandaDeEndereco(FolhaDeBandas& et, const QString& titulo, const QStringList& linhas, const QString& marca) {
    const double w = et.largura();
    const report::FontSpec cab = et.fonte(7, true), memo = et.fonte(7.5);
    const double hMemo = alturaMemo(linhas, w - 8, memo);
    // The band height is 12 for the heading, plus the memo, plus 4 of padding.
    const double h = 12 + hMemo + 4;
    report::BandPainter bp = et.banda(h, true);
    bp.rect(QRectF(0, 0, w, h));
    bp.text(QRectF(3, 1, w - 6, 11), titulo, Qt::AlignLeft | Qt::AlignVCenter, &cab);
    bp.text(QRectF(4, 12, w - 8, hMemo), TextoMemo(linhas.join(u'\n')), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, &memo);
    // The status mark is drawn in red over the whole band, on top of the address text.
    if (!marca.isEmpty()) {
        report::FontSpec vermelho = et.fonte(10, true);
        vermelho.color = QColor(Qt::red);
        bp.text(QRectF(2, 1, w - 4, h - 2), marca, Qt::AlignCenter | Qt::TextWordWrap, &vermelho);
    }
}

}  // namespace

report::ReportDocument DesenharDanfeSimplificado(const DanfeSimplificadoView& v) {
    report::ReportDocument doc;
    doc.title = v.titulo;
    // The label page is 100 mm by 150 mm.
    doc.pageSize = QSizeF(MmParaUnidades(100), MmParaUnidades(150));
    // A band that does not fit starts a new label.
    FolhaDeBandas et(doc, v);
    bandaDaChave(et, v);
    bandaDeEndereco(et, QStringLiteral("REMETENTE"), v.remetente, QString());
    bandaDeEndereco(et, QStringLiteral("DESTINATÁRIO"), v.destinatario, v.marcaStatus);
    const double w = et.largura();
    // The totals band is left out when there are no labels, which happens when the complementary
    // text starts with "#".
    if (!v.totaisRotulos.isEmpty()) {
        const report::FontSpec f = et.fonte(8, true);
        const double h = alturaMemo(v.totaisRotulos, w / 2, f) + 4;
        report::BandPainter bp = et.banda(h, true);
        bp.rect(QRectF(0, 0, w, h));
        bp.text(QRectF(4, 2, w / 2 - 4, h - 4), v.totaisRotulos.join(u'\n'), Qt::AlignLeft | Qt::AlignTop, &f);
        bp.text(QRectF(w / 2, 2, w / 2 - 4, h - 4), v.totaisValores.join(u'\n'), Qt::AlignRight | Qt::AlignTop, &f);
    }
    const report::FontSpec f = et.fonte(6.5);
    // The tax line takes 12 units only when present, and the observation's height is measured at
    // the band width. When both are empty, no band is added.
    const double hTrib = v.tributos.isEmpty() ? 0 : 12;
    const double hObs = v.observacao.isEmpty() ? 0 : AlturaTexto(TextoMemo(v.observacao), w - 8, f) + 2;
    if (hTrib + hObs > 0) {
        report::BandPainter bp = et.banda(hTrib + hObs + 4, true);
        bp.text(QRectF(4, 2, w - 8, hTrib), v.tributos, Qt::AlignLeft | Qt::AlignVCenter, &f);
        bp.text(QRectF(4, 2 + hTrib, w - 8, hObs), TextoMemo(v.observacao), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, &f);
    }
    return doc;
}

}  // namespace zc::fiscal::danfe
