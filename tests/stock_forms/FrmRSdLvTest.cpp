// The recalculation screen driven as a user drives it, and the counters checked in the database.
#include "FormTestSupport.h"
#include "SaveFixture.h"

#include "core/widgets/Messages.h"
#include "stock/forms/FrmRSdLv.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace zc;
using zc::test::child;

namespace {

// Seeds today's movements for branch '001': an entry of 9 copies of '000011' (order 10, from a
// supplier) and an exit of 2 copies of '000012' (order 11, to a customer). Both stock rows start
// at 50 so that any recalculation shows.
class FrmRSdLvTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // If the base fixture skipped or failed, there is no database to insert into.
        if (IsSkipped() || HasFatalFailure()) return;
        const QDate d = ctx().clock().pegaData();
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped) VALUES (10, '6', 'E', 'ED0001', 'F', '001', :d)",
                       {{":d", d}});
        conn().execute("INSERT INTO movfor (nped, nbook, filial, qtde, qtbaixa) VALUES (10, '000011', '001', 9, 0)");
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped) VALUES (11, '2', 'S', '000100', 'C', '001', :d)",
                       {{":d", d}});
        conn().execute("INSERT INTO movcli (nped, nbook, filial, qtde, qtbaixa) VALUES (11, '000012', '001', 2, 0)");
        conn().execute("INSERT INTO estoque (nbook, filial, disp, locest) VALUES ('000011', '001', 50, 'E1')");
        conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000012', '001', 50)");
    }
    // Reads one product's stock in branch '001'. count() returns the single integer the query
    // yields, which here is the stored disp.
    int disp(const char* nbook) {
        return count("SELECT disp FROM estoque WHERE nbook = :b AND filial = '001'", {{":b", nbook}});
    }
};

TEST_P(FrmRSdLvTest, OneProductFromItsCodeAndTheWholeBranchAfterTheQuestion) {
    core::MessageCapture msgs;
    stock::TFrmRSdLv form(ctx());
    form.show();
    auto* code = child<QLineEdit>(form, "NPRODUTO");
    QTest::keyClicks(code, "999999");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(msgs.lastText(), "Código não encontrado!");
    code->clear();
    QTest::keyClicks(code, "000011");
    QTest::mouseClick(child<QPushButton>(form, "BtnPesq"), Qt::LeftButton);
    EXPECT_TRUE(child<QLabel>(form, "LblProduto")->text().contains("Livro A"));
    // Recalculation rebuilds the product from its movements, so '000011' drops from 50 to its
    // single entry of 9. The other product keeps 50, and the code box is emptied.
    QTest::mouseClick(child<QPushButton>(form, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Saldo recalculado com sucesso!");
    EXPECT_EQ(disp("000011"), 9);
    EXPECT_EQ(disp("000012"), 50);
    EXPECT_TRUE(code->text().isEmpty());

    // "Geral" asks first; "No" changes nothing, "Yes" recalculates every product of the branch.
    QTest::mouseClick(child<QRadioButton>(form, "TipoRec8"), Qt::LeftButton);
    EXPECT_TRUE(child<QCheckBox>(form, "ZerarTudo")->isVisible());
    EXPECT_FALSE(code->isEnabled());
    // Assigning replaces any queued answers, so the question gets this No.
    msgs.answers = {false};
    QTest::mouseClick(child<QPushButton>(form, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(msgs.shown.back().text, "Você vai recalcular TODOS os Produtos, um a um!\n"
                                      "Esta rotina só deve ser usada em casos extremos. Continuar?");
    EXPECT_EQ(disp("000012"), 50);
    // ZerarTudo is ticked before the Yes run. '000012' then ends at its lone exit, 0 - 2 = -2, and
    // the stored 50 is dropped.
    QTest::mouseClick(child<QCheckBox>(form, "ZerarTudo"), Qt::LeftButton);
    msgs.answers = {true};
    QTest::mouseClick(child<QPushButton>(form, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Todos os saldos foram recalculados com sucesso!");
    EXPECT_EQ(disp("000012"), -2);
    EXPECT_EQ(disp("000011"), 9);
    // The location survives while the quantity is rebuilt.
    EXPECT_EQ(value("SELECT locest FROM estoque WHERE nbook = '000011'").toString(), "E1");
}

TEST_P(FrmRSdLvTest, OrderModeNeedsAFoundOrderAndAsksNothingWhenEmpty) {
    core::MessageCapture msgs;
    stock::TFrmRSdLv form(ctx());
    form.show();
    // With no order found yet, OK does nothing and shows no message.
    QTest::mouseClick(child<QRadioButton>(form, "TipoRec1"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(form, "BtnOK"), Qt::LeftButton);
    EXPECT_TRUE(msgs.shown.empty());
    auto* nped = child<QLineEdit>(form, "NPedido");
    QTest::keyClicks(nped, "77");
    QTest::keyClick(nped, Qt::Key_Return);
    EXPECT_EQ(msgs.lastText(), "Nr de Pedido não encontrado!");
    nped->clear();
    // Order 11 is found and its customer's name is shown.
    QTest::keyClicks(nped, "11");
    QTest::keyClick(nped, Qt::Key_Return);
    EXPECT_EQ(child<QLabel>(form, "LblNome")->text(), "José da Silva");
    // The Yes starts the run over the order's products: '000012' goes to -2.
    msgs.answers = {true};
    QTest::mouseClick(child<QPushButton>(form, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Todos os saldos foram recalculados com sucesso!");
    EXPECT_EQ(disp("000012"), -2);
    EXPECT_EQ(disp("000011"), 50);   // not in the order
}

ZC_DB_TEST_SUITE(FrmRSdLvTest);

}  // namespace
