#pragma once
// The client of the maker's update service. Over HTTP it reads the version file "CTRVERSAO", applies
// the numbered SQL scripts the database still lacks, backs the database up when the new version asks
// for it, replaces the master program file in the server folder, and loads the text of each new
// version into the version history (HISTVER).
//
// The service is configured like the other outside file servers (ftp_sites): purpose "Sistema" for
// versions and scripts, "Historico" for the history files; host, port and folder form the base URL,
// the password is kept sealed. What the service sends to be run or installed (scripts and program
// packages) carries a ".sig" beside it: the Ed25519 signature of the file under the maker's public
// key, ftp_sites.chavepub of "Sistema". Nothing unsigned is ever run or installed.

#include "platform/net/HttpClient.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace zc::core { class AppContext; }

namespace zc::shell {

inline const QString kUpdSistema = QStringLiteral("Sistema");
inline const QString kUpdHistorico = QStringLiteral("Historico");
inline const QString kMsgVersaoAtual = QStringLiteral("Você já está utilizando a versão atual!");
inline const QString kMsgFalhaVersao =
    QStringLiteral("Não foi possivel fazer atualização da versão.\rEntre em contato com a Orvandel.");
inline const QString kMsgFalhaSql =
    QStringLiteral("Não foi possivel fazer atualização das instruções.\rEntre em contato com a Orvandel.");
inline const QString kMsgFalhaBackup =
    QStringLiteral("Não foi possivel fazer o backup dos dados\rEntre em contato com a Orvandel.");
inline const QString kMsgAtualizado = QStringLiteral("O sistema foi atualizado e será fechado\rEntre novamente para utilizar.");
inline const QString kMsgAtualizadoSemHist = QStringLiteral(
    "O sistema foi atualizado e será fechado\rNão incluiu o Histórico da versão. Acesse Home > Histórico de Versões e "
    "atualize.\rEntre novamente para utilizar.");

// One record of the version file.
struct VersionLine {
    QString key;        // columns 1-10
    QString version;    // columns 11-18, trimmed
    QDate date;         // columns 19-26, dd/mm/yy
    bool backup = false;  // columns 27-29 are "BKP"
};
// The first line of the key (compared on its first ten characters, upper-cased).
std::optional<VersionLine> FindVersionLine(const QByteArray& file, const QString& key);

// One line of the history index "HISTVERSAO".
struct HistoryLine {
    QString key, version;
    QDate date;
};
QList<HistoryLine> ParseHistoryIndex(const QByteArray& file);
// The history key of an edition ("DEVORI" except for the bank-file and marketplace products).
QString HistoryKey(const QString& title);
// "DEVORI" + "4.03.13" -> "DEVORI40313.TXT".
QString HistoryFileName(const QString& key, const QString& version);

struct UpdateOutcome {
    bool current = false;   // the installation was already current
    bool updated = false;   // the program file was replaced
    QString message;        // what the user is told (empty: nothing)
    bool error = false;     // the message is an error
};

class VersionUpdate {
public:
    // http: the transport (tests may pass another). status: the status line of the form.
    VersionUpdate(core::AppContext& ctx, net::HttpClient& http, std::function<void(const QString&)> status = {});

    // The version check and update. Never throws.
    UpdateOutcome SincronizaVersao();
    // Applies the scripts after BASE.ARQSQL up to newest; true when all were applied.
    bool SincronizaSQL(int newest);
    // Fetches the history texts newer than the newest stored one; true when, afterwards, the newest
    // stored version is the expected one. errorText receives what failed (empty: nothing).
    bool SincronizaHistoricoVersao(const QString& expected, QString* errorText = nullptr);

    // The newest stored history version of the edition ("0.00.00" when there is none).
    QString newestHistory();
    // The file of the service for a purpose; throws net::NetError when it cannot be had.
    QByteArray fetch(const QString& purpose, const QString& name);
    // The file and its signature; throws net::NetError when either is missing or the signature fails.
    QByteArray fetchSigned(const QString& name);

private:
    bool baixaVersao(const QString& name, const QString& version, UpdateOutcome& out);
    void setStatus(const QString& s);

    core::AppContext& m_ctx;
    net::HttpClient& m_http;
    std::function<void(const QString&)> m_status;
};

}  // namespace zc::shell
