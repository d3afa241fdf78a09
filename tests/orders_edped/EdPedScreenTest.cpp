// The pending-documents browser as a user meets it: opened from its menu entries, filtered, and its
// buttons pressed on the list's rows, with the database checked afterwards.
#include "orders_counter/CounterE2EFixture.h"

#include "core/forms/FrmMotivoCanc.h"
#include "core/widgets/QueryGrid.h"
#include "orders/forms/FrmAlunos.h"
#include "orders/forms/FrmEdPed.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmNaoAtend.h"
#include "orders/forms/FrmSinal.h"
#include "orders/forms/FrmVisResPed.h"
#include "core/forms/FrmPreview.h"
#include "common/ModalWindow.h"
#include "shell/forms/PendingActions.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/MoneyEdit.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QComboBox>
#include <QTableView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace zc;
using namespace zc::orders;
using zc::test::whenModal;

namespace {

class EdPedScreenTest : public zc::test::CounterE2ETest {
protected:
    // Returns early when the base setup skipped or failed. today is captured once, so the inserted
    // rows and the expectations share one date.
    void SetUp() override {
        CounterE2ETest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        today = QDate::currentDate();
    }
    // Inserts a quote header (op 'O'). An empty env is stored as NULL, because *env tests the
    // string's first character.
    void quote(int nped, const char* env, double vlped, const char* party = "000100") {
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env, vlped, vloutros, vlacess) "
                       "VALUES (:n, 'O', :cf, '001', :d, :e, :v, 0, 0)",
                       {{":n", nped}, {":cf", QString::fromLatin1(party)}, {":d", today},
                        {":e", *env ? QVariant(QString::fromLatin1(env)) : QVariant()}, {":v", vlped}});
    }
    // The table name is inserted into the SQL so that quote, reservation and supplier-order lines
    // share one helper. An empty baixa becomes NULL, qtbaixa starts at 0 and vlvenda is prunit ×
    // qtde.
    void line(const char* table, int nped, const char* nbook, int qtde, double prunit, const char* baixa = "") {
        conn().execute(QStringLiteral("INSERT INTO %1 (nped, nbook, qtde, qtbaixa, prlista, prunit, vlvenda, baixa, filial, di) "
                                      "VALUES (:n, :b, :q, 0, :pl, :pu, :v, :bx, '001', 'D')")
                           .arg(QLatin1String(table)),
                       {{":n", nped}, {":b", QString::fromLatin1(nbook)}, {":q", qtde}, {":pl", prunit}, {":pu", prunit},
                        {":v", prunit * qtde}, {":bx", *baixa ? QVariant(QString::fromLatin1(baixa)) : QVariant()}});
    }
    // Logs MARIA in as the fixture does, with the browser's entries wired to the fixture's pickers.
    void logIn(const QString& edition = QStringLiteral("Zelcora")) {
        // Replaces the fixture's context with one opened separately, so the edition can differ per
        // test ("Zelcora" by default, "Tamblor" where the reservation and priority buttons are
        // needed).
        ctx = std::make_unique<core::AppContext>(openAnother());
        auto& s = ctx->session();
        s.vSfw = edition;
        s.Dirdados = tempPath() + QLatin1Char('/');
        s.vFilial = QStringLiteral("001");
        s.NrHDLocal = 4242;
        main = std::make_unique<shell::TFrmPrincipal>(std::move(ctx));
        // Both registrations pass wire, so any counter form opened from the counter or
        // pending-document entries uses the fixture's pickers.
        shell::RegisterCounterActions(*main, [this](TFrmPed& f) { wire(f); });
        shell::RegisterPendingActions(*main, [this](TFrmPed& f) { wire(f); });
        shell::Login login(main->context());
        // The login must succeed before AtivaMenu, whose result decides which menu entries are
        // enabled.
        ASSERT_EQ(login.verificar(QStringLiteral("MARIA"), QStringLiteral("pw")).outcome, shell::Login::Outcome::Ok);
        main->AtivaMenu(login.concluir());
    }
    // Opens the browser from a menu entry; fn drives it, then it is closed.
    void browse(const char* action, std::function<void(TFrmEdPed*)> fn) {
        // A missing or disabled entry fails here with the entry's name. The browser is closed with
        // BtnSair if fn leaves it open, and ran shows that it actually opened.
        QAction* a = main->menus()->action(QString::fromLatin1(action));
        ASSERT_TRUE(a && a->isEnabled()) << action;
        bool ran = false;
        whenModal<TFrmEdPed>([&ran, fn](TFrmEdPed* b) {
            ran = true;
            fn(b);
            if (b->isVisible()) b->BtnSair->click();
        });
        a->trigger();
        EXPECT_TRUE(ran) << action;
    }
    // Selects the row whose nped matches. If none does, the test fails instead of acting on
    // whatever row is current.
    static void selectDocument(TFrmEdPed* b, int nped) {
        const report::RowSet& rows = b->GrdManutencao->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, "nped").toInt() == nped) return b->GrdManutencao->setCurrentRow(r);
        ADD_FAILURE() << "document not listed: " << nped;
    }
    // Document numbers in the grid's row order, used to check what the filter lists and in which
    // order.
    static QList<int> listed(TFrmEdPed* b) {
        QList<int> out;
        for (int r = 0; r < b->GrdManutencao->rows().rowCount(); ++r) out << b->GrdManutencao->rows().value(r, "nped").toInt();
        return out;
    }
    bool wasShown(const QString& text) const {
        for (const auto& m : messages.shown)
            if (m.text == text) return true;
        return false;
    }
    QDate today;
};

