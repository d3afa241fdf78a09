// "Estorno/Ajuste NFe": a note whose cancellation deadline has passed is undone by cancelling its order
// here and issuing a second note, in the opposite direction, that references it.

#include "invoicing/forms/FrmConsultaNFe.h"

#include "core/AppContext.h"
#include "core/FiscalNumbering.h"
#include "core/IcmsTaxpayer.h"
#include "core/IssueChecks.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "invoicing/CancelamentoNF.h"
#include "invoicing/FrmNFE.h"
#include "orders/FiscalLink.h"
#include "orders/OrderEngine.h"
#include "orders/OrderTaxCheck.h"
#include "orders/StoredOrderLoader.h"
#include "orders/SystemRow.h"
#include "orders/TaxTables.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace zc::invoicing {

namespace {
// Used as the title of every warning box in the reversal path.
const QString kAtencaoEstorno = QStringLiteral("Atenção!");

// The party of the reversed note as the tax rules see it, and the CFOP of the reversal operation.
struct ParteDoEstorno {
    // The party of the original note, or a default-constructed Party when the code is not found,
    // in which case the fields below fall back to the defaults of abrirParte.
    core::Party cf;
    bool contribuinte = false;
    QString fj, uf;
    orders::PartyTaxFacts fatos;
};

// Resolves the party once, so that the CFOP pre-check in ExecutaEstorno and the emission in
// EmiteNFeEstorno see the same person type, state and facts. A party with empty fj and estado
// becomes "F" and the branch's state from empresa.
ParteDoEstorno abrirParte(core::AppContext& ctx, const QString& letra, const QString& cliforn)
{
    db::Connection& db = ctx.db();
    ParteDoEstorno p;
    p.cf = core::OpenPartyByCode(db, letra, cliforn).value_or(core::Party{});
    // Taxpayer status is judged on the raw fj and inscription, before the "F" default below is
    // applied.
    p.contribuinte = core::IsIcmsTaxpayer(p.cf.fj, p.cf.inscr);
    p.fj = p.cf.fj.trimmed().isEmpty() ? QStringLiteral("F") : p.cf.fj.trimmed();
    // A blank party state falls back to the state of the session's branch in empresa, so uf is
    // empty only if that is blank too.
    p.uf = p.cf.estado.trimmed().isEmpty()
               ? db.scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}}).toString().trimmed()
               : p.cf.estado.trimmed();
    // The facts carry the resolved uf, not the raw estado of the party.
    p.fatos = {p.cf.codigo, p.uf, p.cf.cidade, p.cf.cgc};
    return p;
}

QString cfopDoEstorno(orders::OrderItemTaxes& taxas, const QString& op, const ParteDoEstorno& p)
{
    // An empty result means the tax tables hold no CFOP for this operation and party. Callers
    // treat that as unrecoverable.
    return taxas.ChooseCfop(op, p.fj, p.uf, false, p.contribuinte, QStringLiteral("Comercial"), QString(), p.fatos);
}
}

QString TFrmConsultaNFe::OperacaoDeEstorno(const QString& op)
{
    // Maps the original order's operation to the reversal's: "8" gives "6", "7" or "Q" gives "5",
    // "K" or "I" gives "G". Any other code, including an empty one, gives empty, which
    // ExecutaEstorno refuses.
    if (op == QLatin1String("8")) return QStringLiteral("6");
    if (op == QLatin1String("7") || op == QLatin1String("Q")) return QStringLiteral("5");
    if (op == QLatin1String("K") || op == QLatin1String("I")) return QStringLiteral("G");
    return {};
}

