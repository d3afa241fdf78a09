// A product replaced in the open lines of quotes, reservations, supplier and branch orders: settled
// lines untouched, prices kept or taken from the new product, counters of both products rebuilt, and a
// failure that leaves nothing behind.
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "orders/ProductSubstitution.h"
#include "platform/db/Query.h"

#include <memory>
#include <ostream>

// Prints QString values readably in gtest assertion messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

using namespace zc;
using namespace zc::orders;

namespace {

const QString kOld = QStringLiteral("000011");
const QString kNew = QStringLiteral("000012");

class SubstTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Both products have author ASSIS, for the author search. Only the old product has an
        // ISBN, stored as an EAN-13.
        conn().execute(QStringLiteral("INSERT INTO livros (nbook, title, author, isbn1, sellpr) VALUES "
                                      "(:o, 'Livro Antigo', 'ASSIS', :isbn, 50), (:n, 'Livro Novo', 'ASSIS', NULL, 60)"),
                       {{":o", kOld}, {":n", kNew}, {":isbn", core::CompleteEan13(QStringLiteral("978853590277"))}});
        core::Session s;
        s.vUsuario = QStringLiteral("ANA");
        s.vFilial = QStringLiteral("001");
        m_ctx = std::make_unique<core::AppContext>(openAnother(), s);
    }
    void TearDown() override {
        m_ctx.reset();
        DbTest::TearDown();
    }
    // Inserts an order header with env 'E' and vlped 0. Lines are added separately with line().
    void order(int nped, const QString& op, const QString& filial, const QString& cliforn = QStringLiteral("C1"),
               int nsite = 0) {
        conn().execute(QStringLiteral("INSERT INTO ctrped (nped, op, cliforn, filial, env, nsite, vlped) "
                                      "VALUES (:n, :op, :cf, :f, 'E', :s, 0)"),
                       {{":n", nped}, {":op", op}, {":cf", cliforn}, {":f", filial}, {":s", nsite}});
    }
    // Always inserts a line of the old product and returns its nreg via RETURNING. Prices default
    // to 40 unit over 50 list.
    int line(const QString& table, int nped, int qtde, const QVariant& baixa = {}, int qtbaixa = 0,
             double prunit = 40, double prlista = 50) {
        db::Query q(conn(), QStringLiteral("INSERT INTO %1 (nped, nbook, qtde, qtbaixa, baixa, prunit, prlista) "
                                           "VALUES (:n, :b, :q, :qb, :bx, :pu, :pl) RETURNING nreg").arg(table));
        q.bind({{":n", nped}, {":b", kOld}, {":q", qtde}, {":qb", qtbaixa}, {":bx", baixa},
                {":pu", prunit}, {":pl", prlista}}).exec();
        q.next();
        return q.value(0).toInt();
    }
    QString nbookOf(const QString& table, int nreg) {
        return conn().scalar(QStringLiteral("SELECT nbook FROM %1 WHERE nreg = :r").arg(table), {{":r", nreg}}).toString();
    }
    std::pair<int, int> counters(const QString& nbook, const QString& filial) {
        db::Query q(conn(), QStringLiteral("SELECT reserva, qtped FROM estoque WHERE nbook = :b AND filial = :f"));
        q.bind({{":b", nbook}, {":f", filial}}).exec();
        // Stays (-1, -1) when the product has no stock row in that branch.
        std::pair<int, int> out{-1, -1};
        if (q.next()) out = {q.toInt("reserva"), q.toInt("qtped")};
        return out;
    }
    SubstitutionResult run(SubstitutionPrice price) {
        return SubstituteProduct(*m_ctx, {kOld, kNew, price, QString()});
    }
    std::unique_ptr<core::AppContext> m_ctx;
};

