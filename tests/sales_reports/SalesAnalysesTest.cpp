// Sales by payment method, gross margin and sales by seller, from their screens.
#include "SalesFixture.h"

#include "core/widgets/DateEdit.h"
#include "sales/reports/SalesAnalyses.h"
#include "sales/reports/forms/FrmAVVend.h"
#include "sales/reports/forms/FrmCMargem.h"
#include "sales/reports/forms/FrmCVdPg.h"

#include <QCheckBox>
#include <QPushButton>

using namespace zc;
using namespace zc::sales;

class SalesAnalysesTest : public SalesDbTest {};

TEST_P(SalesAnalysesTest, PaymentMethodSharesByNoteStatus) {
    // Note 55 belongs to document 101, issued 10 May with a vlcontabil of 60.
    conn().execute("INSERT INTO nfiscal (nped, nf, serie, dtemissao, vlcontabil) VALUES (101, 55, '1', :d, 60)", {{":d", QDate(2026, 5, 10)}});
    struct Case { NoteStatus status; int rows; const char* first; double firstTotal, total; };
    // R$ 269 is 114 + 36 - 36 + 30 + 125 from documents 100, 103, 104, 105 and 106; return 102 is
    // not counted. CH is document 101's 30.
    const Case cases[] = {{NoteStatus::Todas, 2, "R$", 269, 269},
                          {NoteStatus::ComNota, 1, "CH", 30, 60},   // shares of the notes issued in the period
                          {NoteStatus::SemNota, 1, "R$", 269, 239}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        const PaymentSales p = SalesByPaymentMethod(*ctx, may(), c.status, {});
        ASSERT_EQ(p.rows.rowCount(), c.rows);
        EXPECT_EQ(p.rows.value(0, "fpg").toString(), c.first);
        EXPECT_DOUBLE_EQ(p.rows.value(0, "total").toDouble(), c.firstTotal);
        EXPECT_DOUBLE_EQ(p.total, c.total);
    }
    TFrmCVdPg form(*ctx);
    form.show();
    form.EdtInicio->setDate({2026, 5, 1});
    form.EdtFim->setDate({2026, 5, 31});
    const QStringList page = previewOf(form.BtnVis);
    // The period total of 299,00 is 269 + 30, and 11,15 is 30 of 269.
    for (const char* s : {"Vendas por Forma de Pagto: 01/05/26 a 31/05/26", "DINHEIRO", "CHEQUE", "100,00", "11,15", "Total do período:", "299,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
}

TEST_P(SalesAnalysesTest, MarginCostsLinesWithoutCostWithoutRewritingThem) {
    MarginFilter f;
    f.period = may();
    const Margin m = GrossMargin(*ctx, f);
    ASSERT_EQ(m.rows.rowCount(), 3);
    struct Row { const char* nbook; double custo, vendas, perc; };
    // Without a cost of its own, a line costs the product's cost, or 60% of its list price.
    const Row rows[] = {{"000011", 144, 209, 31.10}, {"000013", 0, 0, 0}, {"000012", 24, 60, 60}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.rows.value(i, "nbook").toString(), rows[i].nbook);
        EXPECT_NEAR(m.rows.value(i, "custo").toDouble(), rows[i].custo, 1e-6);
        EXPECT_DOUBLE_EQ(m.rows.value(i, "vendas").toDouble(), rows[i].vendas);
        EXPECT_NEAR(m.rows.value(i, "perc").toDouble(), rows[i].perc, 0.01);
    }
    // The costs are computed without being written, so every movcli.prcusto stays NULL.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movcli WHERE prcusto IS NOT NULL").toInt(), 0);
    EXPECT_DOUBLE_EQ(m.charges, 6);

    TFrmCMargem form(*ctx);
    form.show();
    form.dtInicio->setDate({2026, 5, 1});
    form.dtFim->setDate({2026, 5, 31});
    form.Resumo->setChecked(true);
    const QStringList page = previewOf(form.BtnVis);
    // 65,00 is 209 - 144. The total cost of 168 is 144 + 24, against 269 of sales, and 275 adds
    // the freight.
    for (const char* s : {"Análise de Vendas - Margem Bruta: 01/05/26 a 31/05/26", "EDITORA ALFA", "144,00", "65,00", "31,10", "Totais:", "168,00",
                          "269,00", "Vendas do Período:", "275,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    // Previewing does not write costs either.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movcli WHERE prcusto IS NOT NULL").toInt(), 0);
}

TEST_P(SalesAnalysesTest, SellerReportSubtractsReturnsAndShowsCancellations) {
    const report::RowSet docs = SellerDocuments(*ctx, may(), {});
    struct Row { int nped; const char* op; double qtde, valor; };
    // Rows run V1 then V2. Return 102 and cancellation 104 come out negative, while 105, cancelled
    // but settled as a sale, stays at +1 and 30.
    const Row rows[] = {{100, "Venda", 5, 114}, {106, "Venda", 5, 125}, {102, "Dev Venda", -1, -20}, {105, "CancVenda", 1, 30},
                        {101, "VendCred", 1, 30},  {103, "Venda", 4, 36},   {104, "CancVenda", -4, -36}};
    ASSERT_EQ(docs.rowCount(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(docs.value(i, "nped").toInt(), rows[i].nped);
        EXPECT_EQ(docs.value(i, "operacao").toString(), rows[i].op);
        EXPECT_DOUBLE_EQ(docs.value(i, "qtde").toDouble(), rows[i].qtde);
        EXPECT_DOUBLE_EQ(docs.value(i, "valor").toDouble(), rows[i].valor);
    }
    EXPECT_NEAR(docs.value(0, "desconto").toDouble(), 5, 1e-9);   // 114 of a list value of 120

    TFrmAVVend form(*ctx);
    form.show();
    form.EdtInicio->setDate({2026, 5, 1});
    form.EdtFim->setDate({2026, 5, 31});
    QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Vendas por Vendedor: 01/05/26 a 31/05/26", "Vendedor: VERA", "Dev Venda", "JOSE DA SILVA", "Total do período:", "Qtde Pedidos: 7"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    form.CBResumo->setChecked(true);
    // The summary prints a total per seller without document lines, so Dev Venda disappears.
    page = previewOf(form.BtnVis);
    EXPECT_TRUE(hasLine(page, "Total de: VITOR")) << page.join('|').toStdString();
    EXPECT_FALSE(hasLine(page, "Dev Venda"));
    form.EdtInicio->setDate({2026, 7, 1});
    // July has nothing to list, so the preview stays empty and a warning shows.
    form.EdtFim->setDate({2026, 7, 31});
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem comissões com estes critérios"));
}

ZC_DB_TEST_SUITE(SalesAnalysesTest);
