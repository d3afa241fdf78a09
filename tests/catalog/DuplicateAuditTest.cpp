// "Auditoria de Produtos duplicados" as a user drives it: the list of products sharing an ISBN, the
// automatic merge by origin and registration date, and "Juntar 2" on the two oldest codes.
#include "CatalogFixture.h"
#include "catalog/forms/FrmAudLvDupl.h"
#include "catalog/forms/FrmLvDupl.h"
#include "common/ModalWindow.h"
#include "core/forms/FrmPreview.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace zc;
using namespace zc::catalog;

class DuplicateAuditTest : public CatalogDbTest {
protected:
    void product(const char* nbook, const char* isbn, const char* title, const char* dtcad, const char* statcd = "",
                 const char* tpprod = "L") {
        addProduct(nbook, isbn, title, "000100");
        conn().execute("UPDATE livros SET dtcad = :d, statcd = :s, tpprod = :t WHERE nbook = :n",
                       {{":d", QDate::fromString(QString::fromLatin1(dtcad), Qt::ISODate)}, {":s", statcd}, {":t", tpprod}, {":n", nbook}});
    }
    QStringList codes() {
        db::Query q(conn(), "SELECT nbook FROM livros ORDER BY nbook");
        q.exec();
        QStringList out;
        while (q.next()) out << q.str("nbook").trimmed();
        return out;
    }
};

TEST_P(DuplicateAuditTest, AutomaticMergeKeepsTheMakersCodeElseTheLatestRegistration) {
    addSupplier("000100", "EDITORA UM");
    // One ISBN: the maker's code (third character a digit) and two local codes registered later.
    product("001000", "9788500000011", "ROSA", "2020-03-01");
    product("LVB001", "9788500000011", "ROSA B", "2021-03-01");
    product("LVC001", "9788500000011", "ROSA C", "2022-03-01");
    // Two local codes registered on one day: the one listed second survives.
    product("LVD001", "9788500000028", "PENDULO", "2021-05-05");
    product("LVE001", "9788500000028", "PENDULO E", "2021-05-05");
    // A used copy never counts as a duplicate of a new one; a lone ISBN is not listed.
    product("LVU001", "9788500000035", "USADO", "2021-01-01", "U");
    product("LVF001", "9788500000035", "NOVO", "2021-01-01");
    product("LVG001", "9788500000042", "SOZINHO", "2021-01-01");
    conn().execute("UPDATE livros SET flagdados = 1, title = 'ROSA B MANUAL' WHERE nbook = 'LVB001'");
    conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (1, 'LVC001', 1), (2, 'LVD001', 1)");

    TFrmAudLvDupl f(*ctx);
    f.show();
    EXPECT_FALSE(f.BtnFichaLv->isEnabled());   // no history card was supplied
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(f.Qtde->text(), "5");
    f.RBOutros->setChecked(true);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(f.Qtde->text(), "0");
    f.RBTodos->setChecked(true);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);

    messages.answers = {false};
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros"), 8);

    messages.answers = {true};
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Rotina concluída. Verifique se é necessário executá-la novamente");
    EXPECT_EQ(codes(), (QStringList{"001000", "LVE001", "LVF001", "LVG001", "LVU001"}));
    EXPECT_EQ(f.Qtde->text(), "0");
    // The merged local row with manual data lives on under the maker's code.
    EXPECT_EQ(text("SELECT title FROM livros WHERE nbook = '001000'"), "ROSA B MANUAL");
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nped = 1"), "001000");
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nped = 2"), "LVE001");
    EXPECT_EQ(count("SELECT COUNT(*) FROM logus WHERE op = 'JuntarLv'"), 3);
}

TEST_P(DuplicateAuditTest, JoinTwoProposesTheTwoOldestCodesOfTheIsbn) {
    addSupplier("000100", "EDITORA UM");
    product("LVC001", "9788500000011", "ROSA C", "2022-03-01");
    product("LVA001", "9788500000011", "ROSA A", "2019-03-01");
    product("LVB001", "9788500000011", "ROSA B", "2020-03-01");
    TFrmAudLvDupl f(*ctx);
    f.show();
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(f.Qtde->text(), "3");
    QString printed;
    {
        auto preview = test::OnModal("zc::core::TFrmPreview", [&](QWidget* w) {
            printed = static_cast<core::TFrmPreview*>(w)->document().pageTexts(0).join("|");
            w->close();
        });
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        EXPECT_TRUE(preview.ran());
    }
    for (const char* t : {"Auditoria - Produtos duplicados por Código de barras", "LVA001", "ROSA C", "Qtde de Produtos:  3"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << t;
    QString first, second, title;
    auto pending = test::OnModal("FrmLvDupl", [&](QWidget* w) {
        auto* m = static_cast<TFrmLvDupl*>(w);
        first = m->Edit1->text();
        second = m->Edit2->text();
        title = m->windowTitle();
        messages.answers = {true};
        QTest::mouseClick(m->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnJuntar2, Qt::LeftButton);
    EXPECT_TRUE(pending.ran());
    EXPECT_EQ(first, "LVA001");
    EXPECT_EQ(second, "LVB001");
    EXPECT_EQ(title, "Auditoria - Produto com ISBN Duplicado");
    EXPECT_EQ(codes(), (QStringList{"LVB001", "LVC001"}));
    EXPECT_EQ(f.Qtde->text(), "2");   // the list was read again after the merge
}

// Used copies are listed when another product repeats their ISBN, title, list price and condition.
TEST_P(DuplicateAuditTest, UsedCopiesRepeatingIsbnTitlePriceAndCondition) {
    addSupplier("000100", "EDITORA UM");
    product("LVU001", "9788500000011", "ROSA", "2021-01-01", "U");
    product("LVU002", "9788500000011", "ROSA", "2021-02-01", "S");
    product("LVU003", "9788500000011", "ROSA", "2021-03-01", "U");
    product("LVU004", "9788500000028", "PENDULO", "2021-03-01", "U");
    conn().execute("UPDATE livros SET conservacao = 'Capa rasgada' WHERE nbook = 'LVU003'");
    TFrmAudLvDupl f(*ctx);
    f.show();
    f.RBUsado->setChecked(true);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(f.list().size(), 2);
    EXPECT_EQ(f.list().at(0).nbook, "LVU001");
    EXPECT_EQ(f.list().at(1).nbook, "LVU002");
    type(f.EdtEdit, "000999");
    EXPECT_TRUE(f.LblEditora->text().isEmpty());
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(f.Qtde->text(), "0");
    f.EdtEdit->clear();
    EXPECT_EQ(f.LblEditora->text(), "Todas as editoras");
}

ZC_DB_TEST_SUITE(DuplicateAuditTest);
