/*
 * Reads what is still pending per product, by the product's publisher. One source is sent supplier
 * orders (`ctrped` op 'P', env 'E', `pedfor` lines with no `baixa`) placed in a date range. The
 * other is one school's reserved quote lines (`orc` baixa 'R', `ctrped` op 'O', env 'P'). Each
 * function builds a shared FROM and WHERE, then either a summary grouped by publisher or a detail
 * select. Both bind the session's branch as `:f`.
 */
#include "purchasing/PurchasePendencies.h"

#include "core/AppContext.h"

namespace zc::purchasing {

report::RowSet PublisherPendencies(core::AppContext& ctx, const QString& publisher, const QDate& start, const QDate& end,
                                   bool summary) {
    // `:f` serves both the order's branch condition and, in the detail, the stock join. The stock
    // counters are therefore always the session branch's own.
    db::Params p{{QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":ini"), start}, {QStringLiteral(":fim"), end}};
    const QString from = QStringLiteral(
        " FROM ((ctrped ctr INNER JOIN pedfor ped ON ctr.nped = ped.nped) INNER JOIN livros lv ON ped.nbook = lv.nbook)"
        " INNER JOIN cliforn ff ON lv.publisher = ff.codigo AND ff.tipo = 'F'");
    // A line counts as open when its `baixa` is null or empty.
    QString where = QStringLiteral(" WHERE ctr.op = 'P' AND ctr.env = 'E' AND (ped.baixa IS NULL OR ped.baixa = '')");
    // An empty publisher adds no condition, so every publisher is listed.
    if (!publisher.isEmpty()) {
        where += QStringLiteral(" AND lv.publisher = :p");
        p.emplace_back(QStringLiteral(":p"), publisher);
    }
    where += QStringLiteral(" AND ctr.filial = :f AND ctr.dtped >= :ini AND ctr.dtped <= :fim");
    QString sql;
    if (summary) {
        // The pending quantity is `qtde` minus `qtbaixa`, with a null `qtbaixa` taken as 0. For
        // example, 10 ordered with 4 written off gives 6.
        sql = QStringLiteral("SELECT lv.publisher, ff.nome, SUM(ped.qtde - COALESCE(ped.qtbaixa, 0)) AS qtde") + from + where +
              QStringLiteral(" GROUP BY lv.publisher, ff.nome ORDER BY ff.nome, lv.publisher");
    } else {
        // The left joins follow the inner joins. An order whose supplier has no register row still
        // appears with `fornec` null. A product with no stock row for the branch shows `res` and
        // `disp` as 0.
        sql = QStringLiteral(
                  "SELECT ctr.dtped, ctr.nped, ctr.cliforn, ped.nbook, ped.qtde - COALESCE(ped.qtbaixa, 0) AS qtde, lv.isbn1, "
                  "lv.title, lv.publisher, ff.nome, sf.shortn AS fornec, COALESCE(est.reserva, 0) AS res, "
                  "COALESCE(est.disp, 0) AS disp") +
              from +
              QStringLiteral(" LEFT JOIN cliforn sf ON sf.codigo = ctr.cliforn AND sf.tipo = 'F'"
                             " LEFT JOIN estoque est ON est.nbook = ped.nbook AND est.filial = :f") +
              where + QStringLiteral(" ORDER BY ff.nome, lv.publisher, lv.title, ctr.nped");
    }
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

report::RowSet SchoolPendencies(core::AppContext& ctx, const QString& school, const QString& publisher, bool summary) {
    // The school is bound with no emptiness check, so an empty school code matches only orders
    // stored with that same value.
    db::Params p{{QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":e"), school}};
    const QString from = QStringLiteral(
        " FROM ((ctrped ctr INNER JOIN orc ped ON ctr.nped = ped.nped) INNER JOIN livros lv ON ped.nbook = lv.nbook)"
        " INNER JOIN cliforn ff ON lv.publisher = ff.codigo AND ff.tipo = 'F'");
    QString where = QStringLiteral(" WHERE ctr.instituicao = :e AND ctr.op = 'O' AND ctr.env = 'P' AND ped.baixa = 'R'");
    if (!publisher.isEmpty()) {
        where += QStringLiteral(" AND lv.publisher = :p");
        p.emplace_back(QStringLiteral(":p"), publisher);
    }
    where += QStringLiteral(" AND ctr.filial = :f");
    const QString sums = QStringLiteral(
        "SUM(ped.qtde - COALESCE(ped.qtbaixa, 0)) AS qtde, SUM(COALESCE(ped.qtsep, 0)) AS qtsep");
    QString sql;
    if (summary) {
        sql = QStringLiteral("SELECT lv.publisher, ff.nome, ") + sums + from + where +
              QStringLiteral(" GROUP BY lv.publisher, ff.nome ORDER BY ff.nome, lv.publisher");
    } else {
        // The detail groups the school's lines by product, summing quantities across its quotes.
        // `MAX` lets the stock counters, repeated on every line of the same product, stand beside
        // those sums.
        sql = QStringLiteral("SELECT ff.nome, ped.nbook, lv.isbn1, lv.title, lv.publisher, ") + sums +
              QStringLiteral(", MAX(COALESCE(est.reserva, 0)) AS res, MAX(COALESCE(est.disp, 0)) AS disp, "
                             "MAX(COALESCE(est.qtped, 0)) AS ped") +
              from + QStringLiteral(" LEFT JOIN estoque est ON est.nbook = ped.nbook AND est.filial = :f") + where +
              QStringLiteral(" GROUP BY ff.nome, ped.nbook, lv.isbn1, lv.title, lv.publisher ORDER BY ff.nome, lv.publisher, lv.title");
    }
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

}  // namespace zc::purchasing
