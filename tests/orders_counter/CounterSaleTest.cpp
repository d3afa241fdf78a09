// A counter sale from the menu to the database, driven through the real windows.
#include "CounterE2EFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QuantityEdit.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmDesc.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmPergImp.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// Parses text with a dot as decimal separator ("175.75"). The parse result is ignored, so on
// failure m keeps its default-constructed value.
Money Mn(const char* text) {
    Money m;
    Money::parse(QString::fromLatin1(text), &m);
    return m;
}

class CounterSaleTest : public zc::test::CounterE2ETest {
protected:
    // Adds a line by what is typed in the search row, accepting the line dialog with a quantity.
    static void addLine(TFrmPed* f, QLineEdit* edit, const QString& text, int qtde = 1) {
        // Queued before typing, because Return in the search row opens the line dialog modally.
        // With qtde 1 the dialog's proposed quantity is accepted as it is.
        whenModal<TFrmAltPed>([qtde](TFrmAltPed* d) {
            if (qtde != 1) typeInto(d->DBQtde, QString::number(qtde));
            d->BtnOK->click();
        });
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Opens the line dialog on a grid row and changes what edit() says.
    static void changeLine(TFrmPed* f, int row, std::function<void(TFrmAltPed*)> edit) {
        whenModal<TFrmAltPed>([edit](TFrmAltPed* d) {
            edit(d);
            d->BtnOK->click();
        });
        // The row must be selected before BtnAlt, which opens the line dialog for the selected
        // row; the handler is queued first for the same reason as in addLine.
        f->Grid->selectRow(row);
        QTest::mouseClick(f->BtnAlt, Qt::LeftButton);
    }
    // Matches column 0 against the product code and returns the first matching row, or -1 when no
    // row has it.
    static int rowOf(TFrmPed* f, const char* nbook) {
        for (int r = 0; r < f->Grid->rowCount(); ++r)
            if (f->Grid->item(r, 0)->text() == QLatin1String(nbook)) return r;
        return -1;
    }
};

TEST_P(CounterSaleTest, SaleFromTheMenuReachesOrderStockReceivablesCashAndReceipt) {
    logIn();
    pickedProduct = QStringLiteral("000040");
    fromMenu("aVenda", [this](TFrmPed* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Venda ao Cliente"));
        EXPECT_EQ(f->LblNPed->text(), QStringLiteral("Gerar"));
        // The customer picker is driven by the fixture and returns 000100; the label then shows
        // that customer's name.
        QTest::mouseClick(f->BtnCF, Qt::LeftButton);
        EXPECT_EQ(f->vCF, QStringLiteral("000100"));
        EXPECT_EQ(f->LblCliente->text(), QStringLiteral("ANA D'ÁVILA"));

        addLine(f, f->EdtCod, QStringLiteral("9788500000010"));
        addLine(f, f->EdtCod, QStringLiteral("9788500000027"));
        addLine(f, f->EdtCod, QStringLiteral("9788500000058"));
        addLine(f, f->EdtTit, QStringLiteral("ROSA"));
        EXPECT_EQ(pickerRows, 2);   // "ROSA DO POVO" and "ROSA MISTICA"
        ASSERT_EQ(f->Grid->rowCount(), 4);
        // Total of the four lines at quantity one, before any change or discount.
        EXPECT_EQ(f->TNF->text(), QStringLiteral("125,00"));

        // Three of "DOM CASMURRO"; 10% off "O NOME DA ROSA".
        changeLine(f, rowOf(f, "000020"), [](TFrmAltPed* d) { typeInto(d->DBQtde, QStringLiteral("3")); });
        changeLine(f, rowOf(f, "000010"), [](TFrmAltPed* d) { typeInto(d->DBDesc, QStringLiteral("10")); });
        EXPECT_EQ(f->TNF->text(), QStringLiteral("180,00"));   // 45 + 90 + 25 + 20

        // 5% over the whole order.
        whenModal<TFrmDesc>([](TFrmDesc* d) {
            typeInto(d->DescPerc, QStringLiteral("5"));
            d->BtnOK->click();
        });
        // BtnDesc opens the order discount dialog modally, so its handler is queued first.
        QTest::mouseClick(f->BtnDesc, Qt::LeftButton);
        // The general discount replaces the line discounts: 5% off every list price (185,00).
        EXPECT_EQ(f->TNF->text(), QStringLiteral("175,75"));

        // Paid with 100,00 by card and 80,00 in cash: 4,25 change.
        f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("OU")));
        whenModal<TFrmFat>([](TFrmFat* d) {
            d->FpgOu->setCurrentIndex(d->FpgOu->findData(QStringLiteral("CC")));
            typeInto(d->ValorOu, QStringLiteral("100"));
            QTest::mouseClick(d->BtnIncluir, Qt::LeftButton);
            d->FpgOu->setCurrentIndex(d->FpgOu->findData(QStringLiteral("R$")));
            typeInto(d->ValorOu, QStringLiteral("80"));
            QTest::mouseClick(d->BtnIncluir, Qt::LeftButton);
            // The change is what exceeds the total: 100 + 80 − 175,75 = 4,25.
            EXPECT_EQ(d->LblTrocoOu->text(), QStringLiteral("Troco: 4,25"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnImp, Qt::LeftButton); });
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
        // A closed form means the save went through; otherwise the last message explains the
        // refusal.
        EXPECT_FALSE(f->isVisible()) << messages.lastText().toStdString();
    });

