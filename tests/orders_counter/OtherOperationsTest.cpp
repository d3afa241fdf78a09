// "Entrada Produtos Manual" and "Saída de Produtos": the fiscal header dialog from the menu, and the
// counter form it opens on that header.
#include "CounterE2EFixture.h"

#include "core/widgets/MoneyEdit.h"
#include "orders/forms/FrmCabONF.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// Fixture whose two helpers nest modal handlers. fromMenuDialog arms a handler for the fiscal
// header dialog and then fires a menu action. okOpensOrder does the same for the counter form and
// then presses OK.
class OtherOperationsTest : public zc::test::CounterE2ETest {
protected:
    // Opens the dialog from the menu; fn drives it and must close it.
    void fromMenuDialog(const char* action, std::function<void(TFrmCabONF*)> fn) {
        // This flag stays false if the action opens no header dialog, so the expectation after the
        // trigger fails and names that action.
        bool ran = false;
        // The handler is registered before the trigger so that it is already waiting when the
        // modal dialog appears.
        whenModal<TFrmCabONF>([&ran, fn](TFrmCabONF* d) {
            ran = true;
            fn(d);
            // This closes a dialog that fn left open, as the transfer test does after OK. Without
            // it the modal would stay up.
            if (d->isVisible()) d->BtnCancelar->click();
        });
        main->menus()->action(QString::fromLatin1(action))->trigger();
        EXPECT_TRUE(ran) << action;
    }
    // Presses OK; fn gets the counter form it opens, which is closed afterwards.
    static bool okOpensOrder(TFrmCabONF* d, std::function<void(TFrmPed*)> fn) {
        // This records whether OK opened a counter form, so a dialog that refuses OK makes the
        // helper return false.
        bool opened = false;
        whenModal<TFrmPed>([&opened, fn](TFrmPed* f) {
            opened = true;
            fn(f);
            // Leaving through BtnSair returns control to the header dialog, which is still open.
            if (f->isVisible()) f->BtnSair->click();
        });
        d->BtnOK->click();
        return opened;
    }
};

// Setup: 000010 gets publisher ED0001 so its line shows EDUM, 000020 has zero stock and is
// skipped, and 000030 has 7 in stock.
TEST_P(OtherOperationsTest, WholeStockTransferLoadsTheBranchStock) {
    logIn();
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, shortn) VALUES ('ED0001', 'F', 'EDITORA UM', 'EDUM')");
    conn().execute("UPDATE livros SET publisher = 'ED0001', prcusto = 12 WHERE nbook = '000010'");
    conn().execute("UPDATE estoque SET disp = 0 WHERE nbook = '000020'");
    conn().execute("UPDATE estoque SET disp = 7 WHERE nbook = '000030'");
    fromMenuDialog("aAdm_SaidaProd", [](TFrmCabONF* d) {
        EXPECT_EQ(d->LblProcesso->text(), QStringLiteral("Saída de Produtos"));
        EXPECT_FALSE(d->TpNF->isEnabled());       // an exit issues its own note
        EXPECT_FALSE(d->QtLinhas->isVisible());
        // Picking TransfTotal fills CFOP 5152 and its nature, locks the nature, selects the branch
        // as party and shows the line limit.
        d->UtilizacaoButtons->button(int(OtherOperationUse::TransfTotal))->click();
        EXPECT_EQ(d->CodFiscal->text(), QStringLiteral("5152"));
        EXPECT_EQ(d->EdtNatOP->text(), QStringLiteral("TRANSFERÊNCIA DE SAIDA"));
        EXPECT_EQ(d->TipoCFButtons->checkedId(), int(OtherOperationParty::Filial));
        EXPECT_FALSE(d->EdtNatOP->isEnabled());
        EXPECT_TRUE(d->QtLinhas->isVisible());
        // The limit is 3. With 000020 excluded, the lines are 000010, 000030 and 000040, in that
        // order.
        d->QtLinhas->setValue(3);
        EXPECT_TRUE(okOpensOrder(d, [](TFrmPed* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("5152 - TRANSFERÊNCIA DE SAIDA"));
            EXPECT_EQ(f->vOp, QStringLiteral("9"));
            EXPECT_EQ(f->vNomeArq, QStringLiteral("movfil"));
            EXPECT_EQ(f->vOrigemNF, QStringLiteral("Manual"));
            EXPECT_EQ(f->vTipoUtilizacao, QStringLiteral("Comercial"));
            const AuxCtr& h = f->engine().header();
            EXPECT_EQ(h.OP, QStringLiteral("9"));
            EXPECT_EQ(h.TIPO, QStringLiteral("X"));
            EXPECT_EQ(h.NF, 0);
            EXPECT_EQ(h.TPNF, QStringLiteral("NE"));
            // At most three products with positive stock, each with all of it.
            const std::vector<AuxPed*> lines = f->engine().activeLines();
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[0]->NBOOK, QStringLiteral("000010"));
            EXPECT_EQ(lines[0]->QTDE, 10);
            EXPECT_EQ(lines[0]->SHORTN, QStringLiteral("EDUM"));
            EXPECT_EQ(lines[0]->PRLISTA, Money::fromUnits(50));
            EXPECT_EQ(lines[1]->NBOOK, QStringLiteral("000030"));
            EXPECT_EQ(lines[1]->QTDE, 7);
            EXPECT_EQ(lines[2]->NBOOK, QStringLiteral("000040"));
            EXPECT_EQ(f->Grid->rowCount(), 3);
            // The header quantity is 27, which is 10 + 7 + 10, so 000040 contributes its 10 units.
            EXPECT_EQ(h.QTDE, 27);
        }));
        // The dialog stays open for another operation.
        EXPECT_TRUE(d->isVisible());
    });
    // These values are read after the dialog is closed, so the session keeps the last operation
    // and its direction.
    EXPECT_EQ(main->context().session().Op, QStringLiteral("Transf.Saída"));
    EXPECT_EQ(main->context().session().vES, QStringLiteral("S"));
}

