#include "core/NumberCounter.h"

#include "core/StatementCache.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace zc::core {

namespace {
// A lower-case SQL name: a letter or "_", then letters, digits or "_".
void checkIdentifier(const QString& name) {
    bool ok = !name.isEmpty();
    for (qsizetype i = 0; ok && i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        ok = (c >= u'a' && c <= u'z') || c == u'_' || (i > 0 && c >= u'0' && c <= u'9');
    }
    if (!ok) throw std::invalid_argument("bad identifier for a number counter");
}
}  // namespace

int TakeNextNumber(db::Connection& db, const QString& key, const QString& table, const QString& column) {
    checkIdentifier(table);
    checkIdentifier(column);
    if (db.transactionDepth() == 0) throw std::logic_error("TakeNextNumber needs an open transaction");

    // One statement on both dialects: the first use of a key inserts its row, later ones update it
    // in place. The update locks the counter row (PostgreSQL) or runs under the write lock (SQLite);
    // MAX on the key column is an index lookup (as a subquery of its own: SQLite reads a bare MAX in a
    // FROM clause by scanning the whole index). The statement stays prepared on the connection.
    // (SQLite needs the WHERE to tell ON CONFLICT from a join of the SELECT.)
    StatementCache keep(db);
    Stmt q(db, &keep,
           QStringLiteral("INSERT INTO numeracao (chave, numero) SELECT :k, 1 + CASE WHEN m.v > 0 THEN m.v ELSE 0 END "
                          "FROM (SELECT COALESCE((SELECT MAX(%1) FROM %2), 0) AS v) m WHERE 1 = 1 "
                          "ON CONFLICT (chave) DO UPDATE SET numero = CASE WHEN excluded.numero > numeracao.numero + 1 "
                          "THEN excluded.numero ELSE numeracao.numero + 1 END RETURNING numero")
               .arg(column, table));
    q->bind(QStringLiteral(":k"), key).exec();
    if (!q->next()) throw std::runtime_error("number counter row missing");
    return q->value(0).toInt();
}

}  // namespace zc::core
