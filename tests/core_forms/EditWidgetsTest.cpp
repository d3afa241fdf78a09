/*
 * Tests the edit widgets on their own, with keys sent through QTest: dates parsed with a two-digit
 * year window, money and quantity input in Brazilian number format, a grid that sorts and filters,
 * and the Enter key in the question dialog. Only the dialog needs an application context, and it
 * gets one on a temporary SQLite file.
 */
#include "core/AppContext.h"
#include "core/forms/FrmPerg.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QuantityEdit.h"
#include "core/widgets/QueryGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::core;

TEST(DateEditTest, ParsesScreenDatesWithTheCenturyWindow) {
    const QDate ref(2024, 6, 15);
    struct Case { const char* text; QDate expected; };
    // Relative to 2024, "73" is read as 2073 and "74" as 1974. Impossible days, an empty mask and
    // partial text all give a null QDate, and a four-digit year is also accepted.
    const Case kCases[] = {
        {"05/03/24", QDate(2024, 3, 5)},  {"31/12/73", QDate(2073, 12, 31)}, {"01/01/74", QDate(1974, 1, 1)},
        {"29/02/24", QDate(2024, 2, 29)}, {"29/02/23", QDate()},             {"31/04/24", QDate()},
        {"05/03/2024", QDate(2024, 3, 5)}, {"  /  /  ", QDate()},            {"1/2/", QDate()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateEdit::parse(c.text, ref), c.expected);
    }
}

// Typing only digits yields the slashed text, so the widget supplies the separators. An impossible
// date keeps its text but still emits dateChanged, which brings the count to 2. Empty text counts
// as valid until setAllowEmpty(false).
TEST(DateEditTest, CommitsOnEnterAndKeepsABadText) {
    DateEdit edit;
    edit.setReferenceDate(QDate(2024, 6, 15));
    QSignalSpy spy(&edit, &DateEdit::dateChanged);
    edit.show();
    QTest::keyClicks(&edit, "050324");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.date(), QDate(2024, 3, 5));
    EXPECT_EQ(edit.text(), "05/03/24");
    ASSERT_EQ(spy.count(), 1);

    edit.selectAll();
    QTest::keyClicks(&edit, "310224");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_FALSE(edit.isValid());
    EXPECT_FALSE(edit.date().isValid());
    EXPECT_EQ(edit.text(), "31/02/24") << "the bad text stays for the user to correct";
    EXPECT_EQ(spy.count(), 2);

    edit.clear();
    EXPECT_TRUE(edit.isValid()) << "empty allowed by default";
    edit.setAllowEmpty(false);
    EXPECT_FALSE(edit.isValid());
}

// Raw money is kept in ten-thousandths, so 1.234,5 becomes 12 345 000. Setting an unchanged value
// emits nothing. Empty text reads as zero and shows "0,00" unless empty is allowed, and then the
// value is null and the text empty.
TEST(MoneyEditTest, ContractOfValueSignalAndEmpty) {
    MoneyEdit edit;
    QSignalSpy spy(&edit, &MoneyEdit::valueChanged);
    edit.show();
    EXPECT_EQ(edit.text(), "0,00");
    edit.clear();
    QTest::keyClicks(&edit, "1.234,5");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.value(), Money::fromRaw(12345000));
    EXPECT_EQ(edit.text(), "1.234,50");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Money>(), Money::fromRaw(12345000));

    // The same value again emits nothing.
    edit.setValue(Money::fromRaw(12345000));
    EXPECT_EQ(spy.count(), 1);

    // Empty is zero unless empty is allowed.
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.value(), Money());
    EXPECT_FALSE(edit.isNull());
    EXPECT_EQ(edit.text(), "0,00");
    edit.setAllowEmpty(true);
    edit.clear();
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(edit.text(), "");

    struct Case { const char* in; bool ok; qint64 raw; };
    // A lone comma fraction ",5" is 5000 raw and a whole "12" is 120000. More than one comma,
    // letters, or a bare sign are rejected.
    const Case kCases[] = {{"1.234,56", true, 12345600}, {"-0,01", true, -100}, {",5", true, 5000},
                           {"12", true, 120000},         {"1,2,3", false, 0},   {"abc", false, 0}, {"-", false, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        Money m;
        EXPECT_EQ(NumberEdit::parseText(c.in, &m), c.ok);
        if (c.ok) {
            EXPECT_EQ(m.raw(), c.raw);
        }
    }
}

