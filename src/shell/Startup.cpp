/*
 * Starts the program's database: it reads the data folder and an optional configuration file,
 * opens either the PostgreSQL server it names or the embedded SQLite file in that folder, and
 * builds the AppContext. Every failure comes back as StartupResult::error, a message in Portuguese
 * with "\r" line breaks, never as an exception. The SQLite file is checked before opening and its
 * folder is probed by a real write. After connecting, built-in tables, the title index and the
 * municipality table are ensured, and IdentificaServidor marks whether this machine is the server.
 * AposConexao is then called by the caller to run migrations.
 */
#include "shell/Startup.h"

#include "core/MachineRoutines.h"
#include "core/ProductTitleIndex.h"
#include "fiscal/xml/Municipalities.h"
#include "platform/db/Transaction.h"
#include "shell/Migrations.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqliteNative.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTextStream>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcStart, "zc.start")

namespace zc::shell {

// The cause line is left out when cause is empty; the advice lines and the closing line are always
// there.
QString connectionErrorText(const QString& cause) {
    const QString head = QStringLiteral("Erro na conexão deste equipamento com o banco de dados\r");
    return head + (cause.isEmpty() ? QString() : QStringLiteral("Causa: ") + cause + QStringLiteral("\r")) + QStringLiteral(
        "- Se for uma estação, verifique se está acessando o servidor. Tente reiniciar ou refaça o caminho da rede.\r"
        "- Se for o servidor, verifique se o serviço SQL está funcionando.\r"
        "- Caso não consiga, peça ajuda ao seu técnico.\r"
        "- Se o problema persistir, entre em contato com a Orvandel.\r"
        "A aplicação será encerrada.");
}

// Chooses a cause from the driver's words, tested in the order below; the first branch that
// matches wins.
QString serverConnectionCause(const QString& host, int port, const QString& database, const QString& driverText) {
    const QString where = port > 0 ? QStringLiteral("%1, porta %2").arg(host).arg(port) : host;
    const QString t = driverText.toLower();
    if (t.contains(QLatin1String("connection refused")))
        return QStringLiteral("o servidor %1 recusou a conexão: nenhum serviço de banco de dados atende nesse endereço e "
                              "porta. Verifique se o serviço PostgreSQL está funcionando e se a primeira linha de "
                              "Orvandel.cfg tem o endereço e a porta certos.").arg(where);
    if (t.contains(QLatin1String("translate host name")) || t.contains(QLatin1String("name or service not known")) ||
        t.contains(QLatin1String("name resolution")))
        return QStringLiteral("o endereço do servidor \"%1\" não foi encontrado na rede. Verifique a primeira linha de "
                              "Orvandel.cfg e a rede deste equipamento.").arg(host);
    // Example: role "x" does not exist has no "database", so it skips this branch and is reported
    // by the next one as a user or password problem.
    if (t.contains(QLatin1String("does not exist")) && t.contains(QLatin1String("database")))
        return QStringLiteral("o banco de dados \"%1\" não existe no servidor %2. Verifique a quarta linha de Orvandel.cfg.")
            .arg(database, where);
    if (t.contains(QLatin1String("password")) || t.contains(QLatin1String("authentication")) || t.contains(QLatin1String("role")))
        return QStringLiteral("o servidor %1 não aceitou o usuário ou a senha do banco de dados. Verifique a senha e o "
                              "usuário em Orvandel.cfg.").arg(where);
    if (t.contains(QLatin1String("timeout")) || t.contains(QLatin1String("timed out")))
        return QStringLiteral("o servidor %1 não respondeu a tempo. Verifique a rede e se o servidor está ligado.").arg(where);
    if (t.contains(QLatin1String("no pg_hba.conf entry")))
        return QStringLiteral("o servidor %1 não aceita conexões deste equipamento (pg_hba.conf).").arg(where);
    // No match: the server's own words are not shown here; the caller logs them.
    return QStringLiteral("o servidor %1 não aceitou a conexão; o motivo ficou registrado no log do sistema.").arg(where);
}

QString dataFolderErrorText(const QString& folder, const QString& reason) {
    // Filled apart, so a folder name with a "%" in it cannot take the place of the reason.
    return QStringLiteral("A pasta de dados \"%1\" não pode ser usada: ").arg(folder) + reason +
           QStringLiteral(".\rO banco de dados do sistema fica nessa pasta e precisa ser gravado. Dê a este usuário "
                          "permissão de gravação na pasta, indique outra pasta na variável ZELCORA_DATA ou peça ajuda ao "
                          "seu técnico.\rA aplicação será encerrada.");
}

// Returns an empty string when the folder can be written, else a reason that completes the
// sentence of dataFolderErrorText.
QString folderWriteProblem(const QString& folder) {
    // A file is created and removed: the permission bits alone do not tell (a disk mounted read-only).
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".zelcora-gravacao")));
    // O_EXCL creates a new file only, so an existing file of that name is never opened or
    // truncated.
    const int fd = ::open(probe.constData(), O_CREAT | O_WRONLY | O_EXCL, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return {};
    }
    switch (errno) {
    // An existing probe file is not counted as a problem.
    case EEXIST: return {};
    case EACCES:
    case EPERM: return QStringLiteral("este usuário não tem permissão de gravação nela");
    case EROFS: return QStringLiteral("ela está num disco somente para leitura");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("o disco está cheio");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("o caminho não existe");
    // Any other errno is shown by number, for example a path name too long.
    default: return QStringLiteral("o sistema recusou a gravação (erro %1)").arg(errno);
    }
}

