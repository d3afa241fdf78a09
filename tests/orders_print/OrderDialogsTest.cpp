/*
 * Tests the small order dialogs against a database prepared for branch 01 and local drive 7:
 * exactly two states in tabicms and a cfg row that sets a printing width of 64. The dialogs
 * covered are the copies question, the export state and place, the buyer document check, and the
 * delivery address and seller pickers. The last test prints the receipt viewer's text twice
 * through a factory that captures print jobs instead of sending them.
 */
#include "PrintCapture.h"
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "orders/OrderDialogData.h"
#include "orders/TextReceipt.h"
#include "orders/forms/FrmCPFCupom.h"
#include "orders/forms/FrmNFExp.h"
#include "orders/forms/FrmPergImp.h"
#include "orders/forms/FrmSelEntrega.h"
#include "orders/forms/FrmSelVend.h"
#include "orders/forms/FrmVisCupom.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

class OrderDialogsTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        core::Session s;
        s.vFilial = "01";
        s.NrHDLocal = 7;
        s.vImpPed = "POS";
        s.vMiniImpPed = "Bematech";
        ctx = std::make_unique<core::AppContext>(openAnother(), s);
        // tabicms is emptied first, so RJ and SP are the only states the export dialog can
        // resolve.
        ctx->db().execute("DELETE FROM tabicms");
        ctx->db().execute("INSERT INTO tabicms (codigo, nome) VALUES ('RJ', 'RIO DE JANEIRO'), ('SP', 'SAO PAULO')");
        ctx->db().execute("INSERT INTO cfg (nrohd, filial, largura) VALUES ('7', '01', 64)");
    }
    std::unique_ptr<core::AppContext> ctx;
};

TEST_P(OrderDialogsTest, CopiesDialogAnswers) {
    struct Case { const char* button; int result; };
    const Case cases[] = {{"imp", TFrmPergImp::kImprimir}, {"ok", TFrmPergImp::kSoGravar}, {"cancel", QDialog::Rejected}};
    for (const Case& c : cases) {
        TFrmPergImp dlg(*ctx);
        dlg.QtCopiasEdit->setValue(3);
        // The zero-delay callback fires inside dlg.exec()'s event loop and clicks one button. The
        // copy count must still read 3 after the dialog closes, whichever button was used.
        QTimer::singleShot(0, [&] {
            const QString b = c.button;
            (b == "imp" ? dlg.BtnImp : b == "ok" ? dlg.BtnOK : dlg.BtnCancelar)->click();
        });
        EXPECT_EQ(dlg.exec(), c.result) << c.button;
        EXPECT_EQ(dlg.QtCopias(), 3);
    }
    EXPECT_EQ(TFrmPergImp(*ctx).QtCopiasEdit->minimum(), 1);
}

TEST_P(OrderDialogsTest, ExportDialogNeedsStateAndPlace) {
    core::MessageCapture msgs;
    TFrmNFExp dlg(*ctx);
    dlg.UFEmb->setCurrentText("RJ");
    EXPECT_EQ(dlg.LblUF->text(), "RIO DE JANEIRO");
    dlg.BtnOKClick();
    EXPECT_EQ(msgs.lastText(), "Os 2 campos devem ser preenchidos para continuar");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // An unknown state clears the name label.
    dlg.UFEmb->setCurrentText("XX");
    EXPECT_TRUE(dlg.LblUF->text().isEmpty());
    // Lower-case input is accepted, and both outputs come back upper-cased.
    dlg.UFEmb->setCurrentText("sp");
    dlg.LocEmb->setText("porto de santos");
    dlg.BtnOKClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.uf(), "SP");
    EXPECT_EQ(dlg.localEmbarque(), "PORTO DE SANTOS");
}

TEST_P(OrderDialogsTest, BuyerDocumentMustBeValid) {
    core::MessageCapture msgs;
    TFrmCPFCupom dlg(*ctx);
    // Only the second number passes the validator. The first is rejected with one message and the
    // dialog stays open.
    dlg.NDOCTO->setText("123.456.789-00");
    dlg.BtnOKClick();
    EXPECT_EQ(msgs.shown.size(), 1u);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.NDOCTO->setText("123.456.789-09");
    dlg.BtnOKClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.documento(), "123.456.789-09");
}

TEST_P(OrderDialogsTest, PickersReturnTheChosenRow) {
    ctx->db().execute("INSERT INTO entrega (tipo, codigo, contatoe, ende, cide, ufe) VALUES "
                      "('C', '000123', 'Ana', 'Rua A 1', 'Niteroi', 'RJ'), ('C', '000123', 'Bia', 'Rua B 2', 'Rio', 'RJ'), "
                      "('C', '000999', 'Outro', 'Rua C', 'X', 'SP')");
    // DeliveryAddresses keeps only type C rows for code 000123, so two of the three rows reach the
    // grid. Row 1 is the second of them.
    TFrmSelEntrega ent(*ctx, DeliveryAddresses(*ctx, "C", "000123"));
    ASSERT_EQ(ent.DBGrid1->rowCount(), 2);
    ent.DBGrid1->setCurrentCell(1, 0);
    ent.DBGrid1DblClick();
    EXPECT_EQ(ent.result(), QDialog::Accepted);
    EXPECT_EQ(ent.selected()->contatoe, "Bia");

    TFrmSelVend vend(*ctx, {core::Vendedor{"V1", "JOAO", "01"}, core::Vendedor{"V2", "RITA", "01"}});
    // The selected row decides the seller; the column within it does not.
    vend.Grid->setCurrentCell(1, 1);
    vend.BtnOK->click();
    EXPECT_EQ(vend.result(), QDialog::Accepted);
    EXPECT_EQ(vend.selected()->codigo, "V2");
}

TEST_P(OrderDialogsTest, ViewerPrintsCondensedAndKeepsTheText) {
    auto jobs = std::make_shared<zc::orders::test::CapturedJobs>();
    TextReceipt r(*ctx, zc::orders::test::captureFactory(jobs));
    // The port check is replaced, so activating the small printer does not depend on real
    // hardware.
    r.MiniImpressora().portAvailable = zc::orders::test::anyPortButAbsent;
    // The width comes from the cfg row for drive 7 and branch 01.
    ASSERT_EQ(r.Largura, 64);
    ASSERT_TRUE(r.AtivaMiniImpressora(nullptr));
    r.Cupom << "" << "LINHA";
    TFrmVisCupom view(*ctx, r);
    // Each OK click prints the receipt once. Both jobs must be identical, and the viewer keeps the
    // lines joined by newlines, starting with the empty first line.
    view.BtnOK->click();
    view.BtnOK->click();
    ASSERT_EQ(jobs->docs.size(), 2u);
    EXPECT_EQ(jobs->docs[0], QByteArray("\x0F\nLINHA\n\x12\n\n\n\n\n\x1Bw"));
    EXPECT_EQ(jobs->docs[1], jobs->docs[0]);
    EXPECT_EQ(view.Cupom->toPlainText(), "\nLINHA");
}

ZC_DB_TEST_SUITE(OrderDialogsTest);

}  // namespace
