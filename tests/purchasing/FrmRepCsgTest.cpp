// "Ped Acerto Consig/Dev Simbólica" as a user drives it from the menu: the settlement list of a
// supplier, its marks and printout, and the symbolic return built in the counter form.
#include "ConsignmentFixture.h"

#include "core/widgets/DateEdit.h"
#include "orders/forms/FrmPergImp.h"
#include "purchasing/forms/FrmRepCsg.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace zc;
using zc::purchasing::TFrmRepCsg;
using zc::test::whenModal;

namespace {

// Fixture for the settlement screen: consignments() seeds the documents, and the two static
// helpers drive and read the form. lineA1 and lineA2 keep the line ids of supplier A's two 000010
// lines, so a later test can match them against a return's NREGANT and query movfor by nreg.
class RepCsgTest : public zc::test::ConsignmentTest {
protected:
    // Supplier A (ED0001) consigned 10 of 000010 in two documents (4 older, 6 newer), supplier B
    // (ED0002) 5; 000020 is consigned by A only.
    void consignments() {
        // Ten days back, well inside the default limit of 183 days. The second document is one day
        // newer, which makes lineA1 the older line when a return is spread oldest first.
        const QDate d = QDate::currentDate().addDays(-10);
        lineA1 = doc(100, "5", "ED0001", d, "000010", 4, 0, 12, 20, 900);
        lineA2 = doc(101, "5", "ED0001", d.addDays(1), "000010", 6, 0, 10, 20, 901);
        // 000020 shares document 901 with lineA2. Its result is not kept, because no check refers
        // to this line by id.
        doc(101, "5", "ED0001", d.addDays(1), "000020", 3, 0, 15, 30, 901);
        // Supplier B's 5 make TCONSIG 15 across suppliers, while A's rows are capped at A's own
        // 10. Document 102 is later typed as a previous order to show that a consignment is not
        // accepted as a return.
        doc(102, "5", "ED0002", d, "000010", 5, 0, 10, 20, 902);
    }
    // Linear search of the loaded list by product code. It returns -1 when the code is absent, and
    // callers index list() with the result directly, so use it only for products the test expects
    // to be listed.
    static int rowOf(TFrmRepCsg* f, const char* nbook) {
        for (size_t i = 0; i < f->list().size(); ++i)
            if (f->list()[i].NBOOK == QLatin1String(nbook)) return int(i);
        return -1;
    }
    // Sets the code without typing it and then filters, for tests that do not check the supplier
    // label.
    static void filterFor(TFrmRepCsg* f, const char* supplier) {
        f->EdtEdit->setText(QString::fromLatin1(supplier));
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
    }
    // Stay 0 until consignments() runs; only the third test reads them.
    int lineA1 = 0, lineA2 = 0;
};

TEST_P(RepCsgTest, SettlementQuantitiesFollowStockAcrossSuppliersAndPendingReturns) {
    consignments();
    // 6 + 2 = 8 present. Settlement asks min(A's consigned 10, 15 − 8) = 7, which is the QTDE
    // checked below.
    stock("000010", 6, 2);        // 8 present: 15 consigned, 7 to settle
    // 3 present against 3 consigned leaves nothing, so only 000010 is listed.
    stock("000020", 3);           // nothing sold
    logInConsignment();
    openFromMenu<TFrmRepCsg>("aPedFF_AcertoConsig", [this](TFrmRepCsg* f) {
        EXPECT_EQ(f->LblEditora->text(), "Selecione um fornecedor para Filtrar");
        EXPECT_EQ(f->DtLimite->date(), QDate::currentDate().addDays(-183));
        // With no supplier code the filter leaves the list closed.
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);   // no supplier: nothing
        EXPECT_FALSE(f->listOpen());
        QTest::keyClicks(f->EdtEdit, "ED0001");
        EXPECT_EQ(f->LblEditora->text(), "EDITORA UM");
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->list().size(), 1u);
        const auto& r = f->list()[0];
        EXPECT_EQ(r.NBOOK, "000010");
        EXPECT_EQ(r.TCONSIG, 15);
        // ESTMIN here carries A's consigned quantity (4 + 6), which caps what is asked.
        EXPECT_EQ(r.ESTMIN, 10);
        EXPECT_EQ(r.DISP, 8);
        EXPECT_EQ(r.QTDE, 7);
        EXPECT_EQ(r.PRUNIT, Money::fromUnits(12));
        EXPECT_EQ(r.FORNEC, "EDITOR");
        EXPECT_EQ(r.TITLE, "O NOME DA ROSA - ");
        // Grid column 11 shows the quantity to order.
        EXPECT_EQ(cell(f->Grid, 0, 11), "7");

        // Negative counters are no goods present; a negative on-order sum raises what is asked.
        stock("000010", -3, 2, 1, 0, -1);
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->list().size(), 1u);
        EXPECT_EQ(f->list()[0].QTDE, 10);      // min(10, 15 - 3 + 1)

