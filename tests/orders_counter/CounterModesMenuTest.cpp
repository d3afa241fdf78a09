// Every counter entry of the menu opens the counter form in its mode.
#include "CounterE2EFixture.h"

#include "orders/forms/FrmCabNF.h"

#include <QComboBox>
#include <QLineEdit>

#include <QLabel>
#include <QTableWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

// Adds nothing to CounterE2ETest; the separate class gives ZC_DB_TEST_SUITE at the end of the file
// its own name to instantiate this parameterised suite under.
class CounterModesMenuTest : public zc::test::CounterE2ETest {};

// Runs in three phases: entries that open the fiscal header dialog and reach the counter form
// through its OK, two XML entries that stop at the file request, and entries that open the counter
// form straight away through fromMenu.
TEST_P(CounterModesMenuTest, EveryCounterEntryOpensItsMode) {
    logIn(QStringLiteral("Tamblor"));
    // Expected state of the counter form for one menu action. caption is compared with the window
    // title, word with lblOP, vOp and table with vOp and vNomeArq, and pending decides which of
    // PnPed and PnNF is visible.
    struct Case {
        const char* action;
        const char* word;
        const char* caption;
        const char* vOp;
        const char* table;
        const char* party;   // the party button shown
        bool pending;
        bool search;         // the product search row is enabled
    };
    // Several rows share a vOp (aFil_Saida and aRemDep are both "9"), so SCOPED_TRACE names the
    // action, not the mode, when one of them fails.
    const Case cases[] = {
        {"aVenda", "Venda", "Venda ao Cliente", "2", "movcli", "BtnCF", false, true},
        {"aExame", "Exame", "Exame/Consignação ao Cliente", "1", "movcli", "BtnCF", false, true},
        {"aReserva", "Reserva", "Reserva de Produtos", "R", "Reserva", "BtnCF", true, true},
        {"aOrcamento", "Orçamento", "Orçamento ao Cliente", "O", "Orc", "BtnCF", true, true},
        {"aVdExame", "Venda Exame", "Venda de Produto em Exame/Consignação", "L", "movcli", "BtnCF", false, false},
        {"aEF", "Venda EF", "Venda Entrega Futura", "I", "movcli", "BtnCF", false, true},
        {"aRemessaEF", "Remessa EF", "Remessa Entrega Futura", "J", "movcli", "BtnCF", false, false},
        {"aEnvioProd", "Envio Congr", "Envio de Produtos a Congresso/Evento", "E", "movcli", "BtnCF", false, true},
        {"aRetProdutos", "Retorno Cgr", "Retorno de Produtos em Congresso/Evento", "F", "movcli", "BtnCF", false, false},
        {"aAdm_Doacao", "Doação", "Doação", "K", "movcli", "BtnCF", false, true},
        {"aDevCp_DevCompra", "Dev.Compra", "Devolução de Compra", "8", "movfor", "BtnFF", false, false},
        {"aDevCp_DevConsig", "Dev.Consig", "Devolução de Consignação", "7", "movfor", "BtnFF", false, false},
        {"aPedFF", "Pedido", "Pedido ao Fornecedor", "P", "pedfor", "BtnFF", true, true},
        {"aFil_Saida", "Transf.Saída", "Transferência entre Filiais - Saída", "9", "movfil", "BtnFilial", false, true},
        {"aRemDep", "Rem Depósito", "Remessa para Depósito", "9", "movfil", "BtnFilial", false, true},
        {"aPedFil_Pedidos", "Ped Filial", "Pedido a Filial", "X", "pedfil", "BtnFilial", true, true},
    };
    // Incoming documents open their fiscal header first; its OK opens the counter form.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, fj) VALUES ('ED0001', 'F', 'EDITORA UM', 'SP', 'J'), "
                   "('002', 'X', 'FILIAL DOIS', 'RJ', 'J'), ('DP', 'X', 'DEPÓSITO', 'RJ', 'J')");
    // Used for dtped of every seeded document, so the earlier documents fall on the day the test
    // runs.
    const QDate today = QDate::currentDate();
    // Seeds earlier documents for the header phase: 900 and 901 for customer 000100, 902 from
    // supplier ED0001 (named as the complemented receipt) and 903 to the deposit DP (named by the
    // symbolic deposit return).
    conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped, vlped) VALUES "
                   "(900, '2', '000100', 'C', '001', :d, 50), (901, '1', '000100', 'C', '001', :d, 50), "
                   "(902, '5', 'ED0001', 'F', '001', :d, 50), (903, 'R', 'DP', 'X', '001', :d, 50)",
                   {{":d", today}});
    // Makes 903 an outgoing document; es is set in a separate statement because the insert above
    // lists no es column.
    conn().execute("UPDATE ctr SET es = 'S' WHERE nped = 903");
    // Both customer lines are left fully open (qtbaixa 0) for the sale and exam returns among the
    // header cases.
    conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, filial) VALUES "
                   "(900, '000010', 1, 0, 50, 50, '001'), (901, '000010', 1, 0, 50, 50, '001')");
    conn().execute("INSERT INTO movfor (nped, nbook, qtde, qtbaixa, prlista, prunit, filial) VALUES "
                   "(902, '000010', 1, 0, 50, 50, '001')");
    // Adds what the header dialog must show and which party to type. A null partyCode means the
    // mode fills the party itself, and the test then expects DP in DBForn.
    struct HeaderCase {
        Case c;
        const char* heading;
        const char* partyCode;
    };
    // aFil_Entrada, aRetSimbDep and aRetDep share vOp "A" and differ only in heading.
    // aAdm_NFeCompl's heading differs from its form caption, so both are listed.
    const HeaderCase headerCases[] = {
        {{"aCompra", "Compra", "Compra de Mercadorias", "6", "movfor", "BtnFF", false, true}, "Compra de Mercadorias", "ED0001"},
        {{"aConsignacao", "Consignação", "Consignação", "5", "movfor", "BtnFF", false, true}, "Consignação", "ED0001"},
        {{"aAcertoConsig", "Compra Csg", "Acerto/Compra de Consignação", "M", "movfor", "BtnFF", false, false},
         "Acerto/Compra de Consignação", "ED0001"},
        {{"aDev_Venda", "Dev.Venda", "Devolução de Venda", "4", "movcli", "BtnCF", false, false}, "Devolução de Venda", "000100"},
        {{"aDev_Exame", "Dev.Exame", "Devolução de Exame", "3", "movcli", "BtnCF", false, false}, "Devolução de Exame", "000100"},
        {{"aAdm_NFeCompl", "Complementar", "Atendimento ao Cliente", "U", "movfor", "BtnFF", false, true},
         "NFe Complementar de Valor", "ED0001"},
        {{"aFil_Entrada", "Trf Entrada", "Transferência entre Filiais - Entrada", "A", "movfil", "BtnFilial", false, true},
         "Transferência entre Filiais - Entrada", "002"},
        {{"aRetSimbDep", "Ret Simb Dep", "Retorno Simbólico de Depósito", "A", "movfil", "BtnFilial", false, true},
         "Ret Simbólico Depósito", nullptr},
        {{"aRetDep", "Ret Depósito", "Retorno de Depósito", "A", "movfil", "BtnFilial", false, true}, "Retorno de Depósito", nullptr},
    };
    // Shared by the header and direct loops. A pending mode must show PnPed and hide PnNF, and the
    // other modes the reverse. The party button is found by object name among the form's children.
    auto checkMode = [](const Case& c, TFrmPed* f) {
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(f->lblOP->text(), QString::fromUtf8(c.word));
        EXPECT_EQ(f->vOp, QString::fromLatin1(c.vOp));
        EXPECT_EQ(f->vNomeArq, QString::fromLatin1(c.table));
        EXPECT_EQ(f->PnPed->isVisible(), c.pending);
        EXPECT_EQ(f->PnNF->isVisible(), !c.pending);
        EXPECT_TRUE(f->findChild<QPushButton*>(QString::fromLatin1(c.party))->isVisible());
        EXPECT_EQ(f->EdtCod->isEnabled(), c.search);
    };
    // The handler for the modal header is queued before the action is triggered at 116, because
    // triggering shows the dialog and only returns once it closes.
    for (const HeaderCase& h : headerCases) {
        SCOPED_TRACE(h.c.action);
        // Set only when the nested counter form handler runs. The check at 117 prints the last
        // message shown, which usually says why OK was refused.
        bool opened = false;
        zc::test::whenModal<TFrmCabNF>([&](TFrmCabNF* d) {
            EXPECT_EQ(d->LblProcesso->text(), QString::fromUtf8(h.heading));
            if (h.partyCode) zc::test::typeInto(d->DBForn, QString::fromLatin1(h.partyCode));
            else EXPECT_EQ(d->DBForn->text(), QStringLiteral("DP"));   // the deposit is the party
            // Note type NF and series 1 are filled for every header case before OK.
            d->TpNF->setCurrentText(QStringLiteral("NF"));
            d->Serie->setText(QStringLiteral("1"));
            // A complementary note names the receipt it complements.
            if (QLatin1String(h.c.vOp) == QLatin1String("U")) d->PedDevSimb->setText(QStringLiteral("902"));
            // A symbolic return from the deposit names the outgoing document it brings back.
            if (QLatin1String(h.c.action) == QLatin1String("aRetSimbDep")) d->PedDevSimb->setText(QStringLiteral("903"));
            // Queued before OK is clicked, so it is in place when OK opens the counter form
            // modally. It checks the mode, then leaves through BtnSair.
            zc::test::whenModal<TFrmPed>([&](TFrmPed* f) {
                opened = true;
                checkMode(h.c, f);
                f->BtnSair->click();
            });
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            // If OK left the header open (a refused validation), cancel it so the trigger returns
            // and the loop goes on. The missing form then shows up as opened still false.
            if (d->isVisible()) d->BtnCancelar->click();
        });
        // Menu actions are looked up by object name; the case's action string must match one
        // exactly.
        main->menus()->action(QString::fromLatin1(h.c.action))->trigger();
        EXPECT_TRUE(opened) << messages.lastText().toStdString();
    }
    // Entries whose items come from the supplier's XML ask for the file.
    for (const char* action : {"aAdm_EntXML", "aDev_SimbExame"}) {
        SCOPED_TRACE(action);
        zc::test::whenModal<TFrmCabNF>([&](TFrmCabNF* d) {
            // action[5] is the character after the "aAdm_" or "aDev_" prefix. 'E' in "aAdm_EntXML"
            // types supplier ED0001, and 'S' in "aDev_SimbExame" types customer 000100.
            zc::test::typeInto(d->DBForn, QString::fromLatin1(action[5] == 'E' ? "ED0001" : "000100"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            // With no XML file chosen, OK only reports this and keeps the header open, so it is
            // cancelled at once.
            EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o arquivo XML"));
            d->BtnCancelar->click();
        });
        main->menus()->action(QString::fromLatin1(action))->trigger();
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        fromMenu(c.action, [&c, &checkMode](TFrmPed* f) {
            checkMode(c, f);
            // The branch column shows on purchases and supplier orders.
            EXPECT_EQ(f->Grid->isColumnHidden(3), !QStringLiteral("56P").contains(QLatin1String(c.vOp)));
            // This machine issues no CF-e SAT: shown, not pressable.
            EXPECT_FALSE(f->BtnCupom->isEnabled());
        });
    }
}

// Checks defaults that depend on the mode beyond the caption: the donation's seller controls and
// tax fields, the deposit remittance's fixed party, and the sale's pickers.
TEST_P(CounterModesMenuTest, EntrySetUpDonationAndDeposit) {
    logIn(QStringLiteral("Tamblor"));
    // The deposit DP must exist in cliforn for aRemDep to fill its party and name below.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('DP', 'X', 'DEPÓSITO', 'RJ')");
    // A donation carries no seller, decided by its mode and not by its caption.
    fromMenu("aAdm_Doacao", [](TFrmPed* f) {
        EXPECT_FALSE(f->BtnVendedor->isVisible());
        EXPECT_FALSE(f->LblVendedor->isVisible());
        EXPECT_EQ(f->vCFOP, QStringLiteral("5910"));
        EXPECT_EQ(f->vNatOP, QStringLiteral("DOAÇÃO"));
    });
    // The sale is the contrast case: the same seller button hidden for the donation is visible
    // here.
    fromMenu("aVenda", [](TFrmPed* f) { EXPECT_TRUE(f->BtnVendedor->isVisible()); });
    fromMenu("aRemDep", [](TFrmPed* f) {
        // The remittance takes DP as its party without any picker; its name comes from the cliforn
        // row inserted above.
        EXPECT_EQ(f->vCF, QStringLiteral("DP"));
        EXPECT_EQ(f->LblCliente->text(), QStringLiteral("DEPÓSITO"));
        EXPECT_EQ(f->vCFOP, QStringLiteral("5905"));
    });
    // The catalogue's multi-criteria search and the customer picker are connected.
    fromMenu("aVenda", [](TFrmPed* f) {
        EXPECT_TRUE(f->BtnPesq->isEnabled());
        EXPECT_TRUE(f->BtnCF->isEnabled());
    });
}

// Instantiates the parameterised suite declared by the TEST_P cases above.
ZC_DB_TEST_SUITE(CounterModesMenuTest);

}  // namespace
