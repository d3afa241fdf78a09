/*
 * Cancels a fiscal note or a stand-alone order together with its stock, cash and finance effects.
 * Callers go through defineTipo, which picks the party type and its item table, then
 * CarregaPedido, which loads the chosen order into Ctr. Next comes ChecaCancNF, which gathers the
 * orders of the same note into AxNF, refuses or asks through Interaction, and sets ExcluirOP and
 * LimparNF. CancelaNF then handles every order of AxNF in one transaction, either deleting it with
 * excluirPedido or answering it with a negated document from cancelarComDocumento. Both give stock
 * back through CancEstoque and reopen earlier postings through CancelaBaixaAnterior.
 */
#include "invoicing/CancelamentoNF.h"

#include "core/AppContext.h"
#include "core/FiscalNumbering.h"
#include "core/Interaction.h"
#include "core/NumberCounter.h"
#include "core/OperationCodes.h"
#include "core/OperationLogs.h"
#include "core/OrderFinanceLookups.h"
#include "core/PartyLookups.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLocale>

namespace zc::invoicing {

namespace {

const QString kAtencaoCanc = QStringLiteral("Atenção!");
const QString kNaoPermitido = QStringLiteral("Cancelamento não permitido!");

// True when op is non-empty and occurs in the list of codes, e.g. "L" in "2ILNM"; an empty op
// never matches, even though contains() would accept it.
bool opEm(const QString& op, const char* codigos) { return !op.isEmpty() && QString::fromLatin1(codigos).contains(op); }

// Brazilian money text with two decimals, e.g. 1234.5 becomes "1.234,50".
QString valorTexto(Money v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2); }

// Blank or whitespace-only text becomes a null QVariant, so the column is written as NULL rather
// than as an empty string.
QVariant nuloSeVazio(const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s); }

// The item table of a party type, one of three known names: safe to write into the SQL text.
QString tabelaItensDoTipo(const QString& tipo) { return core::ItemTableOfPartyType(tipo); }

// Reads the ctr columns that the checks and the cancellation need for one order of the note; the
// caller must have positioned the query on a row.
PedidoDaNota lerPedidoDaNota(const db::Query& q)
{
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
    return p;
}

}  // namespace

CancelamentoNF::CancelamentoNF(core::AppContext& ctx, core::Interaction& ui) : m_ctx(ctx), m_ui(ui) {}

void CancelamentoNF::defineTipo(const QString& tipoParte)
{
    // A single letter is widened before the lookup: "C" becomes "CL", "F" becomes "FF" and any
    // other letter becomes "FI"; longer kinds pass unchanged.
    vTipo = core::PartyTypeOfKind(tipoParte.size() == 1 ? (tipoParte == QLatin1String("C")   ? QStringLiteral("CL")
                                                           : tipoParte == QLatin1String("F") ? QStringLiteral("FF")
                                                                                             : QStringLiteral("FI"))
                                                         : tipoParte);
    // vNomeArq names the item table that every later query uses, so defineTipo must run before
    // CarregaPedido.
    vNomeArq = tabelaItensDoTipo(vTipo);
}

bool CancelamentoNF::CarregaPedido(int nped)
{
    // Cleared first, so a failed load leaves no order selected, and ChecaCancNF and CancelaNF then
    // return false.
    Ctr.reset();
    // Only orders with at least one line in the item table are loaded; the LEFT JOIN keeps an
    // order whose party is missing, with an empty name.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT ctr.*, cl.nome AS nome_parte FROM ctr LEFT JOIN cliforn cl ON ctr.cliforn = cl.codigo "
                                           "AND cl.tipo = :k WHERE ctr.nped = :n AND EXISTS (SELECT 1 FROM ") +
                                vNomeArq + QStringLiteral(" m WHERE m.nped = ctr.nped)"));
    q.bind(QStringLiteral(":k"), vTipo).bind(QStringLiteral(":n"), nped).exec();
    if (!q.next()) return false;
    PedidoCancelar c;
    c.nped = q.toInt(QStringLiteral("nped"));
    c.nf = q.toInt(QStringLiteral("nf"));
    c.parc = q.toInt(QStringLiteral("parc"));
    c.nsite = q.toInt(QStringLiteral("nsite"));
    c.op = q.str(QStringLiteral("op"));
    c.es = q.str(QStringLiteral("es"));
    c.cliforn = q.str(QStringLiteral("cliforn"));
    c.tipo = q.str(QStringLiteral("tipo"));
    c.fpg = q.str(QStringLiteral("fpg"));
    c.caixa = q.str(QStringLiteral("caixa"));
    c.cgr = q.str(QStringLiteral("cgr"));
    c.vendedor = q.str(QStringLiteral("vendedor"));
    c.tpnf = q.str(QStringLiteral("tpnf"));
    c.serie = q.str(QStringLiteral("serie"));
    c.bx = q.str(QStringLiteral("bx"));
    c.filial = q.str(QStringLiteral("filial"));
    c.comissao = q.toDouble(QStringLiteral("comissao"));
    c.dtped = q.date(QStringLiteral("dtped"));
    c.vlped = q.money(QStringLiteral("vlped"));
    c.nome = q.str(QStringLiteral("nome_parte"));
    Ctr = c;
    return true;
}

