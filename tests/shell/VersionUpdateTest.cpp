// The update client against a small HTTP service of ours on 127.0.0.1 that serves the files of a
// folder the test fills: version file, scripts and program package signed with a key of the test's
// own, history index and texts. The database and the server folder are checked afterwards.
#include "ShellFixture.h"
#include "common/FakeHttpServer.h"
#include "core/widgets/Messages.h"
#include "shell/Login.h"
#include "shell/VersionUpdate.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "shell/forms/UpdateActions.h"
#include "shell/forms/FrmCtrVersao.h"
#include "shell/forms/FrmHistVer.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace zc;
using namespace zc::shell;

namespace {

// The helper runs an external tool and waits up to 30 seconds. A non-zero exit is reported as a
// test failure along with the tool's stderr, and the stdout is returned for use as key or
// signature bytes.
QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// A missing or unreadable file yields an empty array. The assertions on program contents then fail
// by comparison instead of throwing.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A version-file record: key (1-10), version (11-18), date (19-26), flag (27-29).
QByteArray versionLine(const QString& key, const QString& version, const QString& date = {}, const QString& flag = {}) {
    // Fields are padded with spaces and the flag is left unpadded. For example,
    // versionLine("ARQSQL", "3") gives "ARQSQL" plus four spaces, then "3" plus seven spaces, then
    // eight spaces, then CRLF.
    return (key.leftJustified(10) + version.leftJustified(8) + date.leftJustified(8) + flag).toLatin1() + "\r\n";
}

}  // namespace

// The fixture creates a site folder served over local HTTP and a base folder that stands for the
// installed program. It also generates a fresh ed25519 key pair for each test, whose public half
// is registered in ftp_sites.
class VersionUpdateTest : public test::ShellDbTest {
public:   // the cases of a table publish through the fixture

