/*
 * Builds the A4 DANFCe in two steps. MontarDanfceA4 turns a note and the component's settings into
 * a DanfceView that holds only ready-made strings and flags, and DesenharDanfceA4 lays that view
 * out on A4 pages through a FolhaDeBandas. TRIRiNFeDANFCeFortesA4 joins the two in PaginasDANFCe,
 * passing its own NFC-e switches and the QR text from TextoQRCode. Every public print method
 * funnels into imprimir, which picks the note and then either shows or prints the pages, or writes
 * a PDF to a stream or to a file under PathPDF.
 */
#include "fiscal/danfe/DanfceA4.h"

#include "fiscal/danfe/DFeReportFortes.h"
#include "fiscal/danfe/DanfeDesenho.h"
#include "fiscal/danfe/DanfeSaida.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"
#include "fiscal/xml/NFeConversoes.h"

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

namespace {

// Money with the "R$ ,0.00;R$ -,0.00" picture.
QString reaisA4(double v) { return v < 0 ? QStringLiteral("R$ -") + FormatarValor(-v) : QStringLiteral("R$ ") + FormatarValor(v); }
// Money is turned into double so that sums and signs can be handled with the double-based
// formatting helpers.
double dA4(const zc::Money& m) { return m.toDouble(); }

}  // namespace

TRIRiNFeDANFCeFortesA4::TRIRiNFeDANFCeFortesA4() = default;

DanfceView TRIRiNFeDANFCeFortesA4::MontarDanfce(const TNFe& n) const {
    // The options are rebuilt on every call, so the QR text follows the note that is passed in,
    // not an earlier print.
    return MontarDanfceA4(*this, n, {ImprimeDescAcrescItem, FormatarNumeroDocumento, vTroco, TextoQRCode(n)});
}

