/*
 * Checks the product type register and the download of the tax tables, using the fixture database.
 * Helpers such as NovoTpProd, ProductTypeProblem, ApplyTypeMarkup, the file parsers and
 * CompareTaxTableVersion are called directly. TFrmCadTipoProd is driven through clicks, while
 * messages records each text shown and hands queued answers to each question. TaxTableRefreshTest
 * writes a version file, an NCM file and an IBPT file into a temporary folder and serves them from
 * LocalFtpServer. It points the tables FTP site at that server and presses the refresh button,
 * then compares table snapshots to show that a failed refresh changes nothing.
 */
#include "CatalogFixture.h"
#include "FtpServer.h"
#include "catalog/FtpSites.h"
#include "catalog/ProductTypes.h"
#include "catalog/TaxTableUpdate.h"
#include "catalog/forms/FrmCadTipoProd.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace zc;
using namespace zc::catalog;

namespace {

// Fills every field a complete type needs (normal regime).
void fillType(TFrmCadTipoProd& f) {
    f.DBNome->setText("LIVROS IMPORTADOS");
    f.DBNCM->setText("49019900");
    // Every rate editor gets 1, so no rate is blank and any rate saved later can be traced back to
    // this value.
    for (core::MoneyEdit* m : f.Rates) m->setValue(Money::fromUnits(1));
    for (QComboBox* c : {f.CbOrigem, f.CbSecao, f.CbCSTIPIE, f.CbCSTIPIS, f.CbCSTPIS, f.CbCSTCOFINS, f.CbCSTPISE, f.CbCSTCOFINSE})
        c->setCurrentIndex(0);
    // findData looks the CST up by its data rather than its position; if no item carried "00", the
    // result -1 would leave the combo with no selection.
    f.CbCST->setCurrentIndex(f.CbCST->findData("00"));
}

// An ASSERT here only returns from this helper, so the caller goes on after a failed open. The
// QFile closes at the end of the scope, which flushes the bytes before the server reads them.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray versionLine(const char* version, const char* dtIbpt, const char* dtCest) {
    // "%-10s" pads the version to ten characters. versionLine("25.1.A", "01/06/25", "15/05/25")
    // gives "25.1.A    01/06/2515/05/2501/01/2501/01/25\r\n", which ParseVersionFile reads as an
    // IBPT date of 2025-06-01.
    return QString::asprintf("%-10s%s%s01/01/2501/01/25\r\n", version, dtIbpt, dtCest).toLatin1();
}

}  // namespace

// Its TEST_P tests run only through the ZC_DB_TEST_SUITE instantiation at the end of the file.
class ProductTypesTest : public CatalogDbTest {};

TEST_P(ProductTypesTest, NextTypeCodes) {
    // The fixture already holds type 'L', but "001" still comes first, so non-numeric codes are
    // left out. The next code is the highest numeric one plus one, padded to three digits: 005
    // gives 006 and 099 gives 100.
    EXPECT_EQ(NovoTpProd(conn()), "001");
    conn().execute("INSERT INTO tipo_produto (codigo) VALUES ('005')");
    EXPECT_EQ(NovoTpProd(conn()), "006");
    conn().execute("INSERT INTO tipo_produto (codigo) VALUES ('099')");
    EXPECT_EQ(NovoTpProd(conn()), "100");
    conn().execute("INSERT INTO tipo_produto (codigo) VALUES ('150')");
    EXPECT_EQ(NovoTpProd(conn()), "151");
}

