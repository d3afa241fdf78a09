// Stored documents on the counter form, reached as a user reaches them: a return to a supplier
// changed from "Alteração Pedido Devolução" (saved, and rolled back when another workstation removed
// one of its lines meanwhile), incoming notes typed in "Dados da Nota Fiscal", a complementary value
// note spread over the purchase it complements, and a separated quote invoiced.
#include "CounterE2EFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/forms/FrmAltDevFF.h"
#include "orders/forms/FrmAuxER.h"
#include "orders/forms/FrmCabNF.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmPergImp.h"

#include <QCheckBox>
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

// Fixture for the stored-document tests. It seeds supplier ED0001, lets returns change their
// lines, and gives product type 'L' a fixed tax profile. Its helpers store a purchase with a
// partial return and drive the return-change dialog and the counter form. The stock expectations
// assume 10 units of 000010 and 000020 at branch 001 before each test, since the rollback test
// expects 10 to be left untouched.
class StoredDocumentsTest : public zc::test::CounterE2ETest {
protected:
    // The base setup runs first. The inserts below run only when it neither skipped the test nor
    // failed fatally, since they need its database connection.
    void SetUp() override {
        CounterE2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // ED0001 is the party of every document in this suite. Its tipo 'F' makes it a supplier,
        // so it is offered in the supplier fields of the forms.
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, fj, cgc, inscr) VALUES "
                       "('ED0001', 'F', 'EDITORA UM', 'SP', 'J', '11222333000181', '123')");
        // Returns may change their lines at this company.
        conn().execute("UPDATE empresa SET altprdevff = :t", {{":t", true}});
        // Supplier notes are checked against the tax profile of their products: books, ICMS exempt,
        // PIS and COFINS at rate zero, IPI not taxed.
        conn().execute("UPDATE tipo_produto SET nome = 'Livros', un = 'UN', origem = 0, cstnac = '40', csosn = '300', "
                       "cstipie = '03', cstipis = '53', cstpis = '07', cstcofins = '07', cstpise = '70', "
                       "cstcofinse = '70' WHERE codigo = 'L'");
    }

    // A purchase (order 10) of 5 x 000010 and 4 x 000020, 2 and 1 of them already returned by
    // return 20 (operation 8, no fiscal note yet).
    void storeReturn() {
        // Both headers carry today's date. Return 20's vlped of 15 matches its lines: 2 x 5 + 1 x
        // 5.
        const QDate today = QDate::currentDate();
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, vlped, obs) VALUES "
                       "(10, '6', 'E', 'ED0001', 'F', '001', :d, 70, NULL), "
                       "(20, '8', 'S', 'ED0001', 'F', '001', :d, 15, 'DEVOLUÇÃO AVARIAS')",
                       {{":d", today}});
        // The purchase lines' qtbaixa (2 and 1) equal the quantities of the return lines that
        // point back to them. Changing a return line must keep that pairing.
        srcA = insertLine(10, "000010", 5, 2, 0);
        srcB = insertLine(10, "000020", 4, 1, 0);
        // The return lines link to their purchase lines through nregant, which insertLine fills
        // along with opant '6', the purchase's operation.
        retA = insertLine(20, "000010", 2, 0, srcA);
        retB = insertLine(20, "000020", 1, 0, srcB);
    }
    // Inserts one movfor line and returns its nreg through RETURNING. Each line has prunit 5 and
    // vlvenda 5 x qtde, so 4 units give 20. When nregant is 0, both nregant and opant are stored
    // as NULL, so the line links to nothing.
    int insertLine(int nped, const char* nbook, int qtde, int qtbaixa, int nregant) {
        return conn()
            .scalar("INSERT INTO movfor (nped, nbook, di, tpprod, qtde, qtbaixa, nregant, opant, prlista, prunit, vlvenda, "
                    "filial) VALUES (:n, :b, 'D', 'L', :q, :qb, :na, :oa, 10, 5, :vv, '001') RETURNING nreg",
                    {{":n", nped}, {":b", nbook}, {":q", qtde}, {":qb", qtbaixa},
                     {":na", nregant ? QVariant(nregant) : QVariant()}, {":oa", nregant ? QVariant("6") : QVariant()},
                     {":vv", 5.0 * qtde}})
            .toInt();
    }
    // The three readers go through count, which turns the single value the query returns into an
    // int.
    int qtde(int nreg) { return count("SELECT qtde FROM movfor WHERE nreg = :r", {{":r", nreg}}); }
    int settled(int nreg) { return count("SELECT qtbaixa FROM movfor WHERE nreg = :r", {{":r", nreg}}); }
    int disp(const char* nbook) { return count("SELECT disp FROM estoque WHERE nbook = :b AND filial = '001'", {{":b", nbook}}); }

    // Opens "Alteração Pedido Devolução", lists the returns and reopens the first; fn drives the
    // counter form.
    void changeFirstReturn(std::function<void(TFrmPed*)> fn) {
        // Set inside the modal handler and checked only after trigger returns, because the handler
        // runs inside the dialog's own event loop.
        bool listed = false;
        // The handler is registered before the menu action fires, because the dialog opens modally
        // and blocks until it closes.
        whenModal<TFrmAltDevFF>([&listed, fn](TFrmAltDevFF* d) {
            QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
            listed = d->Grid->rowCount() == 1;
            if (listed) {
                // The counter form opens modally from BtnAlterar, so its handler must be pending
                // before that click.
                whenModal<TFrmPed>([fn](TFrmPed* f) {
                    fn(f);
                    // If fn leaves the form open, it is closed here so the nested exec returns and
                    // the list dialog can close in turn.
                    if (f->isVisible()) f->BtnSair->click();
                });
                QTest::mouseClick(d->BtnAlterar, Qt::LeftButton);
            }
            // The list dialog is closed in every case, found or not, so trigger returns to the
            // test.
            d->BtnSair->click();
        });
        QAction* a = main->menus()->action(QStringLiteral("aDevCp_AltDev"));
        // The ASSERT ends the helper early, so a missing or disabled menu entry fails the test
        // instead of dereferencing null.
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
        EXPECT_TRUE(listed);
    }
    void changeLine(TFrmPed* f, const char* nbook, int qt) {
        // The row is matched by the text in column 0. If several rows match, the last one wins. If
        // none matches, the ASSERT below stops the helper before any dialog handler is left
        // pending.
        int row = -1;
        for (int r = 0; r < f->Grid->rowCount(); ++r)
            if (f->Grid->item(r, 0)->text() == QLatin1String(nbook)) row = r;
        ASSERT_GE(row, 0) << nbook;
        // Registered before BtnAlt is clicked, because the line editor opens modally on the
        // selected row.
        whenModal<TFrmAltPed>([this, qt](TFrmAltPed* d) {
            typeInto(d->DBQtde, QString::number(qt));
            d->BtnOK->click();
            // A dialog still open after OK refused the quantity. The failure is recorded with the
            // last message and the dialog is rejected so the form's event loop does not wait
            // forever.
            if (d->isVisible()) {
                ADD_FAILURE() << "line refused: " << messages.lastText().toStdString();
                d->reject();
            }
        });
        // BtnAlt edits the selected row, so selection must come first.
        f->Grid->selectRow(row);
        QTest::mouseClick(f->BtnAlt, Qt::LeftButton);
    }

    // Clicking OK on the print question takes the save-only answer. Its handler is queued before
    // BtnGravar, which raises the question modally.
    static void saveWithoutPrinting(TFrmPed* f) {
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
    }

    // Record numbers of the stored lines. They stay 0 until storeReturn runs.
    int srcA = 0, srcB = 0, retA = 0, retB = 0;
};

