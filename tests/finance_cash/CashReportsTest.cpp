// The cash listings' queries and their receipt texts.
#include "CashFixture.h"

#include "finance/CashReceiptTexts.h"
#include "finance/CashRegister.h"
#include "finance/CashReports.h"

using namespace zc;
using namespace zc::finance;

namespace {

class CashReportsTest : public CashTest {
protected:
    // Fixed business day used as the launch date of every cheque inserted by the helper and as the
    // base of their due dates; the listing titles below print this same day.
    const QDate day{2026, 3, 10};
    // Inserts one cheque row into movfin with fpg 'CH' for customer 000100, launched on the fixed
    // day and due on `due`. The value is a comma-decimal string read by Cm, so "75,5" is
    // seventy-five and a half. An nf of 0 is stored as NULL rather than as zero, and register "01"
    // and branch "001" are the defaults.
    void cheque(const char* ndocto, const QDate& due, const char* value, const char* baixa = "N", int nf = 0,
                const char* caixa = "01", const char* filial = "001") {
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, fpg, baixa, dtlcto, dtpgto, vlpgto, caixa, ndocto, compl, "
                       "nped, nf) VALUES ('C', 'C', '000100', :f, 'CH', :b, :d, :due, :v, :cx, :nd, '341', 901, :nf)",
                       {{":f", QString::fromLatin1(filial)}, {":b", QString::fromLatin1(baixa)}, {":d", day}, {":due", due},
                        {":v", QVariant::fromValue(Cm(value))}, {":cx", QString::fromLatin1(caixa)},
                        {":nd", QString::fromLatin1(ndocto)}, {":nf", nf ? QVariant(nf) : QVariant()}});
    }
};

// Billing counts the day's orders of the session's branch only.
TEST_P(CashReportsTest, BillingAndSalesMapOfTheBranch) {
    // Keeps the order number of the cash sale so the steps below can move just that order to
    // another branch.
    const int a = sale("000011", 50, pay({{"R$", "50"}}));
    sale("000012", 40, pay({{"BR", "40"}}));
    const QDate today = ctx().clock().pegaData();
    // Both orders were placed today in branch 001 on register "01", so billing is 50 + 40 = 90.
    EXPECT_EQ(Faturamento(ctx(), today, "01", 0, {}), Cm("90"));
    // The order's finance rows and its ctr row are both moved to branch 002, so no row of that
    // order is left in the session's branch.
    conn().execute("UPDATE movfin SET filial = '002' WHERE nped = :n", {{":n", a}});
    conn().execute("UPDATE ctr SET filial = '002' WHERE nped = :n", {{":n", a}});
    // Only the boleto sale of 40 remains in the session's branch.
    EXPECT_EQ(Faturamento(ctx(), today, "01", 0, {}), Cm("40"));
    // Register "02" has no orders today, so the sum is the empty Money value and not a failure.
    EXPECT_EQ(Faturamento(ctx(), today, "02", 0, {}), Money());
    // The sales map has one line per remaining order, with the method's display name and the
    // customer's name joined in.
    const SalesMap m = MapaVendas(ctx(), today, "01", {});
    EXPECT_EQ(m.count, 1);
    ASSERT_EQ(m.rows.rowCount(), 1);
    EXPECT_EQ(m.rows.value(0, "nomefpg").toString(), "Boleto");
    EXPECT_EQ(m.rows.value(0, "nome").toString(), "José da Silva");
}

