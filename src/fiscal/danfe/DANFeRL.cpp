/*
 * Builds the page-based DANFE in portrait, landscape or simplified form, along with the event and
 * number-voiding documents, as report pages. These pages are either shown or printed, or written
 * as PDF files or to a stream. MontarDanfe turns a TNFe and the component's settings into a
 * DanfeView. PaginasDANFE chooses between the simplified and the full drawing, and PaginasEvento
 * and PaginasInutilizacao do the same work for EventoView and InutilizacaoView. The print entry
 * points work on the given note or on every loaded note. The PDF entry points fill TituloPDF and
 * PalavrasChavePDF through infoPdf, and the file-writing overloads store the written names in
 * FPArquivoPDF, joined by CR LF.
 */
#include "fiscal/danfe/DANFeRL.h"

#include "fiscal/danfe/DanfeBlocos.h"
#include "fiscal/danfe/DanfeDesenho.h"
#include "fiscal/danfe/DanfeSaida.h"
#include "fiscal/danfe/DanfeSimplificado.h"
#include "fiscal/danfe/DFeReportFortes.h"
#include "fiscal/danfe/DanfeFR.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "fiscal/xml/AccessKey.h"
#include "fiscal/xml/DFeUtil.h"

#include <QBuffer>
#include <QFileDevice>
#include <QFileInfo>

namespace zc::fiscal::danfe {

using namespace zc::fiscal::xml;

// Courier New maps to Liberation Mono and Arial to Liberation Sans. Times New Roman, and any value
// outside the switch, falls through to Liberation Serif.
QString TFonte::Familia() const {
    switch (Nome) {
    case nfCourierNew: return QStringLiteral("Liberation Mono");
    case nfArial: return QStringLiteral("Liberation Sans");
    case nfTimesNewRoman: break;
    }
    return QStringLiteral("Liberation Serif");
}

namespace {

QString dinheiroRL(const zc::Money& v) { return FormatarValor(v.toDouble()); }
// A zero or negative weight yields an empty string, so a volume with no reported weight leaves its
// cell blank.
QString pesoRL(double v) { return v > 0 ? FormatarComMascara(v, QStringLiteral(",0.000")) : QString(); }
// These are the protocol status sets that the status block below treats as cancelled (canceladaRL)
// or denied (denegadaRL).
bool canceladaRL(int c) { return c == 101 || c == 135 || c == 151 || c == 155; }
bool denegadaRL(int c) { return c == 110 || c == 205 || c == 301 || c == 302; }

// Street, then ", number" unless the number is "0", then the separator and the complement if one
// is present. For example, xLgr "Rua A", nro "12" and xCpl "fundos" give "Rua A, 12 - fundos";
// with nro "0" and no complement the result is just "Rua A".
template <class L>
QString enderecoLocal(const L& l, const QString& sepComplemento) {
    QString e = l.xLgr;
    if (l.nro != QLatin1String("0")) e += QStringLiteral(", ") + l.nro;
    if (!l.xCpl.isEmpty()) e += sepComplemento + l.xCpl;
    return e;
}

}  // namespace

TRIRiNFeDANFeRL::TRIRiNFeDANFeRL() = default;

// Choosing portrait clears m_exibeEAN after the base setter runs. Choosing another layout later
// does not set it back.
void TRIRiNFeDANFeRL::SetTipoDANFE(TfscTipoImpressao value) {
    TRIRiNFeDANFEClass::SetTipoDANFE(value);
    if (value == tiRetrato) m_exibeEAN = false;
}

DanfeView TRIRiNFeDANFeRL::MontarDanfe(const TNFe& n, bool paisagem) {
    DanfeView v;
    v.paisagem = paisagem;
    v.fontePadrao = Fonte.Familia();
    // For example, size 7 in landscape with Courier New gives 7 + 1 - 1 = 7, while portrait with
    // Arial stays 7.
    v.tamanhoValores = Fonte.TamanhoFonteDemaisCampos + (paisagem ? 1 : 0) - (Fonte.Nome == nfCourierNew ? 1 : 0);
    v.valoresNegrito = Fonte.Negrito;
    v.tamanhoInfCompl = Fonte.TamanhoFonteInformacoesComplementares;
    v.tamanhoRazaoSocial = Fonte.TamanhoFonteRazaoSocial;
    // An address size of zero or less falls back to 7.
    v.tamanhoEndereco = Fonte.TamanhoFonteEndereco > 0 ? Fonte.TamanhoFonteEndereco : 7;
    v.alturaLinha = AltLinhaComun;
    // Any spacing below 13 becomes 12, so the item height is never under 12.
    v.alturaItem = EspacoEntreProdutos >= 13 ? EspacoEntreProdutos : 12;
    AplicarMargens(v, *this);
    v.titulo = SoDigitos(n.infNFe.ID);
    // A continuous form prints no logo at all.
    v.logo = FormularioContinuo ? QImage() : TDFeReportFortes::CarregarLogo(Logo);
    v.formularioContinuo = FormularioContinuo;
    // Logo placement: expanded over the issuer box (both layouts), or above the issuer's name (portrait).
    if (ExpandeLogoMarca) {
        v.posicaoLogo = DanfeView::PosicaoLogo::Expandido;
        v.areaLogo = TDFeReportFortes::AjustarLogo(paisagem ? QRectF(8, 16, 450, 81) : QRectF(2, 14, 268, 101), ExpandeLogoMarcaConfig);
    } else if (LogoemCima && !paisagem) {
        v.posicaoLogo = DanfeView::PosicaoLogo::EmCima;
        v.areaLogo = QRectF(8, 16, 258, 42);
    }
    // A watermark path that does not exist is ignored, and the pages then have no watermark.
    if (!MarcadAgua.isEmpty() && QFileInfo::exists(MarcadAgua)) v.marcaDagua.load(MarcadAgua);

    // Receipt stub (on a pre-printed form only its numbers print).
    v.canhoto = true;
    v.posCanhoto = PosCanhoto;
    v.layoutCanhoto = PosCanhotoLayout;
    v.canhotoFrase = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO").arg(n.Emit.xNome);
    // A non-empty TextoResumoCanhoto replaces the built summary of date, recipient and total.
    if (ExibeResumoCanhoto)
        v.canhotoResumo = !TextoResumoCanhoto.isEmpty()
                              ? TextoResumoCanhoto
                              : QStringLiteral("EMISSÃO: ") + FormatarData(n.Ide.dEmi) + QStringLiteral("  -  DEST. / REM.: ") +
                                    n.Dest.xNome + QStringLiteral("  -  VALOR TOTAL: R$ ") + dinheiroRL(n.Total.ICMSTot.vNF);
    v.chaveDigitos = SoDigitos(n.infNFe.ID);
    v.sistema = Sistema;
    // The print date and time line appears only when a Usuario is set.
    if (!Usuario.isEmpty())
        v.linhaImpressao = QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + FormatarDataHora(QDateTime::currentDateTime()) +
                           QStringLiteral(" - ") + Usuario;
    if (n.Ide.tpAmb == taHomologacao) v.marcaHomologacao = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL");

    // Header.
    const bool dadosEmitente = !FormularioContinuo && !ExpandeLogoMarca;
    if (dadosEmitente) v.emitenteNome = {ManterNomeImpresso(n.Emit.xNome, n.Emit.xFant)};
    const TenderEmit& e = n.Emit.EnderEmit;
    // The space after the number is always added. For example, "Rua A", number "10", no complement
    // and district "Centro" give "Rua A, 10  - Centro", with two spaces before the dash.
    QString linha1 = e.xLgr.trimmed();
    if (e.nro != QLatin1String("0")) linha1 += QStringLiteral(", ") + e.nro;
    linha1 += u' ';
    if (!e.xCpl.isEmpty()) linha1 += e.xCpl.trimmed();
    linha1 += QStringLiteral(" - ") + e.xBairro.trimmed() + (paisagem ? QStringLiteral(" CEP:") : QStringLiteral(" - CEP:")) +
              FormatarCEP(e.CEP) + QStringLiteral(" - ") + e.xMun + QStringLiteral(" - ") + e.UF;
    if (dadosEmitente) {
        v.emitenteEndereco = {linha1, QStringLiteral("TEL: ") + FormatarFone(e.fone)};
        if (!Site.isEmpty()) v.emitenteEndereco << Site;
        if (!Email.isEmpty()) v.emitenteEndereco << Email;
    }
    v.tpNF = TipoNFeToStr(n.Ide.tpNF);
    v.numero = QStringLiteral("Nº ") + (FormatarNumeroDocumento ? FormatDocumentNumber(QString::number(n.Ide.nNF)) : QString::number(n.Ide.nNF));
    const QString serie = QString::number(n.Ide.serie);
    // In portrait the series has exactly three characters: 1 becomes "001" and 1234 becomes "123".
    // In landscape it prints as it is.
    v.serie = QStringLiteral("SÉRIE ") + (paisagem ? serie : (serie.size() > 3 ? serie.left(3) : serie.rightJustified(3, u'0')));
    v.paginaPrefixo = paisagem ? QStringLiteral("FL. ") : QStringLiteral("fl. ");
    v.chaveFormatada = FormatAccessKey(n.infNFe.ID);
    v.natOp = n.Ide.natOp;
    v.linhaInscricoes = {{QStringLiteral("INSCRIÇÃO ESTADUAL"), n.Emit.IE},
                         {QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), n.Emit.IEST},
                         {paisagem ? QStringLiteral("CNPJ") : QStringLiteral("CNPJ / CPF"), MascaraCNPJCPF(n.Emit.CNPJCPF), 0, Qt::AlignHCenter}};

