// The held goods picker: finding a row by code, ISBN, author or title, showing one order's rows and
// refusing more than is still open.
#include "HeldGoodsFixture.h"

#include "orders/OrderEngine.h"
#include "orders/forms/FrmAuxER.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

// nreg is nped * 10, so a taken line can be traced back to its held row: order 200 gives 2000, the
// NREGANT checked below. Every row has op "1" and is priced at 30 units.
core::AxExameRow held(int nped, const char* nbook, const char* isbn, const char* author, const char* title, int qtde) {
    core::AxExameRow x;
    x.NPED = nped;
    x.nreg = nped * 10;
    x.nbook = QString::fromLatin1(nbook);
    x.isbn1 = QString::fromLatin1(isbn);
    x.author = QString::fromLatin1(author);
    x.title = QString::fromLatin1(title);
    x.op = QStringLiteral("1");
    x.qtde = qtde;
    x.prunit = x.prlista = Money::fromUnits(30);
    return x;
}

// Sums QTDE over the engine's active lines for one product; 0 when none match.
int heldOf(OrderEngine& engine, const QString& nbook) {
    int q = 0;
    for (AuxPed* l : engine.activeLines())
        if (l->NBOOK == nbook) q += l->QTDE;
    return q;
}

}  // namespace

TEST(LocateHeldRowTest, FindsByCodeIsbnAuthorOrTitle) {
    const QList<core::AxExameRow> rows{held(200, "000011", "9788500000011", "ASSIS", "DOM CASMURRO", 5),
                                       held(202, "001234", "8535902775", "RAMOS", "VIDAS SECAS", 2)};
    // row is the index LocateHeldRow should return, with -1 meaning no match. hideFirst passes a
    // mask that hides row 0.
    struct Case { const char* code; const char* author; const char* title; bool hideFirst; int row; };
    // Codes match by prefix, so "0012" finds "001234" but not "000011". Hiding row 0 makes "0000"
    // find nothing, and the padded "  000011 " still finds row 0.
    const Case cases[] = {
        {"0000", "", "", false, 0},           {"0012", "", "", false, 1},           {"001234", "", "", false, 1},
        {"9788500000011", "", "", false, 0},  // exact ISBN
        {"9788535902775", "", "", false, 1},  // not in the list: the 9 digits after the prefix
        {"85359027", "", "", false, 1},       {"999999", "", "", false, -1},        {"", "ram", "", false, 1},
        {"", "", "dom", false, 0},            {"0000", "", "", true, -1},           {"  000011 ", "", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "|" + c.author + "|" + c.title);
        EXPECT_EQ(LocateHeldRow(rows, QString::fromLatin1(c.code), QString::fromLatin1(c.author), QString::fromLatin1(c.title),
                                c.hideFirst ? QList<bool>{true, false} : QList<bool>{}),
                  c.row);
    }
}

class HeldPickerTest : public HeldGoodsTest {};

