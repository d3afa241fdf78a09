// The settlement screen driven as a user drives it: a 100,00 slip settled by three cheques, the rows
// written, the receipt read back from its PDF; and a failure in the middle that leaves every table as
// it was.
#include "common/PdfText.h"
#include "FinanceFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/forms/FrmBxTitCart.h"
#include "finance/forms/FrmRRec.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

namespace {

// Selecting all first makes the typed text replace whatever the field held. The closing Return
// commits the entry the way a user would, so an editor that acts on commit sees the value.
void typeInto(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}



}  // namespace

// Each test gets a fresh form on the fixture's data: customer 000077 with one open 100,00
// instalment. `messages` records every message the forms show, and it answers their questions in
// order from `answers`.
class FrmBxTitCartTest : public FinanceTest {
protected:
    // Customer, description, the instalment settled in full, three cheques from number 100 of bank 001.
    void fillThreeCheques(TFrmBxTitCart& f) {
        // Typing the customer code loads that customer's open instalments, and the balance label
        // sums them.
        typeInto(f.EdtCF->codeEdit(), "000077");
        EXPECT_EQ(f.LblSaldo->text(), "Saldo: 100,00");
        typeInto(f.EdtDescr, "baixa escola");
        // The instalments to settle are listed on the second tab, one grid row per instalment.
        f.PGC->setCurrentWidget(f.pg2);
        ASSERT_EQ(f.Grid->rowCount(), 1);
        // Marking all fills the paid column of each row with its full amount due, which gives the
        // settled total below.
        QTest::mouseClick(f.BtnMTodos, Qt::LeftButton);
        EXPECT_EQ(f.Grid->item(0, TFrmBxTitCart::ColValorPg)->text(), "100,00");
        EXPECT_EQ(f.TotalBx->text(), "Baixa: 100,00");
        // OK stays disabled while nothing has been received against the 100,00 settled. It is
        // enabled at the end, once the received total matches.
        EXPECT_FALSE(f.BtnOK->isEnabled());

        f.PGC->setCurrentWidget(f.pg1);
        // Including a payment switches the stacked page to the payment entry page and sets the
        // process label.
        QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
        ASSERT_EQ(f.PgRec->currentWidget(), f.PgDesd);
        EXPECT_EQ(f.LblProcesso->text(), "Recebimento - Inclusão");
        // Choosing CH relabels the document field: the number typed is the first of a run of
        // cheques.
        f.DBFpg->setCurrentIndex(f.DBFpg->findData("CH"));
        EXPECT_EQ(f.LblNDocto->text(), "Nr 1º Cheque:");
        // Three instalments split 100,00 into 33,33 each, and the leftover cent goes to the first
        // cheque (33,34), as the test below checks.
        f.DBParc->setValue(3);
        typeInto(f.DBNDocto, "100");
        // DBCompl takes the bank code, and typing 001 looks up the bank name shown in Lblbanco.
        typeInto(f.DBCompl, "001");
        EXPECT_EQ(f.Lblbanco->text(), "BANCO DO BRASIL");
        typeInto(f.DBValor, "100,00");
        // BtnOK2 posts the cheques to GridDesd, and BtnCanc2 leaves the entry page so the received
        // total is shown.
        QTest::mouseClick(f.BtnOK2, Qt::LeftButton);
        QTest::mouseClick(f.BtnCanc2, Qt::LeftButton);
        EXPECT_EQ(f.TotalRec->text(), "Rec: 100,00");
        EXPECT_TRUE(f.BtnOK->isEnabled());
    }
    core::MessageCapture messages;
};

