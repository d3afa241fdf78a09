/*
 * Returns a party's goods on exam in one order. examHeaders reads the party's exam headers
 * (operation "1") in the session branch. PreencheAxExame turns them into held rows, and each row
 * with quantity becomes a line in an OrderEngine. OrderSaver saves the order inside a transaction;
 * the order and its movcli lines are then moved to the first free number from `from` and dated at
 * the limit before the commit. ExamHoldingParties gives the parties to run this for, and
 * FirstFreeOrderNumber chooses the number.
 */
#include "heldgoods/BulkExamReturn.h"

#include "core/AppContext.h"
#include "core/ProductLookups.h"
#include "core/UserMessageError.h"
#include "core/WorkSets.h"
#include "orders/CounterSave.h"
#include "orders/OrderEngine.h"
#include "orders/OrderSave.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::heldgoods {

namespace {

// Written into both OBS and OBSNF of every return order.
const QString kObs = QStringLiteral("Ajuste de Estoque de Vendedor");

QList<core::ExamHeader> examHeaders(core::AppContext& ctx, const QString& party, const QDate& limit) {
    // Only the party's exam headers dated up to the limit in the session branch, in order-number
    // order.
    db::Query q(ctx.db(), QStringLiteral("SELECT nped, dtped, filial, op, tipo, nf, vendedor FROM ctr WHERE dtped <= :d AND cliforn = :c "
                                         "AND op = '1' AND filial = :f ORDER BY nped"));
    q.bind(QStringLiteral(":d"), limit).bind(QStringLiteral(":c"), party).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    QList<core::ExamHeader> out;
    while (q.next()) {
        core::ExamHeader h;
        h.nped = q.toInt(QStringLiteral("nped"));
        h.dtped = QDateTime(q.value(QStringLiteral("dtped")).toDate(), QTime());
        h.filial = q.str(QStringLiteral("filial"));
        h.op = q.str(QStringLiteral("op"));
        // Exams go to customers: their lines are customer lines even where the kind was never written.
        h.tipo = q.str(QStringLiteral("tipo")).isEmpty() ? QStringLiteral("C") : q.str(QStringLiteral("tipo"));
        h.NF = q.toInt(QStringLiteral("nf"));
        h.vendedor = q.str(QStringLiteral("vendedor"));
        out.append(h);
    }
    return out;
}

}  // namespace

QList<HoldingParty> ExamHoldingParties(core::AppContext& ctx, const QDate& limit) {
    // Only lines whose baixa is null or empty count; COALESCE keeps a null qtbaixa from making the
    // sum null, so lines with qtde 3 and 2 and qtbaixa null and 1 give qtde 5, qtbaixa 1.
    db::Query q(ctx.db(), QStringLiteral(
        "SELECT ctr.cliforn, SUM(ex.qtde) AS qtde, SUM(COALESCE(ex.qtbaixa, 0)) AS qtbaixa FROM ctr INNER JOIN movcli ex ON ctr.nped = ex.nped "
        "WHERE ctr.op = '1' AND ctr.dtped <= :d AND (ex.baixa IS NULL OR ex.baixa = '') AND ctr.filial = :f "
        "GROUP BY ctr.cliforn ORDER BY ctr.cliforn"));
    q.bind(QStringLiteral(":d"), limit).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    QList<HoldingParty> out;
    while (q.next()) out.append({q.str(QStringLiteral("cliforn")), q.toInt(QStringLiteral("qtde")), q.toInt(QStringLiteral("qtbaixa"))});
    return out;
}

int FirstFreeOrderNumber(core::AppContext& ctx, int from, int own) {
    // Starts at 1 when `from` is below 1 and runs one query per number; `own` stops the search
    // even though that order exists. With orders 1 and 2 present and `from` 0, own 5 gives 3,
    // while own 2 gives 2.
    int n = std::max(from, 1);
    while (n != own && !ctx.db().scalar(QStringLiteral("SELECT nped FROM ctr WHERE nped = :n"), {{QStringLiteral(":n"), n}}).isNull()) ++n;
    return n;
}

