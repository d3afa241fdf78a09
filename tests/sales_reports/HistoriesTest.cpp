// Sales histories by product and customer (five-year month grids) and the sales of one customer.
#include "SalesFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "sales/reports/SalesHistories.h"
#include "sales/reports/forms/FrmCVdcli.h"
#include "sales/reports/forms/FrmHistCL.h"
#include "sales/reports/forms/FrmHistLv.h"

#include <QDialog>
#include <QPushButton>
#include <QToolButton>

using namespace zc;
using namespace zc::sales;

// The tests rely on the sales that SalesDbTest seeds, including documents 100–110 and product
// 000011.
class HistoriesTest : public SalesDbTest {};

TEST_P(HistoriesTest, ProductHistoryEndsAtTheLastYearAndHidesEmptyYears) {
    // cells are indexed [month - 1][year - firstYear], so [2][0] is March of the first year and
    // [4][2] is May two years later.
    const MonthGrid g = ProductHistory(*ctx, "000011", "001");
    EXPECT_EQ(g.firstYear, 2024);
    EXPECT_EQ(g.cells[2][0].value_or(-1), 2);   // March 2024
    EXPECT_EQ(g.cells[4][2].value_or(-1), 9);   // May 2026, with the settled document 105
    // May of the middle year is empty, and the page is expected to hide that whole year (see the
    // 2025 check).
    EXPECT_FALSE(g.cells[4][1].has_value());
    // Branch 002 has no sales of this product, so the grid reports empty.
    EXPECT_TRUE(ProductHistory(*ctx, "000011", "002").empty);

    TFrmHistLv form(*ctx);
    form.show();
    // With no product code, viewing neither previews nor shows a message.
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());   // no product: nothing happens
    EXPECT_TRUE(messages.shown.empty());
    type(form.EdtCod, "000011");
    EXPECT_EQ(form.EdtTit->text(), "DOM CASMURRO");
    const QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Histórico de Vendas", "Produto: 000011 - 9788500000011 - Autor: ASSIS", "DOM CASMURRO", "Mês - Ano", "2024", "2026", "Março",
                          "9", "Total:"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    EXPECT_FALSE(hasLine(page, "2025"));
    type(form.EdtCod, "000012");
    // The delete runs after typing, so the title lookup has already succeeded; only the history
    // comes back empty.
    conn().execute("DELETE FROM movcli WHERE nbook = '000012'");
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), "Não existem vendas para este produto");
}

TEST_P(HistoriesTest, AuthorSearchOffersThePickerWhenSeveralProductsMatch) {
    TFrmHistLv form(*ctx);
    form.show();
    form.EdtAutor->setText("A");
    QString picker;
    // The single-shot timer fires inside the modal loop the click opens. It records the picker's
    // title and accepts it, which fills the code and title fields.
    QTimer::singleShot(0, [&picker] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            picker = d->windowTitle();
            d->accept();
        }
    });
    QTest::mouseClick(form.BtnPesq, Qt::LeftButton);
    EXPECT_FALSE(picker.isEmpty());
    EXPECT_FALSE(form.EdtCod->text().isEmpty());
    EXPECT_FALSE(form.EdtTit->text().isEmpty());
    EXPECT_FALSE(previewOf(form.BtnVis).isEmpty());
}

TEST_P(HistoriesTest, CustomerHistoryShowsEveryYearAndSumsAllCustomersFromTheMenuVariant) {
    // Dates are set from the context clock, so the five-year window moves with it.
    const int year = ctx->clock().pegaData().year();
    conn().execute("UPDATE ctr SET dtped = :d WHERE nped = 110", {{":d", QDate(year - 4, 3, 1)}});
    // December 31 five years back falls just before the window, so December of the first year
    // stays empty.
    conn().execute("UPDATE ctr SET dtped = :d WHERE nped = 109", {{":d", QDate(year - 5, 12, 31)}});   // before the window
    const MonthGrid g = CustomerHistory(*ctx, "000100");
    EXPECT_EQ(g.firstYear, year - 4);
    EXPECT_EQ(g.cells[2][0].value_or(-1), 60);
    EXPECT_FALSE(g.cells[11][0].has_value());

    TFrmHistCL form(*ctx);
    form.show();
    // The typed "100" is expected to resolve to customer 000100.
    type(form.EdtCF->codeEdit(), "100");
    QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Cliente: 000100 JOSE DA SILVA", "60,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    // Unlike the product history, every year of the window is printed, even empty ones.
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(hasLine(page, QString::number(year - 4 + k)));

    // Every customer together: the May sales of both customers, cancellation included.
    form.EdtCF->setEnabled(false);
    conn().execute("UPDATE ctr SET dtped = :d WHERE nped BETWEEN 100 AND 106", {{":d", QDate(year, 5, 4)}});
    page = previewOf(form.BtnVis);
    EXPECT_TRUE(hasLine(page, "299,00")) << page.join('|').toStdString();
}

TEST_P(HistoriesTest, SalesOfACustomerLeaveOutSettledDocumentsOfOtherOperations) {
    const CustomerSales s = SalesOfCustomer(*ctx, "000100", may());
    ASSERT_EQ(s.rows.rowCount(), 2);
    EXPECT_EQ(s.rows.value(0, "nbook").toString(), "000011");
    // Documents 100 and 106 give the 7; document 105 has op 1 and is left out.
    EXPECT_EQ(s.rows.value(0, "qtde").toInt(), 7);   // 100 and 106; 105 (op 1) is no sale here
    EXPECT_DOUBLE_EQ(s.rows.value(0, "vendas").toDouble(), 179);
    EXPECT_DOUBLE_EQ(s.charges, 6);

    TFrmCVdcli form(*ctx);
    form.show();
    // Without a customer, viewing shows a message instead of a preview.
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), "Selecione um cliente");
    type(form.EdtCF->codeEdit(), "100");
    form.dtInicio->setDate({2026, 5, 1});
    form.dtFim->setDate({2026, 5, 31});
    const QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Vendas por Cliente: 01/05/26 a 31/05/26", "000100 - JOSE DA SILVA", "ASSIS - DOM CASMURRO", "Editora: ED0001 EDITORA ALFA",
                          "Desconto concedido:", "31,00   11,48%", "Vendas do Período:", "245,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    // No Disp column appears on this report.
    EXPECT_FALSE(hasLine(page, "Disp"));
    // June has no sales, so viewing shows the empty-period message.
    form.dtInicio->setDate({2026, 6, 1});
    form.dtFim->setDate({2026, 6, 30});
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem vendas neste período para este cliente"));
}

ZC_DB_TEST_SUITE(HistoriesTest);