TEST_P(CashReportsTest, ChequesOfARegisterAndByPeriod) {
    // The open cheque that carries a note number, 7781; the other cheques leave nf NULL.
    cheque("850001", day.addDays(10), "100", "N", 7781);
    cheque("850002", day.addDays(10), "50");
    cheque("850003", day.addDays(40), "75,5", "S");
    cheque("850004", day.addDays(40), "20", "E");                  // written off: never listed
    cheque("850005", day.addDays(40), "20", "N", 0, "02");         // another register
    cheque("850006", day.addDays(40), "20", "N", 0, "01", "002");  // another branch
    // A register listing selects by issue day and register. Of the six cheques, the written-off
    // one, the one on register 02 and the one of branch 002 drop out, leaving 3.
    ChequeFilter reg;
    reg.registerListing = true;
    reg.issue = day;
    reg.caixa = "01";
    const report::RowSet rows = ChequeRows(ctx(), reg);
    EXPECT_EQ(rows.rowCount(), 3);
    const QString title = QStringLiteral("Relação de Cheques: 10/03/2026");
    // Each receipt text is compared with a stored golden file, once per paper width, and the file
    // name carries the width.
    for (int w : {48, 64})
        ExpectGolden(ImpMiniCheques(w, "Livraria Estação", title, ChequeSubtitle({}, "01", 0), rows),
                     QStringLiteral("cheques_%1.txt").arg(w));

    // A period listing ignores the register and selects on baixa, over a span that covers every
    // due date used. With 0, the four branch-001 cheques that are not written off are listed
    // (including register 02's). With 1, only the three with baixa 'N' are listed. With 2, only
    // the one with 'S' is listed.
    const struct {
        int baixa;
        int expected;
    } cases[] = {{0, 4}, {1, 3}, {2, 1}};
    for (const auto& c : cases) {
        ChequeFilter f;
        f.from = day;
        f.to = day.addDays(60);
        f.baixa = c.baixa;
        // Tags any failure inside the loop with the baixa value of the case being run.
        SCOPED_TRACE(c.baixa);
        EXPECT_EQ(ChequeRows(ctx(), f).rowCount(), c.expected);
    }
    // With a register and a closing number the subtitle names both and leaves out the seller. The
    // seller appears only when neither of the other two is given.
    EXPECT_EQ(ChequeSubtitle("V1", "01", 3), "Caixa: 01 - Fechamento: 3");
    EXPECT_EQ(ChequeSubtitle("V1", {}, 3), "Fechamento: 3");
    EXPECT_EQ(ChequeSubtitle("V1", {}, 0), "Vendedor: V1");
}

// An audit over a period takes the whole end day; one for a closing takes the events of the closing's
// orders and quotes whatever their date, and only of that register's closing.
TEST_P(CashReportsTest, AuditByPeriodAndByClosing) {
    // Inserts one audit event for user ANA, customer 000100 and branch 001. `when` is parsed as an
    // ISO date-time, so the time of day counts for the period bounds.
    auto event = [&](const char* when, const char* tpev, int nped, const char* caixa, const char* desc = "") {
        conn().execute("INSERT INTO auditoria (dtev, tpev, nped, usuario, tipo, cliforn, nf, motivo, filial, caixa, descricao) "
                       "VALUES (:d, :t, :n, 'ANA', 'C', '000100', NULL, 'Cliente desistiu', '001', :c, :ds)",
                       {{":d", QDateTime::fromString(QString::fromLatin1(when), Qt::ISODate)},
                        {":t", QString::fromLatin1(tpev)}, {":n", nped}, {":c", QString::fromLatin1(caixa)},
                        {":ds", QString::fromLatin1(desc)}});
    };
    event("2026-03-10T09:15:00", "CANCPED", 501, "01");
    // This event falls one minute before the end of the day and must still be inside a one-day
    // period.
    event("2026-03-10T23:59:00", "ALTFPG", 502, "01", "De R$ para CH");
    // This event falls at exactly midnight after the period and must be outside it.
    event("2026-03-11T00:00:00", "CANCPED", 503, "01");
    // This event is a month before, on register 02, and is out of the period.
    event("2026-02-01T10:00:00", "CANCORC", 504, "02");
    AuditFilter f;
    f.from = f.to = day;
    report::RowSet rows = AuditRows(ctx(), f);
    // Only orders 501 and 502 remain, because the end day is taken whole but nothing after it is.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, "nome").toString(), "José da Silva");
    // When the period starts and ends on the same day, the title prints that day only once.
    const QString title = AuditTitle("Todos os eventos", "10/03/2026", "10/03/2026");
    EXPECT_EQ(title, "Auditoria: Todos os eventos - 10/03/2026");
    for (int w : {48, 64})
        ExpectGolden(ImpMiniAuditoria(w, "Livraria Estação", title, AuditSubtitle("01", 0), rows),
                     QStringLiteral("auditoria_%1.txt").arg(w));
    // Filtering by event type keeps only the payment-method change.
    f.tpev = "ALTFPG";
    EXPECT_EQ(AuditRows(ctx(), f).rowCount(), 1);

    // Closing 1 of register 01 holds order 503 and quote 504; closing 1 of register 02 holds order 501.
    conn().execute("INSERT INTO movfin (tipo, dc, filial, caixa, nped, norc, nfecha, fpg, vlpgto) VALUES "
                   "('C', 'C', '001', '01', 503, NULL, 1, 'R$', 1), ('C', 'C', '001', '01', NULL, 504, 1, 'R$', 1), "
                   "('C', 'C', '001', '02', 501, NULL, 1, 'R$', 1)");
    // A closing filter with no dates: closing 1 of register 01 holds order 503 and quote 504. So
    // event 503 from the next day and event 504 from a month before both appear, even though 504's
    // own audit row says register 02. Event 501 belongs to register 02's closing and is not
    // listed.
    AuditFilter byClosing;
    byClosing.nfecha = 1;
    byClosing.caixa = "01";
    rows = AuditRows(ctx(), byClosing);
    ASSERT_EQ(rows.rowCount(), 2);
    // The expected order puts 504, the earlier event, ahead of 503.
    EXPECT_EQ(rows.value(0, "nped").toInt(), 504);
    EXPECT_EQ(rows.value(1, "nped").toInt(), 503);
}

