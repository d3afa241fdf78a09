/*
 * Tests the order complement (freight payer, freight value, weights, carrier and customer order
 * number) at two levels. ComplementFromHeader copies an AuxCtr header into OrderComplementValues,
 * and ApplyComplementToHeader writes the values back and recomputes the note total.
 * CheckComplementWeight and CheckComplementCarrier return an empty string when the input is
 * accepted and the message text otherwise. The database tests run the TFrmCompl dialog against
 * branch 01, flagged nfe, with carrier 00001. They also drive EditOrderComplement with a
 * zero-delay timer that clicks inside its modal dialog.
 */
#include "PrintCapture.h"
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/OrderComplement.h"
#include "orders/forms/FrmCompl.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

// Turns a decimal literal into Money through Money::parse, ignoring parse's return value.
Money ocm(const char* text) {
    Money m;
    Money::parse(QString::fromLatin1(text), &m);
    return m;
}

// FRETECTA code "4" shows as index 3 and maps back to "4". TOTALNF 110 already holds 10 of other
// costs, so setting freight to 20 gives 110 − 10 + 20 = 120. Applying the same values again must
// not add the 20 twice.
TEST(OrderComplement, FreightReplacesTheOldCostsInTheNoteTotal) {
    AuxCtr ctr;
    ctr.FRETECTA = "4";
    ctr.VLFRETE = ocm("10");
    ctr.TOTALOUTROS = ocm("10");
    ctr.TOTALNF = ocm("110");
    ctr.NPEDCLI = "PC-9";
    OrderComplementValues v = ComplementFromHeader(ctr, "CL");
    EXPECT_EQ(v.freteCtaIndex, 3);
    EXPECT_EQ(kFreteCtaItems[v.freteCtaIndex], "Sem Frete");
    EXPECT_EQ(v.NPEDCLI, "PC-9");
    v.VLFRETE = ocm("20");
    ApplyComplementToHeader(ctr, v);
    EXPECT_EQ(ctr.FRETECTA, "4");
    EXPECT_EQ(ctr.TOTALOUTROS, ocm("20"));
    EXPECT_EQ(ctr.TOTALNF, ocm("120"));
    // Applying the same values again counts the costs once.
    ApplyComplementToHeader(ctr, v);
    EXPECT_EQ(ctr.TOTALNF, ocm("120"));
}

TEST(OrderComplement, SupplierOrdersCarryNoCustomerOrderNumber) {
    AuxCtr ctr;
    ctr.NPEDCLI = "PC-9";
    OrderComplementValues v = ComplementFromHeader(ctr, "FF");
    EXPECT_FALSE(v.npedcliEnabled);
    EXPECT_TRUE(v.NPEDCLI.isEmpty());
    v.NPEDCLI = "X";
    ApplyComplementToHeader(ctr, v);
    EXPECT_TRUE(ctr.NPEDCLI.isEmpty());
    // A header with no payer code shows index 0.
    EXPECT_EQ(ComplementFromHeader(AuxCtr{}, "CL").freteCtaIndex, 0) << "an empty payer shows the first entry";
}

TEST(OrderComplement, WeightsAndCarrier) {
    struct Case { const char* text; bool nfe; bool ok; };
    // With nfe, only digits with an optional comma decimal after a leading digit pass, so "1,5",
    // "12" and an empty field are accepted while a dot, a unit or ",5" are not. Without nfe the
    // text is not checked.
    const Case cases[] = {{"1,5", true, true}, {"12", true, true}, {"1.5kg", true, false}, {"1.5", true, false},
                          {"1.5kg", false, true}, {"", true, true}, {",5", true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckComplementWeight(c.text, c.nfe).isEmpty(), c.ok) << c.text << " nfe " << c.nfe;
    EXPECT_EQ(CheckComplementWeight("1.5kg", true), "Digite apenas números neste campo");
    OrderComplementValues v;
    // A carrier is required only once a weight is filled in. The second argument tells whether the
    // carrier code exists.
    EXPECT_TRUE(CheckComplementCarrier(v, false).isEmpty()) << "no weight, no carrier needed";
    v.PESO = "1,5";
    EXPECT_EQ(CheckComplementCarrier(v, false), "Selecione a transportadora!");
    v.TRANSP = "T0001";
    EXPECT_EQ(CheckComplementCarrier(v, false), "Selecione a transportadora!") << "a code that does not exist";
    EXPECT_TRUE(CheckComplementCarrier(v, true).isEmpty());
}

class ComplementDialogTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::Session s;
        s.vFilial = "01";
        ctx = std::make_unique<core::AppContext>(openAnother(), s);
        ctx->db().execute("INSERT INTO empresa (filial, nfe) VALUES ('01', 1)");
        ctx->db().execute("INSERT INTO transp (codigo, nome) VALUES ('00001', 'Rapido Sul')");
    }
    std::unique_ptr<core::AppContext> ctx;
};

