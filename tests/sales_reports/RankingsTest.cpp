// Rankings by product, customer and publisher: what each counts, positions and shares, the first N,
// the charges, the workbooks, from their screens.
#include "SalesFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "sales/reports/Rankings.h"
#include "sales/reports/forms/FrmCRank.h"
#include "sales/reports/forms/FrmCRankcl.h"
#include "sales/reports/forms/FrmCRanked.h"

#include <QFile>
#include <QPushButton>

using namespace zc;
using namespace zc::sales;

class RankingsTest : public SalesDbTest {};

TEST_P(RankingsTest, ProductRankingCountsSettledDocumentsAndKeepsTheFirstPositions) {
    ProductRankingFilter f;
    f.period = may();
    const Ranking all = ProductRanking(*ctx, f);
    ASSERT_EQ(all.rows.rowCount(), 3);
    EXPECT_EQ(all.rows.value(0, "nbook").toString(), "000011");
    EXPECT_DOUBLE_EQ(all.rows.value(0, "vendas").toDouble(), 239);   // with document 105, settled as a sale
    // 9 units are 100 (2) + 101 (1) + 105 (1) + 106 (5), and 239 is 209 + 30.
    EXPECT_EQ(all.rows.value(0, "qtde").toInt(), 9);
    EXPECT_EQ(all.rows.value(0, "shortn").toString(), "ALFA");
    EXPECT_TRUE(all.rows.value(1, "shortn").toString().isEmpty());
    // periodValue is 239 + 60 + 0 = 299. periodSales adds the freight of 6, giving 305.
    EXPECT_DOUBLE_EQ(all.totals.periodValue, 299);
    EXPECT_DOUBLE_EQ(all.totals.charges, 6);
    EXPECT_DOUBLE_EQ(all.totals.periodSales(), 305);

    f.limit = 1;
    const Ranking top = ProductRanking(*ctx, f);
    ASSERT_EQ(top.rows.rowCount(), 1);
    // The limit keeps one row, but lines still counts all 3. So rankac is 1 of 3 lines, 33.33, and
    // percRank is 239 of 299, 79.93.
    EXPECT_EQ(top.totals.lines, 3);
    EXPECT_NEAR(top.rows.value(0, "rankac").toDouble(), 33.33, 0.01);
    EXPECT_NEAR(top.totals.percRank(), 79.93, 0.01);

    // The charges ignore the customer chosen.
    f.customer = "000200";
    EXPECT_DOUBLE_EQ(ProductRanking(*ctx, f).totals.charges, 6);

    const report::ReportDocument sheet = ProductRankingSheet(all, "RANKING", "LIVRARIA");
    ASSERT_EQ(sheet.sheet.size(), 2u);   // the two products sold; the netted one is left out
    EXPECT_EQ(sheet.title, "RANKING - LIVRARIA");
    EXPECT_DOUBLE_EQ(sheet.sheet[0].values[4].toDouble(), 26.55);   // 239 / 9 cut to cents
}

TEST_P(RankingsTest, CustomerAndPublisherRankings) {
    const Ranking customers = CustomerRanking(*ctx, {may(), {}, {}, 0});
    // JOSE DA SILVA comes first with 239. ESCOLA MODELO has 30, because 101 counts and 103 is
    // netted by 104. The share 88.85 is 239 of 269.
    ASSERT_EQ(customers.rows.rowCount(), 2);
    EXPECT_EQ(customers.rows.value(0, "nome").toString(), "JOSE DA SILVA");
    EXPECT_DOUBLE_EQ(customers.rows.value(0, "valor").toDouble(), 239);
    EXPECT_DOUBLE_EQ(customers.rows.value(1, "valor").toDouble(), 30);
    EXPECT_NEAR(customers.rows.value(0, "perc").toDouble(), 88.85, 0.01);
    // The second filter member narrows to product 000013, whose 4 units in 103 net with the -4 of
    // 104.
    EXPECT_DOUBLE_EQ(CustomerRanking(*ctx, {may(), "000013", {}, 0}).rows.value(0, "qtde").toDouble(), 0);
    // A customer whose sales all were cancelled stays off the workbook.
    const Ranking iracema = CustomerRanking(*ctx, {may(), "000013", {}, 0});
    EXPECT_TRUE(CustomerRankingSheet(iracema, "R", "E").sheet.empty());

    PublisherRankingFilter f;
    f.period = may();
    const Ranking pubs = PublisherRanking(*ctx, f);
    ASSERT_EQ(pubs.rows.rowCount(), 2);
    EXPECT_EQ(pubs.rows.value(0, "nome").toString(), "EDITORA ALFA");
    // EDITORA ALFA's 209 is 000011's product-grouping total plus 0 for 000013.
    EXPECT_DOUBLE_EQ(pubs.rows.value(0, "vendas").toDouble(), 209);
    f.person = PersonKind::Juridica;
    // Juridica leaves only ESCOLA MODELO, whose 101 gives ALFA 30. The freight of 6 sits on
    // document 100 of a person customer, so the charges are 0.
    const Ranking companies = PublisherRanking(*ctx, f);
    ASSERT_EQ(companies.rows.rowCount(), 1);
    EXPECT_DOUBLE_EQ(companies.rows.value(0, "vendas").toDouble(), 30);
    EXPECT_DOUBLE_EQ(companies.totals.charges, 0);
}

