/*
 * Queries the branch's sales for a period, grouped by catalogue section, by product within a
 * section, or by the publisher's country. Both report functions build one statement and finish it
 * through branchSales, which appends the period, operation and branch filter. When rows come back,
 * they build a second statement from ctr alone with the same filter, for document-level totals and
 * charges. The branch is always the session's vFilial, including for the stock column disp.
 */
#include "sales/reports/SectionCountrySales.h"

#include "core/AppContext.h"

namespace zc::sales {

namespace {

void branchSales(core::AppContext& ctx, SqlText& s, const Period& p, const QStringList& bxOps, bool cancelOnly) {
    // Appends the WHERE clause, so it must follow the FROM and joins and come before any further
    // AND conditions and the GROUP BY. Sale operations count as they stand; bxOps count as the
    // settling operation, and only on cancellation documents when cancelOnly is set.
    s << QStringLiteral(" WHERE ") << s.inPeriod(QStringLiteral("c.") + SalesDateColumn(ctx.db()), p) << QStringLiteral(" AND ")
      << OpCondition(QStringLiteral("c"), kSaleOps, bxOps, cancelOnly) << QStringLiteral(" AND c.filial = ") << s.bind(ctx.session().vFilial);
}

}  // namespace

SectionSales SalesBySection(core::AppContext& ctx, const Period& p, const QString& section, bool perSection) {
    db::Connection& db = ctx.db();
    SqlText s;
    if (perSection) {
        // Sections are LEFT JOINed, so products whose cst has no secao record still form a row,
        // with a null nome.
        s << QStringLiteral("SELECT lv.cst, sc.nome, SUM(mov.prlista * mov.qtde) AS vdlista, SUM(mov.prunit * mov.qtde) AS vendas, "
                            "SUM(mov.qtde) AS qtde FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped "
                            "INNER JOIN livros lv ON mov.nbook = lv.nbook LEFT JOIN secao sc ON sc.codigo = lv.cst");
    } else {
        // disp is the product's stock in the session's branch. The publisher is INNER JOINed, so
        // products without an 'F' publisher record are left out. This branch value is bound before
        // those of branchSales, keeping placeholder order the same as text order.
        s << QStringLiteral("SELECT cf.nome, lv.publisher, mov.nbook, lv.isbn1, lv.title, SUM(mov.prlista * mov.qtde) AS vdlista, "
                            "SUM(mov.prunit * mov.qtde) AS vendas, SUM(mov.qtde) AS qtde, "
                            "(SELECT e.disp FROM estoque e WHERE e.nbook = mov.nbook AND e.filial = ")
          << s.bind(ctx.session().vFilial)
          << QStringLiteral(") AS disp FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped INNER JOIN livros lv ON mov.nbook = lv.nbook "
                            "INNER JOIN cliforn cf ON (lv.publisher = cf.codigo AND cf.tipo = 'F')");
    }
    branchSales(ctx, s, p, kSaleOpsNoCredit, true);
    // The section filter applies in both modes. It is not added to the totals statement, so
    // periodTotal stays the whole branch's value for the period.
    if (!section.isEmpty()) s << QStringLiteral(" AND lv.cst = ") << s.bind(section);
    s << (perSection ? QStringLiteral(" GROUP BY lv.cst, sc.nome ORDER BY lv.cst")
                     : QStringLiteral(" GROUP BY cf.nome, lv.publisher, mov.nbook, lv.isbn1, lv.title ORDER BY cf.nome, lv.title"));
    SectionSales out;
    out.rows = report::RowSet::fromSql(db, s.sql, s.params);
    if (out.rows.isEmpty()) return out;
    SqlText t;
    t << QStringLiteral("FROM ctr c");
    branchSales(ctx, t, p, kSaleOpsNoCredit, true);
    out.periodTotal = db.scalar(QStringLiteral("SELECT SUM(c.vlped) ") + t.sql, t.params).toDouble();
    // Charges belong to whole documents and cannot be split by section, so they are filled in only
    // when no section is given.
    if (section.isEmpty()) out.charges = OtherCharges(db, t);
    return out;
}

CountrySales SalesByCountry(core::AppContext& ctx, const Period& p, std::optional<int> country) {
    db::Connection& db = ctx.db();
    SqlText s;
    s << QStringLiteral("SELECT COALESCE(ff.pais, 0) AS pais, CASE WHEN COALESCE(ff.pais, 0) = 0 THEN 'BRASIL' ELSE ps.nome END AS nomepais, "
                        "ff.shortn, lv.title, lv.author, mov.nbook, lv.isbn1, lv.edition, SUM(mov.prlista * mov.qtde) AS vdlista, "
                        "SUM(mov.prunit * mov.qtde) AS vendas, SUM(mov.qtde) AS qtde, (SELECT e.disp FROM estoque e WHERE e.nbook = mov.nbook AND e.filial = ")
      << s.bind(ctx.session().vFilial)
      << QStringLiteral(") AS disp FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped INNER JOIN livros lv ON mov.nbook = lv.nbook "
                        "INNER JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F') LEFT JOIN paises ps ON ps.codigo = ff.pais");
    // Unlike the section report, cancelOnly is false here: the no-credit bx operations count on
    // any document.
    branchSales(ctx, s, p, kSaleOpsNoCredit, false);
    if (country) {
        // Country 0 also takes publishers whose pais is null, matching the COALESCE to 0 in the
        // select list.
        if (*country == 0) s << QStringLiteral(" AND (ff.pais = 0 OR ff.pais IS NULL)");
        else s << QStringLiteral(" AND ff.pais = ") << s.bind(*country);
    }
    s << QStringLiteral(" GROUP BY COALESCE(ff.pais, 0), ps.nome, ff.shortn, lv.title, lv.author, mov.nbook, lv.isbn1, lv.edition "
                        "ORDER BY COALESCE(ff.pais, 0), ff.shortn, lv.title");
    CountrySales out;
    out.rows = report::RowSet::fromSql(db, s.sql, s.params);
    // Charges stay unset when a country is chosen or nothing was sold.
    if (!out.rows.isEmpty() && !country) {
        SqlText t;
        t << QStringLiteral("FROM ctr c");
        branchSales(ctx, t, p, kSaleOpsNoCredit, false);
        out.charges = OtherCharges(db, t);
    }
    return out;
}

}  // namespace zc::sales
