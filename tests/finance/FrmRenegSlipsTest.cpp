// Reissuing slips from the renegotiation desk: a preview stores each marked slip in its receivable
// (amount with interest, due date, slip number) exactly as a print would; a receivable whose stored
// slip gets another number is written off and replaced; the refusals write nothing.
#include "FinanceFixture.h"

#include "boletos/component/print/BoletoFCFortes.h"
#include "core/widgets/Messages.h"
#include "finance/forms/FrmReneg.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

namespace {

class PreviewCount : public boletos::TRIRiBoletoFCFortes {
public:
    // The pointer is not owned and must outlive the layout; the fixture passes the address of its
    // own previews member.
    explicit PreviewCount(int* n) : m_n(n) {}

protected:
    // Preview and print raise the same counter, so the count cannot tell one from the other.
    void mostrarPreview(const report::ReportDocument&, const QString&) override { ++*m_n; }
    void enviarParaImpressora(const report::ReportDocument&, QPrinter&) override { ++*m_n; }

private:
    int* m_n;
};

}  // namespace

class FrmRenegSlipsTest : public FinanceTest {
protected:
    // Seeds one slip account and one new receivable on top of the base fixture, then records the
    // keys the tests mark.
    void SetUp() override {
        FinanceTest::SetUp();
        // A skipped or failed base setup returns before any insert runs.
        if (IsSkipped() || HasFatalFailure()) return;
        // The session's data directory is pointed at the test's temporary path, with a trailing
        // separator.
        ctx->session().Dirdados = tempPath() + QLatin1Char('/');
        // The single account for branch 01, coded 237/09 with 5 protest days; the test expects it
        // picked on its own and its 5 days in the memo text.
        conn().execute("INSERT INTO configbol (filial, codigo, nome, agencia, conta, convenio, carteira, localpg, multa, juros, "
                       "diasprot, seq) VALUES ('01', '237/09', 'Bradesco', '12345', '0012345', '1234567', '09', "
                       "'Pagável em qualquer banco', 2, 0.1, 5, 41)");
        // Order 700 receivable worth 100 base plus 10 increase, so 110 to pay, due five days from
        // today, with no slip number yet.
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, nped, fpg, baixa, dtlcto, dtvencto, dtpgto, vlvencto, vlacresc, "
                       "vlpgto, compl) VALUES ('C', 'C', '000077', '01', 700, 'BR', 'N', :d, :d2, :d3, 100, 10, 110, '01')",
                       {{":d", today}, {":d2", today.addDays(5)}, {":d3", today.addDays(5)}});
        // Read as the highest nreg straight after the insert, so it names the row just written.
        fresh = conn().scalar("SELECT MAX(nreg) FROM movfin").toInt();
        // The base fixture's receivable on order 500; the scalar takes its single row.
        old = conn().scalar("SELECT nreg FROM movfin WHERE nped = 500").toInt();
    }
    // Installs the counting layout before the form is shown, then types the customer code and
    // Return to load its open slips.
    void open(TFrmReneg& f) {
        // Each call of makeLayout builds a fresh PreviewCount, and every one of them bumps the
        // same previews member, so previews counts layout calls across the whole test.
        f.makeLayout = [this] { return std::unique_ptr<boletos::TRIRiBoletoFCClass>(std::make_unique<PreviewCount>(&previews)); };
        f.show();
        QTest::keyClicks(f.DBCF, "000077");
        QTest::keyClick(f.DBCF, Qt::Key_Return);
    }
    // Scans every row and keeps the last one whose nregExt matches, then clicks and double-clicks
    // that row's first cell; an ASSERT failure here ends only this helper, not the calling test.
    void dclick(TFrmReneg& f, int nreg) {
        int row = -1;
        for (int i = 0; i < f.rows().size(); ++i)
            if (f.rows().at(i).nregExt == nreg) row = i;
        ASSERT_GE(row, 0);
        QTableWidget* g = f.DBGrid1;
        const QPoint p = g->visualItemRect(g->item(row, 0)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    }
    // previews counts layout calls; fresh and old are the nregs captured in SetUp.
    int previews = 0, fresh = 0, old = 0;
};

