// The banded reports of the picking screens, previewed from their buttons.
#include "PickingFixture.h"

#include "core/forms/FrmPreview.h"
#include "core/widgets/Messages.h"
#include "shipping/picking/PickingLists.h"
#include "shipping/picking/forms/FrmApanha.h"
#include "shipping/picking/forms/FrmAudSep.h"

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
    QString text;
    QTimer::singleShot(0, [&] {
        if (auto* p = qobject_cast<core::TFrmPreview*>(QApplication::activeModalWidget())) {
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
    setStock("000001", 10);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3}});
    addBranchOrder(20, minutesAgo(20), {{"000001", 2}});
    ASSERT_EQ(PickingLists(ctx()).BuildCustomerList(false).rows, 2);
    conn().execute("INSERT INTO axitsep (filial, nped, cliforn, nomecli, nbook, title, qtde) VALUES ('01', 0, '999999', '', '000003', 'O CORTICO', 1)");
    TFrmApanha f(ctx());
    f.show();
    const QString text = PreviewText(f.findChild<QPushButton*>("BtnImp"));
    EXPECT_TRUE(text.contains("Cliente: 000100 - Livraria Alfa")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cliente: 01 - Matriz"));
    EXPECT_TRUE(text.contains("Cliente: ESTOQUE"));
    EXPECT_TRUE(text.contains("DOM CASMURRO - 2 ed"));
}

TEST_P(PickingReportsTest, AuditPreviewsSeparatedLinesOrSaysThereAreNone) {
    core::MessageCapture messages;
    TFrmAudSep f(ctx());
    f.show();
    QTest::mouseClick(f.findChild<QPushButton*>("BtnVisualizar"), Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), kMsgNadaSeparado);
    addQuote(11, "000100", minutesAgo(30), {{"000001", 3, 0, 2}});
    conn().execute("UPDATE orc SET prunit = 10");
    const QString text = PreviewText(f.findChild<QPushButton*>("BtnVisualizar"));
    EXPECT_TRUE(text.contains("Auditoria de Produtos Separados - ")) << text.toStdString();
    EXPECT_TRUE(text.contains("DOM CASMURRO - ASSIS"));
    EXPECT_TRUE(text.contains("Totais (utilizando preço de venda atual):"));
}

ZC_DB_TEST_SUITE(PickingReportsTest);