void CancelamentoNF::CarregaPedidosDaNota(const QString& cliforn, int nf, const QString& serie, const QString& tpnf)
{
    // AxNF is cleared even when nothing is loaded, so the orders of an earlier note never remain.
    AxNF.clear();
    if (nf <= 0) {
        // Without a note number the selected order stands alone.
        if (!Ctr) return;
        db::Query q(m_ctx.db(), QStringLiteral("SELECT * FROM ctr WHERE nped = :n"));
        q.bind(QStringLiteral(":n"), Ctr->nped).exec();
        while (q.next()) AxNF << lerPedidoDaNota(q);
        return;
    }
    // Loads the orders that share party, note number, series, type and branch, sorted by order
    // number; ChecaCancNF rebuilds AxNF with its own query, replacing this list.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT * FROM ctr WHERE cliforn = :c AND nf = :nf AND COALESCE(serie, '') = :s "
                                           "AND COALESCE(tpnf, '') = :t AND filial = :f ORDER BY nped"));
    q.bind({{QStringLiteral(":c"), cliforn}, {QStringLiteral(":nf"), nf}, {QStringLiteral(":s"), serie}, {QStringLiteral(":t"), tpnf},
            {QStringLiteral(":f"), m_ctx.session().vFilial}})
        .exec();
    while (q.next()) AxNF << lerPedidoDaNota(q);
}

bool CancelamentoNF::refusar(const QString& caption, const QString& texto)
{
    // Shows the refusal as an error box and returns false, so a check can end with return
    // refusar(...).
    m_ui.inform(caption, texto, core::Interaction::Icon::Error);
    return false;
}

