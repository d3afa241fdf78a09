// CriarXML: the order in memory into an NF-e / NFC-e. Header, parties, delivery place and the product
// part of each item here; taxes and totals in FrmNFEImpostos.cpp; payment, transport and the
// additional information in FrmNFEFechamento.cpp.
#include "invoicing/FrmNFEBuild.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/IssueChecks.h"
#include "core/PartyLookups.h"
#include "core/ProductDataRoutines.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "fiscal/nfe/NotasFiscais.h"
#include "fiscal/nfe/RIRiNFe.h"
#include "orders/OrderItemTaxes.h"
#include "orders/StoredOrderLoader.h"
#include "orders/TaxTables.h"
#include "platform/db/Query.h"

#include <QFileInfo>
#include <QTimeZone>

namespace zc::invoicing {

namespace {

// True only when op is exactly one character and that character occurs in codes: opIn("Q",
// "873Q4") is true, while opIn("87", "873Q4") is false, although "87" occurs in the text.
bool opIn(const QString& op, const char* codes) { return op.size() == 1 && QString::fromLatin1(codes).contains(op); }

// The CEP with every non-digit removed, read as an integer: "80.010-000" gives 80010000, and text
// with no digits gives 0.
int cepDigits(const QString& cep) { return core::DigitsOnly(cep).toInt(); }

// Numeric state code of a state abbreviation; 0 when unknown.
int codigoDaUF(const QString& uf)
{
    // Scans the numeric codes 11 to 53 through CodigoUFToUF and keeps the first one whose
    // abbreviation matches. The comparison is exact, so uf must already be trimmed and
    // upper-cased, as the caller does.
    for (int c = 11; c <= 53; ++c)
        if (CodigoUFToUF(c) == uf) return c;
    return 0;
}

// The server's wall-clock time (taken in this machine's zone) as the wall-clock time of the issuer's
// state: the note carries the state's offset, so a server kept in another zone would otherwise state
// an instant hours away from the real one.
QDateTime horaDoEstado(const QDateTime& servidor, const QString& uf)
{
    // An invalid value passes through unchanged, so an empty DtSaida stays empty.
    if (!servidor.isValid()) return servidor;
    // Rebuilt from date and time alone, so the reading counts as this machine's local wall-clock
    // time whatever zone spec it carried.
    const QDateTime local(servidor.date(), servidor.time());
    // When Qt knows the state's zone id, the conversion uses it. Otherwise it falls back to UTC
    // plus the state's offset in seconds for that instant.
    const QTimeZone tz(StateTimeZoneId(uf).toLatin1());
    const QDateTime noEstado =
        tz.isValid() ? local.toTimeZone(tz) : local.toUTC().addSecs(UTCOffsetSecondsOfState(uf, local));
    // The zone is dropped again, leaving a bare wall-clock reading. Example: 10:00 on a machine
    // one hour ahead of the state gives 09:00.
    return QDateTime(noEstado.date(), noEstado.time());
}

}  // namespace

// Exposes the same one-character membership rule to the other build files.
bool BuildOpIn(const QString& op, const char* codes) { return opIn(op, codes); }


// ---------------------------------------------------------------------------------------------

QString TFrmNFE::CriarXML(const CriarXMLArgs& args, PedidoEmMemoria pedido, core::Interaction& ui)
{
    // Build keeps a reference to args, which lives for this whole call.
    Build b(args, std::move(pedido));
    // Tax helpers left by a previous build are dropped, so rates are loaded again for this note.
    m_taxas.reset();
    m_tabelas.reset();
    // passo names the step reached. The generic failure message appends it, which is why each
    // montar* step sets its own on entry.
    b.passo = QStringLiteral("Configuração NFe");
    try {
        // The std::runtime_error throws in this block fall to the generic catch, so the caller
        // sees "Erro ao criar o XML…" followed by the current step.
        if (!b.pedido.AuxCtr) throw std::runtime_error("no order header");
        // ConfiguraNFe runs before anything is added, because it empties the notes container; the
        // note added below is then the only one.
        ConfiguraNFe(args.TPNF, QStringLiteral("Nota"), args.DtEmissao);
        if (!m_empr.found) throw std::runtime_error("no company row");
        b.nfce = args.TPNF == QLatin1String("NC");
        // The layout question is asked only for an NF-e when the company's PADRAO_DESCRICAO_NFE is
        // at least 1. Yes stores that value as layout for montarItens; no keeps 0 and the plain
        // titles.
        if (!b.nfce && m_empr.PADRAO_DESCRICAO_NFE >= 1 &&
            ui.ask(QStringLiteral("Nota Fiscal Eletrônica"),
                   QStringLiteral("Utilizar Layout alternativo na Descrição dos itens?")))
            b.layout = m_empr.PADRAO_DESCRICAO_NFE;
        b.ft = args.NaturezaOperacao.contains(QLatin1String("(FT)"));
        // Party kind: the argument first, then the order header's TIPO, then "C".
        const QString tipo = !args.TipoCF.isEmpty()             ? args.TipoCF
                             : !b.pedido.AuxCtr->TIPO.isEmpty() ? b.pedido.AuxCtr->TIPO
                                                              : QStringLiteral("C");
        auto party = core::OpenPartyByCode(m_ctx.db(), tipo, args.ClienteFornecedor);
        if (!party) throw std::runtime_error("no party row");
        b.cf = *party;
        // The party's state is normalised once here, because the later tests for "EX" and for
        // interstate sales compare exactly.
        b.cf.estado = b.cf.estado.trimmed().toUpper();
        b.exterior = b.cf.estado == QLatin1String("EX");
        TRIRiNFe& comp = RIRiNFe();
        // b.nota points into the component's container until descartarNota clears it.
        b.nota = &comp.NotasFiscais().Add();
        // The totals of the last operation restart at zero; the item loop adds to TotalProd and
        // vlDesc.
        TotalProd = vImpostos = vlDesc = Money();

        // montarIde runs first, since the presence block below writes into the same ide group.
        montarIde(b);
        b.passo = QStringLiteral("Responsável Técnico");
        // The technical-responsible group is written only for an issuer in PR with a configured
        // CNPJ, and idCSRT only when a CSRT is also set.
        if (m_empr.ESTADO == QLatin1String("PR") && !respTec.CNPJ.isEmpty()) {
            TinfRespTec& r = b.nota->NFe.infRespTec;
            r.CNPJ = respTec.CNPJ;
            r.xContato = respTec.xContato;
            r.email = respTec.email;
            r.fone = respTec.fone;
            if (!respTec.CSRT.isEmpty()) r.idCSRT = respTec.idCSRT;
        }
        // Presence and intermediary.
        TIde& ide = b.nota->NFe.Ide;
        if (core::IsRemoteSale(args.NSite, args.Op, args.Vendedor)) {
            // NSite below 1 together with a seller code other than "SITE" gives telephone
            // presence. Example: NSite 0 with another seller gives telephone; NSite 3 gives
            // internet.
            ide.indPres = args.NSite < 1 && args.Vendedor != QLatin1String("SITE") ? pcTeleatendimento : pcInternet;
            const FpgNFe f = LerFpg(m_ctx.db(), args.FPG);
            // Only a payment method whose TPAG is "18" marks an intermediary, taking the
            // intermediary's CNPJ from the payment row and the company's own CGC as idCadIntTran.
            if (f.TPAG == QLatin1String("18")) {
                ide.indIntermed = iiOperacaoComIntermediador;
                b.nota->NFe.infIntermed.CNPJ = f.CNPJ_INTERMEDIADORA;
                b.nota->NFe.infIntermed.idCadIntTran = m_empr.CGC;
            } else {
                ide.indIntermed = iiOperacaoSemIntermediador;
            }
        } else {
            ide.indPres = pcPresencial;
        }
        montarPagamento(b);
        ide.verProc = QStringLiteral("4.01");
        ide.cUF = m_empr.CODUF;
        ide.cMunFG = m_empr.CODMUN;
        // The accounting office is authorised to download the XML only when AUTXML is set and its
        // CGC is filled.
        const ContadorNFe contador = ReadContadorNFe(m_ctx.db());
        if (contador.AUTXML && !contador.CGC.isEmpty()) b.nota->NFe.autXML.Add().CNPJCPF = contador.CGC;
        montarEmitente(b);
        // montarDestinatario reads b.saida and b.exterior, set above. montarEntrega must follow
        // it, because it copies the recipient's CNPJ/CPF.
        montarDestinatario(b);
        montarEntrega(b);
        // The items run before the totals, transport and additional information, so the running
        // sums and TotalProd are complete when those are built.
        montarItens(b);
        montarTotais(b);
        montarTransporte(b);
        montarInfAdic(b);
        // The customer's order number is also written at note level, trimmed; an empty one writes
        // nothing.
        if (!args.NPedCli.trimmed().isEmpty()) b.nota->NFe.compra.xPed = args.NPedCli.trimmed();
    } catch (const BuildError& e) {
        // A BuildError already carries the full message, starting with "Erro", and it is returned
        // as it stands.
        descartarNota(b);
        return e.message;
    } catch (const std::exception&) {
        descartarNota(b);
        return QStringLiteral("Erro ao criar o XML da Nota Fiscal:\r") + b.passo;
    }

    // Writing: the file is named by the access key in the month folder.
    try {
        // The path is returned only if the file exists after writing. A throw or a missing file
        // falls through to the error below, and the notes are cleared.
        b.nota->GravarXML(QString(), caminhoXML);
        const QString arquivo = b.nota->NomeArq();
        if (QFileInfo::exists(arquivo)) return arquivo;
    } catch (const std::exception&) {
    }
    descartarNota(b);
    return QStringLiteral("Erro ao salvar XML da Nota Fiscal");
}

void TFrmNFE::descartarNota(Build& b)
{
    // A failed build leaves no half-built note behind for the next operation.
    if (b.nota && m_nfe) m_nfe->NotasFiscais().Clear();
    // Nulled so that nothing uses the cleared note afterwards.
    b.nota = nullptr;
}

void TFrmNFE::montarIde(Build& b)
{
    const CriarXMLArgs& a = b.args;
    TNFe& nfe = b.nota->NFe;
    TIde& ide = nfe.Ide;
    ide.natOp = a.NaturezaOperacao;
    ide.nNF = a.NF;
    // The numeric code protects the key from guessing: the writer draws it from the cryptographic
    // generator (the order number would be predictable and may equal the note number).
    ide.cNF = 0;
    // 65 for an NFC-e, 55 otherwise.
    ide.modelo = b.nfce ? 65 : 55;
    if (b.nfce) ide.tpImp = tiNFCe;
    else
        ide.tpImp = core::IsRemoteSale(a.NSite, a.Op, a.Vendedor) && m_empr.DANFE_SIMPLIFICADO ? tiSimplificado
                                                                                               : tiRetrato;
    ide.serie = a.Serie;
    ide.dEmi = horaDoEstado(a.DtEmissao, m_empr.ESTADO);
    // An NFC-e carries no exit date; both dates are converted to the state's wall clock.
    ide.dSaiEnt = b.nfce ? QDateTime() : horaDoEstado(a.DtSaida, m_empr.ESTADO);
    // Abroad is tested first. The anonymous consumer "000001" is internal whatever its registered
    // state. Any other party is interstate when its state differs from the company's.
    if (b.exterior) ide.idDest = doExterior;
    else if (a.ClienteFornecedor == QLatin1String("000001")) ide.idDest = doInterna;
    else ide.idDest = b.cf.estado != m_empr.ESTADO ? doInterestadual : doInterna;
    ide.tpAmb = m_empr.HOMOLOGACAO ? taHomologacao : taProducao;
    // Only a direction of "S" makes the note outgoing; any other value gives an entry note.
    b.saida = TpopEs(m_ctx.db(), a.Op) == QLatin1String("S");
    ide.tpNF = b.saida ? tnSaida : tnEntrada;

    // The server clock in the state's time, used as the moment contingency began.
    const QDateTime agora = horaDoEstado(m_ctx.clock().pegaDataHora(), m_empr.ESTADO);
    if (b.nfce) {
        // A non-zero CONT_NFCE switches an NFC-e to offline issue with a fixed justification.
        if (m_empr.CONT_NFCE != 0) {
            ide.tpEmis = teOffLine;
            ide.dhCont = agora;
            ide.xJust = QStringLiteral("ERRO ACESSO WEBSERVICE");
        } else {
            ide.tpEmis = teNormal;
        }
    } else {
        switch (m_empr.CONTINGENCIA) {
        case 0: ide.tpEmis = teNormal; break;
        case 1:
            // CONTINGENCIA 1 chooses the virtual contingency by the issuer's state: teSVCAN for a
            // state in the list, teSVCRS for any other.
            ide.tpEmis = QStringLiteral("AC,AL,AP,MG,PB,RJ,RS,RO,RR,SC,SE,SP,TO,DF").contains(m_empr.ESTADO) &&
                                 !m_empr.ESTADO.isEmpty()
                             ? teSVCAN
                             : teSVCRS;
            break;
        case 2: ide.tpEmis = teFSDA; break;
        default: ide.tpEmis = teNormal; break;
        }
        // Any non-zero CONTINGENCIA records the contingency time and a fixed justification.
        if (m_empr.CONTINGENCIA != 0) {
            ide.dhCont = agora;
            ide.xJust = QStringLiteral("INTERNET INSTAVEL OU SITE DA RECEITA EM CONTIGENCIA");
        }
    }

    if (b.nfce) {
        ide.finNFe = fnNormal;
    } else if (!a.cChaveEstorno.trimmed().isEmpty()) {
        ide.finNFe = fnAjuste;
        if (a.Op != QLatin1String("4")) ide.NFref.Add().refNFe = a.cChaveEstorno.trimmed();
    } else if (opIn(a.Op, "873Q4")) {
        // Return codes give fnDevolucao, except CFOP 1904 or 2904, which stays fnNormal.
        ide.finNFe = a.CFOP == QLatin1String("1904") || a.CFOP == QLatin1String("2904") ? fnNormal : fnDevolucao;
    } else {
        ide.finNFe = fnNormal;
    }
    // A referenced fiscal coupon is attached only to an NF-e, as an ECF reference.
    if (!b.nfce && !a.CupomRef.trimmed().isEmpty()) {
        TNFrefCollectionItem& r = ide.NFref.Add();
        r.RefECF.modelo = ECFModRef2D;
        r.RefECF.nCOO = a.CupomRef.trimmed();
        r.RefECF.nECF = a.nECFRef.trimmed();
    }
    // devolucao makes the item loop reference the returned notes.
    b.devolucao = ide.finNFe == fnDevolucao;
    ide.indFinal = core::IsFinalConsumer(b.cf, a.TPNF) ? cfConsumidorFinal : cfNao;
}

void TFrmNFE::montarEmitente(Build& b)
{
    b.passo = QStringLiteral("Emitente");
    TEmit& e = b.nota->NFe.Emit;
    // The issuer's CNPJ is written with its punctuation removed.
    e.CNPJCPF = core::DigitsOnly(m_empr.CGC);
    e.IE = m_empr.INSCR;
    e.xNome = m_empr.RAZSOCIAL;
    e.xFant = m_empr.NOME;
    // CRT values 1, 2 and 3 map one to one; any other value is written as MEI.
    switch (m_empr.CRT) {
    case 1: e.CRT = crtSimplesNacional; break;
    case 2: e.CRT = crtSimplesExcessoReceita; break;
    case 3: e.CRT = crtRegimeNormal; break;
    default: e.CRT = crtMEI; break;
    }
    TenderEmit& d = e.EnderEmit;
    d.fone = m_empr.TELRES;
    d.CEP = cepDigits(m_empr.CEP);
    d.xLgr = m_empr.ENDERECO;
    d.nro = m_empr.NUM;
    d.xCpl = m_empr.COMPLEMENTO;
    d.xBairro = m_empr.BAIRRO;
    d.cMun = m_empr.CODMUN;
    d.xMun = m_empr.CIDADE;
    d.UF = m_empr.ESTADO;
    // Country code 1058 with "BRASIL" for the issuer.
    d.cPais = 1058;
    d.xPais = QStringLiteral("BRASIL");
    e.IM = m_empr.IM;
    e.CNAE = m_empr.CNAE;
}

void TFrmNFE::montarDestinatario(Build& b)
{
    b.passo = QStringLiteral("Destinatário");
    const CriarXMLArgs& a = b.args;
    TNFe& nfe = b.nota->NFe;
    TDest& d = nfe.Dest;
    const core::Party& cf = b.cf;
    // An NFC-e recipient carries only the CPF typed for the receipt, if any. No name or address is
    // written, so the function returns here.
    if (b.nfce) {
        d.indIEDest = inNaoContribuinte;
        const QString cpf = core::DigitsOnly(m_ctx.session().CPFCupom);
        if (!cpf.isEmpty()) d.CNPJCPF = cpf;
        return;
    }
    // The name is cut to 60 characters.
    d.xNome = cf.razsocial.left(60);
    if (!b.exterior) {
        // In homologation, the identification is replaced by the fixed test CNPJ and text; the
        // address below is still the party's.
        if (m_empr.HOMOLOGACAO) {
            d.CNPJCPF = QStringLiteral("99999999000191");
            d.indIEDest = inNaoContribuinte;
            d.xNome = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
        } else {
            // A foreign individual is identified by its inscr as idEstrangeiro instead of a CPF.
            if (cf.fj == QLatin1String("F") && cf.estrangeiro) d.idEstrangeiro = cf.inscr;
            else d.CNPJCPF = core::DigitsOnly(cf.cgc);
            d.indIEDest = core::IsFinalConsumer(cf, a.TPNF) ? inNaoContribuinte : inContribuinte;
            // An IE is written only for a legal entity whose inscription, trimmed and upper-cased,
            // is not empty and does not start with "ISENT", such as "ISENTO".
            if (cf.fj == QLatin1String("J") && !cf.inscr.trimmed().isEmpty() &&
                !cf.inscr.trimmed().toUpper().startsWith(QLatin1String("ISENT")))
                d.IE = core::DigitsOnly(cf.inscr);
        }
        d.EnderDest.cMun = cf.codmun;
        d.EnderDest.xMun = cf.cidade;
        d.EnderDest.UF = cf.estado;
        d.EnderDest.cPais = 1058;
        d.EnderDest.xPais = QStringLiteral("BRASIL");
        if (!cf.suframa.trimmed().isEmpty()) d.ISUF = cf.suframa.trimmed();
    } else {
        // Abroad: never a contributor. The export group is filled only for an outgoing note.
        d.indIEDest = inNaoContribuinte;
        if (b.saida) {
            nfe.exporta.UFSaidaPais = a.UFEmb;
            nfe.exporta.xLocExporta = a.LocEmb.left(60);
        }
        d.idEstrangeiro = cf.inscr;
        d.EnderDest.cMun = 9999999;
        d.EnderDest.xMun = QStringLiteral("EXTERIOR");
        d.EnderDest.UF = QStringLiteral("EX");
        // Country number and name come from paises by the party's country code. With no row found,
        // they are not set here.
        db::Query q(m_ctx.db(), QStringLiteral("SELECT bacen, nome FROM paises WHERE codigo = :c"));
        q.bind(QStringLiteral(":c"), cf.pais).exec();
        if (q.next()) {
            d.EnderDest.cPais = q.toInt(QStringLiteral("bacen"));
            d.EnderDest.xPais = q.str(QStringLiteral("nome"));
        }
    }
    // Street, CEP, phone and district are written for both domestic and foreign recipients.
    d.EnderDest.CEP = cepDigits(cf.cep);
    d.EnderDest.xLgr = cf.endereco;
    d.EnderDest.nro = cf.num;
    d.EnderDest.xCpl = cf.complemento;
    d.EnderDest.xBairro = cf.bairro;
    d.EnderDest.fone = cf.tel;
    // The e-mail goes into the note only when the company enables EMAIL_NFE.
    if (m_empr.EMAIL_NFE) d.Email = cf.email.trimmed();
}

void TFrmNFE::montarEntrega(Build& b)
{
    b.passo = QStringLiteral("Local de Entrega");
    // A delivery row of 0, or one that is not found, simply leaves the group out.
    if (b.args.vEntrega <= 0) return;
    const auto e = core::OpenDelivery(m_ctx.db(), b.args.vEntrega);
    if (!e) return;
    TEntrega& t = b.nota->NFe.Entrega;
    // Copies the recipient's identification, so in homologation this is the test CNPJ.
    t.CNPJCPF = b.nota->NFe.Dest.CNPJCPF;
    t.xNome = e->contatoe;
    t.xLgr = e->ende;
    t.nro = e->nume;
    t.xCpl = e->comple;
    t.xBairro = e->bairroe;
    t.cMun = e->codmune;
    t.xMun = e->cide;
    t.UF = e->ufe;
    t.CEP = cepDigits(e->cepe);
}

void TFrmNFE::montarItens(Build& b)
{
    const CriarXMLArgs& a = b.args;
    TNFe& nfe = b.nota->NFe;
    db::Connection& db = m_ctx.db();
    // i numbers the items from 1 in the order of the visible lines, and becomes nItem.
    int i = 0;
    for (const orders::AuxPed* linha : b.pedido.AuxPed) {
        const orders::AuxPed& l = *linha;
        ++i;
        b.passo = QStringLiteral("Item: ") + l.NBOOK + QLatin1Char(' ') + l.TITULO;
        const TipoProdutoNFe& tipo = b.tipoProduto(db, l.TPPROD);

        // For a return, each line's NREGANT must lead to the returned note; if none is found, the
        // whole build stops with the product code.
        if (b.devolucao) {
            const auto ref = orders::FindReferencedFiscalNote(db, m_ctx.session().vFilial, a.Op, l.NREGANT);
            if (!ref) throw BuildError(QStringLiteral("Erro ao referenciar nota inexistente\rProduto: ") + l.NBOOK);
            if (ref->tpnf == QLatin1String("NE")) {
                // An NF-e is referenced by the first 44 characters of its stored file name. The
                // duplicate test means several lines of one note add one reference.
                const QString chave = ref->xml.left(44).trimmed();
                if (chave.isEmpty())
                    throw BuildError(QStringLiteral("Erro ao referenciar nota sem chave preenchida.\rNota a ser "
                                                    "referenciada: ") +
                                     QString::number(ref->nf) + QStringLiteral("\rCliente/Fornecedor: ") + ref->cliforn +
                                     QStringLiteral(" - ") + ref->nome + QStringLiteral("\rData da emissão: ") +
                                     ref->dtemissao.toString(QStringLiteral("dd/MM/yyyy")));
                b.chaveReferenciada = chave;
                bool ja = false;
                for (const TNFrefCollectionItem& r : nfe.Ide.NFref) ja = ja || r.refNFe == chave;
                if (!ja) nfe.Ide.NFref.Add().refNFe = chave;
            } else if (ref->tpnf == QLatin1String("NF")) {
                bool ja = false;
                for (const TNFrefCollectionItem& r : nfe.Ide.NFref) ja = ja || (r.RefNF.nNF == ref->nf && r.RefNF.nNF > 0);
                if (!ja) {
                    const QString uf = db.scalar(QStringLiteral("SELECT uf FROM nfiscal WHERE nped = :n"),
                                                 {{QStringLiteral(":n"), ref->nped}})
                                           .toString()
                                           .trimmed()
                                           .toUpper();
                    TRefNF& r = nfe.Ide.NFref.Add().RefNF;
                    r.cUF = codigoDaUF(uf);
                    r.AAMM = ref->dtemissao.toString(QStringLiteral("yyMM"));
                    // The CNPJ is the current party's, not one read from the referenced record.
                    r.CNPJ = core::DigitsOnly(b.cf.cgc);
                    // Series "D" gives modelo 2. Any other series gives modelo 1, with a zero or
                    // non-numeric series written as 1.
                    if (ref->serie.trimmed() == QLatin1String("D")) {
                        r.modelo = 2;
                    } else {
                        r.modelo = 1;
                        const int serie = ref->serie.trimmed().toInt();
                        r.serie = serie > 0 ? serie : 1;
                    }
                    r.nNF = ref->nf;
                }
            }
        }

        TDetCollectionItem& det = nfe.Det.Add();
        TProd& p = det.Prod;
        det.infAdProd.clear();
        p.nItem = i;
        p.CFOP = l.CFOP;

        // A 13-character code starting "978" has its check digit recomputed. A 10-character code
        // starting "85" gets "978" in front first.
        QString codigo = l.ISBN.trimmed();
        if (codigo.size() == 13 && codigo.startsWith(QLatin1String("978"))) codigo = core::CompleteEan13(codigo);
        else if (codigo.size() == 10 && codigo.startsWith(QLatin1String("85")))
            codigo = core::CompleteEan13(QStringLiteral("978") + codigo);
        // The ISBN becomes the product code only when NFCOD is "ISBN" and a code exists; otherwise
        // NBOOK is used.
        p.cProd = !codigo.isEmpty() && m_empr.NFCOD == QLatin1String("ISBN") ? codigo : l.NBOOK;
        // Only a code with a valid GTIN check digit is a barcode; anything else would be refused.
        if (!codigo.isEmpty() && (codigo.size() == 8 || (codigo.size() >= 12 && codigo.size() <= 14)) &&
            core::DigitsOnly(codigo) == codigo && core::IsEanValid(codigo)) {
            p.cEAN = codigo;
            p.cEANTrib = codigo;
        } else {
            p.cEAN = p.cEANTrib = QStringLiteral("SEM GTIN");
        }

        if (b.layout > 0) p.xProd = core::ProductInvoiceDescription(db, l.NBOOK, b.layout);
        // The alternative layout may yield nothing. The fallback is "SHORTN - TITULO" when
        // SHORTNNF is set and SHORTN is filled, else the title.
        if (p.xProd.trimmed().isEmpty())
            p.xProd = m_empr.SHORTNNF && !l.SHORTN.trimmed().isEmpty()
                          ? l.SHORTN.trimmed() + QStringLiteral(" - ") + l.TITULO
                          : l.TITULO;
        // In NFC-e homologation, the first item's description is replaced by the fixed test text.
        if (b.nfce && m_empr.HOMOLOGACAO && i == 1)
            p.xProd = QStringLiteral("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
        p.qCom = l.QTDE;
        p.uCom = l.UN;

        const bool semImposto = (l.VICMS + l.VST + l.VIPI).isZero();
        // The list price is used when the company's VLNF is "L" and either PRVDICMS is off or the
        // line has no ICMS, ST or IPI, and always for the listed operation codes.
        const bool precoLista = (m_empr.VLNF == QLatin1String("L") && !m_empr.PRVDICMS) ||
                                (m_empr.VLNF == QLatin1String("L") && semImposto) || opIn(a.Op, "78MQ");
        Money vUnCom, vProd, vDesc;
        if (precoLista) {
            vUnCom = l.PRLISTA;
            const Money bruto = l.PRLISTA * int64_t(l.QTDE);
            vProd = bruto.rounded(2);
            const Money diff = bruto - l.VALOR;
            // Example: list price 50.00 × 2 gives vProd 100.00, and VALOR 90.00 gives vDesc 10.00.
            // A difference whose raw value lies strictly between -100 and 100 gives no discount.
            vDesc = (diff.raw() < 100 && diff.raw() > -100) ? Money() : (vProd - l.VALOR).rounded(2);
        } else {
            // At the unit price, the line value is the product value and no discount is written.
            vUnCom = l.PRUNIT;
            vProd = l.VALOR.rounded(2);
        }
        // A zero or negative unit price or product value, or a negative discount (VALOR above the
        // list gross), aborts the whole build with the line's figures.
        if (vUnCom <= Money() || vDesc < Money() || vProd <= Money())
            throw BuildError(QStringLiteral("Erro no item ") + p.cProd + QStringLiteral(" - ") + p.xProd +
                             QStringLiteral("\rNão são permitidos valores negativos:\rPr Unit: ") + vUnCom.toDisplay() +
                             QStringLiteral("   Qtde: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(l.QTDE) +
                             QStringLiteral("   Desc: ") + vDesc.toDisplay() + QStringLiteral("   Valor: ") +
                             vProd.toDisplay());
        p.vUnCom = vUnCom.toDouble();
        p.vProd = vProd;
        p.vDesc = vDesc;
        // Freight, insurance and other expenses are written only when positive, rounded to two
        // decimals.
        if (l.VFRETE > Money()) p.vFrete = l.VFRETE.rounded(2);
        if (l.VSEG > Money()) p.vSeg = l.VSEG.rounded(2);
        if (l.VOUTRO > Money()) p.vOutro = l.VOUTRO.rounded(2);
        // For CST 900 outside exports, the line's ST and IPI are carried as other expenses.
        if (l.CST.trimmed() == QLatin1String("900") && !b.exterior) p.vOutro += (l.VST + l.VIPI).rounded(2);
        if (!a.NPedCli.trimmed().isEmpty()) p.xPed = a.NPedCli.trimmed();
        p.NCM = l.NCM;
        // Export of an NCM starting "49" is taxed by kilogram. Example: weight 500 gives 0.5, so 4
        // units give qTrib 2 and a 30.00 unit price gives 60.00 per KG. A zero weight keeps the
        // unit price.
        if (b.exterior && l.NCM.startsWith(QLatin1String("49"))) {
            const double peso = core::ProductWeight(db, l.NBOOK) / 1000.0;
            p.uTrib = QStringLiteral("KG");
            p.qTrib = l.QTDE * peso;
            p.vUnTrib = peso > 0 ? p.vUnCom / peso : p.vUnCom;
        } else {
            p.uTrib = p.uCom;
            p.qTrib = p.qCom;
            p.vUnTrib = p.vUnCom;
        }
        if (!tipo.CEST.trimmed().isEmpty()) p.CEST = tipo.CEST.trimmed();
        // In PR, CSTs 40, 41 and 90 each get the fixed cBenef text shown; any other CST gets none.
        if (m_empr.ESTADO == QLatin1String("PR")) {
            const QString cst = l.CST.trimmed();
            if (cst == QLatin1String("40")) p.cBenef = QStringLiteral("PR810000");
            else if (cst == QLatin1String("41")) p.cBenef = QStringLiteral("PR800000");
            else if (cst == QLatin1String("90")) p.cBenef = QStringLiteral("SEM CBENEF");
        }

        b.passo = QStringLiteral("Impostos do item: ") + l.NBOOK;
        // Taxes for the item just added, the last in Det.
        montarImpostos(b, nfe.Det.Count() - 1);

        if (b.pedido.DI) {
            // Only the first declaration whose nint matches the line's NINT is attached, with one
            // addition; the loop then breaks.
            for (const orders::ImportDeclaration& di : *b.pedido.DI) {
                if (di.nint != l.NINT) continue;
                TDICollectionItem& d = p.DI.Add();
                d.nDi = di.di;
                d.dDi = QDateTime(di.dtdi, QTime());
                d.xLocDesemb = di.locdesemb;
                d.UFDesemb = di.uf;
                d.dDesemb = QDateTime(di.dtdesemb, QTime());
                d.cExportador = di.codexp;
                bool ok = false;
                // The transport route and AFRMM are set only when tpviatransp is positive, and the
                // intermediary type only when tpintermedio is positive.
                if (di.tpviatransp > 0) {
                    d.tpViaTransp = StrToTipoViaTransp(ok, QString::number(di.tpviatransp));
                    d.vAFRMM = di.vafrmm;
                }
                if (di.tpintermedio > 0) d.tpIntermedio = StrToTipoIntermedio(ok, QString::number(di.tpintermedio));
                d.CNPJ = di.cnpj;
                d.UFTerceiro = di.ufterceiro;
                TAdiCollectionItem& ad = d.adi.Add();
                ad.nAdicao = di.adicao;
                ad.nSeqAdi = di.seqadicao.toInt();
                ad.cFabricante = di.codfab;
                ad.vDescDI = di.vldesc;
                if (di.ndraw > 0) ad.nDraw = QString::number(di.ndraw);
                // An item with a declaration gets its II group reset to a default TII.
                det.Imposto.II = TII();
                break;
            }
        }
        // The written product value and discount of each item add to the operation's totals.
        TotalProd += p.vProd;
        vlDesc += p.vDesc;
    }
}

}  // namespace zc::invoicing
