// The invoice entry screen as a user drives it: the customer must be foreign, lines come from the
// entry row, and "&Gravar" writes header and lines whole, keeping each line's stored row across saves.
#include "commercial/CommercialFixture.h"

#include "commercial/forms/FrmVInvoic.h"
#include "commercial/forms/InvoiceDialogs.h"
#include "commercial/forms/InvoicePrint.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::commercial;

namespace {

class FrmVInvoicTest : public test::CommercialTest {
protected:
    // selectAll makes the typed text replace whatever the field held; Return then commits it as a
    // user would.
    static void typeAndEnter(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The code is entered first; the optional desc is typed before the quantity's Return adds the
    // line.
    static void addLine(TFrmVInvoic& f, const char* code, int qtde, const char* desc = nullptr) {
        typeAndEnter(f.EdtCod, QString::fromLatin1(code));
        if (desc) test::typeInto(f.EdtDesc, QString::fromLatin1(desc));
        typeAndEnter(f.EdtQtde, QString::number(qtde));
    }
    // The stored row number of one line, found by invoice and product; 0 when no such row exists.
    int nregOf(int nped, const char* nbook) {
        return conn().scalar("SELECT nreg FROM invoice WHERE nped = :n AND nbook = :b", {{":n", nped}, {":b", QString::fromLatin1(nbook)}}).toInt();
    }
};

TEST_P(FrmVInvoicTest, ForeignCustomerLinesAndTwoSavesKeepTheStoredRows) {
    logIn(QStringLiteral("Parvino"));
    core::AppContext& app = main->context();
    // Set on the session before the screen is built, which reads it.
    app.session().vTipoCF = QStringLiteral("CL");
    // Mode::New with number 0: nothing is loaded, and the number label reads "Gerar" until the
    // first save.
    TFrmVInvoic f(app, TFrmVInvoic::Mode::New, 0, main.get());
    f.show();
    EXPECT_EQ(f.LblNPed->text(), QStringLiteral("Gerar"));

    // Only a foreign customer other than the consumer can be chosen.
    const std::pair<const char*, QString> refused[] = {{"000100", kMsgSoEstrangeiros}, {"000001", kMsgConsumidor}};
    for (const auto& [code, message] : refused) {
        SCOPED_TRACE(code);
        typeAndEnter(f.DBCliente->codeEdit(), QString::fromLatin1(code));
        EXPECT_EQ(messages.lastText(), message);
        EXPECT_TRUE(f.LblNome->text().isEmpty());
    }
    typeAndEnter(f.DBCliente->codeEdit(), QStringLiteral("000200"));
    EXPECT_EQ(f.LblNome->text(), QStringLiteral("LIBRERIA SUR"));

    // A dollar product: its list price in reais at the currency's rate, rounded to cents.
    addLine(f, "000060", 3);
    addLine(f, "000010", 2, "10");
    ASSERT_EQ(f.lines().size(), 2);
    EXPECT_EQ(f.lines()[0].PRLISTA, Money::fromRaw(512300));
    // The line value is the quantity times the list price: 3 × 512300 = 1536900.
    EXPECT_EQ(f.lines()[0].VALOR, Money::fromRaw(1536900));
    EXPECT_EQ(f.lines()[1].PRUNIT, Money::fromUnits(45));
    // The total adds both lines: the dollar line's value plus 2 × 45 = 90 gives 243,69.
    EXPECT_EQ(f.LblTotalNF->text(), QStringLiteral("243,69"));

    // An unavailable product is refused when the company blocks them.
    conn().execute("UPDATE empresa SET bloqndisp = 1");
    conn().execute("UPDATE estoque SET disp = 0 WHERE nbook = '000030'");
    // With bloqndisp set and 000030 at disp 0, the line is refused with kMsgSemEstoque and the
    // list keeps its two lines.
    addLine(f, "000030", 1);
    EXPECT_EQ(messages.lastText(), kMsgSemEstoque);
    EXPECT_EQ(f.lines().size(), 2);

    // Without an exchange rate nothing is written.
    ASSERT_TRUE(f.BtnGravar->isEnabled());
    // The save is refused without an exchange rate and no header is written.
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), kMsgSemTaxa);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrinv"), 0);