bool CancelamentoNF::ChecaCancNF()
{
    if (!Ctr) return false;
    const PedidoCancelar& sel = *Ctr;
    db::Connection& db = m_ctx.db();
    const QString filial = m_ctx.session().vFilial;
    // The lock date closes the period for every caller, before anything is asked.
    if (core::ShowFiscalLockMessage(m_ctx, m_ui, QDateTime(sel.dtped, QTime(0, 0)))) return false;

    // 1. The orders of the note. An order without a note number (null or 0) stands alone: grouping
    // by a zero number would take in every order without a note.
    AxNF.clear();
    {
        QString sql;
        db::Params p;
        // With a null or zero note number only the selected order is taken, e.g. nf 0 on order 150
        // gives AxNF = {150}.
        if (sel.nf <= 0) {
            sql = QStringLiteral("SELECT * FROM ctr WHERE nped = :n");
            p = {{QStringLiteral(":n"), sel.nped}};
        } else {
            sql = QStringLiteral("SELECT * FROM ctr WHERE cliforn = :c AND nf = :nf AND ");
            // A blank series is matched against null or empty columns; a given series is bound, so
            // :s is added only in that case.
            sql += sel.serie.trimmed().isEmpty() ? QStringLiteral("COALESCE(serie, '') = '' ") : QStringLiteral("serie = :s ");
            sql += QStringLiteral("AND COALESCE(tpnf, '') = :t AND COALESCE(es, '') = :es AND filial = :f ORDER BY nped");
            p = {{QStringLiteral(":c"), sel.cliforn}, {QStringLiteral(":nf"), sel.nf}, {QStringLiteral(":t"), sel.tpnf},
                 {QStringLiteral(":es"), sel.es}, {QStringLiteral(":f"), filial}};
            if (!sel.serie.trimmed().isEmpty()) p.push_back({QStringLiteral(":s"), sel.serie});
        }
        db::Query q(db, sql);
        q.bind(p).exec();
        while (q.next()) AxNF << lerPedidoDaNota(q);
    }
    // An empty list ends the check without a message.
    if (AxNF.isEmpty()) return false;

    // 2. The text that heads the later messages.
    QString P;
    // Two or more orders add a warning line and a total, e.g. orders of 100,00 and 50,00 end with
    // "Valor Total: 150,00".
    const bool varios = AxNF.size() >= 2;
    if (varios) P += QStringLiteral("ATENÇÃO! Nota Fiscal com vários pedidos!\r");
    Money total;
    for (const PedidoDaNota& o : AxNF) {
        P += QStringLiteral("Pedido: ") + QString::number(o.nped) + QStringLiteral("  ") + sel.nome;
        // Every line shows the party name and note number of the selected order, since all the
        // orders listed share that note.
        if (sel.nf > 0) P += QStringLiteral("  NF: ") + QString::number(sel.nf);
        P += QStringLiteral(" Valor: ") + valorTexto(o.vlped) + QStringLiteral("\r");
        total += o.vlped;
    }
    if (varios) P += QStringLiteral("Valor Total: ") + valorTexto(total) + QStringLiteral("\r");

    // 3. Boletos grouped with other notes must be ungrouped first.
    const QList<core::AgrFinRow> grupos = core::OpenFinanceGroup(m_ctx, sel.nf, sel.serie, sel.tpnf, sel.nped, sel.cliforn);
    // Any open finance group that contains this note or order refuses the cancellation and lists
    // each group.
    if (!grupos.isEmpty()) {
        QString t = P + QStringLiteral("\rATENÇÃO! Esta Nota Fiscal/Pedido faz parte de boleto(s) agrupado(s)!\r\r");
        QList<int> vistos;
        for (const core::AgrFinRow& g : grupos) {
            // A group appears once however many of its rows grupos holds; vistos keeps the groups
            // already listed.
            if (vistos.contains(g.grupo)) continue;
            vistos << g.grupo;
            Money soma;
            for (const core::AgrFinRow& m : grupos) {
                if (m.grupo != g.grupo) continue;
                t += QStringLiteral("Pedido: ") + QString::number(m.nped) + QStringLiteral("  Nota Fiscal: ") + QString::number(m.nf) +
                     QStringLiteral(" Valor: ") + valorTexto(m.vlpgto);
                // The instalment number is added only when it is above 1, e.g. compl_ "2" gives "
                // Parc 2".
                t += m.compl_.toInt() > 1 ? QStringLiteral("  Parc ") + m.compl_ + QStringLiteral("\r") : QStringLiteral("\r");
                soma += m.vlpgto;
            }
            // Lists the open rows of the group (baixa other than 'E') in record order. Each row
            // shows the group's sum and, when it has a discount, the discount and that row's net
            // payment.
            db::Query b(db, QStringLiteral("SELECT nrobanco, dtpgto, vldesc, vlpgto FROM movfin WHERE grupo = :g AND baixa <> 'E' ORDER BY nreg"));
            b.bind(QStringLiteral(":g"), g.grupo).exec();
            while (b.next()) {
                if (!b.isNull(QStringLiteral("nrobanco"))) t += QStringLiteral("Boleto: ") + b.str(QStringLiteral("nrobanco")) + QStringLiteral(" ");
                t += QStringLiteral("Vencto: ") + b.date(QStringLiteral("dtpgto")).toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" Valor: ") +
                     valorTexto(soma);
                const Money desc = b.money(QStringLiteral("vldesc"));
                t += desc > Money() ? QStringLiteral(" - Desc: ") + valorTexto(desc) + QStringLiteral(" = ") + valorTexto(b.money(QStringLiteral("vlpgto"))) +
                                          QStringLiteral("\r\r")
                                    : QStringLiteral("\r\r");
            }
        }
        t += QStringLiteral(">> É necessário desagrupar os boletos antes de cancelar a nota! <<\r\r");
        // The extra warning about slips registered at the bank is added only when vTipo equals
        // "C".
        if (vTipo == QLatin1String("C"))
            t += QStringLiteral("IMPORTANTE: Os boletos anteriores deverão ser cancelados no banco, se já tiverem sido registrados.\r\r");
        return refusar(kNaoPermitido, t);
    }

    // 4. Later operations that depend on the orders, and their money.
    const QString T = vNomeArq;
    // Dependants of every order of the note are looked up through the first order's operation
    // code.
    const QString op1 = AxNF.first().op;
    bool perguntouRemessa = false;
    for (const PedidoDaNota& o : AxNF) {
        const db::Params n = {{QStringLiteral(":n"), o.nped}};
        // A line of the order with qtbaixa above 0 has been drawn on by a later operation.
        // cancelarComDocumento sets qtbaixa to qtde, so an order already cancelled whose lines had
        // positive quantities is refused here.
        bool posterior = db.exists(QStringLiteral("SELECT 1 FROM ") + T + QStringLiteral(" WHERE nped = :n AND qtbaixa > 0"), n);
        // Otherwise, a line anywhere in the table whose nregant points at one of this order's
        // lines, with opant equal to op1, also counts as a dependant.
        if (!posterior)
            posterior = db.exists(QStringLiteral("SELECT 1 FROM ") + T + QStringLiteral(" WHERE nregant IN (SELECT nreg FROM ") + T +
                                      QStringLiteral(" WHERE nped = :n) AND opant = :o"),
                                  {{QStringLiteral(":n"), o.nped}, {QStringLiteral(":o"), op1}});
        if (posterior)
            return refusar(kAtencaoCanc, QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rExiste operação posterior dependente desta"));
        // The money checks apply only to orders with nsite 0 whose op is one of 2, I, L, N or M,
        // or is 6 with a payment form set.
        if (o.nsite != 0 || !(opEm(o.op, "2ILNM") || (o.op == QLatin1String("6") && !o.fpg.trimmed().isEmpty()))) continue;
        bool baixado = false, enviado = false;
        int nfecha = 0;
        db::Query f(db, QStringLiteral("SELECT baixa, rem, nfecha FROM movfin WHERE nped = :n AND filial = :f ORDER BY nreg"));
        f.bind(QStringLiteral(":n"), o.nped).bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
        // Scans all instalments of the order in the branch: any paid one ('S') refuses, any with
        // rem above 0 asks, and the last non-zero nfecha is kept for the cash check.
        while (f.next()) {
            baixado = baixado || f.str(QStringLiteral("baixa")) == QLatin1String("S");
            enviado = enviado || f.toInt(QStringLiteral("rem")) > 0;
            if (f.toInt(QStringLiteral("nfecha")) > 0) nfecha = f.toInt(QStringLiteral("nfecha"));
        }
        if (baixado)
            return refusar(kAtencaoCanc, QStringLiteral("Não é possível cancelar este pedido/Nota Fiscal.\rPossui movimentação financeira já realizada."));
        // The question about finance already sent to the head office is asked at most once per
        // note, however many orders have it.
        if (enviado && !perguntouRemessa) {
            perguntouRemessa = true;
            if (!m_ui.ask(kAtencaoCanc, QStringLiteral("O movimento financeiro já foi enviado para a Matriz.\r"
                                                       "Certifique-se que ainda não foi baixado. Continuar?")))
                return false;
        }
        // Applies only with ChecaCaixa set: a closed cash session (fechado = 1) refuses users who
        // are not admins and asks admins to confirm.
        if (ChecaCaixa && nfecha > 0 && db.exists(QStringLiteral("SELECT 1 FROM ctrcx WHERE nfecha = :c AND fechado = 1"), {{QStringLiteral(":c"), nfecha}})) {
            const bool admin = db.exists(QStringLiteral("SELECT 1 FROM us WHERE nome = :u AND admin = 1"),
                                         {{QStringLiteral(":u"), m_ctx.session().vUsuario}});
            if (!admin) return refusar(kAtencaoCanc, QStringLiteral("O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado"));
            if (!m_ui.ask(kAtencaoCanc, QStringLiteral("O Caixa deste pedido já foi fechado. Continuar a operação?"))) return false;
        }
    }

    // 5. What becomes of the note.
    ExcluirOP = false;
    // Both flags start false, so an order without a note number gets a cancellation document that
    // carries no note.
    LimparNF = false;
    if (sel.nf > 0) {
        db::Query ch(db, QStringLiteral("SELECT statusnf, nossanf FROM nfiscal WHERE cliforn = :c AND nf = :nf AND COALESCE(serie, '') = :s "
                                        "AND COALESCE(tpnf, '') = :t AND COALESCE(es, '') = :es AND filial = :f"));
        ch.bind({{QStringLiteral(":c"), sel.cliforn}, {QStringLiteral(":nf"), sel.nf}, {QStringLiteral(":s"), sel.serie},
                 {QStringLiteral(":t"), sel.tpnf}, {QStringLiteral(":es"), sel.es}, {QStringLiteral(":f"), m_ctx.session().vFilial}})
            .exec();
        // A missing nfiscal row is handled the same way as a note that is not the company's own.
        const bool achou = ch.next();
        const bool nossa = achou && ch.flag(QStringLiteral("nossanf"));
        if (nossa && sel.tpnf == QLatin1String("NF")) {
            // "Yes" keeps the number and marks the note cancelled (LimparNF false); "No" frees the
            // number for reuse (LimparNF true). A note of the company's own with a type other than
            // NF gets neither the question nor a flag.
            LimparNF = !m_ui.ask(kAtencaoCanc, P + QStringLiteral("Deseja cancelar o número da Nota Fiscal?\r"
                                                                  "SIM - A movimentação e a Nota Fiscal serão cancelados\r"
                                                                  "NÃO - A movimentação será cancelada e o número de Nota será excluído para que seja reaproveitado "));
        } else if (!nossa) {
            if (!m_ui.ask(kAtencaoCanc, P + QStringLiteral("A movimentação e a Nota serão excluídas. Continuar?"))) return false;
            // Notes that are not the company's own are deleted with their orders instead of being
            // answered by a document.
            ExcluirOP = true;
        }
    }
    return true;
}