// Only reads the note and the component; every decision about what appears is made here, so the
// drawing step only has to test for empty strings and flags.
DanfceView MontarDanfceA4(const TRIRiDFeDANFeReport& c, const TNFe& n, const OpcoesDanfce& o) {
    DanfceView v;
    v.fontePadrao = QStringLiteral("Liberation Sans");
    AplicarMargens(v, c);
    const TICMSTot& t = n.Total.ICMSTot;
    // With formatarNumero, nNF 123 becomes "000000123"; otherwise it stays "123". The series is
    // always padded to three digits, so 1 becomes "001".
    const QString numero = o.formatarNumero ? QString::number(n.Ide.nNF).rightJustified(9, u'0') : QString::number(n.Ide.nNF);
    const QString serie = QString::number(n.Ide.serie).rightJustified(3, u'0');

    // Receipt stub, only for a named recipient.
    v.canhoto = !n.Dest.xNome.trimmed().isEmpty();
    // The stub text and summary are filled even when there is no recipient; canhoto alone decides
    // whether they are drawn.
    v.canhotoFrase = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO").arg(n.Emit.xNome);
    v.canhotoResumo = QStringLiteral("EMISSÃO: ") + FormatarData(n.Ide.dEmi) + QStringLiteral("  -  DEST. / REM.: ") + n.Dest.xNome +
                      QStringLiteral("  -  VALOR TOTAL: R$ ") + FormatarValor(dA4(t.vNF));
    v.numero = QStringLiteral("Nº ") + numero;
    v.serie = QStringLiteral(" Série ") + serie;

    // Issuer.
    if (!c.Logo.isEmpty()) v.logo = TDFeReportFortes::CarregarLogo(c.Logo);
    if (c.ImprimeNomeFantasia) v.nomeFantasia = n.Emit.xFant;
    v.razaoSocial = n.Emit.xNome;
    // The issuer document is reduced to digits and left-padded to 14 before masking, so it is
    // always masked as a CNPJ.
    v.linhasEmitente << QStringLiteral("CNPJ: ") + MascaraCNPJCPF(SoDigitos(n.Emit.CNPJCPF).rightJustified(14, u'0'));
    if (!n.Emit.IM.trimmed().isEmpty()) v.linhasEmitente << QStringLiteral("Inscrição Municipal: ") + n.Emit.IM;
    if (!n.Emit.IE.trimmed().isEmpty()) v.linhasEmitente << QStringLiteral("Inscrição Estadual: ") + n.Emit.IE;
    const TenderEmit& e = n.Emit.EnderEmit;
    QString endereco = e.xLgr;
    // Adds each address part with its separator only when the part is non-empty, so missing parts
    // leave no dangling separators.
    const auto junta = [&endereco](const QString& sep, const QString& parte) {
        if (!parte.isEmpty()) endereco += sep + parte;
    };
    junta(QStringLiteral(", "), e.nro);
    junta(QStringLiteral(" - "), e.xCpl);
    junta(QStringLiteral(" - "), e.xBairro);
    junta(QStringLiteral(" - "), e.xMun);
    junta(QStringLiteral(" - "), e.UF);
    // A zero CEP is skipped. Otherwise it is padded to eight digits and split 5+3, e.g. 1310100
    // becomes "01310-100".
    if (e.CEP != 0) {
        const QString cep = QString::number(e.CEP).rightJustified(8, u'0');
        endereco += QStringLiteral(" - ") + cep.left(5) + u'-' + cep.mid(5);
    }
    if (!e.fone.isEmpty()) endereco += QStringLiteral(" - TEL: ") + FormatarFone(e.fone);
    v.linhasEmitente << endereco;

    // Items.
    v.descontoAcrescimo = o.descontoAcrescimo;
    // The component's line-break marker is turned into "\r" in item notes and in the taxpayer text
    // so that those texts wrap at the marked points.
    const QString marca = c.CaractereQuebraDeLinha();
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TProd& p = n.Det[i].Prod;
        DanfceItem it;
        it.codigo = p.cProd;
        it.descricao = p.xProd;
        const QString inf = n.Det[i].infAdProd;
        if (!inf.isEmpty()) it.descricao += QStringLiteral(" - ") + QString(inf).replace(marca, QStringLiteral("\r"));
        it.quantidade = c.FormatarQuantidade(p.qCom, true) + u' ' + p.uCom;
        it.unitario = QStringLiteral("R$ ") + c.FormatarValorUnitario(p.vUnCom);
        // The discount and surcharge cells are filled only when those columns exist. The surcharge
        // cell sums the item's freight, insurance and other charges.
        if (o.descontoAcrescimo) {
            it.desconto = FormatarValor(dA4(p.vDesc));
            it.acrescimo = FormatarValor(dA4(p.vFrete) + dA4(p.vSeg) + dA4(p.vOutro));
        }
        it.total = reaisA4(dA4(p.vProd));
        v.itens.push_back(it);
    }

    // Totals.
    v.totais.push_back({QStringLiteral("Quantidade Total de Itens:"), FormatarComMascara(n.Det.Count(), QStringLiteral(",0"))});
    v.totais.push_back({QStringLiteral("Subtotal :"), reaisA4(dA4(t.vProd)), true});
    // The discount line appears only for a positive total discount; the subtotal and the grand
    // total lines are always present and in bold.
    if (t.vDesc > zc::Money()) v.totais.push_back({QStringLiteral("Valor Desconto :"), reaisA4(dA4(t.vDesc))});
    // The freight counts for showing the surcharge line but prints on a line of its own.
    if ((t.vFrete + t.vSeg + t.vOutro) > zc::Money()) v.totais.push_back({QStringLiteral("Valor Acréscimo :"), reaisA4(dA4(t.vSeg) + dA4(t.vOutro))});
    if (t.vFrete > zc::Money()) v.totais.push_back({QStringLiteral("Valor Frete :"), reaisA4(dA4(t.vFrete))});
    v.totais.push_back({QStringLiteral("VALOR TOTAL :"), reaisA4(dA4(t.vNF)), true});

    // Payments and change.
    for (const TpagCollectionItem& p : n.pag) v.pagamentos.push_back({FormaPagamentoToDescricao(p.tPag, p.xPag), reaisA4(dA4(p.vPag))});
    // A non-zero change stored in the note wins over the option's value. For example, a note
    // change of 0 and an option of 5.00 prints "R$ 5,00", and a note change of 2.00 prints 2.00
    // whatever the option holds.
    const zc::Money troco = n.pag.vTroco != zc::Money() ? n.pag.vTroco : o.vTroco;
    if (troco > zc::Money()) v.troco = reaisA4(dA4(troco));

    // Approximate taxes.
    const double fed = dA4(c.vTribFed), est = dA4(c.vTribEst), mun = dA4(c.vTribMun);
    // The line stays visible for any mode other than trbNenhum, even when it is left empty.
    v.linhaTributosVisivel = c.ImprimeTributos != trbNenhum;
    if (c.ImprimeTributos == trbNormal && fed + est + mun > 0) {
        // ambos picks the connectors. Federal, state and municipal all present gives "X Federal, Y
        // Estadual e Z municipal". Federal with state only gives "X Federal e Y Estadual". Federal
        // with municipal only gives "X Federal e Z municipal".
        const bool ambos = est > 0 && mun > 0;
        v.linhaTributos = QStringLiteral("Tributos aproxidamente R$:");
        if (fed > 0) v.linhaTributos += u' ' + FormatarValor(fed) + (ambos ? QStringLiteral(" Federal, ") : QStringLiteral(" Federal e "));
        if (est > 0) v.linhaTributos += u' ' + FormatarValor(est) + (ambos ? QStringLiteral(" Estadual e ") : QStringLiteral(" Estadual"));
        if (mun > 0) v.linhaTributos += u' ' + FormatarValor(mun) + QStringLiteral(" municipal");
    } else if (c.ImprimeTributos == trbSeparadamente) {
        v.linhaTributos = QStringLiteral("Você pagou aproximadamente : ");
        QString rotulo = QStringLiteral("pelos produtos/serviços :");
        // The caption names services when only federal and municipal taxes are positive, and
        // products when only federal and state taxes are positive; any other mix keeps the generic
        // caption.
        if (fed > 0 && mun > 0 && est <= 0) rotulo = QStringLiteral("pelos serviços :");
        else if (fed > 0 && est > 0 && mun <= 0) rotulo = QStringLiteral("pelos produtos :");
        // The last row is what the goods cost without the taxes: vProd - vDesc + vOutro + vFrete -
        // taxes. For example, 100 - 10 + 0 + 5 - 20 gives 75.
        v.tributosSeparados = {{QStringLiteral("Tributos Federais :"), reaisA4(fed)},
                               {QStringLiteral("Tributos Estaduais :"), reaisA4(est)},
                               {QStringLiteral("Tributos Municipais :"), reaisA4(mun)},
                               {rotulo, reaisA4(dA4(t.vProd) - dA4(t.vDesc) + dA4(t.vOutro) + dA4(t.vFrete) - (fed + est + mun))}};
    }
    if (t.vTotTrib > zc::Money())
        v.tributosTotais = QStringLiteral("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) ") + reaisA4(dA4(t.vTotTrib));
    // The source and key are appended whenever a source is set, even when there is no total-tax
    // text before them.
    if (!c.FonteTributos.trimmed().isEmpty())
        v.tributosTotais += QStringLiteral("Fonte : ") + c.FonteTributos + QStringLiteral("  ") + c.ChaveTributos + u' ';

    // Taxpayer's message area.
    const QString infCpl = QString(n.InfAdic.infCpl).replace(marca, QStringLiteral("\r")).trimmed();
    // The observation fields are printed only together with a non-empty infCpl, and only when
    // ImprimeInfContr is set; each entry ends in "\r".
    if (!infCpl.isEmpty()) {
        if (c.ImprimeInfContr)
            for (const TobsContCollectionItem& obs : n.InfAdic.obsCont)
                v.mensagemContribuinte += QString(obs.xCampo + QStringLiteral(": ") + obs.xTexto).replace(marca, QStringLiteral("\r")) + u'\r';
        v.mensagemContribuinte += infCpl + u'\r';
    }

    // Fiscal message area.
    const bool homologacao = n.Ide.tpAmb == taHomologacao, contingencia = n.Ide.tpEmis != teNormal;
    if (homologacao && contingencia)
        v.cabecalhoFiscal = QStringLiteral("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL");
    else if (homologacao)
        v.cabecalhoFiscal = QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    else if (contingencia)
        v.cabecalhoFiscal = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
    v.linhaNumero = QStringLiteral("Número ") + numero + QStringLiteral(" Série ") + serie + QStringLiteral(" Emissão ") +
                    n.Ide.dEmi.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    v.consulteEm = QStringLiteral("Consulte pela Chave de Acesso em ") + c.URLConsultaNFCe(n);
    // A normally emitted note with a zero cStat has no authorisation answer, so the red "not sent"
    // text replaces the access key.
    v.chaveNaoEnviada = n.Ide.tpEmis == teNormal && n.procNFe.cStat == 0;
    v.chave = v.chaveNaoEnviada ? QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ") : FormatAccessKey(n.infNFe.ID);
    if (c.Cancelada) v.cancelada = QStringLiteral("NF-e CANCELADA");
    v.mensagemSefaz = n.procNFe.xMsg;

    // Consumer.
    const QString doc = n.Dest.CNPJCPF.trimmed();
    // A foreign id wins over a CPF/CNPJ. Otherwise the length of the trimmed document text decides
    // between 11-digit CPF and 14-digit CNPJ padding of its digits.
    if (n.Dest.idEstrangeiro.isEmpty() && doc.isEmpty()) {
        v.consumidor = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
    } else if (!n.Dest.idEstrangeiro.isEmpty()) {
        v.consumidor = QStringLiteral("CNPJ/CPF/ID Estrangeiro -") + n.Dest.idEstrangeiro + u' ' + n.Dest.xNome;
    } else {
        const QString digitos = SoDigitos(doc);
        v.consumidor = QStringLiteral("CNPJ/CPF/ID Estrangeiro -") +
                       MascaraCNPJCPF(doc.size() < 12 ? digitos.rightJustified(11, u'0') : digitos.rightJustified(14, u'0')) + u' ' +
                       n.Dest.xNome;
    }
    const TenderDest& d = n.Dest.EnderDest;
    // Address parts are trimmed and joined with single blanks; empty parts still leave their
    // blank. The drawing step skips the line only when the whole text trims to empty.
    v.enderecoConsumidor = QStringList{d.xLgr.trimmed(), d.nro.trimmed(), d.xCpl.trimmed(), d.xBairro.trimmed(), d.xMun.trimmed()}.join(u' ');

    v.qrCode = o.qrCode;
    v.protocolo = QStringLiteral("Protocolo de Autorização: ") + n.procNFe.nProt + u' ' + FormatarDataHora(n.procNFe.dhRecbto);
    v.sistema = c.Sistema.trimmed().isEmpty() ? QStringLiteral("Zelcora") : c.Sistema;
    // Without a document name, the title is the digits of the key plus "-nfe.xml", with
    // "-cancelado" in between for a cancelled note. imprimir later derives the PDF file name from
    // it.
    v.titulo = !c.NomeDocumento().isEmpty() ? c.NomeDocumento()
                                          : SoDigitos(n.infNFe.ID) + (c.Cancelada ? QStringLiteral("-cancelado") : QString()) + QStringLiteral("-nfe.xml");
    return v;
}

