/*
 * Tells whether a product has movements, takes a product out of print across every branch, and
 * sums the stock owed to orders authorised before a given one. MarkProductOutOfPrint runs in one
 * transaction. It first reads the branches and locks and checks each branch's stock row. Then, for
 * each branch, it closes orders waiting only for the product, cancels the product's open quote
 * lines, closes supplier, branch and reservation lines, and recounts the reservation counter.
 * Last, it marks the product and writes the user log. The two private steps run in that order
 * because the first finds orders through the open lines the second rewrites.
 */
#include "core/ProductChecks.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/OperationLogs.h"
#include "core/StockRows.h"
#include "core/TextRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace zc::core {

bool ProductInTable(db::Connection& db, const QString& table, const QString& nbook) {
    const QString t = table.trimmed().toLower();
    // A table name cannot be bound, so it is trimmed, lowercased and required to be in
    // kProductMovementTables before it is formatted into the statement. For example, "  ORC " is
    // checked as "orc".
    if (!kProductMovementTables.contains(t)) throw std::invalid_argument("Tabela de itens desconhecida");
    return db.exists(QStringLiteral("SELECT nbook FROM %1 WHERE nbook = :nbook LIMIT 1").arg(t), {{":nbook", nbook}});
}

bool ProductHasMovements(db::Connection& db, const QString& nbook) {
    // Stops at the first table that holds the product.
    for (const QString& t : kProductMovementTables)
        if (ProductInTable(db, t, nbook)) return true;
    return false;
}

namespace {

// Open quote and order lines of the product in a branch; web orders are left to the site.
const QString kOpenQuoteLines = QStringLiteral(
    "FROM orc INNER JOIN ctrped ON orc.nped = ctrped.nped WHERE orc.nbook = :nbook AND orc.baixa = 'R' "
    "AND ctrped.filial = :filial AND ctrped.nsite IS NULL");

int countOtherLines(db::Connection& db, int nped, const QString& nbook, const QString& filial, const QString& cond) {
    // cond is formatted into the SQL, so only fixed conditions are passed. The product's own line
    // is excluded by nbook.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM orc WHERE nped = :nped AND nbook <> :nbook AND %1 "
                                    "AND filial = :filial").arg(cond),
                     {{":nped", nped}, {":nbook", nbook}, {":filial", filial}})
        .toInt();
}

// Orders whose only remaining open line is the product end here: cancelled, or finished when another
// line was sold. Orders with other open lines stay as they are.
void closeOrdersWaitingOnlyFor(db::Connection& db, const QString& nbook, const QString& filial) {
    QList<int> orders;
    // Order numbers are collected in full before any order is updated.
    db::Query q(db, QStringLiteral("SELECT DISTINCT orc.nped ") + kOpenQuoteLines);
    q.bind(":nbook", nbook).bind(":filial", filial).exec();
    while (q.next()) orders << q.value(0).toInt();
    for (int nped : orders) {
        QString env;
        // An order with no other uncancelled line becomes "C". When it has other lines but none
        // still open, it becomes "F" if another line has baixa '2', else "C". For example, the
        // product's open line plus one line with baixa '2' gives "F".
        if (countOtherLines(db, nped, nbook, filial, QStringLiteral("COALESCE(baixa, '') <> 'E'")) == 0)
            env = QStringLiteral("C");
        else if (countOtherLines(db, nped, nbook, filial, QStringLiteral("baixa = 'R'")) == 0)
            env = countOtherLines(db, nped, nbook, filial, QStringLiteral("baixa = '2'")) > 0 ? QStringLiteral("F")
                                                                                              : QStringLiteral("C");
        // An order with another open line gets no env, so it is left unchanged.
        if (!env.isEmpty())
            db.execute(QStringLiteral("UPDATE ctrped SET env = :env WHERE nped = :nped"), {{":env", env}, {":nped", nped}});
    }
}

// A snapshot of one open quote line, read before any change is made.
struct OpenLine {
    int nreg = 0, nped = 0, qtde = 0, qtbaixa = 0, qtsep = 0;
    QVariant di, shortn, filial;
    Money prlista, prunit, vlvenda;
};

