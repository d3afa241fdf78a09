#include "core/ProductTitleIndex.h"

#include "core/ProductSearch.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLoggingCategory>
#include <QSet>

#include <memory>

Q_LOGGING_CATEGORY(lcTitleIndex, "zc.titleindex")

namespace zc::core {

namespace {

const QString kTrigger = QStringLiteral("zc_livros_palavra");
constexpr int kWidth = 75;  // livros_palavra.palavra
constexpr int kBatchRows = 400;

bool triggersInstalled(db::Connection& db) {
    if (db.isSQLite())
        return db.exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = :n"),
                         {{QStringLiteral(":n"), kTrigger + QStringLiteral("_del")}});
    return db.exists(QStringLiteral("SELECT 1 FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                    "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                    "WHERE t.tgname = :n AND c.relname = 'livros' AND n.nspname = current_schema()"),
                     {{QStringLiteral(":n"), kTrigger}});
}

void createTriggers(db::Connection& db) {
    if (db.isSQLite()) {
        db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS zc_livros_palavra_ins AFTER INSERT ON livros BEGIN "
                                  "INSERT INTO livros_palavra_pend (nbook) VALUES (NEW.nbook); END"));
        db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS zc_livros_palavra_upd AFTER UPDATE OF title, nbook ON livros BEGIN "
                                  "INSERT INTO livros_palavra_pend (nbook) VALUES (OLD.nbook); "
                                  "INSERT INTO livros_palavra_pend (nbook) VALUES (NEW.nbook); END"));
        db.execute(QStringLiteral("CREATE TRIGGER IF NOT EXISTS zc_livros_palavra_del AFTER DELETE ON livros BEGIN "
                                  "INSERT INTO livros_palavra_pend (nbook) VALUES (OLD.nbook); END"));
        return;
    }
    db.execute(QStringLiteral(
        "CREATE OR REPLACE FUNCTION zc_livros_palavra_pend() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
        "IF TG_OP IN ('UPDATE', 'DELETE') THEN INSERT INTO livros_palavra_pend (nbook) VALUES (OLD.nbook); END IF; "
        "IF TG_OP IN ('INSERT', 'UPDATE') THEN INSERT INTO livros_palavra_pend (nbook) VALUES (NEW.nbook); END IF; "
        "RETURN NULL; END $f$"));
    db.execute(QStringLiteral("CREATE TRIGGER zc_livros_palavra AFTER INSERT OR DELETE OR UPDATE OF title, nbook ON livros "
                              "FOR EACH ROW EXECUTE FUNCTION zc_livros_palavra_pend()"));
}

// Multi-row inserts: one round trip per batch instead of one per word.
class WordWriter {
public:
    explicit WordWriter(db::Connection& db) : m_db(db) {}
    ~WordWriter() = default;
    void add(const QString& nbook, const QStringList& words) {
        for (const QString& w : words) {
            m_rows.append({w, nbook});
            if (m_rows.size() >= kBatchRows) flush();
        }
    }
    void flush() {
        if (m_rows.isEmpty()) return;
        // Full batches reuse one prepared statement; the last, shorter one gets its own.
        std::unique_ptr<db::Query> partial;
        db::Query* q = nullptr;
        if (m_rows.size() == kBatchRows) {
            if (!m_full) m_full = std::make_unique<db::Query>(m_db, insertSql(kBatchRows));
            q = m_full.get();
        } else {
            partial = std::make_unique<db::Query>(m_db, insertSql(int(m_rows.size())));
            q = partial.get();
        }
        for (int i = 0; i < m_rows.size(); ++i) q->bind(m_names[2 * i], m_rows[i].first).bind(m_names[2 * i + 1], m_rows[i].second);
        q->exec();
        m_rows.clear();
    }

private:
    QString insertSql(int rows) {
        while (m_names.size() < 2 * rows) {
            const int i = int(m_names.size() / 2);
            m_names << QStringLiteral(":p%1").arg(i) << QStringLiteral(":b%1").arg(i);
        }
        QString sql = QStringLiteral("INSERT INTO livros_palavra (palavra, nbook) VALUES ");
        for (int i = 0; i < rows; ++i) {
            if (i) sql += QLatin1Char(',');
            sql += QLatin1Char('(') + m_names[2 * i] + QStringLiteral(", ") + m_names[2 * i + 1] + QLatin1Char(')');
        }
        return sql;
    }

    db::Connection& m_db;
    QList<QPair<QString, QString>> m_rows;
    QStringList m_names;
    std::unique_ptr<db::Query> m_full;
};

