/*
 * Tests the TFrmTabICMS screen. Its "I&CMS" button fetches a version file and a per-state rate
 * file from an FTP site and loads the rates into tabicms; its record page adds states. SetUp seeds
 * three states and a stored ICMS date of 2025-01-01, and writes both files into a folder that
 * LocalFtpServer serves. Each test starts the server, stores it as the kFtpTabelas site with
 * pointAt, then calls refresh. rates returns the table and the stored date as one line to compare.
 */
#include "FiscFormsFixture.h"
#include "FtpServer.h"
#include "catalog/FtpSites.h"
#include "core/widgets/MoneyEdit.h"
#include "invoicing/forms/FrmTabICMS.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace zc;
using invoicing::TFrmTabICMS;

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A failed ASSERT returns only from this helper.
    f.write(content);
}

// The version file: version, tax-burden and CEST dates, then the ICMS and FCP dates.
QByteArray versionLine(const char* dtIcms, const char* dtFcp) {
    // The version is padded to ten characters, followed by two fixed dates and then the two given
    // ones. For example, it gives "25.1.A    01/06/2515/05/2501/07/2501/07/25\r\n".
    return QString::asprintf("%-10s01/06/2515/05/25%s%s\r\n", "25.1.A", dtIcms, dtFcp).toLatin1();
}

}  // namespace

class TabIcmsTelaTest : public FiscFormsTest {
protected:
    void SetUp() override {
        FiscFormsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* sql : {"INSERT INTO tabicms (codigo, nome, aliq, aliqint) VALUES ('SP', 'SAO PAULO', 7, 17)",
                                "INSERT INTO tabicms (codigo, nome, aliq, aliqint) VALUES ('RJ', 'RIO DE JANEIRO', 20, 20)",
                                "INSERT INTO tabicms (codigo, nome, aliq, aliqint) VALUES ('EX', 'EXTERIOR', 0, 0)",
                                "INSERT INTO ver_impostos (ver_ibpt, dticms) VALUES ('25.1.A', '2025-01-01')"})
            conn().execute(sql);
        folder = tempPath() + "/ftp";
        QDir().mkpath(folder);
        // The ICMS date 01/07/25 differs from the stored 2025-01-01, so a load is due.
        writeFile(folder + "/VER_IMPOSTOS.TXT", versionLine("01/07/25", "01/07/25"));
        // Each line holds a state code and two five-character rates. For example, "SP18.0012.00"
        // becomes aliqint 18 and aliq 12. The file name carries RJ, the state in the window title.
        writeFile(folder + "/ICMS_RJ.TXT", "SP18.0012.00\r\nRJ22.0022.00\r\nAM20.0012.00\r\n");
    }
    void pointAt(int port) {
        net::FtpSite site;
        site.host = "127.0.0.1";
        site.port = port;
        site.timeoutSeconds = 20;
        catalog::WriteFtpSite(ctx(), catalog::kFtpTabelas, site);
    }
    // Opens "ICMS" from the menu, clicks "I&CMS" answering the question, and keeps the date label.
    void refresh(bool yes) {
        naJanela<TFrmTabICMS>("aCad_ICMS", [&](TFrmTabICMS& f) {
            messages.clear();
            messages.answers = {yes};
            // The first queued answer is for the question this click asks.
            QTest::mouseClick(f.BtnCancelar2, Qt::LeftButton);
            label = f.LblDtICMS->text();
        });
    }
    QString rates() {
        QStringList out;
        zc::db::Query q(conn(), "SELECT codigo, aliqint, aliq FROM tabicms ORDER BY codigo");
        q.exec();
        while (q.next()) out << QString::asprintf("%s %.2f %.2f", qPrintable(q.value(0).toString().trimmed()), q.value(1).toDouble(), q.value(2).toDouble());
        out << zc::db::Query::toDate(conn().scalar("SELECT dticms FROM ver_impostos")).toString(Qt::ISODate);
        return out.join(" | ");
    }
    QString folder, label;
};