// Manual entry: the note type can be chosen, and the note number is locked until "NF" is picked.
TEST_P(OtherOperationsTest, ManualEntryOfAnExistingNote) {
    logIn();
    fromMenuDialog("aAdm_EntManual", [this](TFrmCabONF* d) {
        EXPECT_EQ(d->LblProcesso->text(), QStringLiteral("Entrada Manual"));
        EXPECT_TRUE(d->TpNF->isEnabled());
        EXPECT_FALSE(d->NumNF->isEnabled());
        // A whole-stock transfer is an exit only.
        d->UtilizacaoButtons->button(int(OtherOperationUse::TransfTotal))->click();
        EXPECT_EQ(messages.lastText(), QStringLiteral("Este Tipo de Utilização é previsto somente para Saída de Produtos"));
        // The refused choice falls back to Comercial instead of staying on TransfTotal.
        EXPECT_EQ(d->UtilizacaoButtons->checkedId(), int(OtherOperationUse::Comercial));
        d->UtilizacaoButtons->button(int(OtherOperationUse::Mudanca))->click();
        EXPECT_EQ(d->CodFiscal->text(), QStringLiteral("1949"));
        EXPECT_EQ(d->EdtNatOP->text(), QStringLiteral("AJUSTE ESTOQUE/MUDANÇA"));
        EXPECT_FALSE(d->QtLinhas->isVisible());   // an entry loads no stock
        d->UtilizacaoButtons->button(int(OtherOperationUse::Consumo))->click();
        EXPECT_TRUE(d->EdtNatOP->isEnabled());
        // Choosing Fornecedor makes the header TIPO "F" and leaves "FF" in the session's vTipoCF.
        d->TipoCFButtons->button(int(OtherOperationParty::Fornecedor))->click();

        // Both required fields.
        d->EdtNatOP->clear();
        // With the nature empty, OK is refused. The dialog is still the active modal and no
        // counter form opens.
        d->BtnOK->click();
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Os campos Cod Fiscal e Natureza Op são obrigatórios"));

        // "NF" opens the note fields; "NE" clears them again.
        d->TpNF->setCurrentText(QStringLiteral("NF"));
        EXPECT_TRUE(d->NumNF->isEnabled());
        // The number field drops non-digits, so "12a34" becomes "1234".
        typeInto(d->NumNF, QStringLiteral("12a34"));
        EXPECT_EQ(d->NumNF->text(), QStringLiteral("1234"));
        typeInto(d->ValorNF, QStringLiteral("5,00"));
        // Going back to "NE" empties the number, zeroes the value and disables the value field.
        d->TpNF->setCurrentText(QStringLiteral("NE"));
        EXPECT_TRUE(d->NumNF->text().isEmpty());
        EXPECT_TRUE(d->ValorNF->value().isZero());
        EXPECT_FALSE(d->ValorNF->isEnabled());

        d->TpNF->setCurrentText(QStringLiteral("NF"));
        typeInto(d->NumNF, QStringLiteral("4567"));
        typeInto(d->Serie, QStringLiteral("1"));
        typeInto(d->ValorNF, QStringLiteral("12,34"));
        // The nature is typed in lower case but is upper-cased in the form title.
        typeInto(d->EdtNatOP, QStringLiteral("entrada por ajuste"));
        EXPECT_TRUE(okOpensOrder(d, [](TFrmPed* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("1949 - ENTRADA POR AJUSTE"));
            EXPECT_EQ(f->vOp, QStringLiteral("B"));
            // The typed "12,34" equals Money::fromRaw(123400), so one raw unit is a
            // ten-thousandth.
            EXPECT_EQ(f->vValorNF, Money::fromRaw(123400));
            EXPECT_EQ(f->vNF, QStringLiteral("4567"));
            EXPECT_EQ(f->vTpNF, QStringLiteral("NF"));
            EXPECT_EQ(f->vTipoUtilizacao, QStringLiteral("Consumo"));
            const AuxCtr& h = f->engine().header();
            // The header holds the note number as an integer, while vNF keeps the text.
            EXPECT_EQ(h.NF, 4567);
            EXPECT_EQ(h.SERIE, QStringLiteral("1"));
            EXPECT_EQ(h.TIPO, QStringLiteral("F"));
            EXPECT_TRUE(f->engine().activeLines().empty());
            EXPECT_TRUE(f->PnFF->isVisible());   // the note typed is shown on the form
        }));
    });
    EXPECT_EQ(main->context().session().vTipoCF, QStringLiteral("FF"));
}

// The TEST_P cases above run only through the instantiation this line provides.
ZC_DB_TEST_SUITE(OtherOperationsTest);

}  // namespace
