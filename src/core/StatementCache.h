#pragma once
// Prepared statements kept for reuse over one connection. Services that run the same statements for
// every line of every order (the save pipeline) take one, so each statement is prepared once per
// session instead of once per use. A cached statement must not be re-run while a loop still reads
// its previous result; loops over rows use a statement of their own.

#include "platform/db/Query.h"

#include <QHash>
#include <memory>

namespace zc::core {

class StatementCache {
public:
    explicit StatementCache(db::Connection& db) : m_db(db) {}
    db::Connection& db() { return m_db; }
    db::Query& get(const QString& sql) {
        auto it = m_queries.find(sql);
        if (it == m_queries.end()) it = m_queries.insert(sql, std::make_shared<db::Query>(m_db, sql));
        return **it;
    }

private:
    db::Connection& m_db;
    QHash<QString, std::shared_ptr<db::Query>> m_queries;
};

// A statement from the cache when there is one, else prepared for this use only.
class Stmt {
public:
    Stmt(db::Connection& db, StatementCache* cache, const QString& sql) {
        if (cache && &cache->db() == &db) {
            m_q = &cache->get(sql);
        } else {
            m_own = std::make_unique<db::Query>(db, sql);
            m_q = m_own.get();
        }
    }
    // A cached statement is reset when this use ends, so it holds no open result (SQLite refuses to
    // commit while a statement is still stepping).
    ~Stmt() {
        if (!m_own && m_q) m_q->raw().finish();
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    db::Query& operator*() { return *m_q; }
    db::Query* operator->() { return m_q; }

private:
    std::unique_ptr<db::Query> m_own;
    db::Query* m_q = nullptr;
};

}  // namespace zc::core
