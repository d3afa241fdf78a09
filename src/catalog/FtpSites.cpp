/*
 * Reads and writes the file-server settings of one purpose in the ftp_sites table. ReadFtpSite
 * fills an FtpSite from the matching row, with defaults for a null port or passive flag, and opens
 * the stored password with the SecretBox keyed from the session's data directory. WriteFtpSite
 * seals the password with that same key file and stores the row by update-or-insert inside one
 * transaction.
 */
#include "catalog/FtpSites.h"

#include "core/AppContext.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::catalog {

net::FtpSite ReadFtpSite(core::AppContext& ctx, const QString& purpose) {
    net::FtpSite site;
    db::Query q(ctx.db(), QStringLiteral("SELECT host, porta, usuario, senha, pasta, passivo FROM ftp_sites WHERE finalidade = :f"));
    q.bind(QStringLiteral(":f"), purpose).exec();
    // With no row for the purpose, the site is returned exactly as default-constructed.
    if (!q.next()) return site;
    site.host = q.str(QStringLiteral("host")).trimmed();
    // A null port falls back to 21, and a null passive column counts as passive.
    site.port = q.isNull(QStringLiteral("porta")) ? 21 : q.toInt(QStringLiteral("porta"));
    site.user = q.str(QStringLiteral("usuario")).trimmed();
    site.folder = q.str(QStringLiteral("pasta")).trimmed();
    site.passive = q.isNull(QStringLiteral("passivo")) || q.flag(QStringLiteral("passivo"));
    const QString stored = q.str(QStringLiteral("senha"));
    // An empty stored password is never decrypted, so the site keeps its default password.
    if (!stored.isEmpty()) {
        crypto::SecretBox box(crypto::SecretBox::defaultKeyFile(ctx.session().Dirdados));
        site.password = box.decrypt(stored);
    }
    return site;
}

void WriteFtpSite(core::AppContext& ctx, const QString& purpose, const net::FtpSite& site) {
    db::Connection& db = ctx.db();
    QString sealed;
    if (!site.password.isEmpty()) sealed = crypto::SecretBox(crypto::SecretBox::defaultKeyFile(ctx.session().Dirdados)).encrypt(site.password);
    const db::Params p = {{QStringLiteral(":f"), purpose},        {QStringLiteral(":h"), site.host},
                          {QStringLiteral(":p"), site.port},      {QStringLiteral(":u"), site.user},
                          {QStringLiteral(":s"), sealed.isEmpty() ? QVariant() : QVariant(sealed)},
                          {QStringLiteral(":d"), site.folder},    {QStringLiteral(":v"), site.passive ? 1 : 0}};
    db::Transaction tx(db);
    // The update runs first; when it touches no row (execute returns 0), the purpose has no row
    // yet and the same parameters are inserted.
    if (db.execute(QStringLiteral("UPDATE ftp_sites SET host = :h, porta = :p, usuario = :u, senha = :s, pasta = :d, passivo = :v "
                                  "WHERE finalidade = :f"),
                   p) == 0)
        db.execute(QStringLiteral("INSERT INTO ftp_sites (finalidade, host, porta, usuario, senha, pasta, passivo) "
                                  "VALUES (:f, :h, :p, :u, :s, :d, :v)"),
                   p);
    tx.commit();
}

}  // namespace zc::catalog
