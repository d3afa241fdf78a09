// The renegotiation desk as a user drives it: a customer's open slips loaded by code, two instalments
// marked and closed into an agreement paid in two new instalments; the refusals (single-payment
// instalment, values that do not add up) write nothing; interest for every row.
#include "FinanceFixture.h"

#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/forms/FrmJuros.h"
#include "finance/forms/FrmReneg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

// Customer 000077 gets three order-700 instalments on top of the base fixture's order-500
// receivable; first and second keep the keys of the two open ones.
class FrmRenegTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Order 700: instalment 03 already closed, 01 and 02 open with interest 10 and 30 added.
        slip("03", "E", "100", "0", today.addDays(-60));
        // Open: 100 base plus 10 interest, due 40 days ago.
        first = slip("01", "N", "100", "10", today.addDays(-40));
        // Open: 100 base plus 30 interest, due 20 days ago; marked together with the first, the
        // total is 110 + 130 = 240.
        second = slip("02", "N", "100", "30", today.addDays(-20));
    }
    // Writes one instalment with vlpgto = base + increase, all four dates on the due date, seller
    // V02 with commission 3, and returns the highest nreg as its key.
    int slip(const char* compl_, const char* baixa, const char* base, const char* acresc, const QDate& due) {
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, nped, fpg, baixa, dtlcto, dtvencto, dtpgto, vlvencto, vlacresc, "
                       "vlpgto, compl, vendedor, comissao, dt_docto) VALUES ('C', 'C', '000077', '01', 700, 'BR', :b, :d, :d2, :d3, :v, :a, "
                       ":p, :c, 'V02', 3, :d4)",
                       {{":b", baixa}, {":d", due}, {":d2", due}, {":d3", due}, {":d4", due},
                        {":v", QVariant::fromValue(Mn(base))}, {":a", QVariant::fromValue(Mn(acresc))},
                        {":p", QVariant::fromValue(Mn(base) + Mn(acresc))}, {":c", compl_}});
        return conn().scalar("SELECT MAX(nreg) FROM movfin").toInt();
    }
    void load(TFrmReneg& f) {
        f.show();
        QTest::keyClicks(f.DBCF, "000077");
        QTest::keyClick(f.DBCF, Qt::Key_Return);
    }
    // Returns the first row whose nregExt matches, or -1 when none does.
    int rowOf(TFrmReneg& f, int nreg) {
        for (int i = 0; i < f.rows().size(); ++i)
            if (f.rows().at(i).nregExt == nreg) return i;
        return -1;
    }
    // Clicks the row's ColNped cell, then double-clicks the same point.
    void dclick(TFrmReneg& f, int row) {
        QTableWidget* g = f.DBGrid1;
        const QPoint p = g->visualItemRect(g->item(row, TFrmReneg::ColNped)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    }
    // Fills one payment line of the agreement dialog (method chosen by its text, due date, value)
    // and adds it with the include button.
    static void add(TFrmFatPos& d, const char* fpg, const char* value, const QDate& due) {
        d.DBFpg->setCurrentIndex(d.DBFpg->findText(QString::fromLatin1(fpg)));
        d.EdtVencto->setDate(due);
        d.EdtValor->setValue(Mn(value));
        QTest::mouseClick(d.BtnIncluir, Qt::LeftButton);
    }
    int count(const char* sql) { return conn().scalar(sql).toInt(); }
    int first = 0, second = 0;
};