TEST_P(ProductTypesTest, CompletenessAndTheCestRule) {
    QVariantMap rec{{"codigo", "002"}, {"nome", "X"},      {"classfisc", "85171231"}, {"icms", 18},  {"ipi", 0},
                    {"redicms", 0},    {"cstipis", "50"},  {"cstipie", "00"},         {"un", "UN"},  {"st", 0},
                    {"origem", 0},     {"margem", 30},     {"cstpis", "01"},          {"cstcofins", "01"},
                    {"pis", 1.65},     {"cofins", 7.6},    {"ibpt", 18},              {"cstpise", "50"},
                    {"cstcofinse", "50"}, {"secao", 1},    {"ibpt_fed", 13.45},       {"csosn", "500"}};
    // The result is the first problem found, or an empty string when the record can be saved.
    // Under the last argument 1, csosn 500 makes CEST required.
    EXPECT_EQ(ProductTypeProblem(conn(), rec, true, 1), QString::fromUtf8("O campo CEST é obrigatório para este CST ICMS"));
    rec["csosn"] = "102";
    // csosn 102 drops the CEST requirement, and the record is otherwise complete.
    EXPECT_EQ(ProductTypeProblem(conn(), rec, true, 1), QString());
    rec["cstnac"] = "60";
    // Under 3 the cstnac of 60 brings the requirement back, even though csosn is still 102.
    EXPECT_EQ(ProductTypeProblem(conn(), rec, true, 3), QString::fromUtf8("O campo CEST é obrigatório para este CST ICMS"));
    rec["cest"] = "2106200";
    EXPECT_EQ(ProductTypeProblem(conn(), rec, true, 3), QString());
    // Each key is removed from a copy, so rec stays complete for the next check.
    for (const char* missing : {"secao", "ibpt_fed", "cstcofinse"}) {
        QVariantMap r = rec;
        r.remove(QString::fromLatin1(missing));
        EXPECT_EQ(ProductTypeProblem(conn(), r, true, 3), "Todos os campos devem ser preenchidos") << missing;
    }
    // 'L' is the fixture's own type, so the duplicate-code check is reached once the other checks
    // pass.
    rec["codigo"] = "L";
    EXPECT_EQ(ProductTypeProblem(conn(), rec, true, 3), QString::fromUtf8("Código já cadastrado!"));
}

TEST_P(ProductTypesTest, RegisterATypeThroughTheScreen) {
    TFrmCadTipoProd form(*ctx);
    form.show();
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    // Incluir opens the record page with the next free code and the default unit. Under the
    // fixture's setup the ICMS tab is shown and the Simples tab is hidden.
    ASSERT_TRUE(form.onRecordPage());
    EXPECT_EQ(form.DBCodigo->text(), "001");
    EXPECT_EQ(form.DBUn->text(), "UN");
    EXPECT_TRUE(form.PgImpostos->isTabVisible(form.PgImpostos->indexOf(form.TabICMS)));
    EXPECT_FALSE(form.PgImpostos->isTabVisible(form.PgImpostos->indexOf(form.TabSimples)));
    fillType(form);
    // The NCM's tax-burden data come from the ibpt table when the NCM is confirmed.
    conn().execute("INSERT INTO ibpt (ncm, cest, descricao, nac_fed, imp_fed, est, mun) VALUES ('85171231', '2106200', 'CELULARES', 10, 20, 18, 2)");
    // The name is cleared so that confirming the NCM can fill it from the ibpt row.
    form.DBNome->clear();
    type(form.DBNCM, "85171231");
    QTest::keyClick(form.DBNCM, Qt::Key_Return);
    EXPECT_EQ(form.DBNome->text(), "CELULARES");
    EXPECT_EQ(form.DBCest->text(), "2106200");
    // fillType set the origin to index 0, so nac_fed (10) is copied into the federal rate rather
    // than imp_fed (20).
    EXPECT_EQ(form.Rates.value("ibpt_fed")->value(), Money::fromUnits(10)) << "national origin: the national federal rate";
    EXPECT_EQ(form.Rates.value("ibpt_mun")->value(), Money::fromUnits(2));
    // The NCM data are put back, CEST is cleared and the section is left blank. The blank section
    // trips the completeness check first.
    form.DBNome->setText("LIVROS IMPORTADOS");
    form.DBNCM->setText("49019900");
    form.DBCest->clear();
    form.CbSecao->setCurrentIndex(-1);
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Todos os campos devem ser preenchidos");
    form.CbSecao->setCurrentIndex(0);
    // CST 60 brings up the MVA tab and makes CEST required, so the next confirm stops on the CEST
    // message.
    form.CbCST->setCurrentIndex(form.CbCST->findData("60"));
    EXPECT_TRUE(form.PgImpostos->isTabVisible(form.PgImpostos->indexOf(form.TabMVA)));
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("O campo CEST é obrigatório para este CST ICMS"));
    form.DBCest->setText("2106200");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    // On save the record is stamped with cadlocal 'S'.
    EXPECT_EQ(text("SELECT nome || '|' || cstnac || '|' || cest || '|' || cadlocal FROM tipo_produto WHERE codigo = '001'"),
              "LIVROS IMPORTADOS|60|2106200|S");
    // This matches the 1 that fillType put into every rate editor.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT mva_sp FROM tipo_produto WHERE codigo = '001'").toDouble(), 1);

    // A type in use cannot be deleted.
    addSupplier("800001", "EDITORA");
    // The product lands on type 'L', so deleting 'L' is refused and both types, 'L' and '001',
    // stay.
    addProduct("AAA001", nullptr, "LIVRO", "800001");
    form.GrdManutencao->setCurrentRow(form.Tabela()->findByKey({{"codigo", "L"}}));
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Há produtos deste tipo. Não é possível excluí-lo"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tipo_produto"), 2);
}

