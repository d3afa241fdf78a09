// Sales by product: what counts as a sale, the stock column, the charges and both layouts, driven
// from the screen.
#include "SalesFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "sales/reports/ProductSales.h"
#include "sales/reports/forms/FrmCVdProd.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

using namespace zc;
using namespace zc::sales;

class ProductSalesTest : public SalesDbTest {};

TEST_P(ProductSalesTest, ProductGroupingNetsCancellationsAndAddsChargesOnlyWhenNothingNarrows) {
    ProductSalesFilter f;
    f.period = may();
    f.branch = "001";
    // Worked: 000011 sums document 100 (2, 60, 54), 101 (1, 30, 30) and 106 (5, 150, 125) into 8,
    // 240 and 209. 000012 is document 100's 3 units at 20. 000013 has no estoque row, so its disp
    // is null. The charges are document 100's freight of 6, and 275 is 209 + 60 + 6.
    const ProductSalesResult r = ProductSales(*ctx, f);
    ASSERT_TRUE(r.found);
    struct Row { const char* nbook; int qtde; double list, sale; QVariant disp; };
    // 105 (op 1 settled as a sale) and the return 102 are not sales of this grouping; 103 and its
    // cancellation 104 net to zero.
    const Row rows[] = {{"000011", 8, 240, 209, 5}, {"000013", 0, 0, 0, QVariant()}, {"000012", 3, 60, 60, 0}};
    ASSERT_EQ(r.rows.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.rows.value(i, "nbook").toString(), rows[i].nbook);
        EXPECT_EQ(r.rows.value(i, "qtde").toInt(), rows[i].qtde);
        EXPECT_DOUBLE_EQ(r.rows.value(i, "vdlista").toDouble(), rows[i].list);
        EXPECT_DOUBLE_EQ(r.rows.value(i, "vendas").toDouble(), rows[i].sale);
        EXPECT_EQ(r.rows.value(i, "disp").isNull(), rows[i].disp.isNull());
        if (!rows[i].disp.isNull()) {
            EXPECT_EQ(r.rows.value(i, "disp").toInt(), rows[i].disp.toInt());
        }
    }
    EXPECT_TRUE(r.hasCharges);
    EXPECT_DOUBLE_EQ(r.charges, 6);
    EXPECT_DOUBLE_EQ(r.periodSales(), 275);

    f.seller = "V1";
    // Seller V1 drops V2's documents 101, 103 and 104, leaving 000011 and 000012. With a seller
    // chosen, the freight is no longer added.
    const ProductSalesResult bySeller = ProductSales(*ctx, f);
    EXPECT_FALSE(bySeller.hasCharges);
    EXPECT_EQ(bySeller.rows.rowCount(), 2);

    f.seller.clear();
    f.zeroStock = true;   // a product without a stock row does not pass
    const ProductSalesResult zero = ProductSales(*ctx, f);
    // Only 000012 has a disp of 0.
    ASSERT_EQ(zero.rows.rowCount(), 1);
    EXPECT_EQ(zero.rows.value(0, "nbook").toString(), "000012");

    f.zeroStock = false;
    // Event EV0001 keeps only document 106 with its 5 units, and its charges are 0.
    f.event = "EV0001";
    const ProductSalesResult event = ProductSales(*ctx, f);
    ASSERT_EQ(event.rows.rowCount(), 1);
    EXPECT_EQ(event.rows.value(0, "qtde").toInt(), 5);
    EXPECT_DOUBLE_EQ(event.charges, 0);
}

TEST_P(ProductSalesTest, SellerGroupingCountsSettledDocumentsOfAnyOperation) {
    ProductSalesFilter f;
    f.period = may();
    f.bySeller = true;
    f.person = PersonKind::Juridica;   // ignored by this grouping
    const ProductSalesResult r = ProductSales(*ctx, f);
    ASSERT_TRUE(r.found);
    int v1Dom = 0;
    for (int i = 0; i < r.rows.rowCount(); ++i)
        if (r.rows.value(i, "vendedor").toString() == "V1" && r.rows.value(i, "nbook").toString() == "000011")
            v1Dom += r.rows.value(i, "qtde").toInt();
    EXPECT_EQ(v1Dom, 8);   // 2 + 5 at the event + 1 of document 105
    // The first row belongs to V1, whose name is VERA.
    EXPECT_EQ(r.rows.value(0, "nomevend").toString(), "VERA");
}

