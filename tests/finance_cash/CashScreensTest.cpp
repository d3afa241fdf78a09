// The cash screens used as a user uses them: typed, clicked, and the database checked afterwards.
#include "CashFixture.h"

#include "common/PdfText.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/CashRegister.h"
#include "finance/forms/FrmAudSdCli.h"
#include "finance/forms/FrmCFCx.h"
#include "finance/forms/FrmDevDinheiro.h"
#include "finance/forms/FrmSgrSup.h"
#include "finance/forms/FrmRMovCx.h"
#include "platform/report/ReportOutput.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace zc;
using namespace zc::finance;

namespace {

// Shared base for the screen tests: it records the message boxes shown and the receipt texts that
// screens send to their output.
class CashScreensTest : public CashTest {
protected:
    // Records each message shown (shown, lastText) and answers each question from the queued
    // answers. A test pushes an answer before the click that asks.
    core::MessageCapture messages;
    QStringList receipt;   // the last receipt text a screen would have shown
    // Counts the receipt callbacks so a test can check that one click printed exactly once.
    int receipts = 0;
    // Sets the session's printer model, then replaces the output's receipt callback. Each call
    // keeps only the latest lines and adds one to the count. The flag argument is ignored.
    void captureReceipts(CashOutput& out) {
        ctx().session().vModImp = "Mini Impressora";
        out.onReceipt = [this](const QStringList& lines, bool) {
            receipt = lines;
            ++receipts;
        };
    }
};

TEST_P(CashScreensTest, WithdrawalDialogRefusesMoreThanTheRegisterHolds) {
    // Puts 80 in cash into the register today, which is the most a cash withdrawal may take.
    entry("R$", "80", ctx().clock().pegaData());
    // Enables the consumer receipt in the session, so confirming the withdrawal leads to the
    // voucher question answered below.
    ctx().session().vImprConsumidor = "cupom";
    TFrmSgrSup f(ctx(), CashMoveKind::Sangria);
    f.show();
    EXPECT_EQ(f.LblCaixa->text(), "Caixa: 01");
    // Withdrawals offer two methods. This matches the withdrawal rules tested beside this file,
    // which accept R$ and CH and refuse CC.
    EXPECT_EQ(f.cmbFPG->count(), 2);
    QStringList voucher;
    // Replaces voucher printing with a capture of the memo lines plus the displayed value.
    // Returning true reports the print as done.
    f.printVoucher = [&](const QStringList& memo, Money v) {
        voucher = memo;
        voucher << v.toDisplay();
        return true;
    };
    // With no value typed, the dialog refuses before any balance check.
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Digite um valor!");
    // One cent above the 80 available for cash.
    TypeIn(f.EdValor, "80,01");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Valor maior do que o disponível no caixa para a forma de pagamento.");
    // A refusal writes no withdrawal row and leaves the dialog open for correction.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sgrsup"), 0);
    EXPECT_TRUE(f.isVisible());

    TypeIn(f.EdValor, "80,00");
    f.MemoOBS->setPlainText("Deposito no banco");
    messages.answers.push_back(true);   // "Imprimir Cupom?"
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    // With the exact amount and the question answered yes, the dialog closes as accepted.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // A withdrawal is stored with tipo 'G', the chosen method and the typed observation.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sgrsup WHERE tipo = 'G' AND fpg = 'R$' AND valor = 80 AND obs = 'Deposito no banco'"), 1);
    EXPECT_EQ(voucher, QStringList({"Deposito no banco", "80,00"}));

    TFrmSgrSup s(ctx(), CashMoveKind::Suprimento);
    // The supply dialog offers fewer methods than the withdrawal dialog.
    EXPECT_EQ(s.cmbFPG->count(), 1);   // supplies enter cash only
}

TEST_P(CashScreensTest, RefundDialogFindsTheDocumentAndPaysItBack) {
    // An open credit of 60 from a sale of 90 for customer 000100, registered under order 610.
    conn().execute("INSERT INTO credcl (nreg, cliforn, nped, dtped, vlnf, credito, vlbaixa, baixa, descricao, filial) VALUES "
                   "(1, '000100', 610, :d, 90, 60, 0, 'N', 'Cred Dev Venda Ped 610', '001')",
                   {{":d", ctx().clock().pegaData()}});
    TFrmDevDinheiro f(ctx());
    f.show();
    EXPECT_FALSE(f.DBFpg->isEnabled());   // a returned sale is paid back in cash
    // Typing a number with no open credit shows the message and fills nothing.
    TypeIn(f.NDoc, "611");
    EXPECT_EQ(messages.lastText(), "Não existe documento de crédito em aberto com este número");
    TypeIn(f.NDoc, "610");
    // The labels show the document's value (90), the customer and the credit still available (60).
    EXPECT_EQ(f.LblValorDoc->text(), "90,00");
    EXPECT_EQ(f.LblCliente->text(), "José da Silva");
    EXPECT_EQ(f.LblDisponivel->text(), "60,00");
    // The amount is prefilled with the whole available credit.
    EXPECT_EQ(f.EdtValor->value(), Cm("60"));
    // Two cents above the available credit, which is beyond the one-cent tolerance tested
    // elsewhere in this document.
    TypeIn(f.EdtValor, "60,02");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "O valor a ser devolvido não pode ser maior que o saldo disponível");
    // The refusal posts nothing to the cash book.
    EXPECT_EQ(count("SELECT COUNT(*) FROM caixa"), 0);
    TypeIn(f.EdtValor, "45,00");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Valor estornado. O cliente deve assinar o documento de crédito como recebido");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The refund writes two cash-book rows for the order: one consuming the credit and one paying
    // it out.
    EXPECT_EQ(count("SELECT COUNT(*) FROM caixa WHERE nped = 610"), 2);
    // The refund is a finance row with a negative payment of the refunded amount.
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT vlpgto FROM movfin WHERE nped = 610")), -Cm("45"));
    // The unrefunded part, 60 − 45 = 15, remains as the one open credit.
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT credito FROM credcl WHERE baixa = 'N'")), Cm("15"));

