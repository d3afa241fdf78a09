// "Atualização Cadastro de Livros" against a real FTP server on 127.0.0.1: packages the test writes,
// zips and signs with a key of its own are fetched in number order and applied whole; unsigned, cut
// or failing packages change nothing. The records' rules are checked on the database afterwards.
#include "CatalogFixture.h"
#include "FtpServer.h"
#include "catalog/CatalogPackage.h"
#include "catalog/CatalogUpdate.h"
#include "catalog/forms/FrmImpAut.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

using namespace zc;
using namespace zc::catalog;

namespace {

// A fixed-width line: each text at its position (counted from 1), blanks elsewhere.
QString rec(std::initializer_list<std::pair<int, QString>> fields, int length = 0) {
    // Starts as `length` blanks and grows only as a field needs; e.g. rec({{1, "F"}, {2,
    // "001234"}}) gives "F001234", and with length 176 the same text is followed by 169 blanks.
    // Later fields overwrite earlier ones where they overlap.
    QString line(length, QLatin1Char(' '));
    for (const auto& [pos, text] : fields) {
        // leftJustified pads with blanks up to pos - 1 + size, so a field past the current end
        // lands at its own position instead of being appended.
        if (line.size() < pos - 1 + text.size()) line = line.leftJustified(pos - 1 + text.size(), QLatin1Char(' '));
        line.replace(pos - 1, text.size(), text);
    }
    return line;
}

// A product record; an ISBN of 13 characters goes to the EAN field of the long layout.
QString product(const char* type, const char* code, const char* publisher, const QString& isbn, const char* title,
                const char* price, const char* status = " ") {
    // The publisher occupies positions 8–13 and the ISBN 14–23, just before "ECO" at 24. The fixed
    // 176 keeps the short layout's full width even when the trailing fields are blank.
    QString line = rec({{1, type}, {2, code}, {8, publisher}, {24, "ECO"}, {44, title}, {119, "2"}, {123, "2020"}, {133, "B"},
                        {134, "001"}, {137, status}, {138, "01/02/20"}, {146, price}, {154, "L"}, {155, "D"}, {156, "000555"},
                        {162, "0320"}, {166, "REF-9"}, {176, "R"}},
                       176);
    // A 13-character ISBN rebuilds the line at 197 characters: the EAN at positions 185–197, the
    // 176-character record copied over the start, and blanks at 177–184. Any other ISBN, an empty
    // one included, is padded to 10 and written over positions 14–23, so the record stays 176
    // long.
    if (isbn.size() == 13) line = rec({{185, isbn}}, 197).replace(0, 176, line);
    else line.replace(13, 10, isbn.leftJustified(10));
    return line;
}

// The count is zero-padded to six digits, e.g. header(5, "05/03/26") gives "VPHEAD
// 00000505/03/26". The count includes the header line itself, as apply() and the packages below
// show.
QString header(int count, const char* date) { return QStringLiteral("VPHEAD ") + QString::number(count).rightJustified(6, '0') + date; }

// Runs an external tool, feeds it input on stdin and returns its stdout. A non-zero exit code
// fails the test with the tool's stderr, but the caller still gets whatever was written.
// waitForFinished gives up after 30 seconds.
QByteArray run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

}  // namespace

class CatalogUpdateTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        // A skipped or failed fixture setup leaves no usable database, so nothing below should
        // run.
        if (IsSkipped() || HasFatalFailure()) return;
        m_site = tempPath() + "/site";
        m_work = tempPath() + "/work";
        QDir().mkpath(m_site);
        QDir().mkpath(m_work);
        // The run works in this directory, so the tests can check afterwards that it leaves no
        // files there.
        ctx->session().DirBase = m_work + "/";
        // The maker's key: the private half signs the test's packages, the public half is the setting.
        m_key = tempPath() + "/maker.pem";
        run("openssl", {"genpkey", "-algorithm", "ed25519", "-out", m_key});
        // A DER Ed25519 public key ends with the 32-byte raw key, so der.right(32) in Base64 is
        // what goes into chavepub for the VP site.
        const QByteArray der = run("openssl", {"pkey", "-in", m_key, "-pubout", "-outform", "DER"});
        conn().execute("UPDATE ftp_sites SET chavepub = :k WHERE finalidade = 'VP'", {{":k", QString::fromLatin1(der.right(32).toBase64())}});
    }
    void startServer() {
        m_server = std::make_unique<LocalFtpServer>(m_site);
        ASSERT_TRUE(m_server->ready());
        // Points the VP site row at the local server's port. The unreachable-site test skips this
        // and sets its own host and port.
        conn().execute("UPDATE ftp_sites SET host = '127.0.0.1', porta = :p, passivo = 1 WHERE finalidade = 'VP'", {{":p", m_server->port()}});
    }
    // VP<n>.zip holding VP<n>.txt, and VP<n>.sig beside it (unless unsigned).
    void publish(int n, const QStringList& lines, bool signedByMaker = true) {
        // The text is written outside the site directory, so only the zip and its signature are
        // published.
        const QString txt = tempPath() + QStringLiteral("/VP%1.txt").arg(n);
        QFile f(txt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Every line, the last included, ends in CRLF.
        f.write(lines.join("\r\n").toLatin1() + "\r\n");   // the maker's files are Windows-1252
        f.close();
        const QString zip = m_site + QStringLiteral("/VP%1.zip").arg(n);
        // Python's zipfile stores the text deflated under the bare name VP<n>.txt rather than its
        // temporary path.
        run("/usr/bin/python3", {"-c", "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z: "
                                       "z.write(sys.argv[2], sys.argv[3])",
                                 zip, txt, QStringLiteral("VP%1.txt").arg(n)});
        if (!signedByMaker) return;
        // Ed25519 signs the message itself, hence -rawin over the zip's bytes. The signature is
        // published in Base64.
        const QByteArray sig = run("openssl", {"pkeyutl", "-sign", "-inkey", m_key, "-rawin", "-in", zip});
        QFile s(m_site + QStringLiteral("/VP%1.sig").arg(n));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(sig.toBase64());
    }
    // Applies a package text directly, as the run does once it has read it.
    void apply(const QStringList& records, const char* date = "10/03/26") {
        // The header's count is the records plus the header line, so apply() always builds a
        // package whose count matches.
        QStringList lines{header(int(records.size()) + 1, date)};
        lines += records;
        // Skips FTP, signature and zip: the text goes straight through ReadCatalogPackage, with 1
        // as its second argument, into ApplyCatalogPackage.
        ApplyCatalogPackage(*ctx, ReadCatalogPackage(lines.join("\n").toLatin1(), 1));
    }
    // ultArq is read back from the stored update state. It is the number of the last package
    // applied: 0 before any, 3 after VP1 to VP3.
    int ultArq() { return ReadCatalogUpdateState(*ctx).ultArq; }

    QString m_site, m_work, m_key;
    std::unique_ptr<LocalFtpServer> m_server;
};