void TFrmConsultaNFe::ExecutaEstorno()
{
    const QString motivo = EdMotivo->text().trimmed();
    // Counted after trimming. A 13-character reason such as "erro no valor" is refused whatever
    // spaces surround it.
    if (motivo.size() < 15) {
        aviso(QStringLiteral("Informe o motivo do estorno com no mínimo 15 caracteres."), EdMotivo);
        return;
    }
    // Precondition: a search has already filled m_nota, because it is dereferenced here without a
    // check.
    const NotaAchada n = *m_nota;
    // With the simulanfe base flag the tax authority is not consulted and the note is treated as
    // authorised.
    const QString status = orders::BaseFlag(m_ctx.db(), QStringLiteral("simulanfe"))
                               ? QStringLiteral("Autorizada")
                               : m_nfe.ConsultarNFe(n.dtemissao, n.xml, QStringLiteral("Status"), n.tpnf);
    if (status == QLatin1String("Cancelada")) {
        aviso(QStringLiteral("Nota já cancelada no SEFAZ!"));
        return;
    }
    // Any status other than "Autorizada" stops here. Texts starting with "Erro" are not shown
    // again by this dialog.
    if (status != QLatin1String("Autorizada")) {
        if (status == QLatin1String("Inexistente")) aviso(QStringLiteral("Nota inexistente na base do SEFAZ!"));
        else if (!status.startsWith(QLatin1String("Erro"))) aviso(status);
        return;
    }
    // The reversal note needs a CFOP for its operation: without one it could never be authorised, so
    // the order is not cancelled at all.
    {
        // The operation is read from ctr by the note's order number, before any cancellation is
        // done.
        const QString opOriginal = m_ctx.db().scalar(QStringLiteral("SELECT op FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), n.nped}}).toString();
        const QString op = OperacaoDeEstorno(opOriginal);
        orders::TaxTables tabelas = orders::TaxTables::load(m_ctx.db(), m_ctx.session().vFilial);
        orders::OrderItemTaxes taxas(tabelas);
        // The CFOP lookup runs only when the operation is reversible. Both failures share one
        // message, with an empty operation in it when op is empty.
        if (op.isEmpty() || cfopDoEstorno(taxas, op, abrirParte(m_ctx, n.letra, n.cliforn)).isEmpty()) {
            aviso(QStringLiteral("Não há CFOP cadastrado para a operação ") + op +
                  QStringLiteral(" do estorno na tabela de operações. Cadastre-o antes de estornar a nota."));
            return;
        }
    }
    core::WidgetInteraction ui(this);
    CancelamentoNF canc(m_ctx, ui);
    canc.defineTipo(n.letra);
    // The closed-cash check of the plain cancellation is skipped for a reversal.
    canc.ChecaCaixa = false;
    // CarregaPedido fills canc.Ctr, whose party, number, series, type, direction and branch drive
    // the query below.
    if (!canc.CarregaPedido(n.nped)) {
        aviso(QStringLiteral("Pedido ") + QString::number(n.nped) + QStringLiteral(" da nota não encontrado."));
        return;
    }
    // The orders of the note, without the questions of the plain cancellation: the order is undone by
    // a cancellation document, never deleted.
    canc.AxNF.clear();
    {
        // Collects every order of the same note that has no bx value yet, in nped order. A note
        // covering several orders therefore cancels all of them together.
        db::Query q(m_ctx.db(), QStringLiteral("SELECT nped, nsite, nf, op, cliforn, tipo, fpg, bx, vlped, vloutros, vlfrete, vlipi, dtped FROM ctr "
                                               "WHERE cliforn = :c AND nf = :nf AND serie = :s AND tpnf = :t AND es = :es AND filial = :f "
                                               "AND (bx IS NULL OR bx = '') ORDER BY nped"));
        const PedidoCancelar& c = *canc.Ctr;
        q.bind(QStringLiteral(":c"), c.cliforn).bind(QStringLiteral(":nf"), c.nf).bind(QStringLiteral(":s"), c.serie)
            .bind(QStringLiteral(":t"), c.tpnf).bind(QStringLiteral(":es"), c.es).bind(QStringLiteral(":f"), c.filial).exec();
        while (q.next()) {
            PedidoDaNota p;
            p.nped = q.toInt(QStringLiteral("nped"));
            p.nsite = q.toInt(QStringLiteral("nsite"));
            p.nf = q.toInt(QStringLiteral("nf"));
            p.op = q.str(QStringLiteral("op"));
            p.cliforn = q.str(QStringLiteral("cliforn"));
            p.tipo = q.str(QStringLiteral("tipo"));
            p.fpg = q.str(QStringLiteral("fpg"));
            p.bx = q.str(QStringLiteral("bx"));
            p.vlped = q.money(QStringLiteral("vlped"));
            p.vloutros = q.money(QStringLiteral("vloutros"));
            p.vlfrete = q.money(QStringLiteral("vlfrete"));
            p.vlipi = q.money(QStringLiteral("vlipi"));
            p.dtped = q.date(QStringLiteral("dtped"));
            canc.AxNF << p;
        }
    }
    canc.ExcluirOP = false;
    canc.LimparNF = false;
    canc.Memo = motivo;
    // An empty list counts as a failure too. In that case canc.Erro may add nothing to the
    // message.
    if (canc.AxNF.isEmpty() || !canc.CancelaNF()) {
        aviso(QStringLiteral("O pedido ") + QString::number(n.nped) + QStringLiteral(" não foi cancelado:\r") + canc.Erro);
        return;
    }
    // Emission runs only after the cancellation succeeded. Its own failures do not undo that
    // cancellation, and the dialog is accepted either way.
    EmiteNFeEstorno(n, canc.AxNF, canc.Cancelamentos, motivo);
    accept();
}

// Builds the reversal on the first cancellation document. It copies that header, loads the lines
// of every cancellation document, forces the chosen CFOP through the tax check, reserves a number,
// creates the XML, records it and only then sends it. Each failure after the reservation releases
// the number.
void TFrmConsultaNFe::EmiteNFeEstorno(const NotaAchada& n, const QList<PedidoDaNota>& originais, const QList<int>& cancelamentos,
                                      const QString& motivo)
{
    db::Connection& db = m_ctx.db();
    core::Session& s = m_ctx.session();
    // With nothing cancelled there is nothing to reverse, so it returns silently.
    if (cancelamentos.isEmpty() || originais.isEmpty()) return;
    core::WidgetInteraction ui(this);
    const int vNPED = cancelamentos.first();
    const QString op = OperacaoDeEstorno(originais.first().op);
    // Direction flips: "S" becomes "E", and anything else becomes "S".
    const QString es = n.es == QLatin1String("S") ? QStringLiteral("E") : QStringLiteral("S");
    // These session values stay changed after the method returns.
    s.vES = es;
    s.vTipoCF = n.tipocf;
    const ParteDoEstorno pe = abrirParte(m_ctx, n.letra, n.cliforn);
    const core::Party& cf = pe.cf;
    const bool contribuinte = pe.contribuinte;
    const QString fj = pe.fj, uf = pe.uf;
    const orders::PartyTaxFacts parte = pe.fatos;

    orders::TaxTables tabelas = orders::TaxTables::load(db, s.vFilial);
    orders::OrderItemTaxes taxas(tabelas);
    const QString cfop = cfopDoEstorno(taxas, op, pe);
    const QString natureza = QStringLiteral("999 - Estorno de NF-e não cancelada no prazo legal");

    orders::OrderEngine engine(m_ctx);
    // On failure it returns with no message of its own; CopyOrderHeader receives ui for that.
    if (!orders::CopyOrderHeader(engine, op, QStringLiteral("CTR"), vNPED, QStringLiteral("EstornaNFe"), &ui)) return;
    // When the party was not found, the note's own cliforn is kept.
    engine.SetOrderHeaderField(QStringLiteral("cliforn"), cf.codigo.isEmpty() ? n.cliforn : cf.codigo, QStringLiteral("T"));
    engine.header().OP = op;
    engine.header().ES = es;
    // The lines of the cancellation documents (the loader turns their negated quantities and values back).
    for (int doc : cancelamentos) {
        orders::LoadItemsOptions o;
        o.op = op;
        o.lineState = QStringLiteral("I");
        o.keepPrices = true;
        // Lines come from the note's item table, one query for each cancellation document.
        o.lineTable = n.tabelaItens;
        o.mode = QStringLiteral("EstornaNFe");
        o.partyState = uf;
        orders::LoadOrderItems(engine, tabelas,
                               {QStringLiteral("SELECT * FROM ") + n.tabelaItens + QStringLiteral(" WHERE nped = :n ORDER BY nreg"),
                                {{QStringLiteral(":n"), doc}}},
                               o, &ui);
    }
    orders::ItemTaxContext c;
    c.direction = es;
    c.op = op;
    c.use = QStringLiteral("Comercial");
    c.origin = QStringLiteral("Manual");
    // Origin "Manual" with manualCfop makes every line take the CFOP already checked in
    // ExecutaEstorno.
    c.manualCfop = cfop;
    c.personKind = fj;
    c.partySimples = cf.simples;
    c.taxpayer = contribuinte;
    c.serie = n.serie;
    c.tpnf = QStringLiteral("NE");
    c.destUF = uf;
    c.party = parte;
    // A failing check returns before a fiscal number is reserved, so nothing needs releasing.
    if (!orders::CheckOrderTaxes(engine, taxas, c, true, &ui).ok) return;

    // The session's series wins; the original note's series is used only when none is set.
    const QString serie = s.vSNFisc.isEmpty() ? n.serie : s.vSNFisc;
    // An empty number means none was reserved.
    const QString numero = core::NextFiscalNumber(m_ctx, ui, vTpNF, serie);
    if (numero.isEmpty()) return;
    const QDateTime agora = m_ctx.clock().pegaDataHora();
    engine.SetOrderFiscalNumber(numero, QStringLiteral("NE"), serie, cf.cgc);

    const orders::AuxCtr& h = engine.header();
    CriarXMLArgs a;
    a.Op = op;
    a.NaturezaOperacao = natureza;
    a.CFOP = cfop;
    a.ClienteFornecedor = n.cliforn;
    a.TipoCF = n.letra;
    a.Vendedor = h.VENDEDOR;
    a.Transportadora = h.TRANSP;
    a.FreteCta = h.FRETECTA;
    a.Especie = h.ESPECIE;
    a.Peso = h.PESO;
    a.PLiq = h.PLIQ;
    a.QtCompl = h.QTCOMPL;
    a.NSite = h.NSITE;
    a.Rastreamento = h.RASTREAMENTO;
    // The first 44 characters of the note's stored xml value, the length of an access key, become
    // the reference to the reversed note.
    a.cChaveEstorno = n.xml.left(44);
    a.TPNF = QStringLiteral("NE");
    a.DtEmissao = agora;
    a.DtSaida = agora;
    a.Nped = vNPED;
    a.Serie = serie.toInt();
    a.NF = numero.toInt();
    a.ObsFisco = motivo;
    // The reversal carries no payment entries.
    core::AxPgto semPagamento;
    const QString xml = m_nfe.CriarXML(a, PedidoDoMotor(engine, semPagamento), ui);
    // CriarXML reports failure as text starting with "Erro". The reserved number goes back to the
    // series.
    if (xml.startsWith(QLatin1String("Erro"))) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoEstorno, xml);
        core::ReleaseFiscalNumber(m_ctx, ui, vTpNF, serie, QString());
        return;
    }
    if (!GravaNFeEstorno(engine, cancelamentos, cfop, natureza, numero, serie, xml, n.xml.left(44), motivo, fj, uf, agora)) {
        core::ReleaseFiscalNumber(m_ctx, ui, vTpNF, serie, QString());
        return;
    }
    // The record is already committed, so a refusal leaves a stored note for the later reprint
    // list, as the message says.
    const bool autorizada = m_nfe.EmitirNotaDoPedido(vNPED, vTpNF, xml, op);
    if (autorizada) {
        m_nfe.ImprimirNFe(vTpNF, xml, false);
    } else {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoEstorno,
                          QStringLiteral("A NFe foi recusada/invalidada pelo motivo:\r") + m_nfe.MsgMotivo + QLatin1Char(' ') + m_nfe.MsgRetorno +
                              QStringLiteral("\r\rO pedido foi gravado e poderá ser impresso em NFe não Autorizadas."));
    }
}

