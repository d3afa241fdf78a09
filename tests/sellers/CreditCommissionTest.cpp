// Commission on money received of credit-sale installations: the summary per seller and the detail of
// one seller with its breakdown by when each instalment was received.
#include "SellersFixture.h"

#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "parties/CreditCommission.h"
#include "parties/forms/FrmComVendCred.h"
#include "parties/forms/FrmResComCred.h"

#include <QComboBox>

using namespace zc;
using namespace zc::parties;

class CreditCommissionTest : public SellersDbTest {
protected:
    // Each test starts with V1's credit order 60 (instalments), V1's cash order 61 at rate 10, and
    // V2's cash order 62 at rate 4.
    void SetUp() override {
        SellersDbTest::SetUp();
        // Stops before any insert when the base setup skipped the test or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        addOrder(60, "N", "000100", "V1", {});
        addOrder(61, "2", "000100", "V1", {});
        addOrder(62, "2", "000100", "V2", {});
        conn().execute("UPDATE ctr SET comissao = 10 WHERE nped = 61");
        conn().execute("UPDATE ctr SET comissao = 4 WHERE nped = 62");
        // `due` is written to `dtpgto` and `paid` to `dtbaixa`. Every instalment belongs to order
        // 60 at rate 5.
        struct I { const char* compl_; double value; QDate due, paid; const char* fpg; const char* baixa; };
        const I rows[] = {
            {"1", 100, {2026, 5, 10}, {2026, 6, 3}, "BR", "S"},    // due in May, paid after: late
            {"2", 50, {2026, 5, 20}, {2026, 4, 28}, "BR", "S"},    // paid before the period
            {"3", 30, {2026, 4, 20}, {2026, 5, 5}, "RR", "S"},     // overdue, received in May
            {"4", 40, {2026, 5, 15}, {2026, 5, 15}, "DC", "S"},    // on time
            {"5", 20, {2026, 6, 10}, {2026, 5, 25}, "BR", "S"},    // received early
            {"6", 90, {2026, 5, 12}, {}, "BR", "E"},                // written off: never listed
            {"7", 80, {2026, 5, 12}, {2026, 5, 12}, "R$", "S"},    // not a slip
        };
        // A missing paid date binds a null QVariant typed as QDate, so the column is NULL.
        for (const I& r : rows)
            conn().execute("INSERT INTO movfin (tipo, dc, cliforn, nped, fpg, baixa, vlpgto, compl, comissao, dtpgto, dtbaixa, dtlcto) "
                           "VALUES ('C', 'C', '000100', 60, :fpg, :b, :v, :c, 5, :due, :paid, :l)",
                           {{":fpg", r.fpg}, {":b", r.baixa}, {":v", r.value}, {":c", r.compl_}, {":due", r.due},
                            {":paid", r.paid.isValid() ? QVariant(r.paid) : QVariant(QMetaType(QMetaType::QDate))}, {":l", QDate(2026, 4, 1)}});
        conn().execute("INSERT INTO caixa (nped, valor, dc, fpg, dtvencto, data) VALUES (61, 70, 'C', 'R$', :d, :d), (62, 100, 'C', 'R$', :d2, :d2)",
                       {{":d", QDate(2026, 5, 8)}, {":d2", QDate(2026, 5, 9)}});
    }
};

TEST_P(CreditCommissionTest, SummaryCountsSlipInstalmentsAndCashAndGivesCashOnlySellersALine) {
    // VERA's May figure: slips 3, 4 and 5 received in May (30 + 40 + 20 = 90, at 5% = 4.5) plus
    // cash 61 (70 at 10% = 7). Slips 1 and 2 fall outside May, 6 is written off and 7 is not a
    // slip.
    const CommissionSummary s = CreditCommissionSummaryOf(*ctx, {2026, 5, 1}, {2026, 5, 31});
    ASSERT_EQ(s.rows.rowCount(), 2);
    EXPECT_EQ(s.rows.value(0, "vendedor").toString(), "VERA");
    EXPECT_NEAR(s.rows.value(0, "vendas").toDouble(), 30 + 40 + 20 + 70, 1e-9);
    EXPECT_NEAR(s.rows.value(0, "comis").toDouble(), 4.5 + 7, 1e-9);
    EXPECT_EQ(s.rows.value(1, "vendedor").toString(), "VITOR");
    // VITOR has only cash order 62: 100 × 4% = 4.
    EXPECT_NEAR(s.rows.value(1, "comis").toDouble(), 4, 1e-9);
    EXPECT_TRUE(CreditCommissionSummaryOf(*ctx, {2027, 1, 1}, {2027, 1, 31}).rows.isEmpty());
}