TEST_P(ProductSalesTest, ScreenPreviewsBothLayoutsAndWritesTheWorkbook) {
    TFrmCVdProd form(*ctx);
    form.show();
    // The screen starts on the session branch 001 with no publisher chosen.
    EXPECT_EQ(form.EdtFilial->code(), "001");
    EXPECT_EQ(form.LblEditora->text(), "Todas as editoras");
    form.dtInicio->setDate({2026, 5, 1});
    form.dtFim->setDate({2026, 5, 31});
    QStringList page = previewOf(form.BtnVis);
    ASSERT_FALSE(page.isEmpty());
    // 275,00 is the 269 of product sales plus the 6 of freight, the same sum as in the first test.
    for (const char* s : {"Vendas por Produto: 01/05/26 a 31/05/26", "LIVRARIA CENTRAL", "Total da Editora", "Totais:", "209,00",
                          "Desconto concedido:", "Valor Frete/IPI/Outros:", "6,00", "Vendas do Período:", "275,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();

    choose(form.Grupo, "Produto/Vendedor");
    page = previewOf(form.BtnVis);
    EXPECT_TRUE(hasLine(page, "Vendas por Produto/Vendedor: 01/05/26 a 31/05/26")) << page.join('|').toStdString();
    EXPECT_TRUE(hasLine(page, "Total Geral:"));

    const QString file = tempPath() + "/vendas.xlsx";
    // askFile is replaced, so no save dialog opens and the workbook goes to the temporary path.
    form.askFile = [&file](QWidget*, const QString&) { return file; };
    QTest::mouseClick(form.BtnPlanilha, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    QFile xlsx(file);
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    // An xlsx workbook is a zip archive, and a zip archive starts with "PK".
    EXPECT_TRUE(xlsx.read(2) == "PK");

    form.dtInicio->setDate({2026, 7, 1});
    form.dtFim->setDate({2026, 7, 31});
    // July has no documents, so the preview stays empty and a warning shows.
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), "Não existem vendas neste período");
}

TEST_P(ProductSalesTest, HeadOfficeStartsOnEveryBranchAndZeroStockMayPrintNoLine) {
    // With obs "000M", the screen opens with an empty branch code, labelled as every branch.
    setObs("000M");
    TFrmCVdProd form(*ctx);
    form.show();
    EXPECT_TRUE(form.EdtFilial->code().isEmpty());
    EXPECT_EQ(form.LblFilial->text(), "Todas as filiais");
    form.dtInicio->setDate({2026, 5, 1});
    form.dtFim->setDate({2026, 5, 31});
    // With 000012 at 7, no product has a stock of 0: 000011 has 5 and 000013 has no estoque row.
    conn().execute("UPDATE estoque SET disp = 7 WHERE nbook = '000012'");
    form.EstoqueZero->setChecked(true);
    // Sales were found, none of a product without stock: the report prints without lines.
    const QStringList page = previewOf(form.BtnVis);
    EXPECT_TRUE(hasLine(page, "Todas as filiais")) << page.join('|').toStdString();
    EXPECT_FALSE(hasLine(page, "DOM CASMURRO 1 Ed"));
    // No warning appears, because sales were found; only the stock filter left the report without
    // lines.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_P(ProductSalesTest, CreditSaleSettingMovesTheProductGroupingToTheDocumentDate) {
    // Document 101's date moves to 1 June. With obs "6", the product grouping selects by that
    // date, so 000011 falls from 8 to 7.
    conn().execute("UPDATE ctr SET dt_docto = :d WHERE nped = 101", {{":d", QDateTime({2026, 6, 1}, {9, 0})}});
    setObs("6");
    ProductSalesFilter f;
    f.period = may();
    EXPECT_EQ(ProductSales(*ctx, f).rows.value(0, "qtde").toInt(), 7);   // 101 is a June document now
    f.bySeller = true;                                                    // the seller grouping keeps the order date
    int qtde = 0;
    const ProductSalesResult r = ProductSales(*ctx, f);
    for (int i = 0; i < r.rows.rowCount(); ++i)
        if (r.rows.value(i, "nbook").toString() == "000011") qtde += r.rows.value(i, "qtde").toInt();
    // 9 is 100 (2) + 101 (1) + 105 (1) + 106 (5), all selected by their May order dates.
    EXPECT_EQ(qtde, 9);
}

TEST_P(ProductSalesTest, EventModeFromTheCriteriaCaptionCountsTheEventsSalesOnly) {
    TFrmCVdProd form(*ctx);
    form.show();
    // The event is read from the LblProcesso caption. Below, the default caption yields no event
    // code.
    form.LblProcesso->setText(EventCaption("EV0001", "FEIRA DO LIVRO"));
    form.dtInicio->setDate({2026, 5, 1});
    form.dtFim->setDate({2026, 5, 31});
    const QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Vendas por Produto: EV0001   FEIRA DO LIVRO", "DOM CASMURRO 1 Ed", "125,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    // 125,00 is document 106's value. VIDAS SECAS was never sold at the event.
    EXPECT_FALSE(hasLine(page, "VIDAS SECAS 2 Ed"));
    EXPECT_TRUE(EventCodeOf("Critérios de Pesquisa").isEmpty());
}

TEST_P(ProductSalesTest, WorkbookLinesCarryTheRowsAndTheTotals) {
    ProductSalesFilter f;
    f.period = may();
    f.branch = "001";
    const report::ReportDocument doc = ProductSalesSheet(ProductSales(*ctx, f), false, "LIVRARIA - Vendas por Produto");
    ASSERT_EQ(doc.sheetColumns.size(), 9u);
    EXPECT_EQ(doc.sheetColumns[0].caption, "#Editora");
    // The sheet has three product lines and a total line.
    ASSERT_EQ(doc.sheet.size(), 4u);
    EXPECT_EQ(doc.sheet[0].values[3].toString(), "9788500000011");
    const report::SheetLine& total = doc.sheet.back();
    EXPECT_EQ(total.text, "Total");
    // The totals are 8 + 0 + 3 = 11 units, 240 + 0 + 60 = 300 at list price and 209 + 0 + 60 = 269
    // in sales. The freight is not in the sheet total.
    EXPECT_DOUBLE_EQ(total.values[6].toDouble(), 11);
    EXPECT_DOUBLE_EQ(total.values[7].toDouble(), 300);
    EXPECT_DOUBLE_EQ(total.values[8].toDouble(), 269);
}

ZC_DB_TEST_SUITE(ProductSalesTest);
