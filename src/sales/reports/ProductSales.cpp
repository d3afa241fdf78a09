/*
 * ProductSales runs one of two queries: byProduct totals the movement lines per product, bySeller
 * per seller, customer and product. Both join catalogue and publisher names to the aggregated
 * subquery and add the available stock. The result may then keep only rows whose stock is exactly
 * zero, and, when no product, seller or person filter narrows the documents, it also carries the
 * period's other charges. periodSales adds those charges to the summed sales, and
 * ProductSalesSheet lays the rows out as a spreadsheet with a total line.
 */
#include "sales/reports/ProductSales.h"

#include "core/AppContext.h"
#include "core/ProductLookups.h"

#include <cmath>

namespace zc::sales {

double ProductSalesResult::periodSales() const {
    double sum = 0;
    for (int r = 0; r < rows.rowCount(); ++r) sum += rows.value(r, QStringLiteral("vendas")).toDouble();
    // With charges, both parts are taken in cents and rounded: sum 1234.50 and charges 12.34 give
    // round(123450 + 1234) / 100 = 1246.84; without charges the raw sum is returned.
    if (hasCharges) return std::round(sum * 100 + std::round(charges * 100)) / 100;
    return sum;
}

namespace {

QString stockColumn(SqlText& s, const QString& nbookExpr, const QString& branch) {
    // No branch: stock summed over all branches; with a branch, that branch's disp, which is null
    // when the product has no stock row there.
    if (branch.isEmpty()) return QStringLiteral("(SELECT SUM(e.disp) FROM estoque e WHERE e.nbook = %1)").arg(nbookExpr);
    return QStringLiteral("(SELECT e.disp FROM estoque e WHERE e.nbook = %1 AND e.filial = %2)").arg(nbookExpr, s.bind(branch));
}

// Applied to the outer joined catalogue rows; promotion means statcd 'P'. With neither filter the
// text is empty and no WHERE is added.
QString productConditions(SqlText& s, const ProductSalesFilter& f) {
    QStringList c;
    if (!f.publisher.isEmpty()) c << QStringLiteral("lv.publisher = ") + s.bind(f.publisher);
    if (f.promotion) c << QStringLiteral("lv.statcd = 'P'");
    return c.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.join(QStringLiteral(" AND "));
}

report::RowSet byProduct(core::AppContext& ctx, const ProductSalesFilter& f) {
    db::Connection& db = ctx.db();
    SqlText s;
    s << QStringLiteral("SELECT ff.nome, lv.publisher, lv.author, lv.isbn1, lv.title, lv.edition, lv.volume, lv.ano, prod.nbook, "
                        "prod.vdlista, prod.vendas, prod.qtde, ")
      << stockColumn(s, QStringLiteral("prod.nbook"), f.branch)
      << QStringLiteral(" AS disp FROM (SELECT mov.nbook, SUM(mov.prlista * mov.qtde) AS vdlista, SUM(mov.prunit * mov.qtde) AS vendas, "
                        "SUM(mov.qtde) AS qtde FROM ctr c");
    // Only the person filter needs the customer join, which restricts cl.fj to "F" or "J".
    if (f.person != PersonKind::Todos)
        s << QStringLiteral(" INNER JOIN cliforn cl ON (c.cliforn = cl.codigo AND cl.tipo = 'C' AND cl.fj = ")
          << s.bind(f.person == PersonKind::Fisica ? QStringLiteral("F") : QStringLiteral("J")) << QStringLiteral(")");
    s << QStringLiteral(" INNER JOIN movcli mov ON c.nped = mov.nped WHERE ") << s.inPeriod(QStringLiteral("c.") + SalesDateColumn(db), f.period);
    if (!f.seller.isEmpty()) s << QStringLiteral(" AND c.vendedor = ") << s.bind(f.seller);
    s << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOpsNoCredit, true);
    if (!f.event.isEmpty()) s << QStringLiteral(" AND c.cgr = ") << s.bind(f.event);
    if (!f.branch.isEmpty()) s << QStringLiteral(" AND c.filial = ") << s.bind(f.branch);
    // Left joins keep products sold but absent from livros, with null names; COALESCE sorts a null
    // publisher name as an empty one.
    s << QStringLiteral(" GROUP BY mov.nbook) prod LEFT JOIN livros lv ON prod.nbook = lv.nbook "
                        "LEFT JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F')")
      << productConditions(s, f);
    // ordemped "T" sorts by title before author; any other value sorts by author first.
    const bool titleFirst = core::ReadDescriptionSettings(ctx).ordemped == QLatin1String("T");
    s << (titleFirst ? QStringLiteral(" ORDER BY COALESCE(ff.nome, ''), lv.publisher, lv.title, lv.author")
                     : QStringLiteral(" ORDER BY COALESCE(ff.nome, ''), lv.publisher, lv.author, lv.title"));
    return report::RowSet::fromSql(db, s.sql, s.params);
}

report::RowSet bySeller(core::AppContext& ctx, const ProductSalesFilter& f) {
    SqlText s;
    // grupo joins publisher, product and seller with "|", null parts as empty: no publisher,
    // product "123", no seller gives "|123|".
    s << QStringLiteral("SELECT lv.publisher, ff.nome AS nomeed, lv.isbn1, lv.title, lv.edition, vd.vendedor, vn.nome AS nomevend, "
                        "vd.cliforn, cl.nome AS nomecli, vd.nbook, vd.vendas, vd.qtde, vd.vdlista, "
                        "COALESCE(lv.publisher, '') || '|' || vd.nbook || '|' || COALESCE(vd.vendedor, '') AS grupo, ")
      << stockColumn(s, QStringLiteral("vd.nbook"), f.branch)
      << QStringLiteral(" AS disp FROM (SELECT c.vendedor, c.cliforn, mov.nbook, SUM(mov.prunit * mov.qtde) AS vendas, "
                        "SUM(mov.qtde) AS qtde, SUM(mov.prlista * mov.qtde) AS vdlista FROM ctr c INNER JOIN movcli mov ON c.nped = mov.nped WHERE ")
      << s.inPeriod(QStringLiteral("c.dtped"), f.period) << QStringLiteral(" AND ")
      << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOpsNoCredit, false);
    if (!f.branch.isEmpty()) s << QStringLiteral(" AND c.filial = ") << s.bind(f.branch);
    if (!f.seller.isEmpty()) s << QStringLiteral(" AND c.vendedor = ") << s.bind(f.seller);
    s << QStringLiteral(" GROUP BY c.vendedor, c.cliforn, mov.nbook) vd LEFT JOIN livros lv ON vd.nbook = lv.nbook "
                        "LEFT JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F') "
                        "LEFT JOIN cliforn cl ON (vd.cliforn = cl.codigo AND cl.tipo = 'C') "
                        "LEFT JOIN vendedor vn ON vd.vendedor = vn.codigo")
      << productConditions(s, f)
      << QStringLiteral(" ORDER BY COALESCE(lv.publisher, ''), lv.title, vd.vendedor, vd.cliforn");
    return report::RowSet::fromSql(ctx.db(), s.sql, s.params);
}

}  // namespace

