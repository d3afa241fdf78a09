// The slip screens as a user drives them from the main window: the slips of a saved sale issued to a
// PDF, two receivables grouped into one slip, and one slip cancelled; the receivables checked row by
// row afterwards.
#include "SlipFixture.h"

#include "boletos/FrmUtilBoletos.h"
#include "boletos/OrderSlips.h"
#include "boletos/component/print/BoletoFCFortes.h"
#include "boletos/forms/FrmAgrupaBol.h"
#include "boletos/forms/FrmCancBolAv.h"
#include "boletos/forms/FrmImpBolAv.h"
#include "boletos/forms/FrmSetBol.h"
#include "boletos/forms/OrderSlipsHook.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "platform/crypto/PasswordHash.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zc;
using namespace zc::boletos;

namespace {

// Adds nothing to SlipScreenTest, so each test runs on the database and main window the base
// fixture prepares, once for every parameter that ZC_DB_TEST_SUITE instantiates.
class SlipScreensTest : public test::SlipScreenTest {};

// The three steps share one main window and one message capture, so each step sees what the one
// before it wrote. The first sale's slips are numbered first, then the second sale's instalments
// are grouped, then a slip of the first sale is cancelled.
TEST_P(SlipScreensTest, SaleSlipsIssuedGroupedAndCancelledFromTheMenu) {
    const int sale = saveSlipSale();
    const int other = saveSlipSale();
    ASSERT_GT(sale, 0);
    ASSERT_GT(other, 0);
    // Typed into the order field and used to build the expected document numbers, which are the
    // sale number followed by the two-digit instalment, as in n1 + "01".
    const QString n1 = QString::number(sale), n2 = QString::number(other);
    auto main = mainWindow();
    core::MessageCapture messages;

    // Issue the three slips of the sale to a PDF.
    QString pdf;
    withScreen<TFrmImpBolAv>(*main, "aBol_Avulso", [&](TFrmImpBolAv& f) {
        QTest::keyClicks(f.Ped, n1);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(f.rows().size(), 3);
        EXPECT_EQ(f.DBCF->code(), "000100");
        QTest::mouseClick(f.BtnTodos, Qt::LeftButton);
        // With no account chosen, this click only yields kMsgSelecioneBanco; the second click,
        // after 237/09 is chosen, issues the slips.
        QTest::mouseClick(f.BtnPdf, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), kMsgSelecioneBanco);   // two accounts: none chosen for the user
        chooseAccount(f.CbBanco, QStringLiteral("237/09"));
        EXPECT_EQ(f.Memo->toPlainText(), "SUJEITO A PROTESTO APÓS 5 DIAS DO VENCIMENTO.");
        QTest::mouseClick(f.BtnPdf, Qt::LeftButton);
        pdf = f.lastPdf();
        // After a successful issue every listed row carries the "I" mark, and lastPdf gives the
        // file that was written.
        for (const SlipRow& r : f.rows()) EXPECT_EQ(r.imp, "I");
        EXPECT_TRUE(f.BtnEmail->isEnabled());   // the menu hands the user's mail account to the screen
        EXPECT_FALSE(f.BtnRegistrar->isEnabled());
    });
    EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    // The PDF is named after the customer and sits in a boletos folder.
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("boletos/José da Silva.pdf"))) << pdf.toStdString();
    // Numbers 58, 59, 60 of the Bradesco sequence, each with its check digit; the account keeps 60.
    EXPECT_EQ(slipColumns(sale), (QStringList{"01|000000000585|" + n1 + "01|237/09|N", "02|000000000593|" + n1 + "02|237/09|N",
                                              "03|000000000607|" + n1 + "03|237/09|N"}));
    EXPECT_EQ(conn().scalar("SELECT seq FROM configbol WHERE codigo = '237/09'").toInt(), 60);

    // Group the first two slips of the other sale.
    withScreen<TFrmImpBolAv>(*main, "aBol_Avulso", [&](TFrmImpBolAv& f) {
        QTest::keyClicks(f.Ped, n2);
        // Return in the order field filters the list, just as BtnFiltrar does in the first step.
        QTest::keyClick(f.Ped, Qt::Key_Return);
        ASSERT_EQ(f.rows().size(), 3);
        chooseAccount(f.CbBanco, QStringLiteral("237/09"));
        // Double-clicking rows 0 and 1 marks the first two instalments as the members that
        // BtnAgrupar will join.
        doubleClickRow(f.Grid, 0);
        doubleClickRow(f.Grid, 1);
        // BtnAgrupar opens TFrmAgrupaBol modally, and the click does not return until the dialog
        // closes. The check and the OK press are therefore queued beforehand and run inside the
        // dialog's event loop; with no modal dialog active, the callback does nothing.
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<TFrmAgrupaBol*>(QApplication::activeModalWidget());
            if (!dlg) return;
            EXPECT_EQ(dlg->LblTotal->text(), "55,00");
            dlg->BtnOK->click();
        });
        QTest::mouseClick(f.BtnAgrupar, Qt::LeftButton);
        // The list now holds the third instalment and the group's slip.
        EXPECT_EQ(f.rows().size(), 2);
    });
    // The two grouped receivables become "E" with their slip fields empty and the third stays
    // open. The group adds a fourth open row with no instalment number or slip data.
    EXPECT_EQ(slipColumns(other),
              (QStringList{"1|||" "|E", "2||||E", "3||||N", "||||N"}));
    // agrfin holds one row per member of the group, two here.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM agrfin WHERE grupo = 2").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT vlpgto FROM movfin WHERE grupo = 2 AND baixa = 'N'").toDouble(), 55.0);
    // The group's description lists the sale number once per member, followed by the customer
    // name.
    EXPECT_EQ(conn().scalar("SELECT descricao FROM movfin WHERE grupo = 2").toString(),
              "Ped " + n2 + " " + n2 + "  José da Silva");

    // Cancel the second slip of the sale.
    withScreen<TFrmCancBolAv>(*main, "aBol_CancAv", [&](TFrmCancBolAv& f) {
        QTest::keyClicks(f.Ped, n1);
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(f.rows().size(), 3);
        // Selects the second slip; the true queued in answers is the reply given when the cancel
        // asks for confirmation.
        f.Grid->setCurrentRow(1);
        messages.answers.push_back(true);
        QTest::mouseClick(f.BtnCancelarBol, Qt::LeftButton);
        EXPECT_EQ(f.rows().size(), 2);
    });
    // Only the cancelled receivable loses its number, document and account, and it stays open; its
    // neighbours keep numbers 58 and 60.
    EXPECT_EQ(slipColumns(sale), (QStringList{"01|000000000585|" + n1 + "01|237/09|N", "02||||N",
                                              "03|000000000607|" + n1 + "03|237/09|N"}));
}