TEST_P(EdPedScreenTest, QuoteCancelledWithItsReasonAfterAShortOneIsRefused) {
    // Quote 500 is open and has a line, while 501 has env 'F' and counts as finished.
    quote(500, "", 100);
    line("orc", 500, "000010", 2, 50);
    quote(501, "F", 30);
    logIn();
    browse("aOrcamento", [this](TFrmEdPed* b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Orçamentos ao Cliente"));
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(listed(b), (QList<int>{500, 501}));
        // A finished quote is refused before anything is asked.
        selectDocument(b, 501);
        QTest::mouseClick(b->BtnExcluir, Qt::LeftButton);
        // A finished quote is refused with a message, and no reason dialog is opened.
        EXPECT_EQ(messages.lastText(), QStringLiteral("Pedidos finalizados não podem ser excluídos ou cancelados."));

        selectDocument(b, 500);
        bool asked = false;
        whenModal<core::TFrmMotivoCanc>([this, &asked](core::TFrmMotivoCanc* d) {
            asked = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Cancelamento de Orçamento"));
            EXPECT_TRUE(d->LblPed->text().startsWith(QStringLiteral("Orçamento: 500 Data: ")));
            EXPECT_EQ(d->LblCF->text(), QStringLiteral("Cliente: 000100 ANA D'ÁVILA"));
            d->Memo1->setFocus();
            QTest::keyClicks(d->Memo1, QStringLiteral("desistiu"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
            // "desistiu" has 8 characters, below the 15 required, so the dialog stays open.
            // Appending " da compra hoje" brings the reason to 23 characters.
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(messages.lastText(), QStringLiteral("Digite o motivo do cancelamento com no mínimo 15 caracteres"));
            QTest::keyClicks(d->Memo1, QStringLiteral(" da compra hoje"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(b->BtnExcluir, Qt::LeftButton);
        EXPECT_TRUE(asked);
        EXPECT_EQ(listed(b), QList<int>{501});
    });
    // Cancelling deletes the quote's header and lines and writes an audit row with the event
    // CANCORC and the typed reason. Quote 501 stays finished.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE nped = 500"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = 500"), 0);
    EXPECT_EQ(conn().scalar("SELECT tpev FROM auditoria WHERE nped = 500").toString(), QStringLiteral("CANCORC"));
    EXPECT_EQ(conn().scalar("SELECT motivo FROM auditoria WHERE nped = 500").toString(),
              QStringLiteral("desistiu da compra hoje"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE nped = 501 AND env = 'F'"), 1);
}

TEST_P(EdPedScreenTest, LeavingTheReasonDialogCancelsNothing) {
    quote(502, "E", 50);
    // Quote 502 has env 'E' and a line with baixa 'R'. Cancelling the reason dialog must leave
    // both untouched.
    line("orc", 502, "000010", 1, 50, "R");
    logIn();
    browse("aOrcamento", [this](TFrmEdPed* b) {
        b->EdtPesquisa->setText(QStringLiteral("502"));
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(listed(b), QList<int>{502});
        whenModal<core::TFrmMotivoCanc>([](core::TFrmMotivoCanc* d) { QTest::mouseClick(d->BtnCancelar, Qt::LeftButton); });
        QTest::mouseClick(b->BtnExcluir, Qt::LeftButton);
        // A quote with a status is not changed in the counter form.
        QTest::mouseClick(b->BtnAlterar, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Pedidos com status não podem ser alterados.")));
    });
    // The env stays 'E' and no audit row is written, since the reason was never confirmed.
    EXPECT_EQ(conn().scalar("SELECT env FROM ctrped WHERE nped = 502").toString(), QStringLiteral("E"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM auditoria"), 0);
}

TEST_P(EdPedScreenTest, NewQuoteSavedFromIncluirIsTheOneListed) {
    quote(503, "", 10);
    logIn();
    browse("aOrcamento", [this](TFrmEdPed* b) {
        bool opened = false;
        // Incluir opens an empty counter form. The customer is chosen, one product is added and
        // the quote is saved. The browser then filters on the new number, so it is the only quote
        // listed.
        whenModal<TFrmPed>([this, &opened](TFrmPed* f) {
            opened = true;
            QTest::mouseClick(f->BtnCF, Qt::LeftButton);
            addByCode(f, "000010", 2);
            QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
            if (f->isVisible()) f->BtnSair->click();
        });
        QTest::mouseClick(b->BtnIncluir, Qt::LeftButton);
        EXPECT_TRUE(opened);
        const int saved = count("SELECT MAX(nped) FROM ctrped WHERE op = 'O'");
        // The new quote gets a number above the existing 503.
        EXPECT_GT(saved, 503);
        EXPECT_EQ(b->EdtPesquisa->text(), QString::number(saved));
        EXPECT_EQ(listed(b), QList<int>{saved});
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = (SELECT MAX(nped) FROM ctrped)"), 1);
}

TEST_P(EdPedScreenTest, PaymentReservesTheCustomersQuotesAndOpensTheirSale) {
    conn().execute("UPDATE base SET obs = '5'");
    quote(510, "", 100);
    line("orc", 510, "000010", 2, 50);
    quote(511, "", 30);
    line("orc", 511, "000020", 1, 30);
    logIn();
    browse("aOrcamento", [this](TFrmEdPed* b) {
        // In this edition, with this base setting, the payment button is shown and the direct-sale
        // button is hidden for quotes.
        ASSERT_FALSE(b->BtnSinal->isHidden());
        ASSERT_TRUE(b->BtnVenda->isHidden());
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        selectDocument(b, 510);
        whenModal<TFrmSinal>([](TFrmSinal* d) {
            // Both open quotes of customer 000100 are gathered under the selected one.
            EXPECT_EQ(d->LblOrc->text(), QStringLiteral("Orçamento: 510 511 "));
            d->DBFpg->setCurrentIndex(d->DBFpg->findData(QStringLiteral("R$")));
            // A payment of 0 books no financial row but still reserves the quotes and opens their
            // sale.
            zc::test::typeInto(d->valor, QStringLiteral("0"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        int saleLines = -1;
        whenModal<TFrmPed>([&saleLines](TFrmPed* f) {
            saleLines = int(f->engine().activeLines().size());
            // The sale opens with the lines of both quotes, each marked as coming from a quote
            // (OPANT "O"), and its payment method cannot be changed.
            for (const AuxPed* l : f->engine().activeLines()) EXPECT_EQ(l->OPANT, QStringLiteral("O"));
            EXPECT_FALSE(f->DBFpg->isEnabled());
            f->BtnSair->click();
        });
        QTest::mouseClick(b->BtnSinal, Qt::LeftButton);
        EXPECT_EQ(saleLines, 2);
        EXPECT_EQ(listed(b), (QList<int>{510, 511}));
    });
    // Both quotes are marked 'P' with ndocto pointing at quote 510 and their lines reserved ('R').
    // The 2 units of 000010 are held in stock, and the session's mode word is back to the quote
    // browser's.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE env = 'P' AND ndocto = '510'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE baixa = 'R'"), 2);
    EXPECT_EQ(count("SELECT reserva FROM estoque WHERE nbook = '000010' AND filial = '001'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin"), 0);
    EXPECT_EQ(main->context().session().Op, QStringLiteral("Orçamento"));
}

TEST_P(EdPedScreenTest, PaidAmountIsBookedAndThePricesFollowIt) {
    conn().execute("UPDATE base SET obs = '5'");
    conn().execute("UPDATE empresa SET gravar_sair_atorc = 1");   // the company stops at the order
    quote(512, "", 100);
    line("orc", 512, "000010", 2, 50);
    quote(513, "", 50);
    line("orc", 513, "000020", 1, 50);
    logIn();
    browse("aOrcamento", [this](TFrmEdPed* b) {
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        selectDocument(b, 512);
        whenModal<TFrmSinal>([](TFrmSinal* d) {
            d->DBFpg->setCurrentIndex(d->DBFpg->findData(QStringLiteral("R$")));
            // A payment of 120 on quotes totalling 150 scales the prices by 120 / 150 = 0.8, so
            // 100 becomes 80 and 50 becomes 40.
            zc::test::typeInto(d->valor, QStringLiteral("120,00"));
            whenModal<TFrmFat>([](TFrmFat* f) {
                zc::test::typeInto(f->VlReais, QStringLiteral("120,00"));
                QTest::mouseClick(f->BtnOK, Qt::LeftButton);
            });
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(b->BtnSinal, Qt::LeftButton);
    });
    EXPECT_EQ(conn().scalar("SELECT vlped FROM ctrped WHERE nped = 512").toDouble(), 80.0);
    EXPECT_EQ(conn().scalar("SELECT vlped FROM ctrped WHERE nped = 513").toDouble(), 40.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE env = 'P' AND fpg = 'R$'"), 2);
    // The payment is booked under the selected quote's number, 512.
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT SUM(vlpgto) FROM movfin WHERE norc = 512").toDouble(), 120.0);
    // Stopping at the order queues no sale.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr"), 0);
}

TEST_P(EdPedScreenTest, DeclinedRelatedQuotesStayAsTheyWere) {
    for (int n : {570, 571}) {
        quote(n, "P", 50);
        // Both quotes are already paid and linked through ndocto 570. The false answer queued
        // below declines the question about the related quotes.
        conn().execute("UPDATE ctrped SET ndocto = '570', fpg = 'R$' WHERE nped = :n", {{":n", n}});
        line("orc", n, "000010", 1, 50, "R");
    }
    messages.answers.push_back(false);
    logIn();
    browse("aOrcamento", [this](TFrmEdPed* b) {
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        selectDocument(b, 571);
        whenModal<core::TFrmMotivoCanc>([](core::TFrmMotivoCanc* d) {
            // The reason has 29 characters, above the 15 required, so the dialog closes on OK
            // before the related-quotes question is asked.
            d->Memo1->setPlainText(QStringLiteral("pedido duplicado pelo cliente"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        });
        QTest::mouseClick(b->BtnExcluir, Qt::LeftButton);
        // Declining keeps both quotes listed, still 'P' with their lines reserved.
        EXPECT_EQ(listed(b), (QList<int>{570, 571}));
    });
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrped WHERE env = 'P'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE baixa = 'R'"), 2);
    // The reason was confirmed before the question: its audit row stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM auditoria WHERE nped = 571"), 1);
}

TEST_P(EdPedScreenTest, NotServedDialogGivesTheReasonOrThePlatformStatus) {
    logIn();
    TFrmNaoAtend d(main->context(), main.get());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Produto Não Atendido"));
    // Before the dialog runs no reason is chosen, so motivo() is 0. Clicking button 1 makes it 1.
    EXPECT_EQ(d.motivo(), 0);
    whenModal<TFrmNaoAtend>([](TFrmNaoAtend* w) {
        QTest::mouseClick(w->MotivoGrupo->button(1), Qt::LeftButton);
        QTest::mouseClick(w->BtnOK, Qt::LeftButton);
    });
    ASSERT_EQ(d.exec(), QDialog::Accepted);
    EXPECT_EQ(d.motivo(), 1);
    TFrmNaoAtend edi(main->context(), main.get());
    // UsarStatusEdi hides the reason group, and the chosen platform status is read from
    // statusEdi() instead.
    edi.UsarStatusEdi();
    whenModal<TFrmNaoAtend>([](TFrmNaoAtend* w) {
        EXPECT_TRUE(w->Motivo->isHidden());
        w->StatusNAtd->setCurrentText(QStringLiteral("FORA_CATALOGO"));
        QTest::mouseClick(w->BtnOK, Qt::LeftButton);
    });
    ASSERT_EQ(edi.exec(), QDialog::Accepted);
    EXPECT_EQ(edi.statusEdi(), QStringLiteral("FORA_CATALOGO"));
}

TEST_P(EdPedScreenTest, DirectSaleOfAReservationCopiesItsOpenLines) {
    // A reservation header (op 'R') with no env, so it is still open.
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, vlped, vloutros, vlacess) "
                   "VALUES (520, 'R', '000100', '001', :d, 80, 0, 0)",
                   {{":d", today}});
    line("reserva", 520, "000010", 1, 50);
    line("reserva", 520, "000020", 1, 30);
    logIn(QStringLiteral("Tamblor"));
    browse("aReserva", [this](TFrmEdPed* b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Cadastro de Reservas"));
        // In this edition the direct-sale button is shown for reservations.
        ASSERT_FALSE(b->BtnVenda->isHidden());
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        selectDocument(b, 520);
        int lines = -1;
        whenModal<TFrmPed>([&lines](TFrmPed* f) {
            lines = int(f->engine().activeLines().size());
            // Both open reservation lines are copied into the sale, marked as coming from a
            // reservation (OPANT "R").
            for (const AuxPed* l : f->engine().activeLines()) EXPECT_EQ(l->OPANT, QStringLiteral("R"));
            f->BtnSair->click();
        });
        QTest::mouseClick(b->BtnVenda, Qt::LeftButton);
        EXPECT_EQ(lines, 2);
    });
    // Left without a sale: the reservation stays open, and the browser's mode word is back.
    EXPECT_TRUE(conn().scalar("SELECT env FROM ctrped WHERE nped = 520").isNull());
    EXPECT_EQ(main->context().session().Op, QStringLiteral("Reserva"));
}

TEST_P(EdPedScreenTest, StudentChosenInThePickerFiltersTheQuotes) {
    conn().execute("UPDATE base SET obs = '5'");
    // Two students of customer 000100, with quote 530 tied to student 7 and quote 531 to none.
    conn().execute("INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES (7, '000100', 'CAIO', 'ESC001', '5A'), "
                   "(8, '000100', 'BIA', 'ESC001', '3B')");
    quote(530, "", 10);
    quote(531, "", 20);
    conn().execute("UPDATE ctrped SET aluno = 7 WHERE nped = 530");
    logIn();
    browse("aOrcamento", [](TFrmEdPed* b) {
        // Choosing the student search hides the name field and shows the school field, which the
        // picker fills.
        b->TipoPesq->setCurrentText(QStringLiteral("Aluno"));
        ASSERT_TRUE(b->EdtNome->isHidden());
        ASSERT_FALSE(b->EdtEscola->isHidden());
        whenModal<TFrmAlunos>([](TFrmAlunos* d) {
            // No criterion: every student, by name.
            QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
            ASSERT_EQ(d->Grid->rows().rowCount(), 2);
            // Students are ordered by name, so BIA is row 0 and CAIO, number 7, is row 1.
            EXPECT_EQ(d->Grid->rows().value(0, "nome").toString(), QStringLiteral("BIA"));
            d->Grid->setCurrentRow(1);
            QTest::mouseClick(d->BtnSelecionar, Qt::LeftButton);
        });
        QTest::mouseClick(b->BtnEscola, Qt::LeftButton);
        EXPECT_EQ(b->EdtEscola->text(), QStringLiteral("7"));
        EXPECT_EQ(b->LblEscola->text(), QStringLiteral("CAIO"));
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        // Only the quote tied to the chosen student is listed.
        EXPECT_EQ(listed(b), QList<int>{530});
        // The name column shows the student and series of the row.
        const int nameColumn = 2;
        EXPECT_EQ(b->GrdManutencao->view()->model()->index(0, nameColumn).data().toString(),
                  QStringLiteral("ANA D'ÁVILA / CAIO / 5A"));
    });
}

TEST_P(EdPedScreenTest, CopyIsANewQuoteAndViewChangesNothing) {
    quote(540, "", 100);
    line("orc", 540, "000010", 2, 50);
    logIn();
    browse("aOrcamento", [this](TFrmEdPed* b) {
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        selectDocument(b, 540);
        bool viewed = false;
        whenModal<TFrmPed>([&viewed](TFrmPed* f) {
            viewed = true;
            // Viewing opens the quote read-only: saving is disabled, so is the product code field,
            // and the notes cannot be edited.
            EXPECT_EQ(f->engine().activeLines().size(), 1u);
            EXPECT_EQ(f->LblNPed->text(), QStringLiteral("540"));
            EXPECT_FALSE(f->BtnGravar->isEnabled());
            EXPECT_FALSE(f->EdtCod->isEnabled());
            EXPECT_TRUE(f->Memo1->isReadOnly());
            f->BtnSair->click();
        });
        QTest::mouseClick(b->BtnVisualizar, Qt::LeftButton);
        EXPECT_TRUE(viewed);

        selectDocument(b, 540);
        whenModal<TFrmPed>([](TFrmPed* f) {
            ASSERT_EQ(f->engine().activeLines().size(), 1u);
            // Selecionar copies the quote's lines as new ones (ST "I"). Saving creates a new quote
            // with a higher number, which becomes the only one listed.
            EXPECT_EQ(f->engine().activeLines().front()->ST, QStringLiteral("I"));
            QTest::mouseClick(f->BtnCF, Qt::LeftButton);
            QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
            if (f->isVisible()) f->BtnSair->click();
        });
        QTest::mouseClick(b->BtnSelecionar, Qt::LeftButton);
        const int copy = count("SELECT MAX(nped) FROM ctrped");
        EXPECT_GT(copy, 540);
        EXPECT_EQ(listed(b), QList<int>{copy});
    });
    // The original quote keeps its line of 2 units, and the copy has the same product and
    // quantity.
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = 540 AND qtde = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM orc WHERE nped = (SELECT MAX(nped) FROM ctrped) AND nbook = '000010' AND qtde = 2"), 1);
}

TEST_P(EdPedScreenTest, UrgentQuoteTurnsRedAndBack) {
    quote(550, "P", 100);
    line("orc", 550, "000010", 5, 20, "R");
    // Two pending supplier-order rows for 000010, one of 3 units and one of 5, while the urgent
    // quote's line asks for 5.
    conn().execute("INSERT INTO pedfor (nped, nbook, qtde, filial) VALUES (0, '000010', 3, '001'), (0, '000010', 5, '001')");
    logIn(QStringLiteral("Tamblor"));
    browse("aOrcamento", [this](TFrmEdPed* b) {
        ASSERT_FALSE(b->BtnPriori->isHidden());
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        selectDocument(b, 550);
        QTest::mouseClick(b->BtnPriori, Qt::LeftButton);
        const QModelIndex cell = b->GrdManutencao->view()->model()->index(0, 0);
        // Marking the quote urgent paints its first cell red and links the 5-unit supplier row to
        // quote 550 with priori 1.
        EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_EQ(count("SELECT qtde FROM pedfor WHERE norc = 550 AND priori = 1"), 5);
        selectDocument(b, 550);
        QTest::mouseClick(b->BtnPriori, Qt::LeftButton);
        // Pressing the button again turns the cell black, and the quote header's priori ends at 0.
        EXPECT_EQ(b->GrdManutencao->view()->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    });
    EXPECT_EQ(count("SELECT priori FROM ctrped WHERE nped = 550"), 0);
}

TEST_P(EdPedScreenTest, SupplierOrderOpensWithItsTermsInTheCounterForm) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, fj) VALUES ('F001', 'F', 'EDITORA UM', 'SP', 'J')");
    // Supplier order 560 stores Consignação in obs1, R$ as payment and FOB in obs2. The counter
    // form shows these as index 0 of its three supplier-order combos.
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, vlped, vloutros, vlacess, obs1, fpg, obs2) "
                   "VALUES (560, 'P', 'F001', '001', :d, 50, 0, 0, :o1, 'R$', 'FOB')",
                   {{":d", today}, {":o1", QStringLiteral("Consignação")}});
    line("pedfor", 560, "000010", 1, 50);
    logIn(QStringLiteral("Tamblor"));
    browse("aPedFF", [this](TFrmEdPed* b) {
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        selectDocument(b, 560);
        bool opened = false;
        whenModal<TFrmPed>([&opened](TFrmPed* f) {
            opened = true;
            EXPECT_EQ(f->TpPedFF->currentIndex(), 0);
            EXPECT_EQ(f->TpPgto_PedFF->currentIndex(), 0);
            EXPECT_EQ(f->TpFrete_PedFF->currentIndex(), 0);
            EXPECT_EQ(f->engine().activeLines().size(), 1u);
            f->BtnSair->click();
        });
        QTest::mouseClick(b->BtnAlterar, Qt::LeftButton);
        EXPECT_TRUE(opened);
    });
}

TEST_P(EdPedScreenTest, SupplierOrdersShowTheirOwnButtonsAndNoSeller) {
    logIn(QStringLiteral("Tamblor"));
    browse("aPedFF", [](TFrmEdPed* b) {
        EXPECT_EQ(b->windowTitle(), QStringLiteral("Pedidos ao Fornecedor"));
        // Supplier orders hide the seller field, show and enable the import and analysis buttons,
        // and hide the payment button. The status filter has five choices.
        EXPECT_TRUE(b->DBVendedor->isHidden());
        EXPECT_FALSE(b->BtnImportar->isHidden());
        EXPECT_TRUE(b->BtnImportar->isEnabled());  // the file import of items
        EXPECT_FALSE(b->BtnAnalise->isHidden());
        EXPECT_TRUE(b->BtnAnalise->isEnabled());
        EXPECT_TRUE(b->BtnSinal->isHidden());
        const QList<QAbstractButton*> status = b->RGMostrarGrupo->buttons();
        EXPECT_EQ(status.size(), 5);
    });
}

TEST_P(EdPedScreenTest, ReservationViewCountsItsLinesAndPrintsWithoutTheBranchColumn) {
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, vlped, vloutros, vlacess, obs) "
                   "VALUES (530, 'R', '000100', '001', :d, 210, 0, 0, 'Retirar na loja')",
                   {{":d", today}});
    // 2 reserved, 1 billed ('F') and 4 reserved make 7 units in all, 1 billed and 6 reserved. The
    // value is 2 × 50 + 30 + 4 × 40 = 290.
    line("reserva", 530, "000010", 2, 50, "R");
    line("reserva", 530, "000020", 1, 30, "F");
    line("reserva", 530, "000030", 4, 40, "R");
    logIn(QStringLiteral("Tamblor"));
    QStringList page;
    browse("aReserva", [&page](TFrmEdPed* b) {
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        selectDocument(b, 530);
        ASSERT_TRUE(b->BtnVisualizar->isEnabled());
        bool opened = false;
        whenModal<TFrmVisResPed>([&](TFrmVisResPed* v) {
            opened = true;
            EXPECT_EQ(v->windowTitle(), QStringLiteral("Visualização de Reserva"));
            EXPECT_EQ(v->lblOP->text(), QStringLiteral("Reserva"));
            EXPECT_EQ(v->LblCliente->text(), QStringLiteral("000100 - ANA D'ÁVILA"));
            EXPECT_EQ(v->TQtde->text(), QStringLiteral("7"));
            EXPECT_EQ(v->TFat->text(), QStringLiteral("1"));
            EXPECT_EQ(v->TRes->text(), QStringLiteral("6"));
            EXPECT_EQ(v->TNat->text(), QStringLiteral("0"));
            EXPECT_EQ(v->Total->text(), QStringLiteral("290,00"));
            EXPECT_TRUE(v->Memo->toPlainText().contains(QStringLiteral("Retirar na loja")));
            // Waits for the preview window by class name, keeps the text of its first page and
            // closes it.
            auto preview = zc::test::OnModal("zc::core::TFrmPreview", [&page](QWidget* w) {
                page = static_cast<core::TFrmPreview*>(w)->document().pageTexts(0);
                w->close();
            });
            QTest::mouseClick(v->BtnImp, Qt::LeftButton);
            EXPECT_TRUE(preview.ran());
            QTest::mouseClick(v->BtnSair, Qt::LeftButton);
        });
        QTest::mouseClick(b->BtnVisualizar, Qt::LeftButton);
        EXPECT_TRUE(opened);
    });
    EXPECT_TRUE(page.contains(QStringLiteral("Visualização de Pedido"))) << page.join('|').toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Nº: 530")));
    // The reservation's printout has no branch column.
    EXPECT_FALSE(page.contains(QStringLiteral("Fil")));
    EXPECT_TRUE(page.contains(QStringLiteral("Status: C - Cancelado   E - Esgotado   F - Faturado/Entregue")));
    // Viewing and printing write nothing.
    EXPECT_TRUE(conn().scalar("SELECT env FROM ctrped WHERE nped = 530").isNull());
}

TEST_P(EdPedScreenTest, SupplierOrderViewShowsEachStoredStateAndPrintsTheBranchColumn) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, fj) VALUES ('F001', 'F', 'EDITORA UM', 'SP', 'J')");
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, vlped, vloutros, vlacess) "
                   "VALUES (561, 'P', 'F001', '001', :d, 50, 0, 0)",
                   {{":d", today}});
    // Stored state, quantity and written-off quantity; then the state and written-off quantity shown.
    struct Case { const char* nbook; const char* baixa; int qtde, qtbaixa; const char* st; int shown; };
    // Stored states map to what is shown. 'C' stays C with its full quantity shown, '0' shows C
    // with its qtbaixa, 'E' stays E, and '6' and '5' show F. The not-served total of 8 is the
    // quantities 3, 3 and 2 of the C and E rows, and the billed total of 3 is the F rows' 2 and 1.
    const Case cases[] = {{"000010", "C", 3, 1, "C", 3}, {"000020", "0", 3, 1, "C", 1}, {"000030", "E", 2, 0, "E", 2},
                          {"000040", "6", 2, 2, "F", 2}, {"000050", "5", 1, 1, "F", 1}};
    for (const Case& c : cases) {
        line("pedfor", 561, c.nbook, c.qtde, 10, c.baixa);
        conn().execute("UPDATE pedfor SET qtbaixa = :q WHERE nped = 561 AND nbook = :b",
                       {{":q", c.qtbaixa}, {":b", QString::fromLatin1(c.nbook)}});
    }
    logIn(QStringLiteral("Tamblor"));
    QStringList page;
    browse("aPedFF", [&](TFrmEdPed* b) {
        QTest::mouseClick(b->BtnFiltrar, Qt::LeftButton);
        selectDocument(b, 561);
        whenModal<TFrmVisResPed>([&](TFrmVisResPed* v) {
            EXPECT_EQ(v->lblOP->text(), QStringLiteral("Ped Fornec"));
            const report::RowSet& rows = v->DBGrid1->rows();
            ASSERT_EQ(rows.rowCount(), 5);
            for (int r = 0; r < 5; ++r) {
                EXPECT_EQ(rows.value(r, "ST").toString(), QLatin1String(cases[r].st)) << cases[r].nbook;
                EXPECT_EQ(rows.value(r, "QTBAIXA").toInt(), cases[r].shown) << cases[r].nbook;
            }
            EXPECT_EQ(v->TNat->text(), QStringLiteral("8"));
            EXPECT_EQ(v->TFat->text(), QStringLiteral("3"));
            auto preview = zc::test::OnModal("zc::core::TFrmPreview", [&page](QWidget* w) {
                page = static_cast<core::TFrmPreview*>(w)->document().pageTexts(0);
                w->close();
            });
            QTest::mouseClick(v->BtnImp, Qt::LeftButton);
            QTest::mouseClick(v->BtnSair, Qt::LeftButton);
        });
        QTest::mouseClick(b->BtnVisualizar, Qt::LeftButton);
    });
    // Unlike the reservation, the supplier order's printout includes the branch column.
    EXPECT_TRUE(page.contains(QStringLiteral("Fil"))) << page.join('|').toStdString();
}

ZC_DB_TEST_SUITE(EdPedScreenTest);

}  // namespace
