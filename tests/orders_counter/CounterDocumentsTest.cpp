// A quote turned into a customer order and a sale return, each from its menu entry through the real
// windows.
#include "CounterE2EFixture.h"

#include "core/widgets/QuantityEdit.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmAuxER.h"
#include "orders/forms/FrmCopiaPedido.h"
#include "orders/forms/FrmFatFF.h"
#include "orders/forms/FrmLista.h"
#include "orders/forms/FrmPickParty.h"
#include "orders/forms/FrmPergImp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// End-to-end tests that open counter documents from the main menu and drive the real forms and
// dialogs. They then check the stored rows, the stock counters and the printer output.
class CounterDocumentsTest : public zc::test::CounterE2ETest {
protected:
    // An earlier sale of 4 x 000010 and 2 x 000020 to the customer, as the save left it.
    int earlierSale() {
        // Three days back, so the sale is open for a return.
        conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped, vlped) "
                       "VALUES (500, '2', '000100', 'C', '001', :d, 260)",
                       {{":d", QDate::currentDate().addDays(-3)}});
        // qtbaixa 0 leaves every unit open for a return.
        conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, filial) VALUES "
                       "(500, '000010', 4, 0, 50, 50, '001'), (500, '000020', 2, 0, 30, 30, '001')");
        return 500;
    }
};