// ShowOrderSlips runs TFrmImpBolAv modally for one sale. The checks therefore run from a timer
// queued before the call, and ran proves that the form appeared.
TEST_P(SlipScreensTest, OpenedAfterASaveTheOrdersSlipsAreMarkedOnTheAccountOfTheFirstRow) {
    const int sale = saveSlipSale();
    // Every receivable is moved to 237/02, so the account the form preselects can only come from
    // the rows.
    conn().execute("UPDATE movfin SET banco = '237/02' WHERE nped = :n", {{":n", sale}});
    auto main = mainWindow();
    core::MessageCapture messages;
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFrmImpBolAv*>(QApplication::activeModalWidget());
        if (!f) return;
        ran = true;
        EXPECT_FALSE(f->Ped->isEnabled());
        EXPECT_FALSE(f->BtnFiltrar->isEnabled());
        EXPECT_EQ(f->Ped->text(), QString::number(sale));
        ASSERT_EQ(f->rows().size(), 3);
        for (const SlipRow& r : f->rows()) EXPECT_EQ(r.imp, "S");
        EXPECT_EQ(f->CbBanco->currentData().toString(), "237/02");
        // Closing the form ends the modal loop and lets ShowOrderSlips return.
        f->close();
    });
    ShowOrderSlips(main->context(), main.get(), sale);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages.shown.empty());
}

// The configuration screen saves a new account with two list choices and a client secret. The row
// is then read directly, and the secret is handed back through the slip engine.
TEST_P(SlipScreensTest, SlipAccountSavedWithItsListsTranslatedAndItsSecretSealed) {
    auto main = mainWindow();
    core::MessageCapture messages;
    withScreen<TFrmSetBol>(*main, "aUtil_ConfigBol", [&](TFrmSetBol& f) {
        EXPECT_EQ(f.Tabela()->rowCount(), 2);
        QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
        QTest::keyClicks(f.DBCodigo, QStringLiteral("756/1"));
        QTest::keyClicks(f.DBNome, QStringLiteral("Sicoob"));
        QTest::keyClicks(f.DBAgencia, QStringLiteral("43210"));
        QTest::keyClicks(f.DBCliSecret, QStringLiteral("segredo-do-banco"));
        // Both lists are chosen by display text; the stored codes checked below are "U" and 1.
        f.CbDias->setCurrentIndex(f.CbDias->findText(QStringLiteral("Dias úteis")));
        f.CbProtesto->setCurrentIndex(f.CbProtesto->findText(QStringLiteral("Protestar")));
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
        EXPECT_EQ(f.Tabela()->rowCount(), 3);
        // Opened again: the lists show the record and the secret only as a mask.
        f.setCurrentRow(f.Tabela()->findByKey({{"filial", "001"}, {"codigo", "756/1"}}));
        QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
        EXPECT_EQ(f.CbDias->currentText(), "Dias úteis");
        EXPECT_EQ(f.CbProtesto->currentText(), "Protestar");
        // The field shows a mask. Confirming with the mask untouched still leaves the stored
        // secret unsealing to the original text, as the engine check at the end shows.
        EXPECT_NE(f.DBCliSecret->text(), "segredo-do-banco");
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    });
    db::Query q(conn(), "SELECT filial, tdias, protestar, cli_secret, ambiente FROM configbol WHERE codigo = '756/1'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("filial"), "001");
    EXPECT_EQ(q.str("tdias"), "U");
    EXPECT_EQ(q.toInt("protestar"), 1);
    // ambiente is never set on the screen, so 1 is the value a new account receives.
    EXPECT_EQ(q.toInt("ambiente"), 1);
    EXPECT_TRUE(q.str("cli_secret").startsWith("enc1:"));
    EXPECT_FALSE(q.str("cli_secret").contains("segredo"));
    // The engine gets the secret back for the bank.
    const SlipAccount a = account(QStringLiteral("756/1"));
    // A separate context on another connection, with Dirdados set to the temp folder, drives the
    // engine outside the screens.
    core::AppContext c(openAnother());
    c.session().Dirdados = tempPath() + QLatin1Char('/');
    TRIRiBoletoFCFortes layout;
    TFrmUtilBoletos engine(c, layout);
    // Config_BoletoWs loads the account into the engine's web-service settings, where the secret
    // appears unsealed.
    engine.Config_BoletoWs(a);
    EXPECT_EQ(engine.Boleto().Cedente().CedenteWS().ClientSecret(), "segredo-do-banco");
}

ZC_DB_TEST_SUITE(SlipScreensTest);

}  // namespace
