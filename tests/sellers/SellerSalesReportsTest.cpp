// What sellers sold by document date: per order, per month, per seller, and the schools they serve.
#include "SellersFixture.h"

#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "parties/SellerSalesReports.h"
#include "parties/forms/FrmEscVend.h"
#include "parties/forms/FrmVendVCred.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zc;
using namespace zc::parties;

// Adds seven order headers, each with one line, on top of the sellers fixture; may() builds the
// May filters the tests share.
class SellerSalesReportsTest : public SellersDbTest {
protected:
    void SetUp() override {
        SellersDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // op, v, vl and rate go to ctr.op, vendedor, vlped and comissao; items is the line
        // quantity; bx and inst are written as NULL when null.
        struct O { int nped; const char* op; const char* v; double vl; double rate; int items; QDate dt; const char* bx; const char* inst; };
        const QDate may(2026, 5, 6);
        // V1 in May has sales 70 (100), 71 (50, institution 000800) and 73 (0), return-op order 72
        // (30) and order 74 with bx "0". Order 75 belongs to V2 and order 76 falls in June.
        const O orders[] = {{70, "2", "V1", 100, 10, 3, may, nullptr, nullptr},  {71, "N", "V1", 50, 10, 2, may, nullptr, "000800"},
                            {72, "4", "V1", 30, 10, 1, may, nullptr, nullptr},   {73, "2", "V1", 0, 10, 1, may, nullptr, nullptr},
                            {74, "2", "V1", 500, 10, 9, may, "0", nullptr},      {75, "2", "V2", 200, 5, 4, may, nullptr, nullptr},
                            {76, "2", "V1", 40, 10, 1, {2026, 6, 2}, nullptr, nullptr}};
        for (const O& o : orders) {
            // The document date is stored with a time of day, 10:30.
            conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, vendedor, comissao, vlped, dt_docto, bx, instituicao) "
                           "VALUES (:n, :op, '000100', 'C', :v, :c, :vl, :d, :bx, :i)",
                           {{":n", o.nped}, {":op", o.op}, {":v", o.v}, {":c", o.rate}, {":vl", o.vl}, {":d", QDateTime(o.dt, QTime(10, 30))},
                            {":bx", o.bx ? QVariant(QString::fromLatin1(o.bx)) : QVariant()},
                            {":i", o.inst ? QVariant(QString::fromLatin1(o.inst)) : QVariant()}});
            // The line qtde is what the itens columns sum.
            conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (:n, '000011', :q)", {{":n", o.nped}, {":q", o.items}});
        }
    }
    // An empty inst means no institution filter, as the unfiltered query below returns more rows
    // than the one for 000800.
    SellerSalesFilter may(const char* seller, const char* inst = "") { return {{2026, 5, 1}, {2026, 5, 31}, seller, inst}; }
};

TEST_P(SellerSalesReportsTest, AnalyticAndMonthlyCountReturnsNegativeAndLeaveCancelledOut) {
    const report::RowSet a = SellerSalesAnalytic(*ctx, may("V1"));
    // Four of V1's five May orders: order 74, with bx "0", is left out; row 2 being order 72 fits
    // nped order 70, 71, 72, 73.
    ASSERT_EQ(a.rowCount(), 4);
    EXPECT_EQ(a.value(2, "nped").toInt(), 72);
    // The op "4" order counts negatively, and its commission is 10 % of -30.
    EXPECT_DOUBLE_EQ(a.value(2, "valor").toDouble(), -30);
    EXPECT_DOUBLE_EQ(a.value(2, "comissao").toDouble(), -3);
    // Institution 000800 leaves only order 71.
    EXPECT_EQ(SellerSalesAnalytic(*ctx, may("V1", "000800")).rowCount(), 1);

    const report::RowSet m = SellerSalesMonthly(*ctx, {{2026, 5, 1}, {2026, 6, 30}, "V1", ""});
    struct Row { int mes, ped; double valor, comissao; int itens; };
    // May sales 100 + 50 + 0 = 150 with 10 % commission 15 and items 3 + 2 + 1 = 6; the return is
    // a separate May row at -30, -3 and -1 item; June holds order 76 alone.
    const Row rows[] = {{5, 3, 150, 15, 6}, {5, 1, -30, -3, -1}, {6, 1, 40, 4, 1}};
    ASSERT_EQ(m.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(m.value(r, "mes").toInt(), rows[r].mes);
        EXPECT_EQ(m.value(r, "ped").toInt(), rows[r].ped);
        EXPECT_DOUBLE_EQ(m.value(r, "valor").toDouble(), rows[r].valor);
        EXPECT_DOUBLE_EQ(m.value(r, "comissao").toDouble(), rows[r].comissao);
        EXPECT_EQ(m.value(r, "itens").toInt(), rows[r].itens);
    }

    // All sellers: V1 nets 150 - 30 = 120 over 3 - 1 orders, and V2 follows as the second row.
    const report::RowSet s = SellerSalesSummary(*ctx, {2026, 5, 1}, {2026, 5, 31});
    ASSERT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.value(0, "vendedor").toString(), "V1");
    EXPECT_EQ(s.value(0, "ped").toInt(), 2);   // 3 sales less 1 return
    EXPECT_DOUBLE_EQ(s.value(0, "valor").toDouble(), 120);
    EXPECT_EQ(s.value(1, "nomevend").toString(), "VITOR");
}