// What is still owed on the product's open lines is cancelled. A line with nothing settled or separated
// is cancelled whole; otherwise the rest moves to a cancelled line of its own and the old line keeps
// the settled part, its value included, so the order's lines still add up to what was quoted.
void cancelOpenQuoteLines(db::Connection& db, const QString& nbook, const QString& filial) {
    QList<OpenLine> lines;
    db::Query q(db, QStringLiteral("SELECT orc.nreg, orc.nped, orc.qtde, orc.qtbaixa, orc.qtsep, orc.di, orc.shortn, "
                                   "orc.filial, orc.prlista, orc.prunit, orc.vlvenda ") + kOpenQuoteLines);
    q.bind(":nbook", nbook).bind(":filial", filial).exec();
    while (q.next())
        lines.append({q.toInt("nreg"), q.toInt("nped"), q.toInt("qtde"), q.toInt("qtbaixa"), q.toInt("qtsep"),
                      q.value("di"), q.value("shortn"), q.value("filial"), q.money("prlista"), q.money("prunit"),
                      q.money("vlvenda")});
    for (const OpenLine& l : lines) {
        // A line with nothing settled or separated is cancelled whole.
        if (l.qtbaixa + l.qtsep <= 0) {
            db.execute(QStringLiteral("UPDATE orc SET baixa = 'E' WHERE nreg = :nreg"), {{":nreg", l.nreg}});
            continue;
        }
        const int rest = l.qtde - l.qtbaixa - l.qtsep;
        // A line whose quantity is fully settled or separated keeps its state.
        if (rest <= 0) continue;
        // The cancelled part is valued at the unit price times the rest, for example 40.00 × 2 =
        // 80.00.
        const Money value = RoundValue(l.prunit * int64_t(rest), -2);
        // A zero list price carries no discount.
        const double desconto = l.prlista.isZero() ? 0.0 : (l.prlista - l.prunit).ratio(l.prlista) * 100.0;
        db.execute(QStringLiteral("INSERT INTO orc (nped, nbook, prlista, prunit, di, shortn, filial, baixa, env, qtde, "
                                  "qtbaixa, qtsep, vlvenda, desconto) VALUES (:nped, :nbook, :prlista, :prunit, :di, "
                                  ":shortn, :filial, 'E', 1, :qtde, 0, 0, :vlvenda, :desconto)"),
                   {{":nped", l.nped}, {":nbook", nbook}, {":prlista", QVariant::fromValue(l.prlista)},
                    {":prunit", QVariant::fromValue(l.prunit)}, {":di", l.di}, {":shortn", l.shortn},
                    {":filial", l.filial}, {":qtde", rest}, {":vlvenda", QVariant::fromValue(value)},
                    {":desconto", desconto}});
        // For example, with qtde 5, qtbaixa 3 and qtsep 0, the rest is 2 and kept is 3, so the
        // line becomes "F". With qtbaixa 2 and qtsep 1, kept 3 differs from 2, so the line stays
        // "R".
        const int kept = l.qtde - rest;
        db.execute(QStringLiteral("UPDATE orc SET qtde = :qtde, vlvenda = :vlvenda, baixa = :baixa WHERE nreg = :nreg"),
                   {{":qtde", kept}, {":vlvenda", QVariant::fromValue(l.vlvenda - value)},
                    {":baixa", kept == l.qtbaixa ? QStringLiteral("F") : QStringLiteral("R")}, {":nreg", l.nreg}});
    }
}

}  // namespace

