// The product history card as a user drives it.
#include "FormTestSupport.h"
#include "SaveFixture.h"

#include "core/widgets/Messages.h"
#include "stock/forms/FrmFichaLv.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace zc;
using zc::test::child;

namespace {

class FrmFichaLvTest : public zc::test::SaveTest {};

TEST_P(FrmFichaLvTest, SearchLoadFilterByKindAndAPeriod) {
    // Inserts one document: a ctr header at filial 001, plus one line for product 000012 with
    // qtbaixa 0 in the named item table, movfor or movcli. Both rows share the number n.
    auto doc = [&](int n, const char* op, const char* es, const char* cf, const char* tipo, QDate d, int q, const char* table) {
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped) VALUES (:n, :op, :es, :c, :t, '001', :d)",
                       {{":n", n}, {":op", op}, {":es", es}, {":c", cf}, {":t", tipo}, {":d", d}});
        conn().execute(QStringLiteral("INSERT INTO %1 (nped, nbook, filial, qtde, qtbaixa) VALUES (:n, '000012', '001', :q, 0)")
                           .arg(QLatin1String(table)),
                       {{":n", n}, {":q", q}});
    };
    // One purchase of 10 in January and sales of 3 and 2 in February and March. 10 - 3 - 2 = 5
    // matches LblDisp, and 3 + 2 = 5 matches LblVenda.
    doc(1, "6", "E", "ED0001", "F", QDate(2026, 1, 5), 10, "movfor");
    doc(2, "2", "S", "000100", "C", QDate(2026, 2, 5), 3, "movcli");
    doc(3, "2", "S", "000100", "C", QDate(2026, 3, 5), 2, "movcli");
    conn().execute("UPDATE livros SET isbn1 = '9788500000001' WHERE nbook = '000012'");

    core::MessageCapture msgs;
    stock::TFrmFichaLv card(ctx());
    card.show();
    auto* cod = child<QLineEdit>(card, "EdtCod");
    QTest::keyClicks(cod, "000012");
    QTest::keyClick(cod, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(card, "EdtTit")->text(), "Livro B");
    EXPECT_TRUE(child<QLabel>(card, "LblISBN")->text().endsWith("9788500000001"));
    // Filtering with no period loads all three documents into GridMov.
    QTest::mouseClick(child<QPushButton>(card, "BtnFiltrar"), Qt::LeftButton);
    auto* grid = child<QTableView>(card, "GridMov");
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(child<QLabel>(card, "LblDisp")->text(), "5");
    EXPECT_EQ(child<QLabel>(card, "LblVenda")->text(), "5");
    auto* tabs = child<QTabWidget>(card, "PG");
    EXPECT_FALSE(tabs->isTabVisible(1));   // no pending orders
    EXPECT_TRUE(tabs->isTabVisible(3));    // sales

    auto* vendas = child<QPushButton>(card, "FiltraVenda");
    ASSERT_TRUE(vendas->isEnabled());
    // FiltraVenda toggles. The first click keeps only the two sales, with grid column 7 headed
    // Baixa; the second click restores all three rows.
    QTest::mouseClick(vendas, Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), "Baixa");
    QTest::mouseClick(vendas, Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), 3);

    // A period from February opens with the balance before it.
    auto* ini = child<QLineEdit>(card, "EdtInicio");
    ini->selectAll();
    // From 01/02/26 the January purchase of 10 becomes the previous balance and two sales remain.
    // BtnFiltrar2 then turns into a clear button, and clicking it brings the three rows back.
    QTest::keyClicks(ini, "01/02/26");
    emit ini->editingFinished();   // leaving the field commits it
    QTest::mouseClick(child<QPushButton>(card, "BtnFiltrar2"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(card, "LblSdoAnt")->text(), "10");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(child<QPushButton>(card, "BtnFiltrar2")->text(), "&Limpar");
    QTest::mouseClick(child<QPushButton>(card, "BtnFiltrar2"), Qt::LeftButton);
    EXPECT_EQ(grid->model()->rowCount(), 3);

    // BtnLimpar empties the code field and the grid.
    QTest::mouseClick(child<QPushButton>(card, "BtnLimpar"), Qt::LeftButton);
    EXPECT_TRUE(cod->text().isEmpty());
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

ZC_DB_TEST_SUITE(FrmFichaLvTest);

}  // namespace