// Quantities show a dot every thousand. With negatives disallowed, the minus key is dropped and
// "-3" enters as 3.
TEST(QuantityEditTest, WholeUnitsWithThousands) {
    QuantityEdit edit;
    edit.setAllowNegative(false);
    edit.show();
    edit.clear();
    QTest::keyClicks(&edit, "12500");
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.value(), 12500.0);
    EXPECT_EQ(edit.text(), "12.500");
    edit.clear();
    QTest::keyClicks(&edit, "-3");  // the validator refuses the sign
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.value(), 3.0);
}

// Descending by value gives BETA (10 000) first and GAMA (25) last. As text, "900,00" would sort
// first, so this order shows the comparison is numeric. sourceRowAt maps a view row back to a
// RowSet row. The lower-case search "ama" matches only GAMA, yet all 3 rows stay in the RowSet.
TEST(QueryGridTest, SortsNumbersAsNumbersAndSearchNarrows) {
    report::RowSet rows(QStringList{"codigo", "nome", "valor"});
    rows.addRow(QVector<QVariant>{"1", "ALFA", QVariant::fromValue(Money::fromUnits(900))});
    rows.addRow(QVector<QVariant>{"2", "BETA", QVariant::fromValue(Money::fromUnits(10000))});
    rows.addRow(QVector<QVariant>{"3", "GAMA", QVariant::fromValue(Money::fromUnits(25))});
    QueryGrid grid;
    grid.setColumns({report::col("codigo", "Código"), report::col("nome", "Nome"), report::col("valor", "Valor").money()});
    grid.setRows(rows);
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 2)).toString(), "10.000,00");
    grid.view()->sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(grid.rows().value(grid.sourceRowAt(0), "nome").toString(), "BETA");
    EXPECT_EQ(grid.rows().value(grid.sourceRowAt(2), "nome").toString(), "GAMA");
    grid.searchBox()->setText("ama");
    ASSERT_EQ(grid.visibleRowCount(), 1);
    EXPECT_EQ(grid.visibleRows().value(0, "codigo").toString(), "3");
    EXPECT_EQ(grid.rows().rowCount(), 3) << "the rows themselves stay";
}

// The dialog needs an AppContext, so a connection to a file in a temporary directory is made. The
// window is made active so that focus changes take effect. Enter on the last field neither closes
// the dialog nor clicks OK.
TEST(FrmPergTest, EnterMovesToTheNextFieldAndNeverPressesOk) {
    // A dialog with two fields; no database is needed.
    struct Dlg : TFrmPerg {
        using TFrmPerg::TFrmPerg;
    };
    db::ConnectionParams p;
    QTemporaryDir dir;
    p.sqlitePath = dir.filePath("x.db");
    AppContext ctx(std::make_unique<db::Connection>(p));
    Dlg dlg(ctx);
    auto* a = new QLineEdit(dlg.content());
    auto* b = new QLineEdit(dlg.content());
    a->move(0, 0);
    b->move(0, 30);
    int okPressed = 0;
    QObject::connect(dlg.BtnOK, &QPushButton::clicked, [&] { ++okPressed; });
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(okPressed, 0);
    EXPECT_EQ(dlg.BtnOK->text(), "OK");
    EXPECT_EQ(dlg.BtnCancelar->toolTip(), QString::fromUtf8("Cancela operação"));
}
