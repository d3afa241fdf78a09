#include "core/ProductTitleIndex.h"

#include "core/ProductSearch.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTitleIndex, "zc.titleindex")

namespace zc::core {

namespace {

// The Latin accented letters and their plain forms, for the server without the unaccent extension.
const QString kAccented = QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝàáâãäåçèéêëìíîïñòóôõöøùúûüýÿ");
const QString kPlainLetters = QStringLiteral("AAAAAACEEEEIIIINOOOOOOUUUUYaaaaaaceeeeiiiinoooooouuuuyy");
// Characters the server's text parser would keep inside one word ("GUERRA/PAZ", "2A.ED", e-mail and
// web addresses, tags), made blanks first so each word of a title is a word of the index.
const QString kJoiners = QStringLiteral("/.@-:_\\<>&;#+=~");

struct TitleIndexState {
    bool usable = false;
};

QHash<QString, TitleIndexState>& titleIndexStates() {
    static QHash<QString, TitleIndexState> h;
    return h;
}

// The word index of an earlier version: a table of words kept by a queue and worked off by the program.
void dropWordTable(db::Connection& db) {
    if (db.isSQLite()) {
        for (const char* t : {"zc_livros_palavra_ins", "zc_livros_palavra_upd", "zc_livros_palavra_del"})
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(t)));
    } else {
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS zc_livros_palavra ON livros"));
        db.execute(QStringLiteral("DROP FUNCTION IF EXISTS zc_livros_palavra_pend()"));
    }
    db.execute(QStringLiteral("DROP TABLE IF EXISTS livros_palavra"));
    db.execute(QStringLiteral("DROP TABLE IF EXISTS livros_palavra_pend"));
}

bool sqliteIndexInstalled(db::Connection& db) {
    return db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = 'zc_livros_busca_ad'"));
}

void installSqliteIndex(db::Connection& db) {
    db::Transaction tx(db);
    // Looked at again inside the write lock: another workstation may have just installed it.
    if (sqliteIndexInstalled(db)) return;
    dropWordTable(db);
    for (const char* t : {"zc_livros_busca_ai", "zc_livros_busca_au", "zc_livros_busca_ad"})
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(t)));
    db.execute(QStringLiteral("DROP TABLE IF EXISTS livros_busca"));
    db.execute(QStringLiteral("DROP TABLE IF EXISTS livros_busca_chave"));
    db.execute(QStringLiteral("CREATE TABLE livros_busca_chave (id INTEGER PRIMARY KEY, nbook TEXT NOT NULL UNIQUE)"));
    db.execute(QStringLiteral("CREATE VIRTUAL TABLE livros_busca USING fts5(title, tokenize = 'unicode61 remove_diacritics 2')"));
    // Set-based: the products already there, numbered as livros numbers them today (the numbers are
    // the key's own from here on), then the index over their titles in that order.
    db.execute(QStringLiteral("INSERT INTO livros_busca_chave (id, nbook) SELECT rowid, nbook FROM livros ORDER BY rowid"));
    db.execute(QStringLiteral("INSERT INTO livros_busca (rowid, title) SELECT rowid, title FROM livros ORDER BY rowid"));
    db.execute(QStringLiteral(
        "CREATE TRIGGER zc_livros_busca_ai AFTER INSERT ON livros BEGIN "
        "INSERT INTO livros_busca_chave (nbook) VALUES (new.nbook); "
        "INSERT INTO livros_busca (rowid, title) SELECT id, new.title FROM livros_busca_chave WHERE nbook = new.nbook; END"));
    db.execute(QStringLiteral(
        "CREATE TRIGGER zc_livros_busca_au AFTER UPDATE OF nbook, title ON livros BEGIN "
        "DELETE FROM livros_busca WHERE rowid = (SELECT id FROM livros_busca_chave WHERE nbook = old.nbook); "
        "UPDATE livros_busca_chave SET nbook = new.nbook WHERE nbook = old.nbook; "
        "INSERT INTO livros_busca (rowid, title) SELECT id, new.title FROM livros_busca_chave WHERE nbook = new.nbook; END"));
    db.execute(QStringLiteral(
        "CREATE TRIGGER zc_livros_busca_ad AFTER DELETE ON livros BEGIN "
        "DELETE FROM livros_busca WHERE rowid = (SELECT id FROM livros_busca_chave WHERE nbook = old.nbook); "
        "DELETE FROM livros_busca_chave WHERE nbook = old.nbook; END"));
    tx.commit();
}