TEST_P(SubstTest, OnlyOpenLinesChangeProduct) {
    struct Case { const char* table; const char* op; QVariant baixa; int qtbaixa; bool moves; };
    // Open means no settled quantity, plus: blank baixa for reserva, pedfor and pedfil, and baixa
    // 'R' for orc. That gives 2 reservations, 1 quote, 1 supplier line and 1 branch line.
    const Case cases[] = {
        {"reserva", "R", QVariant(), 0, true},
        {"reserva", "R", QStringLiteral(""), 0, true},
        {"reserva", "R", QStringLiteral("V"), 0, false},
        {"reserva", "R", QVariant(), 1, false},
        {"orc", "O", QStringLiteral("R"), 0, true},
        {"orc", "O", QVariant(), 0, false},
        {"orc", "O", QStringLiteral("R"), 2, false},
        {"pedfor", "P", QVariant(), 0, true},
        {"pedfor", "P", QStringLiteral("6"), 0, false},
        {"pedfil", "L", QVariant(), 0, true},
        {"pedfil", "L", QStringLiteral("T"), 0, false},
    };
    // The same expectations hold for both price modes. Tables are cleared before each run, so
    // order numbers restart at 1.
    for (SubstitutionPrice price : {SubstitutionPrice::KeepOriginal, SubstitutionPrice::NewProduct}) {
        conn().execute("DELETE FROM reserva"); conn().execute("DELETE FROM orc");
        conn().execute("DELETE FROM pedfor"); conn().execute("DELETE FROM pedfil"); conn().execute("DELETE FROM ctrped");
        QList<int> regs;
        int n = 0;
        for (const Case& c : cases) {
            order(++n, QString::fromLatin1(c.op), QStringLiteral("001"));
            regs << line(QString::fromLatin1(c.table), n, 3, c.baixa, c.qtbaixa);
        }
        const SubstitutionResult r = run(price);
        EXPECT_EQ(r.reservations, 2);
        EXPECT_EQ(r.quotes, 1);
        EXPECT_EQ(r.supplierLines, 1);
        EXPECT_EQ(r.branchLines, 1);
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(testing::Message() << cases[i].table << " case " << i << " price " << int(price));
            EXPECT_EQ(nbookOf(QString::fromLatin1(cases[i].table), regs[i]), cases[i].moves ? kNew : kOld);
        }
    }
}

TEST_P(SubstTest, PricesKeptOrTakenFromTheNewProduct) {
    // With NewProduct, res keeps its 20% discount: 40/50 of the new list price 60 gives 48, and 3
    // x 48 gives 144. vlped becomes 164, which is 144 plus the settled line's 2 x 10.
    order(1, "R", "001");
    const int res = line("reserva", 1, 3);
    const int other = line("reserva", 1, 2, QStringLiteral("V"), 0, 10, 10);   // settled, counts in the value
    // A web-shop quote line stays on the old product when prices are taken from the new one, per
    // the assertion below.
    order(2, "O", "001", "C1", 77);                                             // web-shop quote
    const int web = line("orc", 2, 1, QStringLiteral("R"));
    order(3, "P", "001", "F1");
    // With a zero list price the line still moves, and its unit price stays zero.
    const int free = line("pedfor", 3, 4, QVariant(), 0, 0, 0);                 // no list price
    run(SubstitutionPrice::NewProduct);

    {
        db::Query q(conn(), "SELECT prunit, prlista, vlvenda FROM reserva WHERE nreg = :r");
        q.bind(":r", res).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.money("prunit"), Money::fromUnits(48));
        EXPECT_EQ(q.money("prlista"), Money::fromUnits(60));
        EXPECT_EQ(q.money("vlvenda"), Money::fromUnits(144));
    }
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlped FROM ctrped WHERE nped = 1")), Money::fromUnits(164));
    EXPECT_EQ(nbookOf("reserva", other), kOld);
    EXPECT_EQ(nbookOf("orc", web), kOld);
    EXPECT_EQ(nbookOf("pedfor", free), kNew);
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT prunit FROM pedfor WHERE nreg = :r", {{":r", free}})), Money());

    // Keeping the price, the web-shop line changes product and nothing is repriced.
    SubstituteProduct(*m_ctx, {kNew, kOld, SubstitutionPrice::KeepOriginal, QString()});
    // The first swap moves the open lines back to the old product. This second swap, keeping
    // prices, moves the web-shop line as well, at its original price of 40.
    SubstituteProduct(*m_ctx, {kOld, kNew, SubstitutionPrice::KeepOriginal, QString()});
    EXPECT_EQ(nbookOf("orc", web), kNew);
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT prunit FROM orc WHERE nreg = :r", {{":r", web}})),
              Money::fromUnits(40));
}