// Used both for a file refused by checkFile before opening and for a file the driver could not
// open.
QString damagedDatabaseText(const QString& path, const db::sqlite::FileCheck& check) {
    using db::sqlite::FileState;
    QString what;
    switch (check.state) {
    case FileState::Empty:
        what = QStringLiteral("O arquivo do banco de dados \"%1\" está vazio (0 bytes). Ele não foi aberto nem "
                              "recriado, para que nenhum dado seja gravado no lugar do que havia nele.");
        break;
    case FileState::NotDatabase:
        what = QStringLiteral("O arquivo \"%1\" não é um banco de dados do sistema (%2). Ele não foi aberto nem alterado.");
        break;
    case FileState::Truncated:
        what = QStringLiteral("O arquivo do banco de dados \"%1\" está incompleto (%2): foi cortado, provavelmente "
                              "por uma cópia ou gravação interrompida. Ele não foi aberto nem alterado.");
        break;
    case FileState::Damaged:
        what = QStringLiteral("O arquivo do banco de dados \"%1\" está danificado (a verificação de integridade "
                              "encontrou: %2). Ele não foi aberto, para que nada seja gravado num banco com defeito.");
        break;
    default:
        what = QStringLiteral("Não foi possível ler o arquivo do banco de dados \"%1\" (%2).");
        break;
    }
    // Only texts with a %2 take the check's detail; the Empty text has just the path.
    what = what.contains(QLatin1String("%2")) ? what.arg(path, check.detail) : what.arg(path);
    const QString folder = QFileInfo(path).absolutePath();
    // Filled apart, so a folder name with a "%" in it cannot take the place of another value.
    const QString backups = QStringLiteral("\rRestaure a cópia de segurança mais recente no lugar deste arquivo (as cópias "
                                           "feitas pelo sistema ficam em \"%1\", com o nome \"Pembrol_bkp.db\", ou onde "
                                           "foram gravadas), ou peça ajuda ao seu técnico.\rA aplicação será encerrada.")
                                .arg(folder);
    return what + backups;
}

// The data-folder environment variable wins; otherwise a subfolder of the platform's generic data
// location is used. The result always ends with '/'.
QString Startup::defaultDataFolder() {
    QString dir = qEnvironmentVariable("ZELCORA_DATA");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zelcora");
    }
    dir = QDir::cleanPath(dir);
    // Example: "/srv/dados//" becomes "/srv/dados" after cleanPath and "/srv/dados/" here.
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

