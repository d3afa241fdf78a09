#pragma once
// The "IBPT/CEST" refresh: the version file of the maker's table server says which of the NCM/CEST
// table and the state's tax-burden table are newer than the ones loaded; those are downloaded, read
// whole and checked before anything is written; then ibpt, ver_impostos and the tax-burden data of
// every product type change in one transaction. A file that cannot be read or is malformed (a
// truncated line, a rate that is not a number) leaves every table as it was.

#include <QDate>
#include <QList>
#include <QString>

namespace zc::net {
class FtpClient;
struct FtpSite;
}  // namespace zc::net

namespace zc::core {
class AppContext;
class Interaction;
}  // namespace zc::core

namespace zc::catalog {

inline const QString kVerImpostosFile = QStringLiteral("VER_IMPOSTOS.TXT");
inline const QString kNcmFile = QStringLiteral("NCM.TXT");
// "IBPT_" + state + ".TXT"
QString IbptStateFile(const QString& uf);
// "ICMS_" + the company's state + ".TXT"
QString IcmsStateFile(const QString& uf);

struct TaxTableVersion {
    QString version;
    QDate dtIbpt, dtCest;
    QDate dtIcms, dtFcp;   // the state ICMS rate table and its FCP rates; invalid when the line stops short
};
struct NcmLine {
    QString ncm, cest, descricao;
};
// One state of the ICMS rate file: its internal rate and the interstate rate from the company's state.
struct IcmsLine {
    QString uf;
    double aliqInt = 0, aliq = 0;
};
struct IbptLine {
    QString ncm;
    double nacFed = 0, impFed = 0, est = 0, mun = 0;
};

// Readers of the fixed-position files; each throws std::runtime_error with a message in Portuguese
// that names the file and the line at fault.
TaxTableVersion ParseVersionFile(const QByteArray& content);
QList<NcmLine> ParseNcmFile(const QByteArray& content);
QList<IbptLine> ParseIbptFile(const QByteArray& content, const QString& fileName);
QList<IcmsLine> ParseIcmsFile(const QByteArray& content, const QString& fileName);

// Fetches and reads the version file of the site. On failure returns false after saying why through
// ui (when given): the server could not be reached, the file could not be downloaded or is malformed.
bool FetchTaxTableVersion(net::FtpClient& ftp, const net::FtpSite& site, core::Interaction* ui, TaxTableVersion& out);

// 0 nothing newer, 2 a newer tax-burden table (the NCM/CEST table is loaded too), 1 only a newer
// NCM/CEST table. A stamp older than the one loaded never replaces it.
int CompareTaxTableVersion(const TaxTableVersion& server, const TaxTableVersion& loaded);
TaxTableVersion LoadedTaxTableVersion(core::AppContext& ctx);

// The whole refresh, with its question, messages and progress: the result of the version check (0, 1
// or 2), or -1 after an error (shown), or 0 when the person declined or a type has no NCM.
int AtualizaIBPT(core::AppContext& ctx, core::Interaction& ui, net::FtpClient& ftp);

}  // namespace zc::catalog
