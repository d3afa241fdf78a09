/*
 * Builds the duplicate audit list from livros, joined with the stock row of the session's branch,
 * and derives the automatic merge plan from it. DuplicateProducts chooses one of two queries by
 * state, adds the optional filters with bound values, and turns each row into a DuplicateRow with
 * its display line. DuplicateRowSet reshapes that list for the grid and the report.
 * PlanAutomaticMerge relies on the list's ISBN order, which keeps the rows of one ISBN
 * consecutive. CodesOfIsbn and OrphanCodes read the codes that the other merges start from.
 */
#include "catalog/ProductDuplicates.h"

#include "core/AppContext.h"
#include "core/CodeGenerators.h"
#include "core/ProductLookups.h"
#include "platform/db/Query.h"

namespace zc::catalog {

namespace {

// The left join keeps products that have no stock row at the branch.
const QString kColumns = QStringLiteral(
    "SELECT l.isbn1, l.nbook, l.author, l.title, l.edition, l.ano, l.list, l.sellpr, l.dtcad, l.flagpr, l.flagdados, "
    "e.disp FROM livros l LEFT JOIN estoque e ON e.nbook = l.nbook AND e.filial = :filial ");

// The optional filters over the rows of alias `a`, each with its own bound value.
QString filterSql(const DuplicateFilter& f, const QString& a, db::Params& params) {
    QString sql;
    if (!f.publisher.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1.publisher = :publisher").arg(a);
        params.emplace_back(QStringLiteral(":publisher"), f.publisher.trimmed());
    }
    if (f.tipo == DuplicateFilter::Kind::Livros) sql += QStringLiteral(" AND %1.tpprod = 'L'").arg(a);
    if (f.tipo == DuplicateFilter::Kind::Outros) sql += QStringLiteral(" AND COALESCE(%1.tpprod, '') <> 'L'").arg(a);
    return sql;
}

// A code counts as the maker's unless ProductCodeOrigin calls it "Livraria".
bool fromMaker(const QString& code) { return core::ProductCodeOrigin(code) != QLatin1String("Livraria"); }

}  // namespace

QList<DuplicateRow> DuplicateProducts(core::AppContext& ctx, const DuplicateFilter& filter) {
    db::Params params{{QStringLiteral(":filial"), ctx.session().vFilial}};
    QString sql = kColumns;
    if (filter.estado == DuplicateFilter::State::Novo) {
        // For Novo, the filters and the exclusion of used statuses apply inside the subquery, so
        // an ISBN qualifies only when more than one filtered new product shares it. The outer
        // query then lists every product of that ISBN.
        sql += QStringLiteral("WHERE l.isbn1 IN (SELECT d.isbn1 FROM livros d WHERE d.isbn1 IS NOT NULL AND TRIM(d.isbn1) <> '' "
                              "AND (d.statcd IS NULL OR d.statcd NOT IN ('S', 'U'))") +
               filterSql(filter, QStringLiteral("d"), params) +
               QStringLiteral(" GROUP BY d.isbn1 HAVING COUNT(*) > 1) ORDER BY l.isbn1, l.nbook");
    } else {
        // For Usado, the filters apply to the listed row. Any other product with the same ISBN,
        // title, list price and condition (null equal to empty) makes that row a duplicate, and
        // the other product need not pass the filters.
        sql += QStringLiteral("WHERE l.statcd IN ('S', 'U')") + filterSql(filter, QStringLiteral("l"), params) +
               QStringLiteral(" AND EXISTS (SELECT 1 FROM livros d WHERE d.nbook <> l.nbook AND d.isbn1 = l.isbn1 "
                              "AND d.title = l.title AND d.list = l.list "
                              "AND COALESCE(d.conservacao, '') = COALESCE(l.conservacao, '')) ORDER BY l.isbn1, l.title, l.nbook");
    }
    const core::DescriptionSettings settings = core::ReadDescriptionSettings(ctx);
    db::Query q(ctx.db(), sql);
    q.bind(params).exec();
    QList<DuplicateRow> out;
    while (q.next()) {
        DuplicateRow r;
        r.isbn1 = q.str(QStringLiteral("isbn1"));
        r.nbook = q.str(QStringLiteral("nbook")).trimmed();
        r.author = q.str(QStringLiteral("author"));
        r.title = q.str(QStringLiteral("title"));
        r.edition = q.str(QStringLiteral("edition"));
        r.ano = q.str(QStringLiteral("ano"));
        r.list = q.money(QStringLiteral("list"));
        r.sellpr = q.money(QStringLiteral("sellpr"));
        r.dtcad = q.date(QStringLiteral("dtcad"));
        r.flagpr = q.flag(QStringLiteral("flagpr"));
        r.flagdados = q.flag(QStringLiteral("flagdados"));
        r.disp = q.toInt(QStringLiteral("disp"));
        // The description is cut to 100 characters.
        r.descricao = core::ProductDisplayLine(settings, r.author, r.title, r.edition, r.ano).left(100);
        out << r;
    }
    return out;
}

report::RowSet DuplicateRowSet(const QList<DuplicateRow>& rows) {
    report::RowSet set({QStringLiteral("isbn1"), QStringLiteral("nbook"), QStringLiteral("descricao"), QStringLiteral("list"),
                        QStringLiteral("sellpr"), QStringLiteral("dtcad"), QStringLiteral("disp"), QStringLiteral("manual"),
                        QStringLiteral("author"), QStringLiteral("title")});
    for (const DuplicateRow& r : rows)
        set.addRow({r.isbn1, r.nbook, r.descricao, r.list.toDouble(), r.sellpr.toDouble(), r.dtcad, r.disp,
                    r.flagpr ? QStringLiteral("Sim") : QString(), r.author, r.title});
    return set;
}

QList<MergePair> PlanAutomaticMerge(const QList<DuplicateRow>& rows) {
    QList<MergePair> out;
    const DuplicateRow* k = nullptr;
    for (const DuplicateRow& r : rows) {
        // A change of the trimmed ISBN starts a new group, with this row as the candidate; k
        // points into rows, so it is valid only inside the loop.
        if (!k || r.isbn1.trimmed() != k->isbn1.trimmed()) {
            k = &r;
            continue;
        }
        const bool kMaker = fromMaker(k->nbook), rMaker = fromMaker(r.nbook);
        bool candidateGoes;
        // On a tie of origin, a row whose date is equal or later replaces the candidate; otherwise
        // the row merges into the candidate.
        if (kMaker != rMaker) candidateGoes = rMaker;
        else candidateGoes = r.dtcad >= k->dtcad;
        // Example: group A (local), B (maker), C (maker, registered after B). A merges into B,
        // then C's later date makes B merge into C, so the plan is A→B, B→C.
        if (candidateGoes) {
            out << MergePair{k->nbook, r.nbook};
            k = &r;
        } else {
            out << MergePair{r.nbook, k->nbook};
        }
    }
    return out;
}

QStringList CodesOfIsbn(core::AppContext& ctx, const QString& isbn) {
    // Null registration dates sort first, then rows go by date and then by code.
    db::Query q(ctx.db(), QStringLiteral("SELECT nbook FROM livros WHERE isbn1 = :i ORDER BY CASE WHEN dtcad IS NULL THEN 0 ELSE 1 END, dtcad, nbook"));
    q.bind(QStringLiteral(":i"), isbn).exec();
    QStringList out;
    while (q.next()) out << q.str(QStringLiteral("nbook")).trimmed();
    return out;
}

QList<MergePair> OrphanCodes(core::AppContext& ctx) {
    // Rows without a replacement in novo are skipped, and the order follows nreg.
    db::Query q(ctx.db(), QStringLiteral("SELECT nbook, novo FROM orfaos WHERE novo IS NOT NULL ORDER BY nreg"));
    q.exec();
    QList<MergePair> out;
    while (q.next()) out << MergePair{q.str(QStringLiteral("nbook")).trimmed(), q.str(QStringLiteral("novo")).trimmed()};
    return out;
}

}  // namespace zc::catalog
