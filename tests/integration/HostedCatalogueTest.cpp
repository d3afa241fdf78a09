/*
 * Runs the hosted-catalogue lookups of TFrmSincAPI against a throwaway MariaDB database.
 * HostedCatalogue creates that database, fills it with one LIVROS row and its SINOPSE, and drops
 * it on destruction. The fixture's SetUp saves the database's connection settings into the
 * catalogue context, so each test's Api reads the hosted rows from there. When ZC_MYSQL_HOST is
 * empty the tests are skipped locally but fail under CI. The tests check which fields a lookup
 * fills for the register and catalogue targets, the buffer-row lookup, and how synopses on lv_mp
 * are shortened or fetched.
 */
#include "catalog/WebCatalog.h"
#include "catalog_register/CatalogFixture.h"
#include "integration/FrmSincAPI.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace zc;
using Api = integration::TFrmSincAPI;

namespace {

// The maker's hosted catalogue: a database of its own on the test MariaDB server, with one product.
class HostedCatalogue {
public:
    // Without ZC_MYSQL_HOST nothing is created and dbName stays empty, so available() reports
    // false and the destructor drops nothing.
    HostedCatalogue() {
        if (qEnvironmentVariableIsEmpty("ZC_MYSQL_HOST")) return;
        // The process id plus this counter keeps names apart when several fixtures are built in
        // one run; for pid 4321 the names are zc_sinc_4321_1, then zc_sinc_4321_2.
        static int n = 0;
        settings.dbHost = qEnvironmentVariable("ZC_MYSQL_HOST");
        settings.dbPort = qEnvironmentVariableIntValue("ZC_MYSQL_PORT");
        settings.dbUser = qEnvironmentVariable("ZC_MYSQL_USER");
        settings.dbName = QStringLiteral("zc_sinc_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        // Runs over a connection with no default database, since the database doesn't exist yet.
        run(QString(), {QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(settings.dbName)});
        // The single product H00001 carries ISBN 9788535902778; the tests find it either by that
        // ISBN or by its NBOOK.
        run(settings.dbName,
            {"CREATE TABLE LIVROS (NBOOK VARCHAR(6), ISBN1 VARCHAR(13), TITLE VARCHAR(75), AUTHOR VARCHAR(20), AUTOR VARCHAR(100), "
             "PUBLISHER VARCHAR(6), SUBJ1 VARCHAR(3), PESO FLOAT, ANO VARCHAR(4), EDITION VARCHAR(4), QTPAG INT, BINDING VARCHAR(1), "
             "ALTURA FLOAT, LARGURA FLOAT, LOMBADA FLOAT, DTLCTO DATE)",
             "CREATE TABLE SINOPSE (NBOOK VARCHAR(6), SINOPSE TEXT)",
             "INSERT INTO LIVROS VALUES ('H00001', '9788535902778', 'O NOME DA ROSA', 'ECO', 'ECO, UMBERTO', '800001', '001', 480, "
             "'2010', '3', 560, 'P', 23, 16, 3.5, '2010-05-02')",
             "INSERT INTO SINOPSE VALUES ('H00001', 'Um mosteiro, sete dias. Uma biblioteca.')"});
    }
    ~HostedCatalogue() {
        // Drops only a database the constructor named; a failing drop shows up through run's
        // assertion.
        if (!settings.dbName.isEmpty()) run(QString(), {QStringLiteral("DROP DATABASE %1").arg(settings.dbName)});
    }
    bool available() const { return !settings.dbName.isEmpty(); }
    catalog::WebCatalogSettings settings;

private:
    // Opens a short-lived connection named zc_sinc_admin and executes the statements in order;
    // ASSERT_TRUE returns from run at the first failure, so later statements are skipped.
    void run(const QString& database, const QStringList& statements) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("zc_sinc_admin"));
            db.setHostName(settings.dbHost);
            db.setPort(settings.dbPort);
            db.setUserName(settings.dbUser);
            // An empty name connects without selecting a database, which CREATE DATABASE and DROP
            // DATABASE need.
            db.setDatabaseName(database);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            for (const QString& s : statements) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(s)) << q.lastError().text().toStdString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("zc_sinc_admin"));
    }
};

class HostedCatalogueTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        // If the base SetUp skipped or failed fatally, stop here so no settings are saved.
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hosted.available()) {
            // Under CI a missing server counts as a failure rather than a skip, so the suite can't
            // pass there without actually running.
            if (test::runningUnderCi()) FAIL() << "MariaDB test server not started (ZC_MYSQL_HOST)";
            GTEST_SKIP() << "MariaDB test server not started";
        }
        // Points the catalogue context at the hosted database, so every Api built in a test
        // reaches it.
        catalog::SaveWebCatalogSettings(*ctx, hosted.settings);
    }
    // Built with the fixture before SetUp runs and destroyed with it, so each test gets a fresh
    // database.
    HostedCatalogue hosted;
};