TEST_P(RankingsTest, ScreensPreviewTheRankingsAndWriteTheWorkbook) {
    TFrmCRank rank(*ctx);
    rank.show();
    rank.dtInicio->setDate({2026, 5, 1});
    rank.dtFim->setDate({2026, 5, 31});
    rank.Qtde->setValue(1);
    // A quantity of 1 keeps only the best seller and also rewrites the label.
    EXPECT_EQ(rank.LblQtde->text(), "1 Produtos mais vendidos");
    QStringList page = previewOf(rank.BtnVis);
    // 12 is 9 + 3 + 0 units over the period. The ranking line is the first product alone: 9 units,
    // 239, 79,9%.
    for (const char* s : {"Ranking de Vendas: 01/05/26 a 31/05/26", "DOM CASMURRO 1 Ed", "Totais do período:", "12   299,00   100,0%",
                          "Totais do Ranking:", "9   239,00   79,9%", "Vendas do Período:", "305,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    EXPECT_FALSE(hasLine(page, "VIDAS SECAS"));
    const QString file = tempPath() + "/ranking.xlsx";
    rank.askFile = [&file](QWidget*, const QString&) { return file; };
    QTest::mouseClick(rank.BtnXLS, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    EXPECT_TRUE(QFile::exists(file));
    rank.EdtEdit->setCode("ED0002");
    // BtnLimpar clears the publisher and restores the all-publishers label.
    QTest::mouseClick(rank.BtnLimpar, Qt::LeftButton);
    EXPECT_TRUE(rank.EdtEdit->code().isEmpty());
    EXPECT_EQ(rank.LblEditora->text(), "Todas as editoras");

    TFrmCRankcl customers(*ctx);
    customers.show();
    customers.EdtInicio->setDate({2026, 5, 1});
    customers.EdtFim->setDate({2026, 5, 31});
    type(customers.EdtCod, "000011");
    // Typing a product code fills its title.
    EXPECT_EQ(customers.EdtTit->text(), "DOM CASMURRO");
    page = previewOf(customers.BtnVis);
    for (const char* s : {"Ranking de Vendas por Clientes: 01/05/26 a 31/05/26", "Produto: 000011 - ASSIS/DOM CASMURRO", "JOSE DA SILVA",
                          "11144477735", "Total Faturamento:"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();

    TFrmCRanked pubs(*ctx);
    pubs.show();
    pubs.dtInicio->setDate({2026, 5, 1});
    pubs.dtFim->setDate({2026, 5, 31});
    choose(pubs.EdtOrdem, "Quantidade");
    // 77,7% is EDITORA ALFA's 209 of 269.
    page = previewOf(pubs.BtnVis);
    for (const char* s : {"Ranking de Vendas por Editora: 01/05/26 a 31/05/26", "EDITORA ALFA", "EDITORA BETA", "77,7%"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    pubs.dtInicio->setDate({2026, 7, 1});
    // July has no documents, so the preview stays empty and a warning shows.
    pubs.dtFim->setDate({2026, 7, 31});
    EXPECT_TRUE(previewOf(pubs.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), "Não existem vendas neste período");
}

ZC_DB_TEST_SUITE(RankingsTest);
