/*
 * Runs the SQL console's queries and statements under the rights of the logged-in user, read from
 * table us. Administrators run anything on the main connection. Everybody else passes a text check
 * in refusalFor first, then runs on a lazily opened reader connection: on PostgreSQL a login role
 * whose grants are rebuilt each time it is opened, on SQLite a read-only connection with denied
 * tables and hidden columns. Every result then goes through maskSecrets, whoever asked. errorText
 * and exportXlsx turn a failure or a result into what the user sees.
 */
#include "shell/SqlConsole.h"

#include "core/AppContext.h"
#include "platform/db/DbError.h"
#include "shell/ExceptionTranslator.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportOutput.h"
#include "shell/Login.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcConsole, "zc.console")

namespace zc::shell {

namespace {

// Returned as QueryResult::message and thrown by execute, so the caller sees the same words for a
// missing right, a refused command or a protected table.
const QString kConsoleRefusal = QStringLiteral("Tabela ou Comando não permitido!");

// Tables a non-administrator never reads: users and their passwords, company and system settings,
// machine settings and the credentials of outside services.
const QSet<QString>& consoleProtectedTables() {
    // Names are lower case: every lookup lower-cases the word first, so "US" or "Empresa" match
    // too.
    static const QSet<QString> s{QStringLiteral("us"),        QStringLiteral("empresa"), QStringLiteral("base"),
                                 QStringLiteral("cfg"),       QStringLiteral("configbol"), QStringLiteral("correios"),
                                 QStringLiteral("edi"),       QStringLiteral("sqlite_master"), QStringLiteral("sqlite_schema"),
                                 QStringLiteral("pg_authid"), QStringLiteral("pg_shadow"), QStringLiteral("pg_user_mappings"),
                                 // escapes that could spell a protected name without writing it
                                 QStringLiteral("uescape")};
    return s;
}

// Compared by lower-cased column name in isSecretColumn; used both to mask results and to leave
// columns out of the PostgreSQL role's grants.
const QSet<QString>& consoleSecretColumns() {
    static const QSet<QString> s{QStringLiteral("senha"),      QStringLiteral("senhaemail"), QStringLiteral("senhaftp"),
                                 QStringLiteral("senhaftp_site"), QStringLiteral("senha_cert"), QStringLiteral("csc"),
                                 QStringLiteral("cli_secret"), QStringLiteral("key_user"),   QStringLiteral("token")};
    return s;
}

// Sealed secrets and password hashes are recognised by their form, whatever the column is called.
bool looksSecret(const QVariant& v) {
    // Only text and byte values are inspected; numbers, dates and nulls are never treated as
    // secrets by their content.
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray) return false;
    const QString s = v.toString();
    return s.startsWith(QLatin1String("enc1:")) || s.startsWith(QLatin1String("pbkdf2$"));
}

// Thrown from openPostgresReader when the configured database user has neither superuser nor
// CREATEROLE, since it must create and alter the console role.
const QString kNoRoleRight = QStringLiteral(
    "O console SQL de usuários sem direito de administrador roda com um usuário restrito do PostgreSQL, "
    "que só lê as tabelas permitidas, e o usuário do banco configurado para o sistema não tem permissão "
    "para criá-lo (CREATEROLE). Peça ao administrador do banco essa permissão, ou use o console com um "
    "usuário administrador do sistema.");

// Quoting goes through the Qt driver, so it follows the dialect of the main connection.
QString quotedIdentifier(db::Connection& db, const QString& name, QSqlDriver::IdentifierType type) {
    return db.qdb().driver()->escapeIdentifier(name, type);
}

// 24 random bytes from the system generator, filled as 6 quint32 words, become 48 hex digits, so
// the password holds only the characters 0-9 and a-f.
QString randomPassword() {
    QByteArray raw(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(raw.data()), raw.size() / 4);
    return QString::fromLatin1(raw.toHex());
}

// The first non-null value in column c decides its format; a column that is null in every row, or
// a set with no rows, is Text.
report::Format consoleSheetFormat(const report::RowSet& rows, int c) {
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant v = rows.value(r, c);
        // Example: a column holding null, then 5, then 7 is decided by the 5 and becomes Integer.
        if (v.isNull() || !v.isValid()) continue;
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort:
            return report::Format::Integer;
        case QMetaType::Double: case QMetaType::Float:
            return report::Format::Number;
        case QMetaType::QDate:
            return report::Format::Date;
        case QMetaType::QDateTime:
            return report::Format::DateTime;
        default:
            return report::Format::Text;
        }
    }
    return report::Format::Text;
}

}  // namespace