bool CancelamentoNF::CancelaNF()
{
    // Erro and Cancelamentos are reset so that they describe only this run.
    Erro.clear();
    Cancelamentos.clear();
    // Needs CarregaPedido and ChecaCancNF to have filled Ctr and AxNF first.
    if (!Ctr || AxNF.isEmpty()) return false;
    // Deletion needs a non-zero order number on the first order; this is checked before the
    // transaction opens.
    if (ExcluirOP && AxNF.first().nped == 0) {
        m_ui.inform(kAtencaoCanc, QStringLiteral("Operação sem Número de Pedido. Não disponível para Exclusão. Verifique"));
        return false;
    }
    db::Connection& db = m_ctx.db();
    try {
        // All orders and the audit event are written under one transaction, which is committed
        // only after the last of them.
        db::Transaction tx(db);
        for (const PedidoDaNota& p : AxNF) {
            if (ExcluirOP) excluirPedido(p);
            else cancelarComDocumento(p);
        }
        const PedidoDaNota& primeiro = AxNF.first();
        // One CANCPED event is logged, keyed on the first order of the note and carrying Memo.
        core::WriteAuditEvent(m_ctx, QStringLiteral("CANCPED"), primeiro.tipo, primeiro.cliforn, QString(), Memo, primeiro.nped,
                              primeiro.nf > 0 ? QString::number(primeiro.nf) : QString(), QString());
        tx.commit();
    } catch (const std::exception& e) {
        // On any exception the error text is kept for the caller and the new document numbers are
        // dropped, since the commit was never reached.
        Erro = QString::fromUtf8(e.what());
        Cancelamentos.clear();
        return false;
    }
    return true;
}