report::ReportDocument TRIRiNFeDANFCeFortesA4::PaginasDANFCe(const TNFe& nota) const { return DesenharDanfceA4(MontarDanfce(nota)); }

// An explicit note is used first, then the first note loaded in the linked RIRiNFe component. With
// neither available, an exception is thrown before any page is built.
const TNFe& TRIRiNFeDANFCeFortesA4::notaAImprimir(const TNFe* ANFe) const {
    if (ANFe) return *ANFe;
    if (RIRiNFe() && RIRiNFe()->NotasFiscais().Count() > 0) return RIRiNFe()->NotasFiscais().Items(0).NFe;
    throw nfe::ERIRiNFeException(QStringLiteral("Componente RIRiNFe não atribuí\u00ADdo"));
}

// The pages are built once, before the output is chosen, so a failure in building them stops every
// kind of output.
void TRIRiNFeDANFCeFortesA4::imprimir(const TNFe* ANFe, bool pdf, QIODevice* stream) {
    const TNFe& nota = notaAImprimir(ANFe);
    const report::ReportDocument doc = PaginasDANFCe(nota);
    if (!pdf) {
        ExibirOuImprimir(doc);
        return;
    }
    if (stream) {
        GravarPDF(doc, stream);
        return;
    }
    // The job title with its extension made ".pdf", in the PDF folder.
    QString nome = doc.title;
    // The extension is stripped only when the last dot comes after the last slash. "123-nfe.xml"
    // becomes "123-nfe", while "a.b/nota" keeps its name.
    const qsizetype ponto = nome.lastIndexOf(u'.');
    if (ponto > nome.lastIndexOf(u'/')) nome.truncate(ponto);
    QString pasta = PathPDF();
    if (!pasta.endsWith(u'/')) pasta += u'/';
    // The folder always ends in "/" before the name is added; AjustarArquivoPDF gets the full
    // candidate path.
    const QString arquivo = AjustarArquivoPDF(pasta + nome + QStringLiteral(".pdf"));
    GravarPDF(doc, arquivo);
    // The path that was written is kept in FPArquivoPDF so that callers can find the file after
    // the call.
    FPArquivoPDF = arquivo;
}