SqlConsole::SqlConsole(core::AppContext& ctx) : m_ctx(ctx) {}
SqlConsole::~SqlConsole() = default;

// Opens at most once per console: later calls return the same connection. When opening throws,
// m_reader stays empty and the next call tries again.
db::Connection& SqlConsole::readerConnection() {
    if (m_reader) return *m_reader;
    auto& db = m_ctx.db();
    if (db.isPostgres()) {
        // The PostgreSQL path can throw ConsoleRefused; query turns that into a message.
        m_reader = openPostgresReader();
    } else {
        db::ConnectionParams p = db.params();
        // A copy of the main connection's parameters, changed only to read-only, so the reader
        // opens the same SQLite file.
        p.readOnly = true;
        auto reader = std::make_unique<db::Connection>(p);
        db::ReadRestriction r;
        r.deniedTables = consoleProtectedTables();
        r.hiddenColumns = consoleSecretColumns();
        reader->restrictToReading(std::move(r));
        m_reader = std::move(reader);
    }
    return *m_reader;
}

std::unique_ptr<db::Connection> SqlConsole::openPostgresReader() {
    auto& db = m_ctx.db();
    // Checked first so that a user lacking the right gets the explanatory kNoRoleRight instead of
    // a server error midway through the grants.
    if (db.scalar(QStringLiteral("SELECT CASE WHEN rolsuper OR rolcreaterole THEN 1 ELSE 0 END FROM pg_roles "
                                 "WHERE rolname = current_user")).toInt() != 1)
        throw ConsoleRefused(kNoRoleRight);
    // The role is tied to the current schema and database, and its grants are limited to this
    // schema.
    const QString schema = db.scalar(QStringLiteral("SELECT current_schema()")).toString();
    const QString database = db.scalar(QStringLiteral("SELECT current_database()")).toString();
    // One role per database and schema; its name is a digest, so it is a plain identifier.
    const QString role = QStringLiteral("zc_console_") +
        QString::fromLatin1(QCryptographicHash::hash((database + QLatin1Char('/') + schema).toUtf8(),
                                                     QCryptographicHash::Sha256).toHex().left(24));
    // A fresh password is made at every opening and is set on the role below, then passed to the
    // new connection; nothing stores it.
    const QString password = randomPassword();
    // Quoted once, then reused in every REVOKE and GRANT and in each table's qualified name.
    const QString qSchema = quotedIdentifier(db, schema, QSqlDriver::TableName);
    try {
        db::Transaction tx(db);
        // Existence is asked first, so CREATE ROLE runs only when the role is missing.
        if (!db.exists(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :r"), {{QStringLiteral(":r"), role}})) {
            // Another workstation may create it at the same moment: the savepoint keeps this one going.
            db::Transaction create(db);
            try {
                db.execute(QStringLiteral("CREATE ROLE %1 NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT NOREPLICATION").arg(role));
                create.commit();
            } catch (const db::DbError&) {
                create.rollback();
                // A failed CREATE is ignored only if the role now exists (made by someone else);
                // otherwise the error goes to the outer catch and becomes ConsoleRefused.
                if (!db.exists(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :r"), {{QStringLiteral(":r"), role}})) throw;
            }
        }
        // A new random password at each opening; only this program ever knows it.
        db.execute(QStringLiteral("ALTER ROLE %1 WITH LOGIN PASSWORD '%2'").arg(role, password));
        // Sessions of this role start every transaction read-only; run also sets READ ONLY on each
        // transaction it opens.
        db.execute(QStringLiteral("ALTER ROLE %1 SET default_transaction_read_only = on").arg(role));
        // Every earlier grant in the schema is dropped first, so a table that became protected, or
        // gained a secret column, since the last opening loses its old access.
        db.execute(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2").arg(qSchema, role));
        db.execute(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(qSchema, role));
        // Base tables only: a view runs with its owner's rights and could read a protected table.
        db::Query cols(db, QStringLiteral("SELECT c.table_name, c.column_name FROM information_schema.columns c "
                                          "JOIN information_schema.tables t ON t.table_schema = c.table_schema "
                                          "AND t.table_name = c.table_name "
                                          "WHERE c.table_schema = :s AND t.table_type = 'BASE TABLE' "
                                          "ORDER BY c.table_name, c.ordinal_position"));
        cols.bind(QStringLiteral(":s"), schema).exec();
        // Per table, in query order, the quoted names of its non-secret columns; withSecrets holds
        // tables that have at least one secret column.
        QList<QPair<QString, QStringList>> tables;
        QSet<QString> withSecrets;
        while (cols.next()) {
            const QString t = cols.value(0).toString();
            const QString c = cols.value(1).toString();
            // Protected tables get no entry at all, so they receive no grant and stay unreadable
            // after the REVOKE.
            if (consoleProtectedTables().contains(t.toLower())) continue;
            // Relies on the ORDER BY table_name: a table's columns arrive together, so a new entry
            // starts only when the name changes.
            if (tables.isEmpty() || tables.last().first != t) tables.append({t, {}});
            // Example: a table with columns id, nome, senha lands in withSecrets and keeps id and
            // nome for a column-level grant.
            if (isSecretColumn(c)) withSecrets.insert(t);
            else tables.last().second << quotedIdentifier(db, c, QSqlDriver::FieldName);
        }
        for (const auto& [t, columns] : tables) {
            const QString qt = qSchema + QLatin1Char('.') + quotedIdentifier(db, t, QSqlDriver::TableName);
            // A table without secrets gets SELECT on the whole table; one with secrets gets SELECT
            // on its other columns only, and none if every column is secret.
            if (!withSecrets.contains(t))
                db.execute(QStringLiteral("GRANT SELECT ON %1 TO %2").arg(qt, role));
            else if (!columns.isEmpty())
                db.execute(QStringLiteral("GRANT SELECT (%1) ON %2 TO %3").arg(columns.join(QStringLiteral(", ")), qt, role));
        }
        // Role, password and grants become visible together at commit; any DbError before it ends
        // in the catch below.
        tx.commit();
    } catch (const db::DbError& e) {
        // Another workstation granting at the same moment, or a server that refuses a step.
        qCWarning(lcConsole) << "console role could not be prepared:" << e.driverText();
        throw ConsoleRefused(QStringLiteral("Não foi possível preparar o usuário restrito do console SQL no servidor "
                                            "(%1). Tente de novo em instantes; se persistir, peça ajuda ao seu técnico.")
                                 .arg(e.message().trimmed()));
    }
    // The reader uses the main connection's host, port and database with the role's credentials,
    // and is pinned to the schema the grants were made in.
    db::ConnectionParams p = db.params();
    p.user = role;
    p.password = password;
    p.schema = schema;
    try {
        return std::make_unique<db::Connection>(p);
    } catch (const db::DbError& e) {
        qCWarning(lcConsole) << "console reader connection failed:" << e.driverText();
        throw ConsoleRefused(QStringLiteral("Não foi possível abrir a conexão restrita do console SQL (%1). "
                                            "Verifique se o servidor aceita conexões do usuário %2 (pg_hba.conf) "
                                            "ou use o console com um usuário administrador do sistema.")
                                 .arg(e.message().trimmed(), role));
    }
}

// Reads both rights for the session's user from table us on the main connection.
ConsoleAccess SqlConsole::access() const {
    ConsoleAccess a;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT sql_, admin FROM us WHERE nome = :nome"));
    q.bind(QStringLiteral(":nome"), m_ctx.session().vUsuario).exec();
    // An unknown user gets the default ConsoleAccess, with both rights false.
    if (!q.next()) return a;
    a.allowed = q.flag(QStringLiteral("sql_"));
    // admin counts only together with sql_: a user with admin but not sql_ is not an administrator
    // here.
    a.admin = a.allowed && q.flag(QStringLiteral("admin"));
    return a;
}

// Empty input or no logged-in user fails at once without reaching Login.
bool SqlConsole::verifyPassword(const QString& typed) {
    if (m_ctx.session().vUsuario.isEmpty() || typed.isEmpty()) return false;
    Login login(m_ctx);
    login.verificar(m_ctx.session().vUsuario, typed);
    return login.authenticated();
}

// A selection of only spaces or line breaks counts as none, so the whole text runs.
QString SqlConsole::statementText(const QString& whole, const QString& selected) {
    return selected.trimmed().isEmpty() ? whole : selected;
}

QString SqlConsole::countText(int rows) { return QStringLiteral(" %1 registro(s) selecionado(s).").arg(rows); }

// A negative count means the database gave none; example: 3 gives the sentence with "3 registro(s)
// alterado(s)", -1 gives the plain success line.
QString SqlConsole::executedText(int rows) {
    return rows >= 0 ? QStringLiteral("Comando executado com sucesso: %1 registro(s) alterado(s).").arg(rows)
                     : QStringLiteral("Comando executado com sucesso.");
}

// Errors other than DbError go through the application's general translation; DbError text is
// matched against the patterns below.
QString SqlConsole::errorText(const std::exception& e) {
    const auto* dbe = dynamic_cast<const db::DbError*>(&e);
    if (!dbe) return TrataExcecao(exceptionText(e));
    // The driver's text is preferred because the patterns match its wording; the message is the
    // fallback when it is empty.
    const QString t = dbe->driverText().isEmpty() ? dbe->message() : dbe->driverText();
    // Each pattern of either database, with the name it quotes as the first capture.
    struct Pattern { const char* re; const char* text; };
    static const Pattern kPatterns[] = {
        {R"(no such column: ([\w.]+))", "a coluna \"%1\" não existe"},
        {R"(column \"([^\"]+)\"(?: of relation \"[^\"]+\")? does not exist)", "a coluna \"%1\" não existe"},
        {R"(column ([\w.]+) does not exist)", "a coluna \"%1\" não existe"},
        {R"(no such table: ([\w.]+))", "a tabela \"%1\" não existe"},
        {R"(relation \"([^\"]+)\" does not exist)", "a tabela \"%1\" não existe"},
        {R"(near \"([^\"]*)\": syntax error)", "erro de sintaxe perto de \"%1\""},
        {R"(syntax error at or near \"([^\"]*)\")", "erro de sintaxe perto de \"%1\""},
        {R"(syntax error at end of input|incomplete input)", "o comando está incompleto"},
        {R"(no such function: (\w+))", "a função \"%1\" não existe"},
        {R"(function ([\w.]+)\(.*\) does not exist)", "a função \"%1\" não existe"},
        {R"(table \"?(\w+)\"? already exists|relation \"([^\"]+)\" already exists)", "a tabela \"%1\" já existe"},
        {R"(permission denied for (?:table|relation) (\w+))", "sem permissão para ler a tabela \"%1\""},
        {R"(UNIQUE constraint failed: ([\w.]+)|duplicate key value violates unique constraint \"([^\"]+)\")",
         "já existe um registro com o mesmo valor em \"%1\" (Duplicidade de Chaves)"},
        {R"(NOT NULL constraint failed: ([\w.]+)|null value in column \"([^\"]+)\")",
         "\"%1\" é um campo de preenchimento obrigatório"},
        {R"((read-only transaction|readonly database|attempt to write))", "esta consulta só pode ler dados, não alterá-los"},
        {R"((division by zero))", "divisão por zero"},
        {R"(invalid input syntax for type (\w+))", "valor inválido para o tipo \"%1\""},
        {R"((database is locked|could not obtain lock|deadlock detected))",
         "os dados estão em uso por outro usuário; tente de novo em instantes"},
    };
    // Patterns are tried in table order and the first match wins; on PostgreSQL a text like column
    // "x" of relation "t" does not exist meets the column pattern before the relation one, so it
    // names the column x.
    for (const Pattern& p : kPatterns) {
        const QRegularExpression re(QString::fromUtf8(p.re), QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(t);
        if (!m.hasMatch()) continue;
        QString name;
        // Alternatives in one pattern put the name in different groups, so the first non-empty
        // capture is taken. Example: duplicate key value violates unique constraint "pk_x" leaves
        // group 1 empty and group 2 gives pk_x.
        for (int i = 1; i <= m.lastCapturedIndex() && name.isEmpty(); ++i) name = m.captured(i);
        return QStringLiteral("O comando não foi executado: ") + QString::fromUtf8(p.text).arg(name) +
               QStringLiteral(".\nCorrija o comando e execute de novo.");
    }
    // Nothing matched: the native error code is shown when there is one, never the driver's words.
    const QString code = dbe->nativeCode().isEmpty() ? QString() : QStringLiteral(" (código %1)").arg(dbe->nativeCode());
    return QStringLiteral("O comando não foi executado: o banco de dados o recusou%1.\nVerifique o comando e execute de novo.")
        .arg(code);
}

bool SqlConsole::isSecretColumn(const QString& column) { return consoleSecretColumns().contains(column.toLower()); }

// Refuses by text before any database work; an empty result lets the query run. It only gates
// non-administrators.
QString SqlConsole::refusalFor(const QString& sql) {
    // Trailing semicolons and spaces are stripped first. Example: "SELECT 1 ; ;" becomes "SELECT
    // 1", which has no ';' left and passes this step.
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';'))) s = s.left(s.size() - 1).trimmed();
    // One statement only: the server would otherwise run whatever follows a ';' (even a COMMIT that
    // ends the read-only transaction). Backslashes and dollar quotes are refused so that no quoting
    // rule of either database can hide one.
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('\\')) || s.contains(QLatin1Char('$'))) return kConsoleRefusal;
    // Every identifier-like word; used both for the leading keyword and for the scan of protected
    // names.
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    // The first word, past comments, must start a query.
    static const QRegularExpression lead(QStringLiteral("^(\\s+|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString body = s.mid(lead.match(s).capturedLength());
    const QRegularExpressionMatch first = word.match(body);
    // The body must begin with a word: one starting with "(" or a quote is refused.
    if (!first.hasMatch() || first.capturedStart() != 0) return kConsoleRefusal;
    const QString kw = first.captured().toUpper();
    // Comparison is on the upper-cased word, so "select" and "With" pass.
    if (kw != QLatin1String("SELECT") && kw != QLatin1String("WITH")) return kConsoleRefusal;
    // Every word is compared, so quoting or a schema prefix does not hide a table; a word that merely
    // begins like one ("usuarios") is not refused.
    for (auto it = word.globalMatch(s); it.hasNext();)
        if (consoleProtectedTables().contains(it.next().captured().toLower())) return kConsoleRefusal;
    // The scan runs over the whole text, comments and string literals included, so a protected
    // name written anywhere in it refuses the query.
    return {};
}

// Builds a new row set with the same captions and replaces rows with it; nulls stay null so an
// empty secret is still seen as empty.
void SqlConsole::maskSecrets(report::RowSet& rows) {
    report::RowSet out(rows.columns());
    QVector<bool> secretCol(rows.columnCount());
    // Column secrecy is decided once by caption; looksSecret is still checked cell by cell for
    // values in other columns.
    for (int c = 0; c < rows.columnCount(); ++c) secretCol[c] = isSecretColumn(rows.columns().at(c));
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVector<QVariant> v = rows.row(r);
        for (int c = 0; c < v.size(); ++c)
            if (!v[c].isNull() && (secretCol[c] || looksSecret(v[c]))) v[c] = kMasked;
        out.addRow(std::move(v));
    }
    rows = std::move(out);
}

// readOnly false is the administrator path: the statement runs unchanged on the main connection
// with no timeout.
report::RowSet SqlConsole::run(const QString& sql, bool readOnly) {
    if (!readOnly) {
        db::Query q(m_ctx.db(), sql);
        q.exec();
        return report::RowSet::fromQuery(q);
    }
    // Opens the reader if query has not already done so; ConsoleRefused can propagate from here.
    db::Connection& reader = readerConnection();
    if (reader.isPostgres()) {
        // Rolled back in every case: nothing a query does can stay.
        db::Transaction tx(reader);
        // Both SETs apply to this transaction only, so the reader connection keeps no changed
        // settings between queries.
        reader.execute(QStringLiteral("SET TRANSACTION READ ONLY"));
        // Example: kTimeoutSeconds 120 gives 120000 milliseconds, after which the server cancels
        // the query.
        reader.execute(QStringLiteral("SET LOCAL statement_timeout = %1").arg(kTimeoutSeconds * 1000));
        db::Query q(reader, sql);
        q.exec();
        report::RowSet rows = report::RowSet::fromQuery(q);
        // Rows are copied into the RowSet before the rollback, so the result survives it.
        tx.rollback();
        return rows;
    }
    // On SQLite the restriction lives in the connection itself, so the query runs as it is.
    db::Query q(reader, sql);
    q.exec();
    return report::RowSet::fromQuery(q);
}

// Rights are read anew on every call, so a right withdrawn during a session applies to the next
// query.
SqlConsole::QueryResult SqlConsole::query(const QString& sql) {
    QueryResult r;
    const ConsoleAccess a = access();
    // Without sql_ nothing runs and the same refusal text is returned for everyone.
    if (!a.allowed) {
        r.message = kConsoleRefusal;
        return r;
    }
    // For non-administrators the text check comes first, then the reader is opened here so that
    // its refusal becomes a message rather than an exception.
    if (!a.admin) {
        r.message = refusalFor(sql);
        if (!r.message.isEmpty()) return r;
        try {
            readerConnection();
        } catch (const ConsoleRefused& e) {
            r.message = e.message();
            return r;
        }
    }
    // Database errors from run are not caught here; they reach the caller as DbError.
    r.rows = run(sql, !a.admin);
    // Masking applies to administrators too.
    maskSecrets(r.rows);
    r.ok = true;
    return r;
}

// Rights are checked at each call; the statement runs on the main connection and returns its row
// count.
int SqlConsole::execute(const QString& sql) {
    if (!access().admin) throw std::runtime_error(kConsoleRefusal.toStdString());
    return m_ctx.db().execute(sql);
}

// An empty message means the file was written.
QString SqlConsole::exportXlsx(const report::RowSet& rows, const QString& path) {
    if (rows.isEmpty()) return QStringLiteral("Não existem dados para gerar a planilha");
    report::ReportDocument doc;
    for (int c = 0; c < rows.columnCount(); ++c) {
        report::SheetColumn col;
        col.caption = rows.columns().at(c);
        // Each column's format comes from its first non-null value; values are copied row by row
        // as they are, masked ones included.
        col.format = consoleSheetFormat(rows, c);
        doc.sheetColumns.push_back(col);
    }
    for (int r = 0; r < rows.rowCount(); ++r) {
        report::SheetLine line;
        line.values = rows.row(r);
        doc.sheet.push_back(std::move(line));
    }
    report::writeXlsx(doc, path);
    return {};
}

}  // namespace zc::shell
