/*
 * Fetches, checks and applies the numbered catalogue packages, starting after base.ULTARQ. For
 * each number, RunCatalogUpdate downloads the zip and its signature and verifies the zip bytes
 * against the Ed25519 key in ftp_sites. It then extracts the text with ReadPackageText and passes
 * it to ReadCatalogPackage and ApplyCatalogPackage. The downloaded files of that number are
 * deleted whenever the loop ends a package, successfully or not. The run stops at the first number
 * the site cannot deliver or at the first CatalogPackageError.
 */
#include "catalog/CatalogUpdate.h"

#include "catalog/FtpSites.h"
#include "core/AppContext.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <openssl/evp.h>
#include <unzip.h>

#include <memory>

Q_LOGGING_CATEGORY(lcCatalogUpdate, "zc.catalog.update")

namespace zc::catalog {

namespace {

// The text of a package is a few megabytes; anything far larger is not a package.
constexpr qint64 kMaxPackageText = 512LL * 1024 * 1024;

struct ZipCloser {
    void operator()(void* z) const { unzClose(static_cast<unzFile>(z)); }
};

// One user-facing message covers every archive failure: open, locate, size, read and CRC.
QString unzipFailure(const QString& zipName) {
    return QStringLiteral("Erro ao descompactar arquivo ") + zipName + QStringLiteral("\rTente novamente mais tarde");
}

// A missing or malformed value decodes to something other than 32 bytes, which RunCatalogUpdate
// refuses before checking any signature.
QByteArray publicKeyOf(core::AppContext& ctx) {
    const QString text = ctx.db()
                             .scalar(QStringLiteral("SELECT chavepub FROM ftp_sites WHERE finalidade = :f"), {{QStringLiteral(":f"), kFtpCatalogo}})
                             .toString()
                             .trimmed();
    return QByteArray::fromBase64(text.toLatin1());
}

void removeDownloads(QDir dir, int n) {
    for (const QString& ext : {QStringLiteral(".zip"), QStringLiteral(".txt"), QStringLiteral(".sig")}) dir.remove(PackageFileName(n, ext));
}

}  // namespace

// With no row in base the defaults stay: ultArq 0, so the run starts at package 1, and a null
// date.
CatalogUpdateState ReadCatalogUpdateState(core::AppContext& ctx) {
    CatalogUpdateState s;
    db::Query q(ctx.db(), QStringLiteral("SELECT ultarq, bdatual FROM base"));
    q.exec();
    if (q.next()) {
        s.ultArq = q.toInt(QStringLiteral("ultarq"));
        s.bdAtual = q.date(QStringLiteral("bdatual"));
    }
    return s;
}

// Wrong sizes are rejected before OpenSSL is called, so the empty signature of a package without
// one fails here. Ed25519 signs the message itself, so the context is set up with no digest and
// verified in one EVP_DigestVerify call. A failure in key creation, setup or verification returns
// false, and the unique_ptrs free the key and the context on each path.
bool VerifyPackageSignature(const QByteArray& publicKey, const QByteArray& data, const QByteArray& signature) {
    if (publicKey.size() != 32 || signature.size() != 64) return false;
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()), 32),
        EVP_PKEY_free);
    if (!key) return false;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!md || EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(signature.constData()), size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) == 1;
}

QByteArray ReadPackageText(const QString& zipPath, const QString& entryName) {
    const QString zipName = QFileInfo(zipPath).fileName();
    std::unique_ptr<void, ZipCloser> zip(unzOpen64(QFile::encodeName(zipPath).constData()));
    if (!zip) throw CatalogPackageError(unzipFailure(zipName));
    unzFile z = static_cast<unzFile>(zip.get());
    // Case-insensitive: the maker's archives name the entry in either case.
    if (unzLocateFile(z, entryName.toLatin1().constData(), 2) != UNZ_OK) throw CatalogPackageError(unzipFailure(zipName));
    // The declared size comes from the archive itself, so it is checked before decompressing and
    // the loop below also caps the bytes actually read.
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK || qint64(info.uncompressed_size) > kMaxPackageText ||
        unzOpenCurrentFile(z) != UNZ_OK)
        throw CatalogPackageError(unzipFailure(zipName));
    QByteArray out;
    char buf[65536];
    int got = 0;
    while ((got = unzReadCurrentFile(z, buf, sizeof buf)) > 0) {
        out.append(buf, got);
        if (out.size() > kMaxPackageText) break;
    }
    const int closed = unzCloseCurrentFile(z);   // checks the CRC of what was read
    if (got < 0 || closed != UNZ_OK || out.size() > kMaxPackageText) throw CatalogPackageError(unzipFailure(zipName));
    return out;
}