// Writes the fiscal record, the series lock and the new number on the cancellation orders in one
// transaction. etapa names the step reached, for the error message.
bool TFrmConsultaNFe::GravaNFeEstorno(orders::OrderEngine& engine, const QList<int>& cancelamentos, const QString& cfop,
                                      const QString& natureza, const QString& numero, const QString& serie, const QString& xml,
                                      const QString& chaveRef, const QString& motivo, const QString& fj, const QString& uf,
                                      const QDateTime& data)
{
    db::Connection& db = m_ctx.db();
    QString etapa;
    try {
        db::Transaction tx(db);
        etapa = QStringLiteral("Tabela de Nota Fiscal");
        // The session's current order becomes the reversal's order for the posting below.
        m_ctx.session().vNPED = cancelamentos.first();
        orders::FiscalRecordArgs r;
        r.op = engine.header().OP;
        r.cfop = cfop;
        r.natop = natureza;
        r.status = 9;
        r.ownNote = true;
        r.emission = data;
        // The key stored is the file name part of the XML path.
        r.accessKey = QFileInfo(xml).fileName();
        // The reversed note's key and the reason are kept in the two observation fields.
        r.obs1 = chaveRef;
        r.obs2 = motivo;
        r.personType = fj;
        r.uf = uf;
        const auto linhas = engine.activeLines();
        // The CFOP of the first active line is passed, or empty when the engine has no lines.
        orders::PostOrderFiscalRecord(m_ctx, engine.header(), linhas.empty() ? QString() : linhas.front()->CFOP, r);
        etapa = QStringLiteral("Tabela de Controle de Nota Fiscal");
        core::SetFiscalSeriesLock(m_ctx, vTpNF, serie);
        etapa = QStringLiteral("Tabela de Controle de Pedidos");
        // Every cancellation document gets the new number, series and type, linking it to the
        // reversal note.
        for (int nped : cancelamentos)
            db.execute(QStringLiteral("UPDATE ctr SET nf = :nf, serie = :s, tpnf = :t WHERE nped = :n"),
                       {{QStringLiteral(":nf"), numero.toInt()}, {QStringLiteral(":s"), serie}, {QStringLiteral(":t"), vTpNF},
                        {QStringLiteral(":n"), nped}});
        tx.commit();
        return true;
    } catch (const std::exception&) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoEstorno,
                          QStringLiteral("Ocorreu um erro ao gravar: ") + etapa + QStringLiteral("\r Pedido: ") + QString::number(cancelamentos.first()) +
                              QStringLiteral("  Nota Fiscal: ") + numero + QStringLiteral("\r Entre em contato com a Orvandel e informe este erro"));
        return false;
    }
}

}  // namespace zc::invoicing
