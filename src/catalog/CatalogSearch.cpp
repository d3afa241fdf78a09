#include "catalog/CatalogSearch.h"

#include "catalog/ProductInclusion.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/ProductTitleIndex.h"
#include "platform/db/Query.h"

#include "platform/db/Transaction.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace zc::catalog {

namespace {


// The columns of the search list: the product, its stock row at the branch and its publisher's status.
const QString kListColumns = QStringLiteral(
    "SELECT lv.nbook, lv.publisher, lv.isbn1, lv.author, lv.title, lv.edition, lv.volume, lv.binding, lv.disc, "
    "lv.qtpag, lv.peso, lv.supplier, lv.moeda, lv.ativo, lv.autor, lv.colecao, lv.subj1, lv.subj2, lv.subj3, "
    "lv.statcd, lv.statdt, lv.ano, lv.di, lv.sellpr, lv.desccli, lv.list, lv.prcusto, lv.marca, lv.tpprod, "
    "estoque.locest, estoque.disp, estoque.reserva, estoque.consig, estoque.qtped, estoque.exame, estoque.ev, "
    "estoque.dp, ff.status AS pubstatus");

QString fromClause(bool inner) {
    return (inner ? QStringLiteral(" FROM livros lv INNER JOIN estoque") : QStringLiteral(" FROM livros lv LEFT JOIN estoque")) +
           QStringLiteral(" ON (lv.nbook = estoque.nbook AND estoque.filial = :filial)");
}

const QString kPublisherJoin = QStringLiteral(" LEFT JOIN cliforn ff ON (lv.publisher = ff.codigo AND ff.tipo = 'F')");

QString orderBy(SearchOrder o) {
    switch (o) {
    case SearchOrder::Autor: return QStringLiteral(" ORDER BY lv.author, lv.title, lv.nbook");
    case SearchOrder::Codigo: return QStringLiteral(" ORDER BY lv.nbook");
    case SearchOrder::Titulo: break;
    }
    return QStringLiteral(" ORDER BY lv.title, lv.nbook");
}

FoundProducts readList(core::AppContext& ctx, const QString& sql, const db::Params& params) {
    FoundProducts out;
    db::Query q(ctx.db(), sql);
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).bind(params).exec();
    while (q.next()) {
        out.rows.append(core::ProductSearchRow::read(q));
        out.publisherStatus.append(q.value(QStringLiteral("pubstatus")).toString().trimmed());
    }
    return out;
}

QString upperCol(db::Dialect d, const char* column) {
    return db::DialectSql::binaryOrder(d, QStringLiteral("UPPER(%1)").arg(QLatin1String(column)));
}

}  // namespace

QString ContainsPattern(const QString& text) {
    QString out = QStringLiteral("%");
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c;
    }
    return out + u'%';
}

namespace {

// Per database: whether the substring index of titles and full authors can be used.
QHash<QString, bool>& substringIndexes() {
    static QHash<QString, bool> h;
    return h;
}

QString databaseKey(const db::Connection& db) {
    const db::ConnectionParams& p = db.params();
    return p.sqlitePath + u'|' + p.host + u'|' + QString::number(p.port) + u'|' + p.database + u'|' + p.schema;
}

// SQLite: a trigram full-text table of its own holds each product's code with its title and full author
// upper-cased, as the searches compare them. Rows are only ever added (a changed product gets a new
// row), never matched by rowid, so a copy whose rowids were renumbered stays usable; a stale row only
// makes an extra candidate, which the search checks against the product itself. It is rebuilt when
// stale rows have piled up, and with it the count of products per three-letter run (livros_trigrama_freq)
// that lets a search ask for its rarest runs only. The counts only steer the speed: a missing or old
// count never changes what is found.
const QString kTrigramTable = QStringLiteral("livros_trigrama");

void countSqliteTrigrams(db::Connection& db) {
    db.execute(QStringLiteral("DROP TABLE IF EXISTS livros_trigrama_freq"));
    db.execute(QStringLiteral("CREATE TABLE livros_trigrama_freq (col TEXT NOT NULL, term TEXT NOT NULL, doc INTEGER NOT NULL, "
                              "PRIMARY KEY (col, term)) WITHOUT ROWID"));
    db.execute(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.livros_trigrama_vocab USING fts5vocab(main, livros_trigrama, 'col')"));
    db.execute(QStringLiteral("INSERT INTO livros_trigrama_freq (col, term, doc) SELECT col, term, doc FROM temp.livros_trigrama_vocab"));
    db.execute(QStringLiteral("DROP TABLE temp.livros_trigrama_vocab"));
}

bool ensureSqliteTrigrams(db::Connection& db) {
    try {
        // The first form of the table held the texts as typed; its folding of accented capitals did not
        // always meet the upper-cased search text.
        if (db.tableExists(QStringLiteral("livros_trgm"))) {
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS livros_trgm_ai"));
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS livros_trgm_au"));
            db.execute(QStringLiteral("DROP TABLE livros_trgm"));
        }
        const bool existed = db.tableExists(kTrigramTable);
        if (!existed)
            db.execute(QStringLiteral("CREATE VIRTUAL TABLE livros_trigrama USING fts5(nbook UNINDEXED, title, autor, tokenize='trigram')"));
        db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS livros_trigrama_ai AFTER INSERT ON livros BEGIN "
                                  "INSERT INTO livros_trigrama (nbook, title, autor) VALUES (new.nbook, UPPER(new.title), UPPER(new.autor)); END"));
        db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS livros_trigrama_au AFTER UPDATE OF nbook, title, autor ON livros BEGIN "
                                  "INSERT INTO livros_trigrama (nbook, title, autor) VALUES (new.nbook, UPPER(new.title), UPPER(new.autor)); END"));
        const qint64 products = db.scalar(QStringLiteral("SELECT COUNT(*) FROM livros")).toLongLong();
        const qint64 rows = existed ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM livros_trigrama")).toLongLong() : -1;
        if (!existed || rows > products + products / 5 + 1000 || rows < products) {
            db::Transaction tx(db);
            db.execute(QStringLiteral("DELETE FROM livros_trigrama"));
            db.execute(QStringLiteral("INSERT INTO livros_trigrama (nbook, title, autor) SELECT nbook, UPPER(title), UPPER(autor) FROM livros"));
            db.execute(QStringLiteral("INSERT INTO livros_trigrama (livros_trigrama) VALUES ('optimize')"));
            countSqliteTrigrams(db);
            tx.commit();
        } else if (!db.tableExists(QStringLiteral("livros_trigrama_freq"))) {
            db::Transaction tx(db);
            countSqliteTrigrams(db);
            tx.commit();
        }
        return true;
    } catch (const std::exception&) {
        // Without the trigram tokenizer the searches scan the titles and authors themselves.
        return false;
    }
}

