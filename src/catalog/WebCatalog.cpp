/*
 * Keeps the single row of web-catalogue settings in cfgweb and queries the hosted catalogue with
 * them. ReadWebCatalogSettings and SaveWebCatalogSettings work on the installation's own database,
 * unsealing and sealing the password with a SecretBox built from the data directory's key file.
 * PesqSinHexol and PesqLvHexol each open a fresh MySQL connection through withHostedCatalogue, run
 * one prepared query and drop the connection, so no connection outlives a call. A synopsis lookup
 * reports why it found nothing through Synopsis::Status, which SynopsisStatusText turns into the
 * card's message.
 */
#include "catalog/WebCatalog.h"

#include "core/AppContext.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace zc::catalog {

namespace {
const QString kSqlSettings = QStringLiteral("SELECT imghost, dbhost, dbport, dbuser, dbsenha, dbnome FROM cfgweb");
}  // namespace

WebCatalogSettings ReadWebCatalogSettings(core::AppContext& ctx) {
    WebCatalogSettings s;
    db::Query q(ctx.db(), kSqlSettings);
    q.exec();
    // With no row every field keeps its default, so databaseConfigured() is false and both lookups
    // return without connecting.
    if (!q.next()) return s;
    s.imgHost = q.value(0).toString().trimmed();
    s.dbHost = q.value(1).toString().trimmed();
    // A zero, blank or non-numeric port keeps the default 3306.
    if (q.value(2).toInt() > 0) s.dbPort = q.value(2).toInt();
    s.dbUser = q.value(3).toString().trimmed();
    const QString stored = q.value(4).toString();
    // A blank stored password stays blank instead of going to decrypt; SaveWebCatalogSettings
    // writes blank for a blank password, so the two agree.
    if (!stored.isEmpty()) {
        crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(ctx.session().Dirdados));
        s.dbPassword = box.decrypt(stored);
    }
    s.dbName = q.value(5).toString().trimmed();
    return s;
}

void SaveWebCatalogSettings(core::AppContext& ctx, const WebCatalogSettings& s) {
    crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(ctx.session().Dirdados));
    db::Transaction tx(ctx.db());
    // Deleting before inserting, inside one transaction, keeps cfgweb at a single row; commit is
    // reached only after both statements ran.
    ctx.db().execute(QStringLiteral("DELETE FROM cfgweb"));
    ctx.db().execute(QStringLiteral("INSERT INTO cfgweb (imghost, dbhost, dbport, dbuser, dbsenha, dbnome) "
                                    "VALUES (:i, :h, :p, :u, :s, :n)"),
                     {{QStringLiteral(":i"), s.imgHost}, {QStringLiteral(":h"), s.dbHost}, {QStringLiteral(":p"), s.dbPort},
                      {QStringLiteral(":u"), s.dbUser},
                      {QStringLiteral(":s"), s.dbPassword.isEmpty() ? QString() : box.encrypt(s.dbPassword)},
                      {QStringLiteral(":n"), s.dbName}});
    tx.commit();
}