TEST_P(ProductTypesTest, MarkupAppliedToTheTypesProductsSparesHandSetPrices) {
    addSupplier("800001", "EDITORA");
    addProduct("AAA001", nullptr, "A", "800001");
    addProduct("AAA002", nullptr, "B", "800001");
    conn().execute("UPDATE livros SET list = 19.90");
    conn().execute("UPDATE livros SET flagpr = 1 WHERE nbook = 'AAA002'");
    // The call returns the number of products repriced. AAA002 is skipped because flagpr marks a
    // hand-set price.
    EXPECT_EQ(ApplyTypeMarkup(*ctx, "L", 10, 0), 1);
    // 19.90 plus 10% is 21.89, which is stored as 22.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = 'AAA001'").toDouble(), 22);
    // AAA002 keeps the 50 it was created with.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = 'AAA002'").toDouble(), 50);
}

TEST(TaxTableFiles, ReadersRefuseCutAndMalformedLines) {
    // The version line is fixed-width, and a line shorter than its last field throws instead of
    // yielding a partial date.
    EXPECT_EQ(ParseVersionFile(versionLine("25.1.A", "01/06/25", "15/05/25")).dtIbpt, QDate(2025, 6, 1));
    EXPECT_THROW(ParseVersionFile("25.1.A    01/06/2"), std::runtime_error);
    // An NCM line may carry a CEST or not; both lines parse.
    EXPECT_EQ(ParseNcmFile("49019900           LIVROS\r\n85171231  2106200  TELEFONES\r\n").size(), 2);
    // After the NCM come four rates, each five characters wide: "13.4515.4520.00 0.00" reads as
    // 13.45, 15.45, 20.00 and 0.00, so impFed is the second rate.
    EXPECT_EQ(ParseIbptFile("49019900  13.4515.4520.00 0.00\n", "IBPT_RJ.TXT").front().impFed, 15.45);
    const char* bad[] = {"49019900  13.4515.4520.00 0.00",         // no line end: cut in transit
                         "49019900  13.4515.4520.\n",               // rates cut
                         "49019900  13.45ABCDE20.00 0.00\n",        // not a number
                         "4901X900  13.4515.4520.00 0.00\n",        // not an NCM
                         "\r\n"};                                   // nothing in it
    for (const char* b : bad) {
        SCOPED_TRACE(b);
        EXPECT_THROW(ParseIbptFile(b, "IBPT_RJ.TXT"), std::runtime_error);
    }
    // A cut last line fails the whole NCM file, not just that line.
    EXPECT_THROW(ParseNcmFile("49019900           LIVROS\r\n8517"), std::runtime_error);
    // The first argument is the downloaded stamp and the second the stored one. 0 means nothing
    // newer, 1 means only the CEST date is newer, and 2 means the IBPT date is newer. These match
    // the refresh results 0, 1 and 2 below.
    EXPECT_EQ(CompareTaxTableVersion({"1", QDate(2025, 6, 1), QDate(2025, 5, 15)}, {"1", QDate(2025, 6, 1), QDate(2025, 5, 15)}), 0);
    EXPECT_EQ(CompareTaxTableVersion({"1", QDate(2025, 6, 1), QDate(2025, 5, 16)}, {"1", QDate(2025, 6, 1), QDate(2025, 5, 15)}), 1);
    EXPECT_EQ(CompareTaxTableVersion({"1", QDate(2025, 7, 1), QDate(2025, 5, 15)}, {"1", QDate(2025, 6, 1), QDate(2025, 5, 15)}), 2);
    EXPECT_EQ(CompareTaxTableVersion({"1", QDate(2025, 5, 1), QDate(2025, 5, 1)}, {"1", QDate(2025, 6, 1), QDate(2025, 5, 15)}), 0)
        << "an older stamp never replaces a newer one";
    // An empty stored stamp counts as older than any download.
    EXPECT_EQ(CompareTaxTableVersion({"1", QDate(2025, 5, 1), QDate(2025, 5, 1)}, {}), 2);
}

class TaxTableRefreshTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        // If the base setup skipped or failed, there is no database to seed.
        if (IsSkipped() || HasFatalFailure()) return;
        folder = tempPath() + "/ftp";
        QDir().mkpath(folder);
        // 'L' is national and '002' is imported (origin 1) with no name. That lets the refresh
        // show which rate each origin takes and that a missing name is filled.
        conn().execute("UPDATE tipo_produto SET origem = 0 WHERE codigo = 'L'");
        conn().execute("INSERT INTO tipo_produto (codigo, nome, classfisc, origem) VALUES ('002', NULL, '85171231', 1)");
        writeFile(folder + "/VER_IMPOSTOS.TXT", versionLine("25.1.A", "01/06/25", "15/05/25"));
        writeFile(folder + "/NCM.TXT", "49019900           LIVROS\r\n85171231  2106200  TELEFONES CELULARES\r\n");
        // For 85171231 the rates are nac_fed 13.45, imp_fed 15.45, est 20.00 and mun 1.50.
        writeFile(folder + "/IBPT_RJ.TXT", "49019900   0.00 0.00 0.00 0.00\r\n85171231  13.4515.4520.00 1.50\r\n");
    }
    // Stores the site under kFtpTabelas; the refresh reads its host, port and login from there.
    void pointAt(int port, const QString& user = {}, const QString& password = {}) {
        net::FtpSite site;
        site.host = "127.0.0.1";
        site.port = port;
        site.user = user;
        site.password = password;
        site.timeoutSeconds = 20;
        WriteFtpSite(*ctx, kFtpTabelas, site);
    }
    // Clicks "I&BPT/CEST" on the product type screen and answers Yes to its question.
    int refresh() {
        TFrmCadTipoProd form(*ctx);
        form.show();
        messages.clear();
        // A single Yes is queued for the confirmation question, so any further question would find
        // no answer.
        messages.answers = {true};
        const int result = form.BtnCancelar2Click();
        // The label is read before the form goes out of scope.
        versionLabel = form.LblVersao->text();
        return result;
    }
    // Dumps ibpt, the version row and the types as text. COALESCE keeps NULLs visible, so any
    // change to these tables changes the string.
    QString snapshot() {
        QStringList out;
        for (const char* sql : {"SELECT ncm || '|' || COALESCE(cest, '') || '|' || COALESCE(descricao, '') || '|' || COALESCE(nac_fed, -1) FROM ibpt ORDER BY ncm",
                                "SELECT COALESCE(ver_ibpt, '') || '|' || COALESCE(CAST(dtibpt AS VARCHAR(20)), '') FROM ver_impostos",
                                "SELECT codigo || '|' || COALESCE(nome, '') || '|' || COALESCE(ibpt_fed, -1) FROM tipo_produto ORDER BY codigo"}) {
            zc::db::Query q(conn(), sql);
            q.exec();
            while (q.next()) out << q.value(0).toString();
        }
        return out.join('\n');
    }
    QString folder, versionLabel;
};

TEST_P(TaxTableRefreshTest, LoadsTheNewerTablesFromTheServerAndRefreshesTheTypes) {
    LocalFtpServer server(folder, "ftp", "tabelas", "s3gredo");
    ASSERT_TRUE(server.ready());
    pointAt(server.port(), "tabelas", "s3gredo");
    EXPECT_TRUE(text("SELECT senha FROM ftp_sites WHERE finalidade = 'Tabelas'").startsWith("enc1:")) << "the password is kept sealed";
    // 2 means the IBPT date was newer, so both the NCM table and the rate table were loaded.
    EXPECT_EQ(refresh(), 2);
    ASSERT_EQ(messages.lastText(), "Tabelas e Cadastro de Tipo de Produto atualizados");
    EXPECT_EQ(text("SELECT cest FROM ibpt WHERE ncm = '85171231'"), "2106200");
    EXPECT_EQ(text("SELECT descricao FROM ibpt WHERE ncm = '85171231'"), "TELEFONES CELULARES");
    // The est rate of 20 comes from the IBPT file's third field.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT est FROM ibpt WHERE ncm = '85171231'").toDouble(), 20);
    EXPECT_EQ(text("SELECT ver_ibpt FROM ver_impostos"), "25.1.A");
    EXPECT_EQ(zc::db::Query::toDate(conn().scalar("SELECT dtcest FROM ver_impostos")), QDate(2025, 5, 15));
    EXPECT_EQ(versionLabel, QString::fromUtf8("Versão: 25.1.A"));
    // The imported type takes the imported federal rate, its name and CEST from the table.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT ibpt_fed FROM tipo_produto WHERE codigo = '002'").toDouble(), 15.45);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT ibpt_mun FROM tipo_produto WHERE codigo = '002'").toDouble(), 1.5);
    EXPECT_EQ(text("SELECT nome || '|' || cest FROM tipo_produto WHERE codigo = '002'"), "TELEFONES CELULARES|2106200");
    EXPECT_EQ(text("SELECT nome FROM tipo_produto WHERE codigo = 'L'"), "LIVROS") << "a name is kept";

    // The same stamps again: nothing else is downloaded and nothing is said.
    QFile::remove(folder + "/NCM.TXT");
    EXPECT_EQ(refresh(), 0);
    EXPECT_EQ(messages.shown.size(), 1u) << "only the question";

    // Only a newer NCM/CEST table: the NCM file is loaded, the rates stay.
    writeFile(folder + "/VER_IMPOSTOS.TXT", versionLine("25.1.A", "01/06/25", "20/05/25"));
    writeFile(folder + "/NCM.TXT", "85171231  2106200  CELULARES\r\n");
    QFile::remove(folder + "/IBPT_RJ.TXT");
    EXPECT_EQ(refresh(), 1);
    EXPECT_EQ(text("SELECT descricao FROM ibpt WHERE ncm = '85171231'"), "CELULARES");
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT est FROM ibpt WHERE ncm = '85171231'").toDouble(), 20);
}

