// Every counter entry of the menu opens the counter form in its mode.
#include "CounterE2EFixture.h"

#include <QLabel>
#include <QTableWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

class CounterModesMenuTest : public zc::test::CounterE2ETest {};

TEST_P(CounterModesMenuTest, EveryCounterEntryOpensItsMode) {
    logIn(QStringLiteral("Tamblor"));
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
    const Case cases[] = {
        {"aVenda", "Venda", "Venda ao Cliente", "2", "movcli", "BtnCF", false, true},
        {"aExame", "Exame", "Exame/Consignação ao Cliente", "1", "movcli", "BtnCF", false, true},
        {"aReserva", "Reserva", "Reserva de Produtos", "R", "Reserva", "BtnCF", true, true},
        {"aOrcamento", "Orçamento", "Orçamento ao Cliente", "O", "Orc", "BtnCF", true, true},
        {"aVdExame", "Venda Exame", "Venda de Produto em Exame/Consignação", "L", "movcli", "BtnCF", false, false},
        {"aEF", "Venda EF", "Venda Entrega Futura", "I", "movcli", "BtnCF", false, true},
        {"aRemessaEF", "Remessa EF", "Remessa Entrega Futura", "J", "movcli", "BtnCF", false, false},
        {"aDev_Venda", "Dev.Venda", "Devolução de Venda", "4", "movcli", "BtnCF", false, false},
        {"aDev_Exame", "Dev.Exame", "Devolução de Exame", "3", "movcli", "BtnCF", false, false},
        {"aDev_SimbExame", "DevSimbCsg", "Atendimento ao Cliente", "T", "movcli", "BtnCF", false, false},
        {"aEnvioProd", "Envio Congr", "Envio de Produtos a Congresso/Evento", "E", "movcli", "BtnCF", false, true},
        {"aRetProdutos", "Retorno Cgr", "Retorno de Produtos em Congresso/Evento", "F", "movcli", "BtnCF", false, false},
        {"aAdm_Doacao", "Doação", "Doação", "K", "movcli", "BtnCF", false, true},
        {"aCompra", "Compra", "Compra de Mercadorias", "6", "movfor", "BtnFF", false, true},
        {"aConsignacao", "Consignação", "Consignação", "5", "movfor", "BtnFF", false, true},
        {"aAcertoConsig", "Compra Csg", "Acerto/Compra de Consignação", "M", "movfor", "BtnFF", false, false},
        {"aDevCp_DevCompra", "Dev.Compra", "Devolução de Compra", "8", "movfor", "BtnFF", false, false},
        {"aDevCp_DevConsig", "Dev.Consig", "Devolução de Consignação", "7", "movfor", "BtnFF", false, false},
        {"aPedFF", "Pedido", "Pedido ao Fornecedor", "P", "pedfor", "BtnFF", true, true},
        {"aAdm_EntXML", "Entrada", "Atendimento ao Cliente", "B", "movfor", "BtnFF", false, true},
        {"aAdm_NFeCompl", "Complementar", "Atendimento ao Cliente", "U", "movfor", "BtnFF", false, true},
        {"aFil_Saida", "Transf.Saída", "Transferência entre Filiais - Saída", "9", "movfil", "BtnFilial", false, true},
        {"aFil_Entrada", "Trf Entrada", "Transferência entre Filiais - Entrada", "A", "movfil", "BtnFilial", false, true},
        {"aRemDep", "Rem Depósito", "Remessa para Depósito", "9", "movfil", "BtnFilial", false, true},
        {"aRetSimbDep", "Ret Simb Dep", "Retorno Simbólico de Depósito", "A", "movfil", "BtnFilial", false, true},
        {"aRetDep", "Ret Depósito", "Retorno de Depósito", "A", "movfil", "BtnFilial", false, true},
        {"aPedFil_Pedidos", "Ped Filial", "Pedido a Filial", "X", "pedfil", "BtnFilial", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        fromMenu(c.action, [&c](TFrmPed* f) {
            EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(f->lblOP->text(), QString::fromUtf8(c.word));
            EXPECT_EQ(f->vOp, QString::fromLatin1(c.vOp));
            EXPECT_EQ(f->vNomeArq, QString::fromLatin1(c.table));
            EXPECT_EQ(f->PnPed->isVisible(), c.pending);
            EXPECT_EQ(f->PnNF->isVisible(), !c.pending);
            EXPECT_TRUE(f->findChild<QPushButton*>(QString::fromLatin1(c.party))->isVisible());
            EXPECT_EQ(f->EdtCod->isEnabled(), c.search);
            // The branch column shows on purchases and supplier orders.
            EXPECT_EQ(f->Grid->isColumnHidden(3), !QStringLiteral("56P").contains(QLatin1String(c.vOp)));
            // The CF-e SAT waits for the companion SAT service: shown, not pressable.
            EXPECT_FALSE(f->BtnCupom->isEnabled());
        });
    }
}

TEST_P(CounterModesMenuTest, EntrySetUpDonationAndDeposit) {
    logIn(QStringLiteral("Tamblor"));
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('DP', 'X', 'DEPÓSITO', 'RJ')");
    // A donation carries no seller, decided by its mode and not by its caption.
    fromMenu("aAdm_Doacao", [](TFrmPed* f) {
        EXPECT_FALSE(f->BtnVendedor->isVisible());
        EXPECT_FALSE(f->LblVendedor->isVisible());
        EXPECT_EQ(f->vCFOP, QStringLiteral("5910"));
        EXPECT_EQ(f->vNatOP, QStringLiteral("DOAÇÃO"));
    });
    fromMenu("aVenda", [](TFrmPed* f) { EXPECT_TRUE(f->BtnVendedor->isVisible()); });
    fromMenu("aRemDep", [](TFrmPed* f) {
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

ZC_DB_TEST_SUITE(CounterModesMenuTest);

}  // namespace