// Branch 01 has nfe set, so "1.5kg" is rejected. "1,5" then needs a carrier. Setting the code to
// 00001 fills the label from transp and lets OK accept.
TEST_P(ComplementDialogTest, OkNeedsACarrierOnlyWithAWeight) {
    core::MessageCapture msgs;
    AuxCtr ctr;
    TFrmCompl dlg(*ctx, ctr, {});
    dlg.setValues(ComplementFromHeader(ctr, "CL"));
    dlg.BtnOKClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << "both weights empty: no carrier needed";
    EXPECT_TRUE(msgs.shown.empty());

    TFrmCompl dlg2(*ctx, ctr, {});
    dlg2.setValues(ComplementFromHeader(ctr, "CL"));
    dlg2.Peso->setText("1.5kg");
    dlg2.BtnOKClick();
    EXPECT_EQ(msgs.lastText(), "Digite apenas números neste campo");
    dlg2.Peso->setText("1,5");
    dlg2.BtnOKClick();
    EXPECT_EQ(msgs.lastText(), "Selecione a transportadora!");
    EXPECT_NE(dlg2.result(), QDialog::Accepted);
    dlg2.Transp->setCode("00001");
    EXPECT_EQ(dlg2.LblTransp->text(), "Rapido Sul");
    dlg2.BtnOKClick();
    EXPECT_EQ(dlg2.result(), QDialog::Accepted);
}

TEST_P(ComplementDialogTest, EditOrderComplementWritesBackOnOkOnly) {
    core::MessageCapture msgs;
    AuxCtr ctr;
    ctr.TOTALNF = ocm("100");
    ctr.PLIQ = "";
    ComplementHooks hooks;
    hooks.CalcPesoLiq = [&ctr] { ctr.PLIQ = "2,35"; return true; };
    hooks.SelectCarrier = [](QWidget*) { return std::optional<QString>("00001"); };
    // The zero-delay callback runs once EditOrderComplement's modal loop is up. It uses the hooks
    // through the weight and carrier buttons, sets freight 15 with payer index 1, then presses OK
    // or Cancel.
    auto drive = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dlg = qobject_cast<TFrmCompl*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->BtnPeso->click();
            dlg->BtnTransp->click();
            dlg->Vlfrete->setValue(Money::fromUnits(15));
            dlg->FreteCta->setCurrentIndex(1);
            (ok ? dlg->BtnOK : dlg->BtnCancelar)->click();
        });
    };
    drive(false);
    // Cancel must leave the header untouched, even though the weight hook already ran.
    EXPECT_FALSE(EditOrderComplement(*ctx, ctr, "CL", hooks));
    EXPECT_EQ(ctr.TOTALNF, ocm("100"));
    EXPECT_TRUE(ctr.TRANSP.isEmpty());
    drive(true);
    EXPECT_TRUE(EditOrderComplement(*ctx, ctr, "CL", hooks));
    EXPECT_EQ(ctr.TRANSP, "00001");
    EXPECT_EQ(ctr.PLIQ, "2,35");
    EXPECT_EQ(ctr.FRETECTA, "2");
    // Index 1 is written back as code "2", and the total goes from 100 to 100 + 15 = 115.
    EXPECT_EQ(ctr.TOTALNF, ocm("115"));
    EXPECT_TRUE(msgs.shown.empty());
}

ZC_DB_TEST_SUITE(ComplementDialogTest);

}  // namespace
