// The event hub in audit mode and the audit it opens: the open shipment lines settled as a sale or
// as an adjustment.
#include "EventsFixture.h"

#include "common/ModalWindow.h"
#include "core/widgets/Lookups.h"
#include "events/forms/FrmAudCgr.h"
#include "events/forms/FrmVdCgr.h"
#include "core/forms/FrmModFiltro.h"

#include <QLabel>

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace zc;

// Fixture for the audit tests: on top of the EventsTest data it marks part of the first shipment
// as sold, so the audit sees three open lines.
class EventAuditTest : public EventsTest {
protected:
    // Skipped or failed base setup returns early, so the updates below never run against a
    // database that is not there.
    void SetUp() override {
        EventsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // 7 of the 10 of the first shipment were sold; the second shipment's 000012 line costs 3.333.
        exec("UPDATE movcli SET qtbaixa = 7 WHERE nped = 100");
        // With the 3.333 price, the sale total in the first test carries three decimals while that
        // line's own sale value is stored as 9.99.
        exec("UPDATE movcli SET prunit = 3.333 WHERE nped = 101 AND nbook = '000012'");
    }
    // Runs the hub in audit mode; the audit window, when it opens, presses the given button.
    void audit(const char* button, bool confirm = true) {
        // A new hub on the stack for each call, so every audit starts from a fresh window that is
        // destroyed when audit returns.
        events::TFrmVdCgr hub(*ctx, events::EventHubMode::Auditoria);
        hub.show();
        type(hub.DBCF->codeEdit(), QStringLiteral("EV0001"));
        // One queued answer for the confirmation question that follows the audit button; passing
        // false declines it and nothing is written.
        messages.answers = {confirm};
        // The handler is kept in pending for the whole call, across the BtnOK click that opens the
        // audit window.
        auto pending = test::OnModal(QStringLiteral("FrmAudCgr"), [button](QWidget* w) {
            auto* a = static_cast<events::TFrmAudCgr*>(w);
            // Three open lines: 3 left of the first shipment (10 - 7), plus the 5 of 000011 and
            // the 3 of 000012 in the second shipment.
            EXPECT_EQ(a->DBGrid1->model()->rowCount(), 3);
            QTest::mouseClick(a->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
            // The window is closed only when the button left it open, so the modal loop ends
            // either way.
            if (a->isVisible()) a->close();
        });
        // The audit runs inside this click; the modal handler fires during it.
        QTest::mouseClick(hub.BtnOK, Qt::LeftButton);
    }
};

TEST_P(EventAuditTest, SaleClosesEveryLineAndBooksTheDifference) {
    // BtnVis settles the open lines as a sale, with the confirmation answered yes.
    audit("BtnVis");
    // count reads the first column as an int, here the number of the new sale order, which must
    // follow the fixture orders 100 to 102.
    const int nped = count("SELECT nped FROM ctr WHERE op = '2'");
    ASSERT_GT(nped, 102);
    EXPECT_EQ(value("SELECT cgr FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), "EV0001");
    // 3 x 30 + 5 x 30 + 3 x 3.333 = 249.999, the line of 3.333 at 9.99.
    EXPECT_DOUBLE_EQ(value("SELECT vlped FROM ctr WHERE nped = :n", {{":n", nped}}).toDouble(), 249.999);
    EXPECT_DOUBLE_EQ(value("SELECT vlvenda FROM movcli WHERE nped = :n AND nbook = '000012'", {{":n", nped}}).toDouble(), 9.99);
    // The sale line of the first shipment points back to that shipment's line through nregant and
    // carries the 3 that were still open.
    EXPECT_EQ(count("SELECT qtde FROM movcli WHERE nped = :n AND nregant = (SELECT nreg FROM movcli WHERE nped = 100)", {{":n", nped}}), 3);
    // Each of the three open lines is closed with baixa '2' and qtbaixa raised to its full
    // quantity.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped IN (100, 101) AND baixa = '2' AND qtbaixa = qtde"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = 102 AND baixa IS NULL"), 1);   // other branch
    // The sale books two cash entries, and the credit carries the whole order value.
    EXPECT_EQ(count("SELECT COUNT(*) FROM caixa WHERE nped = :n", {{":n", nped}}), 2);
    EXPECT_DOUBLE_EQ(value("SELECT valor FROM caixa WHERE nped = :n AND dc = 'C'", {{":n", nped}}).toDouble(), 249.999);
    EXPECT_EQ(value("SELECT ccusto FROM movfin WHERE nped = :n", {{":n", nped}}).toString(), "03.012");
    EXPECT_EQ(value("SELECT descricao FROM movfin WHERE nped = :n", {{":n", nped}}).toString(), "Ajuste de Congresso/Evento FEIRA DO LIVRO");
    // A second audit finds nothing open.
    messages.clear();
    events::TFrmVdCgr hub(*ctx, events::EventHubMode::Auditoria);
    hub.show();
    type(hub.DBCF->codeEdit(), QStringLiteral("EV0001"));
    QTest::mouseClick(hub.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem diferenças neste congresso/evento"));
}

TEST_P(EventAuditTest, AdjustmentWritesNoCashAndDecliningChangesNothing) {
    audit("BtnAj", false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op IN ('2', 'H')"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE baixa IS NOT NULL"), 0);
    audit("BtnAj");
    const int nped = count("SELECT nped FROM ctr WHERE op = 'H'");
    ASSERT_GT(nped, 102);
    EXPECT_EQ(value("SELECT obs FROM ctr WHERE nped = :n", {{":n", nped}}).toString(), "Ajuste de Cgr/Evento");
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped IN (100, 101) AND baixa = 'H'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM caixa"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin"), 0);
}

TEST_P(EventAuditTest, HubWithoutEventOrShipments) {
    // An empty code does nothing; an event without shipments has no price list and no sale.
    for (auto mode : {events::EventHubMode::ListaPrecos, events::EventHubMode::VendaCgr}) {
        events::TFrmVdCgr hub(*ctx, mode);
        hub.show();
        bool opened = false;
        // openEventSale is replaced so no sale counter really opens; the flag records any call.
        hub.openEventSale = [&](const QString&, const QString&) { opened = true; };
        messages.clear();
        // With no code typed, the click shows no message at all.
        QTest::mouseClick(hub.BtnOK, Qt::LeftButton);
        EXPECT_TRUE(messages.shown.empty());
        // Customer 000001 exists but has no shipments, so each mode answers with its own message.
        type(hub.DBCF->codeEdit(), QStringLiteral("000001"));
        QTest::mouseClick(hub.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), mode == events::EventHubMode::ListaPrecos
                                           ? QStringLiteral("Não existem lançamentos para este congresso/evento")
                                           : QStringLiteral("Não existem lançamentos disponíveis para este congresso/evento"));
        EXPECT_FALSE(opened);
    }
    // The C button opens the customer register to pick (or include) the event.
    {
        events::TFrmVdCgr hub(*ctx, events::EventHubMode::VendaCgr);
        hub.show();
        // The register window is closed at once; reg.ran() proves that the search button opened
        // it.
        auto reg = test::OnModal(QStringLiteral("FrmCliforn"), [](QWidget* w) { w->close(); });
        QTest::mouseClick(hub.DBCF->searchButton(), Qt::LeftButton);
        EXPECT_TRUE(reg.ran());
    }
    // With shipments the sale opens the counter with the event's label.
    events::TFrmVdCgr hub(*ctx, events::EventHubMode::VendaCgr);
    hub.show();
    QString label;
    // Both arguments are joined with "|" so that one comparison checks the event code and the
    // label, which is the code, three blanks and the name.
    hub.openEventSale = [&](const QString& event, const QString& l) { label = event + "|" + l; };
    type(hub.DBCF->codeEdit(), QStringLiteral("EV0001"));
    QTest::mouseClick(hub.BtnOK, Qt::LeftButton);
    EXPECT_EQ(label, QStringLiteral("EV0001|EV0001   FEIRA DO LIVRO"));
    // The sale mode leaves the hub open, unlike the report mode below, which hides it.
    EXPECT_TRUE(hub.isVisible());
}
TEST_P(EventAuditTest, ReportModesOpenTheReportOnTheEvent) {
    events::TFrmVdCgr hub(*ctx, events::EventHubMode::VendasPeriodo);
    hub.show();
    type(hub.DBCF->codeEdit(), QStringLiteral("EV0001"));
    QString caption;
    // The report form is found by its class name; its filter label shows which event it was opened
    // on.
    auto pending = test::OnModal(QStringLiteral("zc::sales::TFrmCVdPer"), [&caption](QWidget* w) {
        caption = static_cast<core::TFrmModFiltro*>(w)->LblProcesso->text();
        w->close();
    });
    QTest::mouseClick(hub.BtnOK, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("EV0001   FEIRA DO LIVRO"));
    EXPECT_FALSE(hub.isVisible());
}
// Registers the TEST_P cases of this fixture with the suite's parameters.
ZC_DB_TEST_SUITE(EventAuditTest);