    // Status marks, from Cancelada and the protocol's status.
    const int cStat = n.procNFe.cStat;
    const TfscTipoEmissao tpEmis = n.Ide.tpEmis;
    bool protocoloVisivel = true;
    QString rotuloSituacao;  // the caption a cancelled or denied note keeps
    // The Cancelada flag takes precedence over whatever status the protocol carries.
    if (Cancelada) {
        v.marcaStatus = QStringLiteral("NF-e CANCELADA");
        v.faixaStatus = QStringLiteral("NF-e CANCELADA");
        rotuloSituacao = QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO");
    } else if (cStat <= 0) {
        if (tpEmis == teNormal || tpEmis == teSCAN) {
            v.marcaStatus = QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ");
            protocoloVisivel = false;
            if (!paisagem) v.marcaHomologacao = QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
        }
    } else if (cStat == 100) {
    } else if (canceladaRL(cStat)) {
        v.marcaStatus = QStringLiteral("NF-e CANCELADA");
        if (!paisagem) v.faixaStatus = QStringLiteral("NF-e CANCELADA");
        rotuloSituacao = QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO");
    } else if (denegadaRL(cStat)) {
        v.marcaStatus = QStringLiteral("NF-e DENEGADA");
        v.faixaStatus = QStringLiteral("NF-e DENEGADA");
        rotuloSituacao = QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO");
    } else {
        v.marcaStatus = n.procNFe.xMotivo;
        protocoloVisivel = false;
    }

