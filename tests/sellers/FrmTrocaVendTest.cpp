// "Troca de Vendedor" driven as a user does: load, choose, OK, and the form ready for the next order.
#include "SellersFixture.h"

#include "parties/forms/FrmTrocaVend.h"
#include "parties/forms/FrmVend.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QApplication>

using namespace zc;
using namespace zc::parties;

class FrmTrocaVendTest : public SellersDbTest {};

TEST_P(FrmTrocaVendTest, SaleMovedToTheSellerChosenInTheCombo) {
    // Sale 20 of V1 is worth 30; the form shows it as "30,00".
    addOrder(20, "2", "000100", "V1", {{"000011", 1, 0}}, 30);
    TFrmTrocaVend f(*ctx);
    f.show();
    // `type` enters the order number; an unknown number leaves "Pedido não encontrado".
    type(f.EdtPedido, "77");
    EXPECT_EQ(messages.lastText(), QStringLiteral("Pedido não encontrado"));
    type(f.EdtPedido, "20");
    EXPECT_EQ(f.LblVendAtual->text(), "V1 - VERA");
    EXPECT_EQ(f.LblCliente->text(), "000100 - JOSE DA SILVA");
    EXPECT_EQ(f.LblValor->text(), "30,00");
    // Order 20 is a sale with op "2", not a credit sale, so the school combo stays hidden.
    EXPECT_FALSE(f.CbInstituicao->isVisible());   // only for credit sales
    // The rate shown is the one stored on the order (2) until a seller is chosen.
    EXPECT_DOUBLE_EQ(f.EdtComissao->value(), 2);
    choose(f.CbVendedor, "V2");
    EXPECT_EQ(f.LblNomeVend->text(), "VITOR");
    EXPECT_DOUBLE_EQ(f.EdtComissao->value(), 4);   // the new seller's general rate
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Troca efetuada com sucesso!"));
    // The value is trimmed before comparing, so padding in the stored column does not matter.
    EXPECT_EQ(value("SELECT vendedor FROM ctr WHERE nped = 20").toString().trimmed(), "V2");
    EXPECT_DOUBLE_EQ(value("SELECT comissao FROM ctr WHERE nped = 20").toDouble(), 4);
    // After a successful change the form clears its fields and stays open for the next order.
    EXPECT_TRUE(f.EdtPedido->text().isEmpty());
    EXPECT_TRUE(f.LblVendAtual->text().isEmpty());
    EXPECT_TRUE(f.isVisible());
    // Loaded again, it shows the new seller.
    type(f.EdtPedido, "20");
    EXPECT_EQ(f.LblVendAtual->text(), "V2 - VITOR");
}

TEST_P(FrmTrocaVendTest, CreditSaleNeedsASchool) {
    // Order 30's item is linked to V1's exam line through `nregant` and `opant` '1', which makes
    // order 30 a credit sale.
    const int exam = addOrder(10, "1", "CV1", "V1", {{"000011", 2, 2}}).first();
    const int item = addOrder(30, "N", "000100", "V1", {{"000011", 2, 0}}, 60).first();
    conn().execute("UPDATE movcli SET nregant = :e, opant = '1' WHERE nreg = :i", {{":e", exam}, {":i", item}});
    // V2 has its own exam order 11 holding 000011, so the goods can move to V2.
    addOrder(11, "1", "CV2", "V2", {{"000011", 2, 0}});
    TFrmTrocaVend f(*ctx);
    f.show();
    type(f.EdtPedido, "30");
    EXPECT_TRUE(f.CbInstituicao->isVisible());
    choose(f.CbVendedor, "V2");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    // A credit sale with no school chosen is refused before anything is written.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Preencha todos os campos antes de continuar"));
    choose(f.CbInstituicao, "000900");
    EXPECT_EQ(f.LblNomeInst->text(), "ESCOLA ALFA");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Troca efetuada com sucesso!"));
    EXPECT_EQ(value("SELECT instituicao FROM ctr WHERE nped = 30").toString().trimmed(), "000900");
    // The old exam line of V1 gets its settled quantity back to 0.
    EXPECT_EQ(value("SELECT qtbaixa FROM movcli WHERE nreg = :e", {{":e", exam}}).toInt(), 0);
}

// Chosen through the register, the seller keeps the rate shown.
TEST_P(FrmTrocaVendTest, SellerPickedInTheRegisterKeepsTheRateShown) {
    addOrder(20, "2", "000100", "V1", {{"000011", 1, 0}}, 30);
    TFrmTrocaVend f(*ctx);
    f.show();
    type(f.EdtPedido, "20");
    // Starts true, so the later assertion also fails if the timer never found the register dialog.
    bool includeAllowed = true;
    // The zero timer runs inside the modal loop that the click on `BtnV` opens, because
    // `mouseClick` does not return until that dialog closes.
    QTimer::singleShot(0, [&includeAllowed] {
        auto* reg = qobject_cast<TFrmVend*>(QApplication::activeModalWidget());
        if (!reg) return;
        includeAllowed = reg->BtnIncluir->isEnabled();
        // Picks V2 in the register and selects it, which closes the dialog and hands V2 back to
        // the form.
        reg->setCurrentRow(reg->Tabela()->findByKey({{"codigo", "V2"}}));
        reg->BtnSelecionar->click();
    });
    QTest::mouseClick(f.BtnV, Qt::LeftButton);
    EXPECT_FALSE(includeAllowed);
    EXPECT_EQ(f.CbVendedor->currentData().toString(), "V2");
    EXPECT_EQ(f.LblNomeVend->text(), "VITOR");
    // Unlike the combo path, where V2's general rate 4 replaced it, the rate shown stays 2. OK
    // stores that 2 with the new seller.
    EXPECT_DOUBLE_EQ(f.EdtComissao->value(), 2);
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(value("SELECT comissao FROM ctr WHERE nped = 20").toDouble(), 2);
    EXPECT_EQ(value("SELECT vendedor FROM ctr WHERE nped = 20").toString().trimmed(), "V2");
}

ZC_DB_TEST_SUITE(FrmTrocaVendTest);