ProductSalesResult ProductSales(core::AppContext& ctx, const ProductSalesFilter& f) {
    ProductSalesResult out;
    report::RowSet all = f.bySeller ? bySeller(ctx, f) : byProduct(ctx, f);
    // found is taken before the zero-stock filter, so it can be true while rows ends up empty.
    out.found = !all.isEmpty();
    if (f.zeroStock) {
        out.rows = report::RowSet(all.columns());
        for (int r = 0; r < all.rowCount(); ++r) {
            const QVariant d = all.value(r, QStringLiteral("disp"));
            // A null disp (no stock row) is dropped; only stock exactly zero is kept.
            if (!d.isNull() && d.toDouble() == 0) out.rows.addRow(all.row(r));
        }
    } else {
        out.rows = std::move(all);
    }
    // The charges belong to the period's sales only when nothing narrows the documents down.
    if (out.found && !f.bySeller && f.publisher.isEmpty() && f.seller.isEmpty() && f.person == PersonKind::Todos) {
        db::Connection& db = ctx.db();
        SqlText s;
        // Same date column, operations, event and branch as byProduct, but with no publisher,
        // seller or person condition.
        s << QStringLiteral("FROM ctr c WHERE ") << s.inPeriod(QStringLiteral("c.") + SalesDateColumn(db), f.period)
          << QStringLiteral(" AND ") << OpCondition(QStringLiteral("c"), kSaleOps, kSaleOpsNoCredit, false);
        if (!f.event.isEmpty()) s << QStringLiteral(" AND c.cgr = ") << s.bind(f.event);
        if (!f.branch.isEmpty()) s << QStringLiteral(" AND c.filial = ") << s.bind(f.branch);
        out.hasCharges = true;
        out.charges = OtherCharges(db, s);
    }
    return out;
}