    // A cancelled quote may go back in another method.
    f.RGTipoOrc->click();
    EXPECT_TRUE(f.DBFpg->isEnabled());
}

// The operator previews and generates the pending closing; a checker confirms it on the same screen.
TEST_P(CashScreensTest, ClosingIsGeneratedAndConfirmedOnTheScreen) {
    // One sale of 50 in cash and one of 40 by cheque, both on register 01.
    sale("000011", 50, pay({{"R$", "50"}}));
    sale("000012", 40, pay({{"CH", "40"}}));
    {
        // The block scope ends the first screen before the database checks and before the second
        // user opens the screen.
        TFrmCFCx f(ctx(), CashEntry::Fechamento);
        captureReceipts(f.Output);
        f.show();
        // Preview and save stay disabled until the filter has run.
        EXPECT_FALSE(f.BtnVis->isEnabled());
        EXPECT_FALSE(f.BtnGravar->isEnabled());
        // No pending closing exists, so the screen offers to generate one.
        QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(f.NrFecha->text(), "GERAR");
        EXPECT_EQ(f.LblProcesso->text(), "Novo Fechamento de Caixa");
        // The preview prints a receipt whose balance, 50 + 40 = 90, counts the cheque as well as
        // the cash.
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        ASSERT_EQ(receipts, 1);
        EXPECT_TRUE(receipt.join('\n').contains("Novo Fechamento de Caixa - "));
        EXPECT_TRUE(receipt.join('\n').contains("Saldo: 90,00"));
        // Saving becomes possible only after a preview.
        ASSERT_TRUE(f.BtnGravar->isEnabled());
        // Declining the confirmation question writes no closing.
        messages.answers.push_back(false);
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ctrcx"), 0);
        messages.answers.push_back(true);
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Accepted);
        // Once saved, the printed receipt is the preview of the new closing, numbered 1.
        EXPECT_TRUE(receipt.join('\n').contains("Prévia do Fechamento de Caixa #1"));
    }
    // The generated closing is pending (fechado = 0) and records the operator who generated it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrcx WHERE nfecha = 1 AND fechado = 0 AND operador = 'ANA'"), 1);
    // Both sales' finance rows are stamped with the new closing number.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE nfecha = 1"), 2);

    // A different user opens the screen as the checker of the pending closing.
    ctx().session().vUsuario = "BETO";
    TFrmCFCx f(ctx(), CashEntry::Fechamento);
    captureReceipts(f.Output);
    f.show();
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    // The filter now finds pending closing 1 instead of offering to generate one.
    EXPECT_EQ(f.NrFecha->text(), "1");
    EXPECT_EQ(f.LblProcesso->text(), "Prévia Fechamento de Caixa");
    EXPECT_FALSE(f.CxFecha->isEnabled());
    EXPECT_FALSE(f.BtnCancelar->isVisible());   // not an administrator
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    messages.answers.push_back(true);
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    // Confirming closes the pending closing and records the checker.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrcx WHERE nfecha = 1 AND fechado = 1 AND conferente = 'BETO'"), 1);
    EXPECT_TRUE(receipt.join('\n').contains("Fechamento de Caixa #1"));
    EXPECT_TRUE(receipt.join('\n').contains("Conferente BETO"));
}

TEST_P(CashScreensTest, AdministratorCancelsThePendingClosing) {
    entry("R$", "10", ctx().clock().pegaData());
    // Generates the pending closing directly, without the screen, as operator ANA.
    GenerateClosing(ctx(), "01", ctx().clock().pegaData(), "ANA");
    // This user is expected to see the cancel button, which the checker in the previous test did
    // not.
    ctx().session().vUsuario = "CHEFE";
    TFrmCFCx f(ctx(), CashEntry::Fechamento);
    f.show();
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_TRUE(f.BtnCancelar->isVisible());
    messages.answers.push_back(true);
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Prévia cancelada");
    // Cancelling removes the pending closing and unstamps every finance row it held.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrcx"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE nfecha IS NOT NULL"), 0);
}

