// Goods on exam and at events: which lines count as held, the layouts each choice previews.
#include "HeldGoodsFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "heldgoods/ExamGoods.h"
#include "heldgoods/ExamGoodsSheet.h"
#include "heldgoods/forms/FrmCLvExa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::heldgoods;

namespace {

// "party/order/product/held" per row ("-" for the order of grouped rows).
QStringList held(const report::RowSet& rows) {
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Detail rows carry nped, while rows grouped by holder or product have no such column, so
        // hasColumn decides what the order part shows.
        const QVariant nped = rows.hasColumn(QStringLiteral("nped")) ? rows.value(r, QStringLiteral("nped")) : QVariant(QStringLiteral("-"));
        // qtde goes through toInt, so a line counted back to zero still shows as /0.
        out << rows.value(r, QStringLiteral("cliforn")).toString() + QLatin1Char('/') + nped.toString() + QLatin1Char('/') +
                   rows.value(r, QStringLiteral("nbook")).toString() + QLatin1Char('/') + QString::number(rows.value(r, QStringLiteral("qtde")).toInt());
    }
    return out;
}

}  // namespace

class ExamGoodsTest : public HeldGoodsTest {};

TEST_P(ExamGoodsTest, DetailListsTheUnsettledLinesOfTheCriteria) {
    // Each case pairs a name for the trace, the criteria to query and the expected rows in order.
    struct Case {
        const char* name;
        ExamCriteria c;
        QStringList rows;
    };
    const QDate may31(2026, 5, 31);
    // The criteria are given by position: event flag, party, product, publisher, branch (empty for
    // every branch), start date, limit date and the by-product flag.
    const Case cases[] = {
        // A line wholly counted back but not settled stays with 0; a settled one and a later one never show.
        {"by customer", {false, {}, {}, {}, "001", {}, may31, false},
         {"000100/200/000011/2", "000100/200/000012/0", "000200/202/000011/4", "000900/210/000011/3", "000900/210/000013/5",
          "000900/210/000012/3"}},
        // A product given groups by holder even with the customer grouping.
        {"one product", {false, {}, "000011", {}, "001", {}, may31, false},
         {"000100/-/000011/2", "000200/-/000011/4", "000900/-/000011/3"}},
        {"from a start date", {false, {}, {}, {}, "001", {2026, 5, 5}, may31, false}, {"000200/202/000011/4"}},
        {"every branch", {false, "000100", {}, {}, {}, {}, may31, false},
         {"000100/200/000011/2", "000100/200/000012/0", "000100/205/000012/2"}},
        {"events", {true, {}, {}, {}, "001", {}, may31, false}, {"EV0001/204/000011/10"}},
        {"another publisher", {false, {}, {}, "ED0002", "001", {}, may31, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // held flattens each result, so a whole row list is compared in one check.
        EXPECT_EQ(held(ExamGoodsDetail(*ctx, c.c)), c.rows);
    }
    // With the last flag set, rows are grouped by product and holder, so the order column is
    // absent.
    ExamCriteria byProduct{false, {}, {}, {}, "001", {}, may31, true};
    const report::RowSet rows = ExamGoodsDetail(*ctx, byProduct);
    EXPECT_EQ(held(rows), (QStringList{"000100/-/000011/2", "000200/-/000011/4", "000900/-/000011/3", "000900/-/000013/5",
                                       "000100/-/000012/0", "000900/-/000012/3"}));
    // Row 1 carries the total for the four units of 000011 held by 000200.
    EXPECT_EQ(rows.value(1, QStringLiteral("total")).toDouble(), 120.0);
    EXPECT_EQ(rows.value(0, QStringLiteral("nome")).toString(), QStringLiteral("JOSE DA SILVA"));
}

TEST_P(ExamGoodsTest, SummaryIsPerHolderInTheUsersBranch) {
    const ExamCriteria c{false, {}, {}, {}, {}, {}, {2026, 5, 31}, false};
    const report::RowSet rows = ExamGoodsSummary(*ctx, c);
    QStringList got;
    for (int r = 0; r < rows.rowCount(); ++r)
        got << rows.value(r, QStringLiteral("cliforn")).toString() + QLatin1Char('=') + QString::number(rows.value(r, QStringLiteral("qtde")).toInt());
    // 000100 totals 2, not 4, because its line on order 205 is in another branch. The 3 + 5 + 3
    // held by 000900 give 11.
    EXPECT_EQ(got, (QStringList{"000100=2", "000200=4", "000900=11"}));
    EXPECT_EQ(BranchAvailable(*ctx, QStringLiteral("000011")), 6);
    EXPECT_EQ(BranchAvailable(*ctx, QStringLiteral("000013")), 0);
}

TEST_P(ExamGoodsTest, ScreenPreviewsTheLayoutOfTheChoice) {
    TFrmCLvExa form(*ctx, false);
    form.show();
    form.dtFim->setDate({2026, 5, 31});
    // type fills the lookup's code field, which limits the preview to that party.
    type(form.EdtCF->codeEdit(), QStringLiteral("000100"));
    QString page = previewOf(form.BtnVis).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("Produtos em Exame até 31/05/26"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Cliente: 000100 - JOSE DA SILVA"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("DOM CASMURRO")));
    // IRACEMA belongs to a settled line, so it must not appear.
    EXPECT_FALSE(page.contains(QStringLiteral("IRACEMA")));   // settled

    // Adding a product switches to the product layout, whose heading names the book and shows its
    // available stock.
    type(form.EdtCod->codeEdit(), QStringLiteral("000011"));
    page = previewOf(form.BtnVis).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("Livro: 000011 - DOM CASMURRO"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Estoque Disponível:")));

    QTest::mouseClick(form.BtnLimpar, Qt::LeftButton);
    // BtnLimpar empties the lookup fields, so the summary below covers every holder.
    EXPECT_TRUE(form.EdtCF->code().isEmpty());
    form.Resumo->setChecked(true);
    page = previewOf(form.BtnVis).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("Resumo de Produtos em Exame até 31/05/26"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("VERA VENDEDORA")));
    // The summary layout offers neither e-mail nor spreadsheet export.
    EXPECT_FALSE(form.BtnEmail->isEnabled());
    EXPECT_FALSE(form.BtnPlanilha->isEnabled());
}

TEST_P(ExamGoodsTest, EventScreenSaysWhenNothingIsHeld) {
    TFrmCLvExa form(*ctx, true);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Produtos em Congresso/Evento"));
    form.dtFim->setDate({2026, 5, 31});
    type(form.EdtCF->codeEdit(), QStringLiteral("000100"));
    // When nothing is held, the preview is empty and the message text gives the reason.
    EXPECT_TRUE(previewOf(form.BtnVis).isEmpty());
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem Produtos com estes critérios"));
    type(form.EdtCF->codeEdit(), QStringLiteral("EV0001"));
    form.Ordem->setCurrentIndex(1);
    const QString page = previewOf(form.BtnVis).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("Produtos em Congresso/Evento até 31/05/26"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("FEIRA DO LIVRO")));
}

TEST_P(ExamGoodsTest, WorkbookOfOneCustomer) {
    ExamCriteria c{false, "000100", "000011", {}, "001", {}, {2026, 5, 31}, false};
    c.perLine = true;   // a product given still lists each line
    const report::RowSet rows = ExamGoodsDetail(*ctx, c);
    ASSERT_EQ(rows.rowCount(), 1);
    // cells flattens each SheetCell to "row,col=value", using the number when one is set and the
    // text otherwise, so cells can be searched as strings.
    const auto cells = [](const parties::SheetContent& s) {
        QStringList out;
        for (const parties::SheetCell& x : s.cells)
            out << QStringLiteral("%1,%2=%3").arg(x.row).arg(x.col).arg(x.number ? QString::number(*x.number) : x.text);
        return out;
    };
    // With an empty title and a branch chosen, row 1 joins the company name to a title built from
    // the limit date.
    ExamSheetHeading h{"LIVRARIA CENTRAL", "", "000100", "JOSE DA SILVA", {2026, 5, 31}, true};
    QStringList got = cells(ExamGoodsSheet(h, rows, {"ASSIS - DOM CASMURRO"}));
    for (const char* cell : {"1,4=LIVRARIA CENTRAL - Produtos Consignados até 31/05/26", "2,4=Cliente: 000100 - JOSE DA SILVA", "4,1=#LIVRO",
                             "4,9=VALOR", "5,1=000011", "5,2=9788500000011", "5,5=04/05/26", "5,6=200", "5,8=2", "5,9=27", "6,7=Total:",
                             "6,8=2", "6,9=27"})
        EXPECT_TRUE(got.contains(QString::fromUtf8(cell))) << cell;
    // Without a chosen branch the Cliente line is gone and a FILIAL column is added. That moves
    // the header from row 4 to row 3, VALOR from column 9 to 11, and the totals from row 6 to 5.
    h.branchChosen = false;
    h.title = QStringLiteral("Produtos Consignados até 31/05/26");
    got = cells(ExamGoodsSheet(h, rows, {"ASSIS - DOM CASMURRO"}));
    for (const char* cell : {"1,2=Produtos Consignados até 31/05/26", "3,1=FILIAL", "3,11=VALOR", "4,1=001", "4,2=000100 - JOSE DA SILVA",
                             "4,3=000011", "4,10=2", "5,9=Total:"})
        EXPECT_TRUE(got.contains(QString::fromUtf8(cell))) << cell;

    TFrmCLvExa form(*ctx, false);
    form.show();
    form.dtFim->setDate({2026, 5, 31});
    // The spreadsheet button stays off until a party is typed.
    EXPECT_FALSE(form.BtnPlanilha->isEnabled());
    type(form.EdtCF->codeEdit(), QStringLiteral("000100"));
    ASSERT_TRUE(form.BtnPlanilha->isEnabled());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exame.xlsx"));
    // askFile is replaced so the save step gets the temporary path with no dialog.
    form.askFile = [path](QWidget*, const QString&) { return path; };
    QTest::mouseClick(form.BtnPlanilha, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Planilha gerada com sucesso."));
    // A file size above zero shows that the workbook was written.
    EXPECT_GT(QFileInfo(path).size(), 0);
}

ZC_DB_TEST_SUITE(ExamGoodsTest);