// Returns either ctx or error: a failure path leaves ctx empty. createdDatabase tells AposConexao
// that the database is new.
StartupResult Startup::ConectaBancoDados(const QString& dataFolder, const QString& title) {
    StartupResult r;
    core::Session s;
    s.vSfw = title;
    // Both folders start as the data folder; in server mode DirBase is replaced by the
    // configuration file's second line.
    s.Dirdados = dataFolder.endsWith(QLatin1Char('/')) ? dataFolder : dataFolder + QLatin1Char('/');
    s.DirBase = s.Dirdados;
    s.vCharDt = QStringLiteral("'");
    s.vTrue = QStringLiteral("1");
    s.vFalse = QStringLiteral("0");

    // The presence of the configuration file decides the mode: with it PostgreSQL, without it
    // SQLite.
    db::ConnectionParams p;
    const QString cfgPath = s.Dirdados + QStringLiteral("Orvandel.cfg");
    if (QFileInfo::exists(cfgPath)) {
        QFile f(cfgPath);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            r.error = connectionErrorText(QStringLiteral("o arquivo de configuração \"%1\" não pôde ser lido. Verifique se "
                                                         "este usuário tem permissão de leitura nele.").arg(cfgPath));
            return r;
        }
        QStringList lines;
        QTextStream in(&f);
        while (!in.atEnd()) lines << in.readLine();
        // Three lines are required; the database name and the user may be missing and then read as
        // empty.
        if (lines.size() < 3) {
            qCWarning(lcStart) << "Orvandel.cfg has fewer than three lines";
            r.error = connectionErrorText(
                QStringLiteral("o arquivo de configuração \"%1\" tem %2 linha(s); são necessárias pelo menos três (servidor, "
                               "pasta do servidor e senha). Refaça o arquivo de configuração.")
                    .arg(cfgPath).arg(lines.size()));
            return r;
        }
        // Each line is scrambled with its own key: the common key plus the line's index.
        static const char* const kLineMeaning[] = {"servidor", "pasta do servidor", "senha", "banco de dados", "usuário"};
        // Set by line before each decode, so the catch names the line that failed.
        int reading = 0;
        // A missing line returns empty without decoding; a line that cannot be decoded throws.
        auto line = [&](int i) {
            reading = i;
            return i < lines.size() ? core::DecodeConfigLine(lines[i].trimmed(), core::kConfigLineKey + i) : QString();
        };
        QString server;
        try {
            server = line(0);
            s.DirBase = line(1);
            p.password = line(2);
            s.vBaseDados = line(3);
            p.user = line(4);
        } catch (const std::exception& e) {
            qCWarning(lcStart) << "Orvandel.cfg unreadable:" << e.what();
            r.error = connectionErrorText(
                QStringLiteral("a linha %1 do arquivo de configuração \"%2\" (%3) está danificada e não pôde ser lida. "
                               "Refaça o arquivo de configuração.")
                    .arg(reading + 1).arg(cfgPath, QString::fromLatin1(kLineMeaning[reading])));
            return r;
        }
        p.dialect = db::Dialect::Postgres;
        const int colon = server.lastIndexOf(QLatin1Char(':'));
        // A colon in the first position is not a separator, so the host is never empty because of
        // it.
        if (colon > 0) {
            p.host = server.left(colon);
            p.port = server.mid(colon + 1).toInt();
        } else {
            p.host = server;
        }
        if (!s.DirBase.endsWith(QLatin1Char('/'))) s.DirBase += QLatin1Char('/');
        // An empty fourth line falls back to a fixed default database name.
        if (s.vBaseDados.isEmpty()) s.vBaseDados = QStringLiteral("Pembrol");
        p.database = s.vBaseDados;
    } else {
        // The missing folder is created with all its parents; on failure the parent is probed to
        // give a reason.
        if (!QDir().mkpath(s.Dirdados)) {
            const QString parent = QFileInfo(QDir::cleanPath(s.Dirdados)).path();
            r.error = dataFolderErrorText(QDir::cleanPath(s.Dirdados),
                                          QStringLiteral("ela não existe e não pôde ser criada em \"%1\": ").arg(parent) +
                                              (folderWriteProblem(parent).isEmpty() ? QStringLiteral("o sistema recusou a criação")
                                                                                    : folderWriteProblem(parent)));
            return r;
        }
        // The folder may already exist yet be unwritable, so it is probed even when mkpath
        // succeeded.
        if (const QString problem = folderWriteProblem(s.Dirdados); !problem.isEmpty()) {
            qCWarning(lcStart) << "data folder not writable:" << s.Dirdados;
            r.error = dataFolderErrorText(QDir::cleanPath(s.Dirdados), problem);
            return r;
        }
        p.dialect = db::Dialect::SQLite;
        p.sqlitePath = s.Dirdados + QStringLiteral("Pembrol.db");
        // Checked before anything opens it for writing: a zero-length or foreign file is not a new
        // database, and a damaged one must not take orders.
        const db::sqlite::FileCheck check = db::sqlite::checkFile(p.sqlitePath);
        // Only a missing file (a new database) or a sound one is opened; every other state stops
        // the start with its message.
        if (check.state != db::sqlite::FileState::Missing && check.state != db::sqlite::FileState::Ok) {
            qCWarning(lcStart) << "database file refused:" << p.sqlitePath << check.detail;
            r.error = damagedDatabaseText(p.sqlitePath, check);
            return r;
        }
        // A missing file means the database is new; ensureBuiltIn below can also set this.
        r.createdDatabase = check.state == db::sqlite::FileState::Missing;
    }

    try {
        auto conn = std::make_unique<db::Connection>(p);
        if (p.dialect == db::Dialect::SQLite) {
            // The embedded database holds the business data: readable by its owner only. Set only when
            // it differs, so that a start changes nothing of the file (its clean-close record holds).
            const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            // The nine read, write and execute bits; special bits are left out of the comparison.
            // Example: a file at 0644 masks to 0644, not 0600, so it is set to 0600.
            const QFileDevice::Permissions kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
            if ((QFile::permissions(p.sqlitePath) & kept) != ownerOnly) QFile::setPermissions(p.sqlitePath, ownerOnly);
        }
        // Returns the names of the tables it had to create; a new base table means a new database
        // even on the server.
        const QStringList created = db::Schema::ensureBuiltIn(*conn);
        if (created.contains(QStringLiteral("base"))) r.createdDatabase = true;
        // The search indexes are kept by the database itself once there; a database of an earlier
        // version gets them here, so no user's first search waits for them.
        core::EnsureTitleIndex(*conn);
        CarregaMunicipios(*conn);
        r.ctx = std::make_unique<core::AppContext>(std::move(conn), s);
    } catch (const std::exception& e) {
        // The reason goes to the log; users of the server get the one message they know, users of the
        // embedded database what is wrong with its file.
        qCWarning(lcStart) << "connection failed:" << e.what();
        const auto* dbError = dynamic_cast<const db::DbError*>(&e);
        // For a DbError both the driver's words and the message are searched, since either can
        // hold the reason.
        const QString driver = dbError ? dbError->driverText() + QLatin1Char(' ') + dbError->message() : QString::fromUtf8(e.what());
        // On SQLite a read-only file is told as a folder permission problem; any other failure as
        // an unreadable file.
        if (p.dialect == db::Dialect::SQLite) {
            r.error = driver.contains(QLatin1String("readonly"), Qt::CaseInsensitive)
                          ? dataFolderErrorText(QDir::cleanPath(s.Dirdados),
                                                QStringLiteral("o arquivo do banco de dados \"Pembrol.db\" está protegido contra gravação"))
                          : damagedDatabaseText(p.sqlitePath, {db::sqlite::FileState::Unreadable, QString::fromUtf8(e.what())});
        } else {
            r.error = connectionErrorText(serverConnectionCause(p.host, p.port, p.database, driver));
        }
        // The context may have been built before a later step failed; it is dropped so that error
        // and ctx never both come back.
        r.ctx.reset();
        return r;
    }
    // Needs the context, so it runs only after a successful connection.
    r.ctx->session().NrHDLocal = core::VolumeSerialOfDriveC();
    IdentificaServidor(*r.ctx);
    return r;
}