void TRIRiNFeDANFCeFortesA4::ImprimirDANFE(const TNFe* ANFe) { imprimir(ANFe, false, nullptr); }
// On A4 the summary variants print the same full page as their plain counterparts.
void TRIRiNFeDANFCeFortesA4::ImprimirDANFEResumido(const TNFe* ANFe) { imprimir(ANFe, false, nullptr); }
void TRIRiNFeDANFCeFortesA4::ImprimirDANFEPDF(const TNFe* ANFe) { imprimir(ANFe, true, nullptr); }
void TRIRiNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(const TNFe* ANFe) { imprimir(ANFe, true, nullptr); }
void TRIRiNFeDANFCeFortesA4::ImprimirDANFEPDF(QIODevice* AStream, const TNFe* ANFe) {
    // The stream overload rejects a null stream before anything is built, because a null stream
    // would otherwise mean writing to a file.
    if (!AStream) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
    imprimir(ANFe, true, AStream);
}
void TRIRiNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(QIODevice* AStream, const TNFe* ANFe) { ImprimirDANFEPDF(AStream, ANFe); }

namespace {

// A column of the item table: its header text, its width in page units after scaling, and its
// horizontal Qt alignment.
struct ColunaDanfce {
    QString rotulo;
    double largura;
    int alinhamento;
};

// The base widths are only proportions, scaled to the given width. They sum to 674 with the
// discount and surcharge columns and to 541 without them. For example, a width of 752 scales
// Produto from 106 to about 118.3.
std::vector<ColunaDanfce> colunasDanfce(const DanfceView& v, double largura) {
    std::vector<ColunaDanfce> c{{QStringLiteral("Produto"), 106, Qt::AlignLeft},
                                {QStringLiteral("Descrição do Produto"), 202, Qt::AlignLeft},
                                {QStringLiteral("Quantidade"), 91, Qt::AlignRight},
                                {QStringLiteral("Vlr.Unitário"), 72, Qt::AlignRight}};
    if (v.descontoAcrescimo) {
        c.push_back({QStringLiteral("Desconto"), 63, Qt::AlignRight});
        c.push_back({QStringLiteral("Acrésc/Frete"), 70, Qt::AlignRight});
    }
    c.push_back({QStringLiteral("Valor Total"), 70, Qt::AlignRight});
    double total = 0;
    for (const ColunaDanfce& k : c) total += k.largura;
    for (ColunaDanfce& k : c) k.largura *= largura / total;
    return c;
}

// Must yield cells in the same order and count as colunasDanfce, because the drawing loop pairs
// them by index.
QStringList celulasItem(const DanfceView& v, const DanfceItem& it) {
    QStringList s{it.codigo, it.descricao, it.quantidade, it.unitario};
    if (v.descontoAcrescimo) s << it.desconto << it.acrescimo;
    return s << it.total;
}

}  // namespace

