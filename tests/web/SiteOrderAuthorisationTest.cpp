// The authorisation screen of web-shop orders: authorise a card order, confirm a slip order with the
// branch's slip fee, refuse a card, cancel for lack of payment; the database checked afterwards.
#include "ShellFixture.h"

#include "core/widgets/Messages.h"
#include "web/FrmAutSite.h"
#include "web/FrmTrocaFPG.h"
#include "web/FrmFinSite.h"
#include "web/FrmPendSite.h"
#include "core/forms/FrmPreview.h"

#include <QComboBox>
#include "core/widgets/DateEdit.h"

#include <QComboBox>
#include <QSpinBox>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::web;

// Fixture for the site-order authorisation screens. It seeds branch "01" with a slip fee of 2.50,
// the card form CC and the slip form BR, status 1 and two customers. It then adds four site orders
// dated today, each worth 100 with one line of 2 x 50. Orders 10, 11 and 12 belong to branch "01".
// Order 13 belongs to branch "02", which is never added, so the tests can check that it is
// filtered out.
class SiteOrderAuthorisationTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        ShellDbTest::SetUp();
        // Returns before seeding when the base fixture skipped the test or failed fatally, so no
        // inserts run for a test that will not go on.
        if (IsSkipped() || HasFatalFailure()) return;
        addBranch("01", "Matriz");
        // The slip fee that the slip case expects to see added: 100 + 2.50 gives the 102,50 shown
        // and the 102.5 booked.
        conn().execute("UPDATE empresa SET vlbolsite = 2.5");
        // CC is seeded with parc 'S' and BR with 'N'. When the payment change switches order 12 to
        // BR, its seeded 2 instalments are expected to become 1.
        conn().execute("INSERT INTO fpg (codigo, nome, parc) VALUES ('CC', 'CARTAO', 'S'), ('BR', 'BOLETO', 'N')");
        conn().execute("INSERT INTO stsite (codigo, nome) VALUES (1, 'AGUARDANDO')");
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('100001', 'C', 'ANA', 'RJ'), ('100002', 'C', 'BIA', 'SP')");
        // env is null in all four rows below and is bound as a null QVariant, so every order
        // starts with no env value and status 1.
        struct O { int nped; int nsite; const char* fpg; const char* ndocto; const char* env; const char* filial; };
        const QDate today = QDate::currentDate();
        // Order 10 is a card with a 16-digit ndocto and order 11 a slip with an empty ndocto.
        // Order 12 is a card with a 15-digit ndocto, and order 13 is a card in the other branch.
        // Their nsite values 501 to 504 are the numbers that the payment-change search and the
        // movfin checks use.
        for (const O& o : {O{10, 501, "CC", "4111000011112222", nullptr, "01"}, O{11, 502, "BR", "", nullptr, "01"},
                           O{12, 503, "CC", "411100001111222", nullptr, "01"}, O{13, 504, "CC", "", nullptr, "02"}}) {
            conn().execute("INSERT INTO ctrped (nped, op, filial, cliforn, dtped, vlped, fpg, parc, ndocto, env, stsite, nsite, "
                           "vendedor, usuario) VALUES (:n, 'O', :f, '100001', :d, 100, :fpg, 2, :doc, :env, 1, :s, 'SITE', 'SITE')",
                           {{":n", o.nped}, {":f", o.filial}, {":d", today}, {":fpg", o.fpg}, {":doc", o.ndocto},
                            {":env", o.env ? QVariant(o.env) : QVariant()}, {":s", o.nsite}});
            // Every order gets its line in branch '01', even order 13. Qtde 2 at 50 matches vlped
            // 100, and after authorisation the stock reservation is expected to equal this qtde.
            conn().execute("INSERT INTO orc (nped, filial, nbook, di, qtde, prunit) VALUES (:n, '01', '000011', 'D', 2, 50)", {{":n", o.nped}});
        }
        // The context is built after seeding. The user name set here is the value that
        // authorisation is expected to record in usautoriza.
        ctx = context();
        ctx->session().vUsuario = QStringLiteral("ANA");
    }
    void TearDown() override {
        // Releases the context before the base fixture tears itself down.
        ctx.reset();
        ShellDbTest::TearDown();
    }
    // Reads the first column of a one-row query as an int, so it serves both COUNT(*) and single
    // int columns. A null result converts to 0.
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }
    QString one(const QString& sql) { return conn().scalar(sql).toString(); }
    // Scans every grid row and selects each row whose first column parses to nped. If none
    // matches, no selectRow call is made and the earlier selection stays.
    static void selectOrder(TFrmAutSite& f, int nped) {
        for (int r = 0; r < f.GrdManutencao->rowCount(); ++r)
            if (f.GrdManutencao->item(r, 0)->text().toInt() == nped) f.GrdManutencao->selectRow(r);
    }
    std::unique_ptr<core::AppContext> ctx;
    // Collects every message the forms show during one test. Checks such as size() == 1 therefore
    // count from the start of the test, not from the last action.
    core::MessageCapture messages;
};

