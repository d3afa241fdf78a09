// The event entries of the main window open their screens.
#include "shell/ShellFixture.h"

#include "common/ModalWindow.h"
#include "core/widgets/Lookups.h"
#include "events/forms/FrmVdCgr.h"
#include "events/forms/FrmZeraCgr.h"
#include "orders/forms/FrmPed.h"

#include "core/widgets/Messages.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

class EventsMenuTest : public test::ShellDbTest {};

// Builds a fresh main window and logs in again for each entry, because the entries are checked
// under different editions.
TEST_P(EventsMenuTest, EntriesOpenTheirScreens) {
    addBranch("01", "Matriz");
    setObs("6");   // the installation sells on credit: the donation entry is there
    addUser("ANA", "pw", {"impcgr", "zeracgr", "vdcgr", "audcgr", "lpcgr", "rcgrev", "movcgr", "cupomcgr", "crediario", "doacaocred", "etiqcgr", "expcgr", "avcgr"});
    // The cfg row ties the installation to branch "01", which addBranch created above, and
    // register "1".
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    core::MessageCapture messages;
    // The event computer's edition has the purge; the others have the event menu.
    struct E { const char* edition; const char* id; const char* text; };
    const E entries[] = {
        {"Parvino", "aImpCgr_Vendas", "Importação de Vendas"}, {"Parvino", "aImpCgr_Quanro", "Importação QUANRO"},
        {"Kebrun", "aZeraCgr", "Zera Congresso/Evento"},      {"Parvino", "aVendasCgr", "Venda em Congresso/Evento"},
        {"Parvino", "aAuditoriaCgr", "Auditoria"},             {"Parvino", "aListaPrCgr", "Lista de Preços"},
        {"Parvino", "aCaixaCgr_Res", "Resumo Diário de Congresso/Evento"},
        {"Parvino", "aCaixaCgr_Mov", "Movimento Diário de Congresso/Evento"},
        {"Parvino", "aNFPosCgr", "Nota Fiscal Posterior/Lote"},
        {"Parvino", "aDoacaoVend", "Doação por Vendedor"},
        {"Parvino", "aEtiqCgr", "Impressão de Etiquetas"},
        {"Parvino", "aExpCgr_Estoque", "Exportação de Estoque"},
        {"Parvino", "aExpCgr_Dados", "Exportação de dados"},
        {"Parvino", "aVdPerCgr", "Vendas por Período"},
        {"Parvino", "aVdFpgCgr", "Vendas por Forma de Pagto"}};
    for (const auto& [edition, id, text] : entries) {
        TFrmPrincipal main(context(QString::fromLatin1(edition)));
        Login login(main.context());
        ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
        main.AtivaMenu(login.concluir());
        // Tags any failure below with the action's id.
        SCOPED_TRACE(id);
        QAction* a = main.menus()->action(id);
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        QString opened;
        // Queued before trigger, because trigger blocks inside the modal dialog's own event loop.
        // This zero-delay timer fires there, records the window title plus the text of any
        // LblProcesso label after a "|", and closes the dialog so trigger returns. If no modal
        // widget is active, opened stays empty and the expectation below fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = w->windowTitle();
                if (auto* l = w->findChild<QLabel*>("LblProcesso")) opened += "|" + l->text();
                w->close();
            }
        });
        a->trigger();
        EXPECT_TRUE(opened.contains(QString::fromUtf8(text)) || opened.startsWith(QString::fromUtf8(text))) << opened.toStdString();
    }
}
TEST_P(EventsMenuTest, EventSaleOpensTheCounterOnTheAnonymousConsumerOfTheEvent) {
    addBranch("01", "Matriz");
    addUser("ANA", "pw", {"vdcgr"});
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('EV0001', 'C', 'FEIRA DO LIVRO'), ('000001', 'C', 'CONSUMIDOR')");
    // Gives EV0001 an order with op 'E' in the logged-in branch "01".
    conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, filial, vlped) VALUES (100, 'E', 'EV0001', 'C', '01', 10)");
    TFrmPrincipal main(context(QStringLiteral("Parvino")));
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    core::MessageCapture messages;
    QString title, party, cgr, op;
    // Both modal handlers are registered before the menu action fires. The hub handler runs first,
    // and its click on BtnOK opens the counter, whose handler runs and closes it before that click
    // returns to the hub.
    auto counter = test::OnModal(QStringLiteral("FrmPed"), [&](QWidget* w) {
        auto* f = static_cast<orders::TFrmPed*>(w);
        title = f->windowTitle();
        party = f->engine().header().CLIFORN;
        cgr = f->engine().header().CGR;
        // Read while the counter is still open, so it holds the operation the session was given
        // for this sale.
        op = main.context().session().Op;
        f->close();
    });
    auto hub = test::OnModal(QStringLiteral("FrmVdCgr"), [&](QWidget* w) {
        auto* h = static_cast<events::TFrmVdCgr*>(w);
        QLineEdit* code = h->DBCF->codeEdit();
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("EV0001"));
        QTest::keyClick(code, Qt::Key_Tab);
        // The event is looked up once the field is left; on a busy machine that may take a moment.
        EXPECT_TRUE(QTest::qWaitFor([&] { return h->DBCF->code() == QLatin1String("EV0001"); }, 5000));
        // The click returns only after the counter it opened has been handled and closed by the
        // handler above.
        QTest::mouseClick(h->BtnOK, Qt::LeftButton);
        EXPECT_TRUE(h->isVisible());   // the hub stays for the next sale
        h->close();
    });
    main.menus()->action(QStringLiteral("aVendasCgr"))->trigger();
    EXPECT_TRUE(hub.ran());
    EXPECT_TRUE(counter.ran());
    // The title carries the event's code and name, while the order's party is the anonymous
    // consumer "000001" and CGR keeps the event code.
    EXPECT_EQ(title, QStringLiteral("Venda em Congresso/Evento - EV0001   FEIRA DO LIVRO"));
    EXPECT_EQ(party, QStringLiteral("000001"));
    EXPECT_EQ(cgr, QStringLiteral("EV0001"));
    EXPECT_EQ(op, QStringLiteral("Venda Cgr"));
}
TEST_P(EventsMenuTest, ZeraCongressoAsksForTheSupportAccountsPassword) {
    addBranch("01", "Matriz");
    addUser("ANA", "pw", {"zeracgr"});
    // The account added here without permissions is the one whose password the purge screen asks
    // for.
    addUser("DASKER", "Suporte#1");
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    TFrmPrincipal main(context(QStringLiteral("Kebrun")));
    Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    core::MessageCapture messages;
    // Collects one message per attempt. The first refusal shows that the password comparison is
    // case-sensitive, and the third attempt gets past the password to the stock check, which finds
    // no stock among the rows this test added.
    QStringList shown;
    auto zera = test::OnModal(QStringLiteral("FrmZeraCgr"), [&](QWidget* w) {
        auto* f = static_cast<events::TFrmZeraCgr*>(w);
        // Tried in order: the support password in the wrong case, the logged-in user's own
        // password, and the exact support password; each message is recorded after its click.
        for (const char* typed : {"suporte#1", "pw", "Suporte#1"}) {
            f->Senha->setText(QString::fromLatin1(typed));
            QTest::mouseClick(f->BtnOK, Qt::LeftButton);
            shown << messages.lastText();
        }
        f->close();
    });
    main.menus()->action(QStringLiteral("aZeraCgr"))->trigger();
    // ASSERT, so the message list is not compared when the screen never opened.
    ASSERT_TRUE(zera.ran());
    // The user's own password is not the support password; the support account's, as typed, is.
    EXPECT_EQ(shown, (QStringList{"Digite a senha para continuar.", "Digite a senha para continuar.", "Não existe estoque disponível"}));
}
ZC_DB_TEST_SUITE(EventsMenuTest);
