// The price list screen: the spreadsheet needs a group and is written where the user says; the report
// previews; an empty result says so.
#include "FormTestSupport.h"
#include "SaveFixture.h"
#include "common/ModalWindow.h"

#include "core/widgets/Messages.h"
#include "stock/forms/FrmCLpEst.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zc;
using zc::test::child;
using zc::test::OnModal;

namespace {

class FrmCLpEstTest : public zc::test::SaveTest {};

TEST_P(FrmCLpEstTest, SpreadsheetPreviewAndNothingFound) {
    core::MessageCapture msgs;
    conn().execute("INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('000011', '001', 4, 1, 2)");
    // Disponível mode titles the window as stock without reservations. The seeded row has 4 in
    // disp, 1 in dp and 2 reserved.
    stock::TFrmCLpEst form(ctx(), stock::PriceListMode::Disponivel);
    EXPECT_EQ(form.windowTitle(), "Estoque Disponível (Sem reserva)");
    const QString path = tempPath() + "/disponivel";
    int asked = 0;
    // The counter proves the file name is asked for only once a group is set.
    form.askFileName = [&] {
        ++asked;
        return path;
    };
    form.show();
    auto* excel = child<QPushButton>(form, "BtnExcel");
    // Without a group the spreadsheet is refused before any file name is asked for.
    QTest::mouseClick(excel, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Para criar uma planilha defina um grupo: Editora ou Especialidade");
    EXPECT_EQ(asked, 0);
    child<QComboBox>(form, "EdtGrupo")->setCurrentIndex(1);
    QTest::mouseClick(excel, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Arquivo gerado com sucesso.");
    // The file is written at the returned name with .xlsx appended.
    EXPECT_TRUE(QFile::exists(path + ".xlsx"));

    auto preview = OnModal("zc::core::TFrmPreview", [](QWidget* w) { w->close(); });
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_TRUE(preview.ran());

    auto* edit = child<QLineEdit>(form, "EdtEdit");
    // The code is typed in lower case and still finds Editora Um.
    QTest::keyClicks(edit, "ed0001");
    EXPECT_EQ(child<QLabel>(form, "LblEditora")->text(), "Editora Um");
    // Limpar resets the publisher label to all publishers and the group to index 0.
    QTest::mouseClick(child<QPushButton>(form, "BtnLimpar"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(form, "LblEditora")->text(), "Todas as editoras");
    EXPECT_EQ(child<QComboBox>(form, "EdtGrupo")->currentIndex(), 0);
    // ZZ matches no publisher, so the preview reports that nothing was found.
    QTest::keyClicks(edit, "ZZ");
    msgs.clear();
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existe estoque com estes critérios");
}

ZC_DB_TEST_SUITE(FrmCLpEstTest);

}  // namespace
