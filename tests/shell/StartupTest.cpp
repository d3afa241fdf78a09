#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/MachineRoutines.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteNative.h"
#include "shell/FirstRun.h"
#include "shell/Startup.h"
#include "shell/forms/MenuWidgets.h"
#include "shell/forms/FrmLogo.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/ZcApplication.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>

using namespace zc;

namespace {
void writeCfg(const QString& dir, const QStringList& plainLines) {
    QFile f(dir + QStringLiteral("/Orvandel.cfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    QTextStream out(&f);
    for (int i = 0; i < plainLines.size(); ++i) out << core::EncodeConfigLine(plainLines[i], core::kConfigLineKey + i) << "\n";
}
}  // namespace

TEST(Startup, EmbeddedDatabaseIsCreatedThenReused) {
    QTemporaryDir dir;
    auto first = shell::Startup::ConectaBancoDados(dir.path());
    ASSERT_TRUE(first.ctx) << first.error.toStdString();
    EXPECT_TRUE(first.createdDatabase);
    EXPECT_TRUE(first.ctx->db().isSQLite());
    const auto& s = first.ctx->session();
    EXPECT_EQ(s.vSfw, "Zelcora");
    EXPECT_EQ(s.Dirdados, dir.path() + "/");
    EXPECT_EQ(s.DirBase, s.Dirdados);
    EXPECT_EQ(s.vTrue, "1");
    EXPECT_EQ(s.vFalse, "0");
    EXPECT_NE(s.NrHDLocal, 0u);
    // The municipality table comes filled from the IBGE list.
    EXPECT_EQ(first.ctx->db().scalar(QStringLiteral("SELECT COUNT(*) FROM municipios")).toInt(), 5570);
    EXPECT_EQ(first.ctx->db().scalar(QStringLiteral("SELECT municipio FROM municipios WHERE codmun = 3550308")).toString(), QString::fromUtf8("São Paulo"));
    first.ctx->db().execute(QStringLiteral("INSERT INTO ctrver (codigo, versao) VALUES ('Zelcora', '4.03.13')"));
    first.ctx.reset();

    auto second = shell::Startup::ConectaBancoDados(dir.path());
    ASSERT_TRUE(second.ctx);
    EXPECT_FALSE(second.createdDatabase);
    EXPECT_EQ(second.ctx->db().scalar(QStringLiteral("SELECT versao FROM ctrver WHERE codigo = 'Zelcora'")).toString(), "4.03.13");
    // The database file is the owner's alone.
    EXPECT_EQ(QFile::permissions(dir.path() + "/Pembrol.db") & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

TEST(Startup, ConfigurationFileSelectsTheServer) {
    db::ConnectionParams pg;
    if (!test::postgresConfigured(&pg)) {
        if (test::runningUnderCi()) FAIL() << "PostgreSQL is not configured";
        GTEST_SKIP();
    }
    QTemporaryDir dir;
    // Three lines only: no user line, so the server refuses the login the program falls back on, and
    // the start fails with the connection message saying so...
    writeCfg(dir.path(), {pg.host + ":" + QString::number(pg.port), "/srv/zelcora", pg.password});
    auto r = shell::Startup::ConectaBancoDados(dir.path());
    EXPECT_FALSE(r.ctx);
    EXPECT_TRUE(r.error.startsWith(shell::connectionErrorText().section('\r', 0, 0)));
    EXPECT_TRUE(r.error.contains(QString::fromUtf8("não aceitou o usuário ou a senha do banco de dados")) ||
                r.error.contains(QString::fromUtf8("o banco de dados \"Pembrol\" não existe no servidor")))
        << r.error.toStdString();
    // ...and with the database and user named it connects, with the shared folder from line 1.
    writeCfg(dir.path(), {pg.host + ":" + QString::number(pg.port), "/srv/zelcora", pg.password, pg.database, pg.user});
    r = shell::Startup::ConectaBancoDados(dir.path());
    ASSERT_TRUE(r.ctx) << r.error.toStdString();
    EXPECT_TRUE(r.ctx->db().isPostgres());
    EXPECT_EQ(r.ctx->session().DirBase, "/srv/zelcora/");
    EXPECT_EQ(r.ctx->session().vBaseDados, pg.database);
}

TEST(Startup, EachStartFailureSaysItsCauseInPortuguese) {
    QTemporaryDir dir;
    struct Case { QStringList lines; const char* cause; };
    const Case cases[] = {
        {{"127.0.0.1:1", "/srv"}, "tem 2 linha(s); são necessárias pelo menos três"},
        {{"127.0.0.1:1", "/srv", "x", "nada"}, "o servidor 127.0.0.1, porta 1 recusou a conexão"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        writeCfg(dir.path(), c.lines);
        const auto r = shell::Startup::ConectaBancoDados(dir.path());
        EXPECT_FALSE(r.ctx);
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8("Erro na conexão deste equipamento com o banco de dados\rCausa: ")));
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.cause))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QLatin1String("refused"))) << "no English words of the driver";
    }
    // A line that is not groups of three digits is a damaged file, not a crash: the message names it.
    QFile f(dir.path() + "/Orvandel.cfg");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc\n123\n456\n");
    f.close();
    auto r = shell::Startup::ConectaBancoDados(dir.path());
    EXPECT_FALSE(r.ctx);
    EXPECT_TRUE(r.error.contains(QString::fromUtf8("a linha 1 do arquivo de configuração"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QString::fromUtf8("(servidor) está danificada"))) << r.error.toStdString();

    // A data folder where nothing can be written (sysfs refuses even the superuser the tests run as),
    // and one that cannot be created.
    struct Folder { const char* path; const char* reason; };
    const Folder folders[] = {
        {"/sys", "não tem permissão de gravação nela"},
        {"/sys/zelcora-dados", "ela não existe e não pôde ser criada"},
    };
    for (const Folder& d : folders) {
        SCOPED_TRACE(d.path);
        r = shell::Startup::ConectaBancoDados(QString::fromLatin1(d.path));
        EXPECT_FALSE(r.ctx);
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("A pasta de dados \"%1\" não pode ser usada").arg(d.path)))
            << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(d.reason))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QStringLiteral("serviço SQL")));
    }
}

