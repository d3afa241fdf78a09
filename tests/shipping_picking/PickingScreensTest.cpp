// The picking screens as a user drives them: codes typed and Enter pressed, buttons clicked,
// questions answered, and the database checked afterwards.
#include "PickingFixture.h"

#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "core/widgets/DateEdit.h"
#include "shipping/picking/PickingLists.h"
#include "shipping/picking/forms/FrmApanha.h"
#include "shipping/picking/forms/FrmApanha2.h"
#include "shipping/picking/forms/FrmConfPed.h"
#include "shipping/picking/forms/FrmExpedOrc.h"
#include "shipping/picking/forms/FrmFilaPed.h"
#include "shipping/picking/forms/FrmSepPed.h"
#include "shipping/picking/forms/FrmSepProd.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace zc;
using namespace zc::shipping;

namespace {

// Looks a child up by objectName and records a non-fatal failure naming the widget when it is
// missing; the test goes on, and the null pointer is still returned.
template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void type(QWidget& form, const char* box, const QString& text) {
    auto* e = child<QLineEdit>(form, box);
    e->setFocus();
    // Selecting all first makes the typed text replace what is already there, so typing "2" after
    // "3" into QtSep gives 2, not 32. Return then fires the box's Enter handling.
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Records the invoicing requests and answers that the sale was saved.
struct InvoiceRecorder {
    // Each request is stored as "origem cliforn nped", for example "SepProd 000100 11".
    QStringList calls;
    InvoiceHook hook() {
        // The boolean argument is ignored. Only the origin, the party and the order number are
        // recorded.
        return [this](const QString& origem, const QString& cliforn, bool, int nped) {
            calls << QStringLiteral("%1 %2 %3").arg(origem, cliforn).arg(nped);
            return InvoiceOutcome{true, 123, QStringLiteral("1"), QStringLiteral("NE")};
        };
    }
};

}  // namespace

class PickingScreensTest : public test::PickingTest {};

TEST_P(PickingScreensTest, SeparatingByProductWithImmediateExpeditionInvoices) {
    // exped_online = 1 makes the separation itself lead to the invoicing request checked below.
    conn().execute("UPDATE empresa SET exped_online = 1");
    setStock("000001", 10);
    setStock("000002", 10);
    // The second line of 000002 is already fully separated (1 of 1), so only 000001 is left to
    // pick.
    addQuote(11, "000100", minutesAgo(30), {{"000001", 2}, {"000002", 1, 0, 1}});
    ASSERT_EQ(PickingLists(ctx()).BuildNumberedList(false).number, 1);
    // An axatped row for order 11 is expected to be gone once the order is invoiced (checked
    // below).
    conn().execute("INSERT INTO axatped (filial, nreg, nped, nbook, qtde) VALUES ('01', 1, 11, '000001', 2)");
    core::MessageCapture messages;
    InvoiceRecorder invoices;
    TFrmSepProd f(ctx(), invoices.hook());
    f.show();
    EXPECT_EQ(child<QLabel>(f, "LblTitulo")->text(), "Separação de Produtos - Apanha: 1");
    type(f, "EdtCod", "000001");
    EXPECT_EQ(child<QLabel>(f, "LblPedido")->text(), "Pedido: 11");
    EXPECT_EQ(child<QLabel>(f, "LblCliente")->text(), "Cliente: 000100 Livraria Alfa");
    // 3 is more than the 2 the line asks for, so the screen refuses with kMsgQtdeMaior and
    // orc.qtsep stays 0.
    type(f, "QtSep", "3");
    EXPECT_EQ(messages.lastText(), kMsgQtdeMaior);
    EXPECT_EQ(value("SELECT qtsep FROM orc WHERE nped = 11 AND nbook = '000001'").toInt(), 0);
    // The Yes answers the invoicing question. After it come the qtsep write, the 'S' mark, the
    // invoice call, the removal of the axatped rows and the cleared order label.
    messages.answers.push_back(true);
    type(f, "QtSep", "2");
    EXPECT_EQ(value("SELECT qtsep FROM orc WHERE nped = 11 AND nbook = '000001'").toInt(), 2);
    EXPECT_EQ(value("SELECT separado FROM axitsep WHERE nped = 11 AND nbook = '000001'").toString(), "S");
    EXPECT_EQ(invoices.calls, QStringList{"SepProd 000100 11"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM axatped WHERE nped = 11"), 0);
    EXPECT_EQ(child<QLabel>(f, "LblPedido")->text(), "Pedido:");
}

TEST_P(PickingScreensTest, AdministratorClosesTheListOnlyWithItsNumber) {
    setStock("000001", 10);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 2}});
    ASSERT_EQ(PickingLists(ctx()).BuildNumberedList(false).number, 1);
    core::MessageCapture messages;
    TFrmSepProd f(ctx(), {});
    f.show();
    // The number box stays hidden until BtnFechaAp is clicked, and it hides again after a wrong
    // number.
    auto* number = child<QLineEdit>(f, "NFechaApanha");
    EXPECT_FALSE(number->isVisible());
    QTest::mouseClick(child<QPushButton>(f, "BtnFechaAp"), Qt::LeftButton);
    ASSERT_TRUE(number->isVisible());
    // List 1 is the only open list, so "2" is refused and the list stays open.
    type(f, "NFechaApanha", "2");
    EXPECT_EQ(messages.lastText(), kMsgNrDiferente);
    EXPECT_FALSE(number->isVisible());
    EXPECT_EQ(PickingLists(ctx()).OldestOpenList(), 1);
    QTest::mouseClick(child<QPushButton>(f, "BtnFechaAp"), Qt::LeftButton);
    type(f, "NFechaApanha", "1");
    EXPECT_EQ(messages.lastText(), "A apanha 1 foi fechada");
    EXPECT_EQ(PickingLists(ctx()).OldestOpenList(), 0);
    // Closing the list ends the dialog with Accepted.
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_P(PickingScreensTest, SeparatingAnOrderAndInvoicingOnOK) {
    setStock("000001", 10);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    core::MessageCapture messages;
    InvoiceRecorder invoices;
    TFrmSepPed f(ctx(), invoices.hook());
    f.show();
    // Clicking Incluir before an order or customer is chosen only shows a message.
    QTest::mouseClick(child<QPushButton>(f, "BtnIncluir"), Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), kMsgSelecionePedidoCliente);
    type(f, "Nped", "11");
    EXPECT_EQ(child<QLabel>(f, "LblNome")->text(), "Livraria Alfa");
    EXPECT_EQ(child<QLabel>(f, "LblQtPedido")->text(), "3");
    type(f, "EdtCod", "000001");
    // Separating 3 writes 3 to both the order line's qtsep and the stock row's qtsep, and adds one
    // grid row.
    type(f, "EdtQtde", "3");
    EXPECT_EQ(value("SELECT qtsep FROM orc WHERE nped = 11").toInt(), 3);
    EXPECT_EQ(value("SELECT qtsep FROM estoque WHERE nbook = '000001'").toInt(), 3);
    EXPECT_EQ(child<QTableWidget>(f, "Grid")->rowCount(), 1);
    EXPECT_EQ(child<QLabel>(f, "LblAtual")->text(), "3");
    // The Yes answers the invoicing question on OK. The form then resets: the grid is emptied and
    // Nped shows "0".
    messages.answers.push_back(true);
    QTest::mouseClick(child<QPushButton>(f, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(invoices.calls, QStringList{"SepPed 000100 11"});
    EXPECT_EQ(child<QTableWidget>(f, "Grid")->rowCount(), 0);
    EXPECT_EQ(child<QLineEdit>(f, "Nped")->text(), "0");
}

TEST_P(PickingScreensTest, ConferringAnOrderMarksItAndOffersInvoicing) {
    // The line asks 2 and has 2 separated. No stock is set, because the conference only compares
    // the conferred amounts with the separated ones.
    addQuote(11, "000100", minutesAgo(30), {{"000001", 2, 0, 2}});
    core::MessageCapture messages;
    InvoiceRecorder invoices;
    TFrmConfPed f(ctx(), invoices.hook());
    f.show();
    type(f, "Nped", "11");
    EXPECT_EQ(child<QLabel>(f, "LblSeparado")->text(), "2");
    type(f, "EdtCod", "000001");
    // 1 conferred against 2 separated gives the "differs" message and leaves ctrped.conf NULL.
    type(f, "EdtQtde", "1");
    QTest::mouseClick(child<QPushButton>(f, "BtnOK"), Qt::LeftButton);
    EXPECT_TRUE(messages.lastText().contains("Separado: 2   Conferido: 1"));
    EXPECT_TRUE(value("SELECT conf FROM ctrped WHERE nped = 11").isNull());
    // Conferred amounts add up, so a second 1 makes 2, which matches. After the Yes, the order is
    // marked 'S' and invoicing is requested.
    type(f, "EdtCod", "000001");
    type(f, "EdtQtde", "1");
    messages.answers.push_back(true);
    QTest::mouseClick(child<QPushButton>(f, "BtnOK"), Qt::LeftButton);
    EXPECT_EQ(value("SELECT conf FROM ctrped WHERE nped = 11").toString(), "S");
    EXPECT_EQ(invoices.calls, QStringList{"ConfPed 000100 11"});
}

TEST_P(PickingScreensTest, NewCustomerListFillsTheGrid) {
    // Stock 5 covers both demands (3 + 1), so each quote gets a row in the list.
    setStock("000001", 5);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    addQuote(12, "000200", minutesAgo(20), {{"000001", 1}});
    core::MessageCapture messages;
    TFrmApanha f(ctx());
    f.show();
    // Answering No to the question BtnVis asks writes nothing; answering Yes next builds the 2
    // rows.
    messages.answers.push_back(false);
    QTest::mouseClick(child<QPushButton>(f, "BtnVis"), Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM axitsep"), 0);
    messages.answers.push_back(true);
    QTest::mouseClick(child<QPushButton>(f, "BtnVis"), Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM axitsep"), 2);
    auto* grid = child<core::QueryGrid>(f, "Grid");
    EXPECT_EQ(grid->visibleRowCount(), 2);
    EXPECT_FALSE(child<QLabel>(f, "Inicio")->text().isEmpty());
    type(f, "EdtCF", "000200");
    QTest::mouseClick(child<QPushButton>(f, "BtnFiltrar"), Qt::LeftButton);
    EXPECT_EQ(grid->visibleRowCount(), 1);
    EXPECT_EQ(child<QLabel>(f, "LblNome")->text(), "Livraria Beta");
    QTest::mouseClick(child<QPushButton>(f, "BtnLimpar"), Qt::LeftButton);
    EXPECT_EQ(grid->visibleRowCount(), 2);
    EXPECT_EQ(child<QLabel>(f, "LblNome")->text(), "Todos os clientes");
    // The filter takes the code as a whole: the branch "01" is not part of customer "000100".
    addBranchOrder(20, minutesAgo(5), {{"000002", 1}});
    setStock("000002", 3);
    messages.answers.push_back(true);
    // With Repescagem checked, the rebuild also takes branch order 20, whose product 000002 now
    // has stock 3, so the grid holds 3 rows.
    child<QCheckBox>(f, "Repescagem")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(f, "BtnVis"), Qt::LeftButton);
    EXPECT_EQ(grid->visibleRowCount(), 3);
    type(f, "EdtCF", "01");
    QTest::mouseClick(child<QPushButton>(f, "BtnFiltrar"), Qt::LeftButton);
    EXPECT_EQ(grid->visibleRowCount(), 1);
}

TEST_P(PickingScreensTest, AdministratorDeletesTheNewestNumberedList) {
    setStock("000001", 5);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    core::MessageCapture messages;
    {
        // The scoped block destroys BIA's form before the session user is switched back to ANA;
        // the test expects Exclui to be disabled for BIA only.
        ctx().session().vUsuario = QStringLiteral("BIA");
        TFrmApanha2 f(ctx());
        EXPECT_FALSE(child<QPushButton>(f, "BtnExclui")->isEnabled());
    }
    ctx().session().vUsuario = QStringLiteral("ANA");
    TFrmApanha2 f(ctx());
    f.show();
    messages.answers.push_back(true);
    QTest::mouseClick(child<QPushButton>(f, "BtnNovo"), Qt::LeftButton);
    // Building the first numbered list shows "Apanha: 1 - " followed by further text in Inicio.
    EXPECT_TRUE(child<QLabel>(f, "Inicio")->text().startsWith("Apanha: 1 - "));
    EXPECT_EQ(child<core::QueryGrid>(f, "Grid")->visibleRowCount(), 1);
    // The Yes answers the delete question. The rows in axitsep go and the dialog closes with
    // Accepted.
    messages.answers.push_back(true);
    QTest::mouseClick(child<QPushButton>(f, "BtnExclui"), Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "A apanha atual foi excluida");
    EXPECT_EQ(count("SELECT COUNT(*) FROM axitsep"), 0);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_P(PickingScreensTest, OrderServiceBuildsItsQueueFirstThenInvoicesTheSelectedOrder) {
    setStock("000001", 5);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 2}});
    core::MessageCapture messages;
    InvoiceRecorder invoices;
    // No queue yet: the entry builds one (after asking) and does not show the screen.
    OpenOrderService(ctx(), nullptr, invoices.hook(), false);
    // With no queue yet, opening the order service builds one, and that queue holds the single
    // line of quote 11.
    EXPECT_EQ(count("SELECT COUNT(*) FROM axatped"), 1);
    TFrmExpedOrc f(ctx(), invoices.hook(), false);
    ASSERT_TRUE(f.TemOrcDisp());
    f.show();
    auto* grid = child<core::QueryGrid>(f, "Grid");
    ASSERT_EQ(grid->visibleRowCount(), 1);
    // Faturar works on the current row, so row 0 is selected first.
    grid->setCurrentRow(0);
    QTest::mouseClick(child<QPushButton>(f, "BtnFaturar"), Qt::LeftButton);
    EXPECT_EQ(invoices.calls, QStringList{"ExpedOrc 000100 11"});
    // Invoicing removes the order from axatped. With no row left in the grid, BtnVer is disabled.
    EXPECT_EQ(count("SELECT COUNT(*) FROM axatped"), 0);
    EXPECT_EQ(grid->visibleRowCount(), 0);
    EXPECT_FALSE(child<QPushButton>(f, "BtnVer")->isEnabled());
}

TEST_P(PickingScreensTest, PickingQueueRunOverThePeriod) {
    setStock("000001", 5);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 2}});
    core::MessageCapture messages;
    TFrmFilaPed f(ctx());
    f.show();
    // Starting the period yesterday keeps a quote from 30 minutes ago inside it even just after
    // midnight.
    child<core::DateEdit>(f, "EdtInicio")->setDate(QDate::currentDate().addDays(-1));
    child<core::DateEdit>(f, "EdtFim")->setDate(QDate::currentDate());
    messages.answers.push_back(true);
    QTest::mouseClick(child<QPushButton>(f, "BtnNovo"), Qt::LeftButton);
    // The queue holds order 11's requested 2 units in total, and the status reports 1 order, which
    // stock 5 fully serves.
    EXPECT_EQ(count("SELECT SUM(qtde) FROM axfilaped WHERE nped = 11"), 2);
    EXPECT_EQ(child<QLabel>(f, "LblStatus")->text(), "Qtde: 1  Ped OK: 1");
    EXPECT_TRUE(child<QLabel>(f, "Inicio")->text().startsWith("Relatório Atual: "));
}

ZC_DB_TEST_SUITE(PickingScreensTest);
