/*
 * Exercises the two catalogue maintenance screens: TFrmPromocao applies, changes and removes
 * promotional prices, and TFrmLvAtivo switches products between active and inactive. Both share a
 * filter panel, a BtnFiltrar that fills GrdManutencao, and a BtnVis that writes the edits. The
 * helpers read the grid's first column and the stored livros and estoque columns, so each test can
 * check that only changed rows were written. Old dtatual values set before each test show which
 * rows were left untouched.
 */
#include "SearchFixture.h"

#include "catalog/forms/FrmLvAtivo.h"
#include "catalog/forms/FrmPromocao.h"
#include "catalog/forms/MaintenanceFilterPanel.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace zc;
using namespace zc::catalog;

class ProductMaintenanceTest : public SearchDbTest {
protected:
    // Reads the product codes shown in the grid, top to bottom.
    QStringList listed(const QTableWidget* g) {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << g->item(r, 0)->text();
        return out;
    }
    // The livros columns that the saves are expected to touch.
    struct Stored {
        QString statcd, cadlocal;
        bool flagpr = false, ativo = false;
        Money list, sellpr;
        QDate dtatual;
    };
    // Returns a default Stored, with empty strings and false flags, when no row has that code.
    Stored stored(const char* nbook) {
        db::Query q(conn(), "SELECT statcd, cadlocal, flagpr, ativo, list, sellpr, dtatual FROM livros WHERE nbook = :b");
        q.bind(":b", nbook).exec();
        Stored s;
        if (!q.next()) return s;
        s.statcd = q.value(0).toString();
        s.cadlocal = q.value(1).toString();
        s.flagpr = db::Query::toFlag(q.value(2));
        s.ativo = db::Query::toFlag(q.value(3));
        s.list = Money::fromVariant(q.value(4));
        s.sellpr = Money::fromVariant(q.value(5));
        s.dtatual = db::Query::toDate(q.value(6));
        return s;
    }
    // Reads the atualizar mark of the product's stock row at branch 001.
    QString stockMark(const char* nbook) {
        return conn().scalar("SELECT atualizar FROM estoque WHERE nbook = :b AND filial = '001'", {{":b", nbook}}).toString();
    }
    core::MessageCapture messages;
};

