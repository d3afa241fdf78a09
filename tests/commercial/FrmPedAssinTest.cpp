// The subscription contract screen from its menu entry: the holder passes the sale's checks, products
// are priced as a sale, and the gift recipients are stored as the holder's delivery addresses.
#include "commercial/CommercialFixture.h"

#include "commercial/forms/FrmPedAssin.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderEngine.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::commercial;

namespace {

// Uses CommercialTest unchanged: its database, logged-in main window and message capture.
class FrmPedAssinTest : public test::CommercialTest {};

TEST_P(FrmPedAssinTest, HolderChecksProductsAndGiftRecipients) {
    // Both updates run before logIn so the screen starts from this data; the second flags customer
    // 000100 at the credit bureau.
    conn().execute("UPDATE base SET obs = '8'");
    conn().execute("UPDATE cliforn SET spc = 1 WHERE codigo = '000100'");
    logIn();
    // The contract screen opens modally from this menu entry, so the handler below is set before
    // trigger().
    QAction* a = main->menus()->action(QStringLiteral("aAssin_Assinatura"));
    ASSERT_TRUE(a && a->isEnabled());
    bool ran = false;
    test::whenModal<TFrmPedAssin>([&](TFrmPedAssin* f) {
        ran = true;
        // Closes the screen when the handler leaves, also after a failed ASSERT returns early from
        // the lambda, so trigger() can return.
        struct Closer {
            TFrmPedAssin* f;
            ~Closer() { if (f->isVisible()) f->close(); }
        } closer{f};
        // With no holder chosen, every action on the contract is disabled.
        for (QPushButton* b : {f->BtnPedido, f->BtnAlterar, f->BtnExcluir, f->BtnDesconto, f->BtnNFe, f->BtnCompl})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // A holder flagged at the credit bureau is refused and nobody is chosen.
        f->DBTitular->setCode(QStringLiteral("000100"));
        // The flagged holder is refused and vCF stays empty, so nothing chosen earlier carries
        // over.
        EXPECT_TRUE(messages.lastText().contains(QStringLiteral("Este cliente tem registro no SPC/SERASA.")));
        EXPECT_TRUE(f->vCF().isEmpty());
        f->DBTitular->setCode(QStringLiteral("000001"));
        // The consumer is refused too.
        EXPECT_EQ(messages.lastText(), QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR"));
        f->DBTitular->setCode(QStringLiteral("000200"));
        ASSERT_EQ(f->vCF(), QStringLiteral("000200"));
        EXPECT_EQ(f->LblNome->text(), QStringLiteral("LIBRERIA SUR"));

        // A product through the line dialog, priced as a sale.
        test::whenModal<orders::TFrmAltPed>([](orders::TFrmAltPed* d) {
            test::typeInto(d->DBQtde, QStringLiteral("2"));
            d->BtnOK->click();
        });
        f->EdtCod->setFocus();
        QTest::keyClicks(f->EdtCod, QStringLiteral("000010"));
        QTest::keyClick(f->EdtCod, Qt::Key_Return);
        // One line in the engine, its quantity and gross value shown in the labels; the gross
        // 100,00 is the sale price for two units.
        ASSERT_EQ(f->engine().activeLines().size(), 1u);
        EXPECT_EQ(f->LblQtde->text(), QStringLiteral("2"));
        EXPECT_EQ(f->LblBruto->text(), QStringLiteral("100,00"));

        // A gift recipient abroad: free-text city, no municipality code; the street is required.
        f->PageControl->setCurrentIndex(1);
        QTest::mouseClick(f->BtnIncPres, Qt::LeftButton);
        ASSERT_EQ(f->PgPresenteados->currentIndex(), 1);
        test::typeInto(f->EdtContato, QStringLiteral("LUCIA"));
        QTest::mouseClick(f->BtnOKPres, Qt::LeftButton);
        // A contact without a street is refused and the edit page stays open.
        EXPECT_EQ(messages.lastText(), QStringLiteral("O endereço é obrigatório"));
        EXPECT_EQ(f->PgPresenteados->currentIndex(), 1);
        test::typeInto(f->EdtEnde, QStringLiteral("AV. COSTANERA 100"));
        // State "EX" shows the free-text city field in place of the municipality lookup.
        f->CbEstado->setCurrentText(QStringLiteral("EX"));
        EXPECT_TRUE(f->EdtCidadeEx->isVisibleTo(f));
        test::typeInto(f->EdtCidadeEx, QStringLiteral("MONTEVIDEO"));
        QTest::mouseClick(f->BtnOKPres, Qt::LeftButton);
        // A complete recipient returns to the list page and is written to entrega under the
        // holder's code, with tipo 'C', the free-text city in cide and codmune left NULL.
        EXPECT_EQ(f->PgPresenteados->currentIndex(), 0);
        EXPECT_EQ(conn().scalar("SELECT cide FROM entrega WHERE codigo = '000200' AND tipo = 'C'").toString(), QStringLiteral("MONTEVIDEO"));
        EXPECT_TRUE(conn().scalar("SELECT codmune FROM entrega WHERE codigo = '000200'").isNull());
        EXPECT_EQ(conn().scalar("SELECT ufe FROM entrega WHERE codigo = '000200'").toString(), QStringLiteral("EX"));

        // Change, then delete.
        f->GrdPresenteados->setCurrentRow(0);
        // Changing loads the stored recipient back into the edit fields.
        QTest::mouseClick(f->BtnAltPres, Qt::LeftButton);
        EXPECT_EQ(f->EdtEnde->text(), QStringLiteral("AV. COSTANERA 100"));
        test::typeInto(f->EdtContato, QStringLiteral("LUCIA P"));
        QTest::mouseClick(f->BtnOKPres, Qt::LeftButton);
        EXPECT_EQ(conn().scalar("SELECT contatoe FROM entrega WHERE codigo = '000200'").toString(), QStringLiteral("LUCIA P"));
        // The change updated the one row rather than adding another.
        EXPECT_EQ(count("SELECT COUNT(*) FROM entrega"), 1);
        QTest::mouseClick(f->BtnExcPres, Qt::LeftButton);
        // Deleting the current recipient removes its entrega row.
        EXPECT_EQ(count("SELECT COUNT(*) FROM entrega"), 0);
    });
    a->trigger();
    EXPECT_TRUE(ran);
    // Nothing of the contract itself is stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped"), 0);
}

ZC_DB_TEST_SUITE(FrmPedAssinTest);

}  // namespace
