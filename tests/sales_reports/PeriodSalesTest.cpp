// Sales by period and by hour: sales and returns apart by day, one line per month, and the hours
// with their shares.
#include "SalesFixture.h"

#include "core/widgets/DateEdit.h"
#include "sales/reports/PeriodSales.h"
#include "sales/reports/forms/FrmCVdPer.h"

#include <QPushButton>

using namespace zc;
using namespace zc::sales;

class PeriodSalesTest : public SalesDbTest {};

TEST_P(PeriodSalesTest, DaysSeparateReturnsAndNetCancellationsOnTheirOwnDay) {
    // Each row is a day of May at branch 001. On 10 May, sale 101 (30) and return 102 (20) stay in
    // separate columns. Cancellation 104 shows as -36 on 20 May instead of netting 103 on 12 May.
    // Shipments 107 and 108 give no day.
    const report::RowSet days = SalesByDay(*ctx, {may(), {}, {}, "001"});
    struct Day { int day; double venda, dev; };
    const Day expected[] = {{4, 114, 0}, {6, 125, 0}, {10, 30, 20}, {12, 36, 0}, {15, 30, 0}, {20, -36, 0}};
    ASSERT_EQ(days.rowCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(days.value(i, "dtvenda").toDate(), QDate(2026, 5, expected[i].day));
        EXPECT_DOUBLE_EQ(days.value(i, "venda").toDouble(), expected[i].venda);
        EXPECT_DOUBLE_EQ(days.value(i, "dev").toDouble(), expected[i].dev);
    }
    EXPECT_EQ(days.value(0, "mesano").toString(), "Maio/2026");
    // Only customers of the type chosen; no customer has one here.
    EXPECT_TRUE(SalesByDay(*ctx, {may(), "V", {}, "001"}).isEmpty());
    conn().execute("UPDATE cliforn SET tipo_cli = 'V' WHERE codigo = '000200'");
    // Once ESCOLA MODELO is of type V, its days 10, 12 and 20 May come from documents 101, 103 and
    // 104.
    EXPECT_EQ(SalesByDay(*ctx, {may(), "V", {}, "001"}).rowCount(), 3);
}

TEST_P(PeriodSalesTest, CreditSaleSettingSelectsByDocumentDate) {
    // Every fixture document has dt_docto at 10:00 of its own day, so only 109 moves. Its April
    // order now carries a document dated 31 May, which adds a seventh day once obs is "6".
    conn().execute("UPDATE ctr SET dt_docto = :d WHERE nped = 109", {{":d", QDateTime({2026, 5, 31}, {18, 30})}});
    setObs("6");
    const report::RowSet days = SalesByDay(*ctx, {may(), {}, {}, "001"});
    ASSERT_EQ(days.rowCount(), 7);
    EXPECT_EQ(days.value(6, "dtvenda").toDate(), QDate(2026, 5, 31));
}

TEST_P(PeriodSalesTest, ScreenPrintsDaysMonthsAndHours) {
    TFrmCVdPer form(*ctx);
    form.show();
    form.EdtInicio->setDate({2026, 4, 1});
    form.EdtFim->setDate({2026, 5, 31});
    QStringList page = previewOf(form.BtnVis);
    // The total of 319 is May's 299 plus April's 109 of 20. The 20,00 is return 102.
    for (const char* s : {"Vendas por Período: 01/04/26 a 31/05/26", "Abril/2026", "Maio/2026", "Total do Período:", "319,00", "20,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    EXPECT_TRUE(hasLine(page, "10/05/26"));

    choose(form.EdtGrupo, "Mês");
    // The Mês grouping prints months without their day lines.
    page = previewOf(form.BtnVis);
    EXPECT_TRUE(hasLine(page, "Maio/2026"));
    EXPECT_FALSE(hasLine(page, "10/05/26"));

    form.EdtInicio->setDate({2026, 5, 1});
    choose(form.EdtGrupo, "Hora");
    page = previewOf(form.BtnVis);
    // 10:00 - 10:59 holds document 100's 114, which is 35,74% of 319. 11:00 - 11:59 nets 103 at
    // 11:00 against 104 at 11:30, giving 0,00.
    for (const char* s : {"Vendas por Hora: 01/05/26 a 31/05/26", "10:00 - 10:59", "114,00", "35,74", "11:00 - 11:59", "0,00", "319,00", "100,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();

    // 31/02/26 is no date, so leaving the field warns and the button opens no preview.
    form.EdtInicio->setText("31/02/26");
    emit form.EdtInicio->editingFinished();
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Data inválida"));
}

ZC_DB_TEST_SUITE(PeriodSalesTest);
