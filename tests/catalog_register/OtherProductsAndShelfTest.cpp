/*
 * Drives the general product register, the shelf location and weight form, and the promotional
 * price form through their widgets, then checks what each writes to the database. Each fixture
 * adds a supplier on top of the catalog seed. The shelf fixture also adds two products and gives
 * the first a weight and a used status. Modal choices that open during a key press are answered
 * from zero-delay timers queued before the press.
 */
#include "CatalogFixture.h"
#include "catalog/forms/FrmCadProd.h"
#include "catalog/forms/FrmLocLv.h"
#include "catalog/forms/ProductChoice.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace zc;
using namespace zc::catalog;

class OtherProductsTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addSupplier("800001", "FABRICA DE CANETAS");
    }
};

TEST_P(OtherProductsTest, AValidGtinIsRequiredAndTheGroupGivesTheCode) {
    TFrmCadProd form(*ctx);
    form.show();
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    type(form.DBAuthor, "CANETAS");
    type(form.DBTitle, "CANETA AZUL");
    type(form.DBEdit, "800001");
    // Only the barcode is retyped in the loop, so author, title and supplier stay filled for the
    // later confirmations.
    for (const char* bad : {"", "12345670", "7891000000015"}) {   // empty, EAN-8, wrong digit
        type(form.DBISBN, bad);
        QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Código de Barras inválido !!!")) << bad;
        EXPECT_TRUE(form.onRecordPage());
    }
    type(form.DBISBN, "7891000000014");
    // With a valid barcode, the next check reached is the publisher, so clearing it shows the
    // order in which the checks run.
    type(form.DBEdit, "");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Selecione a  EDITORA antes de continuar");
    type(form.DBEdit, "800001");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    ASSERT_FALSE(form.onRecordPage()) << messages.lastText().toStdString();
    // The generated code is CAN, from the text typed into DBAuthor, followed by the serial 001,
    // since no CAN rows exist yet.
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Código do produto: CAN001"));
    // The insert also sets cadlocal to S.
    EXPECT_EQ(text("SELECT title || '|' || isbn1 || '|' || cadlocal FROM livros WHERE nbook = 'CAN001'"), "CANETA AZUL|7891000000014|S");

    // The list finds it by barcode; a five-character code keeps its purchase price read-only.
    type(form.EdtPesquisa, "7891000000014");
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    ASSERT_EQ(form.Tabela()->rowCount(), 1);
    // The found row has a blank shortn.
    EXPECT_EQ(form.Tabela()->rows().value(0, "shortn").toString().trimmed(), "");
    ASSERT_TRUE(form.Alterar());
    EXPECT_TRUE(form.DBList->isEnabled());
    // This row is inserted directly, with a five-character code, so the filter has to run again
    // before it can be opened.
    conn().execute("INSERT INTO livros (nbook, title, publisher) VALUES ('AB123', 'CINCO', '800001')");
    type(form.EdtPesquisa, "AB123");
    // The form leaves the change state before filtering again, and Alterar then opens the
    // short-coded product.
    form.Cancelar();
    form.BtnFiltrarClick();
    ASSERT_TRUE(form.Alterar());
    EXPECT_FALSE(form.DBList->isEnabled());

    // An export invoice line keeps the product from being deleted.
    form.Cancelar();
    conn().execute("INSERT INTO invoice (nped, nbook, qtde) VALUES (1, 'CAN001', 2)");
    type(form.EdtPesquisa, "CAN001");
    form.BtnFiltrarClick();
    // Yes is queued for the delete prompt, so the refusal can only come from the invoice check and
    // not from a declined confirmation.
    messages.answers = {true};
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Este produto possui movimentação. Não é possível excluí-lo"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE nbook = 'CAN001'"), 1);
}

class ShelfFormsTest : public CatalogDbTest {
protected:
    void SetUp() override {
        CatalogDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        addSupplier("800001", "EDITORA");
        addProduct("ECO001", "9788501000002", "O NOME DA ROSA", "800001");
        addProduct("ECO002", "8575220942", "O PENDULO DE FOUCAULT", "800001");
        // ECO001 gets weight 480 and status U, which the weight and promotion checks rely on.
        conn().execute("UPDATE livros SET peso = 480, statcd = 'U' WHERE nbook = 'ECO001'");
    }
};