TEST_P(FrmRenegTest, MarkedInstalmentsBecomeAnAgreement) {
    core::MessageCapture messages;
    TFrmReneg f(*ctx);
    load(f);
    EXPECT_EQ(f.LblCF->text(), "ESCOLA ALFA");
    EXPECT_FALSE(f.DBCF->isEnabled());
    // Three rows: instalments 01 and 02 plus the order-500 receivable.
    ASSERT_EQ(f.DBGrid1->rowCount(), 3);   // the closed instalment is not listed
    dclick(f, rowOf(f, first));
    dclick(f, rowOf(f, second));
    EXPECT_EQ(f.Total->text(), "240,00");

    bool refused = false;
    // The form passes the agreement dialog to runAcordo and takes the returned int as the dialog's
    // result, so the lambda drives the dialog in place of a user.
    f.runAcordo = [&](TFrmFatPos& d) {
        d.show();
        EXPECT_EQ(d.windowTitle(), "Acordo - Renegociação de parcelas");
        EXPECT_EQ(d.LblValor->text(), "Valor: 240,00");
        add(d, "BR", "120", today.addDays(10));
        // 120 + 119.99 = 239.99, one cent short of 240, so OK must refuse and leave the dialog
        // open.
        add(d, "BR", "119.99", today.addDays(40));
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        refused = d.isVisible() && messages.lastText() == kMsgSomaDifere;
        // Selects the second line and answers yes to the confirmation before deleting it.
        d.Grid->setCurrentCell(1, 0);
        messages.answers = {true};
        QTest::mouseClick(d.BtnExcluir, Qt::LeftButton);
        // Replaced by 120, the lines sum to 240 and OK is accepted.
        add(d, "BR", "120", today.addDays(40));
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        return d.result();
    };
    QTest::mouseClick(f.BtnAcordo, Qt::LeftButton);
    EXPECT_TRUE(refused);

    auto& db = conn();
    // Three closed instalments: 03 from the start, plus 01 and 02 closed by the agreement.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE nped = 700 AND baixa = 'E'"), 3);
    // The two closed instalments are linked in agrfin under group 2, the same group the new
    // instalments carry.
    EXPECT_EQ(count("SELECT COUNT(*) FROM agrfin WHERE grupo = 2"), 2);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM agrfin WHERE grupo = 2 AND nreg IN (:a, :b)", {{":a", first}, {":b", second}}).toInt(), 2);
    db::Query q(db, "SELECT compl, vlvencto, vlacresc, vlpgto, dtpgto, dtvencto, grupo, descricao, fpg, vendedor, caixa, filial "
                    "FROM movfin WHERE nped = 700 AND baixa = 'N' ORDER BY compl");
    q.exec();
    // The new instalments take the numbers after the highest existing one, 03.
    const QStringList compls{"04", "05"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.str("compl"), compls.at(i));
        // Each new instalment gets 100 principal and 20 increase: the 200 principal and 40
        // interest closed are split evenly across the two lines.
        EXPECT_EQ(q.money("vlvencto"), Mn("100"));
        EXPECT_EQ(q.money("vlacresc"), Mn("20"));
        EXPECT_EQ(q.money("vlpgto"), Mn("120"));
        EXPECT_EQ(q.date("dtpgto"), today.addDays(i == 0 ? 10 : 40));
        EXPECT_EQ(q.date("dtvencto"), today.addDays(-40));   // the first closed instalment's due date
        EXPECT_EQ(q.toInt("grupo"), 2);
        EXPECT_EQ(q.str("descricao"), "ACORDO - ESCOLA ALFA");
        EXPECT_EQ(q.str("vendedor"), "V02");
        // Every new instalment is expected to carry cash register 1.
        EXPECT_EQ(q.str("caixa"), "1");
    }
    EXPECT_FALSE(q.next());
    // The list is reloaded: the new instalments, unmarked, and the fixture's own slip.
    EXPECT_EQ(f.DBGrid1->rowCount(), 3);
    EXPECT_EQ(f.Total->text(), "0,00");

    // Interest on an agreement instalment counts from the original due date and its base share.
    conn().execute("INSERT INTO configbol (filial, codigo, nome, juros, multa) VALUES ('01', '001/01', 'BB', 0.1, 2)");
    QTest::mouseClick(f.BtnJurosCli, Qt::LeftButton);
    const RenegRow& r = f.rows().at(rowOf(f, db.scalar("SELECT nreg FROM movfin WHERE nped = 700 AND compl = '04'").toInt()));
    // Paid on its own due date, 50 days after the original one: 100 + 5% interest + 2% fine.
    EXPECT_EQ(r.dtpgto, today.addDays(10));
    EXPECT_EQ(r.vlpgto, Mn("107"));
    EXPECT_EQ(r.vlacresc, Mn("7"));
    // A recalculated row gets rem set to 1.
    EXPECT_EQ(r.rem, 1);
}