TEST_P(SellerSalesReportsTest, DetailedReportFromTheFormClassifiesAZeroSaleAsASale) {
    TFrmVendVCred f(*ctx);
    f.show();
    // No report is built before a filter has run.
    EXPECT_FALSE(f.makeReport());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Filtre os registros antes de continuar"));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // Filtering without a seller is refused with this message.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o vendedor antes de continuar"));
    f.DtInicio->setDate({2026, 5, 1});
    f.DtFim->setDate({2026, 5, 31});
    f.CbVendedor->setCurrentIndex(f.CbVendedor->findText("V1"));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // The four V1 orders of May, the same rows the analytic query returns.
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("Qtde: 4"));
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    const QString page = rel->prepare().pageTexts(0).join('\n');
    EXPECT_TRUE(page.contains("Franqueado: V1 - VERA")) << page.toStdString();
    EXPECT_TRUE(page.contains("Período de 01/05/26 até 31/05/26"));
    // Order 73, worth 0, is counted among the 3 sales; the balance 120 carries commission 12.
    EXPECT_TRUE(page.contains("Vendas: 3  150,00"));
    EXPECT_TRUE(page.contains("Devolução: 1  -30,00"));
    EXPECT_TRUE(page.contains("Saldo: 120,00  12,00"));
    // The monthly layout prints the last monthly filter only.
    f.RbSintetico->setChecked(true);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    auto monthly = f.makeReport();
    ASSERT_TRUE(monthly);
    EXPECT_TRUE(monthly->prepare().pageTexts(0).join('\n').contains("05/2026"));
}

TEST_P(SellerSalesReportsTest, SchoolsByStateOfEverySellerGroupedByCity) {
    // With no seller and no city, state RJ gives both schools, and NITEROI comes before RIO.
    const report::RowSet all = SchoolsOfSeller(*ctx, "", "", "RJ");
    ASSERT_EQ(all.rowCount(), 2);
    EXPECT_EQ(all.value(0, "cidade").toString(), "NITEROI");
    EXPECT_EQ(SchoolsOfSeller(*ctx, "V2", "", "").rowCount(), 1);
    TFrmEscVend f(*ctx);
    f.show();
    // With every field empty the report is refused.
    EXPECT_FALSE(f.makeReport());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Preencha pelo menos 1 campo antes de continuar"));
    // Typed in lower case, the state still finds the RJ schools.
    type(f.EdtEstado, "rj");
    // The second semester prints its months from Julho to Dezembro.
    f.Rb2Semestre->setChecked(true);
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    const QString page = rel->prepare().pageTexts(0).join('\n');
    for (const char* s : {"Relatório das Escolas", "NITEROI - RJ", "ESCOLA ALFA", "Julho", "Dezembro"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(s))) << s << page.toStdString();
    // No school is in SP, so the report is refused with a message.
    type(f.EdtEstado, "SP");
    EXPECT_FALSE(f.makeReport());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem escolas com estes critérios"));
}

ZC_DB_TEST_SUITE(SellerSalesReportsTest);
