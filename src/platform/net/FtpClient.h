#pragma once
// FTP over libcurl for the file servers of outside services (tax tables, catalogue packages, exchange
// files). Passive mode by default; each call is one transfer, so a dropped connection costs only the
// call that met it. Transport failures throw NetError with the server's reason.

#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zc::net {

struct FtpSite {
    QString host;               // name or address; empty: the site is not configured
    int port = 21;
    QString user, password;     // empty user: anonymous
    QString folder;             // remote folder, relative to the login folder
    bool passive = true;
    int timeoutSeconds = 120;
};

class FtpClient {
public:
    virtual ~FtpClient() = default;

    // Reaches the site and its folder (a listing); throws NetError when it cannot.
    virtual void check(const FtpSite& site);
    // Downloads a file of the site's folder. Remote names are reduced to a base name, so a name can
    // never point outside the folder. Throws NetError (a missing file included).
    virtual QByteArray download(const FtpSite& site, const QString& remoteName);
    // Downloads into a local file, resuming a partial local copy.
    virtual void downloadTo(const FtpSite& site, const QString& remoteName, const QString& localPath);
    virtual void upload(const FtpSite& site, const QString& localPath, const QString& remoteName);
    // The names of the files in the site's folder (base names, in the server's order).
    virtual QStringList list(const FtpSite& site);
    // Removes a remote file; false when the server refused.
    virtual bool remove(const FtpSite& site, const QString& remoteName);

    // The URL of a file of the site's folder (the folder itself for an empty name).
    static QString urlOf(const FtpSite& site, const QString& remoteName);
};

}  // namespace zc::net