TEST_P(FrmRenegTest, RefusedAgreementsWriteNothing) {
    core::MessageCapture messages;
    // Marks the second instalment as a single-payment one, which the agreement must refuse.
    conn().execute("UPDATE movfin SET nominal = 'UNICA' WHERE nreg = :n", {{":n", second}});
    TFrmReneg f(*ctx);
    load(f);
    int opened = 0;
    // Counts dialog openings and always rejects, as if the user left the dialog.
    f.runAcordo = [&](TFrmFatPos&) { ++opened; return int(QDialog::Rejected); };
    dclick(f, rowOf(f, first));
    dclick(f, rowOf(f, second));
    QTest::mouseClick(f.BtnAcordo, Qt::LeftButton);
    // The refusal comes before the dialog is built, so opened stays 0.
    EXPECT_EQ(messages.lastText(), kMsgParcelaUnica);
    EXPECT_EQ(opened, 0);
    // Leaving the dialog writes nothing either.
    dclick(f, rowOf(f, second));
    QTest::mouseClick(f.BtnAcordo, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM agrfin"), 0);
    // Only instalment 03, closed from the start, is closed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE baixa = 'E'"), 1);
    // A sum that does not match is refused by the service too, before anything is written.
    QList<RenegRow> rows = f.rows();
    // Marks only the first instalment, with 'S', and clears every other mark.
    for (RenegRow& r : rows) r.imp = r.nregExt == first ? "S" : "";
    // One payment line of 100 against the first instalment's 110 makes the service throw.
    EXPECT_THROW(SaveAgreement(*ctx, "000077", "ESCOLA ALFA", rows, {{"BR", today, Mn("100")}}), core::UserMessageError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM agrfin"), 0);
    // Four rows: the fixture's receivable plus the three seeded instalments.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin"), 4);
}

TEST_P(FrmRenegTest, AgreementOverAnInstalmentSettledMeanwhileIsUndoneWhole) {
    core::MessageCapture messages;
    TFrmReneg f(*ctx);
    load(f);
    dclick(f, rowOf(f, first));
    dclick(f, rowOf(f, second));
    f.runAcordo = [&](TFrmFatPos& d) {
        d.show();
        // A single line of 240 matches the marked total, so only the concurrent change can stop
        // the save.
        add(d, "BR", "240", today.addDays(10));
        // Another workstation settles the second instalment while the dialog is open.
        conn().execute("UPDATE movfin SET baixa = 'S' WHERE nreg = :n", {{":n", second}});
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        return d.result();
    };
    QTest::mouseClick(f.BtnAcordo, Qt::LeftButton);
    // Streams the captured text so a failing run shows what was said.
    EXPECT_TRUE(messages.lastText().contains("alterado por outro usuário")) << messages.lastText().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM agrfin"), 0);
    // The first instalment stays open too: nothing from the agreement survives.
    EXPECT_EQ(conn().scalar("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", first}}).toString(), "N");
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin"), 4);
}

TEST_P(FrmRenegTest, TodosSkipsInstalmentZeroAndCommittedCreditBlocksOnlyTheClick) {
    core::MessageCapture messages;
    // The first instalment gets a discount of 5 and a credit row in credcl pointing to it through
    // nregfin, still open with 'N'.
    conn().execute("UPDATE movfin SET vldesc = 5 WHERE nreg = :n", {{":n", first}});
    conn().execute("INSERT INTO credcl (nreg, cliforn, nregfin, credito, baixa) VALUES (1, '000077', :n, 5, 'N')", {{":n", first}});
    TFrmReneg f(*ctx);
    load(f);
    dclick(f, rowOf(f, first));
    // Marking it by double-click is refused, so the total stays zero.
    EXPECT_EQ(messages.lastText(), kMsgCreditoEmpenhado);
    EXPECT_EQ(f.Total->text(), "0,00");
    QTest::mouseClick(f.BtnTodos, Qt::LeftButton);   // the fixture's slip has no instalment number
    // Marking all covers 01 and 02 despite the credit: 110 + 130 = 240.
    EXPECT_EQ(f.Total->text(), "240,00");
    // The button's text flips after marking all, and a second click unmarks every row.
    EXPECT_EQ(f.BtnTodos->text(), "&Desmarca");
    QTest::mouseClick(f.BtnTodos, Qt::LeftButton);
    EXPECT_EQ(f.Total->text(), "0,00");
}

ZC_DB_TEST_SUITE(FrmRenegTest);

TEST_P(FrmRenegTest, NoteIsRecordedForTheCustomerShown) {
    core::MessageCapture messages;
    conn().execute("INSERT INTO obs_assunto (codigo, nome) VALUES ('01', 'COBRANÇA')");
    TFrmReneg f(*ctx);
    load(f);
    // Switches to the new-note tab before typing.
    f.ObsPages->setCurrentWidget(f.TabNovo);
    QTest::keyClicks(f.MemoNova, "Prometeu pagar sexta");
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    // Saving without a subject is refused and writes nothing.
    EXPECT_EQ(messages.lastText(), "selecione o assunto");
    EXPECT_EQ(count("SELECT COUNT(*) FROM obs_cli"), 0);
    f.CbAssunto->setCurrentIndex(f.CbAssunto->findText("COBRANÇA"));
    // The highlight box is expected to be stored in the flag column.
    f.ChkDestaque->setChecked(true);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    db::Query q(conn(), "SELECT cliente, usuario, assunto, obs, flag FROM obs_cli");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("cliente"), "000077");
    EXPECT_EQ(q.str("usuario"), "ANA");
    EXPECT_EQ(q.str("assunto"), "01");
    EXPECT_EQ(q.str("obs"), "Prometeu pagar sexta");
    EXPECT_TRUE(q.flag("flag"));
    // After saving, the text box is cleared, the view moves to the history tab, and that tab lists
    // the one note.
    EXPECT_TRUE(f.MemoNova->toPlainText().isEmpty());
    EXPECT_EQ(f.ObsPages->currentWidget(), f.TabHist);
    EXPECT_EQ(f.GrdObs->rows().rowCount(), 1);
}

