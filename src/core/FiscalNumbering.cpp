/*
 * Manages the per-series fiscal number counter and its lock in the ctrdfe row of the session's
 * branch. NextFiscalNumber reads the row under lock and finds it missing, held by a live lock, or
 * free. When free, it writes the next unused number with this workstation's owner text and time,
 * and shows messages only after the commit. ReleaseFiscalNumber and SetFiscalSeriesLock match on
 * the owner text from FiscalLockOwner, so they must run through the context that reserved.
 * BreakFiscalSeriesLock clears a lock whoever holds it; the last two functions read empresa and
 * nfiscal.
 */
#include "core/FiscalNumbering.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/MachineRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcFiscalNum, "zc.fiscalnumbering")

namespace zc::core {

namespace {

// Every ctrdfe statement here narrows to one series row with this clause and the three parameters
// from seriesParams.
const QString kWhereSeries = QStringLiteral(" WHERE filial = :filial AND tpnf = :tpnf AND serie = :serie");

db::Params seriesParams(AppContext& ctx, const QString& tpnf, const QString& serie) {
    return {{QStringLiteral(":filial"), ctx.session().vFilial}, {QStringLiteral(":tpnf"), tpnf}, {QStringLiteral(":serie"), serie}};
}

enum class Outcome { Reserved, Missing, Locked };

}  // namespace

// The process and connection tail is always kept whole and the user and host part is cut to fit 60
// characters. A tail of 10 characters leaves 50 for the head.
QString FiscalLockOwner(AppContext& ctx) {
    // The connection's name (unique within the process) tells apart two sessions of one process.
    const QString tail = QStringLiteral(":%1:%2").arg(QCoreApplication::applicationPid()).arg(ctx.db().qdb().connectionName());
    const QString head = ctx.session().vUsuario.left(10) + QLatin1Char('@') + GetComputerName();
    return head.left(60 - tail.size()) + tail;
}

int FirstFreeFiscalNumber(AppContext& ctx, const QString& tpnf, const QString& serie, int start) {
    // A start below 1 begins the scan at 1.
    int n = start < 1 ? 1 : start;
    // Walks the used numbers from the start in slices until the first gap.
    for (;;) {
        db::Query q(ctx.db(), QStringLiteral("SELECT DISTINCT nf FROM nfiscal WHERE nf >= :nf AND serie = :serie AND tpnf = :tpnf "
                                             "AND filial = :filial AND nossanf = 1 ORDER BY nf LIMIT 500"));
        q.bind(QStringLiteral(":nf"), n).bind(seriesParams(ctx, tpnf, serie)).exec();
        int rows = 0;
        // Example from n = 5 with used numbers 5, 6, 7 and 9: n moves to 6, 7, 8, then 9 is above
        // 8 and 8 is returned.
        while (q.next()) {
            ++rows;
            const int used = q.value(0).toInt();
            if (used > n) return n;
            n = used + 1;
        }
        // A slice shorter than 500 rows means no used number lies above n, so n is free. A full
        // slice repeats the query from the advanced n.
        if (rows < 500) return n;
    }
}

QString NextFiscalNumber(AppContext& ctx, Interaction& ui, const QString& tpnf, const QString& serie) {
    db::Connection& db = ctx.db();
    Outcome outcome = Outcome::Reserved;
    int number = 0;
    {
        db::Transaction tx(db);
        // The row lock (PostgreSQL) or the write lock of the transaction (SQLite) makes the test of the
        // lock and its setting one step between workstations.
        db::Query q(db, QStringLiteral("SELECT numero, imp, imp_por, imp_em FROM ctrdfe") + kWhereSeries +
                            db::DialectSql::forUpdate(db.dialect()));
        q.bind(seriesParams(ctx, tpnf, serie)).exec();
        if (!q.next()) {
            outcome = Outcome::Missing;
        } else {
            const int numero = q.toInt(QStringLiteral("numero"));
            const bool locked = q.flag(QStringLiteral("imp"));
            const QString holder = q.str(QStringLiteral("imp_por"));
            const QDateTime since = q.dateTime(QStringLiteral("imp_em"));
            const QDateTime now = ctx.clock().pegaDataHora();
            // A lock with no valid time, or one taken more than kStaleFiscalLockMinutes ago by the
            // server clock, counts as stale and is taken over.
            const bool stale = !since.isValid() || since.addSecs(kStaleFiscalLockMinutes * 60) < now;
            if (locked && !stale) {
                outcome = Outcome::Locked;
            } else {
                if (locked)
                    qCWarning(lcFiscalNum).noquote() << "taking over the stale lock of series" << tpnf << serie << "held by"
                                                     << holder << "since" << since.toString(Qt::ISODate);
                // The counter's next value skips any number already carried by an own document of
                // the series.
                number = FirstFreeFiscalNumber(ctx, tpnf, serie, numero + 1);
                db::Params p = seriesParams(ctx, tpnf, serie);
                p.push_back({QStringLiteral(":n"), number});
                p.push_back({QStringLiteral(":me"), FiscalLockOwner(ctx)});
                p.push_back({QStringLiteral(":em"), now});
                p.push_back({QStringLiteral(":old"), numero});
                // The update also requires numero to be unchanged since the read, with NULL
                // compared as 0. Any count other than one changed row is treated as locked by
                // another workstation.
                const int changed = db.execute(QStringLiteral("UPDATE ctrdfe SET numero = :n, imp = 1, imp_por = :me, imp_em = :em") +
                                                   kWhereSeries + QStringLiteral(" AND COALESCE(numero, 0) = :old"),
                                               p);
                if (changed != 1) outcome = Outcome::Locked;
            }
        }
        // The transaction is committed in every outcome, so the row lock is released before any
        // message.
        tx.commit();
    }
    // Messages only after the commit: a modal box must not hold the series row.
    switch (outcome) {
    case Outcome::Missing:
        ui.inform(QStringLiteral("Atenção!"), kMsgSerieNaoCadastrada);
        return {};
    case Outcome::Locked:
        ui.inform(QStringLiteral("Atenção!"), kMsgOutroUsuarioImprimindo);
        return {};
    case Outcome::Reserved:
        break;
    }
    return QString::number(number);
}

void ReleaseFiscalNumber(AppContext& ctx, Interaction& ui, const QString& tpnf, const QString& serie,
                         const QString& message) {
    if (!message.isEmpty()) ui.inform(QStringLiteral("Atenção"), message);
    db::Params p = seriesParams(ctx, tpnf, serie);
    p.push_back({QStringLiteral(":me"), FiscalLockOwner(ctx)});
    // Only the holder gives its number back: after a refused reservation, or once a stale lock was
    // taken over, the counter belongs to another workstation.
    const int changed = ctx.db().execute(QStringLiteral("UPDATE ctrdfe SET imp = 0, numero = numero - 1, imp_por = NULL, imp_em = NULL") +
                                             kWhereSeries + QStringLiteral(" AND imp = 1 AND imp_por = :me"),
                                         p);
    // A release that matches no row changes nothing and is only logged.
    if (changed == 0)
        qCWarning(lcFiscalNum).noquote() << "release of series" << tpnf << serie << "ignored: the lock is not this workstation's";
}

void SetFiscalSeriesLock(AppContext& ctx, const QString& tpnf, const QString& serie) {
    db::Params p = seriesParams(ctx, tpnf, serie);
    p.push_back({QStringLiteral(":me"), FiscalLockOwner(ctx)});
    // Clears the flag and owner but keeps numero, so the used number stays consumed. A row locked
    // by another owner is untouched.
    ctx.db().execute(QStringLiteral("UPDATE ctrdfe SET imp = 0, imp_por = NULL, imp_em = NULL") + kWhereSeries +
                         QStringLiteral(" AND (imp_por = :me OR imp_por IS NULL)"),
                     p);
}

bool BreakFiscalSeriesLock(AppContext& ctx, const QString& tpnf, const QString& serie, bool force) {
    db::Params p = seriesParams(ctx, tpnf, serie);
    QString sql = QStringLiteral("UPDATE ctrdfe SET imp = 0, imp_por = NULL, imp_em = NULL") + kWhereSeries + QStringLiteral(" AND imp = 1");
    // Without force, only locks with no time or older than kStaleFiscalLockMinutes before now are
    // cleared.
    if (!force) {
        sql += QStringLiteral(" AND (imp_em IS NULL OR imp_em < :limite)");
        p.push_back({QStringLiteral(":limite"), ctx.clock().pegaDataHora().addSecs(-kStaleFiscalLockMinutes * 60)});
    }
    const bool broken = ctx.db().execute(sql, p) > 0;
    if (broken) qCWarning(lcFiscalNum).noquote() << "lock of series" << tpnf << serie << "broken by" << ctx.session().vUsuario;
    return broken;
}

bool ShowFiscalLockMessage(AppContext& ctx, Interaction& ui, const QDateTime& orderDate) {
    const QDate lock = db::Query::toDate(ctx.db().scalar(QStringLiteral("SELECT travafiscal FROM empresa WHERE filial = :f"),
                                                         {{QStringLiteral(":f"), ctx.session().vFilial}}));
    // A lock date that is absent or does not read as a date lets the order through without a
    // message.
    if (!lock.isValid()) return false;
    // Compared as dates: a document dated on the lock day is refused whatever its time.
    if (orderDate.date() > lock) return false;
    ui.inform(QStringLiteral("Atenção!"), QStringLiteral("A data do pedido é inferior a data da Trava Fiscal\r"
                                                         "Procure o departamento financeiro/contábil."));
    return true;
}

bool InvoiceStatus(AppContext& ctx, int nf, const QString& serie, const QString& tpnf, const QString& filial) {
    QString sql = QStringLiteral("SELECT statusnf FROM nfiscal WHERE nf = :nf AND serie = :serie AND tpnf = :tpnf AND nossanf = 1");
    db::Params p = {{QStringLiteral(":nf"), nf}, {QStringLiteral(":serie"), serie}, {QStringLiteral(":tpnf"), tpnf}};
    // An empty filial leaves the branch unconstrained.
    if (!filial.isEmpty()) {
        sql += QStringLiteral(" AND filial = :filial");
        p.push_back({QStringLiteral(":filial"), filial});
    }
    // When several rows match, the one with the lowest nped decides.
    sql += QStringLiteral(" ORDER BY nped LIMIT 1");
    const QVariant v = ctx.db().scalar(sql, p);
    // No row gives a null value and so false; only statusnf 0 is true.
    return !v.isNull() && v.toInt() == 0;
}

}  // namespace zc::core