TEST_P(CatalogUpdateTest, ScreenAppliesTheWaitingPackagesInOrderUpToTheFirstMissing) {
    startServer();
    // Publisher record: code at 2, short name at 8, name at 14 and "01,15" at 44, which ends up in
    // ddd as 1,15. Past position 50 comes the address block.
    const QString publisherLine =
        rec({{1, "F"}, {2, "001234"}, {8, "EDUM"}, {14, QString::fromUtf8("EDIÇÕES UM")}, {44, "01,15"}, {49, "RUA DAS FLORES 10"}, {99, "CENTRO"},
             {119, "SAO PAULO"}, {139, "SP"}, {141, "01000-000"}, {209, "contato@editoraum.com.br"}});
    // By its header, package 1 has five lines: the header, a publisher, an S record, and two
    // products. One product has a 10-character ISBN and the other a 13-character one.
    publish(1, {header(5, "05/03/26"), publisherLine, rec({{1, "S"}, {2, "045"}, {8, "POESIA"}}),
                product("I", "001001", "001234", "8535902775", "O NOME DA ROSA", "00012,50"),
                product("I", "001002", "001234", "9788535914849", "O PENDULO", "00040,00")});
    // The line after the header's count is not applied.
    publish(2, {header(3, "12/03/26"), rec({{1, "P"}, {2, "001001"}, {8, "00012,50"}}),
                rec({{1, "D"}, {2, "001002"}, {8, "00050,00"}, {16, "X"}, {17, "10/03/26"}}),
                rec({{1, "P"}, {2, "001002"}, {8, "00099,00"}})});
    // Package 3 is only a header, yet it still counts: ultArq reaches 3 and its date is the one
    // shown.
    publish(3, {header(1, "19/03/26")});

    TFrmImpAut f(*ctx);
    f.show();
    // Before the run, the screen names the next package expected, VP1.
    EXPECT_EQ(f.Arquivo->text(), "VP1.TXT");
    EXPECT_EQ(f.windowTitle(), "Zelcora - Atualização Cadastro de Livros");
    EXPECT_EQ(f.BtnCancelar->text(), "Lembre-me depoi&s");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    EXPECT_EQ(f.LblOK->text(), "Operação concluída!");
    EXPECT_EQ(f.Data->text(), "19/03/26");
    // After applying 1 to 3, the run stops at the missing VP4, which becomes the next file
    // expected. Data shows the last applied header's date.
    EXPECT_EQ(f.Arquivo->text(), "VP4.TXT");
    EXPECT_EQ(f.BtnCancelar->text(), "&Sair");
    EXPECT_FALSE(f.BtnOK->isEnabled());
    EXPECT_EQ(ultArq(), 3);
    // The downloaded files are not left in the work directory.
    EXPECT_TRUE(QDir(m_work).entryList(QDir::Files).isEmpty());

    EXPECT_EQ(text("SELECT nome || '|' || ddd || '|' || endereco || '|' || cidade || '|' || email || '|' || ativo FROM cliforn "
                   "WHERE codigo = '001234' AND tipo = 'F'"),
              QString::fromUtf8("EDIÇÕES UM|1,15|RUA DAS FLORES 10|SAO PAULO|contato@editoraum.com.br|S"));
    EXPECT_EQ(text("SELECT nome FROM espec WHERE codigo = '045'"), "POESIA");
    db::Query q(conn(), "SELECT * FROM livros WHERE nbook = :n");
    q.bind(":n", "001001").exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("isbn1"), "8535902775");   // a record shorter than 185 characters: the ISBN-10 field
    EXPECT_EQ(q.str("title"), "O NOME DA ROSA");
    // Raw money values are in ten-thousandths: 125000 is 12,50, the product's list price.
    EXPECT_EQ(q.money("list"), Money::fromRaw(125000));
    EXPECT_EQ(q.money("sellpr"), Money::fromRaw(143700));   // the price record cuts 14.375 to 14.37
    EXPECT_EQ(q.str("moeda"), "R$");
    EXPECT_EQ(q.toInt("qtpag"), 320);
    EXPECT_EQ(q.str("nsuppl"), "REF-9");
    EXPECT_EQ(q.str("statcd").trimmed(), "");   // "P" leaves the status alone
    // dtcad comes from package 1's header date, 05/03/26, and dtatual from package 2's, 12/03/26.
    EXPECT_EQ(q.date("dtcad"), QDate(2026, 3, 5));
    EXPECT_EQ(q.date("dtatual"), QDate(2026, 3, 12));
    q.bind(":n", "001002").exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("isbn1"), "9788535914849");
    EXPECT_EQ(q.money("list"), Money::fromUnits(50));   // the line after the count was not applied
    EXPECT_EQ(q.str("statcd"), "X");
    EXPECT_EQ(q.str("statdt"), "10/03/26");
    // Each of the two products got a stock row for branch 001 flagged atualizar = 'S'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE filial = '001' AND atualizar = 'S'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE op = 'AltCadLv_WZ'"), 2);
    // The P record logs the new price both in cliforn and in obs.
    EXPECT_EQ(text("SELECT cliforn || '|' || obs FROM logus WHERE op = 'AltPrSt_WZ' AND nbook = '001001'"), "12,50|Novo Preço: 12,50");

    // Nothing further on the site: the run connects, finds no package and changes nothing.
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    TFrmImpAut again(*ctx);
    again.show();
    QTest::mouseClick(again.BtnOK, Qt::LeftButton);
    EXPECT_EQ(again.LblOK->text(), "Operação concluída!");
    // With no package opened, the OK button stays enabled, unlike in the failing cases below.
    EXPECT_TRUE(again.BtnOK->isEnabled());
    EXPECT_EQ(ultArq(), 3);
}