// The distinct three-character runs of the texts, in code points as the trigram tokenizer cuts them.
QStringList textTrigrams(const QStringList& texts) {
    QStringList out;
    for (const QString& text : texts) {
        const QList<uint> cps = text.toUcs4();
        for (qsizetype i = 0; i + 3 <= cps.size(); ++i) {
            const QString t = QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData() + i), 3);
            if (!out.contains(t)) out << t;
        }
    }
    return out;
}

// The full-text query of the rarest runs of the texts in the column: every product containing the
// texts contains each of them, and a few rare runs already leave only a few candidates. Empty when no
// text has three characters.
QString rareTrigramsQuery(db::Connection& db, const char* column, const QStringList& texts) {
    const QStringList trigrams = textTrigrams(texts);
    if (trigrams.isEmpty()) return {};
    QHash<QString, qint64> docs;
    {
        QStringList marks;
        db::Params params{{QStringLiteral(":col"), QLatin1String(column)}};
        for (int i = 0; i < trigrams.size(); ++i) {
            marks << QStringLiteral(":g%1").arg(i);
            params.push_back({marks.last(), trigrams[i].toLower()});
        }
        db::Query q(db, QStringLiteral("SELECT term, doc FROM livros_trigrama_freq WHERE col = :col AND term IN (%1)")
                            .arg(marks.join(QLatin1Char(','))));
        q.bind(params).exec();
        while (q.next()) docs.insert(q.value(0).toString(), q.value(1).toLongLong());
    }
    QStringList byRarity = trigrams;
    std::stable_sort(byRarity.begin(), byRarity.end(), [&docs](const QString& a, const QString& b) {
        return docs.value(a.toLower()) < docs.value(b.toLower());
    });
    QStringList terms;
    for (const QString& t : byRarity.mid(0, 3)) terms << u'"' + QString(t).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return QStringLiteral("%1 : (%2)").arg(QLatin1String(column), terms.join(QStringLiteral(" AND ")));
}

