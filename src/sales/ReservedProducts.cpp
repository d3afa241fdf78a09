/*
 * Reports reserved quantities still waiting for goods and creates supplier order lines for the
 * shortfall. Open demand comes from three sources: quote lines marked 'R' in orc, open lines of
 * sent reservations, and open lines of sent branch orders in pedfil, all joined by UNION ALL.
 * ReservedLines lists that demand line by line with the branch's stock and the customer.
 * ProductsWithoutOrder sums it per product and subtracts what stock and existing orders already
 * cover. CreateWaitingSupplierLines inserts a pedfor line with nped 0 for each product it is
 * given, all in one transaction. catalogueCondition narrows both queries by publisher or section.
 */
#include "sales/ReservedProducts.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::sales {

namespace {
// The publisher condition, or else the section's.
QString catalogueCondition(const ReservedFilter& f, db::Params& p) {
    // A publisher takes precedence, and the section is ignored when both are given. The condition
    // starts with WHERE, so it must be appended to a query whose outer level has none yet.
    if (!f.publisher.trimmed().isEmpty()) {
        p.emplace_back(QStringLiteral(":pub"), f.publisher.trimmed());
        return QStringLiteral(" WHERE lv.publisher = :pub");
    }
    if (!f.section.trimmed().isEmpty()) {
        p.emplace_back(QStringLiteral(":cst"), f.section.trimmed());
        return QStringLiteral(" WHERE lv.cst = :cst");
    }
    return {};
}
}  // namespace

