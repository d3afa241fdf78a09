/*
 * EventBalance first sums, per product, what the event received through its 'E' documents,
 * together with product and publisher data. Only when that is not empty does it call quantities
 * three times, for what came back, what was sold and what was adjusted, each a map from product
 * code to quantity. The rows are then rebuilt with those three figures and the difference. Each
 * condition passed to quantities ends in a comparison, and the bound event completes it.
 */
#include "sales/reports/EventAnalysis.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QHash>

namespace zc::sales {

namespace {

// Quantity per product of the documents the condition selects.
QHash<QString, double> quantities(db::Connection& db, const QString& condition, const QString& event, const Period& p) {
    SqlText s;
    s << QStringLiteral("SELECT mov.nbook, SUM(mov.qtde) AS q FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped WHERE ") << condition
      << s.bind(event) << QStringLiteral(" AND ") << s.inPeriod(QStringLiteral("c.dtped"), p) << QStringLiteral(" GROUP BY mov.nbook");
    db::Query q(db, s.sql);
    q.bind(s.params).exec();
    QHash<QString, double> out;
    while (q.next()) out.insert(q.str(QStringLiteral("nbook")), q.toDouble(QStringLiteral("q")));
    return out;
}

}  // namespace

report::RowSet EventBalance(core::AppContext& ctx, const QString& event, const QString& publisher, const Period& p) {
    db::Connection& db = ctx.db();
    SqlText s;
    // Inner joins: a product without a catalogue row, or whose publisher has no supplier record,
    // is left out of the balance.
    s << QStringLiteral("SELECT mov.nbook, lv.author, lv.title, lv.edition, ff.nome, SUM(mov.qtde) AS tenv FROM ctr c "
                        "INNER JOIN movcli mov ON c.nped = mov.nped INNER JOIN livros lv ON mov.nbook = lv.nbook "
                        "INNER JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F') WHERE c.cliforn = ")
      << s.bind(event) << QStringLiteral(" AND c.op = 'E'");
    if (!publisher.isEmpty()) s << QStringLiteral(" AND lv.publisher = ") << s.bind(publisher);
    s << QStringLiteral(" AND ") << s.inPeriod(QStringLiteral("c.dtped"), p)
      << QStringLiteral(" GROUP BY mov.nbook, lv.author, lv.title, lv.edition, ff.nome ORDER BY ff.nome, lv.title");
    const report::RowSet sent = report::RowSet::fromSql(db, s.sql, s.params);
    report::RowSet out(QStringList{QStringLiteral("nbook"), QStringLiteral("author"), QStringLiteral("title"), QStringLiteral("edition"),
                                   QStringLiteral("nome"), QStringLiteral("tenv"), QStringLiteral("tret"), QStringLiteral("tvendas"),
                                   QStringLiteral("taj"), QStringLiteral("dif")});
    // Nothing sent: the empty set keeps its ten columns and the other three queries are skipped.
    if (sent.isEmpty()) return out;
    // Returns are 'F' documents with the event as the party and bx null.
    const QHash<QString, double> ret = quantities(db, QStringLiteral("c.op = 'F' AND c.bx IS NULL AND c.cliforn = "), event, p);
    // Sales and adjustments are matched by c.cgr, the event the document is tied to, not by its
    // party.
    const QHash<QString, double> sold =
        quantities(db, QStringLiteral("c.op IN ('2','I','L','N','4') AND (c.bx IS NULL OR c.bx <> '0') AND c.cgr = "), event, p);
    const QHash<QString, double> adj = quantities(db, QStringLiteral("c.op = 'H' AND c.bx IS NULL AND c.cgr = "), event, p);
    for (int r = 0; r < sent.rowCount(); ++r) {
        const QString nbook = sent.value(r, QStringLiteral("nbook")).toString();
        // Example: sent 10, returned 3, sold 5, adjusted 1 gives dif 1; a product missing from a
        // map counts 0 there.
        const double env = sent.value(r, QStringLiteral("tenv")).toDouble(), tr = ret.value(nbook), tv = sold.value(nbook), ta = adj.value(nbook);
        out.addRow(QVector<QVariant>{nbook, sent.value(r, QStringLiteral("author")), sent.value(r, QStringLiteral("title")),
                                     sent.value(r, QStringLiteral("edition")), sent.value(r, QStringLiteral("nome")).toString().left(50), env, tr, tv,
                                     ta, env - tr - tv - ta});
    }
    return out;
}

}  // namespace zc::sales
