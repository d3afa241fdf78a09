// A counter sale of a seller paid by rules: the order save takes each line's rate from the same
// lookup the seller register's rules feed.
#include "CounterE2EFixture.h"

#include "core/widgets/MoneyEdit.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmPergImp.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

using namespace zc;
using namespace zc::orders;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

class SellerCommissionSaleTest : public zc::test::CounterE2ETest {};

TEST_P(SellerCommissionSaleTest, CounterSaleCarriesTheRuleCommission) {
    // tpcomissao = 1 puts V01 on rule-based commission; the rule below is its only row, so the
    // other line falls back to the seller's general rate, 2 in the checks below.
    conn().execute("UPDATE vendedor SET tpcomissao = 1 WHERE codigo = 'V01'");
    // One band for product 000010, from 0 to 10 % discount, paying 6.5; the 10 % typed later sits
    // on its upper edge, so the band must include its limit.
    conn().execute("INSERT INTO comprod (vendedor, nbook, descmin, descmax, comissao) VALUES ('V01', '000010', 0, 10, 6.5)");
    logIn();
    fromMenu("aVenda", [](TFrmPed* f) {
        QTest::mouseClick(f->BtnCF, Qt::LeftButton);
        for (const char* isbn : {"9788500000010", "9788500000027"}) {
            const bool discounted = QLatin1String(isbn) == QLatin1String("9788500000010");
            // Armed before the keystrokes so it is in place to answer the item dialog that the
            // Return opens; only the first product gets a discount.
            whenModal<TFrmAltPed>([discounted](TFrmAltPed* d) {
                if (discounted) typeInto(d->DBDesc, QStringLiteral("10"));   // 10 %: the band's upper limit
                d->BtnOK->click();
            });
            f->EdtCod->setFocus();
            QTest::keyClicks(f->EdtCod, QString::fromLatin1(isbn));
            QTest::keyClick(f->EdtCod, Qt::Key_Return);
        }
        // Both products must be in the grid before payment is chosen and the order is closed.
        ASSERT_EQ(f->Grid->rowCount(), 2);
        f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("R$")));
        // Armed before BtnX is clicked, these accept the dialogs that follow the close.
        whenModal<TFrmFat>([](TFrmFat* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
    });
    // The highest nped is taken as the order just saved; if nothing was saved, the last message
    // shows why.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr").toInt();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(conn().scalar("SELECT vendedor FROM ctr WHERE nped = :n", {{":n", nped}}).toString().trimmed(), "V01");
    // The header keeps the general rate 2 while each line carries its own rate.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT comissao FROM ctr WHERE nped = :n", {{":n", nped}}).toDouble(), 2);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT comissaovd FROM movcli WHERE nped = :n AND nbook = '000010'", {{":n", nped}}).toDouble(), 6.5);
    // No rule for the other product: the seller's general rate.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT comissaovd FROM movcli WHERE nped = :n AND nbook = '000020'", {{":n", nped}}).toDouble(), 2);
}

ZC_DB_TEST_SUITE(SellerCommissionSaleTest);

}  // namespace
