#pragma once
// The catalogue update run: the packages of the maker's update site (purpose "VP" of ftp_sites) are
// fetched in number order from the one after the last applied (base.ULTARQ), each checked against
// the maker's signature, read whole, and applied whole; the run ends at the first number the site does
// not have, or at the first package that cannot be applied.
//
// A package is VP<n>.zip holding VP<n>.txt, with VP<n>.sig beside it on the site: the Ed25519
// signature of the zip file made with the maker's key, whose public half (32 bytes, Base64) is
// ftp_sites.chavepub of the purpose "VP". A package without a valid signature is never opened.

#include "catalog/CatalogPackage.h"
#include "platform/net/FtpClient.h"

#include <QDate>
#include <QString>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::catalog {

inline const QString kFtpCatalogo = QStringLiteral("VP");
inline const QString kCatalogUpdateProblem =
    QStringLiteral("Ocorreram problemas na atualização do arquivo\rEntre em contato com o suporte técnico");
inline const QString kCatalogUpdateDone = QStringLiteral("Operação concluída!");

struct CatalogUpdateState {
    int ultArq = 0;   // last package applied (0: none)
    QDate bdAtual;    // date of that package
};
CatalogUpdateState ReadCatalogUpdateState(core::AppContext& ctx);

// True when the signature is the Ed25519 signature of data under the public key (32 raw bytes).
bool VerifyPackageSignature(const QByteArray& publicKey, const QByteArray& data, const QByteArray& signature);

// The text file of a package inside its zip archive, read into memory (no path of the archive is
// ever used). Throws CatalogPackageError when the archive or the entry cannot be read.
QByteArray ReadPackageText(const QString& zipPath, const QString& entryName);

struct CatalogUpdateCallbacks {
    std::function<void(const QString&)> status;              // the status line
    std::function<void(int number)> packageOpened;           // a package is about to be read
    std::function<void(int count)> packageStarted;           // its line count (the gauge maximum)
    CatalogPackageProgress progress;                         // records and merges of the package
};

struct CatalogUpdateResult {
    int applied = 0;     // packages applied in this run
    bool failed = false;
    QString failure;     // why the last package was not applied
};

// The whole run. workFolder receives the downloads, which are deleted once read. A site that cannot be
// reached throws net::NetError (packages applied before stay applied).
CatalogUpdateResult RunCatalogUpdate(core::AppContext& ctx, net::FtpClient& ftp, const QString& workFolder,
                                     const CatalogUpdateCallbacks& callbacks = {});

}  // namespace zc::catalog
