/*
 * Saves pending documents (quotes, reservations, supplier and branch orders) and school lists,
 * each inside one database transaction. SavePendingOrder writes the ctrped header, walks the
 * engine's lines deleting, rewriting or inserting rows in the operation's line table, moves stock
 * counters by the difference from what was already counted, then runs the follow-ups of the
 * operation and a quote's down payment. Each step names itself in failedStep and passes through
 * reach, so a throw anywhere rolls back and reports the step last entered. Per-line outcomes are
 * collected during the transaction and replayed onto the engine only after the commit.
 */
#include "orders/PendingOrderSave.h"

#include "orders/SaveValues.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/NumberCounter.h"
#include "orders/OrderSave.h"
#include "orders/PaymentInstalments.h"
#include "orders/StockCounters.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>
#include <vector>

namespace zc::orders {

using core::Stmt;

namespace {

// Thrown when a row the save relies on is missing or an update does not hit exactly one row; it
// ends the save like any other exception.
struct PendingRowGone : std::runtime_error {
    PendingRowGone() : std::runtime_error("pending row no longer there") {}
};

// What one line became, applied to the engine only after the commit.
struct PendingLineResult {
    // Position in engine.lines() at the time of the save; results are replayed in reverse so an
    // erase never shifts a position still to be applied.
    int index = 0;
    bool removed = false;
    int nreg = 0;
};

}  // namespace

// Also used by SavePendingOrder to check that the operation and the line table agree.
QString PendingLineTable(const QString& op) {
    if (op == QLatin1String("O")) return QStringLiteral("orc");
    if (op == QLatin1String("R")) return QStringLiteral("reserva");
    if (op == QLatin1String("P")) return QStringLiteral("pedfor");
    if (op == QLatin1String("X")) return QStringLiteral("pedfil");
    return {};
}

PendingOrderSaver::PendingOrderSaver(core::AppContext& ctx, core::Interaction& ui)
    : m_ctx(ctx), m_ui(ui), m_cache(ctx.db()) {}

void PendingOrderSaver::reach(const QString& step) {
    // failedStep is set before the callback, so a throw from afterStep reports this step.
    failedStep = step;
    if (afterStep) afterStep(step);
}

bool PendingOrderSaver::SavePendingOrder(OrderEngine& engine, const PendingOrderArgs& args) {
    db::Connection& db = m_ctx.db();
    core::Session& s = m_ctx.session();
    const AuxCtr& h = engine.header();
    const QString& op = args.op;
    // The table goes into statement text: only the table of the operation is accepted.
    const QString table = PendingLineTable(op);
    // This throw happens before the try block, so it reaches the caller instead of producing a
    // false return. Example: op "P" with lineTable "orc".
    if (table.isEmpty() || table != args.lineTable)
        throw std::invalid_argument("pending save: operation and line table do not match");
    const bool quote = op == QLatin1String("O");
    const bool branchOrder = op == QLatin1String("X");
    const bool supplierOrder = op == QLatin1String("P");
    failedStep = SaveStep::Header;
    lastMessage.clear();
    std::vector<PendingLineResult> results;
    // vNPED is only updated after the commit, so a failed save of a new document leaves it at 0.
    int nped = vNPED;
    try {
        db::Transaction tx(db);
        const QDateTime now = m_ctx.clock().pegaDataHora();

        // 1. Header: a new document takes its number here, inside the transaction.
        bool wasSent = false;
        if (nped == 0) {
            nped = core::TakeNextNumber(db, QStringLiteral("ctrped"), QStringLiteral("ctrped"), QStringLiteral("nped"));
            Stmt ins(db, &m_cache,
                     QStringLiteral("INSERT INTO ctrped (nped, cliforn, dtped, op, usuario, hora, travapr, filial, priori) "
                                    "VALUES (:n, :cf, :dt, :op, :us, :hora, :trava, :fil, :priori)"));
            // A new quote starts with priority 0; other operations get NULL.
            ins->bind({{QStringLiteral(":n"), nped},
                       {QStringLiteral(":cf"), h.CLIFORN},
                       {QStringLiteral(":dt"), now.date()},
                       {QStringLiteral(":op"), op},
                       {QStringLiteral(":us"), s.vUsuario},
                       {QStringLiteral(":hora"), now.time().toString(QStringLiteral("hh:mm"))},
                       {QStringLiteral(":trava"), args.travapr},
                       {QStringLiteral(":fil"), s.vFilial},
                       {QStringLiteral(":priori"), quote ? QVariant(0) : QVariant()}})
                .exec();
        } else {
            Stmt q(db, &m_cache, QStringLiteral("SELECT dtautoriza FROM ctrped WHERE nped = :n"));
            q->bind(QStringLiteral(":n"), nped).exec();
            // An existing document whose header is gone fails the whole save.
            if (!q->next()) throw PendingRowGone();
            wasSent = !q->isNull(QStringLiteral("dtautoriza"));
        }
        // wasSent tells whether stored lines were already counted in stock; sent also includes a
        // document sent by this save.
        const bool sent = wasSent || args.enviado;
        if (args.enviado && !wasSent) {
            // Payment method and instalments are overwritten only with an order value or with
            // payment EX, EV or DO; otherwise the CASE keeps the stored values. The same flag is
            // bound twice, once per CASE.
            const bool payment = args.orderValue > Money() || args.fpg == QLatin1String("EX") ||
                                 args.fpg == QLatin1String("EV") || args.fpg == QLatin1String("DO");
            Stmt up(db, &m_cache,
                    QStringLiteral("UPDATE ctrped SET env = :env, dtautoriza = :dt, usautoriza = :us, vloutros = :vo, "
                                   "transp = :tr, fpg = CASE WHEN :pay1 = 1 THEN :fpg ELSE fpg END, "
                                   "parc = CASE WHEN :pay2 = 1 THEN :parc ELSE parc END WHERE nped = :n"));
            // A sent quote gets env "P", the other operations "E"; setting dtautoriza here is what
            // makes later saves see the document as sent.
            up->bind({{QStringLiteral(":env"), quote ? QStringLiteral("P") : QStringLiteral("E")},
                      {QStringLiteral(":dt"), now},
                      {QStringLiteral(":us"), s.vUsuario},
                      {QStringLiteral(":vo"), MoneyValue(h.VLFRETE)},
                      {QStringLiteral(":tr"), NullIfEmpty(h.TRANSP)},
                      {QStringLiteral(":pay1"), payment ? 1 : 0},
                      {QStringLiteral(":fpg"), NullIfEmpty(args.fpg)},
                      {QStringLiteral(":pay2"), payment ? 1 : 0},
                      {QStringLiteral(":parc"), args.parc},
                      {QStringLiteral(":n"), nped}})
                .exec();
        }
        {
            Stmt up(db, &m_cache,
                    QStringLiteral("UPDATE ctrped SET vlped = :vl, obs = :obs, vendedor = :vend, dtatual = :dt, "
                                   "entrega = :ent, aluno = :aluno, instituicao = :inst, atualizar = 'S' WHERE nped = :n"));
            // Runs on every save. The session's institution wins over the header's when it is set.
            up->bind({{QStringLiteral(":vl"), MoneyValue(h.TOTALNF)},
                      {QStringLiteral(":obs"), NullIfEmpty(args.obs)},
                      {QStringLiteral(":vend"), NullIfEmpty(h.VENDEDOR)},
                      {QStringLiteral(":dt"), now},
                      {QStringLiteral(":ent"), h.ENTREGA},
                      {QStringLiteral(":aluno"), h.ALUNO},
                      {QStringLiteral(":inst"), NullIfEmpty(s.vInstituicao.isEmpty() ? h.INSTITUICAO : s.vInstituicao)},
                      {QStringLiteral(":n"), nped}})
                .exec();
        }
        reach(SaveStep::Header);

        // 2. Lines, removed ones included.
        failedStep = SaveStep::Items;
        // A zero difference moves nothing; a negative one gives stock back.
        auto moveStock = [&](const AuxPed& l, int qty) {
            if (qty == 0) return;
            UpdateStockCounters(m_ctx, l.NBOOK, op, l.OPANT, l.DI, s.vFilial, qty, h.CLIFORN, &m_cache);
            // A branch order reserves its quantity in the supplying branch.
            if (branchOrder)
                UpdateStockCounters(m_ctx, l.NBOOK, QStringLiteral("R"), QString(), l.DI, h.CLIFORN, qty, h.CLIFORN,
                                    &m_cache);
        };
        // The quantity of a stored line of this document (its stock already counted when it was sent).
        auto storedQty = [&](int nreg) {
            // Reads the quantity as stored now, which is what stock was last counted with.
            Stmt q(db, &m_cache, QStringLiteral("SELECT qtde FROM %1 WHERE nreg = :r AND nped = :n").arg(table));
            q->bind({{QStringLiteral(":r"), nreg}, {QStringLiteral(":n"), nped}}).exec();
            if (!q->next()) throw PendingRowGone();
            return q->toInt(QStringLiteral("qtde"));
        };
        std::vector<AuxPed>& lines = engine.lines();
        for (int i = 0; i < int(lines.size()); ++i) {
            const AuxPed& l = lines[size_t(i)];
            failedStep = SaveStep::ItemPrefix + l.NBOOK;
            PendingLineResult r;
            r.index = i;
            // Stored means saved under a document: both NPED and NREG are set.
            const bool stored = l.NPED > 0 && l.NREG != 0;
            if (l.excluded()) {
                r.removed = true;
                if (stored) {
                    const int before = storedQty(l.NREG);
                    Stmt d(db, &m_cache, QStringLiteral("DELETE FROM %1 WHERE nreg = :r AND nped = :n").arg(table));
                    d->bind({{QStringLiteral(":r"), l.NREG}, {QStringLiteral(":n"), nped}}).exec();
                    // Stock is given back only when the document was sent before this save; a line
                    // removed before sending was never counted. Example: stored 5 on a sent
                    // document moves -5.
                    if (wasSent) moveStock(l, -before);
                }
                results.push_back(r);
                reach(SaveStep::ItemPrefix + l.NBOOK);
                continue;
            }
            // Example: a sent document's line stored with 4 and now 6 moves +2; on the save that
            // sends it, before is 0 and the full 6 moves.
            const int before = stored && wasSent ? storedQty(l.NREG) : 0;
            // Lines of a sent quote are written as reserved ("R"). Otherwise :bx is NULL, so an
            // update keeps the stored baixa and an insert leaves it NULL.
            const bool reserved = quote && sent;
            const db::Params values = {{QStringLiteral(":n"), nped},
                                       {QStringLiteral(":qt"), l.QTDE},
                                       {QStringLiteral(":pl"), MoneyValue(l.PRLISTA)},
                                       {QStringLiteral(":pu"), MoneyValue(l.PRUNIT)},
                                       {QStringLiteral(":desc"), l.DESCONTO},
                                       {QStringLiteral(":vl"), MoneyValue(l.VALOR)},
                                       {QStringLiteral(":di"), NullIfEmpty(l.DI)},
                                       {QStringLiteral(":sh"), NullIfEmpty(l.SHORTN)},
                                       {QStringLiteral(":bx"), reserved ? QVariant(QStringLiteral("R")) : QVariant()},
                                       {QStringLiteral(":env"), reserved},
                                       {QStringLiteral(":fil"), NullIfEmpty(l.FILIAL)}};
            // A supplier-order line taken from the queue (never saved, with the queued row's key) is
            // that row, ordered now; it must still be in the queue.
            const bool fromQueue = l.NPED == 0 && l.NREG != 0;
            if (stored || (fromQueue && supplierOrder)) {
                Stmt u(db, &m_cache,
                       QStringLiteral("UPDATE %1 SET nped = :n, qtde = :qt, prlista = :pl, prunit = :pu, desconto = :desc, "
                                      "vlvenda = :vl, di = :di, shortn = :sh, baixa = COALESCE(:bx, baixa), env = :env, "
                                      "filial = :fil, qtbaixa = 0 WHERE nreg = :r AND nped = :old")
                           .arg(table));
                // :old is this document's number for a stored line and 0 for a queued one, so a
                // queued supplier line is only taken while it still sits in the queue; another
                // result means it was taken or removed.
                u->bind(values).bind({{QStringLiteral(":r"), l.NREG}, {QStringLiteral(":old"), stored ? nped : 0}}).exec();
                if (u->numRowsAffected() != 1) throw PendingRowGone();
                r.nreg = l.NREG;
            } else {
                Stmt ins(db, &m_cache,
                         QStringLiteral("INSERT INTO %1 (nped, nbook, qtde, prlista, prunit, desconto, vlvenda, di, shortn, "
                                        "baixa, env, filial, qtbaixa) VALUES (:n, :nbook, :qt, :pl, :pu, :desc, :vl, :di, "
                                        ":sh, :bx, :env, :fil, 0) RETURNING nreg")
                             .arg(table));
                // A line that is neither stored nor a queued supplier line becomes a new row,
                // including a queued line saved under a branch order.
                ins->bind(values).bind(QStringLiteral(":nbook"), l.NBOOK).exec();
                if (!ins->next()) throw PendingRowGone();
                // The new row's key comes from RETURNING.
                r.nreg = ins->value(0).toInt();
            }
            // Stock moves only for a sent document, by the change against what was already
            // counted.
            if (sent) moveStock(l, l.QTDE - before);
            if (branchOrder && fromQueue) {
                // The queued supplier-order line is now covered by the branch order.
                Stmt d(db, &m_cache, QStringLiteral("DELETE FROM pedfor WHERE nreg = :r AND nped = 0"));
                // Removes the queue row by its key while it is still unordered; if it is already
                // gone nothing is deleted and the save goes on.
                d->bind(QStringLiteral(":r"), l.NREG).exec();
            }
            results.push_back(r);
            reach(SaveStep::ItemPrefix + l.NBOOK);
        }
        reach(SaveStep::Items);

        // 3. After the lines.
        if (supplierOrder) {
            // Only lines without an origin branch are stamped, so origins set earlier stay.
            Stmt u(db, &m_cache,
                   QStringLiteral("UPDATE pedfor SET filorigem = :fil WHERE nped = :n AND filorigem IS NULL"));
            u->bind({{QStringLiteral(":fil"), s.vFilial}, {QStringLiteral(":n"), nped}}).exec();
        } else if (quote || branchOrder) {
            // Quotes and branch orders clear the separated quantity of every line on each save.
            Stmt u(db, &m_cache, QStringLiteral("UPDATE %1 SET qtsep = 0 WHERE nped = :n").arg(table));
            u->bind(QStringLiteral(":n"), nped).exec();
        }

        // 4. The down payment of a quote sent by this save: receivables and cash entries of the quote.
        if (quote && args.enviado && !wasSent && args.orderValue > Money() && !args.downPayment.isEmpty()) {
            failedStep = SaveStep::Finance;
            OrderFinance f;
            f.nped = nped;
            f.quoteNumber = nped;
            f.party = h.CLIFORN;
            f.partyKind = QStringLiteral("C");
            f.op = QStringLiteral("O");
            f.orderFpg = args.fpg;
            f.settled = QStringLiteral("N");
            f.seller = args.seller;
            f.postingDate = now.date();
            if (!args.seller.isEmpty()) {
                Stmt v(db, &m_cache, QStringLiteral("SELECT comissao FROM vendedor WHERE codigo = :c"));
                v->bind(QStringLiteral(":c"), args.seller).exec();
                // An unknown seller leaves sellerRate at its default.
                if (v->next()) f.sellerRate = v->toDouble(QStringLiteral("comissao"));
            }
            // A false return is turned into an exception so the whole save rolls back.
            if (!PostOrderFinance(m_ctx, m_ui, f, args.downPayment, &m_cache))
                throw std::runtime_error("down payment not posted");
            reach(SaveStep::Finance);
        }

        tx.commit();
    } catch (const std::exception& e) {
        // The engine is untouched here because results are applied only after the commit.
        lastMessage = kSaveFailedPrefix + failedStep;
        m_ui.inform(QStringLiteral("Atenção!"), lastMessage, core::Interaction::Icon::Error);
        qWarning("pending order save failed at %s: %s", qPrintable(failedStep), e.what());
        return false;
    }

    // Committed: the lines in memory follow the stored rows.
    std::vector<AuxPed>& lines = engine.lines();
    // Reverse order: with results for positions 1 (removed) and 3, position 3 is updated before
    // position 1 is erased, so it still points at the right line.
    for (auto it = results.rbegin(); it != results.rend(); ++it) {
        if (it->removed) {
            lines.erase(lines.begin() + it->index);
            continue;
        }
        AuxPed& l = lines[size_t(it->index)];
        l.ST = QStringLiteral("A");
        l.NPED = nped;
        l.NREG = it->nreg;
    }
    // The number is published to the saver, the session and the engine's header only on success.
    vNPED = nped;
    s.vNPED = nped;
    engine.header().NPED = nped;
    failedStep.clear();
    return true;
}

// Each call creates a new list with a fresh number: one ctrlista header and one lista row per
// active line. There is no failedStep handling, but reach still runs per line, so afterStep can
// fail the save.
bool PendingOrderSaver::SaveSchoolList(OrderEngine& engine, const QString& school, const QString& serie, Money value) {
    db::Connection& db = m_ctx.db();
    const core::Session& s = m_ctx.session();
    // Reset first, so a failed save leaves listNumber 0.
    listNumber = 0;
    try {
        db::Transaction tx(db);
        const QDateTime now = m_ctx.clock().pegaDataHora();
        const int nped =
            core::TakeNextNumber(db, QStringLiteral("ctrlista"), QStringLiteral("ctrlista"), QStringLiteral("nped"));
        db.execute(QStringLiteral("INSERT INTO ctrlista (nped, dtped, cliforn, serie, vlped, dtatual, usuario, filial, "
                                  "atualizar) VALUES (:n, :dt, :cf, :serie, :vl, :dtat, :us, :fil, 'S')"),
                   {{QStringLiteral(":n"), nped},
                    {QStringLiteral(":dt"), now.date()},
                    {QStringLiteral(":cf"), school},
                    {QStringLiteral(":serie"), NullIfEmpty(serie)},
                    {QStringLiteral(":vl"), MoneyValue(value)},
                    {QStringLiteral(":dtat"), now.date()},
                    {QStringLiteral(":us"), s.vUsuario},
                    {QStringLiteral(":fil"), s.vFilial}});
        for (AuxPed* l : engine.activeLines()) {
            Stmt ins(db, &m_cache,
                     QStringLiteral("INSERT INTO lista (nbook, nped, qtde, prlista, prunit, di, shortn, filial) "
                                    "VALUES (:b, :n, :qt, :pl, :pu, :di, :sh, :fil)"));
            ins->bind({{QStringLiteral(":b"), l->NBOOK},
                       {QStringLiteral(":n"), nped},
                       {QStringLiteral(":qt"), l->QTDE},
                       {QStringLiteral(":pl"), MoneyValue(l->PRLISTA)},
                       {QStringLiteral(":pu"), MoneyValue(l->PRUNIT)},
                       {QStringLiteral(":di"), NullIfEmpty(l->DI)},
                       {QStringLiteral(":sh"), NullIfEmpty(l->SHORTN)},
                       {QStringLiteral(":fil"), s.vFilial}})
                .exec();
            // Each product put on the list is flagged with cadlocal 'S'.
            Stmt cl(db, &m_cache, QStringLiteral("UPDATE livros SET cadlocal = 'S' WHERE nbook = :b"));
            cl->bind(QStringLiteral(":b"), l->NBOOK).exec();
            reach(SaveStep::ItemPrefix + l->NBOOK);
        }
        tx.commit();
        listNumber = nped;
        return true;
    } catch (const std::exception& e) {
        // Only logged; unlike SavePendingOrder, the user is not informed.
        qWarning("school list save failed: %s", e.what());
        return false;
    }
}

}  // namespace zc::orders
