#include "core/ProductSearch.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/ProductTitleIndex.h"
#include "core/Interaction.h"
#include "core/SearchTextCheck.h"
#include "core/StatementCache.h"
#include "core/TextRoutines.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <algorithm>

#include <QSqlRecord>

namespace zc::core {

namespace {

const QString kFromStock = QStringLiteral(" FROM livros lv LEFT JOIN estoque ON (lv.nbook = estoque.nbook AND estoque.filial = :filial)");

const QString kStockListColumns = QStringLiteral(
    "SELECT lv.nbook, publisher, lv.isbn1, author, lv.title, edition, volume, binding, lv.ativo, disc, peso, qtpag, "
    "supplier, moeda, lv.subj1, lv.subj2, lv.subj3, statcd, statdt, ano, lv.di, sellpr, lv.desccli, list, prcusto, "
    "marca, lv.tpprod, lv.autor, lv.colecao, locest, disp, reserva, consig, qtped, exame, ev, dp");

QString orderClause(const AppContext& ctx) {
    return ctx.session().vSfw == QLatin1String("Tamblor") ? QStringLiteral(" ORDER BY title")
                                                            : QStringLiteral(" ORDER BY author, title");
}

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return !s.isEmpty();
}

// The other form of a typed ISBN/EAN: the EAN-13 of an ISBN-10, the ISBN-10 of a "978" EAN-13. A 979
// EAN has no ISBN-10: the ISBN-10 of its digits belongs to another book.
QString otherIsbnForm(const QString& code) {
    if (code.size() == 13 && code.startsWith(QLatin1String("978")) && allDigits(code.mid(3, 9)))
        return CompleteIsbn10(code.mid(3, 9));
    if (code.size() == 10 && allDigits(code.left(9))) return CompleteEan13(QStringLiteral("978") + code);
    return {};
}

QList<ProductSearchRow> readRows(db::Query& q) {
    QList<ProductSearchRow> out;
    while (q.next()) out.append(ProductSearchRow::read(q));
    return out;
}

}  // namespace

ProductSearchRow ProductSearchRow::read(const db::Query& q) {
    const QSqlRecord rec = q.record();
    auto v = [&](const char* name) -> QVariant {
        const int i = rec.indexOf(QLatin1String(name));
        return i < 0 ? QVariant() : q.value(i);
    };
    ProductSearchRow r;
    r.nbook = v("nbook").toString();
    r.publisher = v("publisher").toString();
    r.isbn1 = v("isbn1").toString();
    r.author = v("author").toString();
    r.title = v("title").toString();
    r.edition = v("edition").toString();
    r.volume = v("volume").toString();
    r.binding = v("binding").toString();
    r.supplier = v("supplier").toString();
    r.moeda = v("moeda").toString();
    r.subj1 = v("subj1").toString();
    r.subj2 = v("subj2").toString();
    r.subj3 = v("subj3").toString();
    r.statcd = v("statcd").toString();
    r.statdt = v("statdt").toString();
    r.ano = v("ano").toString();
    r.di = v("di").toString();
    r.tpprod = v("tpprod").toString();
    r.autor = v("autor").toString();
    r.colecao = v("colecao").toString();
    r.locest = v("locest").toString();
    r.conservacao = v("conservacao").toString();
    r.ativo = db::Query::toFlag(v("ativo"));
    r.marca = db::Query::toFlag(v("marca"));
    r.disc = v("disc").toDouble();
    r.peso = v("peso").toDouble();
    r.desccli = v("desccli").toDouble();
    r.qtpag = v("qtpag").toInt();
    r.disp = v("disp").toInt();
    r.reserva = v("reserva").toInt();
    r.consig = v("consig").toInt();
    r.qtped = v("qtped").toInt();
    r.exame = v("exame").toInt();
    r.ev = v("ev").toInt();
    r.dp = v("dp").toInt();
    r.sellpr = Money::fromVariant(v("sellpr"));
    r.list = Money::fromVariant(v("list"));
    r.prcusto = Money::fromVariant(v("prcusto"));
    return r;
}

