/*
 * Reads the data of two purchasing reports. `ReadOrderedProducts` unions the lines of sent
 * supplier orders (`pedfor`, tagged 'F') and branch orders (`pedfil`, tagged 'X'), then joins them
 * to the branch's stock, the product and the party ordered from. `ReadPurchasesVsSales` runs one
 * grouped query over sales lines and one over purchase lines. It merges both in memory into one
 * row per product, keyed by `nbook`, and sorts by group name and title.
 */
#include "purchasing/PurchaseReports.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "platform/db/Query.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace zc::purchasing {

// The suffix gives each half of the union its own placeholder names (`:de1`/`:de2` and so on), so
// no name appears twice in the statement.
report::RowSet ReadOrderedProducts(core::AppContext& ctx, const OrderedProductsFilter& f) {
    // One condition for both halves of the union; every value bound, once per half.
    auto condition = [&f](const QString& s, db::Params& p) {
        // With a null start only the upper bound applies, so every order up to `end` is taken.
        QString c = f.start.isValid() ? QStringLiteral(" WHERE ctr.dtped >= :de%1 AND ctr.dtped <= :ate%1").arg(s)
                                      : QStringLiteral(" WHERE ctr.dtped <= :ate%1").arg(s);
        if (f.start.isValid()) p.push_back({QStringLiteral(":de") + s, f.start});
        p.push_back({QStringLiteral(":ate") + s, f.end});
        c += QStringLiteral(" AND ctr.filial = :fil%1 AND ctr.env = 'E'").arg(s);
        if (!f.party.isEmpty()) {
            c += QStringLiteral(" AND ctr.cliforn = :cf%1").arg(s);
            p.push_back({QStringLiteral(":cf") + s, f.party});
        }
        if (!f.nbook.isEmpty()) {
            c += QStringLiteral(" AND it.nbook = :nb%1").arg(s);
            p.push_back({QStringLiteral(":nb") + s, f.nbook});
        }
        c += f.settled ? QStringLiteral(" AND COALESCE(TRIM(it.baixa), '') <> ''") : QStringLiteral(" AND COALESCE(it.baixa, '') = ''");
        return c;
    };
    const QString filial = ctx.session().vFilial;
    db::Params p;
    const QString c1 = condition(QStringLiteral("1"), p);
    const QString c2 = condition(QStringLiteral("2"), p);
    // `condition` writes `:fil1` and `:fil2` into the text but leaves their values to this step.
    // `:fil3` is the branch used for the stock join.
    p.push_back({QStringLiteral(":fil1"), filial});
    p.push_back({QStringLiteral(":fil2"), filial});
    p.push_back({QStringLiteral(":fil3"), filial});
    const QString ped =
        QStringLiteral("(SELECT ctr.filial, ctr.nped, ctr.dtped, ctr.cliforn, 'F' AS tipo, it.nreg, it.nbook, it.qtde, it.qtbaixa "
                       "FROM ctrped ctr INNER JOIN pedfor it ON ctr.nped = it.nped") +
        c1 +
        QStringLiteral(" UNION ALL SELECT ctr.filial, ctr.nped, ctr.dtped, ctr.cliforn, 'X' AS tipo, it.nreg, it.nbook, it.qtde, "
                       "it.qtbaixa FROM ctrped ctr INNER JOIN pedfil it ON ctr.nped = it.nped") +
        c2 + QStringLiteral(") ped");
    // Settled lines show the whole ordered quantity, and pending lines show `qtde - qtbaixa`. The
    // inner join on `estoque` drops products that have no stock row for the branch. The join on
    // `ped.tipo` matches the party as a supplier ('F') or as a branch ('X').
    const QString sql =
        QStringLiteral("SELECT ped.filial, ped.dtped, ped.nped, ped.cliforn, ped.nbook, ") +
        (f.settled ? QStringLiteral("ped.qtde") : QStringLiteral("ped.qtde - COALESCE(ped.qtbaixa, 0)")) +
        QStringLiteral(" AS qtde, lv.author, lv.title, lv.edition, lv.publisher, cf.nome, cf.contato, cf.telcom, est.qtped, est.disp, "
                       "(SELECT MAX(e.shortn) FROM cliforn e WHERE e.codigo = lv.publisher AND e.tipo = 'F') AS editora FROM ") +
        ped +
        QStringLiteral(" INNER JOIN estoque est ON ped.nbook = est.nbook AND est.filial = :fil3 "
                       "INNER JOIN livros lv ON ped.nbook = lv.nbook "
                       "INNER JOIN cliforn cf ON ped.cliforn = cf.codigo AND ped.tipo = cf.tipo ") +
        (f.byDate ? QStringLiteral("ORDER BY ped.cliforn, ped.nped, lv.title, ped.nreg") : QStringLiteral("ORDER BY ped.cliforn, lv.title, ped.nreg"));
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

// Sold 150 on bought 100 gives (1.5 - 1) x 100 = 50. When nothing was bought the result is 100,
// whatever was sold.
double MarginPercent(double vlvenda, double vlcompra) { return vlcompra > 0 ? (vlvenda / vlcompra - 1.0) * 100.0 : 100.0; }

namespace {

// One product's merged row. A side with no rows in the period keeps its quantity and value at 0.
struct CpvdRow {
    QString editora, neditora, nbook, isbn1, titulo;
    int qtcompra = 0, qtvenda = 0;
    double vlcompra = 0, vlvenda = 0;
};

}  // namespace

report::RowSet ReadPurchasesVsSales(core::AppContext& ctx, const PurchasesVsSalesFilter& f) {
    db::Connection& db = ctx.db();
    const QString obs = core::ReadBaseObs(db);
    // When the base's obs text starts with '6', the period is read on the document date instead of
    // the order date.
    const QString dateCol = obs.startsWith(QLatin1Char('6')) ? QStringLiteral("ctr.dt_docto") : QStringLiteral("ctr.dtped");
    const QString groupCol = f.byPublisher ? QStringLiteral("lv.publisher") : QStringLiteral("lv.supplier");
    auto run = [&](const QString& lineTable, const QString& ops) {
        QString sql = QStringLiteral("SELECT mov.nbook, SUM(mov.prunit * mov.qtde) AS valor, SUM(mov.qtde) AS qtde, lv.isbn1, lv.author, "
                                     "lv.title, %1 AS grupo, (SELECT MAX(g.nome) FROM cliforn g WHERE g.codigo = %1 AND g.tipo = 'F') AS nome "
                                     "FROM ctr INNER JOIN %2 mov ON ctr.nped = mov.nped INNER JOIN livros lv ON lv.nbook = mov.nbook "
                                     "WHERE %3 >= :de AND %3 < :ate AND ctr.filial = :fil AND (%4)")
                          .arg(groupCol, lineTable, dateCol, ops);
        // The upper bound is the day after `end`, compared with `<`, so the whole end day is
        // included even if the column carries a time.
        db::Params p = {{QStringLiteral(":de"), f.start}, {QStringLiteral(":ate"), f.end.addDays(1)},
                        {QStringLiteral(":fil"), ctx.session().vFilial}};
        if (!f.code.isEmpty()) {
            sql += QStringLiteral(" AND %1 = :code").arg(groupCol);
            p.push_back({QStringLiteral(":code"), f.code});
        }
        sql += QStringLiteral(" GROUP BY mov.nbook, lv.isbn1, lv.author, lv.title, %1").arg(groupCol);
        db::Query q(db, sql);
        q.bind(p).exec();
        return q;
    };
    std::vector<CpvdRow> rows;
    QHash<QString, size_t> at;
    // Finds or creates the product's row through `at`. The first query to meet a product fills its
    // group, name, ISBN and title. The returned reference points into `rows` and must not be kept
    // past the next call, because `push_back` can move the vector.
    auto rowOf = [&](const db::Query& q) -> CpvdRow& {
        const QString nbook = q.str(QStringLiteral("nbook"));
        auto it = at.find(nbook);
        if (it != at.end()) return rows[*it];
        CpvdRow r;
        r.nbook = nbook;
        r.editora = q.str(QStringLiteral("grupo"));
        r.neditora = q.str(QStringLiteral("nome"));
        r.isbn1 = q.str(QStringLiteral("isbn1"));
        r.titulo = q.str(QStringLiteral("author")) + QStringLiteral(" - ") + q.str(QStringLiteral("title"));
        at.insert(nbook, rows.size());
        rows.push_back(r);
        return rows.back();
    };
    {
        // Sales, sales for later delivery, of goods on approval, on credit, and their cancellations.
        db::Query q = run(QStringLiteral("movcli"),
                          QStringLiteral("ctr.op IN ('2', 'I', 'L', 'N') OR (ctr.op = '0' AND ctr.bx IN ('2', 'L', 'N'))"));
        while (q.next()) {
            CpvdRow& r = rowOf(q);
            // This assigns rather than adds. Each query groups by `nbook` together with columns of
            // that same product, so it returns at most one row per product.
            r.qtvenda = q.toInt(QStringLiteral("qtde"));
            r.vlvenda = q.toDouble(QStringLiteral("valor"));
        }
    }
    {
        // Purchases, purchases of consigned goods, and their cancellations.
        db::Query q = run(QStringLiteral("movfor"), QStringLiteral("ctr.op IN ('6', 'M') OR (ctr.op = '0' AND ctr.bx IN ('6', 'M'))"));
        while (q.next()) {
            CpvdRow& r = rowOf(q);
            // A product bought but not sold gets its row here, with zero sales.
            r.qtcompra = q.toInt(QStringLiteral("qtde"));
            r.vlcompra = q.toDouble(QStringLiteral("valor"));
        }
    }
    // `stable_sort` keeps products with equal name and title in the order they were first met.
    std::stable_sort(rows.begin(), rows.end(), [](const CpvdRow& a, const CpvdRow& b) {
        return a.neditora != b.neditora ? a.neditora < b.neditora : a.titulo < b.titulo;
    });
    report::RowSet out(QStringList{QStringLiteral("editora"), QStringLiteral("neditora"), QStringLiteral("nbook"), QStringLiteral("isbn1"),
                                   QStringLiteral("titulo"), QStringLiteral("qtcompra"), QStringLiteral("vlcompra"), QStringLiteral("qtvenda"),
                                   QStringLiteral("vlvenda")});
    for (const CpvdRow& r : rows)
        out.addRow(QVector<QVariant>{r.editora, r.neditora, r.nbook, r.isbn1, r.titulo, r.qtcompra, r.vlcompra, r.qtvenda, r.vlvenda});
    return out;
}

}  // namespace zc::purchasing