TEST_P(FrmRenegTest, InterestForOneRowWarnsPastTwentyNineDaysAndStillUpdates) {
    core::MessageCapture messages;
    // Interest rate 0.1 and fine 2, read by the interest dialog.
    conn().execute("INSERT INTO configbol (filial, codigo, nome, juros, multa) VALUES ('01', '001/01', 'BB', 0.1, 2)");
    TFrmReneg f(*ctx);
    load(f);
    dclick(f, rowOf(f, first));   // marked: the total follows the new value
    // The form passes the interest dialog to runJuros; pressing OK accepts its defaults.
    f.runJuros = [&](TFrmJuros& j) {
        j.show();
        QTest::mouseClick(j.BtnOK, Qt::LeftButton);
        return j.result();
    };
    QTest::mouseClick(f.BtnJuros, Qt::LeftButton);
    // The first instalment is 40 days past due, over 29, so a warning is shown but the row is
    // still updated.
    EXPECT_EQ(messages.lastText(), "Boleto com data superior a 29 dias do vencimento original\n"
                                   "Utilize Acordo para alterar a parcela e gerar novo boleto.");
    const RenegRow& r = f.rows().at(rowOf(f, first));
    // 110 over 40 days at 0,1% a day plus a 2% fine.
    EXPECT_EQ(r.dtpgto, today);
    // 4% of 110 is 4.40 and 2% is 2.20, so 6.60 is added: increase 10 + 6.60 = 16.60 and value 100
    // + 16.60 = 116.60.
    EXPECT_EQ(r.vlpgto, Mn("116.6"));
    EXPECT_EQ(r.vlacresc, Mn("16.6"));
    EXPECT_EQ(r.rem, 1);
    EXPECT_EQ(f.Total->text(), "116,60");
    // Only the screen's list changes; the receivable is written when its slip is issued.
    EXPECT_EQ(conn().scalar("SELECT vlpgto FROM movfin WHERE nreg = :n", {{":n", first}}).toDouble(), 110.0);
}

TEST_P(FrmRenegTest, CreditIndicatorFollowsBureauFlagAndCollectionType) {
    core::MessageCapture messages;
    struct Case { int spc, tp; const char* label; };
    // The bureau flag beats the collection type; types 1 and 2 get their own labels; with both at
    // zero the indicator is hidden or empty.
    for (const Case& c : {Case{1, 0, "SPC/SERASA"}, Case{0, 1, "Analisar!"}, Case{0, 2, "Excluir!"}, Case{0, 0, ""}}) {
        // Each case updates the customer first and then builds a new form, so the indicator is
        // read on load.
        conn().execute("UPDATE cliforn SET spc = :s, tp_cobranca = :t WHERE codigo = '000077'", {{":s", c.spc == 1}, {":t", c.tp}});
        TFrmReneg f(*ctx);
        load(f);
        // A hidden label is compared as an empty string, so hidden and blank count the same.
        EXPECT_EQ(f.SPCCRED->isVisible() ? f.SPCCRED->text() : QString(), QString::fromUtf8(c.label)) << c.spc << c.tp;
    }
}

TEST_P(FrmRenegTest, InterestTypedInTheGridMovesTheMarkedTotal) {
    core::MessageCapture messages;
    TFrmReneg f(*ctx);
    load(f);
    const int row = rowOf(f, first);
    dclick(f, row);
    // The first instalment alone: 100 + 10.
    EXPECT_EQ(f.Total->text(), "110,00");
    struct Case { const char* typed; const char* total; const char* message; };
    // Typing 25,50 replaces the increase of 10, so 100 + 25.50 = 125.50; "abc" is refused with a
    // message and the total stays at 125.50.
    for (const Case& c : {Case{"25,50", "125,50", ""}, Case{"abc", "125,50", "Valor inválido"}}) {
        messages.clear();
        // Without flushing deletes, findChild could return the previous case's editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the last editor is gone
        f.DBGrid1->setCurrentCell(row, TFrmReneg::ColAcresc);
        // F2 opens the cell editor, Ctrl+A selects the old value so typing replaces it, and Tab
        // commits.
        QTest::keyClick(f.DBGrid1, Qt::Key_F2);
        auto* editor = f.DBGrid1->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, c.typed);
        QTest::keyClick(editor, Qt::Key_Tab);
        // Lets the commit and the recalculated total go through before checking.
        QApplication::processEvents();
        EXPECT_EQ(f.Total->text(), c.total) << c.typed;
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message)) << c.typed;
    }
    // The row's own total cell holds the accepted value after the refused edit.
    EXPECT_EQ(f.DBGrid1->item(row, TFrmReneg::ColTotal)->text(), "125,50");
}