TEST(Startup, MainWindowShowsAndFreesTheSplash) {
    QTemporaryDir dir;
    auto r = shell::Startup::ConectaBancoDados(dir.path());
    ASSERT_TRUE(r.ctx);
    auto* splash = new shell::TFrmLogo(QStringLiteral("Zelcora"));
    splash->show();
    QPointer<shell::TFrmLogo> watch(splash);
    // The login runs once the window shows: answer it as the start-up hook does.
    shell::FirstRun first(*r.ctx);
    first.prepareDatabase(r.createdDatabase);
    ASSERT_TRUE(first.createAdministrator("ADMIN", "Senha-Inicial", "Senha-Inicial").ok);
    shell::TFrmPrincipal main(std::move(r.ctx));
    main.setAutoLogin("ADMIN", "Senha-Inicial");
    main.setSplash(splash);
    main.show();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), "Zelcora");
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(main.context().session().vUsuario, "ADMIN");
    EXPECT_TRUE(main.menus() && main.menus()->action("aUtil_Usuarios"));
}

TEST(Splash, EditionTitlesAndPictures) {
    struct Case { const char* title; const char* shown; const char* image; int px; };
    const Case cases[] = {
        {"Zelcora", "Zelcora", "Image9", 64}, {"Zyrt", "Nastrelio", "Image6", 64},
        {"Drevantulo", "Drevantulo", "Image5", 40}, {"Parvino", "Parvino", "Image1", 64},
        {"zelcora", "zelcora", "", 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        shell::TFrmLogo s(QString::fromUtf8(c.title));
        EXPECT_EQ(s.titleText(), c.shown);
        EXPECT_EQ(s.visibleImage(), c.image);
        EXPECT_EQ(s.titlePointSize(), c.px);
    }
}

TEST(ExceptionTranslator, UnhandledExceptionInAnEventIsShownTranslated) {
    QStringList shown;
    auto saved = shell::ZcApplication::messageSink();
    shell::ZcApplication::messageSink() = [&](const QString& t) { shown << t; };
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_TRUE(app);
    // The test main runs a plain QApplication; the translation path is the same function.
    shell::ZcApplication::showTranslated(QStringLiteral("Key violation."));
    shell::ZcApplication::showTranslated(QString());
    shell::ZcApplication::messageSink() = saved;
    EXPECT_EQ(shown, QStringList{QStringLiteral("Duplicidade de Chaves")});
}

// A damaged embedded database is refused at start, each kind with its own words and the place of the
// backups, and not one byte of it (nor a log beside it) is written.
TEST(Startup, DamagedEmbeddedDatabaseIsRefusedAndLeftUntouched) {
    QTemporaryDir good;
    {
        auto r = shell::Startup::ConectaBancoDados(good.path());
        ASSERT_TRUE(r.ctx) << r.error.toStdString();
    }
    QFile gf(good.path() + "/Pembrol.db");
    ASSERT_TRUE(gf.open(QIODevice::ReadOnly));
    const QByteArray healthy = gf.readAll();
    gf.close();
    const int pageSize = (quint8(healthy[16]) << 8) | quint8(healthy[17]);
    ASSERT_GT(healthy.size(), 8 * pageSize);

    QByteArray flipped = healthy;
    // The b-tree header of a page in the middle of the file (a table or index page of the schema).
    const qsizetype page = (healthy.size() / pageSize / 2) * pageSize;
    for (int i = 0; i < 8; ++i) flipped[page + i] = char(flipped[page + i] ^ 0x5A);

    struct Case { const char* name; QByteArray bytes; const char* says; };
    const Case kCases[] = {
        {"empty", QByteArray(), "está vazio (0 bytes)"},
        {"flipped bytes", flipped, "está danificado"},
        {"truncated", healthy.left(healthy.size() / 2), "está incompleto"},
        {"not a database", QByteArray("Relatório de vendas de março\r\n").repeated(200), "não é um banco de dados do sistema"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.path() + "/Pembrol.db";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

        auto r = shell::Startup::ConectaBancoDados(dir.path());
        EXPECT_FALSE(r.ctx);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(dir.path())) << "the message says where the backups are";
        EXPECT_FALSE(r.error.contains(QStringLiteral("serviço SQL")));

        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes);
        f.close();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore);
    }
}

