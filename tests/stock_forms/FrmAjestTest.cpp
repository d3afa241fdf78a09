// The adjustment screens driven offscreen, and what reached the database.
#include "FormTestSupport.h"
#include "SaveFixture.h"

#include "core/widgets/Messages.h"
#include "stock/forms/FrmAjest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace zc;
using zc::test::child;

namespace {

class FrmAjestTest : public zc::test::SaveTest {};

// Code 000013 is typed and confirmed with Return, which fills the title field. The first OK comes
// before a movement kind and a note are chosen, so it must be refused without writing any ctr row.
TEST_P(FrmAjestTest, SearchThenPostAnExitAndRefuseAMissingReason) {
    core::MessageCapture msgs;
    stock::TFrmAjest form(ctx());
    form.show();
    auto* cod = child<QLineEdit>(form, "EdtCod");
    QTest::keyClicks(cod, "000013");
    QTest::keyClick(cod, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(form, "EdtTit")->text(), "Livro C");
    QTest::mouseClick(child<QPushButton>(form, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Todos os campos são obrigatórios");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 0);

    child<QRadioButton>(form, "RbSaida")->click();
    child<QSpinBox>(form, "EdtQtde")->setValue(5);
    QTest::keyClicks(child<QLineEdit>(form, "EdtObs"), "quebra");
    QTest::mouseClick(child<QPushButton>(form, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Ajuste efetuado com sucesso");
    // The note typed as "quebra" is stored upper-cased, on the ctr row with op 'H'.
    EXPECT_EQ(value("SELECT obs FROM ctr WHERE op = 'H'").toString(), "QUEBRA");
    // The -5 read back is what a starting disp of 0, less the exit of 5, gives.
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000013'"), -5);
    // After a posted adjustment the form clears the code and puts the quantity back to 1, ready
    // for the next item.
    EXPECT_TRUE(cod->text().isEmpty());
    EXPECT_EQ(child<QSpinBox>(form, "EdtQtde")->value(), 1);
}

TEST_P(FrmAjestTest, NegativeRunFromItsButton) {
    core::MessageCapture msgs;
    // Product 000011 is seeded with disp -2, so the negative-stock run has exactly one row to
    // zero. The second click then finds none and only reports that.
    conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000011', '001', -2)");
    stock::TFrmAjNeg form(ctx());
    form.show();
    // One click runs the whole adjustment and shows LblConcluido, and disp goes from -2 to 0.
    QTest::mouseClick(child<QPushButton>(form, "BtnOK"), Qt::LeftButton);
    EXPECT_TRUE(child<QLabel>(form, "LblConcluido")->isVisible());
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000011'"), 0);
    QTest::mouseClick(child<QPushButton>(form, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existem ajustes de estoque a serem efetuados.");
}

ZC_DB_TEST_SUITE(FrmAjestTest);

}  // namespace
