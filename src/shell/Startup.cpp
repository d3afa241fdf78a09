#include "shell/Startup.h"

#include "core/MachineRoutines.h"
#include "core/ProductTitleIndex.h"
#include "fiscal/xml/Municipalities.h"
#include "platform/db/Transaction.h"
#include "shell/Migrations.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqliteNative.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTextStream>

Q_LOGGING_CATEGORY(lcStart, "zc.start")

namespace zc::shell {

QString connectionErrorText() {
    return QStringLiteral(
        "Erro na conexão deste equipamento com o banco de dados\r"
        "- Se for uma estação, verifique se está acessando o servidor. Tente reiniciar ou refaça o caminho da rede.\r"
        "- Se for o servidor, verifique se o serviço SQL está funcionando.\r"
        "- Caso não consiga, peça ajuda ao seu técnico.\r"
        "- Se o problema persistir, entre em contato com a Orvandel.\r"
        "A aplicação será encerrada.");
}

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
    what = what.contains(QLatin1String("%2")) ? what.arg(path, check.detail) : what.arg(path);
    const QString folder = QFileInfo(path).absolutePath();
    // Filled apart, so a folder name with a "%" in it cannot take the place of another value.
    const QString backups = QStringLiteral("\rRestaure a cópia de segurança mais recente no lugar deste arquivo (as cópias "
                                           "feitas pelo sistema ficam em \"%1\", com o nome \"Pembrol_bkp.db\", ou onde "
                                           "foram gravadas), ou peça ajuda ao seu técnico.\rA aplicação será encerrada.")
                                .arg(folder);
    return what + backups;
}

QString Startup::defaultDataFolder() {
    QString dir = qEnvironmentVariable("ZELCORA_DATA");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zelcora");
    }
    dir = QDir::cleanPath(dir);
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

StartupResult Startup::ConectaBancoDados(const QString& dataFolder, const QString& title) {
    StartupResult r;
    core::Session s;
    s.vSfw = title;
    s.Dirdados = dataFolder.endsWith(QLatin1Char('/')) ? dataFolder : dataFolder + QLatin1Char('/');
    s.DirBase = s.Dirdados;
    s.vCharDt = QStringLiteral("'");
    s.vTrue = QStringLiteral("1");
    s.vFalse = QStringLiteral("0");

    db::ConnectionParams p;
    const QString cfgPath = s.Dirdados + QStringLiteral("Orvandel.cfg");
    if (QFileInfo::exists(cfgPath)) {
        QFile f(cfgPath);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            r.error = connectionErrorText();
            return r;
        }
        QStringList lines;
        QTextStream in(&f);
        while (!in.atEnd()) lines << in.readLine();
        if (lines.size() < 3) {
            qCWarning(lcStart) << "Orvandel.cfg has fewer than three lines";
            r.error = connectionErrorText();
            return r;
        }
        // Each line is scrambled with its own key: the common key plus the line's index.
        auto line = [&](int i) {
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
            r.error = connectionErrorText();
            return r;
        }
        p.dialect = db::Dialect::Postgres;
        const int colon = server.lastIndexOf(QLatin1Char(':'));
        if (colon > 0) {
            p.host = server.left(colon);
            p.port = server.mid(colon + 1).toInt();
        } else {
            p.host = server;
        }
        if (!s.DirBase.endsWith(QLatin1Char('/'))) s.DirBase += QLatin1Char('/');
        if (s.vBaseDados.isEmpty()) s.vBaseDados = QStringLiteral("Pembrol");
        p.database = s.vBaseDados;
    } else {
        if (!QDir().mkpath(s.Dirdados)) {
            r.error = connectionErrorText();
            return r;
        }
        p.dialect = db::Dialect::SQLite;
        p.sqlitePath = s.Dirdados + QStringLiteral("Pembrol.db");
        // Checked before anything opens it for writing: a zero-length or foreign file is not a new
        // database, and a damaged one must not take orders.
        const db::sqlite::FileCheck check = db::sqlite::checkFile(p.sqlitePath);
        if (check.state != db::sqlite::FileState::Missing && check.state != db::sqlite::FileState::Ok) {
            qCWarning(lcStart) << "database file refused:" << p.sqlitePath << check.detail;
            r.error = damagedDatabaseText(p.sqlitePath, check);
            return r;
        }
        r.createdDatabase = check.state == db::sqlite::FileState::Missing;
    }

    try {
        auto conn = std::make_unique<db::Connection>(p);
        if (p.dialect == db::Dialect::SQLite) {
            // The embedded database holds the business data: readable by its owner only.
            QFile::setPermissions(p.sqlitePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        const QStringList created = db::Schema::builtIn().ensure(*conn);
        if (created.contains(QStringLiteral("base"))) r.createdDatabase = true;
        CarregaMunicipios(*conn);
        r.ctx = std::make_unique<core::AppContext>(std::move(conn), s);
    } catch (const std::exception& e) {
        // The reason goes to the log; users of the server get the one message they know, users of the
        // embedded database what is wrong with its file.
        qCWarning(lcStart) << "connection failed:" << e.what();
        r.error = p.dialect == db::Dialect::SQLite
                      ? damagedDatabaseText(p.sqlitePath, {db::sqlite::FileState::Unreadable, QString::fromUtf8(e.what())})
                      : connectionErrorText();
        r.ctx.reset();
        return r;
    }
    r.ctx->session().NrHDLocal = core::VolumeSerialOfDriveC();
    IdentificaServidor(*r.ctx);
    return r;
}

int Startup::CarregaMunicipios(db::Connection& conn) {
    if (conn.exists(QStringLiteral("SELECT 1 FROM municipios"))) return 0;
    const auto& rows = fiscal::xml::GetCityTable().municipios();
    db::Transaction tx(conn);
    db::Query ins(conn, QStringLiteral("INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (:c, :uf, :cuf, :m)"));
    for (const auto& m : rows)
        ins.bind(QStringLiteral(":c"), m.Codigo).bind(QStringLiteral(":uf"), m.UF).bind(QStringLiteral(":cuf"), m.Codigo / 100000)
            .bind(QStringLiteral(":m"), m.Nome).exec();
    tx.commit();
    return int(rows.size());
}

void Startup::IdentificaServidor(core::AppContext& ctx) {
    auto& s = ctx.session();
    s.HDServidor = false;
    try {
        db::Query q(ctx.db(), QStringLiteral("SELECT nrohd FROM cfg WHERE hdserv = 1"));
        q.exec();
        const QString mine = s.machineKey();
        while (q.next()) {
            if (q.value(0).toString().trimmed() == mine) {
                s.HDServidor = true;
                break;
            }
        }
    } catch (const std::exception& e) {
        qCWarning(lcStart) << "server machine check failed:" << e.what();
    }
}

}  // namespace zc::shell

namespace zc::shell {

bool Startup::AposConexao(core::AppContext& ctx, bool createdDatabase,
                          const std::function<void(const QString&, const QString&)>& message) {
    Migrations m(ctx);
    m.setMessageSink(message);
    if (createdDatabase) {
        // A database this program created has every column already: stamp it as this version.
        m.GravaVersao(QString::fromLatin1(kProgramVersion));
        core::SyncProductTitleIndex(ctx.db());
        return true;
    }
    m.alteracoesTabEmpresa();
    if (!ctx.session().HDServidor) return true;
    if (!m.ChecaVersao()) return false;
    m.GravaVersao(QString::fromLatin1(kProgramVersion));
    // The title-word index is brought up to date here, so no user's first search waits for it.
    core::SyncProductTitleIndex(ctx.db());
    return true;
}

}  // namespace zc::shell