        // Everything in stock: nothing to settle unless the whole consignment is asked.
        stock("000010", 20);
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        EXPECT_TRUE(f->list().empty());
        EXPECT_EQ(messages.lastText(), "Não existem produtos consignados a serem acertados com este fornecedor");
        f->AcertoTotal->setChecked(true);
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->list().size(), 2u);
        EXPECT_EQ(f->list()[rowOf(f, "000010")].QTDE, 10);
        EXPECT_EQ(f->list()[rowOf(f, "000020")].QTDE, 3);

        // A pending symbolic return of 3: asked first; No keeps the list, Yes subtracts it.
        conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped) VALUES (110, 'Q', 'ED0001', 'F', '001', :d)",
                       {{":d", QDate::currentDate()}});
        conn().execute("INSERT INTO movfor (nped, nbook, qtde, qtbaixa) VALUES (110, '000010', 3, 0)");
        // Queued answers reply to the next question in order; false answers No.
        messages.answers.push_back(false);
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().startsWith("Este fornecedor tem NF Devolução Simbólica pendente."));
        EXPECT_EQ(f->list().size(), 2u);
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        // With Yes and AcertoTotal on, the 3 pending are recorded and subtracted: 10 − 3 = 7.
        EXPECT_EQ(f->list()[rowOf(f, "000010")].DEVSIMB, 3);
        EXPECT_EQ(f->list()[rowOf(f, "000010")].QTDE, 7);
        f->AcertoTotal->setChecked(false);
        stock("000010", 2);     // 15 - 3 - 2 = 10 to settle, capped at A's 10
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->list().size(), 1u);
        EXPECT_EQ(f->list()[0].QTDE, 10);

        // One consignment note: only its lines count, whatever the date.
        f->DtLimite->setDate(QDate::currentDate());
        EXPECT_FALSE(f->listOpen());
        // Only document 100's lines count: its single 000010 line of 4. 000020 lies in 901 and
        // drops out, even with a limit of today that is later than the note's date.
        QTest::keyClicks(f->NFConsig, "900");
        f->AcertoTotal->setChecked(true);
        messages.answers.push_back(true);
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f->list().size(), 1u);
        EXPECT_EQ(f->list()[0].ESTMIN, 4);
    });
}

TEST_P(RepCsgTest, MarksPrintoutAndStockErrorBlocksTheSymbolicReturn) {
    consignments();
    // With 0 present, 000010 asks its full 10.
    stock("000010", 0);
    // With no stock row, 000020 raises the stock error. It stays listed with zero sums, and the
    // symbolic return is disabled.
    conn().execute("DELETE FROM estoque WHERE nbook = '000020'");
    logInConsignment();
    openFromMenu<TFrmRepCsg>("aPedFF_AcertoConsig", [this](TFrmRepCsg* f) {
        filterFor(f, "ED0001");
        EXPECT_EQ(messages.shown.front().text,
                  "Encontrado erro no estoque do produto 000020\rFaça o recálculo deste produto antes de continuar");
        ASSERT_EQ(f->list().size(), 2u);       // still listed, its sums as 0
        EXPECT_FALSE(f->BtnDevSimb->isEnabled());
        // Rows come ordered by title, so DOM CASMURRO (000020) is row 0 and 000010 is row 1.
        EXPECT_EQ(f->list()[0].TITLE, "DOM CASMURRO - ");   // by title

        f->Grid->setFocus();
        f->Grid->selectRow(1);
        // Return on the selected row marks it: 10 is totalled and the mark shows in column 12.
        QTest::keyClick(f->Grid, Qt::Key_Return);
        EXPECT_EQ(f->LblQtde->text(), "10");
        EXPECT_EQ(cell(f->Grid, 1, 12), "✓");
        // Marca marks every row (10 + 3 = 13) and relabels itself Des&marca. A second click clears
        // all marks.
        QTest::mouseClick(f->BtnMarca, Qt::LeftButton);
        EXPECT_EQ(f->BtnMarca->text(), "Des&marca");
        EXPECT_EQ(f->LblQtde->text(), "13");
        QTest::mouseClick(f->BtnMarca, Qt::LeftButton);
        EXPECT_EQ(f->LblQtde->text(), "0");
        EXPECT_EQ(cell(f->Grid, 1, 12), "");

        // Sorting by "Total Csg" puts 000020 (3) first.
        QTest::mouseClick(f->Grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(f->Grid->horizontalHeader()->sectionViewportPosition(4) + 5, 5));
        EXPECT_EQ(f->list()[0].NBOOK, "000020");

        // Nothing is marked at this point, yet the printout sums every listed row.
        const QString text = previewText(f->BtnRelatorio);
        EXPECT_TRUE(text.contains("Acerto de Consignação - EDITORA UM")) << text.toStdString();
        EXPECT_TRUE(text.contains("Pedir"));
        EXPECT_TRUE(text.contains("Qtde: 13   Valor: 165,00")) << text.toStdString();   // 10 x 12 + 3 x 15
    });
}