    void SetUp() override {
        ShellDbTest::SetUp();
        // Setup stops early if the base fixture skipped or failed, so no server or key is created
        // without a database.
        if (IsSkipped() || HasFatalFailure()) return;
        m_site = tempPath() + "/site";
        m_base = tempPath() + "/base/";
        QDir().mkpath(m_site);
        QDir().mkpath(m_base);
        ctx = context();
        ctx->session().DirBase = m_base;
        m_key = tempPath() + "/maker.pem";
        // A new private key is generated for every test, so signatures from one test never verify
        // in another.
        run("openssl", {"genpkey", "-algorithm", "ed25519", "-out", m_key});
        // The public key is exported in DER form. For ed25519, the last 32 bytes of that encoding
        // are the raw key, which is what goes into chavepub.
        const QByteArray der = run("openssl", {"pkey", "-in", m_key, "-pubout", "-outform", "DER"});
        const QString site = m_site;
        // The server ignores every folder in the request path and serves the last segment from the
        // site folder. An empty or missing name gets a 404, which is how the tests simulate an
        // unpublished file.
        m_server = std::make_unique<test::FakeHttpServer>([site](const test::FakeHttpServer::Request& r) {
            const QString name = QString::fromLatin1(r.path).section('/', -1);
            QFile f(site + "/" + name);
            if (name.isEmpty() || !f.open(QIODevice::ReadOnly)) return test::FakeHttpServer::Reply{404, "nao existe", "text/plain"};
            return test::FakeHttpServer::Reply{200, f.readAll(), "application/octet-stream"};
        });
        // Both purposes point at the same local server and the same public key, so version files
        // and history texts come from one folder.
        for (const char* purpose : {"Sistema", "Historico"})
            conn().execute("INSERT INTO ftp_sites (finalidade, host, porta, pasta, chavepub) VALUES (:f, 'http://127.0.0.1', :p, 'zelcora', :k)",
                           {{":f", purpose}, {":p", m_server->port()}, {":k", QString::fromLatin1(der.right(32).toBase64())}});
        setObs("0");
        // The installed version and its date are set so that the published line in
        // SameVersionAndDateOnlyStampsTheCheck matches exactly.
        conn().execute("INSERT INTO ctrver (codigo, versao, dtversao) VALUES ('ZELCORA', '4.03.13', :d)", {{":d", QDate(2026, 3, 10)}});
        // The machine's cfg row starts with ver_hist 0. Tests read it back to see whether an
        // update or the new-version view changed it.
        conn().execute("INSERT INTO cfg (nrohd, filial, ver_hist) VALUES ('4242', '01', 0)");
    }
    // The method writes a file into the served folder. With sign set, it also publishes name.sig,
    // which holds the base64 of a raw ed25519 signature over the file as written.
    void put(const QString& name, const QByteArray& data, bool sign = false) {
        QFile f(m_site + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        // The recursive call passes sign as false, so the signature file is itself unsigned. The
        // signature covers the exact bytes written just above.
        if (sign) put(name + ".sig", run("openssl", {"pkeyutl", "-sign", "-inkey", m_key, "-rawin", "-in", m_site + "/" + name}).toBase64());
    }
    // The program package: a zip holding the program file.
    void putPackage(const QString& zipName, const QString& entry, const QByteArray& program, bool sign = true) {
        // The program is first written to a temp file named after the zip entry. Python's zipfile
        // then stores it under that entry name inside the package.
        const QString src = tempPath() + "/" + entry;
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(program);
        f.close();
        run("/usr/bin/python3", {"-c", "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z: "
                                       "z.write(sys.argv[2], sys.argv[3])",
                                 m_site + "/" + zipName, src, entry});
        // Signing happens after zipping, so the signature covers the compressed package and not
        // the program bytes.
        if (sign) put(zipName + ".sig", run("openssl", {"pkeyutl", "-sign", "-inkey", m_key, "-rawin", "-in", m_site + "/" + zipName}).toBase64());
    }
    // The index holds three lines for one key and one line for another key. Text files exist only
    // for two of the versions, so a fetch can be checked to take only its own key.
    void putHistory() {
        put("HISTVERSAO", "DEVORI     4.03.1201/02/26\r\nDEVORI     4.03.1310/03/26\r\nDEVORI     4.03.1420/04/26\r\nFOZZIT     1.00.0101/01/26\r\n");
        put("DEVORI40313.TXT", "Versão 4.03.13: notas de entrada");
        put("DEVORI40314.TXT", "Vers\xe3o 4.03.14: boletos");   // Latin-1, as the maker's tools write
    }
    // The old program is placed in DirBase so that a replacement can be detected, along with the
    // .old copy of the previous contents.
    void installOld() {
        QFile f(m_base + "Zelcora.exe");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("programa antigo");
    }
    // The helper runs the version check once on a fresh form and returns SincronizaVersao's
    // result. Every path through a check must show at least one message, success included.
    bool runCheck(core::MessageCapture& msgs) {
        TFrmCtrVersao form(*ctx, nullptr);
        form.show();
        const bool current = form.SincronizaVersao();
        EXPECT_FALSE(msgs.shown.empty());
        return current;
    }
    // The arqsql column counts the scripts applied so far. Tests compare it with the ARQSQL count
    // in the version file.
    int arqsql() { return conn().scalar("SELECT arqsql FROM base").toInt(); }

    std::unique_ptr<core::AppContext> ctx;
    std::unique_ptr<test::FakeHttpServer> m_server;
    QString m_site, m_base, m_key;
};

TEST_P(VersionUpdateTest, SameVersionAndDateOnlyStampsTheCheck) {
    // The version and date match the stored row, so the check only stamps dtatual. The BKP flag is
    // published but no backup is made.
    put("CTRVERSAO", versionLine("ARQSQL", "0") + versionLine("ZELCORA", "4.03.13", "10/03/26", "BKP"));
    installOld();
    core::MessageCapture msgs;
    EXPECT_TRUE(runCheck(msgs));
    EXPECT_EQ(msgs.lastText(), kMsgVersaoAtual);
    EXPECT_EQ(msgs.shown.back().caption, "Atenção!");
    EXPECT_EQ(conn().scalar("SELECT dtatual FROM ctrver WHERE codigo = 'ZELCORA'").toDate(), QDate::currentDate());
    EXPECT_EQ(conn().scalar("SELECT versao FROM ctrver WHERE codigo = 'ZELCORA'").toString(), "4.03.13");
    // The installed program keeps its old contents, which proves that no package was fetched or
    // installed.
    EXPECT_EQ(readFile(m_base + "Zelcora.exe"), "programa antigo");
    EXPECT_FALSE(QFile::exists(m_base + "Pembrol_bkp.db"));   // no backup when nothing is installed
}

TEST_P(VersionUpdateTest, NewVersionRunsScriptsInOrderReplacesTheProgramAndLoadsHistory) {
    // Same version text with a later date: the update runs.
    put("CTRVERSAO", versionLine("ARQSQL", "3") + versionLine("ZELCORA", "4.03.13", "20/04/26"));
    // Every script is signed. The three are applied in order, up to the ARQSQL count of 3.
    put("SQL1", "CREATE TABLE upd_teste (n int, t varchar(10))\r\n", true);
    put("SQL2", "INSERT INTO upd_teste (n, t) VALUES (2, 'dois')\r\n\r\nINSERT INTO upd_teste (n, t) VALUES (3, 'tres')\r\n", true);
    put("SQL3", "UPDATE upd_teste SET n = n * 10\r\n", true);
    // The package is signed by default, and its entry name matches the program file in DirBase.
    putPackage("Zelcora403.zip", "Zelcora.exe", "programa novo");
    put("HISTVERSAO", "DEVORI     4.03.1320/04/26\r\n");
    put("DEVORI40313.TXT", "Versão 4.03.13 de abril");
    installOld();
    core::MessageCapture msgs;
    TFrmCtrVersao form(*ctx, nullptr);
    form.show();
    // SincronizaVersao reports false here while updated() is true. The false result means the
    // program was not already current.
    EXPECT_FALSE(form.SincronizaVersao());
    EXPECT_TRUE(form.updated());
    EXPECT_EQ(msgs.lastText(), kMsgAtualizado);
    EXPECT_EQ(arqsql(), 3);
    // SQL2 inserts 2 and 3, and SQL3 then multiplies each by 10, giving 20 + 30 = 50. This only
    // holds if the scripts ran in order.
    EXPECT_EQ(conn().scalar("SELECT SUM(n) FROM upd_teste").toInt(), 50);
    EXPECT_EQ(readFile(m_base + "Zelcora.exe"), "programa novo");
    EXPECT_EQ(readFile(m_base + "Zelcora.old"), "programa antigo");
    EXPECT_TRUE(QFileInfo(m_base + "Zelcora.exe").isExecutable());
    // The stored history text and date must come from the published index line and text file, not
    // from the version file.
    EXPECT_EQ(conn().scalar("SELECT historico FROM histver WHERE sfw = 'Zelcora' AND versao = '4.03.13'").toString(), "Versão 4.03.13 de abril");
    EXPECT_EQ(conn().scalar("SELECT dtversao FROM histver WHERE versao = '4.03.13'").toDate(), QDate(2026, 4, 20));
    // A successful update sets ver_hist to 1 for this machine.
    // NewVersionViewCanStopShowingItselfOnThisMachine clears that same flag.
    EXPECT_EQ(conn().scalar("SELECT ver_hist FROM cfg WHERE nrohd = '4242'").toInt(), 1);
    // Nothing of the download is left in the server folder.
    EXPECT_EQ(QDir(m_base).entryList(QDir::Files), QStringList({"Zelcora.exe", "Zelcora.old"}));
}

TEST_P(VersionUpdateTest, NothingUnsignedOrTamperedIsRunOrInstalled) {
    installOld();
    struct Case {
        const char* what;
        std::function<void(VersionUpdateTest&)> publish;
        QString message;
        int arqsql;
    };
    // The cases share the site folder and run in sequence. Each one leaves its files behind for
    // the next, and the last case publishes only a package, relying on the version file of the
    // case before it.
    const std::vector<Case> cases = {
        {"script without signature",
         [](VersionUpdateTest& t) {
             t.put("CTRVERSAO", versionLine("ARQSQL", "1") + versionLine("ZELCORA", "4.03.14", "20/04/26"));
             t.put("SQL1", "DELETE FROM ctrver\r\n");
         },
         kMsgFalhaSql, 0},
        {"script changed after signing",
         [](VersionUpdateTest& t) {
             t.put("CTRVERSAO", versionLine("ARQSQL", "1") + versionLine("ZELCORA", "4.03.14", "20/04/26"));
             // The signed content is replaced with unsigned content while the old .sig stays in
             // place, so the signature no longer matches the script.
             t.put("SQL1", "UPDATE cfg SET filial = '01'\r\n", true);
             t.put("SQL1", "DELETE FROM ctrver\r\n");
         },
         kMsgFalhaSql, 0},
        {"package without signature",
         [](VersionUpdateTest& t) {
             // The ARQSQL count is 0 and the scripts left by earlier cases are removed, so only
             // the unsigned package can cause the failure.
             t.put("CTRVERSAO", versionLine("ARQSQL", "0") + versionLine("ZELCORA", "4.03.14", "20/04/26"));
             QFile::remove(t.m_site + "/SQL1");
             QFile::remove(t.m_site + "/SQL1.sig");
             t.putPackage("Zelcora403.zip", "Zelcora.exe", "programa estranho", false);
         },
         kMsgFalhaVersao, 0},
        {"signed package without the program file",
         [](VersionUpdateTest& t) { t.putPackage("Zelcora403.zip", "Outro.exe", "programa estranho"); },
         "Erro ao descompactar o arquivo Zelcora403.zip.", 0},
    };
    // After every case, the version row count, arqsql, the installed program and ver_hist must be
    // unchanged, whichever step refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.publish(*this);
        core::MessageCapture msgs;
        EXPECT_FALSE(runCheck(msgs));
        EXPECT_TRUE(msgs.lastText().startsWith(c.message)) << msgs.lastText().toStdString();
        EXPECT_EQ(msgs.shown.back().icon, core::MsgIcon::Critical);
        EXPECT_EQ(arqsql(), c.arqsql);
        // The unsigned script would delete every ctrver row. A count of 1 proves it never ran.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM ctrver").toInt(), 1);
        EXPECT_EQ(readFile(m_base + "Zelcora.exe"), "programa antigo");
        EXPECT_EQ(conn().scalar("SELECT ver_hist FROM cfg").toInt(), 0);
    }
}

