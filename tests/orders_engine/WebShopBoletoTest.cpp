// A paid boleto of a web-shop order that has no receivable yet: the result codes, the rows written,
// a repeated title, and a failure that leaves nothing behind.
#include "SaveFixture.h"
#include "orders/WebShopBoleto.h"

using namespace zc;
using namespace zc::orders;
using Status = SiteBoletoResult::Status;

namespace {

const QDate kOrderDate(2026, 11, 30);
const QDate kPaid(2026, 12, 2);
const QDate kCredited(2026, 12, 3);

class WebShopBoletoTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE empresa SET vlbolsite = 2.5");
        // Web-shop order 1234 stored as two pending rows of the same purchase (customer, date, time),
        // plus another purchase of the same customer at another time.
        pending(501, 1234, "BR", "10:15", 60, 1);
        pending(502, 0, "BR", "10:15", 40, 1);
        pending(503, 0, "BR", "11:00", 500, 1);
        conn().execute("INSERT INTO orc (nped, nbook, di, qtde, qtbaixa, qtsep, env, baixa) VALUES "
                       "(501, '000011', 'D', 2, 1, 1, 0, NULL), (502, '000012', 'D', 1, 0, 0, 0, NULL), "
                       "(503, '000013', 'D', 9, 0, 0, 0, NULL)");
        conn().execute("INSERT INTO estoque (nbook, filial, disp, reserva) VALUES ('000011', '001', 10, 0), "
                       "('000012', '001', 0, 0)");
    }
    void pending(int nped, int nsite, const char* fpg, const char* hora, double vlped, int stsite,
                 const char* cliforn = "000100") {
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, usuario, dtped, hora, vlped, fpg, nsite, stsite, "
                       "vendedor) VALUES (:n, 'O', :c, '001', 'LOJAWEB', :d, :h, :v, :f, :s, :st, 'SITE1')",
                       {{":n", nped}, {":c", cliforn}, {":d", kOrderDate}, {":h", hora}, {":v", vlped}, {":f", fpg},
                        {":s", nsite ? QVariant(nsite) : QVariant()}, {":st", stsite}});
    }
    SiteBoletoResult confirm(const QString& doc, double paid) {
        return ConfirmSiteOrderBoletoPayment(ctx(), ui, doc, Money::fromDouble(paid), kCredited, kPaid);
    }
};

TEST_P(WebShopBoletoTest, PaidInFullAuthorisesEveryRowOfThePurchase) {
    const SiteBoletoResult r = confirm("BOL00001234", 102.50);
    EXPECT_EQ(r.status, Status::Paid);
    EXPECT_EQ(r.nsite, 1234);
    EXPECT_EQ(r.received.toDouble(), 102.5);
    EXPECT_EQ(r.due.toDouble(), 102.5);

    for (int nped : {501, 502}) {
        SCOPED_TRACE(nped);
        db::Query q(conn(), "SELECT env, stsite, ndocto, autoriza, usautoriza, dtautoriza FROM ctrped WHERE nped = :n");
        q.bind(":n", nped).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.str("env"), "P");
        EXPECT_EQ(q.toInt("stsite"), 3);
        EXPECT_EQ(q.str("ndocto"), "BOL00001234");
        EXPECT_EQ(q.str("autoriza"), "BOL00001234");
        EXPECT_EQ(q.str("usautoriza"), "ANA");
        EXPECT_FALSE(q.isNull("dtautoriza"));
    }
    // Quote items become reservations; the other purchase is untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped IN (501, 502) AND env = 1 AND baixa = 'R' AND qtbaixa = 0 AND "
                    "qtsep = 0"),
              2);
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 503"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = 503 AND baixa IS NULL"), 1);
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000011'"), 2);
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000012'"), 1);
    // 000012 has no stock: its reserved unit goes to the list of items to buy for quote 502.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = 0 AND nbook = '000012' AND qtde = 1 AND norc = 502"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nbook = '000011'"), 0);

    // The sale's cash entry dated with the order, and one settled receivable of the payment.
    {
        db::Query cx(conn(), "SELECT dc, valor, fpg, data, nped, nsite, cliforn FROM caixa WHERE dc = 'D'");
        cx.exec();
        ASSERT_TRUE(cx.next());
        EXPECT_EQ(cx.money("valor").toDouble(), 102.5);
        EXPECT_EQ(cx.str("fpg"), "BR");
        EXPECT_EQ(cx.date("data"), kOrderDate);
        EXPECT_EQ(cx.toInt("nsite"), 1234);
        EXPECT_EQ(cx.str("cliforn"), "000100");
        EXPECT_FALSE(cx.next());
        db::Query fin(conn(), "SELECT baixa, vlpgto, dtlcto, dtpgto, dtbaixa, ndocto, vendedor, nsite, fpg, tipo, descricao FROM movfin");
        fin.exec();
        ASSERT_TRUE(fin.next());
        EXPECT_EQ(fin.str("baixa"), "S");
        EXPECT_EQ(fin.money("vlpgto").toDouble(), 102.5);
        EXPECT_EQ(fin.date("dtlcto"), kCredited);
        EXPECT_EQ(fin.date("dtpgto"), kPaid);
        EXPECT_EQ(fin.date("dtbaixa"), kPaid);
        EXPECT_EQ(fin.str("ndocto"), "BOL00001234");
        EXPECT_EQ(fin.str("vendedor"), "SITE1");
        EXPECT_EQ(fin.toInt("nsite"), 1234);
        EXPECT_EQ(fin.str("tipo"), "C");
        EXPECT_EQ(fin.str("descricao"), "PedSite 1234 José da Silva");
        EXPECT_FALSE(fin.next());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM logsite WHERE nsite = 1234 AND stsite = 3 AND nped = 501 AND vendedor = 'SITE1'"), 1);

    // The same title read again finds the order authorised and writes nothing.
    const QString before = zc::test::SnapshotSaveTables(conn());
    EXPECT_EQ(confirm("BOL00001234", 102.50).status, Status::AlreadyAuthorised);
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
}