TEST_P(RepCsgTest, SymbolicReturnSpreadsOverOpenLinesOldestFirstAndIsSavedPending) {
    consignments();
    // 15 − 1 = 14 exceeds A's 10, so 10 is asked. The 3 of 000020 present leave it unlisted.
    stock("000010", 1, 0);          // 15 - 1 = 14 to settle: A's 10
    stock("000020", 3);
    logInConsignment();
    openFromMenu<TFrmRepCsg>("aPedFF_AcertoConsig", [this](TFrmRepCsg* f) {
        filterFor(f, "ED0001");
        ASSERT_EQ(f->list().size(), 1u);
        // Without a marked row no counter form opens.
        QTest::mouseClick(f->BtnDevSimb, Qt::LeftButton);   // nothing marked: nothing happens
        // The user leaves the counter form: the list and its marks stay.
        f->Grid->setFocus();
        f->Grid->selectRow(0);
        QTest::keyClick(f->Grid, Qt::Key_Return);
        // Registers a handler for the next counter form. Here it leaves at once, and the list and
        // the PED mark must survive that.
        whenModal<orders::TFrmPed>([](orders::TFrmPed* p) { p->BtnSair->click(); });
        QTest::mouseClick(f->BtnDevSimb, Qt::LeftButton);
        ASSERT_TRUE(f->listOpen());
        EXPECT_TRUE(f->list()[0].PED);

        // Saved: two lines, 4 from the older consignment line and 6 from the newer.
        bool checked = false;
        // Expected: a 'Q' return to A whose 10 are split 4 from the older line and 6 from the
        // newer, each line linked to its consignment line and op "5", with the note number added
        // to the title.
        whenModal<orders::TFrmPed>([this, &checked](orders::TFrmPed* p) {
            EXPECT_EQ(p->vOp, "Q");
            EXPECT_EQ(p->vCF, "ED0001");
            const auto lines = p->engine().activeLines();
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0]->QTDE, 4);
            EXPECT_EQ(lines[0]->NREGANT, lineA1);
            EXPECT_EQ(lines[0]->PRUNIT, Money::fromUnits(12));
            EXPECT_EQ(lines[0]->DESCONTO, 40.0);
            EXPECT_EQ(lines[0]->TITULO, "O NOME DA ROSA NF 900 - ");
            EXPECT_EQ(lines[1]->QTDE, 6);
            EXPECT_EQ(lines[1]->NREGANT, lineA2);
            EXPECT_EQ(lines[1]->OPANT, "5");
            checked = true;
            // The print question opened by saving is answered before the save is clicked.
            whenModal<orders::TFrmPergImp>([](orders::TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
            QTest::mouseClick(p->BtnGravar, Qt::LeftButton);
            // A form still open means the save failed. Report the last message and leave, so the
            // modal loop returns.
            if (p->isVisible()) {
                ADD_FAILURE() << "not saved: " << messages.lastText().toStdString();
                p->BtnSair->click();
            }
        });
        QTest::mouseClick(f->BtnDevSimb, Qt::LeftButton);
        EXPECT_TRUE(checked);
        // After a save the list is closed and no marks remain.
        EXPECT_FALSE(f->listOpen());
        EXPECT_EQ(f->markedTotal(), 0);
    });
    const int nped = count("SELECT MAX(nped) FROM ctr WHERE op = 'Q'");
    ASSERT_GT(nped, 0);
    // Both return lines point back to consignment op 5 and to notes 900 and 901.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfor WHERE nped = :n AND opant = '5' AND nf_ant IN (900, 901)", {{":n", nped}}), 2);
    EXPECT_EQ(count("SELECT SUM(qtde) FROM movfor WHERE nped = :n", {{":n", nped}}), 10);
    // 4 × 12 + 6 × 10 = 108.
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlped FROM ctr WHERE nped = :n", {{":n", nped}})), Money::fromUnits(108));
    // Saving neither settles the consignment nor moves stock: the return is pending.
    EXPECT_EQ(count("SELECT SUM(qtbaixa) FROM movfor WHERE nreg IN (:a, :b)", {{":a", lineA1}, {":b", lineA2}}), 0);
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000010' AND filial = '001'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfor WHERE nped = :n AND (baixa IS NULL OR baixa = '')", {{":n", nped}}), 2);
}