int ReturnPartyExams(core::AppContext& ctx, core::Interaction& ui, const QString& party, const QDate& limit, int from) {
    const QList<core::AxExameRow> held = core::PreencheAxExame(ctx, examHeaders(ctx, party, limit), QStringLiteral("Dev.Exame"));
    if (held.isEmpty()) return 0;
    db::Connection& db = ctx.db();
    db::Query p(db, QStringLiteral("SELECT vendedor, estado FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    p.bind(QStringLiteral(":c"), party).exec();
    // A party not found as a customer still gets its return, with blank seller and state.
    const bool found = p.next();
    const QString seller = found ? p.str(QStringLiteral("vendedor")) : QString();
    const QString uf = found ? p.str(QStringLiteral("estado")) : QString();

    orders::OrderEngine engine(ctx);
    engine.NewOrderHeader();
    engine.SetOrderParty(QStringLiteral("3"), party, QStringLiteral("C"), 0, 0, QString(), QString(), seller);
    orders::AuxCtr& h = engine.header();
    h.DTPED = limit;
    h.UF = uf;
    h.OBS = kObs;
    h.OBSNF = kObs;
    h.TPNF = QStringLiteral("NE");
    h.SERIE = QStringLiteral("1");
    const core::DescriptionSettings ds = core::ReadDescriptionSettings(ctx);
    for (const core::AxExameRow& x : held) {
        // Rows with nothing held add no line.
        if (x.qtde <= 0) continue;
        orders::AuxPed l = orders::LineFromHeld(ctx, x, x.qtde);
        // A line without list price is returned at its unit price, without discount.
        if (l.PRLISTA <= Money()) {
            l.PRLISTA = l.PRUNIT;
            l.DESCONTO = 0;
        }
        // The display line is cut to 50 characters before the reference is added: " NF 45", or "
        // Ped 123" when the row has no invoice number (NF below 1).
        l.TITULO = core::ProductDisplayLine(ds, x.author, x.title, x.edition, x.ano).left(50) +
                   (x.NF < 1 ? QStringLiteral(" Ped ") + QString::number(x.NPED) : QStringLiteral(" NF ") + QString::number(x.NF));
        engine.AddItem(l);
    }
    // When every row was skipped nothing is saved, and the result is 0, as for a party with
    // nothing held.
    if (engine.activeLines().empty()) return 0;

    // The save and the renumbering stand or fall together.
    db::Transaction tx(db);
    orders::OrderSaver saver(ctx, ui);
    orders::SaveOrderArgs args;
    args.op = QStringLiteral("3");
    args.cfop = QStringLiteral("1904");
    args.lineTable = QStringLiteral("movcli");
    args.lateLink = false;
    if (!saver.SaveOrder(engine, core::AxPgto{}, args))
        throw core::UserMessageError(saver.lastMessage.isEmpty() ? orders::kSaveFailedPrefix + saver.failedStep : saver.lastMessage);
    const int saved = saver.vNPED;
    // The saved number is passed as `own`, so an order that already sits on the first free number
    // keeps it.
    const int number = FirstFreeOrderNumber(ctx, from, saved);
    const db::Params params{{QStringLiteral(":n"), number}, {QStringLiteral(":d"), limit}, {QStringLiteral(":o"), saved}};
    // A renumbered order moves both its header and its movcli lines; otherwise only the date is
    // set.
    if (number != saved) {
        db.execute(QStringLiteral("UPDATE ctr SET nped = :n, dtped = :d WHERE nped = :o"), params);
        db.execute(QStringLiteral("UPDATE movcli SET nped = :n WHERE nped = :o"), {{QStringLiteral(":n"), number}, {QStringLiteral(":o"), saved}});
    } else {
        db.execute(QStringLiteral("UPDATE ctr SET dtped = :d WHERE nped = :o"), {{QStringLiteral(":d"), limit}, {QStringLiteral(":o"), saved}});
    }
    tx.commit();
    return number;
}

}  // namespace zc::heldgoods