TEST_P(CashReportsTest, DailySummaryAndCustomerBalances) {
    // Cash entries of 10 on three consecutive days; the two-day summary below leaves out the
    // third.
    for (int i = 0; i < 3; ++i) entry("R$", "10", day.addDays(i));
    entry("BR", "99", day);     // receivable: not a receipt
    entry("CL", "-5", day);     // credit used: not a receipt
    entry("CC", "7,25", day);
    // Summary over the fixed day and the next. The receivable and the used credit are not
    // receipts, so they add nothing.
    const report::RowSet sum = ResumoMovimento(ctx(), day, day.addDays(1));
    ASSERT_EQ(sum.rowCount(), 2);
    ExpectGolden(ImpMiniResumo("Livraria Estação", "Resumo do Movimento Diário: 10/03/2026 a 11/03/2026", sum), "resumo_48.txt");

    // The cash book says 000100 owes 150; its open receivables say 100.
    conn().execute("INSERT INTO caixa (dc, data, valor, cliforn, filial) VALUES ('D', :d, 200, '000100', '001'), "
                   "('C', :d2, 50, '000100', '001'), ('C', :d3, 80, '000001', '001')",
                   {{":d", day}, {":d2", day}, {":d3", day}});
    // Two open boleto slips for 000100: 100 due on the fixed day and 30 due ninety days later.
    conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, fpg, baixa, vlvencto, vlpgto, dtpgto) VALUES "
                   "('C', 'C', '000100', '001', 'BR', 'N', 100, 100, :d), ('C', 'C', '000100', '001', 'BR', 'N', 30, 30, :d2)",
                   {{":d", day}, {":d2", day.addDays(90)}});
    conn().execute("INSERT INTO sdcli (cliforn, nome) VALUES ('999999', 'RESTO DA ULTIMA')");
    int calls = 0;
    // Audits branch 001 from a year back and returns the number of customers with a difference.
    // The callback reports progress and is counted to show how many customers were examined.
    EXPECT_EQ(RunBalanceAudit(ctx(), "001", day.addDays(-365), [&](int, int) { ++calls; }), 1);
    EXPECT_EQ(calls, 1);   // 000001 has only credits: not examined
    const report::RowSet audit = BalanceAuditRows(ctx());
    ASSERT_EQ(audit.rowCount(), 1);
    // The cash book for 000100 is the 200 debit less the 50 credit.
    EXPECT_EQ(Money::fromVariant(audit.value(0, "saldocx")), Cm("150"));
    // The expected −20 matches both open slips, 100 + 30 = 130, less the cash book's 150.
    EXPECT_EQ(Money::fromVariant(audit.value(0, "diferenca")), -Cm("20"));

    // Over the fixed day to thirty days later, only the slip due on the fixed day falls in, so the
    // customer's value is 100.
    const report::RowSet per = BalancePerCustomer(ctx(), day, day.addDays(30));
    ASSERT_EQ(per.rowCount(), 1);
    EXPECT_EQ(Money::fromVariant(per.value(0, "valor")), Cm("100"));   // the settled slip and the later one are out
}

}  // namespace

// The TEST_P cases above need a parameter instantiation; this macro, applied to the fixture, is
// the file's only such line.
ZC_DB_TEST_SUITE(CashReportsTest);