CatalogUpdateResult RunCatalogUpdate(core::AppContext& ctx, net::FtpClient& ftp, const QString& workFolder,
                                     const CatalogUpdateCallbacks& cb) {
    auto status = [&](const QString& s) {
        if (cb.status) cb.status(s);
    };
    CatalogUpdateResult result;
    const net::FtpSite site = ReadFtpSite(ctx, kFtpCatalogo);
    const QDir dir(workFolder);
    int n = ReadCatalogUpdateState(ctx).ultArq + 1;
    for (;;) {
        // A NetError from check is not caught here, so it leaves the run; packages applied in
        // earlier iterations stay applied.
        ftp.check(site);   // a site that cannot be reached is an error, not the end of the series
        status(QStringLiteral("Efetuando Download do arquivo : ") + PackageFileName(n, QStringLiteral(".txt")));
        const QString zipPath = dir.filePath(PackageFileName(n, QStringLiteral(".zip")));
        QByteArray signature;
        // A failed zip download is the normal end of the series: the result has failed false and
        // the count of packages applied so far.
        try {
            ftp.downloadTo(site, PackageFileName(n, QStringLiteral(".zip")), zipPath);
        } catch (const net::NetError& e) {
            // No package n on the site (yet): the series ends here.
            qCInfo(lcCatalogUpdate) << "package" << n << "not downloaded:" << e.message();
            removeDownloads(dir, n);
            status(kCatalogUpdateDone);
            return result;
        }
        // A missing signature is only logged. The empty signature then fails verification below,
        // so the package is refused, never applied.
        try {
            signature = ftp.download(site, PackageFileName(n, QStringLiteral(".sig")));
        } catch (const net::NetError& e) {
            qCWarning(lcCatalogUpdate) << "package" << n << "has no signature:" << e.message();
        }

        if (cb.packageOpened) cb.packageOpened(n);
        status(QStringLiteral("Descompactando arquivo : ") + QString::number(n));
        try {
            QFile zipFile(zipPath);
            if (!zipFile.open(QIODevice::ReadOnly)) throw CatalogPackageError(unzipFailure(zipFile.fileName()));
            const QByteArray zipBytes = zipFile.readAll();
            zipFile.close();
            // The key is checked first, then the signature over the exact zip bytes; only after
            // both is the archive opened.
            const QByteArray key = publicKeyOf(ctx);
            if (key.size() != 32)
                throw CatalogPackageError(QStringLiteral("A chave pública dos pacotes de atualização não está configurada. "
                                                         "Nenhum pacote foi aplicado."));
            if (!VerifyPackageSignature(key, zipBytes, QByteArray::fromBase64(signature.trimmed())))
                throw CatalogPackageError(QStringLiteral("O pacote %1 não tem uma assinatura válida e não foi aplicado.")
                                              .arg(PackageFileName(n, QStringLiteral(".zip"))));
            const QByteArray text = ReadPackageText(zipPath, PackageFileName(n, QStringLiteral(".txt")));
            removeDownloads(dir, n);   // the package is in memory; it is fetched again if it fails
            const CatalogPackage package = ReadCatalogPackage(text, n);
            if (cb.packageStarted) cb.packageStarted(package.count);
            // ApplyCatalogPackage records the number in the system row inside its transaction; n
            // itself only advances locally below.
            ApplyCatalogPackage(ctx, package, cb.progress);
        } catch (const CatalogPackageError& e) {
            removeDownloads(dir, n);
            result.failed = true;
            result.failure = e.message();
            status(kCatalogUpdateProblem);
            return result;
        }
        ++result.applied;
        ++n;
    }
}

}  // namespace zc::catalog