void CancelamentoNF::cancelarComDocumento(const PedidoDaNota& p)
{
    db::Connection& db = m_ctx.db();
    const PedidoCancelar& sel = *Ctr;
    const core::Session& s = m_ctx.session();
    const QString T = vNomeArq;
    const QDateTime agora = m_ctx.clock().pegaDataHora();
    // comNota is false when the number is being freed or the order had no note; the new document
    // then carries no note number, series or type.
    const bool comNota = !LimparNF && sel.nf > 0;

    // The cancellation document.
    const int novo = core::TakeNextNumber(db, QStringLiteral("ctr"), QStringLiteral("ctr"), QStringLiteral("nped"));
    // The document has op '0', the selected order's op in bx, negated values (e.g. vlped 100,00 is
    // stored as -100,00) and an obsnf such as "Pedido Cancelado: 150  NF: 4321". The user name is
    // cut to 10 characters and the time is kept as HH:mm.
    db.execute(QStringLiteral("INSERT INTO ctr (nped, op, cliforn, tipo, es, fpg, parc, caixa, comissao, cgr, vendedor, usuario, hora, dtped, "
                              "dt_docto, vlped, vloutros, vlfrete, vlipi, nf, serie, tpnf, bx, filial, atualizar, obsnf) VALUES (:n, '0', :c, "
                              ":ti, :es, :fpg, :parc, :cx, :com, :cgr, :vd, :us, :hora, :dt, :dtd, :vl, :vo, :vf, :vi, :nf, :se, :tp, :bx, :fil, "
                              "'S', :obs)"),
               {{QStringLiteral(":n"), novo},
                {QStringLiteral(":c"), sel.cliforn},
                {QStringLiteral(":ti"), sel.tipo},
                {QStringLiteral(":es"), sel.es},
                {QStringLiteral(":fpg"), nuloSeVazio(sel.fpg)},
                {QStringLiteral(":parc"), sel.parc},
                {QStringLiteral(":cx"), nuloSeVazio(sel.caixa)},
                {QStringLiteral(":com"), sel.comissao},
                {QStringLiteral(":cgr"), nuloSeVazio(sel.cgr)},
                {QStringLiteral(":vd"), nuloSeVazio(sel.vendedor)},
                {QStringLiteral(":us"), s.vUsuario.left(10)},
                {QStringLiteral(":hora"), agora.time().toString(QStringLiteral("HH:mm"))},
                {QStringLiteral(":dt"), agora.date()},
                {QStringLiteral(":dtd"), agora},
                {QStringLiteral(":vl"), QVariant::fromValue(-p.vlped)},
                {QStringLiteral(":vo"), QVariant::fromValue(-p.vloutros)},
                {QStringLiteral(":vf"), QVariant::fromValue(-p.vlfrete)},
                {QStringLiteral(":vi"), QVariant::fromValue(-p.vlipi)},
                {QStringLiteral(":nf"), comNota ? QVariant(sel.nf) : QVariant()},
                {QStringLiteral(":se"), comNota ? nuloSeVazio(sel.serie) : QVariant()},
                {QStringLiteral(":tp"), comNota ? nuloSeVazio(sel.tpnf) : QVariant()},
                {QStringLiteral(":bx"), sel.op},
                {QStringLiteral(":fil"), s.vFilial},
                {QStringLiteral(":obs"), QStringLiteral("Pedido Cancelado: ") + QString::number(sel.nped) + QStringLiteral("  ") + sel.tpnf +
                                             QStringLiteral(": ") + (sel.nf > 0 ? QString::number(sel.nf) : QString())}});
    // The new document numbers are collected for the caller, one per order of the note.
    Cancelamentos << novo;

    // Its lines: a negated copy of every line, and the stock and earlier lines given back.
    struct Linha {
        // Keeps from each original line only what the second pass needs.
        int nreg = 0, nregant = 0, qtde = 0;
        QString nbook, di, opant;
    };
    QList<Linha> linhas;
    {
        db::Query m(db, QStringLiteral("SELECT * FROM ") + T + QStringLiteral(" WHERE nped = :n ORDER BY nreg"));
        m.bind(QStringLiteral(":n"), p.nped).exec();
        while (m.next()) {
            Linha l{m.toInt(QStringLiteral("nreg")), m.toInt(QStringLiteral("nregant")), m.toInt(QStringLiteral("qtde")),
                    m.str(QStringLiteral("nbook")), m.str(QStringLiteral("di")), m.str(QStringLiteral("opant"))};
            const Money prunit = m.money(QStringLiteral("prunit"));
            // Each copy points back to its original (nregant is the original's nreg, opant is the
            // selected op) and negates the quantity, pricing its value from it: prunit 12,50 and
            // qtde 3 give qtde -3 and vlvenda -37,50. Its baixa is the original's opant, or '0'
            // when that is blank.
            db.execute(QStringLiteral("INSERT INTO ") + T +
                           QStringLiteral(" (nped, nbook, di, tpprod, prcusto, prlista, prunit, desconto, shortn, nregant, opant, nf_ant, qtde, "
                                          "vlvenda, baixa, filial) VALUES (:n, :b, :di, :tp, :pc, :pl, :pu, :de, :sh, :ra, :oa, :nfa, :q, :vv, "
                                          ":bx, :fil)"),
                       {{QStringLiteral(":n"), novo},
                        {QStringLiteral(":b"), l.nbook},
                        {QStringLiteral(":di"), m.value(QStringLiteral("di"))},
                        {QStringLiteral(":tp"), m.value(QStringLiteral("tpprod"))},
                        {QStringLiteral(":pc"), m.value(QStringLiteral("prcusto"))},
                        {QStringLiteral(":pl"), m.value(QStringLiteral("prlista"))},
                        {QStringLiteral(":pu"), QVariant::fromValue(prunit)},
                        {QStringLiteral(":de"), m.value(QStringLiteral("desconto"))},
                        {QStringLiteral(":sh"), m.value(QStringLiteral("shortn"))},
                        {QStringLiteral(":ra"), l.nreg},
                        {QStringLiteral(":oa"), sel.op},
                        {QStringLiteral(":nfa"), sel.nf > 0 ? QVariant(sel.nf) : QVariant()},
                        {QStringLiteral(":q"), -l.qtde},
                        {QStringLiteral(":vv"), QVariant::fromValue((prunit * int64_t(-l.qtde)).rounded(2))},
                        {QStringLiteral(":bx"), l.opant.trimmed().isEmpty() ? QStringLiteral("0") : l.opant},
                        {QStringLiteral(":fil"), s.vFilial}});
            linhas << l;
        }
    }
    // Stock and earlier postings are changed in a second pass, after every copy has been inserted.
    for (const Linha& l : linhas) {
        // No stock movement is given back when the selected op is I, Q or T.
        if (!opEm(sel.op, "IQT")) CancEstoque(l.nbook, sel.op, l.opant, l.qtde, l.di);
        // The original line is marked with baixa '0' and as fully drawn (qtbaixa = qtde).
        db.execute(QStringLiteral("UPDATE ") + T + QStringLiteral(" SET baixa = '0', qtbaixa = qtde WHERE nreg = :r"), {{QStringLiteral(":r"), l.nreg}});
        if (l.nregant > 0 && !opEm(sel.op, "IQ")) CancelaBaixaAnterior(l.opant, l.nregant, l.qtde);
    }

    // Money of a sale: a negated cash entry per cash entry, credit used given back, instalments closed.
    if (opEm(p.op, "2ILN")) {
        // The cash rows of the order are read into memory before any reversing row is inserted.
        struct Entrada {
            int nreg = 0, nf = 0;
            QString dc, fpg, ndocto, cliforn, caixa, cgr, serie;
            Money valor;
            int nped = 0;
        };
        QList<Entrada> caixa;
        db::Query c(db, QStringLiteral("SELECT * FROM caixa WHERE nped = :n ORDER BY nreg"));
        c.bind(QStringLiteral(":n"), p.nped).exec();
        while (c.next())
            caixa << Entrada{c.toInt(QStringLiteral("nreg")), c.toInt(QStringLiteral("nf")), c.str(QStringLiteral("dc")), c.str(QStringLiteral("fpg")),
                             c.str(QStringLiteral("ndocto")), c.str(QStringLiteral("cliforn")), c.str(QStringLiteral("caixa")),
                             c.str(QStringLiteral("cgr")), c.str(QStringLiteral("serie")), c.money(QStringLiteral("valor")), c.toInt(QStringLiteral("nped"))};
        // The customer's name is looked up once, from the first cash row, and used for every
        // description.
        const QString nome = caixa.isEmpty() ? QString() : core::CustomerName(db, caixa.first().cliforn);
        for (const Entrada& e : caixa) {
            // semNota holds for rows without a note (nf below 1) or when the number is freed. The
            // description then names the order, e.g. "Cancelamento Ped 150" followed by the name,
            // and otherwise names the note; it is cut to 70 characters.
            const bool semNota = e.nf < 1 || LimparNF;
            db.execute(QStringLiteral("INSERT INTO caixa (nped, dc, fpg, ndocto, cliforn, caixa, cgr, data, dtvencto, valor, filial, descricao, nf, serie) "
                                      "VALUES (:n, :dc, :fpg, :doc, :cf, :cx, :cgr, :d, :d2, :v, :fil, :desc, :nf, :se)"),
                       {{QStringLiteral(":n"), novo},
                        {QStringLiteral(":dc"), e.dc},
                        {QStringLiteral(":fpg"), e.fpg},
                        {QStringLiteral(":doc"), nuloSeVazio(e.ndocto)},
                        {QStringLiteral(":cf"), e.cliforn},
                        {QStringLiteral(":cx"), nuloSeVazio(e.caixa)},
                        {QStringLiteral(":cgr"), nuloSeVazio(e.cgr)},
                        {QStringLiteral(":d"), agora.date()},
                        {QStringLiteral(":d2"), agora.date()},
                        {QStringLiteral(":v"), QVariant::fromValue(-e.valor)},
                        {QStringLiteral(":fil"), s.vFilial},
                        {QStringLiteral(":desc"), ((semNota ? QStringLiteral("Cancelamento Ped ") + QString::number(e.nped)
                                                            : QStringLiteral("Cancelamento NF ") + QString::number(e.nf)) +
                                                   QStringLiteral(" ") + nome).left(70)},
                        {QStringLiteral(":nf"), semNota ? QVariant() : QVariant(e.nf)},
                        {QStringLiteral(":se"), semNota ? QVariant() : nuloSeVazio(e.serie)}});
            // When the number is freed, the original cash row also loses its note and series.
            if (LimparNF && e.nf > 0)
                db.execute(QStringLiteral("UPDATE caixa SET nf = 0, serie = '' WHERE nreg = :r"), {{QStringLiteral(":r"), e.nreg}});
            if (e.fpg == QLatin1String("CL")) {
                const db::Params r = {{QStringLiteral(":r"), e.nreg}};
                // A credcl entry used by this row is reopened only when exactly one credcl row
                // points at it.
                if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM credcl WHERE nregcx = :r"), r).toInt() == 1)
                    db.execute(QStringLiteral("UPDATE credcl SET nregfin = 0, nregcx = 0, baixa = 'N', vlbaixa = 0 WHERE nregcx = :r"), r);
            }
        }
        const db::Params pf = {{QStringLiteral(":n"), p.nped}, {QStringLiteral(":f"), s.vFilial}};
        // Every instalment of the order in the branch is closed with 'E'; rem and ret are zeroed
        // only for payment form BR.
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = CASE WHEN fpg = 'BR' THEN 0 ELSE rem END, "
                                  "ret = CASE WHEN fpg = 'BR' THEN 0 ELSE ret END WHERE nped = :n AND filial = :f"),
                   pf);
        // When the number is freed, the instalments drop their note number and series as well.
        if (LimparNF)
            db.execute(QStringLiteral("UPDATE movfin SET nf = 0, serie = '' WHERE nped = :n AND filial = :f AND nf > 0"), pf);
    }
    // Payables of a purchase are closed, unless the installation keeps them.
    if (opEm(p.op, "6M") && core::ReadBaseObs(db).mid(1, 1) != QLatin1String("A"))
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0 WHERE nped = :n AND cliforn = :c AND tipo = 'F'"),
                   {{QStringLiteral(":n"), p.nped}, {QStringLiteral(":c"), p.cliforn}});
    if (p.op == QLatin1String("8")) db.execute(QStringLiteral("DELETE FROM credff WHERE nped = :n"), {{QStringLiteral(":n"), p.nped}});
    if (p.op == QLatin1String("4")) db.execute(QStringLiteral("DELETE FROM credcl WHERE nped = :n"), {{QStringLiteral(":n"), p.nped}});

    const db::Params n = {{QStringLiteral(":n"), p.nped}};
    // The original order is marked with bx '0' and atualizar 'S'; when the number is freed, its
    // note, series and type become null.
    db.execute(LimparNF ? QStringLiteral("UPDATE ctr SET bx = '0', atualizar = 'S', nf = NULL, serie = NULL, tpnf = NULL WHERE nped = :n")
                        : QStringLiteral("UPDATE ctr SET bx = '0', atualizar = 'S' WHERE nped = :n"),
               n);
    // When the number is freed the note row is deleted; otherwise it is kept with es 'C'.
    if (sel.nf > 0)
        db.execute(LimparNF ? QStringLiteral("DELETE FROM nfiscal WHERE nped = :n") : QStringLiteral("UPDATE nfiscal SET es = 'C' WHERE nped = :n"), n);
}

