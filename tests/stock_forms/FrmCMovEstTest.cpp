// The stock movement screen: spreadsheet, preview and the empty result.
#include "FormTestSupport.h"
#include "SaveFixture.h"
#include "common/ModalWindow.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "stock/forms/FrmCMovEst.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zc;
using zc::test::child;
using zc::test::OnModal;

namespace {

class FrmCMovEstTest : public zc::test::SaveTest {};

TEST_P(FrmCMovEstTest, SpreadsheetPreviewAndNothingFound) {
    core::MessageCapture msgs;
    // Code 001 matches the filial of the document below. LblFilial must show this name when the
    // form opens.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('001', 'X', 'Loja Centro')");
    // One entry document (es 'E', op '6') dated today, with 5 units of 000011 in movfor, gives
    // both the spreadsheet and the preview something to list.
    conn().execute("INSERT INTO ctr (nped, op, es, filial, dtped) VALUES (1, '6', 'E', '001', :d)", {{":d", ctx().clock().pegaData()}});
    conn().execute("INSERT INTO movfor (nped, nbook, qtde) VALUES (1, '000011', 5)");
    stock::TFrmCMovEst form(ctx());
    const QString path = tempPath() + "/movimento";
    form.askFileName = [&] { return path; };
    form.show();
    EXPECT_EQ(child<QLabel>(form, "LblFilial")->text(), "Loja Centro");
    // EstProprio is checked for the export and the first preview, then unchecked before the later
    // period check.
    child<QCheckBox>(form, "EstProprio")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(form, "BtnPlanilha"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Arquivo gerado com sucesso.");
    EXPECT_TRUE(QFile::exists(path + ".xlsx"));
    auto preview = OnModal("zc::core::TFrmPreview", [](QWidget* w) { w->close(); });
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_TRUE(preview.ran());
    QTest::mouseClick(child<QPushButton>(form, "BtnLimpar"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(form, "LblFilial")->text(), "Todas as Filiais");
    // Both dates move to tomorrow, so today's purchase now falls before the period instead of
    // inside it.
    child<core::DateEdit>(form, "dtInicio")->setDate(ctx().clock().pegaData().addDays(1));
    child<core::DateEdit>(form, "dtFim")->setDate(ctx().clock().pegaData().addDays(1));
    child<QCheckBox>(form, "EstProprio")->setChecked(false);
    // The purchase is the balance before the period: still listed.
    auto again = OnModal("zc::core::TFrmPreview", [](QWidget* w) { w->close(); });
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_TRUE(again.ran());
    // Without the movement line there is neither movement nor balance, and the empty-result
    // message appears.
    conn().execute("DELETE FROM movfor");
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existe movimentação de estoque ou saldo com estes critérios");
}

ZC_DB_TEST_SUITE(FrmCMovEstTest);

}  // namespace
