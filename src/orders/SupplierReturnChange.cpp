/*
 * Saves changes to an existing supplier-return order in one transaction. It updates the ctr
 * header, then inserts, updates or deletes each engine line in the given line table. For each line
 * it moves stock for the quantity difference, and in AltPedDev mode it also adjusts the settled
 * count of the source movfor line. For operation "8" it reposts the supplier credit. failedStep
 * names the current step for the failure message, and afterStep, when set, is told of each
 * completed step. The engine's lines change only after the commit: new lines get their numbers and
 * excluded lines are removed.
 */
#include "orders/SupplierReturnChange.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/StockRows.h"
#include "orders/OrderError.h"
#include "orders/OrderSave.h"
#include "orders/PartyCredit.h"
#include "orders/SaveValues.h"
#include "orders/SessionPartyKind.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <stdexcept>

namespace zc::orders {

namespace {

// Quantity and source line of a stored line as they were before this save.
struct StoredReturnLine {
    int qtde = 0;
    int nregant = 0;
};

}  // namespace

SupplierReturnChange::SupplierReturnChange(core::AppContext& ctx, core::Interaction& ui) : m_ctx(ctx), m_ui(ui) {}

// Records the completed step and passes it to the optional callback.
void SupplierReturnChange::reach(const QString& step) {
    failedStep = step;
    if (afterStep) afterStep(step);
}

// Operation "Q", a zero quantity or a missing source line do nothing. The source row is read with
// the dialect's lock clause. Quantity is the change returned and may be negative: with qtde 10 and
// qtbaixa 4, +6 reaches 10 and marks baixa with the operation; +3 leaves baixa null; −6 clamps at
// 0.
void SupplierReturnChange::SettleReturnedLine(const QString& operation, int lineNumber, int quantity) {
    if (operation == QLatin1String("Q") || quantity == 0 || lineNumber <= 0) return;
    db::Connection& db = m_ctx.db();
    db::Query q(db, QStringLiteral("SELECT qtde, qtbaixa FROM movfor WHERE nreg = :r") +
                        db::DialectSql::forUpdate(db.dialect()));
    q.bind(QStringLiteral(":r"), lineNumber).exec();
    if (!q.next()) throw OrderError(QStringLiteral("Item de origem %1 não encontrado").arg(lineNumber));
    const int qtde = q.toInt(QStringLiteral("qtde"));
    const int settled = q.toInt(QStringLiteral("qtbaixa")) + quantity;
    q.finish();
    // More returned than the source line holds would leave its counters beyond its quantity.
    if (settled > qtde)
        throw OrderError(QStringLiteral("Quantidade devolvida maior que a do item de origem %1").arg(lineNumber));
    const int newSettled = settled > 0 ? settled : 0;
    db.execute(QStringLiteral("UPDATE movfor SET qtbaixa = :q, baixa = :b WHERE nreg = :r"),
               {{QStringLiteral(":q"), newSettled},
                {QStringLiteral(":b"), newSettled > 0 && newSettled == qtde ? QVariant(operation) : QVariant()},
                {QStringLiteral(":r"), lineNumber}});
}

// Stock moves by the negated change: returning 3 more lowers "disp" by 3 for the product's di.
// Operation "7" also lowers "consig"; operation "Q" and a zero change move nothing.
void SupplierReturnChange::MoveReturnStock(const QString& operation, const QString& product, int quantity) {
    if (operation == QLatin1String("Q") || quantity == 0) return;
    const QString& filial = m_ctx.session().vFilial;
    const QString di = m_ctx.db().scalar(QStringLiteral("SELECT di FROM livros WHERE nbook = :b"),
                                         {{QStringLiteral(":b"), product}}).toString();
    core::OpenStockRow(m_ctx, product, filial, di, -quantity, QStringLiteral("disp"), m_portals);
    if (operation == QLatin1String("7"))
        core::OpenStockRow(m_ctx, product, filial, di, -quantity, QStringLiteral("consig"), m_portals);
}

// Returns false after showing the message when any step throws. Inserted lines are only remembered
// during the loop, so a rolled-back save leaves the engine's lines as they were.
bool SupplierReturnChange::SaveSupplierReturnChanges(OrderEngine& engine, const QString& mode, const QString& lineTable) {
    db::Connection& db = m_ctx.db();
    core::Session& s = m_ctx.session();
    const AuxCtr& h = engine.header();
    const bool devMode = mode == QLatin1String("AltPedDev");
    const int nped = s.vNPED;
    failedStep = SaveStep::Header;
    lastMessage.clear();
    std::vector<std::pair<AuxPed*, int>> inserted;
    try {
        const QString table = CheckedLineTable(lineTable.trimmed().toLower());
        // The stock columns are read before the transaction opens and are used by every
        // MoveReturnStock call.
        m_portals = core::StockPortalColumns(m_ctx, temSincRawe);
        db::Transaction tx(db);

        // 1. Header.
        db::Params header = HeaderShippingParams(h);
        header.insert(header.end(),
            {{QStringLiteral(":vlped"), MoneyValue(h.TOTALNF)},
             {QStringLiteral(":obs"), NullIfEmpty(h.OBS)},
             {QStringLiteral(":obsnf"), NullIfEmpty(h.OBSNF)},
             {QStringLiteral(":vlfrete"), MoneyValue(h.VLFRETE)},
             {QStringLiteral(":vlseg"), MoneyValue(h.VLSEG)},
             {QStringLiteral(":vlacess"), MoneyValue(h.VLACESS)},
             {QStringLiteral(":n"), nped}});
        const int changed = db.execute(
            QStringLiteral("UPDATE ctr SET vlped = :vlped, transp = :transp, fretecta = :fretecta, qtcompl = :qtcompl, "
                           "especie = :especie, peso = :peso, pliq = :pliq, rastreamento = :rast, npedcli = :npedcli, "
                           "obs = :obs, obsnf = :obsnf, vlfrete = :vlfrete, vlseg = :vlseg, vlacess = :vlacess, "
                           "atualizar = 'S' WHERE nped = :n"),
            header);
        // Exactly one header row must change; otherwise the save stops with the order not found.
        if (changed != 1) throw OrderError(QStringLiteral("Pedido %1 não encontrado").arg(nped));
        QString op, party, tipo;
        int nf = 0;
        {
            // Operation, party, type and note number come from the stored row, not from the engine
            // header, and drive the settling, stock and credit steps. The row is known to exist
            // because the update above changed it.
            db::Query c(db, QStringLiteral("SELECT op, cliforn, tipo, nf FROM ctr WHERE nped = :n"));
            c.bind(QStringLiteral(":n"), nped).exec();
            c.next();
            op = c.str(QStringLiteral("op"));
            party = c.str(QStringLiteral("cliforn"));
            tipo = c.str(QStringLiteral("tipo"));
            nf = c.toInt(QStringLiteral("nf"));
        }
        reach(SaveStep::Header);

        // 2. Lines.
        failedStep = SaveStep::Items;
        const QString insertSql = QStringLiteral(
            "INSERT INTO %1 (nped, nbook, di, tpprod, prcusto, nregant, opant, nf_ant, qtde, qtbaixa, prlista, prunit, "
            "vlvenda, desconto, shortn, filial, vfrete, vseg, voutro) VALUES (:nped, :nbook, :di, :tpprod, :prcusto, "
            ":nregant, :opant, :nfant, :qtde, 0, :prlista, :prunit, :vlvenda, :desconto, :shortn, :fil, :vfrete, :vseg, "
            ":voutro) RETURNING nreg").arg(table);
        // c is the quantity change of each line. A new line counts its whole quantity, and a new
        // excluded line counts 0, so nothing moves. A kept stored line counts new minus stored (5
        // down to 3 gives −2), and a deleted line counts minus its stored quantity.
        for (AuxPed& l : engine.lines()) {
            failedStep = SaveStep::ItemPrefix + l.NBOOK;
            int c = 0;
            if (l.NREG < 1) {
                if (!l.excluded()) {
                    c = l.QTDE;
                    if (devMode) SettleReturnedLine(op, l.NREGANT, c);
                    db::Query ins(db, insertSql);
                    ins.bind({{QStringLiteral(":nped"), nped}, {QStringLiteral(":fil"), s.vFilial}})
                        .bind(LineSaveParams(l))
                        .exec();
                    // The new nreg is 0 if RETURNING gives no row.
                    inserted.emplace_back(&l, ins.next() ? ins.value(0).toInt() : 0);
                }
            } else {
                StoredReturnLine stored;
                {
                    db::Query q(db, QStringLiteral("SELECT qtde, nregant FROM %1 WHERE nreg = :r AND nped = :n").arg(table));
                    q.bind(QStringLiteral(":r"), l.NREG).bind(QStringLiteral(":n"), nped).exec();
                    // A line deleted meanwhile elsewhere cannot be changed or given back twice.
                    if (!q.next()) throw OrderError(QStringLiteral("Item %1 do pedido não encontrado").arg(l.NREG));
                    stored.qtde = q.toInt(QStringLiteral("qtde"));
                    stored.nregant = q.toInt(QStringLiteral("nregant"));
                }
                if (!l.excluded()) {
                    c = l.QTDE - stored.qtde;
                    if (devMode) SettleReturnedLine(op, stored.nregant, c);
                    db.execute(QStringLiteral("UPDATE %1 SET qtde = :q, prlista = :pl, prunit = :pu, vlvenda = :vv, "
                                              "desconto = :d, vfrete = :vf, vseg = :vs, voutro = :vo WHERE nreg = :r")
                                   .arg(table),
                               {{QStringLiteral(":q"), l.QTDE},
                                {QStringLiteral(":pl"), MoneyValue(l.PRLISTA)},
                                {QStringLiteral(":pu"), MoneyValue(l.PRUNIT)},
                                {QStringLiteral(":vv"), MoneyValue(l.VALOR)},
                                {QStringLiteral(":d"), l.DESCONTO},
                                {QStringLiteral(":vf"), MoneyValue(l.VFRETE)},
                                {QStringLiteral(":vs"), MoneyValue(l.VSEG)},
                                {QStringLiteral(":vo"), MoneyValue(l.VOUTRO)},
                                {QStringLiteral(":r"), l.NREG}});
                } else {
                    c = -stored.qtde;
                    if (devMode) SettleReturnedLine(op, stored.nregant, c);
                    db.execute(QStringLiteral("DELETE FROM %1 WHERE nreg = :r").arg(table), {{QStringLiteral(":r"), l.NREG}});
                }
            }
            MoveReturnStock(op, l.NBOOK, c);
            // Each line is reported after its stock move, under its own step name.
            reach(failedStep);
        }

        // 3. The supplier's credit of a purchase return follows the new value.
        if (op == QLatin1String("8")) {
            failedStep = ChangeStep::CreditPrefix + QString::number(nped);
            // The session's party kind is set from the order's type while the credit is posted.
            SessionPartyKind kind(s, tipo);
            // The note number is passed only when positive. A failed posting throws so the whole
            // transaction is abandoned; the shown message comes from the step.
            if (!PostPartyCredit(m_ctx, m_ui, nped, party, nf > 0 ? QString::number(nf) : QString(), h.TOTALNF, QString(),
                                 table))
                throw std::runtime_error("Erro");
            reach(failedStep);
        }

        failedStep = SaveStep::Commit;
        tx.commit();
    } catch (const std::exception& e) {
        lastMessage = SaveFailureMessage(db, e, failedStep);
        m_ui.inform(QStringLiteral("Atenção!"), lastMessage, core::Interaction::Icon::Error);
        qWarning("order change failed at %s: %s", qPrintable(failedStep), e.what());
        return false;
    }
    // After a commit, inserted lines take their nreg, the order number and state "A".
    failedStep.clear();
    for (auto& [line, nreg] : inserted) {
        line->NREG = nreg;
        line->NPED = nped;
        line->ST = QStringLiteral("A");
    }
    auto& lines = engine.lines();
    // Excluded lines are dropped from the engine only after a successful commit.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const AuxPed& l) { return l.excluded(); }), lines.end());
    return true;
}

}  // namespace zc::orders