TEST_P(FrmRenegSlipsTest, PreviewStoresTheSlipsAndReplacesAReceivableWhoseSlipChanges) {
    core::MessageCapture messages;
    TFrmReneg f(*ctx);
    open(f);
    EXPECT_EQ(f.DBSetBol->currentData().toString(), "237/09");   // the only account is chosen
    EXPECT_EQ(f.Memo1->toPlainText(), "SUJEITO A PROTESTO APÓS 5 DIAS DO VENCIMENTO.");
    // With nothing marked, the preview is refused before any layout is built.
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Marque os boletos que deseja emitir");
    EXPECT_EQ(previews, 0);

    dclick(f, fresh);
    dclick(f, old);   // its stored slip came from no account of ours: it gets a new number
    // Two marked slips yield one preview, so the counter tracks clicks on the button, not slips.
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(previews, 1);
    // Once the slips are issued the rows are no longer counted in the total.
    EXPECT_EQ(f.Total->text(), "0,00");

    auto& db = conn();
    db::Query q(db, "SELECT nrobanco, banco, vlpgto, vlacresc, dtpgto, dt_docto, baixa, rem FROM movfin WHERE nreg = :n");
    q.bind(":n", fresh).exec();
    ASSERT_TRUE(q.next());
    const QString number = q.str("nrobanco");
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(q.str("banco"), "237/09");
    // 110 is the seeded 100 base plus 10 increase, stored as it would be printed.
    EXPECT_EQ(q.money("vlpgto"), Mn("110"));
    EXPECT_EQ(q.date("dtpgto"), today.addDays(5));
    // The issue date is the real current date, not the fixture's today.
    EXPECT_EQ(q.date("dt_docto"), QDate::currentDate());
    EXPECT_EQ(q.str("baixa"), "N");

    // The old receivable is written off with baixa 'E' rather than changed in place.
    EXPECT_EQ(db.scalar("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", old}}).toString(), "E");
    // The replacement is the only other row on order 500; the second next() below checks there is
    // just one.
    db::Query r(db, "SELECT nreg, nrobanco, banco, vlpgto, baixa, nf FROM movfin WHERE nped = 500 AND nreg <> :n");
    r.bind(":n", old).exec();
    ASSERT_TRUE(r.next());
    EXPECT_NE(r.str("nrobanco"), "00012345678");
    EXPECT_NE(r.str("nrobanco"), number);
    EXPECT_EQ(r.str("banco"), "237/09");
    // The replacement keeps the old receivable's value of 100 and its note number 1234.
    EXPECT_EQ(r.money("vlpgto"), Mn("100"));
    EXPECT_EQ(r.str("baixa"), "N");
    EXPECT_EQ(r.toInt("nf"), 1234);
    const int replacement = r.toInt("nreg");
    EXPECT_FALSE(r.next());
    // Every listed row is marked issued with 'I'.
    for (const RenegRow& row : f.rows()) {
        EXPECT_EQ(row.imp, "I");
        EXPECT_NE(row.nregExt, old);   // the row now names the receivable that carries its slip
    }

    // Reissued on the same account the slip keeps its number and its receivable.
    dclick(f, replacement);
    // Double-clicking an already issued row asks whether to reprint instead of marking it.
    EXPECT_EQ(messages.lastText(), "Deseja reimprimir este boleto?.\n");
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_EQ(previews, 2);
    // Reprinting on the same account adds no row to order 500 and leaves the replacement open.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM movfin WHERE nped = 500").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", replacement}}).toString(), "N");
}

TEST_P(FrmRenegSlipsTest, ARegisteredSlipWithNewInterestIsRefused) {
    core::MessageCapture messages;
    // Flags the new receivable as already registered with the bank.
    conn().execute("UPDATE movfin SET rem_banco = 1 WHERE nreg = :n", {{":n", fresh}});
    TFrmReneg f(*ctx);
    open(f);
    // Recomputing interest for every row gives the registered slip a new value before it is
    // marked.
    QTest::mouseClick(f.BtnJurosCli, Qt::LeftButton);
    dclick(f, fresh);
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), kMsgJurosRegistrado);
    EXPECT_EQ(previews, 0);
    // The refusal writes no slip number onto the receivable.
    EXPECT_TRUE(conn().scalar("SELECT nrobanco FROM movfin WHERE nreg = :n", {{":n", fresh}}).toString().isEmpty());
}

ZC_DB_TEST_SUITE(FrmRenegSlipsTest);