    // Decimal comma, as the screen's locale expects; stored as 6.2.
    test::typeInto(f.EdtTxCambio, QStringLiteral("6,2"));
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    // The first save gives the invoice its number, shows it in the label and disables BtnGravar
    // until something changes.
    const int nped = f.vNPED();
    ASSERT_GT(nped, 0) << messages.lastText().toStdString();
    EXPECT_EQ(f.LblNPed->text(), QString::number(nped));
    EXPECT_FALSE(f.BtnGravar->isEnabled());
    EXPECT_EQ(conn().scalar("SELECT cliforn FROM ctrinv WHERE nped = :n", {{":n", nped}}).toString(), QStringLiteral("000200"));
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT vlped FROM ctrinv WHERE nped = :n", {{":n", nped}}).toDouble(), 243.69);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT txcambio FROM ctrinv WHERE nped = :n", {{":n", nped}}).toDouble(), 6.2);
    // The header takes the logged-in branch, 001.
    EXPECT_EQ(conn().scalar("SELECT filial FROM ctrinv WHERE nped = :n", {{":n", nped}}).toString(), QStringLiteral("001"));
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT prunit FROM invoice WHERE nped = :n AND nbook = '000010'", {{":n", nped}}).toDouble(), 45.0);
    // The row number of the dollar line, checked after the next saves to show the row is updated
    // in place.
    const int kept = nregOf(nped, "000060");
    ASSERT_GT(kept, 0);

    // Remove a saved line, add another, change the kept one, and save again while the screen stays open.
    f.GrdItens->setCurrentRow(1);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    addLine(f, "000020", 1);
    // Row 0 is the kept 000060 line; the handler sets its quantity to 4 through the change dialog.
    f.GrdItens->setCurrentRow(0);
    test::whenModal<TFrmAltPInv>([](TFrmAltPInv* d) {
        test::typeInto(d->DBQtde, QStringLiteral("4"));
        d->BtnOK->click();
    });
    QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    // After the second save: two rows, 000060 with the same nreg and quantity 4, the new 000020,
    // and the removed 000010 gone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoice WHERE nped = :n", {{":n", nped}}), 2);
    EXPECT_EQ(nregOf(nped, "000060"), kept);
    EXPECT_EQ(count("SELECT qtde FROM invoice WHERE nreg = :r", {{":r", kept}}), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoice WHERE nbook = '000010'"), 0);
    const int added = nregOf(nped, "000020");
    ASSERT_GT(added, 0);
    // A third save finds the same rows.
    f.GrdItens->setCurrentRow(1);
    test::whenModal<TFrmAltPInv>([](TFrmAltPInv* d) {
        test::typeInto(d->DBQtde, QStringLiteral("2"));
        d->BtnOK->click();
    });
    QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM invoice WHERE nped = :n", {{":n", nped}}), 2);
    EXPECT_EQ(count("SELECT qtde FROM invoice WHERE nreg = :r", {{":r", added}}), 2);
    // All three saves wrote one header.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrinv"), 1);
}

