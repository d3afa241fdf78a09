/*
 * Builds and runs the SQL behind the held-goods reports. Both report queries start from the same
 * customer-line condition in heldLines, add the unsettled filter and their own grouping, and hand
 * the text with its bound parameters to RowSet::fromSql. The detail wraps the lines in a derived
 * table joined to the product and party tables, while the summary totals them per party.
 * BranchAvailable reads stock for the session's branch. Every criterion value is bound as a
 * parameter rather than written into the SQL text.
 */
#include "heldgoods/ExamGoods.h"

#include "core/AppContext.h"
#include "core/ProductLookups.h"
#include "platform/db/Query.h"
#include "sales/reports/SalesSql.h"

namespace zc::heldgoods {

namespace {

using sales::SqlText;

// The condition shared by the detail and the summary: operation, period, product, party and the
// unsettled lines (baixa null or empty). A line held in full (qtbaixa = qtde) but not yet settled
// stays listed with 0.
void heldLines(SqlText& s, const ExamCriteria& c) {
    s << QStringLiteral(" FROM ctr INNER JOIN movcli ex ON ctr.nped = ex.nped WHERE ctr.op = ")
      << s.bind(c.events ? QStringLiteral("E") : QStringLiteral("1"));
    // An invalid (empty) start drops the lower bound, so the period runs from the first document;
    // the upper bound on dtped is always added.
    if (c.start.isValid()) s << QStringLiteral(" AND ctr.dtped >= ") << s.bind(c.start);
    s << QStringLiteral(" AND ctr.dtped <= ") << s.bind(c.end);
    if (!c.product.isEmpty()) s << QStringLiteral(" AND ex.nbook = ") << s.bind(c.product);
    if (!c.party.isEmpty()) s << QStringLiteral(" AND ctr.cliforn = ") << s.bind(c.party);
}

// Appended after heldLines by both queries; any non-empty baixa marks a line as settled and
// removes it from the result.
const QString kUnsettled = QStringLiteral(" AND (ex.baixa IS NULL OR ex.baixa = '')");

}  // namespace

report::RowSet ExamGoodsDetail(core::AppContext& ctx, const ExamCriteria& c) {
    // Grouped rows sum the held quantity per branch, party and product; for example unsettled
    // lines of 3 and 2 units with qtbaixa 1 on the first give one row with qtde 4.
    const bool grouped = GroupedByProduct(c);
    SqlText s;
    s << QStringLiteral("SELECT lvex.*, lvex.qtde * lvex.prunit AS total, lv.title, lv.author, lv.edition, lv.ano, lv.publisher, lv.isbn1, "
                        "p.nome, p.telres, p.contato FROM (");
    if (grouped)
        s << QStringLiteral("SELECT ctr.filial, ctr.cliforn, ex.nbook, MAX(ex.shortn) AS shortn, MAX(ex.prunit) AS prunit, "
                            "SUM(ex.qtde - COALESCE(ex.qtbaixa, 0)) AS qtde");
    else
        s << QStringLiteral("SELECT ctr.filial, ctr.nped, ctr.nf, ctr.dtped, ctr.cliforn, ex.nbook, ex.shortn, ex.prunit, "
                            "ex.qtde - COALESCE(ex.qtbaixa, 0) AS qtde");
    heldLines(s, c);
    if (!c.branch.isEmpty()) s << QStringLiteral(" AND ctr.filial = ") << s.bind(c.branch);
    s << kUnsettled;
    if (grouped) s << QStringLiteral(" GROUP BY ctr.filial, ctr.cliforn, ex.nbook");
    s << QStringLiteral(") lvex LEFT JOIN livros lv ON lvex.nbook = lv.nbook "
                        "LEFT JOIN cliforn p ON (p.codigo = lvex.cliforn AND p.tipo = 'C')");
    // Applied after the LEFT JOIN, so when a publisher is given, lines whose product has no livros
    // row are dropped as well.
    if (!c.publisher.isEmpty()) s << QStringLiteral(" WHERE lv.publisher = ") << s.bind(c.publisher);
    const bool titleFirst = core::ReadDescriptionSettings(ctx).ordemped == QLatin1String("T");
    // Without the product grouping and with no product chosen, rows come together by branch and
    // party first, which the per-customer layout's cliforn groups depend on.
    s << (!c.byProduct && c.product.isEmpty() ? QStringLiteral(" ORDER BY lvex.filial, lvex.cliforn, ")
                                              : QStringLiteral(" ORDER BY "))
      << (titleFirst ? QStringLiteral("lv.title, lv.author, lv.edition") : QStringLiteral("lv.author, lv.title, lv.edition"));
    // Ties keep a fixed order: the holders of a product by branch and party, the lines by order.
    s << (grouped ? QStringLiteral(", lvex.nbook, lvex.filial, lvex.cliforn") : QStringLiteral(", lvex.nbook, lvex.nped"));
    return report::RowSet::fromSql(ctx.db(), s.sql, s.params);
}

report::RowSet ExamGoodsSummary(core::AppContext& ctx, const ExamCriteria& c) {
    SqlText s;
    s << QStringLiteral("SELECT sm.cliforn, p.nome, p.telres, p.contato, sm.qtde FROM (SELECT ctr.cliforn, "
                        "SUM(ex.qtde - COALESCE(ex.qtbaixa, 0)) AS qtde");
    heldLines(s, c);
    if (!c.publisher.isEmpty())
        s << QStringLiteral(" AND ex.nbook IN (SELECT lv.nbook FROM livros lv WHERE lv.publisher = ") << s.bind(c.publisher)
          << QStringLiteral(")");
    // Only the detail honours c.branch; the summary always filters on the session's branch.
    s << QStringLiteral(" AND ctr.filial = ") << s.bind(ctx.session().vFilial) << kUnsettled
      << QStringLiteral(" GROUP BY ctr.cliforn) sm LEFT JOIN cliforn p ON (p.codigo = sm.cliforn AND p.tipo = 'C') "
                        "ORDER BY sm.cliforn");
    return report::RowSet::fromSql(ctx.db(), s.sql, s.params);
}

int BranchAvailable(core::AppContext& ctx, const QString& nbook) {
    const QVariant v = ctx.db().scalar(QStringLiteral("SELECT COALESCE(disp, 0) + COALESCE(dp, 0) FROM estoque WHERE nbook = :b AND filial = :f"),
                                       {{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), ctx.session().vFilial}});
    // A missing stock row yields a null scalar and so 0; within an existing row the COALESCEs
    // count null columns as 0.
    return v.isNull() ? 0 : v.toInt();
}

}  // namespace zc::heldgoods