    // Contingency and protocol.
    v.protocoloRotulo = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    // Every emission type other than normal gets the contingency notice. For DPEC the notice is
    // cleared again once a protocol exists.
    if (tpEmis != teNormal) v.avisoContingencia = QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
    // The consultation text takes two lines in landscape and three in portrait.
    const QStringList consulta =
        paisagem ? QStringList{QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
                               EnderecoPortalNacional() + QStringLiteral(" ou no site da Sefaz autorizadora")}
                 : QStringList{QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"), EnderecoPortalNacional(),
                               QStringLiteral("ou no site da Sefaz Autorizadora")};
    const QString protRecbto = n.procNFe.nProt + u' ' + FormatarDataHora(n.procNFe.dhRecbto);
    switch (tpEmis) {
    // The protocol box shows the contingency key instead of a protocol. If GerarChaveContingencia
    // is not set, the key and the value are both empty.
    case teContingencia:
    case teFSDA: {
        v.protocoloRotulo = QStringLiteral("DADOS DA NF-E");
        v.chaveContingencia = GerarChaveContingencia ? GerarChaveContingencia(n) : QString();
        v.protocoloValor = FormatAccessKey(v.chaveContingencia);
        break;
    }
    case teDPEC:
        // DPEC takes only the first two consultation lines, so in portrait the third line "ou no
        // site da Sefaz Autorizadora" is dropped.
        v.consulta = consulta.mid(0, 2);
        if (n.procNFe.nProt.isEmpty()) {
            v.avisoContingencia = QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
            v.protocoloRotulo = QStringLiteral("NÚMERO DE REGISTRO DO EPEC");
            if (!Protocolo.isEmpty()) v.protocoloValor = Protocolo;
        } else {
            v.avisoContingencia.clear();
            v.protocoloValor = protRecbto;
        }
        break;
    // Offline emission leaves consulta and protocoloValor untouched.
    case teOffLine: break;
    default:
        // The consultation text appears only when a protocol status exists. A set Protocolo
        // property overrides the note's own protocol number and receipt time.
        if (cStat > 0) v.consulta = consulta;
        v.protocoloValor = !Protocolo.isEmpty() ? Protocolo : protRecbto;
        // A cancelled or denied note keeps the caption of its own protocol, never that of an authorisation.
        if (!rotuloSituacao.isEmpty()) v.protocoloRotulo = rotuloSituacao;
        break;
    }
    v.protocoloVisivel = protocoloVisivel;
    // The note's own entry time and reason are used when both are present. Otherwise a zeroed
    // placeholder line appears, but only when a contingency notice is set.
    if (n.Ide.dhCont.isValid() && !n.Ide.xJust.isEmpty())
        v.linhaContingencia = QStringLiteral("Data / Hora da entrada em contingência: ") + FormatarDataHora(n.Ide.dhCont) +
                              QStringLiteral(" Motivo contingência: ") + n.Ide.xJust;
    else if (!v.avisoContingencia.isEmpty())
        v.linhaContingencia = QStringLiteral("Data / Hora da entrada em contingência: 00/00/0000 00:00:00  Motivo: ");

