// Slip numbers of each bank: new ones from the shared sequence, their stored forms and check digits,
// and numbers taken by two workstations at once.
#include "SlipFixture.h"

#include "boletos/SlipNumbers.h"
#include "core/UserMessageError.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <thread>

using namespace zc;
using namespace zc::boletos;

namespace {

// Builds an in-memory account of branch 001 with no database involved. Fields a case does not need
// stay empty.
SlipAccount bank(const char* codigo, const char* convenio = "", const char* carteira = "", const char* agencia = "",
                 const char* conta = "") {
    SlipAccount a;
    a.filial = QStringLiteral("001");
    a.codigo = QString::fromLatin1(codigo);
    a.convenio = QString::fromLatin1(convenio);
    a.carteira = QString::fromLatin1(carteira);
    a.agencia = QString::fromLatin1(agencia);
    a.conta = QString::fromLatin1(conta);
    return a;
}

TEST(SlipNumberRules, NumbersStoredFormsAndReadingBack) {
    struct Case {
        SlipAccount account;
        qint64 value;
        const char* doc;
        const char* number;   // FormatNossoNumero
        const char* stored;   // StoredNossoNumero (grid)
    };
    // Each case formats a value, turns the result into its stored form, and reads the number back
    // from that form. In these cases the stored form appends a check digit for 237, 104, 756 and
    // 409, adds the wallet 109 before the number and the digit after it for 341, and equals the
    // number for 001 and 033. For 001, a seven-digit convenio gives a ten-digit number and a
    // six-digit convenio gives five digits. For 104, the document number is used and padded to
    // nine digits.
    const Case cases[] = {
        {bank("001/17", "1234567"), 12, "", "0000000012", "0000000012"},
        {bank("001/17", "123456"), 12, "", "00012", "00012"},
        {bank("237/09", "", "09"), 2, "", "00000000002", "00000000002P"},   // remainder 1
        {bank("237/09", "", "09"), 7, "", "00000000007", "000000000070"},   // remainder 0
        {bank("237/09", "", "09"), 58, "", "00000000058", "000000000585"},
        {bank("104/14", "", "14"), 0, "12345678", "012345678", "0123456784"},
        {bank("341/109", "", "109", "0057", "12345"), 8, "", "00000008", "109000000081"},
        {bank("033/05"), 123, "", "0000123", "0000123"},
        {bank("756/1", "123456", "1", "4321"), 1, "", "0000001", "00000018"},
        {bank("409/1"), 123, "", "00000001236", "000000012365"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account.codigo.toStdString() + " " + c.number);
        const QString n = FormatNossoNumero(c.account, c.value, QString::fromLatin1(c.doc));
        EXPECT_EQ(n, QString::fromLatin1(c.number));
        const QString stored = StoredNossoNumero(c.account, n);
        EXPECT_EQ(stored, QString::fromLatin1(c.stored));
        // The stored form gives its number back (Itaú after its wallet).
        EXPECT_EQ(AchaNossoNumero(c.account, stored), n);
    }
    // The work list of a slip run keeps Bradesco's number without its digit.
    EXPECT_EQ(StoredNossoNumero(bank("237/09", "", "09"), QStringLiteral("00000000002"), true), "00000000002");
}

TEST(SlipNumberRules, SicoobDigitFollowsThePublishedExampleAndRemaindersZeroAndOneGiveZero) {
    // The expected digits are 11 minus the weighted sum's remainder by 11: 124 leaves 3, giving 8,
    // and 127 leaves 6, giving 5.
    const SlipAccount a = bank("756/1", "123456", "1", "4321");
    EXPECT_EQ(DigVerificador_756(a, QStringLiteral("0000001")), "8");   // weighted sum 124
    EXPECT_EQ(DigVerificador_756(a, QStringLiteral("0000002")), "5");   // weighted sum 127
    EXPECT_EQ(DigVerificador_756(a, QStringLiteral("4")), "0");         // remainder 1
    EXPECT_EQ(DigVerificador_756(a, QStringLiteral("15")), "0");        // remainder 0
    // The branch's own check digit (fifth character) stays out of the computation.
    EXPECT_EQ(DigVerificador_756(bank("756/1", "123456", "1", "43219"), QStringLiteral("0000001")), "8");
}

TEST(SlipNumberRules, RefusalsAreMessagesNotBadNumbers) {
    // Bank code 999 has no rule. 100000 needs six digits where the six-digit convenio leaves five.
    // A ten-digit document does not fit the nine digits of 104. Wallet X9 is not numeric.
    EXPECT_THROW(FormatNossoNumero(bank("999/1"), 1, {}), core::UserMessageError);            // no rule
    EXPECT_THROW(FormatNossoNumero(bank("001/17", "123456"), 100000, {}), core::UserMessageError);  // outgrows 5 digits
    EXPECT_THROW(FormatNossoNumero(bank("104/14"), 0, QStringLiteral("1234567890")), core::UserMessageError);
    EXPECT_THROW(StoredNossoNumero(bank("237/X9", "", "X9"), QStringLiteral("00000000002")), core::UserMessageError);
}

// Number tests that read and write the configbol sequences through the fixture's database.
class SlipNumbersDbTest : public test::SlipTest {};

// The highest sequence of bank 237 is 57 (account 237/02), so 237/09 issues 58 and stores it as
// its own seq. 237/02 then continues with 59.
TEST_P(SlipNumbersDbTest, NewNumberFollowsTheHighestAccountOfTheBankAndIsRecordedInTheIssuingOne) {
    db::Transaction tx(conn());
    EXPECT_EQ(CriaNossoNumero(conn(), account("237/09"), {}), "00000000058");
    EXPECT_EQ(CriaNossoNumero(conn(), account("237/02"), {}), "00000000059");
    tx.commit();
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '237/09'").toInt(), 58);
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '237/02'").toInt(), 59);
}

// 104 takes its number from the document and leaves seq 7 untouched. The refused 999 issue leaves
// seq 3 as it was.
TEST_P(SlipNumbersDbTest, CaixaTakesTheDocumentNumberAndAFailedIssueGivesItsNumberBack) {
    conn().execute("INSERT INTO configbol (filial, codigo, nome, carteira, seq) VALUES ('001', '104/14', 'Caixa', '14', 7)");
    conn().execute("INSERT INTO configbol (filial, codigo, nome, seq) VALUES ('001', '999/01', 'Outro', 3)");
    {
        db::Transaction tx(conn());
        EXPECT_EQ(CriaNossoNumero(conn(), account("104/14"), QStringLiteral("12345678")), "012345678");
        EXPECT_THROW(CriaNossoNumero(conn(), account("999/01"), {}), core::UserMessageError);
        // This issue is never committed, so leaving the scope rolls it back and 237/09 keeps 41.
        CriaNossoNumero(conn(), account("237/09"), {});
        // rolled back: the Bradesco number is not given away
    }
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '104/14'").toInt(), 7);
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '999/01'").toInt(), 3);
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '237/09'").toInt(), 41);
}

// Two threads each take 40 numbers from different accounts of bank 237, with one transaction per
// number. The test expects 80 distinct values covering 58 through 137.
TEST_P(SlipNumbersDbTest, TwoWorkstationsIssuingAtOnceNeverTakeTheSameNumber) {
    constexpr int kEach = 40;
    std::vector<QString> taken[2];
    auto workstation = [&](int w, const char* codigo) {
        // Each thread opens its own connection from params(), as a separate workstation would.
        db::Connection c(params());
        const SlipAccount a = *SlipAccountByCode(c, QStringLiteral("001"), QString::fromLatin1(codigo));
        for (int i = 0; i < kEach; ++i) {
            db::Transaction tx(c);
            taken[w].push_back(CriaNossoNumero(c, a, {}));
            tx.commit();
        }
    };
    std::thread a(workstation, 0, "237/09"), b(workstation, 1, "237/02");
    a.join();
    b.join();
    QSet<QString> all;
    for (const auto& list : taken)
        for (const QString& n : list) all.insert(n);
    ASSERT_EQ(all.size(), 2 * kEach);
    // No gaps either: every value from 58 up was taken once.
    for (int v = 58; v < 58 + 2 * kEach; ++v) EXPECT_TRUE(all.contains(QString::number(v).rightJustified(11, u'0'))) << v;
}

ZC_DB_TEST_SUITE(SlipNumbersDbTest);

}  // namespace
