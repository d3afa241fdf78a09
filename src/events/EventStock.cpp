/*
 * Applies an imported event sale or return to the stock records of the session's branch.
 * AchaEnvCgr reads the event's open shipment lines of a product and raises or lowers what they
 * have written off. Those lines belong to the CTR orders of operation "E" whose customer code is
 * the event. A line is closed once its write-off reaches what was sent. CtrEstoque moves the
 * branch's stock counters of a product, according to the order line's operation and the operation
 * before it.
 */
#include "events/EventStock.h"

#include "core/AppContext.h"
#include "core/StockRows.h"
#include "platform/db/Query.h"

#include <QList>

namespace zc::events {

ShipmentWriteOff AchaEnvCgr(core::AppContext& ctx, const QString& event, const QString& nbook, int quantity) {
    db::Connection& db = ctx.db();
    struct Line {
        int nreg, qtde, qtbaixa, nf;
    };
    QList<Line> open;
    {
        // Open means BAIXA is null or blank. Ordering by order number and then line number puts
        // the oldest shipment first, and the write-off fills the lines in that order.
        db::Query q(db, QStringLiteral("SELECT mov.nreg, mov.qtde, mov.qtbaixa, ctr.nf FROM ctr INNER JOIN movcli mov "
                                       "ON ctr.nped = mov.nped WHERE ctr.cliforn = :c AND mov.nbook = :b AND ctr.filial = :f "
                                       "AND ctr.op = 'E' AND (mov.baixa IS NULL OR mov.baixa = ' ' OR mov.baixa = '') "
                                       "ORDER BY ctr.nped, mov.nreg"));
        q.bind({{QStringLiteral(":c"), event}, {QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), ctx.session().vFilial}}).exec();
        while (q.next())
            open.append({q.toInt(QStringLiteral("nreg")), q.toInt(QStringLiteral("qtde")), q.toInt(QStringLiteral("qtbaixa")),
                         q.toInt(QStringLiteral("nf"))});
    }
    // With no open line nothing is written, and the caller gets NREG 0 and NF 0.
    if (open.isEmpty()) return {};
    const auto write = [&db](const Line& l, int qtbaixa) {
        // Below what was sent, only QTBAIXA moves. At or above it, the line is closed with QTBAIXA
        // capped at QTDE, so a line never records more than was shipped.
        if (qtbaixa < l.qtde)
            db.execute(QStringLiteral("UPDATE movcli SET qtbaixa = :q WHERE nreg = :r"),
                       {{QStringLiteral(":q"), qtbaixa}, {QStringLiteral(":r"), l.nreg}});
        else
            db.execute(QStringLiteral("UPDATE movcli SET qtbaixa = qtde, baixa = '2' WHERE nreg = :r"), {{QStringLiteral(":r"), l.nreg}});
    };
    // A return (or zero) touches only the oldest open line: QTDE 10, QTBAIXA 4 and quantity -2
    // leave QTBAIXA 2.
    if (quantity <= 0) {
        write(open.first(), open.first().qtbaixa + quantity);
    } else {
        int rest = quantity;
        // Example: lines QTDE 5/QTBAIXA 3 and QTDE 10/QTBAIXA 0, and a sale of 4. The first line
        // takes 2 and is closed; the second takes the other 2 and stays open with QTBAIXA 2.
        for (int k = 0; k < open.size() && rest > 0; ++k) {
            const Line& l = open[k];
            const int room = l.qtde - l.qtbaixa;
            // The first line always takes its share, even when it was already written off in full.
            const int take = k == 0 ? std::max(0, std::min(rest, room)) : std::min(rest, room);
            // Later lines with no room left are passed over without a write.
            if (take <= 0 && k > 0) continue;
            write(l, l.qtbaixa + take);
            rest -= take;
        }
    }
    // The result always names the first open line, even when most of the sale went onto later
    // ones.
    return {open.first().nreg, open.first().nf};
}

void CtrEstoque(core::AppContext& ctx, const QString& nbook, const QString& op, int q, const QString& di, const QString& opant) {
    db::Connection& db = ctx.db();
    const QString filial = ctx.session().vFilial;
    int disp = 0, exame = 0, consig = 0, qtped = 0, reserva = 0;
    // The operation and the earlier one are read as a pair, e.g. "2" after "1" gives "21".
    const QString pair = op + opant;
    const bool keepsDisp = pair == QLatin1String("21") || pair == QLatin1String("2E") || pair == QLatin1String("65") ||
                           (op.size() == 1 && QStringLiteral("LMPR").contains(op));
    if (!keepsDisp) {
        // DISP rises when the operation type's ES is "E". It falls otherwise, including when the
        // code is missing from TPOP.
        const QString es = db.scalar(QStringLiteral("SELECT es FROM tpop WHERE codigo = :c"), {{QStringLiteral(":c"), op}}).toString();
        disp = es == QLatin1String("E") ? q : -q;
    }
    // Each counter gains the quantity for the new operation and loses it for the earlier one. For
    // example, "1" after nothing puts q into EXAME, and "2" after "1" takes it back out.
    if (op == QLatin1String("1")) exame += q;
    if (opant == QLatin1String("1")) exame -= q;
    if (op == QLatin1String("5")) consig += q;
    if (opant == QLatin1String("5")) consig -= q;
    if (op == QLatin1String("P")) qtped += q;
    // Going from a pending order to operation "9" leaves QTPED as it is.
    if (opant == QLatin1String("P") && op != QLatin1String("9")) qtped -= q;
    if (op == QLatin1String("R")) reserva += q;
    if (opant == QLatin1String("R")) reserva -= q;
    // A "2" following an "O" also releases a reservation.
    if (op == QLatin1String("2") && opant == QLatin1String("O")) reserva -= q;
    // Creates the row with every counter at 0 when missing.
    core::OpenStockRow(ctx, nbook, filial, di, 0, QString());
    // The CASE expressions clamp QTPED and RESERVA at 0. Each of their deltas is bound twice, once
    // for each use in the statement. An empty DI is stored as NULL.
    db.execute(QStringLiteral("UPDATE estoque SET disp = COALESCE(disp, 0) + :d, exame = COALESCE(exame, 0) + :e, "
                              "consig = COALESCE(consig, 0) + :c, "
                              "qtped = CASE WHEN COALESCE(qtped, 0) + :p < 0 THEN 0 ELSE COALESCE(qtped, 0) + :p2 END, "
                              "reserva = CASE WHEN COALESCE(reserva, 0) + :r < 0 THEN 0 ELSE COALESCE(reserva, 0) + :r2 END, "
                              "atualizar = 'S', di = :di WHERE nbook = :b AND filial = :f"),
               {{QStringLiteral(":d"), disp},
                {QStringLiteral(":e"), exame},
                {QStringLiteral(":c"), consig},
                {QStringLiteral(":p"), qtped},
                {QStringLiteral(":p2"), qtped},
                {QStringLiteral(":r"), reserva},
                {QStringLiteral(":r2"), reserva},
                {QStringLiteral(":di"), di.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(di)},
                {QStringLiteral(":b"), nbook},
                {QStringLiteral(":f"), filial}});
    core::TouchStockRow(ctx, nbook, filial);
}

}  // namespace zc::events
