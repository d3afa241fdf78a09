/*
 * Checks the stock-row helpers against a database, then the pure helpers that format stock lines
 * and handle ISBNs, dimensions and synopses. The database test drives OpenStockRow through
 * successive movements on one product and reads the estoque row back.
 */
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/ProductDataRoutines.h"
#include "core/StockRows.h"
#include "platform/db/Query.h"

using namespace zc;

namespace {

class StockRowsTest : public test::DbTest {
protected:
    // Each call builds a new context on another connection, with only branch 01 set in its
    // session.
    std::unique_ptr<core::AppContext> ctx() {
        core::Session s;
        s.vFilial = "01";
        return std::make_unique<core::AppContext>(openAnother(), s);
    }
};

TEST_P(StockRowsTest, MovementCreatesTheRowAndClearsThePortalMarks) {
    auto c = ctx();
    auto& db = c->db();
    core::OpenStockRow(*c, "000001", "01", "I", 3, "disp", {"RAWE"});
    // Movements add to the named counter, so +3 then -1 leaves disp at 2.
    core::OpenStockRow(*c, "000001", "01", "I", -1, "disp", {"RAWE"});
    db.execute("UPDATE estoque SET rawe = 5, atualizar = 'N' WHERE nbook = '000001'");
    // The column list mixes the real column RAWE with a name carrying extra SQL and an unknown
    // name. RAWE ends null, and the other two names raise no error.
    core::OpenStockRow(*c, "000001", "01", "D", 2, "reserva", {"RAWE", "disp; DROP TABLE livros", "naoexiste"});
    db::Query q(db, "SELECT * FROM estoque WHERE nbook = '000001' AND filial = '01'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt("disp"), 2);
    EXPECT_EQ(q.toInt("reserva"), 2);
    EXPECT_EQ(q.toInt("exame"), 0);
    EXPECT_EQ(q.str("di"), "I");
    // Any movement puts atualizar back to S, overriding the N written just before.
    EXPECT_EQ(q.str("atualizar"), "S");
    EXPECT_TRUE(q.isNull("rawe"));
    EXPECT_TRUE(q.dateTime("dtatu").isValid());
    // A counter name outside the accepted set, here locest, throws std::invalid_argument.
    EXPECT_THROW(core::OpenStockRow(*c, "000001", "01", "D", 1, "locest"), std::invalid_argument);
    // A zero quantity with an empty counter name still creates the row, with disp 0.
    core::OpenStockRow(*c, "000002", "01", "D", 0, "");
    EXPECT_EQ(db.scalar("SELECT disp FROM estoque WHERE nbook = '000002'").toInt(), 0);
    db.execute("UPDATE estoque SET locest = 'A-12' WHERE nbook = '000002'");
    EXPECT_EQ(core::StockLocation(*c, "000002"), "A-12");
    // A product with no estoque row yields an empty location.
    EXPECT_EQ(core::StockLocation(*c, "000003"), "");
}

ZC_DB_TEST_SUITE(StockRowsTest);

TEST(StockInfoLine, ShowsTheCountersThatAreNotZero) {
    core::StockInfoRow r{"A-12", 5, 1, 0, 5, 2, 3, 0};
    // The zero counters, the third and eighth values, are skipped. Csg:3 appears only when the
    // last argument is true, and a true first flag leaves just the location.
    EXPECT_EQ(core::StockInfoLine(r, false, false), "Local: A-12 Disp:5 Exa:1 Res:5 Ped:2");
    EXPECT_EQ(core::StockInfoLine(r, false, true), "Local: A-12 Disp:5 Exa:1 Res:5 Ped:2 Csg:3");
    EXPECT_EQ(core::StockInfoLine(r, true, true), "Local: A-12");
}

TEST(ProductDataRoutines, IsbnFormsWeightsAndDimensions) {
    struct Case { const char* text; bool plausible; };
    // Ten- and thirteen-character codes with a correct check digit pass, including a final X,
    // while 0001234567's check digit does not hold. An eight-digit code also passes; a leading
    // blank, a letter other than a final X, or only three digits fail.
    const Case cases[] = {{"0306406152", true}, {"030640615X", true}, {"9780306406157", true}, {"0001234567", false},
                          {" 306406152", false}, {"ISBN NULO", false}, {"12345678", true}, {"1234567A", false},
                          {"123", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::IsPlausibleIsbn(QString::fromUtf8(c.text)), c.plausible);
    }
    // Conversion works both ways: adding or dropping the 978 prefix and recomputing the check
    // digit, so a final 2 becomes 7.
    EXPECT_EQ(core::ConvertIsbn("0306406152"), "9780306406157");
    EXPECT_EQ(core::ConvertIsbn("9780306406157"), "0306406152");
    // The size text gives width and height. With C and 360 as the next arguments, the thickness
    // comes out as 2.5.
    const core::Dimensions d = core::ParseDimensions("14x21", "C", 360, 0);
    EXPECT_DOUBLE_EQ(d.width, 14);
    EXPECT_DOUBLE_EQ(d.height, 21);
    EXPECT_DOUBLE_EQ(d.thickness, 2.5);
    // An empty size text with P and 800 falls back to 17 by 24, with thickness 0.
    const core::Dimensions e = core::ParseDimensions("", "P", 0, 800);
    EXPECT_DOUBLE_EQ(e.width, 17);
    EXPECT_DOUBLE_EQ(e.height, 24);
    EXPECT_DOUBLE_EQ(e.thickness, 0);
    // A 1500-character text is cut right after the full stop at position 980, so the sentence end
    // is kept.
    QString longText = QString(979, u'a') + QLatin1Char('.') + QString(520, u'b');
    EXPECT_EQ(core::ShortenSynopsis(longText).size(), 980);
    // Double quotes and the pipe are dropped, while the blanks around the pipe stay, which leaves
    // two blanks.
    EXPECT_EQ(core::ShortenSynopsis("um \"dois\" | tres"), "um dois  tres");
}

}  // namespace