report::ReportDocument ProductSalesSheet(const ProductSalesResult& r, bool bySeller, const QString& title) {
    using report::Format;
    report::ReportDocument doc;
    doc.title = title;
    // Each entry ties a result field to its caption and sheet format.
    struct C { const char* field; const char* caption; Format format; };
    static const C product[] = {{"publisher", "#Editora", Format::Text},  {"nome", "Editora/Fornecedor", Format::Text},
                                {"nbook", "#Produto", Format::Text},      {"isbn1", "ISBN", Format::Text},
                                {"title", "Descrição", Format::Text},     {"disp", "Disp", Format::Integer},
                                {"qtde", "Qtde", Format::Integer},        {"vdlista", "Vl Lista", Format::Money},
                                {"vendas", "Vl Venda", Format::Money}};
    static const C seller[] = {{"publisher", "#Editora", Format::Text}, {"nomeed", "Editora/Fornecedor", Format::Text},
                               {"nomevend", "Vendedor", Format::Text},  {"cliforn", "#Cliente", Format::Text},
                               {"nomecli", "Cliente", Format::Text},    {"nbook", "#Produto", Format::Text},
                               {"isbn1", "ISBN", Format::Text},         {"title", "Descrição", Format::Text},
                               {"disp", "Disp", Format::Integer},       {"qtde", "Qtde", Format::Integer},
                               {"vdlista", "Vl Lista", Format::Money},  {"vendas", "Vl Venda", Format::Money}};
    const C* cols = bySeller ? seller : product;
    const int n = bySeller ? int(std::size(seller)) : int(std::size(product));
    for (int c = 0; c < n; ++c) doc.sheetColumns.push_back({QString::fromUtf8(cols[c].caption), cols[c].format, -1});
    QVector<double> totals(n, 0.0);
    for (int row = 0; row < r.rows.rowCount(); ++row) {
        report::SheetLine line;
        for (int c = 0; c < n; ++c) {
            QVariant v = r.rows.value(row, QString::fromLatin1(cols[c].field));
            // Text is trimmed; every non-text column, disp included, is summed into its column
            // total.
            if (cols[c].format == Format::Text) v = v.toString().trimmed();
            else totals[c] += v.toDouble();
            line.values << v;
        }
        doc.sheet.push_back(line);
    }
    report::SheetLine total;
    total.kind = report::SheetLine::Kind::Summary;
    total.text = QStringLiteral("Total");
    // The summary line leaves text columns empty and holds the totals of the others: qtde 3 and 2
    // over two rows gives 5.
    for (int c = 0; c < n; ++c) total.values << (cols[c].format == Format::Text ? QVariant() : QVariant(totals[c]));
    doc.sheet.push_back(total);
    return doc;
}

}  // namespace zc::sales