TEST_P(HeldPickerTest, SearchFilterAndTakingAsTheUserDoes) {
    OrderEngine engine(*ctx);
    engine.NewOrderHeader();
    QList<core::AxExameRow> rows{held(200, "000011", "9788500000011", "ASSIS", "DOM CASMURRO", 5),
                                 held(202, "000012", "9788500000012", "RAMOS", "VIDAS SECAS", 2)};
    TFrmAuxER picker(*ctx, engine, rows, QLatin1Char('E'), QStringLiteral("Devolução de Exame"));
    picker.show();

    // 6 is more than the 5 held on the row, so the taking is refused and nothing reaches the
    // engine.
    picker.EdtQtde->setValue(6);
    QTest::mouseClick(picker.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("A qtde baixada não pode ser maior que a qtde original"));
    EXPECT_EQ(heldOf(engine, QStringLiteral("000011")), 0);

    picker.EdtQtde->setValue(2);
    QTest::keyClick(picker.EdtQtde, Qt::Key_Return);
    EXPECT_EQ(heldOf(engine, QStringLiteral("000011")), 2);
    // The picker reduces the caller's own list: 5 held minus 2 taken leaves 3.
    EXPECT_EQ(rows[0].qtde, 3);

    // "abc" is not a number, so filtering by order is refused.
    type(picker.EdtPedido, QStringLiteral("abc"));
    QTest::mouseClick(picker.BtnFiltraPedido, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Digite um código de pedido válido"));
    picker.EdtPedido->clear();
    QTest::keyClicks(picker.EdtPedido, QStringLiteral("202"));
    QTest::keyClick(picker.EdtPedido, Qt::Key_Return);
    // Filtering by order 202 hides row 0 and moves to row 1. A code search then cannot find
    // 000011, because its row is hidden.
    EXPECT_TRUE(picker.Grid->isRowHidden(0));
    EXPECT_EQ(picker.Grid->currentRow(), 1);
    messages.clear();
    QTest::keyClicks(picker.EdtCod, QStringLiteral("000011"));
    QTest::keyClick(picker.EdtCod, Qt::Key_Return);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Código não localizado"));

    picker.EdtPedido->clear();
    QTest::keyClick(picker.EdtPedido, Qt::Key_Return);
    QTest::mouseClick(picker.BtnPesq, Qt::LeftButton);
    EXPECT_EQ(picker.Grid->currentRow(), 0);
    // With the filter cleared, the search selects row 0 again and proposes the 3 still open.
    EXPECT_EQ(picker.EdtQtde->value(), 3);
    // A double click takes what is still open of the line.
    const QRect cell = picker.Grid->visualItemRect(picker.Grid->item(0, 2));
    // A single click first makes the cell current, and then the double click acts on it.
    QTest::mouseClick(picker.Grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(picker.Grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(heldOf(engine, QStringLiteral("000011")), 5);
    // The 2 already taken plus the 3 now taken use up the row, so it leaves both the list and the
    // grid.
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(picker.Grid->rowCount(), 1);
    // Both takings went into one order line linked to the held line.
    ASSERT_EQ(engine.activeLines().size(), 1u);
    const AuxPed& line = *engine.activeLines().front();
    EXPECT_EQ(line.NREGANT, 2000);
    EXPECT_EQ(line.QTDE, 5);
    // 5 units at 30 each gives 150.
    EXPECT_EQ(line.VALOR, Money::fromUnits(150));
    EXPECT_EQ(line.ST, QStringLiteral("I"));
}

TEST_P(HeldPickerTest, SupplierReturnListsAndTakesOnlyWhatHasStock) {
    // The stock location should appear on the availability report.
    conn().execute("UPDATE estoque SET locest = 'A-12' WHERE nbook = '000011'");
    OrderEngine engine(*ctx);
    engine.NewOrderHeader();
    QList<core::AxExameRow> rows{held(300, "000011", "9788500000011", "ASSIS", "DOM CASMURRO", 5),
                                 held(301, "000012", "9788500000012", "RAMOS", "VIDAS SECAS", 4)};
    // Only 000011 has stock (2). 000012 has none, so it is left off the report.
    rows[0].disp = 2;
    rows[1].disp = 0;
    TFrmAuxER picker(*ctx, engine, rows, QLatin1Char('C'), QStringLiteral("Devolução de Compra"));
    // Operation 8 on a supplier return ('C') shows BtnDisp, which the assertion below requires.
    picker.setOperation(QStringLiteral("8"));
    picker.show();
    ASSERT_TRUE(picker.BtnDisp->isVisible());
    const QString page = previewOf(picker.BtnDisp).join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(QStringLiteral("Devolução de Compra"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("DOM CASMURRO")));
    EXPECT_TRUE(page.contains(QStringLiteral("A-12")));
    EXPECT_FALSE(page.contains(QStringLiteral("VIDAS SECAS")));

    // Takes all 5 of 000011 even though only 2 are in stock, skips 000012 and closes the picker,
    // leaving 000012 as the only row.
    QTest::mouseClick(picker.BtnTodos, Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(heldOf(engine, QStringLiteral("000011")), 5);
    EXPECT_EQ(heldOf(engine, QStringLiteral("000012")), 0);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].nbook, QStringLiteral("000012"));
}

TEST_P(HeldPickerTest, DoubleClickTakesWhatTheOperationAllows) {
    struct Case { const char* op; int disp; int taken; bool rowLeft; const char* message; };
    // The row holds 5. Op 3 takes all 5. Op 7 takes the 2 in stock. Op Q takes 5 - 2 = 3. Op 8
    // proposes the stock, which is 0, so it is refused and the row stays.
    const Case cases[] = {
        {"3", 2, 5, false, ""},
        {"7", 2, 2, false, ""},   // no more than the stock to return, and the line leaves the list
        {"Q", 2, 3, false, ""},   // what the stock does not cover
        {"8", 0, 0, true, "A quantidade não pode ser zerada ou negativa"},   // the stock is what is proposed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        messages.clear();
        OrderEngine engine(*ctx);
        engine.NewOrderHeader();
        QList<core::AxExameRow> rows{held(300, "000011", "9788500000011", "ASSIS", "DOM CASMURRO", 5)};
        rows[0].disp = c.disp;
        TFrmAuxER picker(*ctx, engine, rows, QLatin1Char('C'), QStringLiteral("Devolução"));
        picker.setOperation(QString::fromLatin1(c.op));
        picker.show();
        const QRect cell = picker.Grid->visualItemRect(picker.Grid->item(0, 2));
        QTest::mouseClick(picker.Grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(picker.Grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(heldOf(engine, QStringLiteral("000011")), c.taken);
        EXPECT_EQ(rows.size(), c.rowLeft ? 1 : 0);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
    }
}

ZC_DB_TEST_SUITE(HeldPickerTest);
