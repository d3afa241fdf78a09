/*
 * Refreshes the ICMS rates in tabicms from the table server. It reads the server's version stamps
 * and compares them with the loaded ones. Only when the server is newer does it download the rate
 * file of the company's state, parse it whole, and then write every line, the abroad rate and the
 * new stamps in one transaction. A failure before the transaction reports through the optional
 * Interaction and returns -1 without touching the database, and the progress dialog exists only
 * when ui is given.
 */
#include "invoicing/IcmsRates.h"

#include "catalog/FtpSites.h"
#include "catalog/TaxTableUpdate.h"
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/net/FtpClient.h"

#include <memory>
#include <stdexcept>

namespace zc::invoicing {

namespace {

// Caption of every message shown through say.
const QString kCaption = QStringLiteral("Atualização ICMS");

// Positive when the server's ICMS or FCP table is newer than the one loaded; a stamp older than the
// loaded one never replaces it.
int compareIcmsVersion(const catalog::TaxTableVersion& server, const catalog::TaxTableVersion& loaded) {
    // A server date wins when it is valid and the loaded one is missing or earlier, so a table
    // never loaded is replaced by any dated server table.
    auto newer = [](const QDate& s, const QDate& l) { return s.isValid() && (!l.isValid() || s > l); };
    return newer(server.dtIcms, loaded.dtIcms) || newer(server.dtFcp, loaded.dtFcp) ? 1 : 0;
}

}  // namespace

int AtualizaICMS(core::AppContext& ctx, net::FtpClient& ftp, core::Interaction* ui) {
    // When ui is null, say does nothing, so the silent mode runs the same path as the interactive
    // one.
    auto say = [ui](const QString& text, core::Interaction::Icon icon) {
        if (ui) ui->inform(kCaption, text, icon);
    };
    std::unique_ptr<core::Progress> progress;
    // A maximum of 0 leaves the progress undetermined until the line count is known.
    if (ui) progress = ui->progress(QStringLiteral("Checando versão da tabela..."), 0);
    const net::FtpSite site = catalog::ReadFtpSite(ctx, catalog::kFtpTabelas);

    catalog::TaxTableVersion server;
    // A failed fetch returns -1 here without a message of its own.
    if (!catalog::FetchTaxTableVersion(ftp, site, ui, server)) return -1;
    if (!server.dtIcms.isValid()) {
        say(QStringLiteral("O arquivo %1 não informa a data da tabela de ICMS.").arg(catalog::kVerImpostosFile), core::Interaction::Icon::Error);
        return -1;
    }
    // Equal or older stamps mean nothing is downloaded and the call reports the table as current.
    if (compareIcmsVersion(server, catalog::LoadedTaxTableVersion(ctx)) == 0) {
        // The progress dialog is closed before the message is shown.
        progress.reset();
        say(QStringLiteral("Tabela atualizada"), core::Interaction::Icon::Information);
        return 0;
    }

    db::Connection& db = ctx.db();
    // The state of the session's branch picks which rate file to download; it is trimmed so
    // padding never reaches the file name.
    const QString uf = db.scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), ctx.session().vFilial}})
                           .toString()
                           .trimmed();
    const QString file = catalog::IcmsStateFile(uf);
    if (progress) progress->setLabel(QStringLiteral("Atualizando Tabela de ICMS..."));
    QByteArray content;
    try {
        // The server is checked before the download so the two failures give different messages.
        ftp.check(site);
    } catch (const net::NetError&) {
        say(QStringLiteral("Erro ao acessar servidor."), core::Interaction::Icon::Error);
        return -1;
    }
    try {
        content = ftp.download(site, file);
    } catch (const net::NetError&) {
        say(QStringLiteral("Erro ao baixar tabela ICMS."), core::Interaction::Icon::Error);
        return -1;
    }
    QList<catalog::IcmsLine> lines;
    try {
        // Parsing happens before any write: a malformed file throws a runtime_error whose text is
        // shown, and the database stays as it was.
        lines = catalog::ParseIcmsFile(content, file);
    } catch (const std::runtime_error& e) {
        say(QString::fromStdString(e.what()), core::Interaction::Icon::Error);
        return -1;
    }

    // One progress step per parsed line.
    if (progress) progress->setMaximum(int(lines.size()));
    db::Transaction tx(db);
    {
        // A state the table does not hold is skipped.
        db::Query upd(db, QStringLiteral("UPDATE tabicms SET aliqint = :i, aliq = :a WHERE codigo = :c"));
        for (const catalog::IcmsLine& l : lines) {
            upd.bind({{QStringLiteral(":i"), l.aliqInt}, {QStringLiteral(":a"), l.aliq}, {QStringLiteral(":c"), l.uf}}).exec();
            if (progress) progress->step();
        }
    }
    db.execute(QStringLiteral("UPDATE tabicms SET aliqint = 4, aliq = 4 WHERE codigo = 'EX'"));
    // UPDATE ver_impostos has no WHERE, so an empty table first gets a row for it to update.
    if (!db.exists(QStringLiteral("SELECT 1 FROM ver_impostos"))) db.execute(QStringLiteral("INSERT INTO ver_impostos (ver_ibpt) VALUES (NULL)"));
    db.execute(QStringLiteral("UPDATE ver_impostos SET dticms = :i, dtfcp = :f"),
               {{QStringLiteral(":i"), server.dtIcms}, {QStringLiteral(":f"), server.dtFcp.isValid() ? QVariant(server.dtFcp) : QVariant()}});
    tx.commit();
    progress.reset();
    say(QStringLiteral("Tabela atualizada"), core::Interaction::Icon::Information);
    // 1 is the positive result that marks a refresh.
    return 1;
}

}  // namespace zc::invoicing