// One form instance is driven through a card authorisation, a slip confirmation, a repeated
// authorisation, two refusals and two cancellations. Each step depends on the database state that
// the steps before it left.
TEST_P(SiteOrderAuthorisationTest, AuthoriseRefuseAndCancel) {
    TFrmAutSite form(*ctx);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Site - Autorização/Confirmação de Recebimentos"));
    // Orders 10, 11 and 12 are listed; order 13 of branch "02" is not.
    ASSERT_EQ(form.GrdManutencao->rowCount(), 3);  // the other branch's order is not listed

    // Card: authorised, the full card number cut to its last four digits, lines reserved, paid.
    selectOrder(form, 10);
    // BtnAlterar switches the page control to its edit page, index 1, for the selected row.
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    ASSERT_EQ(form.PageControl->currentIndex(), 1);
    EXPECT_EQ(form.LblNumero->text(), QStringLiteral("Nr Autorização:"));
    // For a card the fee label stays hidden; the slip case below shows it.
    EXPECT_FALSE(form.Vlboleto->isVisible());
    QTest::keyClicks(form.DBAutoriza, "AUT999");
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    // On failure, prints the first captured message so the cause is visible.
    EXPECT_TRUE(messages.shown.empty()) << (messages.shown.empty() ? "" : messages.shown.front().text.toStdString());
    // A card authorisation is expected to move the order from status 1 to status 2.
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 10"), 2);
    EXPECT_EQ(one("SELECT env FROM ctrped WHERE nped = 10"), QStringLiteral("P"));
    // The 16-character card number 4111000011112222 is expected to be stored as its last four
    // characters, "2222".
    EXPECT_EQ(one("SELECT ndocto FROM ctrped WHERE nped = 10"), QStringLiteral("2222"));
    EXPECT_EQ(one("SELECT autoriza FROM ctrped WHERE nped = 10"), QStringLiteral("AUT999"));
    EXPECT_EQ(one("SELECT usautoriza FROM ctrped WHERE nped = 10"), QStringLiteral("ANA"));
    EXPECT_EQ(one("SELECT baixa FROM orc WHERE nped = 10"), QStringLiteral("R"));
    // Reserve 2 is the qtde of order 10's only line. No other order of this book has been
    // authorised yet.
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000011' AND filial = '01'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM logsite WHERE nped = 10 AND stsite = 2"), 1);
    // The booked total equals vlped, 100, with no fee added for a card.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT SUM(vlvencto) FROM movfin WHERE nsite = 501").toDouble(), 100.0);

    // Slip: the fee is shown and booked; status 3.
    selectOrder(form, 11);
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    EXPECT_EQ(form.LblNumero->text(), QStringLiteral("Nr Boleto:"));
    EXPECT_TRUE(form.Vlboleto->isVisible());
    // The fee line is built as vlped 100,00 plus fee 2,50, giving 102,50, written with comma
    // decimals.
    EXPECT_EQ(form.Vlboleto->text(), QStringLiteral("+  Vl Boleto: 2,50  =  Total: 102,50"));
    QTest::keyClicks(form.DBAutoriza, "123456");
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    // Confirming a slip is expected to give status 3, not the 2 of a card authorisation.
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 11"), 3);
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT SUM(vlvencto) FROM movfin WHERE nsite = 502").toDouble(), 102.5);

    // Authorising again an order another workstation already moved changes nothing more.
    selectOrder(form, 10);
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    // Size 1 shows that the two earlier authorisations showed no message, and that this refusal
    // comes from opening order 10 while it is in status 2.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Este pedido já foi autorizado"));

    // Refusal is for cards only.
    selectOrder(form, 11);
    // Only order 11's status and env are put back to their seeded values, so it is again a
    // status-1 order waiting for payment. The expected message is the card-only one, and its
    // status stays 1.
    conn().execute("UPDATE ctrped SET env = NULL, stsite = 1 WHERE nped = 11");
    QTest::mouseClick(form.BtnCancelar2, Qt::LeftButton);
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Esta operação deve ser utilizada somente com cartões."));
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 11"), 1);
    selectOrder(form, 12);
    QTest::mouseClick(form.BtnCancelar2, Qt::LeftButton);
    // Refusing card order 12 is expected to give status 4. Its 15-digit ndocto stays whole, unlike
    // the authorised card, whose number was cut to four digits.
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 12"), 4);
    EXPECT_EQ(one("SELECT ndocto FROM ctrped WHERE nped = 12"), QStringLiteral("411100001111222"));

    // Cancelled for lack of payment.
    form.EdtPesquisa->setText("11");
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(form.GrdManutencao->rowCount(), 1);
    form.GrdManutencao->selectRow(0);
    // The timer must be queued before the click. BtnExcluir opens a modal cancel dialog whose
    // event loop runs this zero-delay timer, which picks lack of payment and presses OK. If no
    // such dialog is active, the lambda does nothing.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<TFrmCancSite*>(QApplication::activeModalWidget())) {
            d->RbFaltaPagto->setChecked(true);
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        }
    });
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    // Cancelling for lack of payment is expected to set status 5, env 'C' and baixa 'C' on the
    // line, and to write one log row with status 5.
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 11"), 5);
    EXPECT_EQ(one("SELECT env FROM ctrped WHERE nped = 11"), QStringLiteral("C"));
    EXPECT_EQ(one("SELECT baixa FROM orc WHERE nped = 11"), QStringLiteral("C"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM logsite WHERE nped = 11 AND stsite = 5"), 1);
    // A cancelled order cannot be cancelled again.
    conn().execute("UPDATE ctrped SET stsite = 1 WHERE nped = 11");
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(form.GrdManutencao->rowCount(), 1);
    form.GrdManutencao->selectRow(0);
    QTest::mouseClick(form.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Pedidos com status não podem ser cancelados."));
}

TEST_P(SiteOrderAuthorisationTest, PaymentChangeBeforeAuthorisation) {
    // Giving order 10 an authorisation code makes the search for its nsite 501 below end in the
    // refusal message.
    conn().execute("UPDATE ctrped SET autoriza = 'AUT1' WHERE nped = 10");
    TFrmTrocaFPG form(*ctx);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Troca forma de Pagto"));
    // An authorised order cannot change.
    QTest::keyClicks(form.Pedido, "501");
    // Return in the order field runs the search by site order number.
    QTest::keyClick(form.Pedido, Qt::Key_Return);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Este pedido já foi autorizado/recebido e não pode ser alterado"));
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    // Because the refused search loaded no order, OK finds nothing to save and asks for the
    // fields.
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Preencha os campos antes de continuar"));

    form.Pedido->clear();
    // 503 is the nsite of order 12, the card order with status 1 and no code.
    QTest::keyClicks(form.Pedido, "503");
    QTest::keyClick(form.Pedido, Qt::Key_Return);
    EXPECT_EQ(form.LblCliente->text(), QStringLiteral("ANA"));
    EXPECT_EQ(form.LblValor->text(), QStringLiteral("100,00"));
    // Picks BR by its item data, not by its position. The form name label is expected to follow
    // the choice.
    form.DBFPG->setCurrentIndex(form.DBFPG->findData(QStringLiteral("BR")));
    EXPECT_EQ(form.LblNomeFpg->text(), QStringLiteral("BOLETO"));
    QTest::keyClicks(form.DBNDocto, "BOL77");
    // The number typed after the search does not redirect the change.
    form.Pedido->setText("501");
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    EXPECT_EQ(one("SELECT fpg FROM ctrped WHERE nped = 12"), QStringLiteral("BR"));
    // Instalments go from the seeded 2 to 1 after the switch to BR.
    EXPECT_EQ(count("SELECT parc FROM ctrped WHERE nped = 12"), 1);
    EXPECT_EQ(one("SELECT ndocto FROM ctrped WHERE nped = 12"), QStringLiteral("BOL77"));
    // The payment change is expected to set status 11 and to write one log row with that status.
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 12"), 11);
    EXPECT_EQ(one("SELECT fpg FROM ctrped WHERE nped = 10"), QStringLiteral("CC"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM logsite WHERE nped = 12 AND stsite = 11"), 1);
    // The order field is cleared after a successful change.
    EXPECT_TRUE(form.Pedido->text().isEmpty());
}

TEST_P(SiteOrderAuthorisationTest, ShippingAndDelivery) {
    // 20: invoiced (97), its sale without a tracking code; 21: status 99, the sale's code known.
    const QDate today = QDate::currentDate();
    // Builds two shipped orders, i = 0 and 1. Each inserts nped 20+i with nsite 600+i, a log row
    // holding invoice 300+i, the invoice row tying that number to sale 900+i, and the sale itself.
    // Order 20 has status 97 and a sale with no tracking code. Order 21 has status 99 and a sale
    // coded BR111.
    for (int i = 0; i < 2; ++i) {
        const int nped = 20 + i, nsite = 600 + i, nf = 300 + i, sale = 900 + i, st = i == 0 ? 97 : 99;
        conn().execute("INSERT INTO ctrped (nped, op, filial, cliforn, dtped, vlped, fpg, stsite, nsite, vendedor, usuario, env) "
                       "VALUES (:n, 'O', '01', '100001', :d, 80, 'CC', :st, :s, 'SITE', 'SITE', 'F')",
                       {{":n", nped}, {":d", today}, {":st", st}, {":s", nsite}});
        conn().execute("INSERT INTO logsite (nsite, stsite, nped, nf, serie, tpnf, vendedor, portal, arq) "
                       "VALUES (:s, :st, :n, :nf, '1', 'NE', 'SITE', 'SITE', 'LOG5.TXT')",
                       {{":s", nsite}, {":st", st}, {":n", nped}, {":nf", nf}});
        conn().execute("INSERT INTO nfiscal (nped, nf, serie, tpnf) VALUES (:sale, :nf, '1', 'NE')", {{":sale", sale}, {":nf", nf}});
        // The sale's rastreamento is null for i = 0 and 'BR111' for i = 1. This decides whether
        // the tracking field below is editable.
        conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped, rastreamento, transp) "
                       "VALUES (:sale, '2', '100001', 'C', '01', :d, :r, '00001')",
                       {{":sale", sale}, {":d", today}, {":r", i == 0 ? QVariant() : QVariant("BR111")}});
    }
    TFrmFinSite form(*ctx);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Alteração de Status - Envio/Entrega"));
    // Both shipped orders are listed, and the selection below treats row 0 as order 20.
    ASSERT_EQ(form.GrdManutencao->rowCount(), 2);

    // A delivery date without a tracking code is refused.
    form.GrdManutencao->selectRow(0);
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    // With no tracking code on the sale, the field is left editable.
    EXPECT_FALSE(form.DBRastreamento->isReadOnly());
    form.DBDtEntrega->setDate(today);
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("O campo Rastreamento é obrigatório"));
    // The refused save leaves status 97 unchanged.
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 20"), 97);
    // The code typed: sent, written into the sale.
    form.DBDtEntrega->clear();
    QTest::keyClicks(form.DBRastreamento, "OB123456789BR");
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    // Status goes from 97 to 198, and the typed code is written into sale 900, not into the order.
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 20"), 198);
    EXPECT_EQ(one("SELECT rastreamento FROM ctr WHERE nped = 900"), QStringLiteral("OB123456789BR"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM logsite WHERE nped = 20 AND stsite = 198"), 1);

    // Known code and status 99: sent then delivered in one OK; the latest row is marked to be sent again.
    form.EdtSite->setText("601");
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(form.GrdManutencao->rowCount(), 1);
    form.GrdManutencao->selectRow(0);
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    // The sale already has a code, so the field is read-only and shows it.
    EXPECT_TRUE(form.DBRastreamento->isReadOnly());
    EXPECT_EQ(form.DBRastreamento->text(), QStringLiteral("BR111"));
    form.DBDtEntrega->setDate(today);
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    // One OK with a delivery date goes from 99 through 198 to 199, with a log row for each. Only
    // the 199 row is expected to have arq null.
    EXPECT_EQ(count("SELECT stsite FROM ctrped WHERE nped = 21"), 199);
    EXPECT_EQ(count("SELECT COUNT(*) FROM logsite WHERE nped = 21 AND stsite IN (198, 199)"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM logsite WHERE nped = 21 AND stsite = 199 AND arq IS NULL"), 1);
    // The delivered order no longer appears after the save.
    EXPECT_EQ(form.GrdManutencao->rowCount(), 0);  // delivered orders leave the list
}

TEST_P(SiteOrderAuthorisationTest, PendingReportListsEveryBranch) {
    // Status 5 exists only so that the combo can offer it; no order has that status.
    conn().execute("INSERT INTO stsite (codigo, nome) VALUES (5, 'CANCELADO')");
    TFrmPendSite form(*ctx);
    form.show();
    // No rows for the status: a message, no report.
    form.StSite->setCurrentIndex(form.StSite->findData(5));
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1u);
    // For a status with no orders, a message is shown and no preview opens.
    EXPECT_EQ(messages.shown.back().text, QStringLiteral("Não existem pedidos com estes critérios"));

    form.StSite->setCurrentIndex(form.StSite->findData(1));
    // Choosing status 1 fills the status name label from stsite.
    EXPECT_EQ(form.LblStSite->text(), QStringLiteral("AGUARDANDO"));
    QStringList texts;
    // Queued before the click because the preview opens modally. The timer copies every page's
    // text and then closes the preview, so the click can return.
    QTimer::singleShot(0, [&texts] {
        if (auto* pv = qobject_cast<core::TFrmPreview*>(QApplication::activeModalWidget())) {
            for (int p = 0; p < pv->document().pageCount(); ++p) texts << pv->document().pageTexts(p);
            pv->close();
        }
    });
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("Pendências do Site"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Status: 1 - AGUARDANDO")));
    // All four seeded orders are counted, the other branch's included. 400,00 is their four values
    // of 100 summed.
    EXPECT_TRUE(all.contains(QStringLiteral("Qtde Pedidos: 4")));  // the other branch's order too
    EXPECT_TRUE(all.contains(QStringLiteral("400,00"))) << all.toStdString();
}

ZC_DB_TEST_SUITE(SiteOrderAuthorisationTest);