TEST_P(FrmBxTitCartTest, ThreeChequesSettleTheSlipAndPrintTheReceipt) {
    TFrmBxTitCart f(*ctx);
    f.show();
    fillThreeCheques(f);
    ASSERT_EQ(f.GridDesd->rowCount(), 3);
    // The split traced: 33,34 + 33,33 + 33,33 = 100,00, with the extra cent on row 0. Cheque
    // numbers count up from the 100 typed.
    const char* values[] = {"33,34", "33,33", "33,33"};
    const char* docs[] = {"100", "101", "102"};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        // Column 1 of GridDesd holds the document number and column 5 the value.
        EXPECT_EQ(f.GridDesd->item(r, 1)->text(), docs[r]);
        EXPECT_EQ(f.GridDesd->item(r, 5)->text(), values[r]);
    }

    const QString pdf = tempPath() + "/recibo.pdf";
    // The hook replaces printing, so the receipt is written to a PDF whose text can be read back
    // below.
    f.printReceipt = [&](TFrmRRec& rel) { rel.writePdf(pdf); };
    messages.answers = {true};  // "Imprimir recibo?"
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    // Exactly one message is shown: the print question. A second message would mean an error was
    // reported during the save.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.lastText(), "Imprimir recibo?");
    EXPECT_EQ(f.Recibo->text(), "Recibo: GERAR");   // reset for the next settlement
    EXPECT_EQ(f.TotalRec->text(), "Rec: 0,00");

    auto& db = conn();
    // Every CH row is a payment row written by this settlement. Ordering by nreg puts them in the
    // order they were written, which matches the cheque order.
    db::Query pay(db, "SELECT ndocto, vlpgto, vlvencto, baixa, dtbaixa, nped, nf, nrobanco, descricao, ccusto, vendedor "
                      "FROM movfin WHERE fpg = 'CH' ORDER BY nreg");
    pay.exec();
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(pay.next());
        EXPECT_EQ(pay.str("ndocto"), docs[r]);
        // Payment rows are written as already settled: due and paid values are equal, baixa is S
        // and the settlement date is today.
        EXPECT_EQ(pay.money("vlpgto"), Mn(r == 0 ? "33.34" : "33.33"));
        EXPECT_EQ(pay.money("vlvencto"), pay.money("vlpgto"));
        EXPECT_EQ(pay.str("baixa"), "S");
        EXPECT_EQ(pay.date("dtbaixa"), today);
        // The nped, nf, nrobanco, ccusto and vendedor of the settled BR instalment are repeated on
        // each payment row. The description is stored in upper case although it was typed in lower
        // case.
        EXPECT_EQ(pay.toInt("nped"), 500);
        EXPECT_EQ(pay.toInt("nf"), 1234);
        EXPECT_EQ(pay.str("nrobanco"), "00012345678");
        EXPECT_EQ(pay.str("descricao"), "BAIXA ESCOLA");
        EXPECT_EQ(pay.str("ccusto"), "00.01");
        EXPECT_EQ(pay.str("vendedor"), "V01");
    }
    EXPECT_FALSE(pay.next());
    // The settled instalment is marked E, unlike the S on the payment rows that settled it.
    EXPECT_EQ(db.scalar("SELECT baixa FROM movfin WHERE fpg = 'BR'").toString(), "E");
    // Cash gets one credit per cheque. Its description is the settlement description followed by
    // the customer's name.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM caixa WHERE dc = 'C' AND fpg = 'CH' AND compl = '001' AND "
                        "descricao = 'BAIXA ESCOLA ESCOLA ALFA'").toInt(), 3);
    // Receipt 1 has one ctrrec header carrying the 100,00 total. In recibos it has three C lines,
    // one per cheque, and one D line for the instalment it settled.
    EXPECT_EQ(Money::fromVariant(db.scalar("SELECT valor FROM ctrrec WHERE recibo = 1 AND cliente = '000077'")), Mn("100"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM recibos WHERE recibo = 1 AND dc = 'C' AND nf = 1").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM recibos WHERE recibo = 1 AND dc = 'D'").toInt(), 1);

    // The text is extracted with pdftotext. Setting ZC_DUMP_PDF prints that text, to help when a
    // match fails.
    const QString text = zc::test::PdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext gave no text";
    if (qEnvironmentVariableIsSet("ZC_DUMP_PDF")) qInfo().noquote() << text;
    EXPECT_TRUE(text.contains("Recibo de Baixa de Títulos"));
    EXPECT_TRUE(text.contains("Número: 0001"));
    EXPECT_TRUE(text.contains("000077 - ESCOLA ALFA"));
    EXPECT_TRUE(text.contains("Recebemos deste cliente os seguintes valores:"));
    EXPECT_TRUE(text.contains("para a quitação das notas fiscais/pedidos abaixo relacionados:"));
    // Each cheque line reads type, number, 1, due date and value. The second cheque falls due a
    // month after the first, so only the third's value is checked, because its date moves with the
    // month.
    EXPECT_EQ(zc::test::LineWith(text, "CH 100"), "CH 100 1 " + today.toString("dd/MM/yy") + " 33,34");
    EXPECT_EQ(zc::test::LineWith(text, "CH 101"), "CH 101 1 " + QDate(today.addMonths(1)).toString("dd/MM/yy") + " 33,33");
    EXPECT_EQ(zc::test::LineWith(text, "CH 102").section(' ', -1), "33,33");
    // The instalment line carries its nrobanco, nf and due date (ten days ago), then four amounts.
    EXPECT_EQ(zc::test::LineWith(text, "BR 00012345678"),
              "BR 00012345678 1234 " + today.addDays(-10).toString("dd/MM/yy") + " 100,00 100,00 0,00 100,00");
    // "Total:" appears twice. Occurrence 0 is the payments' total and occurrence 1 is the
    // documents' total, and both must equal 100,00.
    EXPECT_EQ(zc::test::LineWith(text, "Total:", 0), "Total: 100,00");
    EXPECT_EQ(zc::test::LineWith(text, "Total:", 1), "Total: 100,00");
    EXPECT_TRUE(text.contains("LIVRARIA CENTRAL LTDA"));
    EXPECT_TRUE(text.contains("CNPJ: 11.222.333/0001-81"));
    EXPECT_TRUE(text.contains("Descrição: BAIXA ESCOLA"));
    EXPECT_TRUE(text.contains("Obs: Os títulos serão considerados quitados somente após a compensação bancária"));
}