TEST_P(TaxTableRefreshTest, ATruncatedOrMissingTableLeavesEveryTableAsItWas) {
    LocalFtpServer server(folder);
    ASSERT_TRUE(server.ready());
    pointAt(server.port());
    // This earlier row must survive every failed refresh below.
    conn().execute("INSERT INTO ibpt (ncm, cest, descricao, nac_fed) VALUES ('49019900', '', 'ANTIGA', 1)");
    const QString before = snapshot();

    // The second line is cut mid-rate. The error names the file and the line, and nothing is
    // written.
    writeFile(folder + "/IBPT_RJ.TXT", "49019900   0.00 0.00 0.00 0.00\r\n85171231  13.4515.4");
    EXPECT_EQ(refresh(), -1);
    EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8("O arquivo IBPT_RJ.TXT está incompleto ou fora do formato (linha 2)")))
        << messages.lastText().toStdString();
    EXPECT_EQ(snapshot(), before);

    // The NCM file now has a malformed line; the state is unchanged again.
    writeFile(folder + "/NCM.TXT", "49019900           LIVROS\r\nXX\r\n");
    EXPECT_EQ(refresh(), -1);
    EXPECT_EQ(snapshot(), before);

    QFile::remove(folder + "/NCM.TXT");
    // A missing NCM file is a download error, with its own message.
    EXPECT_EQ(refresh(), -1);
    EXPECT_EQ(messages.lastText(), "Erro ao baixar tabela NCM.");
    EXPECT_EQ(snapshot(), before);

    // A version file that cannot be parsed also ends in -1 and leaves everything as it was.
    writeFile(folder + "/VER_IMPOSTOS.TXT", "garbage");
    EXPECT_EQ(refresh(), -1);
    EXPECT_EQ(snapshot(), before);
}

TEST_P(TaxTableRefreshTest, UnreachableAndDroppingServersAndTypesWithoutNcm) {
    {
        // The server stops when this scope ends, so the port refuses connections.
        LocalFtpServer closed(folder);   // started and stopped: the port refuses
        ASSERT_TRUE(closed.ready());
        pointAt(closed.port());
    }
    EXPECT_EQ(refresh(), -1);
    EXPECT_EQ(messages.lastText(), "Erro ao acessar o Servidor FTP.");
    {
        // The "drop" server accepts and then cuts the session, which gives the same FTP error.
        LocalFtpServer dropping(folder, "drop");
        ASSERT_TRUE(dropping.ready());
        pointAt(dropping.port());
        EXPECT_EQ(refresh(), -1);
        EXPECT_EQ(messages.lastText(), "Erro ao acessar o Servidor FTP.");
    }
    LocalFtpServer server(folder);
    ASSERT_TRUE(server.ready());
    pointAt(server.port());
    // Without the version file the refresh fails before anything else is fetched.
    QFile::remove(folder + "/VER_IMPOSTOS.TXT");
    EXPECT_EQ(refresh(), -1);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Erro ao baixar arquivo de Versões da Tabela de Impostos."));

    conn().execute("INSERT INTO tipo_produto (codigo, nome) VALUES ('003', 'SEM NCM')");
    // The version file is still missing here, so the missing-NCM check runs before any download.
    // It returns 0 and leaves ibpt empty.
    EXPECT_EQ(refresh(), 0);
    EXPECT_EQ(messages.lastText(), "Existem itens sem NCM. Corrija antes de continuar");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ibpt"), 0);
}

ZC_DB_TEST_SUITE(ProductTypesTest);
ZC_DB_TEST_SUITE(TaxTableRefreshTest);