    // Recipient.
    const TenderDest& d = n.Dest.EnderDest;
    QString endDest = d.xLgr;
    if (d.nro != QLatin1String("0")) endDest += QStringLiteral(", ") + d.nro;
    if (!d.xCpl.isEmpty()) endDest += u' ' + d.xCpl;
    // Notes of version 2.0 take the exit time from hSaiEnt, while other versions take it from
    // dSaiEnt. The time prints only when it is valid and not midnight.
    const QDateTime saida = qFuzzyCompare(n.infNFe.Versao, 2.0) ? n.Ide.hSaiEnt : n.Ide.dSaiEnt;
    v.blocos.push_back(BlocoDestinatario(
        {n.Dest.xNome, !n.Dest.idEstrangeiro.isEmpty() ? n.Dest.idEstrangeiro : MascaraCNPJCPF(n.Dest.CNPJCPF), FormatarData(n.Ide.dEmi),
         endDest, d.xBairro, FormatarCEP(d.CEP), FormatarData(n.Ide.dSaiEnt), d.xMun, FormatarFone(d.fone), d.UF, n.Dest.IE,
         saida.isValid() && saida.time() != QTime(0, 0) ? saida.toString(QStringLiteral("HH:mm:ss")) : QString()}));
    // The pickup block (BlocoLocal true) and the delivery block further down each appear only when
    // their street is filled in.
    if (!n.Retirada.xLgr.isEmpty())
        v.blocos.push_back(BlocoLocal(true, {n.Retirada.xNome, MascaraCNPJCPF(n.Retirada.CNPJCPF), n.Retirada.IE,
                                             enderecoLocal(n.Retirada, QStringLiteral(" - ")), n.Retirada.xBairro,
                                             FormatarCEP(n.Retirada.CEP), n.Retirada.xMun, n.Retirada.UF, FormatarFone(n.Retirada.fone)}));
    if (!n.Entrega.xLgr.isEmpty())
        v.blocos.push_back(BlocoLocal(false, {n.Entrega.xNome, MascaraCNPJCPF(n.Entrega.CNPJCPF), n.Entrega.IE,
                                              enderecoLocal(n.Entrega, QStringLiteral(" - ")), n.Entrega.xBairro,
                                              FormatarCEP(n.Entrega.CEP), n.Entrega.xMun, n.Entrega.UF, FormatarFone(n.Entrega.fone)}));
    // Invoice.
    const TFat& f = n.Cobr.Fat;
    // From version 4.0 the block is titled "DADOS DA FATURA" and prints only when there is an
    // invoice number. Older versions label it by indPag, and "OUTROS" also needs an invoice
    // number.
    if (ExibeCampoFatura) {
        TextosFatura tf;
        bool imprime = true;
        if (n.infNFe.Versao >= 4.0) {
            tf.valor = QStringLiteral("DADOS DA FATURA");
            imprime = !f.nFat.isEmpty();
        } else {
            tf.rotulo = QStringLiteral("PAGAMENTO");
            switch (n.Ide.indPag) {
            case ipVista: tf.valor = paisagem ? QStringLiteral("PAGAMENTO À VISTA") : QStringLiteral("PAGAMENTO A VISTA"); break;
            case ipPrazo: tf.valor = QStringLiteral("PAGAMENTO A PRAZO"); break;
            case ipOutras: tf.valor = QStringLiteral("OUTROS"); imprime = !f.nFat.isEmpty(); break;
            case ipNenhum: tf.valor = QStringLiteral("01"); break;
            }
        }
        if (!f.nFat.isEmpty()) {
            tf.numero = f.nFat;
            tf.original = dinheiroRL(f.vOrig);
            tf.desconto = dinheiroRL(f.vDesc);
            tf.liquido = dinheiroRL(f.vLiq);
        }
        if (imprime) v.blocos.push_back(BlocoFatura(tf));
    }
    // Stores how many blocks come before the grids: the recipient, pickup, delivery and invoice
    // blocks added so far. The tax and transport blocks are pushed after this point.
    v.posicaoGrades = int(v.blocos.size());
    if (!n.Cobr.Dup.isEmpty()) {
        DanfeGrade g = GradeDuplicatas(paisagem);
        // Every instalment prints: the grid grows by rows rather than dropping the ones after the slots.
        for (const TDupCollectionItem& dup : n.Cobr.Dup) g.entradas.push_back({dup.nDup, FormatarData(dup.dVenc), dinheiroRL(dup.vDup)});
        // In landscape, a grid with fewer than six entries gets a rotated short title.
        if (paisagem && g.entradas.size() < 6) g.tituloRotacionado = QStringLiteral("DUPL");
        v.grades.push_back(g);
    }
    // The payments grid is built only in the eipQuadro mode and only when the note has payments.
    if (ExibeCampoDePagamento == eipQuadro && !n.pag.isEmpty()) {
        DanfeGrade g = GradePagamentos(paisagem);
        for (const TpagCollectionItem& p : n.pag) g.entradas.push_back({FormaPagamentoToDescricao(p.tPag, p.xPag), dinheiroRL(p.vPag)});
        if (paisagem && g.entradas.size() < 6) g.tituloRotacionado = QStringLiteral("PAGT");
        v.grades.push_back(g);
    }
    // Taxes and transport.
    const TICMSTot& t = n.Total.ICMSTot;
    // The last field is true only when vTotTrib is positive and ImprimeTributos is trbNormal.
    TextosImposto ti{dinheiroRL(t.vBC), dinheiroRL(t.vICMS), dinheiroRL(t.vBCST), dinheiroRL(t.vST), dinheiroRL(t.vTotTrib),
                     dinheiroRL(t.vProd), dinheiroRL(t.vFrete), dinheiroRL(t.vSeg), dinheiroRL(t.vDesc), dinheiroRL(t.vOutro),
                     dinheiroRL(t.vIPI), dinheiroRL(t.vNF), t.vTotTrib > zc::Money() && ImprimeTributos == trbNormal};
    v.blocos.push_back(BlocoImposto(ti, paisagem));
    bool ok = true;
    TextosTransporte tt{n.Transp.Transporta.xNome, ModalidadeFreteToDescricao(n.Transp.modFrete, DblToVersaoDF(ok, n.infNFe.Versao)),
                        n.Transp.veicTransp.RNTC, n.Transp.veicTransp.placa, n.Transp.veicTransp.UF,
                        MascaraCNPJCPF(n.Transp.Transporta.CNPJCPF.trimmed()), n.Transp.Transporta.xEnder, n.Transp.Transporta.xMun,
                        n.Transp.Transporta.UF, n.Transp.Transporta.IE, {}};
    // A volume quantity of zero leaves its cell blank, just as pesoRL does for weights.
    for (const TVolCollectionItem& vol : n.Transp.Vol)
        tt.volumes.push_back({vol.qVol > 0 ? QString::number(vol.qVol) : QString(), vol.esp, vol.marca, vol.nVol, pesoRL(vol.pesoB),
                              pesoRL(vol.pesoL)});
    v.blocos.push_back(BlocoTransporte(tt));