void CancelamentoNF::excluirPedido(const PedidoDaNota& p)
{
    db::Connection& db = m_ctx.db();
    const PedidoCancelar& sel = *Ctr;
    const QString T = vNomeArq;
    const db::Params n = {{QStringLiteral(":n"), p.nped}};
    struct Linha {
        int nregant = 0, qtde = 0;
        QString nbook, di, opant;
    };
    QList<Linha> linhas;
    {
        // The lines are read before anything is deleted, so stock and earlier postings can be
        // given back from them.
        db::Query m(db, QStringLiteral("SELECT nbook, di, opant, nregant, qtde FROM ") + T + QStringLiteral(" WHERE nped = :n ORDER BY nreg"));
        m.bind(n).exec();
        while (m.next())
            linhas << Linha{m.toInt(QStringLiteral("nregant")), m.toInt(QStringLiteral("qtde")), m.str(QStringLiteral("nbook")),
                            m.str(QStringLiteral("di")), m.str(QStringLiteral("opant"))};
    }
    for (const Linha& l : linhas) {
        // When the selected op is I, Q or T, no line gives back stock or earlier postings.
        if (opEm(sel.op, "IQT")) continue;
        CancEstoque(l.nbook, sel.op, l.opant, l.qtde, l.di);
        if (l.nregant > 0) CancelaBaixaAnterior(l.opant, l.nregant, l.qtde);
    }
    // Deletes the items, then the cash rows for ops 2, I, L and N, the order, its note row when it
    // had a note number, and its difped rows; instalments are closed with 'E' rather than deleted.
    db.execute(QStringLiteral("DELETE FROM ") + T + QStringLiteral(" WHERE nped = :n"), n);
    if (opEm(p.op, "2ILN")) {
        db.execute(QStringLiteral("DELETE FROM caixa WHERE nped = :n"), n);
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0 WHERE nped = :n"), n);
    }
    // For ops 6 and M the instalments are closed, unless the second character of the installation
    // flags is 'A'.
    if (opEm(p.op, "6M") && core::ReadBaseObs(db).mid(1, 1) != QLatin1String("A"))
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0 WHERE nped = :n"), n);
    db.execute(QStringLiteral("DELETE FROM ctr WHERE nped = :n"), n);
    if (sel.nf > 0) db.execute(QStringLiteral("DELETE FROM nfiscal WHERE nped = :n"), n);
    db.execute(QStringLiteral("DELETE FROM difped WHERE nped = :n"), n);
}