// Loads the municipality table only when it is empty; returns the number of rows inserted, 0 when
// it already had rows.
int Startup::CarregaMunicipios(db::Connection& conn) {
    if (conn.exists(QStringLiteral("SELECT 1 FROM municipios"))) return 0;
    const auto& rows = fiscal::xml::GetCityTable().municipios();
    db::Transaction tx(conn);
    db::Query ins(conn, QStringLiteral("INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (:c, :uf, :cuf, :m)"));
    // All rows go in one transaction through one prepared statement. The third value is the code
    // divided by 100000 in integer arithmetic: a code of 1234567 gives 12.
    for (const auto& m : rows)
        ins.bind(QStringLiteral(":c"), m.Codigo).bind(QStringLiteral(":uf"), m.UF).bind(QStringLiteral(":cuf"), m.Codigo / 100000)
            .bind(QStringLiteral(":m"), m.Nome).exec();
    tx.commit();
    return int(rows.size());
}

// Sets HDServidor when this machine's key equals any row of cfg marked hdserv = 1.
void Startup::IdentificaServidor(core::AppContext& ctx) {
    auto& s = ctx.session();
    // Cleared first so a failed query or no match leaves the machine as a workstation.
    s.HDServidor = false;
    try {
        db::Query q(ctx.db(), QStringLiteral("SELECT nrohd FROM cfg WHERE hdserv = 1"));
        q.exec();
        const QString mine = s.machineKey();
        while (q.next()) {
            // Stored keys are trimmed before comparing, so padding in the column does not hide a
            // match.
            if (q.value(0).toString().trimmed() == mine) {
                s.HDServidor = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        // A failure only logs: the start goes on as a workstation.
        qCWarning(lcStart) << "server machine check failed:" << e.what();
    }
}

}  // namespace zc::shell

namespace zc::shell {

// Returns false only when the server machine's version check fails; every other path returns true.
bool Startup::AposConexao(core::AppContext& ctx, bool createdDatabase,
                          const std::function<void(const QString&, const QString&)>& message) {
    Migrations m(ctx);
    m.setMessageSink(message);
    // A new database skips every migration and is only stamped with this program's version.
    if (createdDatabase) {
        // A database this program created has every column already: stamp it as this version.
        m.GravaVersao(QString::fromLatin1(kProgramVersion));
        return true;
    }
    // Runs on every machine, server or workstation, before the server check.
    m.alteracoesTabEmpresa();
    // Only the server machine checks the database version and records the new one.
    if (!ctx.session().HDServidor) return true;
    if (!m.ChecaVersao()) return false;
    m.GravaVersao(QString::fromLatin1(kProgramVersion));
    return true;
}

}  // namespace zc::shell