report::ReportDocument DesenharDanfceA4(const DanfceView& v) {
    report::ReportDocument doc;
    doc.title = v.titulo;
    // This is A4 (210 × 297 mm) in units of 96 per inch, rounded.
    doc.pageSize = QSizeF(794, 1123);
    FolhaDeBandas f(doc, v);
    const double w = f.largura();
    // Draws one full-width text band. The height is the given one or the wrapped text height (at
    // least one line) plus 2, and a new page is started first when the band does not fit.
    const auto linha = [&f, w](const QString& texto, const report::FontSpec& fonte, int alinhamento, double altura = 0) {
        const double h = altura > 0 ? altura : std::max(AlturaTexto(texto, w, fonte), AlturaTexto(QStringLiteral("X"), w, fonte)) + 2;
        if (!f.cabe(h)) f.novaPagina();
        report::BandPainter bp = f.banda(h);
        bp.text(QRectF(0, 0, w, h), TextoMemo(texto), alinhamento | Qt::AlignVCenter | Qt::TextWordWrap, &fonte);
    };
    // A fixed 14-high row: the caption is right-aligned in the left three quarters and the value
    // right-aligned in the last quarter.
    const auto rotuloValor = [&f, w](const DanfceLinha& l, double tamanho) {
        const report::FontSpec fonte = f.fonte(tamanho, l.negrito);
        if (!f.cabe(14)) f.novaPagina();
        report::BandPainter bp = f.banda(14);
        bp.text(QRectF(0, 0, w * 0.75, 14), l.rotulo, Qt::AlignRight | Qt::AlignVCenter, &fonte);
        bp.text(QRectF(w * 0.75, 0, w * 0.25, 14), l.valor, Qt::AlignRight | Qt::AlignVCenter, &fonte);
    };

    // Receipt stub and cut line.
    if (v.canhoto) {
        // The stub is the first band on page 1, so it is not checked against the remaining space.
        // It has a 56-high frame and a 150-wide panel at the right for the model, number and
        // series.
        report::BandPainter bp = f.banda(60);
        const double direita = w - 150;
        bp.rect(QRectF(0, 0, w, 56));
        const report::FontSpec f5 = f.fonte(5), f6 = f.fonte(6), nfce = f.fonte(11), num = f.fonte(9, true), ser = f.fonte(9);
        bp.text(QRectF(3, 1, direita - 6, 10), v.canhotoFrase, Qt::AlignLeft | Qt::AlignVCenter, &f5);
        bp.text(QRectF(3, 11, direita - 6, 10), v.canhotoResumo, Qt::AlignHCenter | Qt::AlignVCenter, &f6);
        bp.line(0, 22, direita, 22);
        bp.line(direita, 0, direita, 56);
        bp.line(100, 22, 100, 56);
        bp.text(QRectF(3, 23, 95, 8), QStringLiteral("DATA DE RECEBIMENTO"), Qt::AlignLeft | Qt::AlignTop, &f5);
        bp.text(QRectF(103, 23, direita - 106, 8), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), Qt::AlignLeft | Qt::AlignTop, &f5);
        bp.text(QRectF(direita, 2, 150, 16), QStringLiteral("NFC-e"), Qt::AlignCenter, &nfce);
        bp.text(QRectF(direita, 19, 150, 14), v.numero, Qt::AlignCenter, &num);
        bp.text(QRectF(direita, 34, 150, 14), v.serie, Qt::AlignCenter, &ser);
        report::BandPainter corte = f.banda(12);
        // A dashed cut line: 3-unit dashes every 6 units, the last one clipped at the width.
        for (double x = 0; x < w; x += 6) corte.line(x, 6, std::min(w, x + 3), 6);
    }

    // Issuer.
    {
        const report::FontSpec fant = f.fonte(11, true), normal = f.fonte(9);
        // With a logo, the text starts 80 units in, leaving room for the 75-wide logo box plus a
        // gap.
        const double xTexto = v.logo.isNull() ? 0 : 80;
        const double wTexto = w - xTexto;
        QStringList linhas;
        if (!v.nomeFantasia.isEmpty()) linhas << v.nomeFantasia;
        double h = v.nomeFantasia.isEmpty() ? 0 : 16;
        const QString resto = (QStringList{v.razaoSocial} + v.linhasEmitente).join(u'\n');
        const double hResto = AlturaTexto(resto, wTexto - 6, normal) + 4;
        // The band is as high as the trade name plus the wrapped lines, but at least 74 with a
        // logo, plus 2. For example, 16 + 40 with a logo gives max(56, 74) + 2 = 76.
        h = std::max(h + hResto, v.logo.isNull() ? 0.0 : 74.0) + 2;
        report::BandPainter bp = f.banda(h);
        bp.rect(QRectF(0, 0, w, h));
        if (!v.logo.isNull()) {
            // The logo is scaled to fit 75×70 keeping its proportions, and centred in that box.
            const QSizeF s = v.logo.size().scaled(QSize(75, 70), Qt::KeepAspectRatio);
            bp.image(QRectF(2 + (75 - s.width()) / 2, 2 + (70 - s.height()) / 2, s.width(), s.height()), v.logo);
        }
        double y = 2;
        if (!v.nomeFantasia.isEmpty()) {
            bp.text(QRectF(xTexto + 3, y, wTexto - 6, 16), v.nomeFantasia, Qt::AlignCenter, &fant);
            y += 16;
        }
        bp.text(QRectF(xTexto + 3, y, wTexto - 6, hResto), resto, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, &normal);
    }
    linha(QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"), f.fonte(10, true), Qt::AlignHCenter, 16);
    linha(QStringLiteral("Não permite aproveitamento de crédito de ICMS"), f.fonte(10, true), Qt::AlignHCenter, 16);

    // Items, the column header on every page.
    const std::vector<ColunaDanfce> colunas = colunasDanfce(v, w);
    const report::FontSpec fCab = f.fonte(8, true), fItem = f.fonte(8);
    // Kept as a lambda so that the same header is drawn at the start of the table and again after
    // every page break inside it.
    const auto cabecalhoItens = [&] {
        report::BandPainter bp = f.banda(16);
        double x = 0;
        for (const ColunaDanfce& c : colunas) {
            bp.text(QRectF(x + 2, 1, c.largura - 4, 14), c.rotulo, c.alinhamento | Qt::AlignVCenter, &fCab);
            x += c.largura;
        }
        bp.line(0, 15.5, w, 15.5);
    };
    cabecalhoItens();
    for (size_t i = 0; i < v.itens.size(); ++i) {
        const QStringList celulas = celulasItem(v, v.itens[i]);
        double h = 13;
        // The row is as high as its tallest cell measured at column width minus 4, plus 2, with a
        // minimum of 13.
        for (int c = 0; c < celulas.size(); ++c) h = std::max(h, AlturaTexto(celulas[c], colunas[size_t(c)].largura - 4, fItem) + 2);
        if (!f.cabe(h)) {
            f.novaPagina();
            cabecalhoItens();
        }
        report::BandPainter bp = f.banda(h);
        // Every second row (odd index) gets a light grey background.
        if (i % 2 == 1) bp.fillRect(QRectF(0, 0, w, h), QColor(0xEE, 0xEE, 0xEE));
        double x = 0;
        for (int c = 0; c < celulas.size(); ++c) {
            const ColunaDanfce& col = colunas[size_t(c)];
            // The description grows downwards; the other values are cut by their column.
            const int quebra = c == 1 ? Qt::TextWordWrap : 0;
            bp.text(QRectF(x + 2, 1, col.largura - 4, h - 1), TextoMemo(celulas[c]), col.alinhamento | Qt::AlignTop | quebra, &fItem);
            x += col.largura;
        }
    }

    // Totals and payments.
    for (const DanfceLinha& l : v.totais) rotuloValor(l, 9);
    if (!v.pagamentos.empty()) {
        rotuloValor({QStringLiteral("Forma de Pagamento"), QStringLiteral("Valor Pago"), true}, 9);
        for (const DanfceLinha& l : v.pagamentos) rotuloValor(l, 9);
        if (!v.troco.isEmpty()) rotuloValor({QStringLiteral("Troco :"), v.troco, true}, 9);
    }

    // Taxes and the taxpayer's message.
    if (v.linhaTributosVisivel) linha(v.linhaTributos, f.fonte(8), Qt::AlignRight, 13);
    for (const DanfceLinha& l : v.tributosSeparados) rotuloValor(l, 8);
    linha(v.tributosTotais, f.fonte(8), Qt::AlignHCenter);
    if (!v.mensagemContribuinte.isEmpty()) {
        linha(QStringLiteral("ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"), f.fonte(7, true), Qt::AlignHCenter, 12);
        linha(v.mensagemContribuinte.trimmed(), f.fonte(8), Qt::AlignLeft);
    }

    // Fiscal message area, consumer, QR code and protocol: kept together on one page.
    const double hQR = 133;
    // The block needs 12 + 6×13 + 12 + 26 + 12 + 133 + 12 + 12 = 297 units. Moving to a new page
    // when that much is not left keeps it on one page in the usual case; each linha still checks
    // its own band.
    const double hFim = 12 + 6 * 13 + 12 + 26 + 12 + hQR + 12 + 12;
    if (!f.cabe(hFim)) f.novaPagina();
    linha(v.cabecalhoFiscal, f.fonte(7, true), Qt::AlignHCenter, 12);
    linha(v.linhaNumero, f.fonte(8), Qt::AlignHCenter, 13);
    linha(v.consulteEm, f.fonte(8), Qt::AlignHCenter);
    linha(QStringLiteral("CHAVE DE ACESSO"), f.fonte(7, true), Qt::AlignHCenter, 12);
    {
        // An unsent key is printed in red and bold in place of the key.
        report::FontSpec fChave = f.fonte(9, v.chaveNaoEnviada);
        if (v.chaveNaoEnviada) fChave.color = QColor(Qt::red);
        linha(v.chave, fChave, Qt::AlignHCenter, 14);
    }
    if (!v.cancelada.isEmpty()) {
        report::FontSpec vermelho = f.fonte(10, true);
        vermelho.color = QColor(Qt::red);
        linha(v.cancelada, vermelho, Qt::AlignHCenter, 15);
    }
    if (!v.mensagemSefaz.isEmpty()) linha(v.mensagemSefaz, f.fonte(8), Qt::AlignHCenter);
    linha(QStringLiteral("CONSUMIDOR"), f.fonte(7, true), Qt::AlignHCenter, 12);
    linha(v.consumidor, f.fonte(8), Qt::AlignHCenter, 13);
    if (!v.enderecoConsumidor.trimmed().isEmpty()) linha(v.enderecoConsumidor, f.fonte(8), Qt::AlignHCenter, 13);
    linha(QStringLiteral("Consulta via leitor de QR Code"), f.fonte(7), Qt::AlignHCenter, 12);
    {
        // The QR band is 137 high; the square of 133 is centred horizontally, 2 units below the
        // top of the band.
        if (!f.cabe(hQR + 4)) f.novaPagina();
        report::BandPainter bp = f.banda(hQR + 4);
        DesenharQRCode(bp, QRectF((w - hQR) / 2, 2, hQR, hQR), v.qrCode);
    }
    linha(v.protocolo, f.fonte(6, true), Qt::AlignHCenter, 11);
    report::FontSpec fSistema = f.fonte(6, true);
    fSistema.italic = true;
    linha(v.sistema, fSistema, Qt::AlignRight, 11);
    return doc;
}

}  // namespace zc::fiscal::danfe