// Adds one cancelled line's quantity back into the branch's estoque row, creating the row when it
// is missing; each counter gets a signed delta chosen from op and opant.
void CancelamentoNF::CancEstoque(const QString& nbook, const QString& op, const QString& opant, int qtde, const QString& di)
{
    db::Connection& db = m_ctx.db();
    const PedidoCancelar& sel = *Ctr;
    const int q = qtde;
    int disp = 0, dp = 0, exame = 0, consig = 0, qtped = 0, reserva = 0, ev = 0;
    // Concatenated op and opant pairs that leave disp unchanged, e.g. op "2" and opant "1" give
    // "21".
    static const QStringList kMantemDisp = {QStringLiteral("21"), QStringLiteral("L1"), QStringLiteral("2E"), QStringLiteral("LE"), QStringLiteral("65")};
    if (!kMantemDisp.contains(op + opant) && !opEm(op, "MNPR")) {
        // Otherwise disp moves against the op's direction in tpop: qtde 5 of an op with es 'E'
        // gives -5, and any other es gives +5.
        const QString es = db.scalar(QStringLiteral("SELECT es FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), op}}).toString();
        disp = es == QLatin1String("E") ? -q : q;
    }
    // The deposit branch: the document's own direction decides, as it did when it was saved.
    if (sel.tipo == QLatin1String("X") && sel.cliforn == QLatin1String("DP")) dp = sel.es == QLatin1String("E") ? q : -q;
    // The op's own counter is reduced and the counter of the operation it drew on is restored: op
    // "2", opant "1" and qtde 3 leave disp at 0 and add 3 to exame.
    if (op == QLatin1String("1")) exame -= q;
    if (opant == QLatin1String("1")) exame += q;
    if (op == QLatin1String("5")) consig -= q;
    // Opant Q restores consig the same way as 5, and opant O restores reserva the same way as R.
    if (opant == QLatin1String("5") || opant == QLatin1String("Q")) consig += q;
    if (op == QLatin1String("P")) qtped -= q;
    if (opant == QLatin1String("P")) qtped += q;
    if (op == QLatin1String("R")) reserva -= q;
    if (opant == QLatin1String("R") || opant == QLatin1String("O")) reserva += q;
    if (op == QLatin1String("E")) ev -= q;
    if (opant == QLatin1String("E")) ev += q;
    // An upsert on (nbook, filial): a new row starts at the deltas, while an existing row adds
    // them to its counters with null read as 0; di is overwritten, and becomes null when blank.
    db.execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, dp, reserva, qtped, exame, consig, ev, qtsep, dtatu, atualizar, di) "
                              "VALUES (:b, :f, :d1, :d2, :d3, :d4, :d5, :d6, :d7, 0, :t, 'S', :di) ON CONFLICT (nbook, filial) DO UPDATE SET "
                              "disp = COALESCE(estoque.disp, 0) + :e1, dp = COALESCE(estoque.dp, 0) + :e2, "
                              "reserva = COALESCE(estoque.reserva, 0) + :e3, qtped = COALESCE(estoque.qtped, 0) + :e4, "
                              "exame = COALESCE(estoque.exame, 0) + :e5, consig = COALESCE(estoque.consig, 0) + :e6, "
                              "ev = COALESCE(estoque.ev, 0) + :e7, dtatu = :t2, atualizar = 'S', di = :di2"),
               {{QStringLiteral(":b"), nbook},  {QStringLiteral(":f"), m_ctx.session().vFilial},
                {QStringLiteral(":d1"), disp},  {QStringLiteral(":d2"), dp}, {QStringLiteral(":d3"), reserva}, {QStringLiteral(":d4"), qtped},
                {QStringLiteral(":d5"), exame}, {QStringLiteral(":d6"), consig}, {QStringLiteral(":d7"), ev},
                {QStringLiteral(":e1"), disp},  {QStringLiteral(":e2"), dp}, {QStringLiteral(":e3"), reserva}, {QStringLiteral(":e4"), qtped},
                {QStringLiteral(":e5"), exame}, {QStringLiteral(":e6"), consig}, {QStringLiteral(":e7"), ev},
                {QStringLiteral(":t"), m_ctx.clock().pegaDataHora()}, {QStringLiteral(":t2"), m_ctx.clock().pegaDataHora()},
                {QStringLiteral(":di"), nuloSeVazio(di)}, {QStringLiteral(":di2"), nuloSeVazio(di)}});
}