TEST_P(FrmBxTitCartTest, TypedAmountsArePostedOrRefusedInTheGrid) {
    TFrmBxTitCart f(*ctx);
    f.show();
    typeInto(f.EdtCF->codeEdit(), "000077");
    f.PGC->setCurrentWidget(f.pg2);
    // Setting the cell's text directly triggers the grid's edit check. 150,00 is more than the
    // 100,00 due, so it is refused and the cell is reset to 0,00.
    f.Grid->item(0, TFrmBxTitCart::ColValorPg)->setText("150,00");
    EXPECT_EQ(messages.lastText(), "O valor baixado não pode ser maior que o devido");
    EXPECT_EQ(f.Grid->item(0, TFrmBxTitCart::ColValorPg)->text(), "0,00");
    // A whole number with no decimals is accepted. The row total is the paid amount plus interest:
    // 40 + 2,50 = 42,50.
    f.Grid->item(0, TFrmBxTitCart::ColValorPg)->setText("40");
    f.Grid->item(0, TFrmBxTitCart::ColJuros)->setText("2,5");
    EXPECT_EQ(f.Grid->item(0, TFrmBxTitCart::ColTotal)->text(), "42,50");
    EXPECT_EQ(f.TotalBx->text(), "Baixa: 42,50");
    // An over-payment kept as credit joins the settled side.
    typeInto(f.CredCliente, "7,50");
    // 42,50 settled plus 7,50 kept as credit gives 50,00.
    EXPECT_EQ(f.TotalBx->text(), "Baixa: 50,00");
    // OK is still disabled because no payment has been entered to balance the 50,00.
    EXPECT_FALSE(f.BtnOK->isEnabled());
    // Closing with amounts typed asks first; No keeps the screen.
    messages.answers = {false};
    // Closing with entries pending asks for confirmation. Answering false cancels the close, so
    // the form stays visible.
    f.close();
    EXPECT_EQ(messages.lastText(), "Existem lançamentos efetuados. Abandonar?");
    EXPECT_TRUE(f.isVisible());
}

