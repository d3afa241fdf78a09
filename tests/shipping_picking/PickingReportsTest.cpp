// The banded reports of the picking screens, previewed from their buttons.
#include "PickingFixture.h"

#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"
#include "shipping/picking/PickingLists.h"
#include "shipping/picking/forms/FrmApanha.h"
#include "shipping/picking/forms/FrmApanha2.h"
#include "shipping/picking/forms/FrmAudSep.h"
#include "shipping/picking/forms/FrmExpedOrc.h"
#include "shipping/picking/forms/FrmRelAtPed.h"
#include "shipping/picking/OrderService.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/QueryGrid.h"

#include <QLabel>
#include <QRadioButton>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zc;
using namespace zc::shipping;

namespace {

// Clicks the button and returns the text of the first page of the preview it opens.
QString PreviewText(QPushButton* button) {
    // The timer has to be queued before the click, because the click only returns after the modal
    // preview closes.
    QString text;
    QTimer::singleShot(0, [&] {
        // When the modal widget is not a TFrmPreview, text stays empty, and the caller's
        // contains() checks fail with the empty text printed.
        if (auto* p = qobject_cast<core::TFrmPreview*>(QApplication::activeModalWidget())) {
            // Only page 0 is read, with its text pieces joined by newlines, so the checks only see
            // what fits on the first page.
            text = p->document().pageTexts(0).join(QLatin1Char('\n'));
            p->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return text;
}

}  // namespace

class PickingReportsTest : public test::PickingTest {};

TEST_P(PickingReportsTest, CustomerListGroupsByPartyWithStockAndBranchesNamed) {
    // The fixture gives stock 10 of 000001, quote 11 asks 3 and branch order 20 asks 2, so both
    // fit and the customer list holds 2 rows.
    setStock("000001", 10);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    addBranchOrder(20, minutesAgo(20), {{"000001", 2}});
    ASSERT_EQ(PickingLists(ctx()).BuildCustomerList(false).rows, 2);
    // This third row, with cliforn '999999' and an empty name, belongs to neither the quote nor
    // the branch order; the preview is expected to show it under the ESTOQUE heading checked
    // below.
    conn().execute("INSERT INTO axitsep (filial, nped, cliforn, nomecli, nbook, title, qtde) VALUES ('01', 0, '999999', '', '000003', 'O CORTICO', 1)");
    TFrmApanha f(ctx());
    f.show();
    const QString text = PreviewText(f.findChild<QPushButton*>("BtnImp"));
    // The preview text is streamed into the failure message so a mismatch shows the whole page.
    EXPECT_TRUE(text.contains("Cliente: 000100 - Livraria Alfa")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cliente: 01 - Matriz"));
    EXPECT_TRUE(text.contains("Cliente: ESTOQUE"));
    EXPECT_TRUE(text.contains("DOM CASMURRO - 2 ed"));
}

TEST_P(PickingReportsTest, AuditPreviewsSeparatedLinesOrSaysThereAreNone) {
    core::MessageCapture messages;
    TFrmAudSep f(ctx());
    f.show();
    // With no quote in the database, Visualizar shows kMsgNadaSeparado instead of opening a
    // preview.
    QTest::mouseClick(f.findChild<QPushButton*>("BtnVisualizar"), Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), kMsgNadaSeparado);
    // The fourth field of the line is the quantity already separated (2 of 3), which is what the
    // audit reports.
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3, 0, 2}});
    // The totals line is computed from the current sale price, so prunit is set to a known value
    // first.
    conn().execute("UPDATE orc SET prunit = 10");
    const QString text = PreviewText(f.findChild<QPushButton*>("BtnVisualizar"));
    EXPECT_TRUE(text.contains("Auditoria de Produtos Separados - ")) << text.toStdString();
    EXPECT_TRUE(text.contains("DOM CASMURRO - ASSIS"));
    EXPECT_TRUE(text.contains("Totais (utilizando preço de venda atual):"));
}