TEST_P(VersionUpdateTest, AFailingStatementKeepsTheScriptsBeforeItAndNothingOfItsOwn) {
    put("CTRVERSAO", versionLine("ARQSQL", "2") + versionLine("ZELCORA", "4.03.14", "20/04/26"));
    put("SQL1", "CREATE TABLE upd_teste (n int)\r\n", true);
    // The table is created by SQL1 and survives. The first insert of SQL2 succeeds before the
    // second statement fails on a missing table.
    put("SQL2", "INSERT INTO upd_teste (n) VALUES (1)\r\nINSERT INTO tabela_inexistente (n) VALUES (2)\r\n", true);
    core::MessageCapture msgs;
    EXPECT_FALSE(runCheck(msgs));
    EXPECT_TRUE(msgs.lastText().startsWith(kMsgFalhaSql));
    // The count stops at 1 because only SQL1 is recorded as applied. SQL2 will be tried again on
    // the next check.
    EXPECT_EQ(arqsql(), 1);
    // A count of 0 shows that SQL2's successful insert was undone together with its failing
    // statement.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM upd_teste").toInt(), 0);
}

TEST_P(VersionUpdateTest, UnreachableOrMalformedServiceChangesNothing) {
    struct Case {
        const char* what;
        QByteArray versionFile;   // empty: the file is missing
        bool refused = false;
    };
    const std::vector<Case> cases = {
        {"missing version file", {}},
        {"no line for the system", versionLine("ARQSQL", "0") + versionLine("FOZZIT", "9.99.99", "01/01/30")},
        {"no scripts line", versionLine("ZELCORA", "9.99.99", "01/01/30")},
        {"garbage", QByteArray("\x01\x02<html>erro</html>")},
        {"refused connection", versionLine("ARQSQL", "0") + versionLine("ZELCORA", "9.99.99", "01/01/30"), true},
    };
    // Each case starts by removing the version file. The file is then republished only when the
    // case supplies content.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(m_site + "/CTRVERSAO");
        if (!c.versionFile.isEmpty()) put("CTRVERSAO", c.versionFile);
        if (c.refused) {
            // A port nobody listens on: a server started and stopped.
            int port = 0;
            { test::FakeHttpServer gone([](const test::FakeHttpServer::Request&) { return test::FakeHttpServer::Reply{}; }); port = gone.port(); }
            // The port of a server that was already destroyed is written to every site, so the
            // connection is refused. This change persists, which is why the case is last.
            conn().execute("UPDATE ftp_sites SET porta = :p", {{":p", port}});
        }
        core::MessageCapture msgs;
        EXPECT_FALSE(runCheck(msgs));
        EXPECT_EQ(msgs.lastText(), kMsgFalhaVersao);
        // A null dtatual shows that a failed check does not even record that it ran.
        EXPECT_TRUE(conn().scalar("SELECT dtatual FROM ctrver").isNull());
    }
}