namespace {

// Every row of every table a settlement writes, as text, to compare before and after.
QStringList snapshot(db::Connection& db) {
    // Rows are compared as ordered lists of text, so any row inserted, removed or changed shows up
    // as a difference. numeracao is included, so a number counter that was consumed also counts as
    // a change.
    QStringList out;
    for (const char* sql : {"SELECT nreg, baixa, vlvencto, vlpgto, vlacresc FROM movfin ORDER BY nreg",
                            "SELECT nreg, valor FROM caixa ORDER BY nreg", "SELECT recibo, valor FROM ctrrec ORDER BY recibo",
                            "SELECT nreg, recibo FROM recibos ORDER BY nreg",
                            "SELECT nreg, credito, vlbaixa, baixa FROM credcl ORDER BY nreg",
                            "SELECT chave, numero FROM numeracao ORDER BY chave"}) {
        db::Query q(db, QString::fromLatin1(sql));
        q.exec();
        // The column count is read from the query record, so one loop serves statements of any
        // width.
        const int n = q.record().count();
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < n; ++c) row << q.value(c).toString();
            out << QString::fromLatin1(sql).section(' ', 3, 3) + ": " + row.join('|');
        }
    }
    return out;
}

}  // namespace

TEST_P(FrmBxTitCartTest, FailureInTheMiddleLeavesEveryTableAsItWas) {
    // An unused credit of 10,00 for the customer gives credcl a row that the settlement can
    // change.
    conn().execute("INSERT INTO credcl (nreg, cliforn, nped, dtped, vlnf, credito, vlbaixa, baixa, descricao) VALUES "
                   "(1, '000077', 0, :d, 10, 10, 0, 'N', 'CRED DEV')",
                   {{":d", today}});
    // The snapshot is taken before the form opens, so everything the form writes counts against
    // it.
    const QStringList before = snapshot(conn());
    TFrmBxTitCart f(*ctx);
    f.show();
    fillThreeCheques(f);
    // An over-payment credit too, so every table has a write pending when the failure comes.
    f.CredCliente->setFocus();
    // The 5,00 credit raises the settled total to 105,00, and the 5,00 R$ payment below balances
    // it.
    typeInto(f.CredCliente, "5,00");
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    f.DBFpg->setCurrentIndex(f.DBFpg->findData("R$"));
    typeInto(f.DBValor, "5,00");
    QTest::mouseClick(f.BtnOK2, Qt::LeftButton);
    QTest::mouseClick(f.BtnCanc2, Qt::LeftButton);
    ASSERT_TRUE(f.BtnOK->isEnabled());

    QString failedAt;
    // The settlement passes each step's name to the hook as it writes. Throwing when the name is
    // CREDCL aborts the save after earlier steps have already run.
    f.settlement().stepHook = [&](const QString& step) {
        if (step == QLatin1String("CREDCL")) {
            failedAt = step;
            throw std::runtime_error("disco cheio");
        }
    };
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(failedAt, "CREDCL");
    ASSERT_EQ(messages.shown.size(), 1u);
    // The error message names the step where the save stopped.
    EXPECT_TRUE(messages.lastText().startsWith("Não foi possível gravar a baixa na operação: CREDCL"));
    // Identical snapshots mean every write made before the failure was undone, including any
    // receipt number taken.
    EXPECT_EQ(snapshot(conn()), before);
    // The screen keeps what was typed, so the settlement can be tried again.
    EXPECT_EQ(f.GridDesd->rowCount(), 4);
    f.settlement().stepHook = nullptr;
    messages.answers = {false};
    // Retried without the hook and declining the print question. Receipt number 1 shows that the
    // failed attempt used up no receipt number.
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(conn().scalar("SELECT MAX(recibo) FROM ctrrec").toInt(), 1);
}

ZC_DB_TEST_SUITE(FrmBxTitCartTest);
