// The stock position criteria screen.
#include "SaveFixture.h"

#include "core/widgets/Messages.h"
#include "stock/forms/FrmCEst.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zc;

namespace {

class FrmCEstTest : public zc::test::SaveTest {};

TEST_P(FrmCEstTest, PublisherLookupAndAnEmptyResult) {
    core::MessageCapture msgs;
    stock::TFrmCEst form(ctx());
    form.show();
    auto* edit = form.findChild<QLineEdit*>("EdtEdit");
    ASSERT_NE(edit, nullptr);
    // The publisher code is only typed, with no Return, yet the label already shows Editora Um.
    // The lookup therefore reacts to text changes.
    QTest::keyClicks(edit, "ED0001");
    EXPECT_EQ(form.findChild<QLabel*>("LblEditora")->text(), "Editora Um");
    EXPECT_TRUE(form.findChild<QCheckBox*>("MostrarZerado")->isVisible());
    // With this data the preview gives the empty-result message instead of a report.
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existe estoque com estes critérios");
}

ZC_DB_TEST_SUITE(FrmCEstTest);

}  // namespace