namespace {

// Opens a connection of its own to the hosted catalogue, hands it to `use` (false when it could not
// be opened) and removes it afterwards.
template <class F>
void withHostedCatalogue(const WebCatalogSettings& s, F use) {
    // The UUID in the name keeps this connection apart from the application's own connection and
    // from any other lookup's connection.
    const QString name = QStringLiteral("zc_web_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase web = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        web.setHostName(s.dbHost);
        web.setPort(s.dbPort);
        web.setUserName(s.dbUser);
        web.setPassword(s.dbPassword);
        web.setDatabaseName(s.dbName);
        // Timeouts of 5 seconds to connect and 10 to read bound how long a lookup waits on a
        // server that does not answer.
        web.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=10"));
        const bool open = web.open();
        use(web, open);
        if (open) web.close();
    }
    // Runs after the inner scope has destroyed the QSqlDatabase handle; Qt keeps a connection that
    // a handle still refers to in use and warns instead of removing it.
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

Synopsis PesqSinHexol(const WebCatalogSettings& s, const QString& nbook, const QString& isbn) {
    Synopsis out;
    if (!s.databaseConfigured()) return out;
    // NotFound is set before the blank check, so both codes blank reports NotFound without
    // connecting, while missing settings stay NotConfigured.
    out.status = Synopsis::Status::NotFound;
    if (nbook.trimmed().isEmpty() && isbn.trimmed().isEmpty()) return out;
    withHostedCatalogue(s, [&](QSqlDatabase& web, bool open) {
        if (!open) {
            out.status = Synopsis::Status::Unreachable;
            return;
        }
        QSqlQuery q(web);
        const bool byCode = !nbook.trimmed().isEmpty();
        // With a code, the subquery matches either the code or the ISBN; values bind in
        // placeholder order, e.g. nbook "123" and isbn "" bind "123" then "".
        q.prepare(byCode ? QStringLiteral("SELECT SINOPSE FROM SINOPSE WHERE NBOOK IN "
                                          "(SELECT NBOOK FROM LIVROS WHERE NBOOK = ? OR ISBN1 = ?)")
                         : QStringLiteral("SELECT SINOPSE FROM SINOPSE WHERE NBOOK IN (SELECT NBOOK FROM LIVROS WHERE ISBN1 = ?)"));
        if (byCode) q.addBindValue(nbook.trimmed());
        q.addBindValue(isbn.trimmed());
        // A failed query is reported like a failed connection; a query that ran but returned no
        // row keeps NotFound.
        if (!q.exec()) {
            out.status = Synopsis::Status::Unreachable;
        } else if (q.next()) {
            out.status = Synopsis::Status::Found;
            out.text = q.value(0).toString();
        }
    });
    return out;
}

std::optional<QVariantMap> PesqLvHexol(const WebCatalogSettings& s, const QString& nbook, const QString& isbn) {
    std::optional<QVariantMap> out;
    // Every way of finding nothing (not configured, both codes blank, not reachable, query
    // failure, no row) gives an empty optional, so callers cannot tell them apart.
    if (!s.databaseConfigured() || (nbook.trimmed().isEmpty() && isbn.trimmed().isEmpty())) return out;
    withHostedCatalogue(s, [&](QSqlDatabase& web, bool open) {
        if (!open) return;
        QSqlQuery q(web);
        const bool byCode = !nbook.trimmed().isEmpty();
        q.prepare(QStringLiteral("SELECT L.TITLE, L.AUTHOR, L.AUTOR, L.PUBLISHER, L.SUBJ1, L.PESO, L.ANO, L.EDITION, L.QTPAG, L.BINDING, "
                                 "L.ALTURA, L.LARGURA, L.LOMBADA, S.SINOPSE, L.DTLCTO FROM LIVROS L LEFT JOIN SINOPSE S ON S.NBOOK = L.NBOOK "
                                 "WHERE ") +
                  (byCode ? QStringLiteral("L.NBOOK = ? OR L.ISBN1 = ?") : QStringLiteral("L.ISBN1 = ?")) + QStringLiteral(" LIMIT 1"));
        if (byCode) q.addBindValue(nbook.trimmed());
        q.addBindValue(isbn.trimmed());
        if (!q.exec() || !q.next()) return;
        QVariantMap row;
        const QSqlRecord rec = q.record();
        // Keys are the column names in lower case, e.g. TITLE becomes "title", whatever case the
        // server returns.
        for (int i = 0; i < rec.count(); ++i) row.insert(rec.fieldName(i).toLower(), q.value(i));
        out = row;
    });
    return out;
}

QString SynopsisStatusText(Synopsis::Status status) {
    switch (status) {
    case Synopsis::Status::NotConfigured: return QStringLiteral("Catálogo web não configurado: sinopse indisponível.");
    case Synopsis::Status::Unreachable: return QStringLiteral("Não foi possível acessar o catálogo web para obter a sinopse.");
    case Synopsis::Status::NotFound: return QStringLiteral("Sinopse");
    // Found has no status text and falls through to the empty string.
    case Synopsis::Status::Found: break;
    }
    return {};
}

}  // namespace zc::catalog