    // Items.
    OpcoesColunas oc;
    oc.paisagem = paisagem;
    // The EAN column exists only in landscape, and then only if ExibeEAN() allows it.
    oc.ean = paisagem && ExibeEAN();
    oc.larguraCodigo = LarguraCodProd;
    oc.simplesNacional = n.Emit.CRT == crtSimplesNacional || n.Emit.CRT == crtMEI;
    oc.desconto = ManterColunaDesconto(t.vDesc.toDouble());
    // ImprimeTotalLiquido is a member, so clearing it here also affects every later call,
    // including later portrait prints.
    if (paisagem && ImprimeDescPorPercentual) {
        oc.rotuloDesconto = QStringLiteral("PERC.(%)");
        ImprimeTotalLiquido = false;  // the landscape form turns it off, as it always has
    }
    v.colunas = ColunasItens(oc);
    v.alternarCores = AlternaCoresProdutos;
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TDetCollectionItem& it = n.Det[i];
        const TProd& p = it.Prod;
        const TICMS& icms = it.Imposto.ICMS;
        DanfeItem row;
        QString unidade = p.uCom, quantidade = FormatarQuantidade(p.qCom), unitario = FormatarValorUnitario(p.vUnCom);
        // Tributable units replace commercial ones under iuTributavel. The combined form is used
        // only when the two units differ; in every other case the commercial unit, quantity and
        // price print.
        if (ImprimeValor == iuTributavel) {
            unidade = p.uTrib;
            quantidade = FormatarQuantidade(p.qTrib);
            unitario = FormatarValorUnitario(p.vUnTrib);
        } else if (ImprimeValor == iuComercialETributavel && p.uCom != p.uTrib) {
            unidade = ManterUnidades(p.uCom, p.uTrib);
            quantidade = ManterQuantidades(p.qCom, p.qTrib);
            unitario = ManterValoresUnitarios(p.vUnCom, p.vUnTrib);
        }
        // In portrait, service items (those with cListServ set) leave the CST cell blank.
        const QString cst = !paisagem && !it.Imposto.ISSQN.cListServ.isEmpty()
                                ? QString()
                                : OrigemMercadoriaToStr(icms.orig) + ManterCst(n.Emit.CRT, icms.CSOSN, icms.CST);
        // Portrait picks its code with ManterCodigo from the EAN and the product code, while
        // landscape always shows cProd.
        row.celulas << (paisagem ? p.cProd : ManterCodigo(p.cEAN, p.cProd));
        if (oc.ean) row.celulas << p.cEAN;
        row.celulas << ManterXProd(n, i) << p.NCM << cst << p.CFOP << unidade << quantidade << unitario;
        // In landscape with net totals, the discount cell comes first and then, when the discount
        // column is kept, vProd minus the discount. Without net totals, vProd comes first,
        // followed by the discount.
        if (paisagem) {
            const double desc = ManterVDesc(p.vDesc.toDouble(), p.vUnCom, p.qCom);
            if (ImprimeTotalLiquido) {
                row.celulas << FormatarValor(desc);
                if (oc.desconto) row.celulas << FormatarValor(p.vProd.toDouble() - desc);
            } else {
                row.celulas << dinheiroRL(p.vProd);
                if (oc.desconto) row.celulas << FormatarValor(desc);
            }
        } else {
            row.celulas << dinheiroRL(p.vProd);
            if (oc.desconto) row.celulas << dinheiroRL(p.vDesc);
        }
        row.celulas << dinheiroRL(icms.vBC) << dinheiroRL(icms.vICMS);
        if (paisagem) row.celulas << dinheiroRL(icms.vBCST) << dinheiroRL(icms.vICMSST);
        row.celulas << dinheiroRL(it.Imposto.IPI.vIPI) << dinheiroRL(icms.pICMS) << dinheiroRL(it.Imposto.IPI.pIPI);
        // With infSeparadamente, the item's extra text goes below the row, and the line-break
        // marker is turned into a newline.
        if (ExibeInforAdicProduto == infSeparadamente)
            row.infAdicional = QString(it.infAdProd).trimmed().replace(CaractereQuebraDeLinha(), QStringLiteral("\n"));
        v.itens.push_back(row);
    }
    // ISSQN and additional data.
    const TISSQNtot& s = n.Total.ISSQNtot;
    // The ISSQN cells are forced on by ExibeDadosISSQN. Otherwise they appear only when the
    // service totals are positive and the issuer has a municipal registration.
    if (ExibeDadosISSQN || ((s.vServ + s.vBC + s.vISS) > zc::Money() && !n.Emit.IM.isEmpty()))
        v.issqn = CelulasISSQN(n.Emit.IM, dinheiroRL(s.vServ), dinheiroRL(s.vBC), dinheiroRL(s.vISS));
    v.infComplementares = ManterInformacoesDadosAdicionais(n);
    v.reservadoFisco = n.procNFe.xMsg;
    v.continuacaoNaPrimeiraPagina = ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
    v.expandirDadosAdicionais = ExpandirDadosAdicionaisAuto;
    return v;
}

// The simplified type ignores the landscape flag and uses its own view.
report::ReportDocument TRIRiNFeDANFeRL::PaginasDANFE(const TNFe& nota) {
    if (TipoDANFE() == tiSimplificado) return DesenharDanfeSimplificado(MontarDanfeSimplificado(*this, nota));
    return DesenharDanfe(MontarDanfe(nota, TipoDANFE() == tiPaisagem));
}

// A null note clears the title and the keywords, so the previous note's metadata does not carry
// over to the next PDF.
void TRIRiNFeDANFeRL::infoPdf(const char* prefixo, const TNFe* nota, bool formatar, bool comValor) {
    if (!nota) {
        TituloPDF.clear();
        PalavrasChavePDF.clear();
        return;
    }
    const QString numero =
        formatar ? FormatarComMascara(nota->Ide.nNF, QStringLiteral("000,000,000")) : QString::number(nota->Ide.nNF);
    TituloPDF = QString::fromUtf8(prefixo) + QStringLiteral(" - Nota fiscal nº ") + numero;
    PalavrasChavePDF = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") + FormatarData(nota->Ide.dEmi) +
                       QStringLiteral("; Destinatário: ") + nota->Dest.xNome + QStringLiteral("; CNPJ: ") + nota->Dest.CNPJCPF;
    if (comValor) PalavrasChavePDF += QStringLiteral("; Valor total: ") + dinheiroRL(nota->Total.ICMSTot.vNF);
}

// All notes are appended to one job. When the job has no pages, nothing is shown or printed.
void TRIRiNFeDANFeRL::ImprimirDANFE(const TNFe* ANFe) {
    const std::vector<const TNFe*> notas = ANFe ? std::vector<const TNFe*>{ANFe} : NotasCarregadas();
    report::ReportDocument job;
    for (const TNFe* n : notas) AnexarPaginas(job, PaginasDANFE(*n));  // each note numbered from page 1
    if (job.pageCount() > 0) ExibirOuImprimir(job);
}

