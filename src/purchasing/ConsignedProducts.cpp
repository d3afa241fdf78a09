/*
 * Builds the two reports of open consignment goods from the consignment headers (ctr) and lines
 * (movfor). The detail lists each open line with its product data. The summary sums the open
 * quantity and its value per supplier. Both append the same WHERE fragment from commonConditions,
 * which also adds the bound parameters that fragment needs to the caller's list, so the fragment
 * and its parameters always travel together.
 */
#include "purchasing/ConsignedProducts.h"

#include "core/AppContext.h"

namespace zc::purchasing {

namespace {

// The conditions both lists share: open consignment lines of the branch within the period and section.
QString commonConditions(core::AppContext& ctx, const ConsignedFilter& f, db::Params& p) {
    // Operation '5' headers whose line carries no settlement mark. The open quantity everywhere is
    // qtde less any partial qtbaixa.
    QString w = QStringLiteral(" AND ctr.op = '5' AND (mov.baixa IS NULL OR mov.baixa = '')");
    if (f.start.isValid()) {
        w += QStringLiteral(" AND ctr.dtped >= :ini");
        p.emplace_back(QStringLiteral(":ini"), f.start);
    }
    // The end date is always bound, so callers must supply a valid end.
    w += QStringLiteral(" AND ctr.dtped <= :fim AND ctr.filial = :f");
    p.emplace_back(QStringLiteral(":fim"), f.end);
    p.emplace_back(QStringLiteral(":f"), ctx.session().vFilial);
    if (!f.secao.isEmpty()) {
        // Refers to the lv alias. The detail always joins livros, but the summary joins it only
        // when a section is set.
        w += QStringLiteral(" AND lv.cst = :s");
        p.emplace_back(QStringLiteral(":s"), f.secao);
    }
    return w;
}

}  // namespace

// The WHERE 1 = 1 lets every optional condition be appended with a leading AND.
report::RowSet ConsignedDetail(core::AppContext& ctx, const ConsignedFilter& f) {
    db::Params p;
    QString sql = QStringLiteral(
        "SELECT ctr.cliforn, ff.nome, ctr.dtped, ctr.nped, ctr.nf, mov.nbook, mov.prunit, mov.shortn, "
        "(mov.qtde - COALESCE(mov.qtbaixa, 0)) AS qtde, lv.isbn1, lv.author, lv.title, lv.edition, lv.publisher "
        "FROM ((ctr INNER JOIN movfor mov ON ctr.nped = mov.nped) INNER JOIN livros lv ON mov.nbook = lv.nbook) "
        "LEFT JOIN cliforn ff ON ctr.cliforn = ff.codigo AND ff.tipo = 'F' WHERE 1 = 1");
    if (!f.supplier.isEmpty()) {
        sql += QStringLiteral(" AND ctr.cliforn = :c");
        p.emplace_back(QStringLiteral(":c"), f.supplier);
    }
    if (!f.nbook.isEmpty()) {
        sql += QStringLiteral(" AND mov.nbook = :b");
        p.emplace_back(QStringLiteral(":b"), f.nbook);
    }
    sql += commonConditions(ctx, f, p);
    // The supplier is the group, so its code follows its name: two suppliers of one name stay apart.
    sql += QStringLiteral(" ORDER BY ff.nome, ctr.cliforn, ");
    // Each order key follows the supplier grouping. Data adds mov.nreg so lines of one order keep
    // their entry order.
    switch (f.order) {
    case ConsignedFilter::Order::Data: sql += QStringLiteral("ctr.dtped, ctr.nped, mov.nreg"); break;
    case ConsignedFilter::Order::Autor: sql += QStringLiteral("lv.author, lv.title"); break;
    case ConsignedFilter::Order::Titulo: sql += QStringLiteral("lv.title"); break;
    case ConsignedFilter::Order::Editora: sql += QStringLiteral("ff.shortn, lv.title"); break;
    }
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

// The supplier filter and the product filter are not applied, so every supplier with open goods
// appears. The inner join to cliforn drops headers whose supplier has no 'F' record.
report::RowSet ConsignedSummary(core::AppContext& ctx, const ConsignedFilter& f) {
    db::Params p;
    QString sql = QStringLiteral(
        "SELECT ctr.cliforn, ff.nome, SUM(mov.qtde - COALESCE(mov.qtbaixa, 0)) AS qtde, "
        "SUM((mov.qtde - COALESCE(mov.qtbaixa, 0)) * mov.prunit) AS valor "
        "FROM (ctr INNER JOIN movfor mov ON ctr.nped = mov.nped) "
        "INNER JOIN cliforn ff ON ctr.cliforn = ff.codigo AND ff.tipo = 'F'");
    // Joined only when commonConditions will test lv.cst. This keeps the extra join out of the
    // unfiltered summary.
    if (!f.secao.isEmpty()) sql += QStringLiteral(" INNER JOIN livros lv ON mov.nbook = lv.nbook");
    sql += QStringLiteral(" WHERE 1 = 1") + commonConditions(ctx, f, p) +
           QStringLiteral(" GROUP BY ctr.cliforn, ff.nome ORDER BY ff.nome, ctr.cliforn");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

}  // namespace zc::purchasing