// The report entries: the closing report needs its numbers, the daily movement prints its billing and
// balance as a banded report or as receipt text, and the summary covers the period.
TEST_P(CashScreensTest, CashReportsFromTheirEntries) {
    // Cash sale 50, boleto sale 40, then a cash withdrawal of 10.
    sale("000011", 50, pay({{"R$", "50"}}));
    sale("000012", 40, pay({{"BR", "40"}}));
    PostCashMove(ctx(), CashMoveKind::Sangria, "R$", "Banco", Cm("10"));

    TFrmCFCx rel(ctx(), CashEntry::RelFechamento);
    rel.show();
    // The closing report asks for a register and closing number, not a date.
    EXPECT_FALSE(rel.EdData->isEnabled());
    // With both fields empty, the screen shows two messages in order: register first, then closing
    // number.
    QTest::mouseClick(rel.BtnVis, Qt::LeftButton);
    ASSERT_GE(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[messages.shown.size() - 2].text, "Digite o número do caixa");
    EXPECT_EQ(messages.lastText(), "Digite o número do fechamento");
    TypeIn(rel.EdCaixa, "01");
    // Closing 7 does not exist for register 01.
    TypeIn(rel.EdNFecha, "7");
    QTest::mouseClick(rel.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não existe fechamento com este número");

    TFrmCFCx mov(ctx(), CashEntry::MovDiario);
    mov.show();
    // The daily movement works by date and register, so the closing-number field is hidden.
    EXPECT_TRUE(mov.EdNFecha->isHidden());
    TypeIn(mov.EdCaixa, "01");
    const QString pdf = tempPath() + "/movimento.pdf";
    // Writes the prepared report to a PDF, whose text is then searched.
    mov.Output.onReport = [&](core::TFrmModRel& r, bool) { report::writePdf(r.prepare(), pdf); };
    QTest::mouseClick(mov.BtnVis, Qt::LeftButton);
    const QString text = test::PdfText(pdf);
    EXPECT_TRUE(text.contains("Movimento do Dia")) << text.toStdString();
    // Billing covers both sales, 50 + 40.
    EXPECT_TRUE(text.contains("Faturamento: 90,00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Entradas: 40,00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Sangrias")) << text.toStdString();

    captureReceipts(mov.Output);
    // The summarised option prints only the totals per method.
    mov.RbResumido->click();
    QTest::mouseClick(mov.BtnImp, Qt::LeftButton);
    ASSERT_EQ(receipts, 1);
    EXPECT_TRUE(receipt.join('\n').contains(" - Resumido"));
    EXPECT_FALSE(receipt.join('\n').contains("Cx  Pedido"));   // only the totals per method

    // Another register's day has nothing to show.
    TypeIn(mov.EdCaixa, "05");
    QTest::mouseClick(mov.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não há movimento nas condições informadas. Verifique!");

    TFrmCFCx res(ctx(), CashEntry::ResumoMovDiario);
    captureReceipts(res.Output);
    // Resets the count, because the earlier receipt printed by the daily movement screen was
    // already counted.
    receipts = 0;
    res.show();
    res.DtInicio->setDate(ctx().clock().pegaData());
    res.DtFim->setDate(ctx().clock().pegaData());
    QTest::mouseClick(res.BtnVis, Qt::LeftButton);
    ASSERT_EQ(receipts, 1);
    // The summary total is the 50 cash sale alone; the boleto sale is a receivable and is not
    // counted as a receipt.
    EXPECT_TRUE(receipt.join('\n').contains("Total:                                     50,00"));
}

// The balance audit finds the customer whose cash book and receivables differ; the balance listing
// needs open receivables in its period.
TEST_P(CashScreensTest, CustomerBalanceScreens) {
    TFrmAudSdCli audit(ctx());
    audit.show();
    // With no cash-book rows for any customer, the audit finds no difference.
    QTest::mouseClick(audit.BtnNovoRel, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não foram encontradas diferenças de saldo");
    // A 60 debit in the cash book with no matching receivable creates a difference for 000100.
    conn().execute("INSERT INTO caixa (dc, data, valor, cliforn, filial) VALUES ('D', :d, 60, '000100', '001')",
                   {{":d", ctx().clock().pegaData()}});
    // Clears earlier messages so the next check proves that the second run showed none.
    messages.clear();
    QTest::mouseClick(audit.BtnNovoRel, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty());
    // The counter shows how many customers differ.
    EXPECT_EQ(audit.LblContador->text(), "1");
    const QString pdf = tempPath() + "/saldo.pdf";
    audit.Output.onReport = [&](core::TFrmModRel& r, bool) { report::writePdf(r.prepare(), pdf); };
    QTest::mouseClick(audit.BtnVis, Qt::LeftButton);
    const QString text = test::PdfText(pdf);
    EXPECT_TRUE(text.contains("José da Silva")) << text.toStdString();
    EXPECT_TRUE(text.contains("Quantidade de clientes: 1")) << text.toStdString();

    TFrmCSdCli balance(ctx());
    balance.show();
    // The balance listing finds no open receivables in its period and says so.
    QTest::mouseClick(balance.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não existem valores em aberto neste período");
}

}  // namespace

// Instantiates the parameterised suite for the fixture.
ZC_DB_TEST_SUITE(CashScreensTest);
