/*
 * Builds and runs the catalogue searches. CriteriaClause turns the screen's criteria into a WHERE
 * clause with named parameters. SearchByCriteria adds the branch parameter, the joins and the
 * order, then hands the query to core::ListCounted, which counts the products before listing them.
 * SearchByCode delegates to core::SearchProducts and then reads each row's publisher status
 * separately. Every list keeps rows and publisherStatus parallel: one status per row, at the same
 * index.
 */
#include "catalog/CatalogSearch.h"

#include "catalog/ProductInclusion.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/ProductTitleIndex.h"
#include "platform/db/Query.h"

#include "platform/db/Transaction.h"


namespace zc::catalog {

namespace {


// The columns of the search list: the product, its stock row at the branch and its publisher's status.
const QString kListColumns = QStringLiteral(
    "SELECT lv.nbook, lv.publisher, lv.isbn1, lv.author, lv.title, lv.edition, lv.volume, lv.binding, lv.disc, "
    "lv.qtpag, lv.peso, lv.supplier, lv.moeda, lv.ativo, lv.autor, lv.colecao, lv.subj1, lv.subj2, lv.subj3, "
    "lv.statcd, lv.statdt, lv.ano, lv.di, lv.sellpr, lv.desccli, lv.list, lv.prcusto, lv.marca, lv.tpprod, "
    "estoque.locest, estoque.disp, estoque.reserva, estoque.consig, estoque.qtped, estoque.exame, estoque.ev, "
    "estoque.dp, ff.status AS pubstatus");

// Stock rows are joined for the session's branch only (:filial). The inner join drops products
// with no stock row there. The left join keeps those products, with null counters.
QString fromClause(bool inner) {
    return (inner ? QStringLiteral(" FROM livros lv INNER JOIN estoque") : QStringLiteral(" FROM livros lv LEFT JOIN estoque")) +
           QStringLiteral(" ON (lv.nbook = estoque.nbook AND estoque.filial = :filial)");
}

// A left join, so a product whose publisher has no 'F' row in cliforn is still listed; its null
// status becomes an empty string.
const QString kPublisherJoin = QStringLiteral(" LEFT JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F')");

// Every order ends on lv.nbook, so products with equal titles or authors always come in the same
// order.
QString orderBy(SearchOrder o) {
    switch (o) {
    case SearchOrder::Autor: return QStringLiteral(" ORDER BY lv.author, lv.title, lv.nbook");
    case SearchOrder::Codigo: return QStringLiteral(" ORDER BY lv.nbook");
    case SearchOrder::Titulo: break;
    }
    return QStringLiteral(" ORDER BY lv.title, lv.nbook");
}

void appendListRow(FoundProducts& out, const db::Query& q) {
    out.rows.append(core::ProductSearchRow::read(q));
    out.publisherStatus.append(q.value(QStringLiteral("pubstatus")).toString().trimmed());
}

// Binds :filial from the session before the caller's params, then reads every row with no count
// and no question above 200.
FoundProducts readList(core::AppContext& ctx, const QString& sql, const db::Params& params) {
    FoundProducts out;
    db::Query q(ctx.db(), sql);
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).bind(params).exec();
    while (q.next()) appendListRow(out, q);
    return out;
}

QString upperCol(db::Dialect d, const char* column) {
    return db::DialectSql::binaryOrder(d, QStringLiteral("UPPER(%1)").arg(QLatin1String(column)));
}

}  // namespace