TEST_P(CatalogUpdateTest, PackagesThatCannotBeTrustedOrAppliedChangeNothing) {
    startServer();
    // Each case is published as VP1 and run through the screen. It must leave ultArq, livros,
    // estoque, logus and the work directory untouched, showing its own message first and
    // kCatalogUpdateProblem last.
    struct Case {
        const char* what;
        QStringList lines;
        bool signedByMaker;
        const char* message;
    };
    // The unsigned package carries a Q record with SQL that must not run. The failing statement
    // sits between two sound products, so livros staying empty shows the first product was undone
    // as well.
    const Case cases[] = {
        {"unsigned", {header(2, "05/03/26"), rec({{1, "Q"}, {2, "DELETE FROM cliforn"}})}, false, "não tem uma assinatura válida"},
        {"count larger than the lines", {header(3, "05/03/26"), product("I", "001001", "000001", "", "ROSA", "00010,00")}, true,
         "tem 2 linhas e o cabeçalho indica 3"},
        {"price not a number", {header(2, "05/03/26"), product("I", "001001", "000001", "", "ROSA", "000AB,00")}, true,
         "valor numérico inválido"},
        {"failing statement", {header(4, "05/03/26"), product("I", "001001", "000001", "", "ROSA", "00010,00"),
                               rec({{1, "Q"}, {2, "UPDATE tabela_que_nao_existe SET x = 1"}}), product("I", "001002", "000001", "", "PENDULO", "00010,00")},
         true, "Erro ao executar linha 2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same VP1.zip.
        publish(1, c.lines, c.signedByMaker);
        messages.clear();
        TFrmImpAut f(*ctx);   // once a package was opened, the form's button stays disabled
        f.show();
        QTest::mouseClick(f.BtnOK, Qt::LeftButton);
        EXPECT_FALSE(f.BtnOK->isEnabled());
        EXPECT_EQ(f.Arquivo->text(), "VP1.TXT");
        ASSERT_EQ(messages.shown.size(), 2u);
        EXPECT_TRUE(messages.shown.front().text.contains(QString::fromUtf8(c.message))) << messages.shown.front().text.toStdString();
        EXPECT_EQ(messages.lastText(), kCatalogUpdateProblem);
        EXPECT_EQ(ultArq(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM estoque"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM logus"), 0);
        EXPECT_TRUE(QDir(m_work).entryList(QDir::Files).isEmpty());
        // An unsigned publish writes no .sig, so removing it after every case keeps a stale
        // signature from sitting beside a later zip.
        QFile::remove(m_site + "/VP1.sig");
    }

    // Once the maker publishes a sound package, the same number is fetched again and applied.
    publish(1, {header(2, "05/03/26"), product("I", "001001", "000001", "", "ROSA", "00010,00")});
    // The package keeps number 1 because ultArq stayed 0 through every refused case.
    messages.clear();
    TFrmImpAut f(*ctx);
    f.show();
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ultArq(), 1);
    EXPECT_EQ(text("SELECT title FROM livros"), "ROSA");
}

TEST_P(CatalogUpdateTest, SiteThatCannotBeReachedIsAnErrorNotTheEnd) {
    // No local server is started here; the VP site points at port 1 on the loopback, so connecting
    // fails.
    conn().execute("UPDATE ftp_sites SET host = '127.0.0.1', porta = 1 WHERE finalidade = 'VP'");
    TFrmImpAut f(*ctx);
    f.show();
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    ASSERT_FALSE(messages.shown.empty());
    // The last message comes from the FTP connection step.
    EXPECT_EQ(messages.shown.back().caption, "Conexão ao Servidor FTP");
    EXPECT_NE(f.LblOK->text(), "Operação concluída!");
    // An unreachable site is reported as an error and is not taken as having no more packages: the
    // screen does not report completion and ultArq stays 0.
    EXPECT_EQ(ultArq(), 0);
}