TEST_P(StoredDocumentsTest, ChangedSupplierReturnCommitsLinesStockSettlementAndHeader) {
    storeReturn();
    logIn();
    changeFirstReturn([this](TFrmPed* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Alteração de Pedido de Devolução"));
        EXPECT_EQ(f->vTipoUtilizacao, QStringLiteral("AltPedDev"));
        EXPECT_EQ(f->vOp, QStringLiteral("8"));
        EXPECT_EQ(f->LblNPed->text(), QStringLiteral("20"));
        EXPECT_EQ(f->vCF, QStringLiteral("ED0001"));
        EXPECT_TRUE(f->DtLimite->isVisible());
        EXPECT_FALSE(f->PedidoAnterior->isVisible());
        ASSERT_EQ(f->Grid->rowCount(), 2);
        EXPECT_EQ(f->TNF->text(), QStringLiteral("15,00"));
        changeLine(f, "000010", 1);
        // Save happens by clicking BtnGravar directly, without a print-question handler queued.
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        // A successful save closes the form. On failure, the last message is printed to explain
        // why.
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });
    // The return line now holds 1 unit and the untouched line keeps its 1. The purchase line's
    // settled quantity drops from 2 to 1, and stock of 000010 rises from 10 to 11.
    EXPECT_EQ(qtde(retA), 1);
    EXPECT_EQ(qtde(retB), 1);
    EXPECT_EQ(settled(srcA), 1);   // the unit kept is no longer settled on the purchase line
    EXPECT_EQ(settled(srcB), 1);
    EXPECT_EQ(disp("000010"), 11); // and stays in stock
    EXPECT_EQ(disp("000020"), 10);
    // The header value is recomputed from the lines: 1 x 5 + 1 x 5 = 10, down from 15.
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlped FROM ctr WHERE nped = 20")), Money::fromUnits(10));
    // What the form does not edit stays as stored.
    EXPECT_EQ(conn().scalar("SELECT obs FROM ctr WHERE nped = 20").toString(), QStringLiteral("DEVOLUÇÃO AVARIAS"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = '8'"), 1);   // changed, not saved as a new return
}

TEST_P(StoredDocumentsTest, ChangedSupplierReturnRollsBackWhenALineWasRemovedElsewhere) {
    storeReturn();
    logIn();
    changeFirstReturn([this](TFrmPed* f) {
        changeLine(f, "000010", 1);
        // Meanwhile another workstation removes the other line of the return.
        conn().execute("DELETE FROM movfor WHERE nreg = :r", {{":r", retB}});
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());   // nothing saved: the change stays on screen
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Não foi possível gravar o pedido na operação: ")))
            << messages.lastText().toStdString();
        EXPECT_TRUE(messages.lastText().contains(QStringLiteral("000020"))) << messages.lastText().toStdString();
        // The answer is set so that changeFirstReturn's BtnSair click abandons the unsaved form.
        messages.defaultAnswer = true;   // "Abandonar esta operação sem gravar?"
    });
    // Nothing of the edit to 000010 reached the database, although its line still existed. The
    // return line keeps 2, the purchase line keeps 2 settled, stock stays 10 and vlped stays 15.
    EXPECT_EQ(qtde(retA), 2);
    EXPECT_EQ(settled(srcA), 2);
    EXPECT_EQ(disp("000010"), 10);
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlped FROM ctr WHERE nped = 20")), Money::fromUnits(15));
}

TEST_P(StoredDocumentsTest, ReturnWithSettledLinesCannotChange) {
    storeReturn();
    // One unit settled on the return line itself is enough to block the change.
    conn().execute("UPDATE movfor SET qtbaixa = 1 WHERE nreg = :r", {{":r", retA}});
    logIn();
    whenModal<TFrmAltDevFF>([this](TFrmAltDevFF* d) {
        EXPECT_TRUE(d->BtnPlanilha->isEnabled());
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(d->Grid->rowCount(), 1);
        // No counter-form handler is queued here: the refusal message is expected instead of the
        // form.
        QTest::mouseClick(d->BtnAlterar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Pedido com itens baixados não pode ser alterado"));
        // A return with a fiscal note is no longer listed.
        conn().execute("UPDATE ctr SET nf = 321 WHERE nped = 20");
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(d->Grid->rowCount(), 0);
        d->BtnSair->click();
    });
    // The action is triggered without checking it, unlike changeFirstReturn, so the handler's
    // checks carry the test.
    main->menus()->action(QStringLiteral("aDevCp_AltDev"))->trigger();
}

// A consignment received with the supplier's paper note: the header dialog refuses what is missing,
// the counter form takes the note, and the note cannot be entered twice.
TEST_P(StoredDocumentsTest, ConsignmentNoteTypedInTheHeaderIsSavedWithItsFiscalRecord) {
    logIn(QStringLiteral("Tamblor"));   // an edition that receives consignments
    fromNoteHeader("aConsignacao", [this](TFrmCabNF* d) {
        EXPECT_EQ(d->LblProcesso->text(), QStringLiteral("Consignação"));
        EXPECT_EQ(d->Lbltit->text(), QStringLiteral("Fornecedor"));
        EXPECT_FALSE(d->TpCompra->isVisible());
        EXPECT_TRUE(d->BtnArqXML->isEnabled());
        // The header checks its fields in a fixed order: supplier, then series, then the access
        // key while the type is NF-e, then the product value. Each OK below fills only what the
        // previous refusal named.
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione o Fornecedor antes de continuar"));
        typeInto(d->DBForn, QStringLiteral("ED0001"));
        EXPECT_EQ(d->LblForn->text(), QStringLiteral("EDITORA UM"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione a série antes de continuar"));
        typeInto(d->Serie, QStringLiteral("1"));
        typeInto(d->NumNF, QStringLiteral("4321"));
        // A typed NF-e needs its key; a paper note does not.
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("O número da Chave de Acesso é obrigatório para NFe de terceiros"));
        // Switching the type to paper NF removes the access-key requirement.
        d->TpNF->setCurrentText(QStringLiteral("NF"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Digite o valor dos produtos antes de continuar"));
        typeInto(d->ValorProdNF, QStringLiteral("100"));
        typeInto(d->TFrete, QStringLiteral("5"));
        // The note value is the products plus freight: 100 + 5 = 105.
        EXPECT_EQ(d->ValorNF->value(), Money::fromUnits(105));
        // okOpensOrder reports whether OK opened the counter form, and fn drives that form.
        EXPECT_TRUE(okOpensOrder(d, [](TFrmPed* f) {
            EXPECT_EQ(f->vOp, QStringLiteral("5"));
            EXPECT_EQ(f->vNF, QStringLiteral("4321"));
            EXPECT_EQ(f->vTpNF, QStringLiteral("NF"));
            EXPECT_EQ(f->vOrigemNF, QStringLiteral("Manual"));
            EXPECT_EQ(f->vCF, QStringLiteral("ED0001"));
            // The typed number and freight reach the order engine's header, not just the form's
            // fields.
            EXPECT_EQ(f->engine().header().NF, 4321);
            EXPECT_EQ(f->engine().header().VLFRETE, Money::fromUnits(5));
            EXPECT_TRUE(f->LblNotaFF->isVisible());
            addByCode(f, "000010", 2);
            saveWithoutPrinting(f);
            EXPECT_FALSE(f->isVisible());
        })) << messages.lastText().toStdString();
        // Gravou is set by a save from the counter form, and the saved document also closes the
        // header.
        EXPECT_TRUE(d->Gravou);
        EXPECT_FALSE(d->isVisible());   // a saved document closes the header
    });
    // The newest order of operation '5' is the consignment just saved.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = '5'").toInt();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT nf FROM ctr WHERE nped = :n", {{":n", nped}}), 4321);
    EXPECT_EQ(count("SELECT qtde FROM movfor WHERE nped = :n", {{":n", nped}}), 2);
    // Saving the entry writes exactly one incoming ('E') fiscal record for note 4321.
    EXPECT_EQ(count("SELECT COUNT(*) FROM nfiscal WHERE nped = :n AND nf = 4321 AND es = 'E'", {{":n", nped}}), 1);

    // The same note again is refused before anything opens.
    fromNoteHeader("aConsignacao", [this](TFrmCabNF* d) {
        // Supplier, series, number, type and value are the same as before. The expected refusal
        // shows the header detects the duplicate before opening the counter form.
        typeInto(d->DBForn, QStringLiteral("ED0001"));
        typeInto(d->Serie, QStringLiteral("1"));
        typeInto(d->NumNF, QStringLiteral("4321"));
        d->TpNF->setCurrentText(QStringLiteral("NF"));
        typeInto(d->ValorProdNF, QStringLiteral("100"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Nota fiscal já cadastrada!"));
    });
}

// Customer returns name a customer (never the consumer) and start from the sales after a date.
TEST_P(StoredDocumentsTest, SaleReturnHeaderChecksTheCustomerAndLoadsHisSales) {
    logIn();
    fromNoteHeader("aDev_Venda", [this](TFrmCabNF* d) {
        EXPECT_EQ(d->Lbltit->text(), QStringLiteral("Cliente"));
        EXPECT_EQ(d->BtnForn->text(), QStringLiteral("&C"));
        EXPECT_TRUE(d->DtLimite->isVisible());
        // The start date defaults to 90 days before today.
        EXPECT_EQ(d->DtLimite->date(), QDate::currentDate().addDays(-90));
        // Customer 000001 is refused as the consumer, per the message expected below.
        typeInto(d->DBForn, QStringLiteral("000001"));
        typeInto(d->Serie, QStringLiteral("1"));
        d->TpNF->setCurrentText(QStringLiteral("NF"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Esta operação não pode ser feita ao Consumidor"));
        // A real customer with no qualifying sales since the start date is refused too, and the
        // header stays open for correction.
        typeInto(d->DBForn, QStringLiteral("000100"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem vendas/exames (utilizando NFe ou sem Documento "
                                                      "Fiscal),a partir da Data Início, para este cliente"));
        EXPECT_TRUE(d->isVisible());
    });
}

// A complementary value note names the receipt it complements; its line, taken from that receipt,
// spreads its value over the received units once the note is saved.
TEST_P(StoredDocumentsTest, ComplementaryNoteSpreadsItsValueOverThePurchaseLine) {
    // The purchase being complemented: operation '6', note 555, dated three days back.
    conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, vlped, nf) VALUES "
                   "(10, '6', 'E', 'ED0001', 'F', '001', :d, 40, 555)",
                   {{":d", QDate::currentDate().addDays(-3)}});
    const int line = insertLine(10, "000010", 4, 0, 0);
    // Its line is re-priced to 10 a unit, 40 for its 4 units, so the spread below can be traced.
    conn().execute("UPDATE movfor SET prlista = 10, prunit = 10, vlvenda = 40 WHERE nreg = :r", {{":r", line}});
    logIn();
    fromNoteHeader("aAdm_NFeCompl", [this](TFrmCabNF* d) {
        EXPECT_EQ(d->LblProcesso->text(), QStringLiteral("NFe Complementar de Valor"));
        EXPECT_EQ(d->LbLNFDevSimb->text(), QStringLiteral("Nota fiscal original:"));
        typeInto(d->DBForn, QStringLiteral("ED0001"));
        typeInto(d->Serie, QStringLiteral("1"));
        d->TpNF->setCurrentText(QStringLiteral("NF"));
        typeInto(d->NumNF, QStringLiteral("777"));
        typeInto(d->ValorProdNF, QStringLiteral("10"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        // Without the original note or order, OK is refused.
        EXPECT_EQ(messages.lastText(), QStringLiteral("Digite a NF ou Pedido para continuar"));
        // 556 matches no stored note, so the reference is refused. The refusal message names a
        // consignment even in this process.
        typeInto(d->NFDevSimb, QStringLiteral("556"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Consignação referenciada não encontrada"));
        typeInto(d->NFDevSimb, QStringLiteral("555"));
        EXPECT_TRUE(okOpensOrder(d, [this](TFrmPed* f) {
            // Operation U is the complementary-value note.
            EXPECT_EQ(f->vOp, QStringLiteral("U"));
            ASSERT_TRUE(f->BtnCsg->isVisible());
            ASSERT_TRUE(f->BtnCsg->isEnabled());
            // BtnCsg opens a picker over the referenced receipt's lines. Its one row is taken with
            // quantity 1, confirmed, and the picker is left.
            whenModal<TFrmAuxER>([](TFrmAuxER* a) {
                ASSERT_EQ(a->Grid->rowCount(), 1);
                a->Grid->selectRow(0);
                a->EdtQtde->setValue(1);
                QTest::mouseClick(a->BtnOK, Qt::LeftButton);
                QTest::mouseClick(a->BtnSair, Qt::LeftButton);
            });
            QTest::mouseClick(f->BtnCsg, Qt::LeftButton);
            ASSERT_EQ(f->Grid->rowCount(), 1);
            // The note's value for that line.
            whenModal<TFrmAltPed>([](TFrmAltPed* d) {
                typeInto(d->DBPrLista, QStringLiteral("10"));
                typeInto(d->DBDesc, QStringLiteral("0"));
                d->BtnOK->click();
            });
            f->Grid->selectRow(0);
            QTest::mouseClick(f->BtnAlt, Qt::LeftButton);
            saveWithoutPrinting(f);
            EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
        })) << messages.lastText().toStdString();
    });
    ASSERT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = 'U'"), 1) << messages.lastText().toStdString();
    // 10,00 over 4 units: 2,50 more on each.
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT prunit FROM movfor WHERE nreg = :r", {{":r", line}})),
              Money::fromRaw(125000));
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlvenda FROM movfor WHERE nreg = :r", {{":r", line}})),
              Money::fromUnits(50));
}

// The expedition's quote invoicing: the separated quote lines become sale lines that settle them,
// and saving the order writes the sale and closes what was invoiced.
TEST_P(StoredDocumentsTest, SeparatedQuoteInvoicedThroughTheCounterForm) {
    // Quote 50 (op 'O') for customer 000100. Its obs should reach the invoice's note text.
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, vlped, env, obs) VALUES "
                   "(50, 'O', '000100', '001', :d, 100, 'P', 'ENTREGAR NA ESCOLA')",
                   {{":d", QDate::currentDate()}});
    // 3 units quoted, 2 separated, none settled. Prices 50 list and 45 unit mean a 10% discount.
    const int quoteLine = conn()
                              .scalar("INSERT INTO orc (nped, nbook, filial, qtde, qtsep, qtbaixa, prlista, prunit, vlvenda, "
                                      "baixa) VALUES (50, '000010', '001', 3, 2, 0, 50, 45, 135, 'R') RETURNING nreg")
                              .toInt();
    // A second quote line with nothing separated, which must not be invoiced.
    conn().execute("INSERT INTO orc (nped, nbook, filial, qtde, qtsep, qtbaixa, prlista, prunit, vlvenda, baixa) "
                   "VALUES (50, '000020', '001', 1, 0, 0, 30, 30, 30, 'R')");
    logIn();
    core::AppContext& app = main->context();
    // The session is prepared as for a sale before the form is built.
    ASSERT_TRUE(shell::PrepareCounterSession(app.session(), QStringLiteral("aVenda")));
    // The form is built directly on the main window, not reached through a menu. wire hooks it to
    // the fixture's test plumbing.
    TFrmPed form(app, main.get());
    wire(form);
    // FaturaOrc loads quote 50 of customer 000100 into the form before it is shown.
    ASSERT_TRUE(form.FaturaOrc(QStringLiteral("ExpedOrc"), QStringLiteral("000100"), false, 50));
    EXPECT_EQ(form.vOBSNF, QStringLiteral("ENTREGAR NA ESCOLA"));
    ASSERT_EQ(form.engine().activeLines().size(), 1u);   // only what was separated
    const AuxPed& l = *form.engine().activeLines().front();
    // The sale line takes the separated quantity (2, not 3), links back to the quote line through
    // NREGANT and OPANT 'O', and keeps its price.
    EXPECT_EQ(l.QTDE, 2);
    EXPECT_EQ(l.NREGANT, quoteLine);
    EXPECT_EQ(l.OPANT, QStringLiteral("O"));
    EXPECT_EQ(l.PRUNIT, Money::fromUnits(45));
    // The discount is (50 - 45) / 50 = 10%.
    EXPECT_DOUBLE_EQ(l.DESCONTO, 10.0);
    bool shown = false;
    whenModal<TFrmPed>([&shown](TFrmPed* f) {
        shown = true;
        EXPECT_EQ(f->LblCliente->text(), QStringLiteral("ANA D'ÁVILA"));
        // The total is 2 x 45 = 90,00.
        EXPECT_EQ(f->TNF->text(), QStringLiteral("90,00"));
        // The billing and print handlers are queued before BtnX, which raises them modally:
        // billing first, then the print question.
        whenModal<TFrmFat>([](TFrmFat* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
    });
    // exec runs the form's event loop, where the handler above fires.
    form.exec();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(form.savedOnClose()) << messages.lastText().toStdString();
    // The newest operation-'2' order is the sale written by the invoicing.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = '2'").toInt();
    ASSERT_GT(nped, 0);
    EXPECT_EQ(count("SELECT qtde FROM movcli WHERE nped = :n AND nregant = :q", {{":n", nped}, {":q", quoteLine}}), 2);
    // The quote line's settled quantity becomes the 2 invoiced.
    EXPECT_EQ(count("SELECT qtbaixa FROM orc WHERE nreg = :q", {{":q", quoteLine}}), 2);
    // Stock of 000010 drops by the 2 sold: 10 - 2 = 8.
    EXPECT_EQ(disp("000010"), 8);
}

ZC_DB_TEST_SUITE(StoredDocumentsTest);

}  // namespace