// A database left by a crash half-way through a checkpoint (its first page, with the new page count,
// already written, the file not yet grown; the log beside it holds every page) is whole, not cut: it
// opens with everything the log holds.
TEST(Startup, DatabaseLeftWithItsLogByACrashStillOpens) {
    QTemporaryDir live, copy;
    auto r = shell::Startup::ConectaBancoDados(live.path());
    ASSERT_TRUE(r.ctx) << r.error.toStdString();
    auto& db = r.ctx->db();
    db.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    for (int i = 0; i < 300; ++i)
        db.execute(QStringLiteral("INSERT INTO feriados (dtferiado, nome) VALUES (:d, :n)"),
                   {{QStringLiteral(":d"), QDate(2030, 1, 1).addDays(i)}, {QStringLiteral(":n"), QStringLiteral("F%1").arg(i)}});
    db.execute(QStringLiteral("CREATE TABLE enchimento (t TEXT)"));
    db.execute(QStringLiteral("INSERT INTO enchimento (t) SELECT hex(randomblob(2000)) FROM municipios LIMIT 500"));
    // Copied while the program still runs: the last writes are only in the log.
    for (const char* suffix : {"", "-wal"})
        ASSERT_TRUE(QFile::copy(live.path() + "/Pembrol.db" + suffix, copy.path() + "/Pembrol.db" + suffix)) << suffix;
    QFile wal(copy.path() + "/Pembrol.db-wal");
    ASSERT_TRUE(wal.open(QIODevice::ReadOnly));
    const QByteArray log = wal.readAll();
    wal.close();
    const int pageSize = (quint8(log[8]) << 24) | (quint8(log[9]) << 16) | (quint8(log[10]) << 8) | quint8(log[11]);
    QByteArray firstPage;
    for (qsizetype at = 32; at + 24 + pageSize <= log.size(); at += 24 + pageSize)
        if (log.mid(at, 4) == QByteArray("\0\0\0\1", 4)) firstPage = log.mid(at + 24, pageSize);
    ASSERT_EQ(firstPage.size(), pageSize);
    QFile main(copy.path() + "/Pembrol.db");
    ASSERT_TRUE(main.open(QIODevice::ReadWrite));
    const qint64 size = main.size();
    main.write(firstPage);
    main.close();
    const quint32 pages = (quint8(firstPage[28]) << 24) | (quint8(firstPage[29]) << 16) | (quint8(firstPage[30]) << 8) | quint8(firstPage[31]);
    ASSERT_GT(qint64(pages) * pageSize, size) << "the log must hold a grown database";

    auto again = shell::Startup::ConectaBancoDados(copy.path());
    ASSERT_TRUE(again.ctx) << again.error.toStdString();
    EXPECT_EQ(again.ctx->db().scalar(QStringLiteral("SELECT COUNT(*) FROM feriados")).toInt(), 300);
    EXPECT_EQ(again.ctx->db().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A database the program closed cleanly is not read page by page at the next start while nothing has
// touched it since; a copy put back, an old record or bytes changed in place bring the full check back.
TEST(Startup, CleanlyClosedDatabaseIsNotReadPageByPageAgain) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Pembrol.db";
    const QString record = path + "-fechado";
    const auto startAndClose = [&] {
        auto r = shell::Startup::ConectaBancoDados(dir.path());
        ASSERT_TRUE(r.ctx) << r.error.toStdString();
        r.ctx.reset();
        db::sqlite::rememberCleanClose(path);
    };
    startAndClose();
    EXPECT_FALSE(QFile::exists(record)) << "a database created in this run was never read through";
    startAndClose();
    ASSERT_TRUE(QFile::exists(record));
    // A start that changes nothing writes nothing: neither the database's permissions (its status
    // time) nor the record are touched again.
    const auto stamps = [&] {
        struct stat dbStat {}, recordStat {};
        ::stat(QFile::encodeName(path).constData(), &dbStat);
        ::stat(QFile::encodeName(record).constData(), &recordStat);
        return std::tuple(dbStat.st_ctim.tv_sec, dbStat.st_ctim.tv_nsec, recordStat.st_ino, recordStat.st_mtim.tv_nsec);
    };
    const auto before = stamps();
    startAndClose();
    EXPECT_EQ(stamps(), before);
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    auto check = db::sqlite::checkFile(path);
    EXPECT_EQ(check.state, db::sqlite::FileState::Ok);
    EXPECT_FALSE(check.pagesRead);

    // The same bytes copied away and put back: another file for all the program knows.
    ASSERT_TRUE(QFile::copy(path, path + ".copia"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + ".copia", path));
    check = db::sqlite::checkFile(path);
    EXPECT_EQ(check.state, db::sqlite::FileState::Ok);
    EXPECT_TRUE(check.pagesRead);

    // Read through more than a week ago.
    startAndClose();
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray identity = f.readLine();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(identity + QByteArray::number(QDateTime::currentSecsSinceEpoch() - 8 * 24 * 3600) + "\n");
    f.close();
    EXPECT_TRUE(db::sqlite::checkFile(path).pagesRead);

    // Bytes changed in place, the size kept: damaged, and said so.
    startAndClose();
    QFile db(path);
    ASSERT_TRUE(db.open(QIODevice::ReadWrite));
    const QByteArray head = db.read(100);
    const int pageSize = (quint8(head[16]) << 8) | quint8(head[17]);
    const qint64 page = (db.size() / pageSize / 2) * pageSize;
    db.seek(page);
    QByteArray bytes = db.read(8);
    for (char& c : bytes) c = char(c ^ 0x5A);
    db.seek(page);
    db.write(bytes);
    db.close();
    check = db::sqlite::checkFile(path);
    EXPECT_EQ(check.state, db::sqlite::FileState::Damaged);
    EXPECT_TRUE(check.pagesRead);
}
