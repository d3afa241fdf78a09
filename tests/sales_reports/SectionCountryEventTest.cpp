// Sales by section and by country of origin, and the balance of an event.
#include "SalesFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "sales/reports/EventAnalysis.h"
#include "sales/reports/SectionCountrySales.h"
#include "sales/reports/forms/FrmAnalCGR.h"
#include "sales/reports/forms/FrmCVdSecao.h"
#include "sales/reports/forms/FrmVdPais.h"

#include <QCheckBox>
#include <QPushButton>

using namespace zc;
using namespace zc::sales;

class SectionCountryEventTest : public SalesDbTest {};

TEST_P(SectionCountryEventTest, SectionsShareTheBranchsSalesDocuments) {
    // The whole period for all sections is passed here with the flag true. The percentages checked
    // below follow from these figures: 209/269 = 77,70% and 60/269 = 22,30%.
    const SectionSales s = SalesBySection(*ctx, may(), {}, true);
    ASSERT_EQ(s.rows.rowCount(), 2);
    EXPECT_EQ(s.rows.value(0, "cst").toString(), "10");
    EXPECT_DOUBLE_EQ(s.rows.value(0, "vendas").toDouble(), 209);   // document 105 (op 1) is not counted
    // The period total covers both sections, 209 + 60 = 269. The preview's "Vendas do Período" of
    // 275,00 adds the 6 of charges to it.
    EXPECT_DOUBLE_EQ(s.periodTotal, 269);
    EXPECT_DOUBLE_EQ(s.charges.value_or(-1), 6);
    // With section "10" and the flag false, no charges are returned at all; the result is not a
    // zero.
    EXPECT_FALSE(SalesBySection(*ctx, may(), "10", false).charges.has_value());

    TFrmCVdSecao form(*ctx);
    form.show();
    form.dtInicio->setDate({2026, 5, 1});
    form.dtFim->setDate({2026, 5, 31});
    QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Vendas por Seção: 01/05/26 a 31/05/26", "ROMANCE", "POESIA", "77,70%", "22,30%", "Vendas do Período:", "275,00"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    // The detailed type needs a section. With none chosen, the button previews nothing and shows a
    // message instead.
    choose(form.Tipo, "Venda Detalhada");
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione uma seção antes de continuar"));
    type(form.EdtSecao->codeEdit(), "10");
    page = previewOf(form.BtnVis);
    // The detailed page lists the section's titles and closes each publisher with its own total
    // line.
    for (const char* s : {"ROMANCE", "DOM CASMURRO", "IRACEMA", "Total de EDITORA ALFA", "5"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    // The per-publisher summary keeps the publisher total but drops the title lines.
    choose(form.Tipo, "Resumo p/Editora");
    page = previewOf(form.BtnVis);
    EXPECT_TRUE(hasLine(page, "Total de EDITORA ALFA"));
    EXPECT_FALSE(hasLine(page, "IRACEMA"));
    // Back to the summary per section: the section chosen is forgotten.
    choose(form.Tipo, "Resumo p/Seção");
    EXPECT_TRUE(form.EdtSecao->code().isEmpty());
}

TEST_P(SectionCountryEventTest, CountriesCountSettledDocumentsAndTakeNoCountryAsHome) {
    // std::nullopt asks for every country. Only this call returns the charges of 6; the call for
    // country 0 returns none.
    const CountrySales all = SalesByCountry(*ctx, may(), std::nullopt);
    ASSERT_EQ(all.rows.rowCount(), 3);
    EXPECT_EQ(all.rows.value(0, "nomepais").toString(), "BRASIL");
    EXPECT_EQ(all.rows.value(0, "qtde").toInt(), 9);   // with document 105 (op 1, settled as a sale)
    EXPECT_EQ(all.rows.value(2, "nomepais").toString(), "ESTADOS UNIDOS");
    EXPECT_DOUBLE_EQ(all.charges.value_or(-1), 6);
    const CountrySales home = SalesByCountry(*ctx, may(), 0);
    EXPECT_EQ(home.rows.rowCount(), 2);
    EXPECT_FALSE(home.charges.has_value());

    TFrmVdPais form(*ctx);
    form.show();
    form.dtInicio->setDate({2026, 5, 1});
    form.dtFim->setDate({2026, 5, 31});
    // Typing the country code fills LblPais with the country's name.
    type(form.DBPais, "249");
    EXPECT_EQ(form.LblPais->text(), "ESTADOS UNIDOS");
    QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Vendas por País: 01/05/26 a 31/05/26", "País: ESTADOS UNIDOS", "VIDAS SECAS 2 Ed", "Total do País ESTADOS UNIDOS"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    // With the country cleared and Resumo checked, the page shows per-country totals without the
    // title-and-edition lines. The grand total is 305,00.
    form.DBPais->clear();
    form.Resumo->setChecked(true);
    page = previewOf(form.BtnVis);
    EXPECT_TRUE(hasLine(page, "Total do País BRASIL")) << page.join('|').toStdString();
    EXPECT_FALSE(hasLine(page, "DOM CASMURRO 1 Ed"));
    EXPECT_TRUE(hasLine(page, "305,00"));
}

TEST_P(SectionCountryEventTest, EventBalancesWhatWasSentReturnedAndSold) {
    // A sale at the event of a product never sent, and a cancelled return: neither counts.
    conn().execute("INSERT INTO ctr (nped, op, cliforn, filial, dtped, cgr, vlped) VALUES (111, '2', '000100', '001', :d, 'EV0001', 20)",
                   {{":d", QDate(2026, 5, 7)}});
    conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (111, '000012', 1)");
    conn().execute("INSERT INTO ctr (nped, op, bx, cliforn, filial, dtped) VALUES (112, 'F', '0', 'EV0001', '001', :d)", {{":d", QDate(2026, 5, 8)}});
    conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (112, '000011', 4)");
    // Only 000011 is left. 000012 was sold at the event but never sent, and the 4 units of the
    // return with bx '0' are not in tret. The difference is what was sent less what came back and
    // what was sold: 10 - 3 - 5 = 2.
    const report::RowSet rows = EventBalance(*ctx, "EV0001", {}, may());
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, "nbook").toString(), "000011");
    EXPECT_EQ(rows.value(0, "tenv").toInt(), 10);
    EXPECT_EQ(rows.value(0, "tret").toInt(), 3);
    EXPECT_EQ(rows.value(0, "tvendas").toInt(), 5);
    EXPECT_EQ(rows.value(0, "dif").toInt(), 2);
    // A period that ends before the sale at the event.
    EXPECT_EQ(EventBalance(*ctx, "EV0001", {}, {{2026, 5, 1}, {2026, 5, 5}}).value(0, "tvendas").toInt(), 0);

    TFrmAnalCGR form(*ctx);
    form.show();
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());   // no event: nothing happens
    type(form.DBCF->codeEdit(), "EV0001");
    form.dtInicio->setDate({2026, 5, 1});
    form.dtFim->setDate({2026, 5, 31});
    const QStringList page = previewOf(form.BtnVis);
    for (const char* s : {"Análise de Congresso/Evento", "FEIRA DO LIVRO", "Editora: EDITORA ALFA", "ASSIS - DOM CASMURRO", "Totais do Congresso/Evento"})
        EXPECT_TRUE(hasLine(page, QString::fromUtf8(s))) << s << page.join('|').toStdString();
    // The publisher filter ED0002 leaves no rows, so no preview opens and the no-entries message
    // is shown.
    type(form.EdtEdit->codeEdit(), "ED0002");
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem lançamentos para este congresso/evento"));
}

ZC_DB_TEST_SUITE(SectionCountryEventTest);