namespace {

// The non-empty pieces of a text between the characters that separate them.
template <class Separator>
QStringList splitPieces(const QString& text, Separator isSeparator) {
    QStringList out;
    QString cur;
    for (QChar c : text) {
        if (isSeparator(c)) {
            if (!cur.isEmpty()) out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty()) out << cur;
    return out;
}

}  // namespace

QStringList SplitTitleWords(const QString& title) {
    return splitPieces(title, [](QChar c) { return c == u' ' || c == u'\'' || c == u'"' || IsSymbolChar(c); });
}

bool IsSearchWord(const QString& word) {
    static const QStringList kLeftOut = {QStringLiteral("THE"), QStringLiteral("WITH"), QStringLiteral("DE"),
                                         QStringLiteral("DO"),  QStringLiteral("AS"),   QStringLiteral("OS"),
                                         QStringLiteral("DEL"), QStringLiteral("EL"),   QStringLiteral("DA")};
    if (word.size() <= 1) return false;
    return !kLeftOut.contains(word);
}

QString TitleLikePattern(const QString& title) {
    QString p = QStringLiteral("%");
    for (const QString& w : SplitTitleWords(title))
        if (IsSearchWord(w)) p += w + QLatin1Char('%');
    return p;
}

namespace {

// Per database: whether the substring index of titles and full authors can be used.
QHash<QString, bool>& substringIndexes() {
    static QHash<QString, bool> h;
    return h;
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
    const QString key = SearchDatabaseKey(db);
    if (substringIndexes().contains(key)) return;
    const db::Dialect d = db.dialect();
    // Prefix searches of title and short author go through these; typed texts are compared upper-cased.
    // A login that may not create indexes still searches, only more slowly.
    try {
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS livros_title_up ON livros ((%1))").arg(db::DialectSql::binaryOrder(d, QStringLiteral("UPPER(title)"))));
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS livros_author_up ON livros ((%1))").arg(db::DialectSql::binaryOrder(d, QStringLiteral("UPPER(author)"))));
    } catch (const db::DbError&) {
    }
    substringIndexes().insert(key, d == db::Dialect::SQLite ? ensureSqliteTrigrams(db) : ensurePostgresTrigrams(db));
    EnsureTitleIndex(db);
}

// The products whose column (upper-cased) contains every one of the texts: on SQLite the trigram
// table gives the candidates, which the caller's own pattern then checks; elsewhere empty.
QString TrigramCandidates(db::Connection& db, const char* column, const QString& param, const QStringList& texts,
                                 SqlClause& clause) {
    if (!db.isSQLite() || !substringIndexes().value(SearchDatabaseKey(db))) return {};
    const QString match = rareTrigramsQuery(db, column, texts);
    if (match.isEmpty()) return {};
    clause.params.push_back({param, match});
    return QStringLiteral("lv.nbook IN (SELECT nbook FROM livros_trigrama WHERE livros_trigrama MATCH %1)").arg(param);
}

QStringList PatternLiterals(const QString& pattern) {
    return splitPieces(pattern, [](QChar c) { return c == u'%' || c == u'_'; });
}

QString ContainsPattern(const QString& text) {
    QString out = QStringLiteral("%");
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c;
    }
    return out + u'%';
}

QString ContainsCondition(db::Connection& db, const char* column, const QString& param, const QString& text, SqlClause& clause) {
    const QString check = QStringLiteral("(UPPER(lv.%1) LIKE %2 ESCAPE '\\')").arg(QLatin1String(column), param);
    clause.params.push_back({param, ContainsPattern(text)});
    const QString candidates = TrigramCandidates(db, column, param + QStringLiteral("m"), {text}, clause);
    return candidates.isEmpty() ? check : QStringLiteral("(%1 AND %2)").arg(candidates, check);
}

QString AuthorCondition(db::Connection& db, const QString& author, SqlClause& clause) {
    QString lo, hi;
    PrefixRange(author, &lo, &hi);
    clause.params.push_back({QStringLiteral(":alo"), lo});
    clause.params.push_back({QStringLiteral(":ahi"), hi});
    const QString upperAuthor = db::DialectSql::binaryOrder(db.dialect(), QStringLiteral("UPPER(lv.author)"));
    return QStringLiteral("((%1 >= :alo AND %1 < :ahi) OR %2)")
        .arg(upperAuthor, ContainsCondition(db, "autor", QStringLiteral(":acont"), author, clause));
}

CountedList ListCounted(AppContext& ctx, Interaction& ui, const QString& columns, const QString& tail, const db::Params& params,
                        const std::function<void(const db::Query&)>& readRow) {
    CountedList out;
    // The count travels with the rows: up to the limit that needs no question, one statement does it all.
    const QString sql = columns + QStringLiteral(", COUNT(*) OVER () AS zc_qtde") + tail;
    auto run = [&](const QString& text) {
        // The same search shapes come back all day: each is prepared once per connection.
        Stmt st(ctx.db(), &ctx.statements(), text);
        db::Query& q = *st;
        q.bind(params).exec();
        int countColumn = -1;
        while (q.next()) {
            if (countColumn < 0) {
                countColumn = q.record().count() - 1;
                out.count = q.value(countColumn).toInt();
                if (out.count > kSearchConfirmAbove && !out.listed) return;
            }
            readRow(q);
        }
    };
    run(sql + QStringLiteral(" LIMIT %1").arg(kSearchConfirmAbove + 1));
    if (out.count == 0) return out;
    if (out.count > kSearchConfirmAbove) {
        if (!ui.ask(QStringLiteral("Atenção!"),
                    QStringLiteral("Foram encontrados %1 ítens com estes critérios. Continuar?").arg(out.count)))
            return out;
        out.listed = true;
        run(sql);
    }
    out.listed = true;
    return out;
}

namespace {

// The available quantity of the plain list: disp - reserva when EMPRESA.SODISP, else disp, decided in
// the statement itself.
const QString kCompanyAvailability = QStringLiteral(
    "CASE WHEN (SELECT MAX(sodisp) FROM empresa WHERE filial = :filial) = 1 THEN disp - reserva ELSE disp END");

QString plainListColumns(const QString& availability) {
    return QStringLiteral("SELECT lv.nbook, isbn1, author, title, publisher, edition, ano, statcd, ativo, ") +
           (availability.isEmpty() ? kCompanyAvailability : availability) +
           QStringLiteral(" AS disp, list, sellpr, lv.desccli, lv.di, lv.tpprod, prcusto, disc, moeda, marca, conservacao");
}

}  // namespace

QList<ProductSearchRow> ProductSelectSql(AppContext& ctx, const SqlClause& clause, const QString& availability) {
    db::Query q(ctx.db(), plainListColumns(availability) + kFromStock + clause.sql + orderClause(ctx));
    q.bind(QStringLiteral(":filial"), ctx.session().vFilial).bind(clause.params).exec();
    return readRows(q);
}

ProductSearchResult SearchProducts(AppContext& ctx, Interaction& ui, const ProductSearchRequest& request,
                                   const ProductSearchOptions& options) {
    ProductSearchResult result;
    for (const QString* typed : {&request.code, &request.author, &request.title, &request.publisherOrMode}) {
        if (const QString why = SearchTextProblem(*typed); !why.isEmpty()) {
            ui.inform(QStringLiteral("Atenção!"), why);
            return result;
        }
    }
    const QString code = request.code.trimmed();
    const QString mode = request.publisherOrMode;
    if (code.isEmpty() && request.author.trimmed().isEmpty() && request.title.trimmed().isEmpty() && mode.size() < 6) {
        ui.inform(QStringLiteral("Atenção!"), kMsgPesquisaVazia);
        return result;
    }

    db::Connection& db = ctx.db();
    SqlClause clause;
    if (!code.isEmpty()) {
        clause.params.push_back({QStringLiteral(":code"), code});
        if (code.size() <= 6) {
            clause.sql = QStringLiteral(" WHERE lv.nbook = :code");
        } else {
            const QString other = otherIsbnForm(code);
            if (other.isEmpty()) {
                clause.sql = QStringLiteral(" WHERE lv.isbn1 = :code");
            } else {
                clause.sql = QStringLiteral(" WHERE lv.isbn1 IN (:code, :code2)");
                clause.params.push_back({QStringLiteral(":code2"), other});
            }
        }
    } else {
        EnsureSearchIndexes(db);
        QStringList parts;
        if (mode.size() == 6) {
            parts << QStringLiteral("(lv.publisher = :pub)");
            clause.params.push_back({QStringLiteral(":pub"), mode});
        }
        // Searches ignore case, as the catalogue's users always expected.
        const QString author = request.author.trimmed().toUpper();
        if (!author.isEmpty()) parts << AuthorCondition(db, author, clause);
        const QString title = request.title.trimmed().toUpper();
        if (!title.isEmpty()) {
            if (request.titleWords) {
                const QString words = TitleWordsCondition(db, title, QStringLiteral(":tw"), clause);
                if (!words.isEmpty()) parts << words;
            } else {
                QString lo, hi;
                PrefixRange(title, &lo, &hi);
                parts << QStringLiteral("(%1 >= :tlo AND %1 < :thi)")
                             .arg(db::DialectSql::binaryOrder(db.dialect(), QStringLiteral("UPPER(lv.title)")));
                clause.params.push_back({QStringLiteral(":tlo"), lo});
                clause.params.push_back({QStringLiteral(":thi"), hi});
            }
        }
        if (parts.isEmpty()) parts << QStringLiteral("1 = 1");   // one-letter title words: every product
        clause.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
        if (mode == QLatin1String("U")) {
            clause.sql += QStringLiteral(" AND (lv.statcd IN ('U', 'S'))");
        } else if (mode != QLatin1String("H")) {
            clause.sql += QStringLiteral(" AND (lv.ativo = 1) AND ((lv.statcd <> 'X') OR (lv.statcd IS NULL) OR (lv.statcd = '') OR (disp > 0))");
        }
    }

    result.withStock = mode == QLatin1String("P");
    const QString columns = result.withStock ? kStockListColumns : plainListColumns({});
    auto list = [&](const SqlClause& c) {
        db::Params params = c.params;
        params.push_back({QStringLiteral(":filial"), ctx.session().vFilial});
        result.rows.clear();
        return ListCounted(ctx, ui, columns, kFromStock + c.sql + orderClause(ctx), params,
                           [&result](const db::Query& q) { result.rows.append(ProductSearchRow::read(q)); });
    };
    CountedList found = list(clause);
    if (found.count == 0 && !code.isEmpty() && options.searchSupplierCode)
        found = list(SqlClause{QStringLiteral(" WHERE (lv.nsuppl = :code)"), {{QStringLiteral(":code"), code}}});
    result.count = found.count;
    if (found.count == 0) {
        ui.inform(QStringLiteral("Atenção!"), kMsgPesquisaNada);
        return result;
    }
    if (!found.listed) result.rows.clear();
    result.opened = found.listed;
    return result;
}

}  // namespace zc::core