TEST_P(VersionUpdateTest, HistoryScreenFetchesOnlyNewerVersionsOfItsKey) {
    putHistory();
    // The stored history starts at 4.03.12, so only the two later lines of the same key are newer.
    // The other key's line must be skipped.
    conn().execute("INSERT INTO histver (sfw, versao, dtversao, historico) VALUES ('Zelcora', '4.03.12', :d, 'antiga')", {{":d", QDate(2026, 2, 1)}});
    conn().execute("UPDATE ctrver SET versao = '4.03.14'");
    core::MessageCapture msgs;
    TFrmHistVer form(*ctx, TFrmHistVer::View::Todos);
    form.show();
    auto* grid = form.findChild<QTableWidget*>("GrdVersoes");
    auto* btn = form.findChild<QPushButton*>("BtnAtualizar");
    // Before the fetch, the grid shows only the stored row. The update button is visible because
    // the stored history is behind the installed version.
    ASSERT_EQ(grid->rowCount(), 1);
    ASSERT_TRUE(btn->isVisible());
    QTest::mouseClick(btn, Qt::LeftButton);
    for (const auto& m : msgs.shown) EXPECT_NE(m.icon, core::MsgIcon::Critical) << m.text.toStdString();
    // The three rows are the stored one plus the two fetched ones, with the newest first, as the
    // item checks below show.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 0)->text(), "4.03.14");
    EXPECT_EQ(grid->item(0, 1)->text(), "20/04/2026");
    // The text file is Latin-1 and must reach both the memo and the table correctly decoded.
    EXPECT_EQ(form.findChild<QPlainTextEdit*>("MemHistorico")->toPlainText().toStdString(), "Versão 4.03.14: boletos");
    EXPECT_EQ(conn().scalar("SELECT historico FROM histver WHERE versao = '4.03.14'").toString().toStdString(), "Versão 4.03.14: boletos");
    EXPECT_FALSE(btn->isVisible());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM histver").toInt(), 3);
    // A second fetch finds nothing newer and reports the expected version as stored.
    net::HttpClient http;
    QString error;
    // A second fetch with a fresh client and VersionUpdate finds nothing newer. It returns true
    // with an empty error and adds no rows.
    EXPECT_TRUE(VersionUpdate(*ctx, http).SincronizaHistoricoVersao("4.03.14", &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM histver").toInt(), 3);
}

TEST_P(VersionUpdateTest, HistoryFetchFailureIsShownAndKeepsWhatCameBefore) {
    putHistory();
    // With the text of 4.03.14 missing, the fetch of that version fails after 4.03.13 has already
    // been obtained.
    QFile::remove(m_site + "/DEVORI40314.TXT");
    conn().execute("INSERT INTO histver (sfw, versao, historico) VALUES ('Zelcora', '4.03.12', 'antiga')");
    conn().execute("UPDATE ctrver SET versao = '4.03.14'");
    core::MessageCapture msgs;
    // A queued true answer is consumed by any question the form asks during the fetch.
    msgs.answers.push_back(true);
    TFrmHistVer form(*ctx, TFrmHistVer::View::Todos);
    form.show();
    QTest::mouseClick(form.findChild<QPushButton*>("BtnAtualizar"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Erro ao baixar: Histórico da versão: 4.03.14");
    // Two rows remain, the stored 4.03.12 and the fetched 4.03.13. The failed version adds
    // nothing, and the button stays so the fetch can be retried.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM histver").toInt(), 2);
    EXPECT_TRUE(form.findChild<QPushButton*>("BtnAtualizar")->isVisible());
}

TEST_P(VersionUpdateTest, NewVersionViewCanStopShowingItselfOnThisMachine) {
    // ver_hist set to 1 is the state a successful update leaves. The NovaVersao view is then
    // opened for the installed version.
    conn().execute("UPDATE cfg SET ver_hist = 1");
    conn().execute("INSERT INTO histver (sfw, versao, historico) VALUES ('Zelcora', '4.03.13', 'novidades')");
    core::MessageCapture msgs;
    TFrmHistVer form(*ctx, TFrmHistVer::View::NovaVersao);
    form.show();
    EXPECT_EQ(form.findChild<QLabel*>("LblTitulo")->text(), "Atualizações efetuadas na versão 4.03.13");
    EXPECT_FALSE(form.findChild<QTableWidget*>("GrdVersoes")->isVisible());
    EXPECT_FALSE(form.findChild<QPushButton*>("BtnAtualizar")->isVisible());
    auto* sair = form.findChild<QPushButton*>("BtnSair");
    EXPECT_EQ(sair->text(), "&OK");
    // Ticking the box and then pressing the OK button clears ver_hist for this machine only, the
    // cfg row with nrohd 4242.
    form.findChild<QCheckBox*>("ChkNaoMostrar")->setChecked(true);
    QTest::mouseClick(sair, Qt::LeftButton);
    EXPECT_EQ(conn().scalar("SELECT ver_hist FROM cfg WHERE nrohd = '4242'").toInt(), 0);
}

// Both entries are reached from the menu of a user with the update right.
TEST_P(VersionUpdateTest, MenuEntriesCheckTheVersionAndOpenTheHistory) {
    // The published version equals the installed one, so the menu's check finds the program
    // current and only stamps the date.
    put("CTRVERSAO", versionLine("ARQSQL", "0") + versionLine("ZELCORA", "4.03.13", "10/03/26"));
    conn().execute("INSERT INTO histver (sfw, versao, historico) VALUES ('Zelcora', '4.03.13', 'novidades')");
    addBranch("01", "Matriz");
    addUser("ANA", "pw", {"util", "impmorvik"});
    conn().execute("UPDATE cfg SET ncaixa = '1', tipo_menu = 0");
    // The main window gets its own context, so DirBase is set again on it to point at the test's
    // base folder.
    TFrmPrincipal main(context());
    main.context().session().DirBase = m_base;
    Login login(main.context());
    // The menu is built only after a real login, so the actions reflect ANA's rights.
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    QAction* check = main.menus()->action("a_AtVersao");
    ASSERT_TRUE(check);
    ASSERT_TRUE(check->isEnabled());
    {
        core::MessageCapture msgs;
        check->trigger();
        EXPECT_EQ(msgs.lastText(), kMsgVersaoAtual);
        EXPECT_EQ(conn().scalar("SELECT dtatual FROM ctrver").toDate(), QDate::currentDate());
    }
    QAction* hist = main.menus()->action("aHistVer");
    ASSERT_TRUE(hist);
    int rows = -1;
    bool atualizarShown = true;
    // The history entry opens a modal form. The zero-delay timer fires inside that modal loop,
    // reads the grid and button state, and then closes the form so that trigger() returns.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TFrmHistVer*>(QApplication::activeModalWidget());
        if (!w) return;
        rows = w->findChild<QTableWidget*>("GrdVersoes")->rowCount();
        atualizarShown = w->findChild<QPushButton*>("BtnAtualizar")->isVisible();
        QTest::mouseClick(w->findChild<QPushButton*>("BtnSair"), Qt::LeftButton);
    });
    hist->trigger();
    // The sentinels of -1 and true can only change if the timer found a TFrmHistVer as the active
    // modal widget.
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(atualizarShown);   // the stored history already reaches the installed version
    EXPECT_TRUE(UpdateActionIds().contains("aHistVer"));
}

ZC_DB_TEST_SUITE(VersionUpdateTest);