bool MarkProductOutOfPrint(AppContext& ctx, Interaction& ui, const QString& nbook, const QStringList& portals) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    QStringList branches;
    {
        db::Query q(db, QStringLiteral("SELECT filial FROM empresa ORDER BY filial"));
        q.exec();
        while (q.next()) branches << q.str("filial");
    }
    // Every branch is checked before any is changed, so a refusal leaves no branch half cleaned.
    for (const QString& filial : branches) {
        // forUpdate locks each branch's stock row while it is checked.
        db::Query q(db, QStringLiteral("SELECT disp, reserva FROM estoque WHERE nbook = :nbook AND filial = :filial") +
                            db::DialectSql::forUpdate(db.dialect()));
        q.bind(":nbook", nbook).bind(":filial", filial).exec();
        // The operation is refused only when a branch has both available stock and pending
        // reservations. A branch with no stock row passes.
        if (q.next() && q.toInt("reserva") > 0 && q.toInt("disp") > 0) {
            tx.rollback();
            ui.inform(QStringLiteral("Atenção!"),
                      QStringLiteral("O produto %1 não pode ser esgotado pois tem estoque e reservas pendentes\r"
                                     "Atenda as reservas antes de fazer esta operação")
                          .arg(nbook));
            return false;
        }
    }
    const QDateTime now = ctx.clock().pegaDataHora();
    for (const QString& filial : branches) {
        const db::Params key{{":nbook", nbook}, {":filial", filial}};
        // This runs before the cancellation because it finds the orders by the product's 'R'
        // lines, which cancelOpenQuoteLines rewrites.
        closeOrdersWaitingOnlyFor(db, nbook, filial);
        cancelOpenQuoteLines(db, nbook, filial);
        // Open supplier and branch order lines are closed as '0' with their whole quantity
        // settled.
        for (const char* table : {"pedfor", "pedfil"})
            db.execute(QStringLiteral("UPDATE %1 SET baixa = '0', qtbaixa = qtde WHERE nbook = :nbook "
                                      "AND (baixa = '' OR baixa IS NULL) AND filial = :filial").arg(QLatin1String(table)),
                       key);
        // The reservation headers are stamped before their lines stop being open.
        db::Params stamped = key;
        stamped.emplace_back(":now", now);
        // The subquery finds the headers through the open reservation lines, which the next update
        // closes.
        db.execute(QStringLiteral("UPDATE ctrped SET dtatual = :now WHERE nped IN (SELECT nped FROM reserva "
                                  "WHERE nbook = :nbook AND (baixa = '' OR baixa IS NULL) AND filial = :filial)"),
                   stamped);
        db.execute(QStringLiteral("UPDATE reserva SET baixa = '0', qtbaixa = qtde WHERE nbook = :nbook "
                                  "AND (baixa = '' OR baixa IS NULL) AND filial = :filial"),
                   key);
        // After the cancellation, the only 'R' lines left are the kept parts that still hold
        // separated quantity. Their sum becomes the reservation counter.
        const int reserved = db.scalar(QStringLiteral("SELECT COALESCE(SUM(qtde), 0) FROM orc WHERE nbook = :nbook "
                                                      "AND baixa = 'R' AND filial = :filial"),
                                       key)
                                 .toInt();
        db::Params counters = key;
        counters.emplace_back(":r", reserved);
        db.execute(QStringLiteral("UPDATE estoque SET reserva = :r, qtped = 0 WHERE nbook = :nbook AND filial = :filial"),
                   counters);
        TouchStockRow(ctx, nbook, filial, portals);
    }
    // Pending supplier lines with no order are removed in every branch.
    db.execute(QStringLiteral("DELETE FROM pedfor WHERE nbook = :nbook AND nped = 0"), {{":nbook", nbook}});
    db.execute(QStringLiteral("UPDATE livros SET statcd = 'X', dtatual = :d WHERE nbook = :nbook"),
               {{":d", now.date()}, {":nbook", nbook}});
    // The status change is logged with "X" in the party text and no order.
    WriteUserLog(ctx, UserLogOp::AltStLv, QStringLiteral("X"), nbook, QString(), 0);
    tx.commit();
    return true;
}

// Adds up what is still outstanding (qtde minus qtbaixa) on the product's lines of other orders in
// the session's branch that were authorised before dtautoriza.
int PendingQtyAheadOfOrder(AppContext& ctx, const QString& nbook, int nped, const QDateTime& dtautoriza) {
    db::Connection& db = ctx.db();
    const db::Params params{{":nbook", nbook},
                            {":nped", nped},
                            {":dt", dtautoriza.isValid() ? QVariant(dtautoriza) : QVariant()},
                            {":filial", ctx.session().vFilial}};
    auto sum = [&](const char* table, const char* openLine, const char* env, const char* branchColumn) {
        const int n = db.scalar(QStringLiteral("SELECT SUM(l.qtde - COALESCE(l.qtbaixa, 0)) FROM %1 l INNER JOIN ctrped c "
                                               "ON l.nped = c.nped WHERE l.nbook = :nbook AND %2 AND c.env = '%3' "
                                               "AND c.dtautoriza < :dt AND c.nped <> :nped AND c.%4 = :filial")
                                    .arg(QLatin1String(table), QLatin1String(openLine), QLatin1String(env),
                                         QLatin1String(branchColumn)),
                                params)
                          .toInt();
        // A null or negative sum counts as 0.
        return n > 0 ? n : 0;
    };
    const char* kOpenPending = "(l.baixa = '' OR l.baixa IS NULL)";
    // There are three sources: open quote lines of orders with env "P", open reservations with env
    // "E", and open branch orders with env "E" matched on cliforn.
    return sum("orc", "l.baixa = 'R'", "P", "filial") + sum("reserva", kOpenPending, "E", "filial") +
           // Orders this branch placed with another branch hold stock there for it.
           sum("pedfil", kOpenPending, "E", "cliforn");
}

}  // namespace zc::core