// PostgreSQL: trigram indexes (pg_trgm) on the upper-cased title and full author serve LIKE '%...%'.
bool ensurePostgresTrigrams(db::Connection& db) {
    try {
        if (!db.exists(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm'")))
            db.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public"));
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS livros_title_trgm ON livros USING gin ((UPPER(title)) public.gin_trgm_ops)"));
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS livros_autor_trgm ON livros USING gin ((UPPER(autor)) public.gin_trgm_ops)"));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void EnsureSearchIndexes(db::Connection& db) {
    const QString key = databaseKey(db);
    if (substringIndexes().contains(key)) return;
    const db::Dialect d = db.dialect();
    // Prefix searches of title and short author go through these; typed texts are compared upper-cased.
    // A login that may not create indexes still searches, only more slowly.
    try {
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS livros_title_up ON livros ((%1))").arg(upperCol(d, "title")));
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS livros_author_up ON livros ((%1))").arg(upperCol(d, "author")));
    } catch (const db::DbError&) {
    }
    substringIndexes().insert(key, d == db::Dialect::SQLite ? ensureSqliteTrigrams(db) : ensurePostgresTrigrams(db));
}

// The products whose column (upper-cased) contains every one of the texts: on SQLite the trigram
// table gives the candidates, which the caller's own pattern then checks; elsewhere empty.
static QString trigramCandidates(db::Connection& db, const char* column, const QString& param, const QStringList& texts,
                                 core::SqlClause& clause) {
    if (!db.isSQLite() || !substringIndexes().value(databaseKey(db))) return {};
    const QString match = rareTrigramsQuery(db, column, texts);
    if (match.isEmpty()) return {};
    clause.params.push_back({param, match});
    return QStringLiteral("lv.nbook IN (SELECT nbook FROM livros_trigrama WHERE livros_trigrama MATCH %1)").arg(param);
}

// "The column contains the text", taken literally.
static QString containsCondition(db::Connection& db, const char* column, const QString& param, const QString& text,
                                 core::SqlClause& clause) {
    const QString check = QStringLiteral("(UPPER(lv.%1) LIKE %2 ESCAPE '\\')").arg(QLatin1String(column), param);
    const QString candidates = trigramCandidates(db, column, param + QStringLiteral("m"), {text}, clause);
    return candidates.isEmpty() ? check : QStringLiteral("(%1 AND %2)").arg(candidates, check);
}

core::SqlClause CriteriaClause(const SearchCriteria& c, db::Connection& db) {
    const db::Dialect d = db.dialect();
    core::SqlClause clause;
    QStringList parts;
    auto bind = [&clause](const QString& name, const QVariant& v) { clause.params.push_back({name, v}); };
    const QString author = c.author.trimmed().toUpper();
    if (!author.isEmpty()) {
        QString lo, hi;
        core::PrefixRange(author, &lo, &hi);
        parts << QStringLiteral("((%1 >= :alo AND %1 < :ahi) OR %2)")
                     .arg(upperCol(d, "lv.author"), containsCondition(db, "autor", QStringLiteral(":acont"), author, clause));
        bind(QStringLiteral(":alo"), lo);
        bind(QStringLiteral(":ahi"), hi);
        bind(QStringLiteral(":acont"), ContainsPattern(author));
    }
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
            // The pattern checks the words and their order. Its wildcards aside, each word is in the
            // title as typed, which gives the trigram candidates on SQLite (PostgreSQL's trigram
            // index serves the pattern itself).
            const QString pattern = core::TitleLikePattern(title);
            const QString candidates =
                trigramCandidates(db, "title", QStringLiteral(":tpatm"), pattern.split(QRegularExpression(QStringLiteral("[%_]")), Qt::SkipEmptyParts), clause);
            if (!candidates.isEmpty()) parts << candidates;
            parts << QStringLiteral("(UPPER(lv.title) LIKE :tpat)");
            bind(QStringLiteral(":tpat"), pattern);
            break;
        }
        case TitleMode::FraseExata:
            parts << containsCondition(db, "title", QStringLiteral(":tcont"), title, clause);
            bind(QStringLiteral(":tcont"), ContainsPattern(title));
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
    if (clause.sql.isEmpty()) {
        ui.inform(kAtencao, core::kMsgPesquisaVazia);
        return out;
    }
    const bool inner = criteria.status == StockFilter::ComEstoque;
    {
        db::Query q(db, QStringLiteral("SELECT COUNT(*) AS qtde") + fromClause(inner) + clause.sql);
        q.bind(QStringLiteral(":filial"), ctx.session().vFilial).bind(clause.params).exec();
        out.count = q.next() ? q.value(0).toInt() : 0;
    }
    if (out.count == 0) {
        ui.inform(kAtencao, kMsgNenhumProduto);
        return out;
    }
    if (out.count > core::kSearchConfirmAbove &&
        !ui.ask(kAtencao, QStringLiteral("Foram encontrados %1 ítens com estes critérios. Continuar?").arg(out.count)))
        return out;
    FoundProducts list = readList(ctx, kListColumns + fromClause(inner) + kPublisherJoin + clause.sql + orderBy(criteria.order),
                                  clause.params);
    list.count = out.count;
    list.opened = true;
    return list;
}

FoundProducts ReadSearchList(core::AppContext& ctx, const QString& tail, const db::Params& params) {
    return readList(ctx, kListColumns + fromClause(false) + kPublisherJoin + tail, params);
}

std::optional<core::ProductSearchRow> ReadSearchRow(core::AppContext& ctx, const QString& nbook) {
    FoundProducts r = ReadSearchList(ctx, QStringLiteral(" WHERE lv.nbook = :nb"), {{QStringLiteral(":nb"), nbook}});
    if (r.rows.isEmpty()) return std::nullopt;
    return r.rows.first();
}

}  // namespace zc::catalog