// A larger page cache while the whole index is written: its inserts land all over the word key.
class BigCacheWhileIndexing {
public:
    explicit BigCacheWhileIndexing(db::Connection& db) : m_db(db) {
        if (!db.isSQLite()) return;
        m_old = db.scalar(QStringLiteral("PRAGMA cache_size")).toInt();
        db.execute(QStringLiteral("PRAGMA cache_size = -262144"));
    }
    ~BigCacheWhileIndexing() {
        if (m_db.isSQLite()) m_db.runSql(QStringLiteral("PRAGMA cache_size = %1").arg(m_old));
    }

private:
    db::Connection& m_db;
    int m_old = 0;
};

void indexAll(db::Connection& db) {
    BigCacheWhileIndexing cache(db);
    db.execute(QStringLiteral("DELETE FROM livros_palavra"));
    db.execute(QStringLiteral("DELETE FROM livros_palavra_pend"));
    WordWriter w(db);
    // Read in key order, a slice at a time, so a large catalogue is never held in memory at once.
    QString last;
    for (bool first = true;; first = false) {
        db::Query q(db, first ? QStringLiteral("SELECT nbook, title FROM livros ORDER BY nbook LIMIT 5000")
                              : QStringLiteral("SELECT nbook, title FROM livros WHERE nbook > :last ORDER BY nbook LIMIT 5000"));
        if (!first) q.bind(QStringLiteral(":last"), last);
        q.exec();
        // The slice is read whole before the words are written: one open result per connection.
        QList<QPair<QString, QString>> slice;
        while (q.next()) slice.append({q.value(0).toString(), q.value(1).toString()});
        if (slice.isEmpty()) break;
        last = slice.last().first;
        for (const auto& [nbook, title] : slice) w.add(nbook, TitleIndexWords(title));
    }
    w.flush();
}

}  // namespace

QStringList TitleIndexWords(const QString& title) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& w : SplitTitleWords(title.toUpper())) {
        if (!IsSearchWord(w)) continue;
        const QString word = w.left(kWidth);
        if (seen.contains(word)) continue;
        seen.insert(word);
        out << word;
    }
    return out;
}

void PrefixRange(const QString& prefix, QString* lo, QString* hi) {
    *lo = prefix;
    *hi = prefix;
    if (!hi->isEmpty()) {
        QChar& last = (*hi)[hi->size() - 1];
        last = QChar(char16_t(last.unicode() + 1));
    }
}

void IndexProductTitle(db::Connection& db, const QString& nbook) {
    db::Transaction tx(db);
    // The product row is locked first, so two workstations re-indexing it take turns.
    db::Query t(db, QStringLiteral("SELECT title FROM livros WHERE nbook = :nbook") + db::DialectSql::forUpdate(db.dialect()));
    t.bind(QStringLiteral(":nbook"), nbook).exec();
    const bool exists = t.next();
    const QString title = exists ? t.value(0).toString() : QString();
    db.execute(QStringLiteral("DELETE FROM livros_palavra WHERE nbook = :nbook"), {{QStringLiteral(":nbook"), nbook}});
    if (exists) {
        WordWriter w(db);
        w.add(nbook, TitleIndexWords(title));
        w.flush();
    }
    tx.commit();
}

void RebuildProductTitleIndex(db::Connection& db) {
    db::Transaction tx(db);
    indexAll(db);
    tx.commit();
}

bool SyncProductTitleIndex(db::Connection& db) {
    if (!triggersInstalled(db)) {
        try {
            db::Transaction tx(db);
            // Created and filled in one transaction: products written meanwhile wait for it or are
            // queued by the new triggers.
            createTriggers(db);
            indexAll(db);
            tx.commit();
        } catch (const std::exception& e) {
            qCWarning(lcTitleIndex) << "title index triggers could not be installed:" << e.what();
        }
        if (!triggersInstalled(db)) return false;
    }
    for (;;) {
        db::Query q(db, QStringLiteral("SELECT nreg, nbook FROM livros_palavra_pend ORDER BY nreg LIMIT 500"));
        q.exec();
        QList<QPair<int, QString>> batch;
        while (q.next()) batch.append({q.value(0).toInt(), q.value(1).toString()});
        if (batch.isEmpty()) return true;
        db::Transaction tx(db);
        QSet<QString> done;
        for (const auto& [nreg, nbook] : batch) {
            // Claimed by deleting it: a workstation that finds it gone leaves it to the one that took it.
            if (db.execute(QStringLiteral("DELETE FROM livros_palavra_pend WHERE nreg = :n"), {{QStringLiteral(":n"), nreg}}) == 0)
                continue;
            if (done.contains(nbook)) continue;
            done.insert(nbook);
            IndexProductTitle(db, nbook);
        }
        tx.commit();
    }
}

}  // namespace zc::core