TEST_P(FrmVInvoicTest, GeneralDiscountComplementAndLeavingWithoutSaving) {
    logIn(QStringLiteral("Parvino"));
    core::AppContext& app = main->context();
    const int nped = storeInvoice(QDate::currentDate());
    // Mode::Change loads the stored invoice: its customer, total 136,00 and lines, with BtnGravar
    // disabled until something changes.
    TFrmVInvoic f(app, TFrmVInvoic::Mode::Change, nped, main.get());
    f.show();
    EXPECT_EQ(f.LblNome->text(), QStringLiteral("LIBRERIA SUR"));
    EXPECT_EQ(f.LblTotalNF->text(), QStringLiteral("136,00"));
    EXPECT_FALSE(f.BtnGravar->isEnabled());

    // Confirming the discount as it stands changes no line.
    test::whenModal<TFrmDescInv>([](TFrmDescInv* d) { d->BtnOK->click(); });
    QTest::mouseClick(f.BtnDesconto, Qt::LeftButton);
    EXPECT_FALSE(f.BtnGravar->isEnabled());
    EXPECT_EQ(f.lines()[0].PRUNIT, Money::fromUnits(45));

    test::whenModal<TFrmDescInv>([](TFrmDescInv* d) {
        test::typeInto(d->DescPerc, QStringLiteral("20"));
        d->BtnOK->click();
    });
    QTest::mouseClick(f.BtnDesconto, Qt::LeftButton);
    // A 20% discount applies to the list price, not to the current price: 50 × 0.8 = 40 where the
    // line stood at 45; the second line goes to 24.
    EXPECT_EQ(f.lines()[0].PRUNIT, Money::fromUnits(40));
    EXPECT_EQ(f.lines()[1].PRUNIT, Money::fromUnits(24));
    test::whenModal<TFrmCompInv>([](TFrmCompInv* d) {
        test::typeInto(d->EdtFrete, QStringLiteral("20"));
        test::typeInto(d->EdtEspecie, QStringLiteral("PALETE"));
        d->BtnOK->click();
    });
    // The complement dialog sets freight 20 and a packing kind; the total shows 130,00.
    QTest::mouseClick(f.BtnCompl, Qt::LeftButton);
    EXPECT_EQ(f.LblTotalNF->text(), QStringLiteral("130,00"));

    // Leaving asks; No leaves without writing.
    messages.answers.push_back(core::MsgButton::No);
    QTest::mouseClick(f.BtnSair, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), kMsgGravarAlteracoes);
    // No leaves the stored total at 136.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT vlped FROM ctrinv WHERE nped = :n", {{":n", nped}}).toDouble(), 136.0);

    // Yes saves.
    TFrmVInvoic g(app, TFrmVInvoic::Mode::Change, nped, main.get());
    g.show();
    test::whenModal<TFrmDescInv>([](TFrmDescInv* d) {
        test::typeInto(d->DescPerc, QStringLiteral("20"));
        d->BtnOK->click();
    });
    QTest::mouseClick(g.BtnDesconto, Qt::LeftButton);
    messages.answers.push_back(core::MsgButton::Yes);
    QTest::mouseClick(g.BtnSair, Qt::LeftButton);
    // Yes saves and closes the screen.
    EXPECT_FALSE(g.isVisible());
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT vlped FROM ctrinv WHERE nped = :n", {{":n", nped}}).toDouble(), 120.0);
    // 2 × 40 + 1 × 24 = 104 for the lines; adding the stored freight of 16 gives the 120 header
    // total.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT SUM(prunit * qtde) FROM invoice WHERE nped = :n", {{":n", nped}}).toDouble(), 104.0);
    EXPECT_EQ(conn().scalar("SELECT cliforn FROM ctrinv WHERE nped = :n", {{":n", nped}}).toString(), QStringLiteral("000200"));
}

TEST_P(FrmVInvoicTest, ViewModeOnlyPrints) {
    logIn(QStringLiteral("Parvino"));
    const int nped = storeInvoice(QDate::currentDate());
    // Mode::View: every editing control is disabled and only printing stays available.
    TFrmVInvoic f(main->context(), TFrmVInvoic::Mode::View, nped, main.get());
    for (QWidget* w : std::initializer_list<QWidget*>{f.BtnIncluir, f.BtnAlterar, f.BtnExcluir, f.BtnDesconto, f.BtnCompl, f.DBCliente,
                                                      f.EdtTxCambio, f.EdtCod})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f.BtnInvoice->isEnabled());
    // The printed amounts are in the invoice's currency: reais over the rate, to cents.
    const PrintedInvoiceFigures fig = PrintedFigures(LoadInvoice(main->context(), nped).header, f.lines());
    EXPECT_EQ(fig.prices[0], Money::fromRaw(80600));    // 50 / 6.2
    EXPECT_EQ(fig.totals[0], Money::fromRaw(145200));   // 90 / 6.2
    EXPECT_EQ(fig.freightOther, Money::fromRaw(25800)); // 16 / 6.2
    // The printed total is the printed subtotal plus the freight and other costs.
    EXPECT_EQ(fig.total, fig.subtotal + fig.freightOther);
}

ZC_DB_TEST_SUITE(FrmVInvoicTest);

}  // namespace