// A product kept by hand in full is left alone; an ISBN already registered under another code (in
// either form) merges that code into the record's; used copies are never duplicates.
TEST_P(CatalogUpdateTest, ProductRecordsRespectLocksAndMergeDuplicatesByIsbn) {
    addSupplier("000100", "EDITORA UM");
    addProduct("LOCKED", "9780000000001", "MEU TITULO", "000100");
    // flagdados and flagpr are both set, so the A record must change neither title nor price, and
    // it adds no stock or log row.
    conn().execute("UPDATE livros SET flagdados = 1, flagpr = 1, list = 99, sellpr = 99 WHERE nbook = 'LOCKED'");
    addProduct("LVL001", "0306406152", "DUPLICATA LOCAL", "000100");    // ISBN-10 of 9780306406157
    addProduct("LVU001", "9780306406157", "USADO", "000100");
    conn().execute("UPDATE livros SET statcd = 'U' WHERE nbook = 'LVU001'");
    addProduct("LVM001", "9788500000028", "MANUAL", "000100");
    conn().execute("UPDATE livros SET flagdados = 1, title = 'TITULO MANUAL' WHERE nbook = 'LVM001'");
    // LVL001 gets a sale line and a stock of 4 in branch 001, so the merge can be seen to carry
    // both over to 001001.
    conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (1, 'LVL001', 2)");
    conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('LVL001', '001', 4, 0, 0)");

    // 001001's 13-character ISBN matches LVL001's 10-character form and LVU001's ISBN; 001002's
    // matches LVM001.
    apply({product("A", "LOCKED", "000100", "9780000000001", "TITULO DO CATALOGO", "00010,00"),
           product("I", "001001", "000100", "9780306406157", "DO CATALOGO", "00020,00"),
           product("I", "001002", "000100", "9788500000028", "OUTRO DO CATALOGO", "00030,00"),
           rec({{1, "J"}, {2, "001002"}, {8, "001002"}})});
    EXPECT_EQ(text("SELECT title || '|' || CAST(list AS INTEGER) FROM livros WHERE nbook = 'LOCKED'"), "MEU TITULO|99");
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE nbook = 'LOCKED'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE nbook = 'LOCKED'"), 0);
    // The local duplicate's line and stock now belong to the catalogue's code; the used copy stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE nbook = 'LVL001'"), 0);
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nped = 1"), "001001");
    EXPECT_EQ(text("SELECT disp FROM estoque WHERE nbook = '001001' AND filial = '001'"), "4");
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE nbook = 'LVU001'"), 1);
    // The JuntarLv log sits on the surviving code and names the absorbed code in cliforn.
    EXPECT_EQ(text("SELECT cliforn FROM logus WHERE op = 'JuntarLv' AND nbook = '001001'"), "LVL001");
    // A duplicate whose data was kept by hand survives under the catalogue's code.
    EXPECT_EQ(text("SELECT title FROM livros WHERE nbook = '001002'"), "TITULO MANUAL");
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE nbook = 'LVM001'"), 0);
}

TEST_P(CatalogUpdateTest, RemovalPublisherAndMergeRecords) {
    addSupplier("000100", "EDITORA UM");
    addSupplier("000200", "EDITORA DOIS");
    addProduct("000010", "", "VENDIDO", "000100");
    addProduct("000020", "", "SEM MOVIMENTO", "000100");
    addProduct("000030", "", "SEM TRAVA", "000100");
    // 000010 and 000020 are kept by hand, while 000010 and 000030 have sale lines, giving the
    // three E records three different cases.
    conn().execute("UPDATE livros SET flagdados = 1 WHERE nbook IN ('000010', '000020')");
    conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (1, '000010', 1), (2, '000030', 1)");
    // A publisher line of exactly 50 characters carries no address block.
    const QString exactly50 = rec({{1, "F"}, {2, "000300"}, {8, "TRES"}, {14, "EDITORA TRES"}, {44, "01,00"}, {49, "RU"}});
    ASSERT_EQ(exactly50.size(), 50);
    // Records in order: three removals, an F for an existing publisher, a new publisher, a J from
    // 000030 to 000010, a U merging 000200 into 000100, and a U aimed at the missing code 999999.
    apply({rec({{1, "E"}, {2, "000010"}, {8, "000100"}}), rec({{1, "E"}, {2, "000020"}}), rec({{1, "E"}, {2, "000030"}}),
           rec({{1, "F"}, {2, "000100"}, {8, "NOVO"}, {14, "NOME NOVO"}}), exactly50,
           rec({{1, "J"}, {2, "000030"}, {8, "000010"}}), rec({{1, "U"}, {2, "000200"}, {8, "000100"}}),
           rec({{1, "U"}, {2, "000100"}, {8, "999999"}})});
    // Removing a product that has sales marks it X and inactive (ativo 0) instead of deleting it.
    EXPECT_EQ(text("SELECT statcd || ativo FROM livros WHERE nbook = '000010'"), "X0");
    // 000020 was kept by hand but had no sales, and it is deleted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE nbook = '000020'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE nbook = '000030'"), 1);   // "J" leaves the old row
    // The J record moves 000030's sale line to 000010.
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nped = 2"), "000010");
    EXPECT_EQ(text("SELECT nome FROM cliforn WHERE codigo = '000100'"), "EDITORA UM");   // existing publishers never change
    // "01,00" becomes ddd 1. The new publisher is active (S) and has no address, so endereco stays
    // NULL.
    EXPECT_EQ(text("SELECT nome || '|' || ddd || '|' || COALESCE(endereco, '-') || '|' || ativo FROM cliforn WHERE codigo = '000300'"),
              "EDITORA TRES|1|-|S");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '000200'"), 0);   // merged into 000100
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '000100'"), 1);   // a merge into a missing code is skipped
}

ZC_DB_TEST_SUITE(CatalogUpdateTest);
