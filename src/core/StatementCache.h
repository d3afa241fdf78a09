#pragma once
// Prepared statements kept for reuse over one connection. Services that run the same statements for
// every line of every order (the save pipeline) take one, so each statement is prepared once per
// connection instead of once per use. The statements live with the connection itself (see
// db::Connection::takeKeptStatement), so a new saver on the same connection finds them prepared.
// A statement still open when the same text is asked for again (a loop reading its result) is not
// shared: the second use prepares its own.

#include "platform/db/Query.h"

#include <QStringList>
#include <algorithm>
#include <memory>

namespace zc::core {

class StatementCache {
public:
    explicit StatementCache(db::Connection& db) : m_db(db) {}
    db::Connection& db() { return m_db; }

private:
    db::Connection& m_db;
};

// A statement kept by the connection when there is a cache, else prepared for this use only.
class Stmt {
public:
    Stmt(db::Connection& db, StatementCache* cache, const QString& sql) : m_db(db) {
        if (cache && &cache->db() == &db) m_q = db.takeKeptStatement(sql);
        if (!m_q) {
            m_own = std::make_unique<db::Query>(db, sql);
            m_q = m_own.get();
        }
    }
    // A kept statement is reset and given back when this use ends.
    ~Stmt() {
        if (!m_own) m_db.giveBackKeptStatement(m_q);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    db::Query& operator*() { return *m_q; }
    db::Query* operator->() { return m_q; }

private:
    db::Connection& m_db;
    std::unique_ptr<db::Query> m_own;
    db::Query* m_q = nullptr;
};

// Lists of keys in one statement ("IN (:k0, :k1, ...)") come in a few fixed sizes, the last key
// repeated to fill the list, so a handful of texts stays prepared whatever the number of keys.
inline constexpr int kKeyListMax = 16;

// The size of list that holds n keys (1 to kKeyListMax).
inline int KeyListSlots(int n) {
    int k = 1;
    while (k < n && k < kKeyListMax) k *= 2;
    return k;
}

// ":k0, :k1, ..." for a list of that size.
inline QString KeyListSql(const QString& prefix, int width) {
    QStringList names;
    for (int i = 0; i < width; ++i) names << QStringLiteral(":%1%2").arg(prefix).arg(i);
    return names.join(QStringLiteral(", "));
}

// The same list as rows, "VALUES (:k0), (:k1), ...", for "IN (...)". On PostgreSQL a generic plan that
// scans a table evaluates a list of parameters as an array built again for every row it reads; rows of
// VALUES are read once.
inline QString KeyRowsSql(const QString& prefix, int width) {
    QStringList rows;
    for (int i = 0; i < width; ++i) rows << QStringLiteral("(:%1%2)").arg(prefix).arg(i);
    return QStringLiteral("VALUES ") + rows.join(QStringLiteral(", "));
}

// Binds the keys (at most `width`), the last one repeated; an empty list binds nulls, which match nothing.
inline void BindKeyList(db::Query& q, const QString& prefix, const QVariantList& keys, int width) {
    for (int i = 0; i < width; ++i)
        q.bind(QStringLiteral(":%1%2").arg(prefix).arg(i),
               keys.isEmpty() ? QVariant() : keys.at(std::min<qsizetype>(i, keys.size() - 1)));
}

}  // namespace zc::core
