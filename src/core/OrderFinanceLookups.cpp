/*
 * Reads the finance rows of an order: its finance groups from agrfin, its open instalments from
 * movfin, and the quote the order came from. Every reader goes through one generic helper that
 * runs a bound statement and reads each row. OpenSiteOrderFinance calls SourceQuoteOfOrder only
 * when no web order number is given, and takes that routine's "0" text to mean no quote was found.
 * The instalment queries share one suffix that keeps the session's branch and drops written-off
 * rows.
 */
#include "core/OrderFinanceLookups.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::core {

namespace {

// Binds the values, runs the statement and collects every row through Row::read in the order the
// statement returns them. No rows gives an empty list.
template <typename Row>
QList<Row> rows(db::Connection& db, const QString& sql, const db::Params& params) {
    db::Query q(db, sql);
    q.bind(params).exec();
    QList<Row> out;
    while (q.next()) out.append(Row::read(q));
    return out;
}

// Written-off instalments are left out; an instalment without a status is not written off.
const QString kOpenOfBranch = QStringLiteral(" AND COALESCE(baixa, '') <> 'E' AND filial = :filial ORDER BY nreg");

}  // namespace

// With a note number, the inner select finds the distinct groups holding that note, so rows of
// other notes in the same groups come back too. The order path has no branch or party condition.
QList<AgrFinRow> OpenFinanceGroup(AppContext& ctx, int nf, const QString& serie, const QString& tpnf, int nped,
                                  const QString& cliforn) {
    if (nf > 0)
        return rows<AgrFinRow>(ctx.db(),
                               QStringLiteral("SELECT agrfin.* FROM agrfin INNER JOIN (SELECT DISTINCT grupo FROM agrfin WHERE nf = :nf "
                                              "AND serie = :serie AND tpnf = :tpnf AND cliforn = :cliforn AND filial = :filial) gr "
                                              "ON agrfin.grupo = gr.grupo ORDER BY agrfin.grupo, nped"),
                               {{QStringLiteral(":nf"), nf},
                                {QStringLiteral(":serie"), serie},
                                {QStringLiteral(":tpnf"), tpnf},
                                {QStringLiteral(":cliforn"), cliforn},
                                {QStringLiteral(":filial"), ctx.session().vFilial}});
    return rows<AgrFinRow>(ctx.db(), QStringLiteral("SELECT * FROM agrfin WHERE nped = :nped ORDER BY nreg"),
                           {{QStringLiteral(":nped"), nped}});
}

QList<MovFinRow> OpenSiteOrderFinance(AppContext& ctx, int nped, qint64 nsite) {
    const QVariant filial = ctx.session().vFilial;
    // A web order number takes precedence, and nped is then not read at all.
    if (nsite > 0) {
        auto found = rows<MovFinRow>(ctx.db(), QStringLiteral("SELECT * FROM movfin WHERE nsite = :nsite") + kOpenOfBranch,
                                     {{QStringLiteral(":nsite"), nsite}, {QStringLiteral(":filial"), filial}});
        if (!found.isEmpty()) return found;
        // Some portals send the number with a two-digit prefix that the instalments do not carry.
        const QString shorter = QString::number(nsite).mid(2);
        // A number of one or two digits leaves nothing to retry, so the result is empty.
        if (shorter.isEmpty()) return {};
        return rows<MovFinRow>(ctx.db(), QStringLiteral("SELECT * FROM movfin WHERE nsite = :nsite") + kOpenOfBranch,
                               {{QStringLiteral(":nsite"), shorter.toLongLong()}, {QStringLiteral(":filial"), filial}});
    }
    const QString quote = SourceQuoteOfOrder(ctx.db(), nped);
    // Any text other than "0" is a quote number, and the instalments of the order and of that
    // quote are read together in one query.
    if (quote != QLatin1String("0"))
        return rows<MovFinRow>(ctx.db(), QStringLiteral("SELECT * FROM movfin WHERE ((norc = :norc) OR (nped = :nped))") + kOpenOfBranch,
                               {{QStringLiteral(":norc"), quote.toInt()}, {QStringLiteral(":nped"), nped},
                                {QStringLiteral(":filial"), filial}});
    return rows<MovFinRow>(ctx.db(), QStringLiteral("SELECT * FROM movfin WHERE nped = :nped") + kOpenOfBranch,
                           {{QStringLiteral(":nped"), nped}, {QStringLiteral(":filial"), filial}});
}

// The order header decides the path, and an order with no ctr row has no quote. Each path ends in
// "0" as soon as one of its lookups finds nothing.
QString SourceQuoteOfOrder(db::Connection& db, int nped) {
    db::Query h(db, QStringLiteral("SELECT usuario, cgr, cliforn, dtped FROM ctr WHERE nped = :nped"));
    h.bind(QStringLiteral(":nped"), nped).exec();
    if (!h.next()) return QStringLiteral("0");
    const QString usuario = h.str(QStringLiteral("usuario"));
    // An order not written by the synchronisation user finds its quote through the lowest positive
    // earlier-record number among its customer movements with opant 'O'.
    if (!usuario.left(6).startsWith(QLatin1String("WZSINC"))) {
        const QVariant first = db.scalar(QStringLiteral("SELECT MIN(nregant) AS menorregant FROM movcli mov WHERE (mov.nped = :nped) "
                                                        "AND (opant = 'O') AND (nregant > 0)"),
                                         {{QStringLiteral(":nped"), nped}});
        if (first.isNull() || first.toInt() <= 0) return QStringLiteral("0");
        // The orc row of that record gives the order number of the quote.
        const QVariant quote = db.scalar(QStringLiteral("SELECT nped FROM orc WHERE nreg = :nreg"), {{QStringLiteral(":nreg"), first.toInt()}});
        if (quote.isNull()) return QStringLiteral("0");
        const QVariant ndocto = db.scalar(QStringLiteral("SELECT ndocto FROM ctrped WHERE nped = :nped"),
                                          {{QStringLiteral(":nped"), quote.toInt()}});
        const QString doc = ndocto.toString().trimmed();
        // When ctrped has no document number, the quote's own number is returned. A document that
        // is not a whole number gives "0".
        if (doc.isEmpty()) return QString::number(quote.toInt());
        bool ok = false;
        const int n = doc.toInt(&ok);
        return ok ? QString::number(n) : QStringLiteral("0");
    }
    // A synchronised order takes the first instalment by nreg that has a quote number, the same
    // cgr and party, and a launch date after 15 days before the order. For example, an order of
    // the 20th looks at instalments after the 5th.
    const QDate since = h.date(QStringLiteral("dtped")).addDays(-15);
    const QVariant norc = db.scalar(QStringLiteral("SELECT norc FROM movfin WHERE cgr = :cgr AND cliforn = :cliforn AND dtlcto > :dt "
                                                   "AND norc > 0 ORDER BY nreg LIMIT 1"),
                                    {{QStringLiteral(":cgr"), h.str(QStringLiteral("cgr"))},
                                     {QStringLiteral(":cliforn"), h.str(QStringLiteral("cliforn"))},
                                     {QStringLiteral(":dt"), since}});
    return norc.isNull() ? QStringLiteral("0") : QString::number(norc.toInt());
}

}  // namespace zc::core
