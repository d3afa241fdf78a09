/*
 * Reads a branch's FTP settings for one purpose from its company row, then runs downloads,
 * uploads, deletions and listings against that site through the shared FTP client. ConfigFTP fills
 * the public site, and every transfer uses it as it stands. Conectar reconfigures the site and
 * probes it first, so transfers are meant to follow a successful Conectar. Transfers report
 * network failures as false, except ListarFtp, which lets the client's exceptions pass. Every
 * remote name is reduced by localName before use.
 */
#include "web/SiteFtp.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFileInfo>

namespace zc::web {

namespace {
// Keeps only the last path component and treats backslashes as separators too, so "a\\b/c.txt"
// gives "c.txt". A name of "." or ".." gives an empty name, which callers take as a refusal.
QString localName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = n.section(QLatin1Char('/'), -1);
    return n == QLatin1String("..") || n == QLatin1String(".") ? QString() : n;
}
}  // namespace

SiteFtp::SiteFtp(core::AppContext& ctx, QWidget* parent, std::shared_ptr<net::FtpClient> client)
    : m_ctx(ctx), m_parent(parent), m_client(client ? std::move(client) : std::make_shared<net::FtpClient>()) {}

void SiteFtp::ConfigFTP(const QString& Operacao) {
    // Clearing first means that a purpose with no settings, or a branch with no company row,
    // leaves an empty site rather than the previous one.
    site = net::FtpSite{};
    const bool ext = Operacao == kFtpSiteExt;
    if (!ext && Operacao != kFtpSinc) return;
    db::Query q(m_ctx.db(), ext ? QStringLiteral("SELECT ftp_site AS host, userftp_site AS usr, senhaftp_site AS pwd, dirftp_site AS dir, "
                                                 "porta_log AS porta, ftppassivo_site AS passivo FROM empresa WHERE filial = :f")
                                : QStringLiteral("SELECT ftp AS host, userftp AS usr, senhaftp AS pwd, dirftp AS dir FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    if (q.next()) {
        site.host = q.str(QStringLiteral("host")).trimmed();
        site.user = q.str(QStringLiteral("usr")).trimmed();
        site.folder = q.str(QStringLiteral("dir")).trimmed();
        // Passwords are kept sealed with the installation key.
        const QString pwd = q.str(QStringLiteral("pwd"));
        if (!pwd.isEmpty())
            site.password = crypto::SecretBox::isEncrypted(pwd)
                                ? crypto::SecretBox(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados)).decrypt(pwd)
                                : pwd;
        // A server on another port is written "host:port" (an IPv6 address has several colons).
        if (!ext && site.host.count(QLatin1Char(':')) == 1) {
            bool ok = false;
            const int port = site.host.section(QLatin1Char(':'), 1).toInt(&ok);
            // With "ftp.host:2121" the host becomes "ftp.host" and the port 2121. An unreadable or
            // out-of-range port leaves the whole text as the host and the port untouched.
            if (ok && port > 0 && port < 65536) {
                site.host = site.host.section(QLatin1Char(':'), 0, 0);
                site.port = port;
            }
        }
        if (ext) {
            const int port = q.toInt(QStringLiteral("porta"));
            // The logistics site has its own port column, and a zero, negative or too-large value
            // falls back to 21.
            site.port = port > 0 && port < 65536 ? port : 21;
            site.passive = q.flag(QStringLiteral("passivo"));
        }
    }
    q.finish();
}

bool SiteFtp::Conectar(const QString& Operacao) {
    // Dropping the connected mark first means a failed attempt reports false even after an earlier
    // success.
    Desconectar();
    ConfigFTP(Operacao);
    try {
        m_client->check(site);
        m_connected = true;
    } catch (const net::NetError&) {
        core::showMessage(m_parent, core::MsgIcon::Critical, QStringLiteral("Conexão ao Servidor FTP"),
                          QStringLiteral("Não foi possivel conectar ao servidor.\n Tente novamente mais tarde"));
    }
    return m_connected;
}

bool SiteFtp::Baixar(const QString& DirLocal, const QString& Arquivo) {
    const QString name = localName(Arquivo);
    if (name.isEmpty()) return false;
    try {
        const QByteArray data = m_client->download(site, name);
        QFile f(QDir(DirLocal).filePath(name));
        // True only when the file opens, every byte is written and the flush succeeds. An existing
        // local file of that name is overwritten.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size() && f.flush();
    } catch (const net::NetError&) {
        return false;
    }
}

bool SiteFtp::Subir(const QString& DirLocal, const QString& Arquivo) {
    const QString name = localName(Arquivo);
    const QString path = QDir(DirLocal).filePath(name);
    // The local path is also built from the base name, so an upload can only send a file that sits
    // directly inside DirLocal.
    if (name.isEmpty() || !QFileInfo::exists(path)) return false;
    try {
        m_client->upload(site, path, name);
        return true;
    } catch (const net::NetError&) {
        return false;
    }
}

bool SiteFtp::Excluir(const QString& Arquivo) {
    try {
        return m_client->remove(site, localName(Arquivo));
    } catch (const net::NetError&) {
        return false;
    }
}

QStringList SiteFtp::ListarFtp(const QString& DirFTP) {
    net::FtpSite s = site;
    // The sub-folder is appended to the configured folder, so "pub" and "img" give "pub/img". An
    // empty configured folder takes the sub-folder alone.
    if (!DirFTP.isEmpty()) s.folder = s.folder.isEmpty() ? DirFTP : s.folder + QLatin1Char('/') + DirFTP;
    return m_client->list(s);
}

}  // namespace zc::web
