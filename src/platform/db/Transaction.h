#pragma once
#include "platform/db/Connection.h"

namespace zc::db {

// Rolls back unless committed. Nested guards become savepoints of the outer transaction, so a
// service that opens its own guard can be called inside a larger operation.
//   Transaction tx(conn); ... tx.commit();
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    Connection& m_conn;
    int m_level;
    bool m_active = true;
};

}  // namespace zc::db