TEST_P(WebShopBoletoTest, UnderpaidStillAuthorises) {
    const SiteBoletoResult r = confirm("BOL00001234", 100.00);
    EXPECT_EQ(r.status, Status::Underpaid);
    EXPECT_EQ(r.nsite, 1234);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE stsite = 3"), 2);
}

TEST_P(WebShopBoletoTest, ExistingCashEntryIsNotRepeated) {
    conn().execute("INSERT INTO caixa (nped, nsite, dc, valor, cliforn, data) VALUES (0, 1234, 'D', 50, '000100', :d)",
                   {{":d", kOrderDate}});
    // An earlier receivable of the same web-shop order counts towards the amount received.
    conn().execute("INSERT INTO movfin (tipo, dc, cliforn, nsite, baixa, vlpgto) VALUES ('C', 'C', '000100', 1234, 'S', 50)");
    const SiteBoletoResult r = confirm("BOL00001234", 52.50);
    EXPECT_EQ(r.status, Status::Paid);
    EXPECT_EQ(r.received.toDouble(), 102.5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM caixa WHERE dc = 'D'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin"), 2);
}

TEST_P(WebShopBoletoTest, TitlesThatFindNoSingleOrder) {
    pending(601, 77, "BS", "09:00", 10, 1, "000001");
    pending(602, 77, "BR", "09:00", 10, 1, "000001");
    pending(603, 88, "R$", "09:00", 10, 1, "000001");
    const QString before = zc::test::SnapshotSaveTables(conn());
    struct Case { const char* doc; Status status; };
    const Case cases[] = {
        {"BOL00000077", Status::NotFound},   // two rows with the same web-shop number
        {"BOL00000088", Status::NotFound},   // not paid by boleto
        {"BOL00009999", Status::NotFound},   // no such order
        {"BOLABCDEFGH", Status::NotFound},   // no number where the order number belongs
        {"BO", Status::NotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(confirm(c.doc, 10).status, c.status) << c.doc;
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
}

TEST_P(WebShopBoletoTest, WebShopOrdersOneAndTwoAreToldFromTheCodes) {
    pending(701, 1, "BR", "08:00", 10, 1, "000001");
    pending(702, 2, "BS", "08:30", 10, 1, "000001");
    const SiteBoletoResult one = confirm("BOL00000001", 12.50);
    EXPECT_EQ(one.status, Status::Paid);
    EXPECT_EQ(one.nsite, 1);
    const SiteBoletoResult two = confirm("BOL00000002", 5.00);
    EXPECT_EQ(two.status, Status::Underpaid);
    EXPECT_EQ(two.nsite, 2);
}

TEST_P(WebShopBoletoTest, FailureLeavesNothingWritten) {
    const QString before = zc::test::SnapshotSaveTables(conn());
    // The status log cannot be written: the payment and the authorisation must not stay half-done.
    conn().execute("ALTER TABLE logsite RENAME TO logsite_off");
    EXPECT_ANY_THROW(confirm("BOL00001234", 102.50));
    conn().execute("ALTER TABLE logsite_off RENAME TO logsite");
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
    EXPECT_EQ(confirm("BOL00001234", 102.50).status, Status::Paid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin"), 1);
}

ZC_DB_TEST_SUITE(WebShopBoletoTest);

}  // namespace