TEST_P(RepCsgTest, EarlierReturnIsReturnedAgainUpToWhatTheListAsks) {
    consignments();
    // 15 − 5 = 10, so A's row asks 10.
    stock("000010", 5);             // 15 - 5 = 10: A's row asks 10
    stock("000020", 3);
    // Return 120 (cancelled) had 12 of 000010 and 2 of 000030, which is not consigned.
    doc(120, "Q", "ED0001", QDate::currentDate().addDays(-2), "000010", 12, 0, 10, 20, {}, "0");
    doc(120, "Q", "ED0001", QDate::currentDate().addDays(-2), "000030", 2, 0, 10, 20, {}, "0");
    conn().execute("UPDATE ctr SET bx = '0' WHERE nped = 120");
    logInConsignment();
    openFromMenu<TFrmRepCsg>("aPedFF_AcertoConsig", [this](TFrmRepCsg* f) {
        filterFor(f, "ED0001");
        ASSERT_EQ(f->list().size(), 1u);
        // 102 is supplier B's consignment (op 5), so it is rejected as a previous return.
        QTest::keyClicks(f->PedidoAnterior, "102");   // a consignment, not a return
        QTest::mouseClick(f->BtnDevSimb, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Pedido não corresponde a uma Devolução Simbólica anterior");
        f->PedidoAnterior->setText("120");
        bool opened = false;
        whenModal<orders::TFrmPed>([&opened](orders::TFrmPed* p) {
            const auto lines = p->engine().activeLines();
            // Passes only when the copy brings two lines totalling 10: the 12 of 120 are cut to
            // what the list asks.
            opened = lines.size() == 2 && lines[0]->QTDE + lines[1]->QTDE == 10;
            p->BtnSair->click();
        });
        QTest::mouseClick(f->BtnDevSimb, Qt::LeftButton);
        EXPECT_TRUE(opened);
        bool skipped = false;
        // The skip notice may not be the last message, so every message shown is searched.
        for (const auto& m : messages.shown)
            skipped |= m.text == "000030 - ROSA DO POVO\rProduto não possui consignação pendente para devolução simbólica.";
        EXPECT_TRUE(skipped);
    });
}

TEST_P(RepCsgTest, MeiCompanyMayNotReturnConsignments) {
    consignments();
    stock("000010", 0);
    // crt 4 is the regime the refusal message calls Simples − MEI.
    conn().execute("UPDATE empresa SET crt = 4");
    logInConsignment();
    openFromMenu<TFrmRepCsg>("aPedFF_AcertoConsig", [this](TFrmRepCsg* f) {
        filterFor(f, "ED0001");
        // Marks every row so that the refusal, and not an empty selection, stops the return.
        QTest::mouseClick(f->BtnMarca, Qt::LeftButton);
        QTest::mouseClick(f->BtnDevSimb, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Rotina não permitida para Empresas com regime Simples - MEI");
        EXPECT_TRUE(f->listOpen());
    });
    // Nothing was saved as op 'Q'.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = 'Q'"), 0);
}

ZC_DB_TEST_SUITE(RepCsgTest);

}  // namespace
