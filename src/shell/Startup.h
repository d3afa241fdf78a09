#pragma once
// Program start without screens: choosing the database, connecting, creating or updating the schema,
// and filling the session fields of the run. The main window calls it and shows what it reports.

#include "core/AppContext.h"
#include "platform/db/SqliteNative.h"

#include <QString>
#include <functional>
#include <memory>

namespace zc::shell {

// "Erro na conexão deste equipamento com o banco de dados..." as users know it, with the cause (in
// Portuguese, saying what was found) on the line after the first when it is known.
QString connectionErrorText(const QString& cause = QString());
// The cause of a failed connection to the database server, from the driver's words.
QString serverConnectionCause(const QString& host, int port, const QString& database, const QString& driverText);
// A data folder that cannot hold the embedded database: why, and what to do.
QString dataFolderErrorText(const QString& folder, const QString& reason);
// Why nothing can be written in the folder (empty when a file can be created there).
QString folderWriteProblem(const QString& folder);
// What is wrong with the embedded database file, and where its backups are.
QString damagedDatabaseText(const QString& path, const db::sqlite::FileCheck& check);

struct StartupResult {
    std::unique_ptr<core::AppContext> ctx;
    QString error;            // message to show (caption "Atenção!") when ctx is null
    bool createdDatabase = false;
};

class Startup {
public:
    // $ZELCORA_DATA, or the user's application data folder; always with a trailing '/'.
    static QString defaultDataFolder();

    // Connects as the configuration of the data folder says: "Orvandel.cfg" present means the
    // PostgreSQL server it names; otherwise the embedded database "Pembrol.db", created on first
    // run. Then brings the schema up to date and fills identity, folders, dialect and machine fields.
    static StartupResult ConectaBancoDados(const QString& dataFolder, const QString& title = QStringLiteral("Zelcora"));

    // Fills the municipality table from the IBGE list compiled into the program when it is empty.
    // Returns the number of rows written.
    static int CarregaMunicipios(db::Connection& conn);

    // Marks whether this workstation is the one registered as the server (cfg.HDSERV).
    static void IdentificaServidor(core::AppContext& ctx);

    // The start-up steps after the connection: company and user columns (every workstation), then,
    // on the server workstation, the version gate, the schema list and the version stamp. A new
    // database is stamped with this version at once. False when start-up must end; the reason has
    // been given to the message function (caption, text).
    static bool AposConexao(core::AppContext& ctx, bool createdDatabase,
                            const std::function<void(const QString&, const QString&)>& message);
};

}  // namespace zc::shell