TEST_P(ProductMaintenanceTest, PromotionsApplyRemoveChangeAndSaveOnlyChangedPrices) {
    // Equal list and sale prices of 19.90 give the percentage steps below round numbers to check.
    conn().execute("UPDATE livros SET list = 19.90, sellpr = 19.90 WHERE nbook = '000010'");
    // An old update date on 000014 and 000015 shows later whether the save wrote those rows.
    conn().execute("UPDATE livros SET dtatual = '2020-01-01' WHERE nbook IN ('000014', '000015')");
    TFrmPromocao form(*ctx);
    form.show();
    // With stock (disp + dp above 0) of the publisher; the code search ignores the stock.
    QTest::keyClicks(form.Filtro->EdtEdit, QStringLiteral("ED0001"));
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    // 000011 has no stock and is left out; the others come in title order.
    EXPECT_EQ(listed(form.GrdManutencao), (QStringList{"000015", "000010", "000014"}));
    EXPECT_EQ(form.Qtde->text(), "Qtde: 3");

    // 10% off 19.90 is 17.91; with zero decimal places it becomes 18.
    form.DBDesc->setValue(10);
    form.DBCasas->setValue(0);
    QTest::mouseClick(form.BtnImp, Qt::LeftButton);
    EXPECT_EQ(form.list().rows().at(1).sellpr, Money::fromUnits(18));
    form.DBCasas->setValue(2);
    QTest::mouseClick(form.BtnImp, Qt::LeftButton);
    // With two decimal places the same discount keeps 17.91.
    EXPECT_EQ(form.list().rows().at(1).sellpr, Money::fromDouble(17.91));
    // Column 10 shows the discount applied.
    EXPECT_EQ(form.GrdManutencao->item(1, 10)->text(), "10,00");
    // Removing the promotion on the filtered rows brings row 1 back to 19.90 and clears its
    // status.
    QTest::mouseClick(form.BtnRetirar, Qt::LeftButton);
    EXPECT_EQ(form.list().rows().at(1).sellpr, Money::fromDouble(19.90));
    EXPECT_EQ(form.list().rows().at(1).statcd, "");

    // One product through the dialog: 20% off its list price.
    onModal<TFrmAltPromocao>([](TFrmAltPromocao* d) {
        // 20% off the 19.90 list price, recalculated from the discount field, gives 15.92.
        d->DBDesc->setValue(20);
        d->CalcTotais(TFrmAltPromocao::Field::Desc);
        EXPECT_NEAR(d->DBPrUnit->value(), 15.92, 1e-9);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    // A double click on row 1 (000010) opens the dialog handled above.
    form.GrdManutencaoDblClick(1);
    // Saving writes the edits and empties the grid.
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(form.GrdManutencao->rowCount(), 0);

    const Stored promo = stored("000010");
    EXPECT_EQ(promo.statcd, "P");
    EXPECT_TRUE(promo.flagpr);   // the catalogue update leaves a promotion alone
    EXPECT_EQ(promo.sellpr, Money::fromDouble(15.92));
    EXPECT_EQ(promo.cadlocal, "S");
    EXPECT_EQ(stockMark("000010"), "S");
    // Unchanged prices are not written.
    EXPECT_EQ(stored("000014").dtatual, QDate(2020, 1, 1));
    // cadlocal is not set to S on the unchanged 000014, a further sign that it was not written.
    EXPECT_NE(stored("000014").cadlocal, "S");

    // Removing the promotion returns the product to the maker's prices.
    QTest::keyClicks(form.Filtro->EdtPesquisa, QStringLiteral("000010"));
    // A code filter finds 000010 even though the earlier publisher filter is still typed in.
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    QTest::mouseClick(form.BtnRetirar, Qt::LeftButton);
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    const Stored back = stored("000010");
    EXPECT_TRUE(back.statcd.isEmpty());
    EXPECT_FALSE(back.flagpr);
    // The sale price returns to the 19.90 list price.
    EXPECT_EQ(back.sellpr, Money::fromDouble(19.90));

    QTest::keyClicks(form.Filtro->EdtPesquisa, QStringLiteral("999999"));
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    // A code with no product gives this message instead of an empty grid.
    EXPECT_EQ(messages.lastText(), "Não existem produtos com estes critérios");
}

TEST_P(ProductMaintenanceTest, ActiveProductsWritesOnlySwitchedFlagsAndCloses) {
    // Every product gets an old update date, so a written row can be told apart from an untouched
    // one.
    conn().execute("UPDATE livros SET dtatual = '2020-01-01'");
    TFrmLvAtivo form(*ctx);
    form.show();
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    // Filtering with no criterion shows this message.
    EXPECT_EQ(messages.lastText(), "É necessário preencher pelo menos 1 campo de pesquisa.");
    // An ISBN-10 finds the product stored under its EAN-13.
    QTest::keyClicks(form.Filtro->EdtPesquisa, QStringLiteral("0306406152"));
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(listed(form.GrdManutencao), QStringList{"000010"});
    form.Filtro->EdtPesquisa->clear();
    QTest::keyClicks(form.Filtro->EdtPesquisa, QStringLiteral("000099"));
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    // An unknown code gets a different message from an empty filter.
    EXPECT_EQ(messages.lastText(), "Código não cadastrado");

    form.Filtro->EdtPesquisa->clear();
    QTest::keyClicks(form.Filtro->EdtEdit, QStringLiteral("ED0001"));
    // Only inactive ED0001 products are shown, which leaves 000014 alone.
    form.RBInativos->setChecked(true);
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(listed(form.GrdManutencao), QStringList{"000014"});
    form.RBTodos->setChecked(true);
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    // By title: NOME IMPORTADO, NOME PROPRIO, O NOME DA ROSA, O NOME INATIVO.
    EXPECT_EQ(listed(form.GrdManutencao), (QStringList{"000015", "000011", "000010", "000014"}));
    form.GrdManutencaoDblClick(0);
    form.GrdManutencaoDblClick(0);   // switched twice: nothing to write
    // Row 3 is 000014; switching it marks it active, and column 9 shows Sim.
    form.GrdManutencaoDblClick(3);
    EXPECT_EQ(form.GrdManutencao->item(3, 9)->text(), "Sim");
    // Saving writes the switched flags and closes the form.
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(stored("000014").ativo);
    EXPECT_EQ(stored("000014").cadlocal, "S");
    EXPECT_EQ(stockMark("000014"), "S");
    EXPECT_TRUE(stored("000015").ativo);
    // 000015 was switched and then switched back, so its update date stays as it was.
    EXPECT_EQ(stored("000015").dtatual, QDate(2020, 1, 1));
}

// Instantiates the parameterised suite.
ZC_DB_TEST_SUITE(ProductMaintenanceTest);
