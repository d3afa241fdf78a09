// The invoice browser from its menu entry: filtering, refusals of a sold invoice, deleting, and the
// conversion into a sale through the counter screen, marked in the sale's own save.
#include "commercial/CommercialFixture.h"

#include "commercial/forms/FrmEdInv.h"
#include "commercial/forms/FrmVInvoic.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmNFExp.h"
#include "orders/forms/FrmPergImp.h"

#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::commercial;

namespace {

class FrmEdInvTest : public test::CommercialTest {
protected:
    // Opens the browser from the menu and runs fn on it.
    void fromInvoices(std::function<void(TFrmEdInv*)> fn) {
        // Fails the test at once when the Invoices menu entry is missing or disabled for the
        // logged-in user, so fn never runs against nothing.
        QAction* a = main->menus()->action(QStringLiteral("aAdm_Invoices"));
        ASSERT_TRUE(a && a->isEnabled());
        bool ran = false;
        // The handler is set before the menu entry is triggered; ran shows afterwards whether the
        // browser actually opened.
        test::whenModal<TFrmEdInv>([&ran, fn](TFrmEdInv* b) {
            ran = true;
            fn(b);
            // Closes the browser when fn left it open, including after a failed ASSERT inside fn,
            // so the browser does not stay open past this call.
            if (b->isVisible()) b->BtnSair->click();
        });
        a->trigger();
        EXPECT_TRUE(ran);
    }
    // Makes current the grid row whose nped matches; with several matches the last one wins, and
    // with none the current row is left as it was.
    static void selectInvoice(TFrmEdInv* b, int nped) {
        const report::RowSet& rows = b->Grid->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, QStringLiteral("nped")).toInt() == nped) b->Grid->setCurrentRow(r);
    }
    // The column name is pasted into the SQL text while nped is bound, so column must be a literal
    // name of ctrinv.
    QVariant ctrinv(const char* column, int nped) {
        return conn().scalar(QStringLiteral("SELECT %1 FROM ctrinv WHERE nped = :n").arg(QString::fromLatin1(column)), {{":n", nped}});
    }
};

// Three invoices are stored: two three days old, one CIF and one FOB, and one thirty days old that
// the default period leaves out of the grid.
TEST_P(FrmEdInvTest, SaleFromInvoiceIsSavedOnceAndFreezesTheInvoice) {
    logIn(QStringLiteral("Parvino"));
    const QDate invoiceDate = QDate::currentDate().addDays(-3);
    const int sold = storeInvoice(invoiceDate, QStringLiteral("CIF"));
    const int open = storeInvoice(invoiceDate, QStringLiteral("FOB"));
    storeInvoice(QDate::currentDate().addDays(-30));   // outside the default period
    fromInvoices([&](TFrmEdInv* b) {
        // Two rows: the invoice dated thirty days back falls outside the default period.
        EXPECT_EQ(b->Grid->rows().rowCount(), 2);

        // The sale: the invoice's lines, costs and date; its freight paid by the issuer for CIF.
        selectInvoice(b, sold);
        // Handler for the counter screen that BtnVenda opens; it is set before the click below so
        // it is in place when the screen appears.
        test::whenModal<orders::TFrmPed>([&](orders::TFrmPed* f) {
            EXPECT_EQ(f->engine().header().FRETECTA, QStringLiteral("1"));
            // 136 is the stored invoice's total, carried into the sale's header.
            EXPECT_EQ(f->engine().header().TOTALNF, Money::fromUnits(136));
            f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("R$")));
            // A customer abroad: the place of shipment, then the payment.
            test::whenModal<orders::TFrmNFExp>([](orders::TFrmNFExp* d) {
                d->UFEmb->setCurrentText(QStringLiteral("SP"));
                d->LocEmb->setText(QStringLiteral("PORTO DE SANTOS"));
                test::whenModal<orders::TFrmFat>([](orders::TFrmFat* p) {
                    // The 136 typed as payment matches the sale's total.
                    test::typeInto(p->VlReais, QStringLiteral("136"));
                    test::whenModal<orders::TFrmPergImp>([](orders::TFrmPergImp* c) { QTest::mouseClick(c->BtnOK, Qt::LeftButton); });
                    QTest::mouseClick(p->BtnOK, Qt::LeftButton);
                });
                d->BtnOKClick();
            });
            QTest::mouseClick(f->BtnX, Qt::LeftButton);
            // A refused save leaves the counter screen visible; closing it here lets the browser's
            // click return instead of hanging the test.
            if (f->isVisible()) f->BtnSair->click();   // a refused save leaves nothing open
        });
        QTest::mouseClick(b->BtnVenda, Qt::LeftButton);
        // npedvd on the invoice row holds the number of the sale it was turned into; on failure
        // the last message is printed to show why.
        const int sale = ctrinv("npedvd", sold).toInt();
        ASSERT_GT(sale, 0) << messages.lastText().toStdString();
        EXPECT_EQ(ctrinv("venda", sold).toString(), QStringLiteral("S"));
        EXPECT_EQ(conn().scalar("SELECT op FROM ctr WHERE nped = :n", {{":n", sale}}).toString(), QStringLiteral("2"));
        EXPECT_EQ(db::Query::toDate(conn().scalar("SELECT dtped FROM ctr WHERE nped = :n", {{":n", sale}})), invoiceDate);
        // The sale inherits the invoice's customer.
        EXPECT_EQ(conn().scalar("SELECT cliforn FROM ctr WHERE nped = :n", {{":n", sale}}).toString(), QStringLiteral("000200"));
        EXPECT_EQ(conn().scalar("SELECT obsnf FROM ctr WHERE nped = :n", {{":n", sale}}).toString(),
                  QStringLiteral("Operação referente a Invoice #") + QString::number(sold));
        // The sale's stock movements add up to the invoice's quantities, 3 units in all.
        EXPECT_EQ(count("SELECT SUM(qtde) FROM movcli WHERE nped = :n", {{":n", sale}}), 3);

        // A sold invoice is frozen.
        selectInvoice(b, sold);
        // Each action on a sold invoice must show its own refusal message and write nothing.
        const std::pair<QPushButton*, QString> refused[] = {
            {b->BtnVenda, kMsgVendaGerada}, {b->BtnAlterar, kMsgAlterarVendida}, {b->BtnExcluir, kMsgExcluirVendida}};
        for (const auto& [button, message] : refused) {
            SCOPED_TRACE(message.toStdString());
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(messages.lastText(), message);
        }
        // Still one sale: the refused BtnVenda did not create a second.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = '2'"), 1);
        // The refused delete left both invoice lines in place.
        EXPECT_EQ(count("SELECT COUNT(*) FROM invoice WHERE nped = :n", {{":n", sold}}), 2);

        // Leaving the counter screen without saving leaves the invoice open; FOB makes the recipient pay.
        selectInvoice(b, open);
        test::whenModal<orders::TFrmPed>([&](orders::TFrmPed* f) {
            // FOB gives FRETECTA "2" where CIF gave "1".
            EXPECT_EQ(f->engine().header().FRETECTA, QStringLiteral("2"));
            f->BtnSair->click();
        });
        QTest::mouseClick(b->BtnVenda, Qt::LeftButton);
        // Leaving the counter screen without saving leaves venda empty, so the invoice can still
        // be sold or changed.
        EXPECT_TRUE(ctrinv("venda", open).toString().isEmpty());
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = '2'"), 1);

        // An open invoice is deleted with its lines.
        selectInvoice(b, open);
        // Deleting an open invoice removes its header from ctrinv and its lines from invoice, and
        // the grid drops the row.
        QTest::mouseClick(b->BtnExcluir, Qt::LeftButton);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctrinv WHERE nped = :n", {{":n", open}}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM invoice WHERE nped = :n", {{":n", open}}), 0);
        EXPECT_EQ(b->Grid->rows().rowCount(), 1);
    });
}