TEST_P(SubstTest, CountersOfBothProductsRebuiltInEveryBranch) {
    // Stale counters of the old product, in the current branch and another one.
    conn().execute(QStringLiteral("INSERT INTO estoque (nbook, filial, reserva, qtped) VALUES "
                                  "(:o, '001', 9, 9), (:o, '002', 4, 4), (:n, '003', 7, 7)"), {{":o", kOld}, {":n", kNew}});
    order(1, "R", "001");
    line("reserva", 1, 3);
    line("reserva", 1, 5, QVariant(), 2);              // partly settled: stays, 3 still reserved
    order(2, "O", "001");
    line("orc", 2, 2, QStringLiteral("R"));
    order(3, "P", "002", "F1");
    line("pedfor", 3, 6);
    // The branch order sits in branch 002 with party 001. Its open line counts as on order in 002
    // and as reserved in 001.
    order(4, "L", "002", "001");                        // branch order of 002 to the party 001
    line("pedfil", 4, 1);
    line("pedfil", 4, 10, QStringLiteral("T"));         // transferred: on order only, stays
    run(SubstitutionPrice::KeepOriginal);

    struct Expect { QString nbook, filial; int reserva, qtped; };
    // Worked: the old product keeps only the settled lines, i.e. 5-2=3 reserved in 001 and 10 on
    // order in 002. The new product gets 3 (reservation) + 2 (quote) + 1 (branch line) reserved in
    // 001, 6 + 1 on order in 002, and its stale 7/7 in 003 zeroed.
    const Expect expected[] = {
        {kOld, "001", 3, 0},  {kOld, "002", 0, 10}, {kNew, "001", 3 + 2 + 1, 0},
        {kNew, "002", 0, 6 + 1}, {kNew, "003", 0, 0},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << e.nbook << " " << e.filial);
        EXPECT_EQ(counters(e.nbook, e.filial), std::make_pair(e.reserva, e.qtped));
    }
    // Exactly one log row is written per substitution.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM logus WHERE op = 'SubstLv' AND nbook = :o", {{":o", kOld}}).toInt(), 1);
}

TEST_P(SubstTest, FailureLeavesNothing) {
    conn().execute(QStringLiteral("INSERT INTO estoque (nbook, filial, reserva, qtped) VALUES (:o, '001', 9, 0)"), {{":o", kOld}});
    order(1, "R", "001");
    const int res = line("reserva", 1, 3);
    // Dropping logus makes the final write fail. Every earlier change must then be rolled back.
    conn().execute("DROP TABLE logus");   // the log row, written last, cannot be written
    EXPECT_ANY_THROW(run(SubstitutionPrice::NewProduct));
    EXPECT_EQ(nbookOf("reserva", res), kOld);
    EXPECT_EQ(counters(kOld, "001"), std::make_pair(9, 0));
    // No stock row was left behind for the new product.
    EXPECT_EQ(counters(kNew, "001"), std::make_pair(-1, -1));
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlped FROM ctrped WHERE nped = 1")), Money());
}

TEST_P(SubstTest, RefusesBadPairs) {
    // The same code twice, an empty old code and an unknown new code are each refused with
    // std::invalid_argument.
    for (const auto& [o, n] : {std::pair{kOld, kOld}, {QString(), kNew}, {kOld, QStringLiteral("999999")}})
        EXPECT_THROW(SubstituteProduct(*m_ctx, {o, n, SubstitutionPrice::KeepOriginal, QString()}), std::invalid_argument);
}

TEST_P(SubstTest, SearchFindsIsbnInBothFormsAndHonoursTheParty) {
    const QString ean = core::CompleteEan13(QStringLiteral("978853590277"));
    const QString isbn10 = core::CompleteIsbn10(QStringLiteral("853590277"));
    struct Case { QString cliforn, code, author, title; QStringList found; };
    const Case cases[] = {
        {"", isbn10, "", "", {kOld}},
        {"", ean, "", "", {kOld}},
        {"", kNew, "", "", {kNew}},
        {"", "", "ASS", "", {kOld, kNew}},
        {"", "", "ASS", "Livro N", {kNew}},
        {"", "", "", "", {}},
        {"F1", "", "ASS", "", {kOld}},        // only its open, sent supplier orders
        {"F2", "", "ASS", "", {}},
    };
    order(3, "P", "001", "F1");
    line("pedfor", 3, 6);
    // Two lines of the same product still give a single search result for F1.
    line("pedfor", 3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cliforn << "/" << c.code << "/" << c.author << "/" << c.title);
        QStringList got;
        for (const SubstitutionCandidate& r : SearchSubstitutionCandidates(*m_ctx, {c.cliforn, c.code, c.author, c.title}))
            got << r.nbook;
        // The comparison includes order: the old product is expected before the new one.
        EXPECT_EQ(got, c.found);
    }
}

}  // namespace

ZC_DB_TEST_SUITE(SubstTest);
