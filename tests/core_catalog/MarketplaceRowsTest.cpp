/*
 * Checks the marketplace and fair-event row helpers on the catalogue fixture. Portal columns are
 * added to st_mp and edit_mp at run time, and tab_mp lists the portals for each branch. A portal
 * code counts only when it is listed for the branch and names a portal column, not a key column
 * such as filial. Other tests build lv_mp and cad_ev rows from livros, cliforn and espec and
 * confirm which rows are created, kept or left alone.
 */
#include "CatalogFixture.h"
#include "core/MarketplaceRows.h"
#include "platform/db/Transaction.h"

using namespace zc;

namespace {

class MarketplaceRowsTest : public test::CatalogTest {
protected:
    // Two portals of branch 01 beside RAWE: MLB with its columns, AMZ offered but without a stock column,
    // and a code that names a key column of both tables.
    void addPortals() {
        db().execute("ALTER TABLE st_mp ADD COLUMN mlb INT");
        db().execute("ALTER TABLE edit_mp ADD COLUMN mlb SMALLINT");
        db().execute("ALTER TABLE edit_mp ADD COLUMN amz SMALLINT");
        // FILIAL is listed so that a code naming a key column is proven to be refused. MLB is also
        // listed for branch 02, while AMZ is listed only for 01.
        for (const char* code : {"MLB", "AMZ", "FILIAL"}) insert("tab_mp", {"cod_mp", "filial", "sinc"}, {code, "01", 1});
        insert("tab_mp", {"cod_mp", "filial", "sinc"}, {"MLB", "02", 1});
        // ED1 is offered on every portal of branch 01 and on MLB in 02, while ED2 is offered on
        // none.
        insert("edit_mp", {"codigo", "filial", "mlb", "amz", "rawe"}, {"ED1", "01", 1, 1, 1});
        insert("edit_mp", {"codigo", "filial", "mlb", "amz", "rawe"}, {"ED2", "01", 0, 0, 0});
        insert("edit_mp", {"codigo", "filial", "mlb"}, {"ED1", "02", 1});
    }
    // Returns -1 when no row matches or the column is null, so that "never offered" can be told
    // apart from a stock of 0.
    int stock(const QString& nbook, const QString& filial, const QString& column) {
        const QVariant v = value(QStringLiteral("SELECT %1 FROM st_mp WHERE nbook = :n AND filial = :f").arg(column),
                                 {{":n", nbook}, {":f", filial}});
        return v.isNull() ? -1 : v.toInt();
    }
};

TEST_P(MarketplaceRowsTest, MarketplaceRowIsCreatedOnceFromTheRegister) {
    insert("livros", {"nbook", "publisher", "isbn1", "statcd", "statdt", "dtatual"},
           {"000001", "ED1", "9788535902778", "A", "15/03/24", QDate(2024, 2, 1)});
    insert("livros", {"nbook", "publisher", "isbn1", "statcd", "statdt"}, {"000002", "ED1", "8535902775", "A", "breve"});
    insert("livros", {"nbook", "publisher", "isbn1", "statcd", "statdt"}, {"000003", "ED2", "8535902775", "E", "15/03/24"});

    // True means the row exists or was made. A new row copies publisher, ISBN and dtatual and
    // starts with cad_ok false.
    EXPECT_TRUE(core::EnsureMarketplaceProductRow(*ctx, "000001"));
    db::Query q(db(), "SELECT * FROM lv_mp WHERE nbook = '000001'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("publisher"), "ED1");
    EXPECT_EQ(q.str("isbn"), "9788535902778");
    EXPECT_EQ(q.date("dtlcto"), QDate(2024, 3, 15));
    EXPECT_EQ(q.date("dtatual"), QDate(2024, 2, 1));
    EXPECT_FALSE(q.flag("cad_ok"));

    // An existing row is left as it is.
    db().execute("UPDATE lv_mp SET isbn = '1', cad_ok = 1 WHERE nbook = '000001'");
    EXPECT_TRUE(core::EnsureMarketplaceProductRow(*ctx, "000001"));
    EXPECT_EQ(value("SELECT isbn FROM lv_mp WHERE nbook = '000001'").toString(), "1");

    // A status text that is not a date, or a date of another status, gives no release date.
    EXPECT_TRUE(core::EnsureMarketplaceProductRow(*ctx, "000002"));
    EXPECT_TRUE(core::EnsureMarketplaceProductRow(*ctx, "000003"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM lv_mp WHERE dtlcto IS NULL").toInt(), 2);

    // No register row: no orphan marketplace row.
    EXPECT_FALSE(core::EnsureMarketplaceProductRow(*ctx, "000009"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM lv_mp").toInt(), 3);
}

TEST_P(MarketplaceRowsTest, PortalFlagsComeOnlyFromRealPortalColumns) {
    addPortals();
    struct Case { const char* publisher; const char* filial; const char* portal; bool enabled; };
    // Portal codes match regardless of case. ED3 has no edit_mp row, AMZ is not listed for branch
    // 02, XYZ is not listed at all, and FILIAL is a key column. The code carrying extra SQL only
    // yields false, and all three edit_mp rows remain.
    const Case cases[] = {
        {"ED1", "01", "MLB", true},   {"ED1", "01", "mlb", true},  {"ED2", "01", "MLB", false},
        {"ED3", "01", "MLB", false},  {"ED1", "02", "MLB", true},  {"ED1", "02", "AMZ", false},
        {"ED1", "01", "XYZ", false},  {"ED1", "01", "FILIAL", false},
        {"ED1", "01", "mlb FROM edit_mp; DELETE FROM edit_mp; --", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portal);
        EXPECT_EQ(core::PublisherEnabledOnPortal(db(), c.publisher, c.filial, c.portal), c.enabled);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM edit_mp").toInt(), 3);
}

TEST_P(MarketplaceRowsTest, StockChangesOnlyOnPortalsThatOfferThePublisherAndHoldStock) {
    addPortals();
    const QStringList cols{"nbook", "filial", "mlb", "rawe"};
    // Branch 01 rows: 000001 holds stock on both columns, 000002 has a null MLB value, and 000003
    // has MLB at 0.
    insert("st_mp", cols, {"000001", "01", 3, 2});
    insert("st_mp", cols, {"000001", "02", 3, 2});
    insert("st_mp", cols, {"000002", "01", QVariant(), 0});
    insert("st_mp", cols, {"000003", "01", 0, 5});

    struct Case { const char* nbook; const char* publisher; bool rawe; int changed; };
    // Each call writes quantity 9 and returns a count of changes. Only the session's branch is
    // touched, and only for a publisher offered there. A null or zero stock stays as it is, and
    // the rawe column is touched only when the last argument is true.
    const Case cases[] = {{"000001", "ED1", false, 1}, {"000001", "ED2", false, 0}, {"000002", "ED1", false, 0},
                          {"000003", "ED1", false, 0}, {"000001", "ED1", true, 1},  {"000002", "ED1", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.nbook, c.publisher).arg(c.rawe).toStdString());
        EXPECT_EQ(core::UpdateMarketplaceStock(*ctx, c.nbook, c.publisher, 9, c.rawe), c.changed);
    }
    EXPECT_EQ(stock("000001", "01", "mlb"), 9);
    EXPECT_EQ(stock("000001", "01", "rawe"), 9);
    EXPECT_EQ(stock("000001", "02", "mlb"), 3);   // other branch
    EXPECT_EQ(stock("000001", "02", "rawe"), 2);
    EXPECT_EQ(stock("000002", "01", "mlb"), -1);  // never offered there
    EXPECT_EQ(stock("000003", "01", "mlb"), 0);   // sold out there stays sold out
    EXPECT_EQ(stock("000003", "01", "rawe"), 5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM st_mp WHERE filial = '01'").toInt(), 3);
}

TEST_P(MarketplaceRowsTest, FailedIsbnUpdateIsReportedAndLeavesTheCallersTransactionUsable) {
    insert("lv_mp", {"nbook", "isbn", "publisher"}, {"000001", "8535902775", "ED1"});
    // A publisher text containing an apostrophe is stored exactly as given.
    EXPECT_TRUE(core::SetMarketplaceProductIsbn(*ctx, "000001", "9788535902778", "D'AV"));
    EXPECT_EQ(value("SELECT publisher FROM lv_mp WHERE nbook = '000001'").toString(), "D'AV");

    // Inside a caller's transaction, a 20-digit ISBN makes the update fail and return false. The
    // inserts before and after it still commit, and the earlier ISBN stays.
    db::Transaction tx(db());
    insert("lv_mp", {"nbook"}, {"000002"});
    EXPECT_FALSE(core::SetMarketplaceProductIsbn(*ctx, "000001", QString(20, u'9'), "ED2"));
    insert("lv_mp", {"nbook"}, {"000003"});
    tx.commit();
    EXPECT_EQ(value("SELECT isbn FROM lv_mp WHERE nbook = '000001'").toString(), "9788535902778");
    EXPECT_EQ(value("SELECT COUNT(*) FROM lv_mp").toInt(), 3);
}

TEST_P(MarketplaceRowsTest, EventRowFollowsTheRegister) {
    insert("cliforn", {"codigo", "tipo", "nome", "nome_ev"}, {"ED1", "F", "Editora Um", QString(70, u'E')});
    insert("espec", {"codigo", "nome", "estante"}, {"LIT", "Literatura", "E-12"});
    const QStringList cols{"nbook", "isbn1", "autor", "author", "title", "publisher", "ano", "subj1", "sellpr", "list",
                           "peso", "statcd", "edition", "volume", "binding"};
    // 000001 has no sale price and a blank autor, so its event row takes the list price and the
    // author field, and its weight 349.6 is stored as 350. 000002 has both and no weight, so its
    // row keeps 410.
    insert("livros", cols, {"000001", "9788535902778", "", "ASSIS", "DOM CASMURRO", "ED1", "1899", "LIT", QVariant(),
                            35.9, 349.6, "A", "2", "1", "P"});
    insert("livros", cols, {"000002", "8535902775", "Machado de Assis", "ASSIS", "HELENA", "ED1", "1876", "LIT", 20,
                            25, QVariant(), "A", "1", "", "C"});
    insert("cad_ev", {"nbook", "peso"}, {"000001", 1});
    insert("cad_ev", {"nbook", "peso"}, {"000002", 410});

    EXPECT_TRUE(core::UpdateEventProductRow(*ctx, "000001"));
    db::Query q(db(), "SELECT * FROM cad_ev WHERE nbook = '000001'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("isbn"), "9788535902778");
    EXPECT_EQ(q.str("autor"), "ASSIS");
    EXPECT_EQ(q.str("titulo"), "DOM CASMURRO");
    // editora comes from the publisher's nome_ev, cut to 60 characters, and estante comes from
    // espec through subj1.
    EXPECT_EQ(q.str("editora"), QString(60, u'E'));
    EXPECT_EQ(q.str("estante"), "E-12");
    EXPECT_EQ(q.money("preco"), Money::fromDouble(35.9));  // no sale price: the list price
    EXPECT_DOUBLE_EQ(q.toDouble("peso"), 350);
    EXPECT_EQ(q.str("edicao"), "2");

    EXPECT_TRUE(core::UpdateEventProductRow(*ctx, "000002"));
    EXPECT_EQ(value("SELECT autor FROM cad_ev WHERE nbook = '000002'").toString(), "Machado de Assis");
    EXPECT_EQ(Money::fromVariant(value("SELECT preco FROM cad_ev WHERE nbook = '000002'")), Money::fromUnits(20));
    EXPECT_DOUBLE_EQ(value("SELECT peso FROM cad_ev WHERE nbook = '000002'").toDouble(), 410);

    // A product without a fair row gets none.
    insert("livros", {"nbook", "title"}, {"000003", "X"});
    // Only existing event rows are updated. With no cad_ev row the call returns false and inserts
    // nothing.
    EXPECT_FALSE(core::UpdateEventProductRow(*ctx, "000003"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM cad_ev").toInt(), 2);
}

TEST_P(MarketplaceRowsTest, CodeTablesAreReadByBoundValues) {
    insert("pref_bisac", {"prefixo", "codigo"}, {"FIC'", "FIC000000"});
    insert("ed_ext", {"editora", "codigo"}, {"ED1", "X-77"});
    // A prefix containing an apostrophe is found as stored, and a text with SQL syntax matches
    // nothing and returns empty, as an unknown code does.
    EXPECT_EQ(core::BisacCodeByPrefix(db(), "FIC'"), "FIC000000");
    EXPECT_EQ(core::BisacCodeByPrefix(db(), "JUV"), "");
    EXPECT_EQ(core::PublisherExternalCode(db(), "ED1"), "X-77");
    EXPECT_EQ(core::PublisherExternalCode(db(), "' OR 1=1 --"), "");
}

ZC_DB_TEST_SUITE(MarketplaceRowsTest);

}  // namespace