TEST_P(TabIcmsTelaTest, TheButtonLoadsTheStateRatesAndTheDate) {
    LocalFtpServer server(folder);
    ASSERT_TRUE(server.ready());
    pointAt(server.port());
    refresh(true);
    ASSERT_EQ(messages.lastText(), "Tabela atualizada");
    // AM has no row and is skipped; abroad is always 4 / 4.
    EXPECT_EQ(rates(), "EX 4.00 4.00 | RJ 22.00 22.00 | SP 18.00 12.00 | 2025-07-01");
    EXPECT_EQ(text("SELECT dtfcp FROM ver_impostos").left(10), "2025-07-01");
    EXPECT_EQ(label, "Atualizada: 01/07/2025");

    // The same dates again: nothing to load.
    QFile::remove(folder + "/ICMS_RJ.TXT");
    refresh(true);
    EXPECT_EQ(messages.lastText(), "Tabela atualizada");
    EXPECT_EQ(rates(), "EX 4.00 4.00 | RJ 22.00 22.00 | SP 18.00 12.00 | 2025-07-01");
}

TEST_P(TabIcmsTelaTest, ABadFileAMissingFileOrANoChangeNothing) {
    LocalFtpServer server(folder);
    ASSERT_TRUE(server.ready());
    pointAt(server.port());
    const QString before = rates();
    struct Case {
        const char* name;
        // An empty array means no rate file on the server.
        QByteArray file;     // empty: no rate file on the server
        const char* message;
    } cases[] = {
        {"a rate that is not a number", "SP18.0012.00\r\nRJ2x.0022.00\r\n",
         "O arquivo ICMS_RJ.TXT está incompleto ou fora do formato (linha 2)"},
        {"a line cut short", "SP18.0012.00\r\nRJ22.00\r\n", "O arquivo ICMS_RJ.TXT está incompleto ou fora do formato (linha 2)"},
        {"a file cut in transit", "SP18.0012.00\r\nRJ22.0022.", "O arquivo ICMS_RJ.TXT está incompleto ou fora do formato (linha 2)"},
        {"no file", {}, "Erro ao baixar tabela ICMS."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder + "/ICMS_RJ.TXT");
        if (!c.file.isEmpty()) writeFile(folder + "/ICMS_RJ.TXT", c.file);
        refresh(true);
        EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8(c.message))) << messages.lastText().toStdString();
        // Every refusal leaves the rates and the stored date unchanged.
        EXPECT_EQ(rates(), before);
    }
    writeFile(folder + "/ICMS_RJ.TXT", "SP18.0012.00\r\n");
    // Answering no shows no further message and keeps the old date on the label.
    refresh(false);
    EXPECT_EQ(messages.shown.size(), 1u) << "only the question";
    EXPECT_EQ(rates(), before);
    EXPECT_EQ(label, "Atualizada: 01/01/2025");
}

TEST_P(TabIcmsTelaTest, AnUnreachableServerIsSaid) {
    {
        // The server stops at the end of this scope, so the stored port no longer answers.
        LocalFtpServer closed(folder);
        ASSERT_TRUE(closed.ready());
        pointAt(closed.port());
    }
    refresh(true);
    EXPECT_EQ(messages.lastText(), "Erro ao acessar o Servidor FTP.");
    // SP keeps its seeded rate of 7.
    EXPECT_EQ(num("SELECT aliq FROM tabicms WHERE codigo = 'SP'"), 7);
}

TEST_P(TabIcmsTelaTest, StatesAreKeptOnTheRecordPage) {
    naJanela<TFrmTabICMS>("aCad_ICMS", [&](TFrmTabICMS& f) {
        EXPECT_EQ(f.windowTitle(), "Cadastro de ICMS - Estado: RJ");
        QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
        // Typed in lowercase, the code is stored as MG.
        QTest::keyClicks(f.DBCodigo, "mg");
        QTest::keyClicks(f.DBNome, "MINAS GERAIS");
        f.DBAliq->setValue(Money::fromDouble(12));
        f.DBAliqInt->setValue(Money::fromDouble(18));
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
        EXPECT_EQ(num("SELECT aliqint FROM tabicms WHERE codigo = 'MG'"), 18);

        // A second SP and a code that is not a state are refused with a message.
        for (const char* code : {"SP", "1"}) {
            SCOPED_TRACE(code);
            messages.clear();
            QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
            f.DBCodigo->clear();
            QTest::keyClicks(f.DBCodigo, code);
            QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
            EXPECT_FALSE(messages.lastText().isEmpty());
            // Cancelling leaves the refused record unsaved before the next attempt.
            QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
        }
    });
    // The three seeded states plus MG; neither refused code was added.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tabicms"), 4);
    EXPECT_EQ(text("SELECT nome FROM tabicms WHERE codigo = 'SP'"), "SAO PAULO");
}

ZC_DB_TEST_SUITE(TabIcmsTelaTest);