QString pgQuotedSchema(db::Connection& db) {
    return db.scalar(QStringLiteral("SELECT quote_ident(current_schema())")).toString();
}

// The schema of the unaccent extension, installing it when the login may; empty without it.
QString pgUnaccentSchema(db::Connection& db) {
    const QString sql = QStringLiteral("SELECT quote_ident(n.nspname) FROM pg_extension e JOIN pg_namespace n "
                                       "ON n.oid = e.extnamespace WHERE e.extname = 'unaccent'");
    QString schema = db.scalar(sql).toString();
    if (!schema.isEmpty()) return schema;
    try {
        db::Transaction tx(db);
        db.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS unaccent WITH SCHEMA public"));
        tx.commit();
    } catch (const std::exception& e) {
        qCWarning(lcTitleIndex).noquote()
            << "A extensão unaccent do PostgreSQL não pôde ser instalada (" << e.what()
            << "); a busca por palavras do título ignora só os acentos latinos. Instale o pacote postgresql-contrib "
               "e execute CREATE EXTENSION unaccent no banco.";
        return {};
    }
    return db.scalar(sql).toString();
}

bool pgIndexInstalled(db::Connection& db) {
    return db.exists(QStringLiteral("SELECT 1 FROM pg_indexes WHERE schemaname = current_schema() AND indexname = 'livros_busca_gin'"));
}

void installPostgresIndex(db::Connection& db) {
    const QString own = pgQuotedSchema(db);
    const QString unaccent = pgUnaccentSchema(db);
    db::Transaction tx(db);
    dropWordTable(db);
    // Immutable wrappers, so an index may hold their results; names inside are qualified, so they
    // mean the same under any search path (autovacuum's included).
    const QString fold = unaccent.isEmpty()
                             ? QStringLiteral("translate($1, '%1', '%2')").arg(kAccented, kPlainLetters)
                             : QStringLiteral("%1.unaccent('%1.unaccent'::regdictionary, $1)").arg(unaccent);
    db.execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1.zc_sem_acento(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
                              "PARALLEL SAFE AS $f$ SELECT %2 $f$").arg(own, fold));
    QString blanks(kJoiners.size(), u' ');
    QString joiners = kJoiners;
    joiners.replace(u'\'', QStringLiteral("''"));
    db.execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1.zc_busca_texto(text) RETURNS tsvector LANGUAGE sql IMMUTABLE STRICT "
                              "PARALLEL SAFE AS $f$ SELECT to_tsvector('pg_catalog.simple'::regconfig, "
                              "translate(%1.zc_sem_acento($1), '%2', '%3')) $f$").arg(own, joiners, blanks));
    db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS livros_busca_gin ON livros USING gin (zc_busca_texto(title))"));
    tx.commit();
    db.execute(QStringLiteral("ANALYZE livros"));
}