report::RowSet ReservedLines(core::AppContext& ctx, const ReservedFilter& f) {
    const QString branch = ctx.session().vFilial;
    db::Params p;
    // The criteria of every member, each with its own placeholders.
    auto criteria = [&](int member) {
        const QString n = QString::number(member);
        QString c = QStringLiteral(" WHERE (ctr.dtped BETWEEN :s%1 AND :e%1)").arg(n);
        p.emplace_back(QStringLiteral(":s") + n, f.start);
        p.emplace_back(QStringLiteral(":e") + n, f.end);
        if (!f.seller.trimmed().isEmpty()) {
            c += QStringLiteral(" AND (ctr.vendedor = :v%1)").arg(n);
            p.emplace_back(QStringLiteral(":v") + n, f.seller.trimmed());
        }
        if (!f.customer.trimmed().isEmpty()) {
            c += QStringLiteral(" AND (ctr.cliforn = :c%1)").arg(n);
            p.emplace_back(QStringLiteral(":c") + n, f.customer.trimmed());
        }
        if (!f.code.trimmed().isEmpty()) {
            c += QStringLiteral(" AND (it.nbook = :n%1)").arg(n);
            p.emplace_back(QStringLiteral(":n") + n, f.code.trimmed());
        }
        // :b<n> is bound here but used by the caller's text: as ctr.filial in members 1 and 2, and
        // as ctr.cliforn in member 3.
        p.emplace_back(QStringLiteral(":b") + n, branch);
        return c;
    };
    const QString cols = QStringLiteral("SELECT ctr.nped, ctr.dtped, ctr.cliforn, it.nreg, it.nbook, it.qtde, it.qtbaixa, it.prunit FROM ctrped ctr INNER JOIN ");
    QString u = cols + QStringLiteral("orc it ON ctr.nped = it.nped") + criteria(1) +
                QStringLiteral(" AND (it.baixa = 'R') AND (ctr.filial = :b1)") + QStringLiteral(" UNION ALL ") + cols +
                QStringLiteral("reserva it ON ctr.nped = it.nped") + criteria(2) +
                QStringLiteral(" AND (it.baixa IS NULL OR it.baixa = '') AND (ctr.filial = :b2) AND (ctr.env = 'E')");
    // With a customer filter, member 3 would need cliforn to equal both the customer and the
    // branch, so it is left out.
    if (f.customer.trimmed().isEmpty())
        u += QStringLiteral(" UNION ALL ") + cols + QStringLiteral("pedfil it ON ctr.nped = it.nped") + criteria(3) +
             QStringLiteral(" AND (it.baixa IS NULL) AND (ctr.cliforn = :b3) AND (ctr.env = 'E')");
    // The outer query reports the open quantity as qtde minus qtbaixa, with a null qtbaixa counted
    // as 0. Products without a stock row in the branch drop out through the inner join. The left
    // join leaves nome, telres and contato null for an unknown customer.
    QString sql = QStringLiteral(
                      "SELECT res.dtped, res.nped, res.cliforn, res.nreg, res.nbook, (res.qtde - COALESCE(res.qtbaixa, 0)) AS qtde, "
                      "lv.author, lv.title, lv.edition, lv.publisher, lv.cst, est.qtped, est.disp, cf.nome, cf.telres, cf.contato "
                      "FROM (") +
                  u +
                  QStringLiteral(") res INNER JOIN estoque est ON res.nbook = est.nbook AND est.filial = :fb "
                                 "INNER JOIN livros lv ON res.nbook = lv.nbook "
                                 "LEFT JOIN cliforn cf ON res.cliforn = cf.codigo AND cf.tipo = 'C'");
    // :fb is appended after the members' placeholders and before the catalogue's, matching their
    // order in the text.
    p.emplace_back(QStringLiteral(":fb"), branch);
    sql += catalogueCondition(f, p);
    sql += QStringLiteral(" ORDER BY lv.publisher, lv.author, res.nbook, res.nped");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

QList<UncoveredProduct> ProductsWithoutOrder(core::AppContext& ctx, const ReservedFilter& f) {
    const QString branch = ctx.session().vFilial;
    db::Params p;
    // :f1 to :f8 all carry the session's branch, and each name is used once. f1 to f3 select the
    // demand, f4 to f7 the cover subqueries, and f8 the stock row.
    for (int i = 1; i <= 8; ++i) p.emplace_back(QStringLiteral(":f%1").arg(i), branch);
    // qtzero counts waiting lines (nped 0) of this branch, including those
    // CreateWaitingSupplierLines inserted, so a repeated run does not ask again. qtaberto counts
    // full quantities on unsent supplier documents. qtpedido counts the open rest of sent supplier
    // orders. qtpedfil counts the open rest of sent branch orders, including lines with baixa 'T'.
    QString sql = QStringLiteral(
        "SELECT lv.publisher, pub.nome AS pubname, res.nbook, lv.author, lv.title, lv.edition, lv.cst, est.disp, "
        "MAX(res.prunit) AS preco, SUM(res.qtde - COALESCE(res.qtbaixa, 0)) AS qtres, "
        "(SELECT SUM(z.qtde) FROM pedfor z WHERE z.nbook = res.nbook AND z.nped = 0 AND z.filorigem = :f4) AS qtzero, "
        "(SELECT SUM(a.qtde) FROM pedfor a INNER JOIN ctrped ca ON a.nped = ca.nped WHERE a.nbook = res.nbook "
        "AND ca.env IS NULL AND ca.filial = :f5) AS qtaberto, "
        "(SELECT SUM(o.qtde - COALESCE(o.qtbaixa, 0)) FROM pedfor o INNER JOIN ctrped co ON o.nped = co.nped "
        "WHERE o.nbook = res.nbook AND (o.baixa IS NULL OR o.baixa = '') AND co.env = 'E' AND co.filial = :f6) AS qtpedido, "
        "(SELECT SUM(b.qtde - COALESCE(b.qtbaixa, 0)) FROM pedfil b INNER JOIN ctrped cb ON b.nped = cb.nped "
        "WHERE b.nbook = res.nbook AND (b.baixa IS NULL OR b.baixa = '' OR b.baixa = 'T') AND cb.env = 'E' "
        "AND b.filial = :f7) AS qtpedfil "
        "FROM ("
        // One row per source line: lines of different tables never merge.
        "SELECT it.nbook, it.qtde, it.qtbaixa, it.prunit FROM orc it WHERE it.baixa = 'R' AND it.filial = :f1 "
        "UNION ALL SELECT it.nbook, it.qtde, it.qtbaixa, it.prunit FROM reserva it INNER JOIN ctrped c ON it.nped = c.nped "
        "WHERE (it.baixa IS NULL OR it.baixa = '') AND c.filial = :f2 AND c.env = 'E' "
        "UNION ALL SELECT it.nbook, it.qtde, it.qtbaixa, it.prunit FROM pedfil it INNER JOIN ctrped c ON it.nped = c.nped "
        "WHERE (it.baixa IS NULL OR it.baixa = '') AND c.cliforn = :f3 AND c.env = 'E'"
        ") res INNER JOIN estoque est ON res.nbook = est.nbook AND est.filial = :f8 "
        "INNER JOIN livros lv ON res.nbook = lv.nbook "
        "LEFT JOIN cliforn pub ON lv.publisher = pub.codigo AND pub.tipo = 'F'");
    // The catalogue filter applies before GROUP BY, so it limits which rows are summed.
    sql += catalogueCondition(f, p);
    sql += QStringLiteral(" GROUP BY lv.publisher, pub.nome, res.nbook, lv.author, lv.title, lv.edition, lv.cst, est.disp "
                          "ORDER BY lv.publisher, lv.title");
    db::Query q(ctx.db(), sql);
    q.bind(p).exec();
    QList<UncoveredProduct> out;
    while (q.next()) {
        UncoveredProduct u;
        u.publisher = q.value(QStringLiteral("publisher")).toString();
        u.pubname = q.value(QStringLiteral("pubname")).toString();
        u.nbook = q.value(QStringLiteral("nbook")).toString();
        u.author = q.value(QStringLiteral("author")).toString();
        u.title = q.value(QStringLiteral("title")).toString();
        u.edition = q.value(QStringLiteral("edition")).toString();
        u.cst = q.value(QStringLiteral("cst")).toString();
        u.disp = q.value(QStringLiteral("disp")).toInt();
        u.preco = Money::fromVariant(q.value(QStringLiteral("preco")));
        u.qtres = q.value(QStringLiteral("qtres")).toInt();
        u.qtzero = q.value(QStringLiteral("qtzero")).toInt();
        u.qtaberto = q.value(QStringLiteral("qtaberto")).toInt();
        u.qtpedido = q.value(QStringLiteral("qtpedido")).toInt();
        u.qtpedfil = q.value(QStringLiteral("qtpedfil")).toInt();
        // A sum over no rows is null and reads as 0. With qtres 10, disp 2, qtpedido 3, qtaberto 1
        // and the rest 0, pedir is 4.
        u.pedir = u.qtres - (u.disp + u.qtpedido + u.qtzero + u.qtaberto + u.qtpedfil);
        // Only products still short by at least one unit are returned.
        if (u.pedir >= 1) out << u;
    }
    return out;
}

int CreateWaitingSupplierLines(core::AppContext& ctx, const QList<UncoveredProduct>& products) {
    db::Connection& db = ctx.db();
    const QString branch = ctx.session().vFilial;
    db::Transaction tx(db);
    int created = 0;
    for (const UncoveredProduct& u : products) {
        db::Query lv(db, QStringLiteral("SELECT list, disc, di, publisher FROM livros WHERE nbook = :nbook"));
        lv.bind(QStringLiteral(":nbook"), u.nbook).exec();
        // A product no longer in livros is skipped and not counted.
        if (!lv.next()) continue;
        const Money list = Money::fromVariant(lv.value(QStringLiteral("list")));
        const double disc = lv.value(QStringLiteral("disc")).toDouble();
        const QString di = lv.value(QStringLiteral("di")).toString();
        const QString publisher = lv.value(QStringLiteral("publisher")).toString();
        lv.finish();
        // disc is a percentage: list 50.00 with disc 40 gives 30.00. A disc of zero or less keeps
        // the list price.
        const Money prunit = disc > 0 ? list * (1.0 - disc / 100.0) : list;
        // The sale value is the unit price times the quantity to order, rounded to two places:
        // 30.00 × 4 gives 120.00.
        const Money vlvenda = (prunit * int64_t(u.pedir)).rounded(2);
        QVariant norc, dtpedorc;
        int priori = 0;
        // The lowest-numbered quote with env 'P' and priori 1 that holds the product links the new
        // line: norc, its dtautoriza and priori 1. Without such a quote, these stay null and 0.
        db::Query pq(db, QStringLiteral("SELECT ctr.nped, ctr.dtautoriza FROM ctrped ctr INNER JOIN orc ON ctr.nped = orc.nped "
                                        "WHERE ctr.op = 'O' AND ctr.env = 'P' AND ctr.priori = 1 AND orc.nbook = :nbook "
                                        "ORDER BY ctr.nped"));
        pq.bind(QStringLiteral(":nbook"), u.nbook).exec();
        if (pq.next()) {
            norc = pq.value(QStringLiteral("nped"));
            dtpedorc = pq.value(QStringLiteral("dtautoriza")).toDate();
            priori = 1;
        }
        pq.finish();
        // nped 0 marks the line as waiting, which ProductsWithoutOrder then counts in qtzero.
        // desconto and qtbaixa are stored as 0 even when prunit is discounted.
        db.execute(QStringLiteral("INSERT INTO pedfor (nped, nbook, qtde, prlista, prunit, di, filial, filorigem, qtbaixa, "
                                  "desconto, vlvenda, shortn, norc, dtpedorc, priori) VALUES (0, :nbook, :qtde, :prlista, "
                                  ":prunit, :di, :filial, :filorigem, 0, 0, :vlvenda, :shortn, :norc, :dtpedorc, :priori)"),
                   {{QStringLiteral(":nbook"), u.nbook},
                    {QStringLiteral(":qtde"), u.pedir},
                    {QStringLiteral(":prlista"), QVariant::fromValue(list)},
                    {QStringLiteral(":prunit"), QVariant::fromValue(prunit)},
                    {QStringLiteral(":di"), di},
                    {QStringLiteral(":filial"), branch},
                    {QStringLiteral(":filorigem"), branch},
                    {QStringLiteral(":vlvenda"), QVariant::fromValue(vlvenda)},
                    {QStringLiteral(":shortn"), core::PublisherShortName(db, publisher)},
                    {QStringLiteral(":norc"), norc},
                    {QStringLiteral(":dtpedorc"), dtpedorc},
                    {QStringLiteral(":priori"), priori}});
        ++created;
    }
    // All inserts commit together, and the return value counts only the inserted lines.
    tx.commit();
    return created;
}

}  // namespace zc::sales