TEST_P(CreditCommissionTest, DetailBreaksTheInstalmentsDownByWhenTheyWereReceived) {
    const report::RowSet rows = CreditCommissionDetailOf(*ctx, "V1", {2026, 5, 1}, {2026, 5, 31});
    // The six rows are slips 1 to 5 and cash order 61. Written-off slip 6 and "R$" entry 7 are not
    // among them.
    ASSERT_EQ(rows.rowCount(), 6);   // five slip instalments and the cash entry
    EXPECT_EQ(rows.value(0, "dtpgto").toDate(), QDate(2026, 4, 20));   // by due date
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, "ndocto").toString() == "1") EXPECT_TRUE(rows.value(r, "dtbaixa").isNull());   // paid after the end
    const CreditBreakdown b = CreditCommissionBreakdown(rows, {2026, 5, 1}, {2026, 5, 31});
    struct Line { const char* what; CreditBreakdown::Pair p; double value, commission; };
    // The figures add up two ways. Due 260 = 100 + 50 + 40 + 70 equals paid before 50 + late 100 +
    // normal 110. Total 160 = normal 110 + early 20 + overdue 30. Commissions follow the same
    // sums: 16.5 = 2.5 + 5 + 9 and 11.5 = 9 + 1 + 1.5.
    const Line lines[] = {{"A Receber", b.due, 260, 16.5},    {"Pago Ant.", b.paidBefore, 50, 2.5}, {"Atraso", b.late, 100, 5},
                          {"Pg Normal", b.normal(), 110, 9}, {"Rec Antecipado", b.early, 20, 1}, {"Rec. Atrasados", b.overdue, 30, 1.5},
                          {"Total", b.total(), 160, 11.5}};
    for (const Line& l : lines) {
        SCOPED_TRACE(l.what);
        EXPECT_NEAR(l.p.value, l.value, 1e-9);
        EXPECT_NEAR(l.p.commission, l.commission, 1e-9);
    }
    // Late as a share of due: 100 × 100 / 260 ≈ 38.46.
    EXPECT_NEAR(b.percentOfDue(b.late.value), 100 * 100.0 / 260, 1e-9);
}

// Receipts but nothing due in the period: every figure is filled, the percentages are 0.
TEST_P(CreditCommissionTest, NothingDueStillFillsEveryFigure) {
    TFrmComVendCred f(*ctx);
    f.show();
    // No seller is chosen, so the form refuses before querying.
    EXPECT_FALSE(f.makeReport());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o vendedor antes de continuar"));
    f.CbVendedor->setCurrentIndex(f.CbVendedor->findText("V1"));
    // The single day of 3 June holds only slip 1's receipt: 100 at 5% = 5.
    f.DtInicio->setDate({2026, 6, 3});
    f.DtFim->setDate({2026, 6, 3});
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    const QString page = rel->prepare().pageTexts(0).join('\n');
    EXPECT_TRUE(page.contains("Comissão: V1 - VERA - 03/06/26 a 03/06/26")) << page.toStdString();
    EXPECT_TRUE(page.contains("Total 100,00")) << page.toStdString();
    EXPECT_TRUE(page.contains("Comissão 5,00"));
    // Nothing is due that day, so the percentages divide by a due of zero. "nan" must not appear
    // on the page.
    EXPECT_FALSE(page.contains("nan"));
    f.DtInicio->setDate({2027, 6, 3});
    f.DtFim->setDate({2027, 6, 3});
    EXPECT_FALSE(f.makeReport());
    // The message is compared exactly, including its trailing space.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não há movimentação com estas informações. "));
}

ZC_DB_TEST_SUITE(CreditCommissionTest);