TEST_P(PickingReportsTest, NumberedListPrintsByPublisherAndByLocation) {
    setStock("000001", 10);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    core::MessageCapture messages;
    TFrmApanha2 f(ctx());
    f.show();
    // The answer Yes is queued for the question BtnNovo asks before it builds the numbered list.
    messages.answers.push_back(true);
    QTest::mouseClick(f.findChild<QPushButton*>("BtnNovo"), Qt::LeftButton);
    const QString byPublisher = PreviewText(f.findChild<QPushButton*>("BtnEdTit"));
    EXPECT_TRUE(byPublisher.contains("Editora: ED0001 - Editora Um")) << byPublisher.toStdString();
    const QString byLocation = PreviewText(f.findChild<QPushButton*>("BtnLocal"));
    EXPECT_TRUE(byLocation.contains("A1")) << byLocation.toStdString();
    EXPECT_TRUE(byLocation.contains("DOM CASMURRO - 2 ed"));
}

TEST_P(PickingReportsTest, OrderServiceFiltersAndSummarisesByClass) {
    setStock("000001", 10);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 2}});
    addQuote(12, "000200", minutesAgo(20), {{"000001", 2}, {"000002", 4}});
    // TemOrcDisp() below needs the queue to be built before the form exists.
    ASSERT_EQ(OrderService(ctx()).BuildQueue().outcome, BuildOutcome::Built);
    core::MessageCapture messages;
    TFrmExpedOrc f(ctx(), {}, false);
    ASSERT_TRUE(f.TemOrcDisp());
    f.show();
    auto* grid = f.findChild<core::QueryGrid*>("Grid");
    ASSERT_EQ(grid->visibleRowCount(), 2);
    // A customer without orders: told, and the list stays whole.
    auto* cli = f.findChild<QLineEdit*>("EdtCli");
    // Customer 000999 has no order, so the filter is refused and the grid keeps both rows.
    QTest::keyClicks(cli, "000999");
    QTest::mouseClick(f.findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), kMsgSemPedidosCriterios);
    EXPECT_EQ(grid->visibleRowCount(), 2);
    cli->clear();
    QTest::keyClicks(cli, "000200");
    QTest::mouseClick(f.findChild<QPushButton*>("BtnFiltrar"), Qt::LeftButton);
    EXPECT_EQ(grid->visibleRowCount(), 1);
    // After a filter that succeeds, BtnFiltrar is hidden. BtnLimpar brings back all rows and
    // empties the customer box.
    EXPECT_FALSE(f.findChild<QPushButton*>("BtnFiltrar")->isVisible());
    QTest::mouseClick(f.findChild<QPushButton*>("BtnLimpar"), Qt::LeftButton);
    EXPECT_EQ(grid->visibleRowCount(), 2);
    EXPECT_TRUE(cli->text().isEmpty());

    // The summary counts the classes and previews one of them.
    QString captions, text;
    // This outer timer handles the modal TFrmRelAtPed that BtnResumo opens; PreviewText queues its
    // own timer, which then fires inside the nested preview's modal loop.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TFrmRelAtPed*>(QApplication::activeModalWidget());
        if (!dlg) return;
        for (int i = 0; i < 5; ++i) captions += dlg->Classe[i]->text() + QLatin1Char('|');
        // Class index 4 is the "Com 100%" caption, so the preview should list only fully served
        // orders.
        dlg->Classe[4]->setChecked(true);
        text = PreviewText(dlg->BtnVisualizar);
        dlg->close();
    });
    QTest::mouseClick(f.findChild<QPushButton*>("BtnResumo"), Qt::LeftButton);
    // Stock 10 covers quote 11 (2 of 2 units served, 100%). Quote 12 asks 2 of 000001 and 4 of
    // 000002, and 000002 has no stock set, so only 2 of its 6 units are served, which is under
    // 50%.
    EXPECT_EQ(captions.toStdString(), "Todos os Pedidos (2)|Sem nenhum item atendido (0)|Menos de 50% dos itens atendidos (1)|"
                        "Mais de 50% dos itens atendidos (0)|Com 100% dos itens atendidos (1)|");
    EXPECT_TRUE(text.contains("Pedidos com 100% dos itens atendidos")) << text.toStdString();
    EXPECT_TRUE(text.contains("Livraria Alfa")) << text.toStdString();
    EXPECT_FALSE(text.contains("Livraria Beta"));   // a third of its order only: another class
    // The report title repeats the form's Inicio label text.
    EXPECT_TRUE(text.contains("Relatório: " + f.findChild<QLabel*>("Inicio")->text()));
}

ZC_DB_TEST_SUITE(PickingReportsTest);
