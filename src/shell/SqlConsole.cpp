#include "shell/SqlConsole.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/ReportOutput.h"
#include "shell/Login.h"

#include <QRegularExpression>
#include <QSet>
#include <stdexcept>

namespace zc::shell {

namespace {

const QString kConsoleRefusal = QStringLiteral("Tabela ou Comando não permitido!");

// Tables a non-administrator never reads: users and their passwords, company and system settings,
// machine settings and the credentials of outside services.
const QSet<QString>& consoleProtectedTables() {
    static const QSet<QString> s{QStringLiteral("us"),        QStringLiteral("empresa"), QStringLiteral("base"),
                                 QStringLiteral("cfg"),       QStringLiteral("configbol"), QStringLiteral("correios"),
                                 QStringLiteral("edi"),       QStringLiteral("sqlite_master"), QStringLiteral("sqlite_schema"),
                                 QStringLiteral("pg_authid"), QStringLiteral("pg_shadow"), QStringLiteral("pg_user_mappings"),
                                 // escapes that could spell a protected name without writing it
                                 QStringLiteral("uescape")};
    return s;
}

const QSet<QString>& consoleSecretColumns() {
    static const QSet<QString> s{QStringLiteral("senha"),      QStringLiteral("senhaemail"), QStringLiteral("senhaftp"),
                                 QStringLiteral("senhaftp_site"), QStringLiteral("senha_cert"), QStringLiteral("csc"),
                                 QStringLiteral("cli_secret"), QStringLiteral("key_user"),   QStringLiteral("token")};
    return s;
}

// Sealed secrets and password hashes are recognised by their form, whatever the column is called.
bool looksSecret(const QVariant& v) {
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray) return false;
    const QString s = v.toString();
    return s.startsWith(QLatin1String("enc1:")) || s.startsWith(QLatin1String("pbkdf2$"));
}

report::Format consoleSheetFormat(const report::RowSet& rows, int c) {
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant v = rows.value(r, c);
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

ConsoleAccess SqlConsole::access() const {
    ConsoleAccess a;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT sql_, admin FROM us WHERE nome = :nome"));
    q.bind(QStringLiteral(":nome"), m_ctx.session().vUsuario).exec();
    if (!q.next()) return a;
    a.allowed = q.flag(QStringLiteral("sql_"));
    a.admin = a.allowed && q.flag(QStringLiteral("admin"));
    return a;
}

bool SqlConsole::verifyPassword(const QString& typed) {
    if (m_ctx.session().vUsuario.isEmpty() || typed.isEmpty()) return false;
    Login login(m_ctx);
    login.verificar(m_ctx.session().vUsuario, typed);
    return login.authenticated();
}

QString SqlConsole::statementText(const QString& whole, const QString& selected) {
    return selected.trimmed().isEmpty() ? whole : selected;
}

QString SqlConsole::countText(int rows) { return QStringLiteral(" %1 registro(s) selecionado(s).").arg(rows); }

bool SqlConsole::isSecretColumn(const QString& column) { return consoleSecretColumns().contains(column.toLower()); }

QString SqlConsole::refusalFor(const QString& sql) {
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';'))) s = s.left(s.size() - 1).trimmed();
    // One statement only: the server would otherwise run whatever follows a ';' (even a COMMIT that
    // ends the read-only transaction). Backslashes and dollar quotes are refused so that no quoting
    // rule of either database can hide one.
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('\\')) || s.contains(QLatin1Char('$'))) return kConsoleRefusal;
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    // The first word, past comments, must start a query.
    static const QRegularExpression lead(QStringLiteral("^(\\s+|--[^\\n]*(\\n|$)|/\\*.*?\\*/)*"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString body = s.mid(lead.match(s).capturedLength());
    const QRegularExpressionMatch first = word.match(body);
    if (!first.hasMatch() || first.capturedStart() != 0) return kConsoleRefusal;
    const QString kw = first.captured().toUpper();
    if (kw != QLatin1String("SELECT") && kw != QLatin1String("WITH")) return kConsoleRefusal;
    // Every word is compared, so quoting or a schema prefix does not hide a table; a word that merely
    // begins like one ("usuarios") is not refused.
    for (auto it = word.globalMatch(s); it.hasNext();)
        if (consoleProtectedTables().contains(it.next().captured().toLower())) return kConsoleRefusal;
    return {};
}

void SqlConsole::maskSecrets(report::RowSet& rows) {
    report::RowSet out(rows.columns());
    QVector<bool> secretCol(rows.columnCount());
    for (int c = 0; c < rows.columnCount(); ++c) secretCol[c] = isSecretColumn(rows.columns().at(c));
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVector<QVariant> v = rows.row(r);
        for (int c = 0; c < v.size(); ++c)
            if (!v[c].isNull() && (secretCol[c] || looksSecret(v[c]))) v[c] = kMasked;
        out.addRow(std::move(v));
    }
    rows = std::move(out);
}

report::RowSet SqlConsole::run(const QString& sql, bool readOnly) {
    auto& db = m_ctx.db();
    if (!readOnly) {
        db::Query q(db, sql);
        q.exec();
        return report::RowSet::fromQuery(q);
    }
    if (db.isPostgres()) {
        // Rolled back in every case: nothing a query does can stay.
        db::Transaction tx(db);
        db.execute(QStringLiteral("SET TRANSACTION READ ONLY"));
        db.execute(QStringLiteral("SET LOCAL statement_timeout = %1").arg(kTimeoutSeconds * 1000));
        db::Query q(db, sql);
        q.exec();
        report::RowSet rows = report::RowSet::fromQuery(q);
        tx.rollback();
        return rows;
    }
    db.execute(QStringLiteral("PRAGMA query_only = 1"));
    try {
        db::Query q(db, sql);
        q.exec();
        report::RowSet rows = report::RowSet::fromQuery(q);
        db.execute(QStringLiteral("PRAGMA query_only = 0"));
        return rows;
    } catch (...) {
        db.runSql(QStringLiteral("PRAGMA query_only = 0"));
        throw;
    }
}

SqlConsole::QueryResult SqlConsole::query(const QString& sql) {
    QueryResult r;
    const ConsoleAccess a = access();
    if (!a.allowed) {
        r.message = kConsoleRefusal;
        return r;
    }
    if (!a.admin) {
        r.message = refusalFor(sql);
        if (!r.message.isEmpty()) return r;
    }
    r.rows = run(sql, !a.admin);
    maskSecrets(r.rows);
    r.ok = true;
    return r;
}

int SqlConsole::execute(const QString& sql) {
    if (!access().admin) throw std::runtime_error(kConsoleRefusal.toStdString());
    return m_ctx.db().execute(sql);
}

QString SqlConsole::exportXlsx(const report::RowSet& rows, const QString& path) {
    if (rows.isEmpty()) return QStringLiteral("Não existem dados para gerar a planilha");
    report::ReportDocument doc;
    for (int c = 0; c < rows.columnCount(); ++c) {
        report::SheetColumn col;
        col.caption = rows.columns().at(c);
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
