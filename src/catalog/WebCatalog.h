#pragma once
// The installation's web settings of the product card (table cfgweb) and the synopsis read from the
// hosted web-catalogue database, a MariaDB/MySQL server reached through the Qt MySQL driver.

#include <QString>
#include <QVariantMap>
#include <optional>

namespace zc::core { class AppContext; }

namespace zc::catalog {

struct WebCatalogSettings {
    QString imgHost;                 // the maker's web host of the cover images
    QString dbHost, dbUser, dbPassword, dbName;
    int dbPort = 3306;
    bool databaseConfigured() const { return !dbHost.trimmed().isEmpty() && !dbName.trimmed().isEmpty(); }
};

// Reads the settings; the database password is unsealed with the installation key.
WebCatalogSettings ReadWebCatalogSettings(core::AppContext& ctx);
// Writes them (one row), sealing the password.
void SaveWebCatalogSettings(core::AppContext& ctx, const WebCatalogSettings& s);

struct Synopsis {
    enum class Status { NotConfigured, Unreachable, NotFound, Found };
    Status status = Status::NotConfigured;
    QString text;
};

// The synopsis of the products whose code is nbook or whose ISBN is isbn (without a code, by ISBN
// alone); both blank finds nothing.
Synopsis PesqSinHexol(const WebCatalogSettings& s, const QString& nbook, const QString& isbn);

// The hosted product row (LIVROS with its SINOPSE; column names in lower case) of the code, or of the
// ISBN when the code is blank; nothing when not configured, not reachable or not found.
std::optional<QVariantMap> PesqLvHexol(const WebCatalogSettings& s, const QString& nbook, const QString& isbn);

// What the card says when there is no synopsis to show.
QString SynopsisStatusText(Synopsis::Status status);

}  // namespace zc::catalog