TEST_P(HostedCatalogueTest, HostedProductFillsOnlyEmptyFieldsAndRegisterDataOnlyForTheRegister) {
    Api api(*ctx);
    // The product map already has autor set and peso at 0; the marketplace map carries the lookup
    // keys, with NBOOK LOC001 matching nothing and the ISBN matching the hosted row.
    Api::LookupRecord cad{{{"autor", "JA TEM"}, {"peso", 0}}, {{"nbook", "LOC001"}, {"isbn", "9788535902778"}}};
    ASSERT_TRUE(api.BaixaDadosHEXOL("Cadastro", cad));
    // autor keeps its value, while peso, being 0, counts as empty and takes the hosted 480.
    EXPECT_EQ(cad.product["autor"].toString(), "JA TEM");
    EXPECT_EQ(cad.product["author"].toString(), "ECO");
    EXPECT_DOUBLE_EQ(cad.product["peso"].toDouble(), 480);
    EXPECT_EQ(cad.product["qtpag"].toInt(), 560);
    // The register target adds nothing to the marketplace map, which keeps only the two keys
    // passed in.
    EXPECT_EQ(cad.marketplace.size(), 2) << "measures, synopsis and launch date are the catalogue's";

    // The empty isbn leaves NBOOK H00001 to find the row; the existing altura of 20.0 must
    // survive.
    Api::LookupRecord cat{{}, {{"nbook", "H00001"}, {"isbn", ""}, {"altura", 20.0}}};
    ASSERT_TRUE(api.BaixaDadosHEXOL(QString::fromUtf8("Catálogo"), cat));
    EXPECT_DOUBLE_EQ(cat.marketplace["altura"].toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(cat.marketplace["lombada"].toDouble(), 3.5);
    EXPECT_EQ(cat.marketplace["sinopse"].toString(), "Um mosteiro, sete dias. Uma biblioteca.");
    EXPECT_EQ(cat.marketplace["dtlcto"].toDate(), QDate(2010, 5, 2));

    // No hosted row has this ISBN or NBOOK, so the lookup returns false and leaves the product map
    // empty.
    Api::LookupRecord none{{}, {{"nbook", "X"}, {"isbn", "9780000000002"}}};
    EXPECT_FALSE(api.BaixaDadosHEXOL("Cadastro", none));
    EXPECT_TRUE(none.product.isEmpty());
}

TEST_P(HostedCatalogueTest, BufferRowChainRecordsTheMappingsItMet) {
    Api api(*ctx);
    QVariantMap row{{"isbn", "9788535902778"}, {"assunto", "Ficção estrangeira"}, {"editora", "Record Distribuidora"}};
    // Fills the buffer row from the hosted product; ed_ext then maps the row's editora text to the
    // hosted PUBLISHER code, and cat_ext gains exactly one row.
    ASSERT_TRUE(api.ChecaAuxPlan_OnLine("9788535902778", row));
    EXPECT_EQ(row["titulo"].toString(), "O NOME DA ROSA");
    EXPECT_EQ(row["edicao"].toString(), "3");
    EXPECT_EQ(row["publisher"].toString(), "800001");
    EXPECT_EQ(row["sinopse"].toString(), "Um mosteiro, sete dias. Uma biblioteca.");
    EXPECT_EQ(text("SELECT codigo FROM ed_ext WHERE editora = 'Record Distribuidora'"), "800001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM cat_ext"), 1);

    QVariantMap other{{"isbn", "9780000000002"}};
    EXPECT_FALSE(api.ChecaAuxPlan_OnLine("9780000000002", other));
}

TEST_P(HostedCatalogueTest, SynopsisIsShortenedOrFetchedFromTheHostedCatalogue) {
    // 120 copies of the 10-character "Frase um. " plus the 5-character quoted tail make 1205
    // characters, over the 1000 checked below.
    const QString long1 = QString("Frase um. ").repeated(120) + "\"fim\"";
    conn().execute("INSERT INTO lv_mp (nbook, isbn, sinopse) VALUES ('A00001', '1', :s), ('H00001', '9788535902778', NULL), "
                   "('B00001', '9780000000002', NULL)",
                   {{":s", long1}});
    Api api(*ctx);
    // A00001 has a long synopsis to shorten, H00001 an empty one the hosted catalogue can supply,
    // and B00001 an empty one with no hosted match.
    for (const char* b : {"A00001", "H00001", "B00001"}) api.IncluiSinopse(b);
    const QString shortened = text("SELECT sinopse FROM lv_mp WHERE nbook = 'A00001'");
    EXPECT_LE(shortened.size(), 1000);
    // Shortening cuts back to the end of a whole sentence, so the quoted tail and the trailing
    // space are both gone.
    EXPECT_TRUE(shortened.endsWith("Frase um."));
    EXPECT_EQ(text("SELECT sinopse FROM lv_mp WHERE nbook = 'H00001'"), "Um mosteiro, sete dias. Uma biblioteca.");
    // With no hosted match the column stays NULL, not an empty string.
    EXPECT_TRUE(conn().scalar("SELECT sinopse FROM lv_mp WHERE nbook = 'B00001'").isNull());
}

ZC_DB_TEST_SUITE(HostedCatalogueTest);

}  // namespace