    // The sale is taken to be the highest order number, since it is the only order this test
    // saves.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr").toInt();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(conn().scalar("SELECT op FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), "2");
    EXPECT_EQ(conn().scalar("SELECT cliforn FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), "000100");
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlped FROM ctr WHERE nped = :n", {{":n", nped}})),
              Mn("175.75"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = :n", {{":n", nped}}), 4);
    EXPECT_EQ(count("SELECT qtde FROM movcli WHERE nped = :n AND nbook = '000020'", {{":n", nped}}), 3);
    // 000030 was never sold and shows the untouched 10. 000020 is 10 less the 3 sold (7) and
    // 000040 is 10 less the 1 sold (9).
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000020' AND filial = '001'"), 7);
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000040' AND filial = '001'"), 9);
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000030' AND filial = '001'"), 10);
    // One payment line per method, the cash less the change; the register gets the sale and each payment.
    const auto paid = [this, nped](const char* table, const char* column, const char* fpg) {
        return Money::fromVariant(conn().scalar(QStringLiteral("SELECT SUM(%1) FROM %2 WHERE nped = :n AND fpg = :f")
                                                    .arg(QLatin1String(column), QLatin1String(table)),
                                                {{":n", nped}, {":f", fpg}}));
    };
    EXPECT_EQ(paid("movfin", "vlpgto", "CC"), Money::fromUnits(100));
    // The cash line keeps what stays in the till: 80 − 4,25 = 75,75.
    EXPECT_EQ(paid("movfin", "vlpgto", "R$"), Mn("75.75"));
    // The register holds the sale total under "OU" and, beside it, one entry per method actually
    // used.
    EXPECT_EQ(paid("caixa", "valor", "OU"), Mn("175.75"));
    EXPECT_EQ(paid("caixa", "valor", "CC"), Money::fromUnits(100));
    EXPECT_EQ(paid("caixa", "valor", "R$"), Mn("75.75"));

    // The fixture's capture of what was sent to the receipt printer during the save.
    const QByteArray receipt = receiptBytes();
    EXPECT_TRUE(receipt.contains("DOM CASMURRO")) << receipt.toStdString();
    EXPECT_TRUE(receipt.contains(QByteArray::number(nped)));

    // The next sale starts empty.
    fromMenu("aVenda", [](TFrmPed* f) {
        EXPECT_EQ(f->LblNPed->text(), QStringLiteral("Gerar"));
        EXPECT_EQ(f->Grid->rowCount(), 0);
        // A new sale starts on the default customer 000001, not on the previous sale's customer
        // 000100.
        EXPECT_EQ(f->vCF, QStringLiteral("000001"));
        EXPECT_EQ(f->TNF->text(), QStringLiteral("0,00"));
    });
    // The session's order number is back to 0, so the next save generates a new number.
    EXPECT_EQ(main->context().session().vNPED, 0);
}

ZC_DB_TEST_SUITE(CounterSaleTest);

}  // namespace
