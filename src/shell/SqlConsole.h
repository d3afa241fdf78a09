#pragma once
// The support console as a service: who may use it, the check of the user's own password before a
// non-administrator gets in, queries and statements, and the spreadsheet of a result.
//
// Safety: the console needs the right "sql_"; only a user who also holds "admin" runs statements or
// queries without limits. Everybody else gets one SELECT (or WITH) statement at a time, and it runs on
// a connection of its own that the database itself keeps to reading the allowed tables: on PostgreSQL
// a login role with SELECT on those tables only (secret columns left out), on SQLite a read-only
// connection with an authorizer. Secret columns (passwords, tokens) are blanked in every result,
// whoever asks.

#include "core/UserMessageError.h"
#include "platform/report/RowSet.h"

#include <QString>
#include <memory>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::shell {

struct ConsoleAccess {
    bool allowed = false;   // right "sql_"
    bool admin = false;     // right "admin" as well: statements, and queries without limits
};

// The console cannot be offered to this user (the message says why and what to do).
class ConsoleRefused : public core::UserMessageError {
public:
    using UserMessageError::UserMessageError;
};

class SqlConsole {
public:
    static constexpr int kTimeoutSeconds = 120;
    // What a masked secret shows in the grid and the spreadsheet.
    static inline const QString kMasked = QStringLiteral("********");

    explicit SqlConsole(core::AppContext& ctx);
    ~SqlConsole();
    SqlConsole(const SqlConsole&) = delete;
    SqlConsole& operator=(const SqlConsole&) = delete;

    // The rights of the logged-in user.
    ConsoleAccess access() const;

    // The logged-in user's own password (the same check and waits as the login).
    bool verifyPassword(const QString& typed);

    // The selection when there is one (not blank), else the whole text.
    static QString statementText(const QString& whole, const QString& selected);
    // Status line of a query: " 12 registro(s) selecionado(s)."
    static QString countText(int rows);

    struct QueryResult {
        bool ok = false;
        QString message;          // why it was refused ("Tabela ou Comando não permitido!")
        report::RowSet rows;
    };
    // Runs a query. A refusal comes back as a message; a database error (syntax, a write attempted
    // in a read-only query) is thrown as db::DbError.
    QueryResult query(const QString& sql);

    // What a failed statement means, in Portuguese, with the name the database gave (table, column,
    // the text near a syntax error); the driver's own English words are never shown.
    static QString errorText(const std::exception& e);
    // The line after a statement ran: the rows it changed when the database tells.
    static QString executedText(int rows);

    // Runs a statement without a result set (administrators only); returns the rows changed.
    // Throws std::runtime_error with the refusal message for anybody else, db::DbError on failure.
    int execute(const QString& sql);

    // The reason a non-administrator's query is refused before it reaches the database; empty when
    // it may run.
    static QString refusalFor(const QString& sql);
    // True for a result column that holds a secret, by its name.
    static bool isSecretColumn(const QString& column);

    // Writes the rows to an .xlsx file: captions in row 1, one row per record from row 2, numbers and
    // dates as such. Returns the message to show when there is nothing to write; throws
    // report::ReportError when the file cannot be written.
    static QString exportXlsx(const report::RowSet& rows, const QString& path);

    // The connection non-administrators' queries run on, opened (and, on PostgreSQL, its role's
    // grants brought up to date) the first time. Throws ConsoleRefused when it cannot be had.
    db::Connection& readerConnection();

private:
    std::unique_ptr<db::Connection> openPostgresReader();
    report::RowSet run(const QString& sql, bool readOnly);
    static void maskSecrets(report::RowSet& rows);

    core::AppContext& m_ctx;
    std::unique_ptr<db::Connection> m_reader;
};

}  // namespace zc::shell