TEST_P(CounterDocumentsTest, QuoteTurnedIntoACustomerOrder) {
    // Turns on the question of turning a quote into a customer order, and turns off the deposit
    // request.
    conn().execute("UPDATE empresa SET transf_orc_ped = 1, pedirsinal = 0 WHERE filial = '001'");
    logIn(QStringLiteral("Tamblor"));
    // With the matrix text printer, printed output is captured and read back through receiptBytes.
    main->context().session().vModImp = QStringLiteral("Matricial (Texto)");
    fromMenu("aOrcamento", [this](TFrmPed* f) {
        QTest::mouseClick(f->BtnCF, Qt::LeftButton);
        addByCode(f, "000010", 2);
        addByCode(f, "000030", 1);
        EXPECT_EQ(f->LblTotal->text(), QStringLiteral("140,00"));
        // Messages are cleared here, so the check below sees only what saving shows.
        messages.clear();
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    bool asked = false, pickingAsked = false;
    // Each message shown during the save is checked, since both questions come up in one save.
    for (const auto& m : messages.shown) {
        if (m.text == QStringLiteral("Transformar este Orçamento em Pedido de Cliente?")) asked = true;
        if (m.text == QStringLiteral("Imprimir Itens a Separar e Sair?")) pickingAsked = true;
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(pickingAsked);
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctrped").toInt();
    ASSERT_GT(nped, 0);
    // The picking list of the quote went to the matrix printer with both products.
    const QByteArray printed = receiptBytes();
    EXPECT_TRUE(printed.contains("Itens a Separar")) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QByteArray::number(nped))) << printed.toStdString();
    // The order is stored in ctrped with op O, and its lines are in orc.
    EXPECT_EQ(conn().scalar("SELECT op FROM ctrped WHERE nped = :n", {{":n", nped}}).toString(), "O");
    EXPECT_EQ(conn().scalar("SELECT cliforn FROM ctrped WHERE nped = :n", {{":n", nped}}).toString(), "000100");
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = :n", {{":n", nped}}), 2);
    EXPECT_EQ(count("SELECT qtde FROM orc WHERE nped = :n AND nbook = '000010'", {{":n", nped}}), 2);
    // Sent as an order, the quote holds its goods.
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000010' AND filial = '001'"), 2);
}

TEST_P(CounterDocumentsTest, QuoteKeptAsAQuoteWhenTheCustomerSaysNo) {
    conn().execute("UPDATE empresa SET transf_orc_ped = 1 WHERE filial = '001'");
    logIn(QStringLiteral("Tamblor"));
    messages.defaultAnswer = true;
    fromMenu("aOrcamento", [this](TFrmPed* f) {
        QTest::mouseClick(f->BtnCF, Qt::LeftButton);
        addByCode(f, "000010", 1);
        // The first true lets items go on without a discount. The false turns down making the
        // quote into an order.
        messages.answers = {true, false};   // items without discount: go on; not an order
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        // Saved but not sent: the quote stays open with its number.
        EXPECT_TRUE(f->isVisible());
        EXPECT_NE(f->LblNPed->text(), QStringLiteral("Gerar"));
        // A number took the place of Gerar, and saving is disabled since the quote is already
        // stored.
        EXPECT_FALSE(f->BtnGravar->isEnabled());
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE op = 'O'"), 1);
    // Only a quote with no order behind it, so no stock is reserved.
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000010' AND filial = '001'"), 0);
}

TEST_P(CounterDocumentsTest, SaleReturnTakesEarlierLines) {
    const int sale = earlierSale();
    logIn();
    // The customer is named in the note header, which loads his earlier sales.
    fromNoteHeaderToCounter("aDev_Venda", "000100", [this](TFrmPed* f) {
        EXPECT_FALSE(f->EdtCod->isEnabled());   // lines come only from earlier sales
        EXPECT_EQ(f->vCF, QStringLiteral("000100"));
        ASSERT_TRUE(f->BtnDev->isEnabled()) << messages.lastText().toStdString();
        // whenModal sets the dialog handler before the click that opens the dialog. Clicking
        // BtnDev below runs it.
        whenModal<TFrmAuxER>([](TFrmAuxER* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Devolução de Venda"));
            ASSERT_EQ(d->Grid->rowCount(), 2);
            d->Grid->selectRow(0);   // 000010, 4 open
            d->EdtQtde->setValue(3);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            // 4 open less 3 returned leaves 1 in the open column.
            EXPECT_EQ(d->Grid->item(0, 4)->text(), QStringLiteral("1"));
            QTest::mouseClick(d->BtnSair, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnDev, Qt::LeftButton);
        ASSERT_EQ(f->Grid->rowCount(), 1);
        // 3 units at the earlier price of 50.
        EXPECT_EQ(f->TNF->text(), QStringLiteral("150,00"));
        // The print dialog answered with OK saves without printing.
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });   // "Só Gravar"
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = '4'").toInt();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    const int earlierLine = count("SELECT nreg FROM movcli WHERE nped = :n AND nbook = '000010'", {{":n", sale}});
    // The return line points back to the earlier sale line, and that line counts 3 units as
    // returned.
    EXPECT_EQ(count("SELECT nregant FROM movcli WHERE nped = :n", {{":n", nped}}), earlierLine);
    EXPECT_EQ(count("SELECT qtde FROM movcli WHERE nped = :n", {{":n", nped}}), 3);
    EXPECT_EQ(count("SELECT qtbaixa FROM movcli WHERE nreg = :r", {{":r", earlierLine}}), 3);
    // The three returned units are back in the available stock.
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000010' AND filial = '001'"), 13);
    // Nothing printed: "Só Gravar".
    EXPECT_TRUE(receiptBytes().isEmpty());
}

TEST_P(CounterDocumentsTest, ReservationPrintedThenMarkedSentReservesItsGoods) {
    logIn(QStringLiteral("Tamblor"));
    fromMenu("aReserva", [this](TFrmPed* f) {
        QTest::mouseClick(f->BtnCF, Qt::LeftButton);
        addByCode(f, "000020", 2);
        // Printing asks for a saved document first.
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Você deve gravar os dados antes de imprimir"));
        // The second answer, false, keeps the reservation unsent at save time, so it stays open
        // for printing.
        messages.answers = {true, false};   // items without discount: go on; "Considerar Enviado?": no
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        ASSERT_TRUE(f->isVisible());
        ASSERT_NE(f->LblNPed->text(), QStringLiteral("Gerar"));
        // The printer check answered Cancel prints nothing; OK prints, then the reservation is sent.
        messages.answers = {core::MsgButton::Cancel};
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        EXPECT_TRUE(receiptBytes().isEmpty());
        // Ok goes on to print, and Yes marks the reservation as sent, which closes the form and
        // reserves the goods.
        messages.answers = {core::MsgButton::Ok, core::MsgButton::Yes};
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
    });
    EXPECT_TRUE(receiptBytes().contains("DOM CASMURRO"));
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctrped WHERE op = 'R'").toInt();
    // Sent is stored as E, together with the user who authorised it.
    EXPECT_EQ(conn().scalar("SELECT env FROM ctrped WHERE nped = :n", {{":n", nped}}).toString(), "E");
    EXPECT_EQ(conn().scalar("SELECT usautoriza FROM ctrped WHERE nped = :n", {{":n", nped}}).toString(), "MARIA");
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000020' AND filial = '001'"), 2);
}

TEST_P(CounterDocumentsTest, OrderCopyAndSchoolListFillTheLines) {
    const int sale = earlierSale();
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('000700', 'C', 'COLÉGIO BETA', 'RJ')");
    conn().execute("INSERT INTO ctrlista (nped, cliforn, serie, ativa) VALUES (900, '000700', '5º ANO', 1)");
    conn().execute("INSERT INTO lista (nped, nbook, qtde, prlista, prunit) VALUES (900, '000050', 1, 25, 25)");
    logIn();
    fromMenu("aVenda", [this, sale](TFrmPed* f) {
        // Typing PEDIDO in the code field opens the copy dialog. An unknown number leaves it open,
        // and the earlier sale's number copies its two lines.
        whenModal<TFrmCopiaPedido>([sale](TFrmCopiaPedido* d) {
            typeInto(d->EdtPedido, QStringLiteral("999"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);   // no such order: stays
            EXPECT_TRUE(d->isVisible());
            typeInto(d->EdtPedido, QString::number(sale));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        f->EdtCod->setFocus();
        QTest::keyClicks(f->EdtCod, QStringLiteral("PEDIDO"));
        QTest::keyClick(f->EdtCod, Qt::Key_Return);
        EXPECT_EQ(f->Grid->rowCount(), 2);
        // Typing LISTA opens the list picker, which shows the one active list. Choosing it adds
        // its line and writes the school and class into the note remarks.
        whenModal<TFrmLista>([](TFrmLista* d) {
            EXPECT_EQ(d->Grid->rowCount(), 1);
            QTest::mouseClick(d->Grid->rowCount() ? d->BtnOK : d->BtnCancelar, Qt::LeftButton);
        });
        QTest::keyClicks(f->EdtCod, QStringLiteral("LISTA"));
        QTest::keyClick(f->EdtCod, Qt::Key_Return);
        EXPECT_EQ(f->Grid->rowCount(), 3);
        EXPECT_EQ(f->vOBSNF, QStringLiteral("LISTA: COLÉGIO BETA - 5º ANO"));
        EXPECT_EQ(f->TNF->text(), QStringLiteral("285,00"));   // 4 x 50 + 2 x 30 + 25
        // Closing without saving asks a question, and a default answer of true lets the form
        // close.
        messages.defaultAnswer = true;                        // leave without saving
    });
}

TEST_P(CounterDocumentsTest, PurchaseReturnChoosesTheSupplierAndItsPurchases) {
    // The empty cgc on the second supplier is part of the data; the search below must find only
    // the first.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cgc) VALUES "
                   "('ED0001', 'F', 'EDITORA UM', 'SP', '11222333000181'), ('ED0002', 'F', 'EDITORA DOIS', 'SP', '')");
    conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped, vlped) "
                   "VALUES (600, '6', 'ED0001', 'F', '001', :d, 100)",
                   {{":d", QDate::currentDate().addDays(-10)}});
    conn().execute("INSERT INTO movfor (nped, nbook, qtde, qtbaixa, prlista, prunit, filial) VALUES "
                   "(600, '000020', 5, 0, 30, 20, '001')");
    logIn();
    // The purchase return menu entry shows the supplier button on the counter form.
    fromMenu("aDevCp_DevCompra", [this](TFrmPed* f) {
        ASSERT_TRUE(f->BtnFF->isVisible());
        whenModal<TFrmPickParty>([](TFrmPickParty* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Cadastro de Fornecedores"));
            // The search text filters the supplier grid down to one row.
            QTest::keyClicks(d->EdtPesq, QStringLiteral("UM"));
            EXPECT_EQ(d->Grid->rowCount(), 1);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnFF, Qt::LeftButton);
        EXPECT_EQ(f->vCF, QStringLiteral("ED0001"));
        EXPECT_EQ(f->LblCliente->text(), QStringLiteral("EDITORA UM"));
        ASSERT_TRUE(f->BtnDev->isEnabled()) << messages.lastText().toStdString();
        whenModal<TFrmAuxER>([](TFrmAuxER* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Devolução de Compra"));
            // 2 units of the 5 bought are returned.
            d->EdtQtde->setValue(2);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            QTest::mouseClick(d->BtnSair, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnDev, Qt::LeftButton);
        ASSERT_EQ(f->Grid->rowCount(), 1);
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    // Purchase returns are stored with op 8, and their lines go to movfor.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = '8'").toInt();
    ASSERT_GT(nped, 0);
    EXPECT_EQ(conn().scalar("SELECT cliforn FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), "ED0001");
    EXPECT_EQ(count("SELECT qtde FROM movfor WHERE nped = :n", {{":n", nped}}), 2);
    // The two returned units leave the available stock.
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000020' AND filial = '001'"), 8);
}

// A supplier order: the supplier from its picker, two lines of one product printed as one on the
// matrix printer under the buyer's block, then marked sent, which puts the goods on order.
TEST_P(CounterDocumentsTest, SupplierOrderPrintedWithTheBuyerBlockThenSent) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cgc, email) VALUES "
                   "('ED0001', 'F', 'EDITORA UM', 'SP', '11222333000181', 'pedidos@editoraum.com.br')");
    // Filling the company's delivery fields gives the printed order a delivery block next to the
    // billing one.
    conn().execute("UPDATE empresa SET endereco = 'RUA DO LIVRO', num = '10', cep = '20000-000', cidade = 'RIO', "
                   "inscr = '123', ende = 'GALPAO 2', cide = 'DUQUE DE CAXIAS', ufe = 'RJ' WHERE filial = '001'");
    logIn(QStringLiteral("Tamblor"));
    main->context().session().vModImp = QStringLiteral("Matricial (Texto)");
    fromMenu("aPedFF", [this](TFrmPed* f) {
        whenModal<TFrmPickParty>([](TFrmPickParty* d) {
            QTest::keyClicks(d->EdtPesq, QStringLiteral("UM"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnFF, Qt::LeftButton);
        ASSERT_EQ(f->vCF, QStringLiteral("ED0001"));
        // Two separate lines of 000020, 3 and then 1 unit, check that the print joins them.
        addByCode(f, "000020", 3);
        addByCode(f, "000010", 1);
        addByCode(f, "000020", 1);
        ASSERT_GE(f->Grid->rowCount(), 2);
        // True answers every question the save asks.
        messages.defaultAnswer = true;
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        ASSERT_TRUE(f->isVisible()) << messages.lastText().toStdString();
        ASSERT_NE(f->LblNPed->text(), QStringLiteral("Gerar"));
        // The same two answers as for a reservation: printer ready, then sent.
        messages.answers = {core::MsgButton::Ok, core::MsgButton::Yes};   // printer ready; "Considerar Enviado?"
        QTest::mouseClick(f->BtnImp, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    const QByteArray printed = receiptBytes();
    EXPECT_TRUE(printed.contains("Faturamento:")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("Entrega/Faturamento:"));
    EXPECT_TRUE(printed.contains("LIVRARIA CENTRAL LTDA"));
    EXPECT_TRUE(printed.contains("GALPAO 2"));
    // The two lines of one product are printed once.
    EXPECT_EQ(printed.count("DOM CASMURRO"), 1);   // both lines of the product as one
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctrped WHERE op = 'P'").toInt();
    ASSERT_GT(nped, 0);
    EXPECT_EQ(conn().scalar("SELECT env FROM ctrped WHERE nped = :n", {{":n", nped}}).toString(), "E");
    // Sent, the 3 + 1 units of 000020 go on order.
    EXPECT_EQ(count("SELECT qtped FROM estoque WHERE nbook = '000020' AND filial = '001'"), 4);
}

// A purchase states how the supplier is paid: three instalments of a 100,00 purchase, the cent left
// by cutting on the first, reviewed before they are stored as payables.
TEST_P(CounterDocumentsTest, PurchasePaidInInstalmentsReviewedBeforeSaving) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, cgc, fpg) VALUES "
                   "('ED0001', 'F', 'EDITORA UM', 'SP', '11222333000181', 'BL')");
    // A payment form that allows instalments, set on the supplier so the closing dialog starts
    // with it.
    conn().execute("INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, parc, ctarec) VALUES ('BL', 'BOLETO A PAGAR', 'D', 1, 'BL', 'S', 0)");
    conn().execute("INSERT INTO conta (codigo, numbco, nome) VALUES ('99', '000', 'CAIXA'), ('01', '341', 'BANCO')");
    logIn(QStringLiteral("Tamblor"));
    fromNoteHeaderToCounter("aCompra", "ED0001", [this](TFrmPed* f) {
        addByCode(f, "000040", 5);
        ASSERT_EQ(f->TNF->text(), QStringLiteral("100,00"));
        // Cancelled payment: nothing stored, the purchase stays on screen.
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        whenModal<TFrmFatFF>([](TFrmFatFF* d) { QTest::mouseClick(d->BtnCancelar, Qt::LeftButton); });
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
        ASSERT_TRUE(f->isVisible());

        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        whenModal<TFrmFatFF>([this](TFrmFatFF* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Finalização da Compra"));
            EXPECT_EQ(d->fpg(), QStringLiteral("BL"));
            // The cash account 99 is the account offered first.
            EXPECT_EQ(d->DBConta->currentData().toString(), QStringLiteral("99"));
            EXPECT_EQ(d->LblValor->text(), QStringLiteral("Valor: 100,00"));
            d->DBParc->setValue(3);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            ASSERT_EQ(d->Pages->currentWidget(), d->Grid);
            ASSERT_EQ(d->Grid->rowCount(), 3);
            // 100 split in three is 33.33 each, with the cent left by cutting added to the first:
            // 33.34 + 33.33 + 33.33.
            EXPECT_EQ(d->Grid->item(0, 2)->text(), QStringLiteral("33,34"));
            EXPECT_EQ(d->Grid->item(2, 2)->text(), QStringLiteral("33,33"));
            // Amounts that do not add up keep the dialog open until they do.
            d->Grid->item(1, 2)->setText(QStringLiteral("30,00"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            EXPECT_TRUE(d->isVisible());
            d->Grid->item(1, 2)->setText(QStringLiteral("33,33"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = '6'").toInt();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    // One payable per instalment, and together they make up the 100 of the purchase.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE nped = :n AND fpg = 'BL'", {{":n", nped}}), 3);
    EXPECT_EQ(conn().scalar("SELECT SUM(vlvencto) FROM movfin WHERE nped = :n", {{":n", nped}}).toDouble(), 100.0);
    // The five units bought are added to the available stock.
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000040' AND filial = '001'"), 15);
}

ZC_DB_TEST_SUITE(CounterDocumentsTest);

}  // namespace