TEST_P(ShelfFormsTest, LocationAndWeightOfAScannedProduct) {
    TFrmLocLv form(*ctx);
    form.show();
    type(form.EdtCod, "8501000000");   // the ISBN-10 of a product stored under its EAN-13
    // Return runs the lookup, and the code field is replaced with the stored product code.
    QTest::keyClick(form.EdtCod, Qt::Key_Return);
    EXPECT_EQ(form.EdtCod->text(), "ECO001");
    EXPECT_EQ(form.EdtTit->text(), "O NOME DA ROSA");
    EXPECT_EQ(form.EdtPeso->value(), Money::fromUnits(480));
    type(form.EdtLocEst, "A-12");
    form.EdtPeso->setValue(Money());
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    EXPECT_EQ(text("SELECT locest FROM estoque WHERE nbook = 'ECO001' AND filial = '001'"), "A-12");
    // After the save, the branch has a stock row for ECO001, and all eight quantities still sum to
    // zero.
    EXPECT_EQ(count("SELECT disp + reserva + qtped + exame + consig + dp + ev + qtsep FROM estoque WHERE nbook = 'ECO001'"), 0);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT peso FROM livros WHERE nbook = 'ECO001'").toDouble(), 480) << "a weight of 0 keeps the stored one";
    // The code field is cleared after the save, ready for the next scan.
    EXPECT_TRUE(form.EdtCod->text().isEmpty());

    // Two matches by title: the choice opens; the location shown is the stored one.
    conn().execute("UPDATE estoque SET disp = 3 WHERE nbook = 'ECO001'");
    // The timer runs once the choice dialog is modal. It expects both products whose titles start
    // with "O " and picks row 0.
    QTimer::singleShot(0, [] {
        auto* choice = qobject_cast<TFrmEscolheProduto*>(QApplication::activeModalWidget());
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(choice->Grd->rows().rowCount(), 2);
        choice->Grd->setCurrentRow(0);
        QTest::mouseClick(choice->BtnOK, Qt::LeftButton);
    });
    type(form.EdtTit, "O ");
    QTest::keyClick(form.EdtTit, Qt::Key_Return);
    ASSERT_EQ(form.EdtCod->text(), "ECO001") << "the first row, by author and title";
    EXPECT_EQ(form.EdtLocEst->text(), "A-12");
    // The stock line shows disp as 3 from the update above and zero for the other counters.
    EXPECT_EQ(form.Estoque->text(), "Disp: 3  Exame: 0  Cgr: 0  Dp: 0  Consig: 0");
    form.EdtPeso->setValue(Money::fromUnits(350));
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    // Only ECO001 should hold weight 350, so a nonzero weight does replace the stored one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE peso = 350"), 1);
}

TEST_P(ShelfFormsTest, PromotionalPriceMarksTheProduct) {
    conn().execute("INSERT INTO rawe (url) VALUES ('x')");
    // A marketplace row at level 1 is prepared, so the save can be seen setting rawe to 6.
    conn().execute("INSERT INTO st_mp (nbook, filial, rawe) VALUES ('ECO001', '001', 1)");
    TFrmDePor form(*ctx);
    form.show();
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);   // before any search: writes nothing
    EXPECT_EQ(count("SELECT COUNT(*) FROM livros WHERE statcd = 'P'"), 0);
    type(form.EdtCod, "ECO001");
    QTest::keyClick(form.EdtCod, Qt::Key_Return);
    EXPECT_EQ(form.LblTit->text(), "O NOME DA ROSA");
    EXPECT_EQ(form.PrLista->value(), Money::fromUnits(50));
    form.PrLista->setValue(Money::fromUnits(60));
    form.PrVenda->clear();
    // The comma acts as the decimal separator, giving 39.9 in the database. Return on the sale
    // price is what saves the promotion.
    QTest::keyClicks(form.PrVenda, "39,90");
    QTest::keyClick(form.PrVenda, Qt::Key_Return);
    EXPECT_EQ(text("SELECT statcd FROM livros WHERE nbook = 'ECO001'"), "P") << "a used copy becomes a promotion too";
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT list FROM livros WHERE nbook = 'ECO001'").toDouble(), 60);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = 'ECO001'").toDouble(), 39.9);
    // flagpr is set to 1 by the promotion save.
    EXPECT_EQ(count("SELECT flagpr FROM livros WHERE nbook = 'ECO001'"), 1);
    EXPECT_EQ(text("SELECT cadlocal FROM livros WHERE nbook = 'ECO001'"), "S");
    EXPECT_EQ(count("SELECT rawe FROM st_mp WHERE nbook = 'ECO001'"), 6);
    // After the save, both the code and the sale price are reset for the next product.
    EXPECT_TRUE(form.EdtCod->text().isEmpty());
    EXPECT_EQ(form.PrVenda->value(), Money());
}

ZC_DB_TEST_SUITE(OtherProductsTest);
ZC_DB_TEST_SUITE(ShelfFormsTest);