core::SqlClause CriteriaClause(const SearchCriteria& c, db::Connection& db) {
    const db::Dialect d = db.dialect();
    core::SqlClause clause;
    QStringList parts;
    // A name used several times in the SQL, as :espec is, is bound once.
    auto bind = [&clause](const QString& name, const QVariant& v) { clause.params.push_back({name, v}); };
    const QString author = c.author.trimmed().toUpper();
    // core::AuthorCondition writes its own parameters into clause.
    if (!author.isEmpty()) parts << core::AuthorCondition(db, author, clause);
    const QString espec = c.espec.trimmed();
    if (!espec.isEmpty()) {
        parts << QStringLiteral("((lv.subj1 = :espec) OR (lv.subj2 = :espec) OR (lv.subj3 = :espec))");
        bind(QStringLiteral(":espec"), espec);
    }
    const QString publisher = c.publisher.trimmed();
    if (!publisher.isEmpty()) {
        parts << QStringLiteral("(lv.publisher = :pub)");
        bind(QStringLiteral(":pub"), publisher);
    }
    const QString title = c.title.trimmed().toUpper();
    if (!title.isEmpty()) {
        switch (c.titleMode) {
        case TitleMode::Inicio: {
            QString lo, hi;
            core::PrefixRange(title, &lo, &hi);
            parts << QStringLiteral("(%1 >= :tlo AND %1 < :thi)").arg(upperCol(d, "lv.title"));
            bind(QStringLiteral(":tlo"), lo);
            bind(QStringLiteral(":thi"), hi);
            break;
        }
        case TitleMode::Palavras: {
            // Title words through the full-text index; a title of no word that counts lists every product.
            const QString words = core::TitleWordsCondition(db, title, QStringLiteral(":tw"), clause);
            parts << (words.isEmpty() ? QStringLiteral("(1 = 1)") : words);
            break;
        }
        case TitleMode::FraseExata:
            parts << core::ContainsCondition(db, "title", QStringLiteral(":tcont"), title, clause);
            break;
        }
    }
    if (parts.isEmpty()) return clause;
    switch (c.origin) {
    case Origin::Nacional: parts << QStringLiteral("(lv.di = 'D')"); break;
    case Origin::Importado: parts << QStringLiteral("(lv.di = 'I')"); break;
    case Origin::Ambos: break;
    }
    if (c.status != StockFilter::Todos) parts << QStringLiteral("(lv.ativo = 1)");
    if (c.status == StockFilter::ComEstoque) parts << QStringLiteral("(estoque.disp > 0)");
    if (c.status == StockFilter::Comercializaveis)
        parts << QStringLiteral("((lv.statcd <> 'X') OR (lv.statcd IS NULL) OR (lv.statcd = '') OR (estoque.disp > 0))");
    clause.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return clause;
}

// Only the publisher status is added to what core::SearchProducts returns, at one query per row;
// the status is empty when the publisher has no 'F' row.
FoundProducts SearchByCode(core::AppContext& ctx, core::Interaction& ui, const QString& code) {
    core::ProductSearchRequest req;
    req.code = code.trimmed();
    req.publisherOrMode = QStringLiteral("P");
    const core::ProductSearchResult r = core::SearchProducts(ctx, ui, req);
    FoundProducts out;
    out.count = r.count;
    out.opened = r.opened;
    out.rows = r.rows;
    for (const core::ProductSearchRow& row : out.rows) {
        db::Query q(ctx.db(), QStringLiteral("SELECT status FROM cliforn WHERE codigo = :p AND tipo = 'F'"));
        q.bind(QStringLiteral(":p"), row.publisher).exec();
        out.publisherStatus.append(q.next() ? q.value(0).toString().trimmed() : QString());
    }
    return out;
}

FoundProducts SearchByCriteria(core::AppContext& ctx, core::Interaction& ui, const SearchCriteria& criteria) {
    FoundProducts out;
    db::Connection& db = ctx.db();
    EnsureSearchIndexes(db);
    const core::SqlClause clause = CriteriaClause(criteria, db);
    // With nothing to search by, the user is told and an empty result (count 0, not opened) is
    // returned before any count or list runs.
    if (clause.sql.isEmpty()) {
        ui.inform(kAtencao, core::kMsgPesquisaVazia);
        return out;
    }
    const bool inner = criteria.status == StockFilter::ComEstoque;
    db::Params params = clause.params;
    // :filial is appended because fromClause refers to it.
    params.push_back({QStringLiteral(":filial"), ctx.session().vFilial});
    const core::CountedList found =
        core::ListCounted(ctx, ui, kListColumns, fromClause(inner) + kPublisherJoin + clause.sql + orderBy(criteria.order), params,
                          [&out](const db::Query& q) { appendListRow(out, q); });
    out.count = found.count;
    out.opened = found.listed;
    if (found.count == 0) ui.inform(kAtencao, kMsgNenhumProduto);
    // When the user declines the list, the rows the callback gathered are dropped but count keeps
    // the number found, so opened false never comes with rows.
    if (!found.listed) {
        out.rows.clear();
        out.publisherStatus.clear();
    }
    return out;
}

// Always uses the left stock join. The tail must use the aliases lv, estoque and ff.
FoundProducts ReadSearchList(core::AppContext& ctx, const QString& tail, const db::Params& params) {
    return readList(ctx, kListColumns + fromClause(false) + kPublisherJoin + tail, params);
}

// Empty when the code matches no product; otherwise the first row read.
std::optional<core::ProductSearchRow> ReadSearchRow(core::AppContext& ctx, const QString& nbook) {
    FoundProducts r = ReadSearchList(ctx, QStringLiteral(" WHERE lv.nbook = :nb"), {{QStringLiteral(":nb"), nbook}});
    if (r.rows.isEmpty()) return std::nullopt;
    return r.rows.first();
}

}  // namespace zc::catalog