bool pgFunctionsInstalled(db::Connection& db) {
    return db.exists(QStringLiteral("SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                    "WHERE n.nspname = current_schema() AND p.proname = 'zc_busca_texto'"));
}

// The accent-free form of an SQL text expression, as the index holds it.
QString foldSql(db::Connection& db, const QString& expr) {
    if (db.isSQLite() || titleIndexStates().value(SearchDatabaseKey(db)).usable) return QStringLiteral("zc_sem_acento(%1)").arg(expr);
    return QStringLiteral("translate(%1, '%2', '%3')").arg(expr, kAccented, kPlainLetters);
}

}  // namespace

bool EnsureTitleIndex(db::Connection& db) {
    const QString key = SearchDatabaseKey(db);
    if (auto it = titleIndexStates().constFind(key); it != titleIndexStates().constEnd()) return it->usable;
    TitleIndexState state;
    try {
        if (db.isSQLite()) {
            if (!sqliteIndexInstalled(db)) installSqliteIndex(db);
            state.usable = true;
        } else {
            if (!pgIndexInstalled(db) || !pgFunctionsInstalled(db)) installPostgresIndex(db);
            state.usable = true;
        }
    } catch (const std::exception& e) {
        // A login that may not create it still searches, comparing the titles themselves.
        qCWarning(lcTitleIndex) << "title index unavailable:" << e.what();
        state.usable = db.isPostgres() && pgFunctionsInstalled(db);
    }
    titleIndexStates().insert(key, state);
    return state.usable;
}

QString SearchDatabaseKey(const db::Connection& db) {
    const db::ConnectionParams& p = db.params();
    return p.sqlitePath + u'|' + p.host + u'|' + QString::number(p.port) + u'|' + p.database + u'|' + p.schema;
}

QStringList TitleSearchTerms(const QString& title) {
    QStringList terms;
    for (const QString& w : SplitTitleWords(title.toUpper())) {
        if (!IsSearchWord(w)) continue;
        QString run;
        for (QChar c : w) {
            if (c.isLetterOrNumber()) {
                run += c;
            } else {
                if (!run.isEmpty() && !terms.contains(run)) terms << run;
                run.clear();
            }
        }
        if (!run.isEmpty() && !terms.contains(run)) terms << run;
    }
    return terms;
}

QString TitleWordsCondition(db::Connection& db, const QString& title, const QString& param, SqlClause& clause) {
    const QString upper = title.toUpper();
    const QStringList terms = TitleSearchTerms(upper);
    if (terms.isEmpty()) return {};
    const bool indexed = EnsureTitleIndex(db);
    // The order of the words: the title's accent-free capitals against the pattern of the words.
    const QString orderParam = param + QStringLiteral("o");
    QString cond = QStringLiteral("(%1 LIKE %2)").arg(foldSql(db, QStringLiteral("UPPER(lv.title)")), foldSql(db, orderParam));
    clause.params.push_back({orderParam, TitleLikePattern(upper)});
    if (!indexed) {
        // Without the index each word is looked for anywhere in the title.
        return cond;
    }
    const QString matchParam = param + QStringLiteral("m");
    QStringList query;
    if (db.isSQLite()) {
        // Terms hold letters and digits only, so quoting them is all the query syntax needs.
        for (const QString& t : terms) query << u'"' + t + QStringLiteral("\"*");
        clause.params.push_back({matchParam, query.join(QStringLiteral(" AND "))});
        return QStringLiteral("lv.nbook IN (SELECT k.nbook FROM livros_busca f JOIN livros_busca_chave k ON k.id = f.rowid "
                              "WHERE livros_busca MATCH %1) AND %2")
            .arg(matchParam, cond);
    }
    for (const QString& t : terms) query << u'\'' + t + QStringLiteral("':*");
    clause.params.push_back({matchParam, query.join(QStringLiteral(" & "))});
    return QStringLiteral("zc_busca_texto(lv.title) @@ to_tsquery('pg_catalog.simple'::regconfig, zc_sem_acento(%1)) AND %2")
        .arg(matchParam, cond);
}

void PrefixRange(const QString& prefix, QString* lo, QString* hi) {
    *lo = prefix;
    *hi = prefix;
    if (!hi->isEmpty()) {
        QChar& last = (*hi)[hi->size() - 1];
        last = QChar(char16_t(last.unicode() + 1));
    }
}

void RefreshSearchStatistics(db::Connection& db) {
    if (db.isSQLite()) {
        db.runSql(QStringLiteral("PRAGMA optimize"));
        return;
    }
    // VACUUM also refreshes the visibility map that index-only scans rely on; it cannot run inside a
    // transaction, where ANALYZE alone has to do.
    if (db.transactionDepth() == 0) {
        db.runSql(QStringLiteral("VACUUM ANALYZE livros"));
        db.runSql(QStringLiteral("VACUUM ANALYZE estoque"));
    } else {
        db.runSql(QStringLiteral("ANALYZE livros"));
        db.runSql(QStringLiteral("ANALYZE estoque"));
    }
}

}  // namespace zc::core
