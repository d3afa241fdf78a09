// Closing the customer's quotes that a saved order served, with the web statuses and the site log.
#include "SaveFixture.h"

#include "orders/ItemSaveSteps.h"

using namespace zc;
using namespace zc::orders;

namespace {

// A column as text, empty when null (an integer null reads as 0 on PostgreSQL).
QString text(const db::Query& q, const char* column) {
    return q.isNull(QLatin1String(column)) ? QString() : q.str(QLatin1String(column));
}

class ItemSaveStepsTest : public zc::test::SaveTest {
protected:
    // Quotes turned into orders (env "P") and the order 700 whose lines come from some of them.
    void SetUp() override {
        SaveTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        //  100 web quote, every line sold                -> finished, status 99
        //  101 quote, one line still reserved, served     -> stays open, sent again
        //  102 web quote, still reserved, served          -> stays open, status 97
        //  103 another customer's quote                   -> untouched
        //  104 the customer's reservation, nothing open   -> untouched (not a quote)
        //  105 quote not yet turned into an order         -> untouched
        //  106 quote whose line number only matches a reservation origin -> untouched
        quote(100, "000100", "O", "P", 5001, {{"F"}});
        quote(101, "000100", "O", "P", 0, {{"F", true}, {"R"}});
        quote(102, "000100", "O", "P", 5003, {{"R", true}});
        quote(103, "000001", "O", "P", 0, {{"F"}});
        quote(104, "000100", "R", "P", 0, {});
        quote(105, "000100", "O", "E", 0, {{"F"}});
        quote(106, "000100", "O", "P", 0, {{"R"}});
        const int notAQuoteOrigin = value(QStringLiteral("SELECT nreg FROM orc WHERE nped = 106")).toInt();
        conn().execute(QStringLiteral("INSERT INTO movcli (nped, nbook, qtde, opant, nregant) VALUES (700, '000011', 1, 'R', :r)"),
                       {{":r", notAQuoteOrigin}});
        // Picked earlier: the web order's invoiced status without its note yet.
        conn().execute(QStringLiteral("INSERT INTO logsite (nsite, stsite, nped, vendedor, portal) VALUES (5001, 97, 100, 'LOJA1', 'MKT')"));
        m_header.CLIFORN = QStringLiteral("000100");
        m_header.NF = 1234;
        m_header.SERIE = QStringLiteral("1");
        m_header.TPNF = QStringLiteral("NE");
    }
    // A quote header and its lines, each sent (env 1) with its baixa; served lines become origins of
    // the lines of order 700.
    struct Line {
        const char* baixa;
        bool served = false;
    };
    void quote(int nped, const char* cliforn, const char* op, const char* env, int nsite, std::initializer_list<Line> lines) {
        conn().execute(QStringLiteral("INSERT INTO ctrped (nped, cliforn, op, env, nsite, usuario, vendedor, filial) "
                                      "VALUES (:n, :c, :op, :env, :s, 'MKT', 'LOJA1', '001')"),
                       {{":n", nped}, {":c", QString::fromLatin1(cliforn)}, {":op", QString::fromLatin1(op)},
                        {":env", QString::fromLatin1(env)}, {":s", nsite > 0 ? QVariant(nsite) : QVariant()}});
        for (const Line& l : lines) {
            db::Query q(conn(), QStringLiteral("INSERT INTO orc (nped, nbook, qtde, qtbaixa, env, baixa) "
                                               "VALUES (:n, '000011', 1, 0, 1, :b) RETURNING nreg"));
            q.bind({{":n", nped}, {":b", QString::fromLatin1(l.baixa)}}).exec();
            ASSERT_TRUE(q.next());
            const int nreg = q.value(0).toInt();
            q.finish();
            if (l.served)
                conn().execute(QStringLiteral("INSERT INTO movcli (nped, nbook, qtde, opant, nregant) VALUES (700, '000011', 1, 'O', :r)"),
                               {{":r", nreg}});
        }
    }
    void authorise(int status) {
        conn().execute(QStringLiteral("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, nossanf, statusnf) "
                                      "VALUES (700, 1234, '1', 'NE', '001', 1, :s)"),
                       {{":s", status}});
    }
    // env|atualizar|stsite of a quote header.
    QString header(int nped) {
        db::Query q(conn(), QStringLiteral("SELECT env, atualizar, stsite FROM ctrped WHERE nped = :n"));
        q.bind(":n", nped).exec();
        EXPECT_TRUE(q.next());
        return text(q, "env") + u'|' + text(q, "atualizar") + u'|' + text(q, "stsite");
    }
    // nped|portal|vendedor|nf of each site log row of the web order, by status.
    QStringList siteLog(int nsite) {
        db::Query q(conn(), QStringLiteral("SELECT stsite, nped, portal, vendedor, nf FROM logsite WHERE nsite = :s ORDER BY stsite"));
        q.bind(":s", nsite).exec();
        QStringList out;
        while (q.next())
            out << QStringList{text(q, "stsite"), text(q, "nped"), text(q, "portal"), text(q, "vendedor"), text(q, "nf")}.join(u'|');
        return out;
    }
    AuxCtr m_header;
};

TEST_P(ItemSaveStepsTest, FinishesServedQuotesAndReportsWebStatusesWithTheAuthorisedNote) {
    authorise(0);
    CloseFulfilledCustomerQuotes(ctx(), m_header, 700);
    EXPECT_EQ(header(100), "F|S|99");
    EXPECT_EQ(header(101), "P|S|");
    EXPECT_EQ(header(102), "P|S|97");
    for (int untouched : {103, 104, 105, 106}) EXPECT_EQ(header(untouched).section(u'|', 1, 2), "|") << untouched;
    // The note is on the new status and on the status recorded at picking.
    EXPECT_EQ(siteLog(5001), (QStringList{"97|100|MKT|LOJA1|1234", "99|100|MKT|LOJA1|1234"}));
    EXPECT_EQ(siteLog(5003), QStringList{"97|102|MKT|LOJA1|1234"});
}

// An order that is itself a web order leaves its origins to its own status; a note not yet authorised
// is not written into the site log.
TEST_P(ItemSaveStepsTest, WebOrderAndNoteNotYetAuthorised) {
    authorise(9);
    m_header.NSITE = 9000;
    CloseFulfilledCustomerQuotes(ctx(), m_header, 700);
    EXPECT_EQ(header(100), "F|S|99");
    EXPECT_EQ(header(101), "P||");
    EXPECT_EQ(header(102), "P||");
    EXPECT_EQ(siteLog(5001), (QStringList{"97|100|MKT|LOJA1|", "99|100|MKT|LOJA1|"}));
    EXPECT_TRUE(siteLog(5003).isEmpty());
}

// The quotes and their log are changed together or not at all.
TEST_P(ItemSaveStepsTest, FailedLogLeavesEveryQuoteAsItWas) {
    const QString before = zc::test::SnapshotSaveTables(conn());
    conn().execute(QStringLiteral("ALTER TABLE logsite RENAME TO logsite_off"));
    EXPECT_ANY_THROW(CloseFulfilledCustomerQuotes(ctx(), m_header, 700));
    EXPECT_EQ(zc::test::SnapshotSaveTables(conn()), before);
}

ZC_DB_TEST_SUITE(ItemSaveStepsTest);

}  // namespace
