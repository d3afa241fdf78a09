/*
 * Unit and database tests for customer-registration helpers: payment-term codes, the next code for
 * a two-character prefix, state-registration checks per rule set, the all-or-nothing save of a
 * customer with pending sub-records, and calendar age in years. The CustomerRegisterTest cases run
 * through the parameterised PartiesDbTest suite, while the TEST cases need no database.
 */
#include "PartiesFixture.h"
#include "parties/CustomerRegister.h"
#include "parties/CreditCustomer.h"
#include "parties/PaymentTerms.h"

using namespace zc;
using namespace zc::parties;

TEST(PaymentTermsTest, CodesEncodeAndDecode) {
    struct Case {
        bool parcelado;
        char forma;
        int d1, d2, d3, d4;
        const char* code;
    };
    // A code is the count of non-zero days, the form letter, then each non-zero day as three
    // digits, so 30 and 60 give 2D030060. An unparcelled term is just 0, and all-zero days still
    // give one 000 entry with count 1.
    const Case cases[] = {
        {false, 'D', 30, 60, 0, 0, "0"},
        {true, 'D', 30, 60, 0, 0, "2D030060"},
        {true, 'M', 30, 0, 60, 0, "2M030060"},   // a zero in between is left out
        {true, 'S', 0, 0, 0, 0, "1S000"},
        {true, 'Q', 10, 20, 30, 40, "4Q010020030040"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        PaymentTerms t;
        t.parcelado = c.parcelado;
        t.forma = QLatin1Char(c.forma);
        t.dias = {c.d1, c.d2, c.d3, c.d4};
        EXPECT_EQ(EncodeCondPg(t), QString::fromLatin1(c.code));
    }
    const PaymentTerms back = DecodeCondPg("2M030060");
    EXPECT_TRUE(back.parcelado);
    EXPECT_EQ(back.forma, QLatin1Char('M'));
    EXPECT_EQ(back.dias, (std::array<int, 4>{30, 60, 0, 0}));
    // An unknown form letter decodes as M.
    EXPECT_EQ(DecodeCondPg("2X030060").forma, QLatin1Char('M'));
    EXPECT_FALSE(DecodeCondPg("").parcelado);
    EXPECT_FALSE(DecodeCondPg("0").parcelado);
}

class CustomerRegisterTest : public PartiesDbTest {};

TEST_P(CustomerRegisterTest, TwoCharacterPrefixProposesTheNextCode) {
    EXPECT_EQ(ProposeCodeForPrefix(*ctx, "AB"), "AB0001");
    // AB0099 is not a customer (tipo F), so the next code follows the highest customer code,
    // AB0012, and not the last one inserted, AB0009.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('AB0012', 'C', 'X'), ('AB0009', 'C', 'Y'), ('AB0099', 'F', 'Z')");
    EXPECT_EQ(ProposeCodeForPrefix(*ctx, "AB"), "AB0013");
}

TEST_P(CustomerRegisterTest, StateRegistrationRulesPerRegister) {
    // A natural person (F) is not checked and an empty registration passes. Under Register, GO and
    // EX accept 123, while under Event GO rejects it.
    EXPECT_TRUE(StateRegistrationProblem("F", "123", "SP", CustomerRules::Register).isEmpty());
    EXPECT_TRUE(StateRegistrationProblem("J", "", "SP", CustomerRules::Register).isEmpty());
    EXPECT_TRUE(StateRegistrationProblem("J", "110.042.490.114", "SP", CustomerRules::Register).isEmpty());
    EXPECT_TRUE(StateRegistrationProblem("J", "123", "GO", CustomerRules::Register).isEmpty());
    EXPECT_TRUE(StateRegistrationProblem("J", "123", "EX", CustomerRules::Register).isEmpty());
    EXPECT_FALSE(StateRegistrationProblem("J", "123", "GO", CustomerRules::Event).isEmpty());
    // Changing only the last digit of the accepted SP number makes it fail.
    EXPECT_FALSE(StateRegistrationProblem("J", "110.042.490.115", "SP", CustomerRules::Register).isEmpty());
}

// A failure while writing the rows entered before the first save leaves no customer behind.
TEST_P(CustomerRegisterTest, SaveIsWholeOrNothing) {
    // kGerar makes the save generate the code, and the successful save below returns it as six
    // characters.
    QVariantMap r{{"codigo", kGerar}, {"nome", "ANA"}, {"fj", "F"}, {"estado", "RJ"}, {"cidade", "NITEROI"}};
    QList<SubRecordRow> pending{{SubKind::Contatos, {{"nome", QString(60, QLatin1Char('X'))}}}};   // wider than the column
    try {
        SaveCustomer(*ctx, r, true, {}, pending);
        ADD_FAILURE() << "saved";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8("Não foi possível gravar o cliente na operação: CONTATOS")));
    }
    // No customer row remains after the contact insert failed, so the customer insert was undone
    // too.
    EXPECT_EQ(value("SELECT COUNT(*) FROM cliforn WHERE nome = 'ANA'").toInt(), 0);
    pending = {{SubKind::Contatos, {{"nome", "PAI"}}}};
    const CustomerSaveResult ok = SaveCustomer(*ctx, r, true, {}, pending);
    EXPECT_EQ(ok.codigo.size(), 6);
    EXPECT_EQ(value("SELECT codigo FROM contatos WHERE nome = 'PAI'").toString().trimmed(), ok.codigo);
}

ZC_DB_TEST_SUITE(CustomerRegisterTest);

TEST(CreditCustomerAgeTest, WholeYearsByTheCalendar) {
    const QDate today(2026, 3, 1);
    EXPECT_EQ(AgeInYears(QDate(2008, 3, 1), today), 18);
    EXPECT_EQ(AgeInYears(QDate(2008, 3, 2), today), 17);
    // 6570 days are not yet 18 years (leap days): still a minor.
    EXPECT_EQ(AgeInYears(today.addDays(-6570), today), 17);
    // A 29 February birthday is not reached on 28 February of a common year, so the age stays 17.
    EXPECT_EQ(AgeInYears(QDate(2008, 2, 29), QDate(2026, 2, 28)), 17);
}