TEST_P(FrmEdInvTest, FilterByNameAndPeriodAndNewInvoiceFromIncluir) {
    logIn(QStringLiteral("Parvino"));
    storeInvoice(QDate::currentDate());
    // Runs before mine is stored, so only the first invoice is moved to branch 002 and the
    // browser, filtering by the logged-in branch, shows just mine.
    conn().execute("UPDATE ctrinv SET filial = '002'");   // another branch's invoice stays out
    const int mine = storeInvoice(QDate::currentDate());
    fromInvoices([&](TFrmEdInv* b) {
        EXPECT_EQ(b->Grid->rows().rowCount(), 1);
        // A name that matches no customer empties the grid; "SUR" matches LIBRERIA SUR again.
        test::typeInto(b->EdtNome, QStringLiteral("NADA"));
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(b->Grid->rows().rowCount(), 0);
        test::typeInto(b->EdtNome, QStringLiteral("SUR"));
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(b->Grid->rows().rowCount(), 1);
        // With the end date cleared, filtering is refused with kMsgDataInvalida; the date is put
        // back so the later actions work.
        b->EdtFim->clear();
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), kMsgDataInvalida);
        b->EdtFim->setDate(QDate::currentDate());

        // BtnIncluir opens the entry screen for a new invoice, whose number label reads "Gerar"
        // until it is saved.
        test::whenModal<TFrmVInvoic>([](TFrmVInvoic* f) {
            EXPECT_EQ(f->LblNPed->text(), QStringLiteral("Gerar"));
            f->BtnSair->click();
        });
        QTest::mouseClick(b->BtnIncluir, Qt::LeftButton);
        // BtnVisualizar opens the entry screen on the selected invoice, so its vNPED is mine.
        test::whenModal<TFrmVInvoic>([&](TFrmVInvoic* f) {
            EXPECT_EQ(f->vNPED(), mine);
            f->BtnSair->click();
        });
        selectInvoice(b, mine);
        QTest::mouseClick(b->BtnVisualizar, Qt::LeftButton);
    });
}

ZC_DB_TEST_SUITE(FrmEdInvTest);

}  // namespace