// One file is written per note. While each note is written, FIndexImpressaoIndividual holds its
// index. If a note fails, the names written so far are kept in FPArquivoPDF and the index is reset
// before the error is rethrown.
void TRIRiNFeDANFeRL::ImprimirDANFEPDF(const TNFe* ANFe) {
    FPArquivoPDF.clear();
    const auto gravar = [this](const TNFe& nota) {
        // The file name is built from the digits of the access key followed by "-nfe.pdf", passed
        // through NomeArquivoPDF and AjustarArquivoPDF.
        const QString nome = AjustarArquivoPDF(NomeArquivoPDF(SoDigitos(nota.infNFe.ID) + QStringLiteral("-nfe.pdf")));
        report::ReportDocument doc = PaginasDANFE(nota);
        infoPdf("DANFE", &nota, FormatarNumeroDocumento, true);
        doc.title = TituloPDF;
        GravarPDF(doc, nome);
        return nome;
    };
    if (ANFe) {
        FPArquivoPDF = gravar(*ANFe);
        return;
    }
    const std::vector<const TNFe*> notas = NotasCarregadas();
    QStringList nomes;
    try {
        for (size_t i = 0; i < notas.size(); ++i) {
            FIndexImpressaoIndividual = int(i);
            nomes << gravar(*notas[i]);
        }
    } catch (...) {
        FIndexImpressaoIndividual = 0;
        FPArquivoPDF = nomes.join(QStringLiteral("\r\n"));
        throw;
    }
    FIndexImpressaoIndividual = 0;
    FPArquivoPDF = nomes.join(QStringLiteral("\r\n"));
}

// Only a QBuffer or a QFileDevice is emptied before each note. Any other QIODevice is not emptied
// between notes.
void TRIRiNFeDANFeRL::ImprimirDANFEPDF(QIODevice* AStream, const TNFe* ANFe) {
    if (!AStream) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
    const std::vector<const TNFe*> notas = ANFe ? std::vector<const TNFe*>{ANFe} : NotasCarregadas();
    for (const TNFe* n : notas) {
        // The stream holds only the last note.
        if (auto* b = qobject_cast<QBuffer*>(AStream)) {
            b->buffer().clear();
            b->seek(0);
        } else if (auto* f = qobject_cast<QFileDevice*>(AStream)) {
            f->resize(0);
            f->seek(0);
        }
        report::ReportDocument doc = PaginasDANFE(*n);
        infoPdf("DANFE", n, FormatarNumeroDocumento, true);
        doc.title = TituloPDF;
        GravarPDF(doc, AStream);
    }
}

// Keys are compared by their digits alone, and the first loaded note that matches is returned. If
// no note matches, the result is null and the event prints without issuer or recipient data.
const TNFe* TRIRiNFeDANFeRL::notaDoEvento(const TEventoImpresso& ev) const {
    for (const TNFe* n : NotasCarregadas())
        if (SoDigitos(n->infNFe.ID) == SoDigitos(ev.InfEvento.chNFe)) return n;
    return nullptr;
}