// Gives back the qtde drawn from the earlier line nregant, in the table chosen by opant, and
// resets the state of the order that line belongs to.
void CancelamentoNF::CancelaBaixaAnterior(const QString& opant, int nregant, int qtde)
{
    db::Connection& db = m_ctx.db();
    // R, P and O point at reserva, pedfor and orc; any other opant points back into the item table
    // itself.
    const QString tabela = opant == QLatin1String("R")   ? QStringLiteral("reserva")
                           : opant == QLatin1String("P") ? QStringLiteral("pedfor")
                           : opant == QLatin1String("O") ? QStringLiteral("orc")
                                                         : vNomeArq;
    const db::Params r = {{QStringLiteral(":r"), nregant}};
    db::Query b(db, QStringLiteral("SELECT nped, qtde, qtbaixa FROM ") + tabela + QStringLiteral(" WHERE nreg = :r"));
    b.bind(r).exec();
    if (b.next()) {
        const int anterior = b.toInt(QStringLiteral("nped"));
        // E.g. qtbaixa 10 with qtde 4 leaves restante 6.
        const int restante = b.toInt(QStringLiteral("qtbaixa")) - qtde;
        // Nothing is changed when a second row shares the same nreg; only a single match is
        // updated.
        const bool outra = b.next();
        if (!outra) {
            // A line left partly drawn, e.g. restante 6 of qtde 10, also has its baixa cleared, or
            // set to 'R' for opant O; when restante is at or above qtde, only qtbaixa changes.
            if (restante < db.scalar(QStringLiteral("SELECT qtde FROM ") + tabela + QStringLiteral(" WHERE nreg = :r"), r).toInt())
                db.execute(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET qtbaixa = :q, baixa = :b WHERE nreg = :r"),
                           {{QStringLiteral(":q"), restante}, {QStringLiteral(":b"), opant == QLatin1String("O") ? QStringLiteral("R") : QString()},
                            {QStringLiteral(":r"), nregant}});
            else
                db.execute(QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET qtbaixa = :q WHERE nreg = :r"),
                           {{QStringLiteral(":q"), restante}, {QStringLiteral(":r"), nregant}});
            const db::Params e = {{QStringLiteral(":e"), anterior}};
            // Reopens the earlier order in ctrped: env 'P' for O, plus stsite 95 when nsite is
            // above 0; env 'E' for R and P.
            if (opant == QLatin1String("O")) {
                db.execute(QStringLiteral("UPDATE ctrped SET env = 'P' WHERE nped = :e"), e);
                db.execute(QStringLiteral("UPDATE ctrped SET stsite = 95 WHERE nped = :e AND nsite > 0 AND stsite <> 95"), e);
            } else if (opant == QLatin1String("R") || opant == QLatin1String("P")) {
                db.execute(QStringLiteral("UPDATE ctrped SET env = 'E' WHERE nped = :e"), e);
            }
        }
    }
    // For opant Q, the latest movfor line drawn from the same nregant with baixa '6' and opant '5'
    // is also given back, by the same partly-drawn rule.
    if (opant == QLatin1String("Q")) {
        db::Query m(db, QStringLiteral("SELECT nreg, qtde, qtbaixa FROM movfor WHERE nregant = :r AND baixa = '6' AND opant = '5' ORDER BY nreg DESC"));
        m.bind(r).exec();
        if (m.next()) {
            const int restante = m.toInt(QStringLiteral("qtbaixa")) - qtde;
            db.execute(restante < m.toInt(QStringLiteral("qtde")) ? QStringLiteral("UPDATE movfor SET qtbaixa = :q, baixa = '' WHERE nreg = :r")
                                                                   : QStringLiteral("UPDATE movfor SET qtbaixa = :q WHERE nreg = :r"),
                       {{QStringLiteral(":q"), restante}, {QStringLiteral(":r"), m.toInt(QStringLiteral("nreg"))}});
        }
    }
}

}  // namespace zc::invoicing