report::ReportDocument TRIRiNFeDANFeRL::PaginasEvento(const TEventoImpresso& ev, const TNFe* nota) const {
    EventoView v;
    v.fontePadrao = Fonte.Familia();
    v.valoresNegrito = Fonte.Negrito;
    AplicarMargens(v, *this);
    v.logo = TDFeReportFortes::CarregarLogo(Logo);
    if (!MarcadAgua.isEmpty() && QFileInfo::exists(MarcadAgua)) v.marcaDagua.load(MarcadAgua);
    const TInfEventoImpresso& i = ev.InfEvento;
    const QString k = i.chNFe;
    v.titulo = TInfEventoImpresso::DescricaoTipoEvento(i.tpEvento);
    v.tituloDocumento = nota ? SoDigitos(nota->infNFe.ID) : v.titulo;
    // These fixed slices assume a 44-digit key. For example, "24" at positions 2–3 and "03" at 4–5
    // give mesAno "03/24", and the nine digits "000001234" from position 25 give the number
    // "000.001.234".
    v.modelo = k.mid(20, 2);
    v.serie = k.mid(22, 3);
    v.numero = k.mid(25, 3) + u'.' + k.mid(28, 3) + u'.' + k.mid(31, 3);
    v.mesAno = k.mid(4, 2) + u'/' + k.mid(2, 2);
    v.chaveFormatada = FormatAccessKey(k);
    // The digits for the barcode are kept only when the key has exactly 44 digits; any other
    // length leaves them empty.
    v.chaveDigitos = SoDigitos(k).size() == 44 ? SoDigitos(k) : QString();
    const TRetInfEventoImpresso& r = ev.RetInfEvento;
    // The status stays blank when cStat is 0. The registration date stays blank when it is invalid
    // or earlier than 1900.
    v.linhasEvento = {{{QStringLiteral("ORGAO"), QString::number(i.cOrgaoEfetivo()), 80},
                       {QStringLiteral("AMBIENTE"), i.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")},
                       {QStringLiteral("DATA / HORA DO EVENTO"), FormatarDataHora(i.dhEvento), 160}},
                      {{QStringLiteral("EVENTO"), i.TipoEvento(), 80}, {QStringLiteral("DESCRIÇÃO DO EVENTO"), i.DescEvento()},
                       {QStringLiteral("SEQUÊNCIA DO EVENTO"), QString::number(i.nSeqEvento), 110},
                       {QStringLiteral("VERSÃO DO EVENTO"), i.versaoEvento, 100}},
                      {{QStringLiteral("STATUS"), r.cStat != 0 ? QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo : QString()},
                       {QStringLiteral("PROTOCOLO"), r.nProt, 150},
                       {QStringLiteral("DATA / HORA DO REGISTRO"),
                        r.dhRegEvento.isValid() && r.dhRegEvento.date().year() >= 1900 ? FormatarDataHora(r.dhRegEvento) : QString(), 160}}};
    const QString marca = CaractereQuebraDeLinha();
    const TDetEventoImpresso& det = i.detEvento;
    switch (i.tpEvento) {
    case teCCe:
        // For a correction letter, the line-break marker becomes CR LF, and each ": I" is broken
        // onto a new line so the numbered conditions of use start on their own lines.
        v.condicoes = QString(det.xCondUso).replace(marca, QStringLiteral("\r\n")).replace(QStringLiteral(": I"), QStringLiteral(":\r\nI"));
        v.correcao = QString(det.xCorrecao).replace(marca, QStringLiteral("\r\n"));
        v.justificativaVisivel = false;
        break;
    case teCancelamento: case teManifDestConfirmacao: case teManifDestCiencia: case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
        v.justificativa = det.xJust;
        // Cancellation and recipient manifestations show only the justification; the condition and
        // correction boxes are hidden.
        v.condicoesVisivel = v.correcaoTituloVisivel = v.correcaoVisivel = false;
        break;
    case teEPECNFe:
        v.condicoesTitulo = QStringLiteral("DESCRIÇÃO");
        v.condicoes = QStringLiteral("Destinatário    : ") + det.destCNPJCPF + QStringLiteral("\nValor da Nota   : ") +
                      FormatarValor(det.vNF.toDouble()) + QStringLiteral("\nValor do ICMS   : ") + FormatarValor(det.vICMS.toDouble()) +
                      QStringLiteral("\nValor do ICMS ST: ") + FormatarValor(det.vST.toDouble());
        v.justificativaVisivel = false;
        v.correcaoTituloVisivel = v.correcaoVisivel = false;
        break;
    case teCanPedProrrog1: case teCanPedProrrog2:
        v.condicoesTitulo = QStringLiteral("Identificação do Pedido Cancelado");
        v.condicoes = det.idPedidoCancelado;
        break;
    // A cancellation by substitution puts the referenced key on the line after the justification.
    case teCancSubst: v.justificativa = det.xJust + QStringLiteral("\r\n") + det.chNFeRef; break;
    case teComprEntregaNFe:
        v.condicoesTitulo = QStringLiteral("DESCRIÇÃO");
        v.condicoes = QStringLiteral("Destinatário: ") + det.xNome + QStringLiteral("\nData/Hora   : ") +
                      det.dhEntrega.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("\nNum. Doc.   : ") + det.nDoc;
        break;
    case teAtorInteressadoNFe: {
        v.condicoesTitulo = QStringLiteral("ATOR");
        QStringList l;
        for (const QString& a : det.autXML) l << QStringLiteral("CNPJ/CPF: ") + a;
        v.condicoes = l.join(u'\n');
        break;
    }
    case teInsucessoEntregaNFe: case teCancInsucessoEntregaNFe:
        v.justificativa = det.xJustMotivo;
        v.condicoesCaixaVisivel = false;
        v.correcaoTituloVisivel = v.correcaoVisivel = false;
        break;
    default: break;
    }
    // With a note, the issuer and recipient grids are filled. Here the address always joins the
    // street and the number, even when the number is "0", unlike MontarDanfe.
    if (nota) {
        const auto partes = [](const QString& nome, const QString& doc, const QString& end, const QString& bairro, int cep,
                               const QString& mun, const QString& fone, const QString& uf,
                               const QString& ie) -> std::vector<std::vector<DanfeCelula>> {
            return {{{QStringLiteral("NOME / RAZÃO SOCIAL"), nome}, {QStringLiteral("CNPJ / CPF"), doc, 160}},
                    {{QStringLiteral("ENDEREÇO"), end}, {QStringLiteral("BAIRRO / DISTRITO"), bairro, 160}, {QStringLiteral("CEP"), FormatarCEP(cep), 80}},
                    {{QStringLiteral("MUNICÍPIO"), mun}, {QStringLiteral("FONE / FAX"), FormatarFone(fone), 130},
                     {QStringLiteral("UF"), uf, 40}, {QStringLiteral("INSCRIÇÃO ESTADUAL"), ie, 130}}};
        };
        const TenderEmit& e = nota->Emit.EnderEmit;
        v.emitente = partes(nota->Emit.xNome, MascaraCNPJCPF(nota->Emit.CNPJCPF), e.xLgr + QStringLiteral(", ") + e.nro, e.xBairro,
                            e.CEP, e.xMun, e.fone, e.UF, nota->Emit.IE);
        const TenderDest& d = nota->Dest.EnderDest;
        v.destinatario = partes(nota->Dest.xNome, MascaraCNPJCPF(nota->Dest.CNPJCPF), d.xLgr + QStringLiteral(", ") + d.nro, d.xBairro,
                                d.CEP, d.xMun, d.fone, d.UF, nota->Dest.IE);
    }
    v.sistema = Sistema;
    if (!Usuario.isEmpty())
        v.linhaImpressao = QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + FormatarDataHora(QDateTime::currentDateTime()) +
                           QStringLiteral(" - ") + Usuario;
    return DesenharEvento(v);
}

// Each event is shown or printed as its own document. A given ANFe is used for every event,
// whatever its key.
void TRIRiNFeDANFeRL::ImprimirEVENTO(const TNFe* ANFe) {
    for (const TEventoImpresso& ev : EventoNFe) {
        const TNFe* nota = ANFe ? ANFe : notaDoEvento(ev);
        ExibirOuImprimir(PaginasEvento(ev, nota));
    }
}

// Without ANFe, and with notes loaded, each event finds its own note by key. Otherwise every event
// uses ANFe, which may be null. The PDF title is set only when there is a note.
void TRIRiNFeDANFeRL::ImprimirEVENTOPDF(const TNFe* ANFe) {
    FPArquivoPDF.clear();
    QStringList nomes;
    const bool porChave = !ANFe && !NotasCarregadas().empty();
    for (const TEventoImpresso& ev : EventoNFe) {
        const TNFe* nota = porChave ? notaDoEvento(ev) : ANFe;
        const QString nome = AjustarArquivoPDF(NomeArquivoPDF(SoDigitos(ev.InfEvento.ID) + QStringLiteral("-procEventoNFe.pdf")));
        report::ReportDocument doc = PaginasEvento(ev, nota);
        infoPdf("Evento", nota, FormatarNumeroDocumento, true);
        if (nota) doc.title = TituloPDF;
        GravarPDF(doc, nome);
        nomes << nome;
    }
    FPArquivoPDF = nomes.join(QStringLiteral("\r\n"));
}

// With loaded notes and no ANFe, every event is written to the same stream in turn. With ANFe,
// only the first event whose key matches is written. In every other case, including an ANFe that
// matches no event, the front event is written without a note.
void TRIRiNFeDANFeRL::ImprimirEVENTOPDF(QIODevice* AStream, const TNFe* ANFe) {
    if (!AStream) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
    if (EventoNFe.empty()) return;
    if (!ANFe && !NotasCarregadas().empty()) {
        for (const TEventoImpresso& ev : EventoNFe) GravarPDF(PaginasEvento(ev, notaDoEvento(ev)), AStream);
        return;
    }
    if (ANFe)
        for (const TEventoImpresso& ev : EventoNFe)
            if (SoDigitos(ev.InfEvento.chNFe) == SoDigitos(ANFe->infNFe.ID)) {
                GravarPDF(PaginasEvento(ev, ANFe), AStream);
                return;
            }
    GravarPDF(PaginasEvento(EventoNFe.front(), nullptr), AStream);
}

report::ReportDocument TRIRiNFeDANFeRL::PaginasInutilizacao(const TNFe* nota) const {
    InutilizacaoView v;
    v.fontePadrao = Fonte.Familia();
    AplicarMargens(v, *this);
    const TRetInutNFeImpressa& r = InutNFe.RetInutNFe;
    v.tituloDocumento = QStringLiteral("Inutilização");
    v.linhas = {{{QStringLiteral("ORGÃO"), QString::number(r.cUF), 120},
                 {QStringLiteral("AMBIENTE"), r.tpAmb == taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL")}},
                {{QStringLiteral("ANO"), QString::number(r.ano), 80}, {QStringLiteral("MODELO"), QString::number(r.Modelo), 80},
                 {QStringLiteral("SÉRIE"), QString::number(r.Serie), 80},
                 {QStringLiteral("NÚMERAÇÃO INUTILIZADA"), QString::number(r.nNFIni) + QStringLiteral(" a ") + QString::number(r.nNFFin)}},
                {{QStringLiteral("STATUS"), QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo},
                 {QStringLiteral("Nº PROTOCOLO"), r.nProt + u' ' + FormatarDataHora(r.dhRecbto), 260}}};
    // The line-break marker inside the justification becomes CR LF.
    v.justificativa = QString(r.xJust).replace(CaractereQuebraDeLinha(), QStringLiteral("\r\n"));
    if (nota) {
        const TenderEmit& e = nota->Emit.EnderEmit;
        QString end = e.xLgr + QStringLiteral(", ") + e.nro;
        if (!e.xCpl.isEmpty()) end += u' ' + e.xCpl;
        v.emitente = {{{QStringLiteral("NOME / RAZÃO SOCIAL"), nota->Emit.xNome}, {QStringLiteral("CNPJ"), MascaraCNPJCPF(nota->Emit.CNPJCPF), 160}},
                      {{QStringLiteral("ENDEREÇO"), end}, {QStringLiteral("BAIRRO"), e.xBairro, 160}, {QStringLiteral("CEP"), FormatarCEP(e.CEP), 80}},
                      {{QStringLiteral("MUNICÍPIO"), e.xMun}, {QStringLiteral("FONE / FAX"), FormatarFone(e.fone), 130},
                       {QStringLiteral("INSCRIÇÃO ESTADUAL"), nota->Emit.IE, 160}}};
    }
    v.linhaImpressao = QStringLiteral("DATA E HORA DA IMPRESSÃO: ") + FormatarDataHora(QDateTime::currentDateTime());
    // The footer joins the trimmed Sistema and Usuario with " - ". When both are empty, a fixed
    // default name is used.
    v.sistema = Sistema.trimmed();
    if (!Usuario.isEmpty()) v.sistema = v.sistema.isEmpty() ? Usuario : v.sistema + QStringLiteral(" - ") + Usuario;
    if (v.sistema.isEmpty()) v.sistema = QStringLiteral("Zelcora");
    return DesenharInutilizacao(v);
}

// The note is optional here; without it the issuer grid is left empty.
void TRIRiNFeDANFeRL::ImprimirINUTILIZACAO(const TNFe* ANFe) {
    if (!TemInutilizacao) throw nfe::ERIRiNFeException(QStringLiteral("INUTILIZAÇÃO não foi assinalada."));
    ExibirOuImprimir(PaginasInutilizacao(ANFe));
}

void TRIRiNFeDANFeRL::ImprimirINUTILIZACAOPDF(const TNFe* ANFe) {
    if (!TemInutilizacao) throw nfe::ERIRiNFeException(QStringLiteral("INUTILIZAÇÃO não foi assinalada."));
    FPArquivoPDF.clear();
    // The file name comes from the digits of InutNFe.ID followed by "-procInutNFe.pdf".
    const QString nome = AjustarArquivoPDF(NomeArquivoPDF(SoDigitos(InutNFe.ID) + QStringLiteral("-procInutNFe.pdf")));
    report::ReportDocument doc = PaginasInutilizacao(ANFe);
    // The voiding PDF always uses the formatted number and never adds the total value to the
    // keywords.
    infoPdf("Inutilização", ANFe, true, false);
    if (ANFe) doc.title = TituloPDF;
    GravarPDF(doc, nome);
    FPArquivoPDF = nome;
}

// Both checks happen before anything is written, so a refused call leaves the stream untouched.
void TRIRiNFeDANFeRL::ImprimirINUTILIZACAOPDF(QIODevice* AStream, const TNFe* ANFe) {
    if (!AStream) throw nfe::ERIRiNFeException(QStringLiteral("AStream precisa estar definido"));
    if (!TemInutilizacao) throw nfe::ERIRiNFeException(QStringLiteral("INUTILIZAÇÃO não foi assinalada."));
    GravarPDF(PaginasInutilizacao(ANFe), AStream);
}

}  // namespace zc::fiscal::danfe
