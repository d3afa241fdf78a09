// "Alteração Pedido Devolução" on a symbolic return of consigned goods: reopened in the counter form
// with the consignments it may point at, and written to a spreadsheet.
#include "ConsignmentFixture.h"

#include "orders/forms/FrmAltDevFF.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

using namespace zc;
using zc::orders::TFrmAltDevFF;
using zc::test::whenModal;

namespace {

class ReturnChangesTest : public zc::test::ConsignmentTest {};

// Three documents: consignment 100, return 130 linked to it, and a cancelled return 131. Only 130
// may appear, and it must reopen in the counter form with 100 offered as the consignment it can
// point at.
TEST_P(ReturnChangesTest, SymbolicReturnReopensWithConsignmentsAndGoesToASheet) {
    const QDate d = QDate::currentDate();
    // The value returned by doc is written into movfor.nregant of return 130, together with opant
    // '5' and nf_ant 900. This is what links the return to this consignment.
    const int consigned = doc(100, "5", "ED0001", d.addDays(-20), "000010", 10, 0, 15, 20, 900);
    doc(130, "Q", "ED0001", d, "000010", 4, 0, 15, 20);   // no stored discount
    conn().execute("UPDATE movfor SET nregant = :r, opant = '5', nf_ant = 900 WHERE nped = 130", {{":r", consigned}});
    doc(131, "Q", "ED0001", d, "000020", 1);
    conn().execute("UPDATE ctr SET bx = '0' WHERE nped = 131");   // cancelled: never listed
    logInConsignment();
    const QString sheet = tempPath() + "/devolucao.xlsx";
    openFromMenu<TFrmAltDevFF>("aDevCp_AltDev", [this, &sheet](TFrmAltDevFF* f) {
        QTest::mouseClick(f->BtnFiltrar, Qt::LeftButton);
        // The filter lists one row, with the order number in column 2. Order 131 is kept out by
        // its bx, and the consignment 100 is not a return.
        ASSERT_EQ(f->Grid->rowCount(), 1);
        EXPECT_EQ(f->Grid->item(0, 2)->text(), "130");

        ASSERT_TRUE(f->BtnPlanilha->isEnabled());
        // Replacing askSheetFile sends the sheet to the temporary path with no file dialog.
        f->askSheetFile = [&sheet](QWidget*) { return sheet; };
        QTest::mouseClick(f->BtnPlanilha, Qt::LeftButton);

        bool reopened = false;
        // The handler is registered before the click on BtnAlterar because the counter form is
        // modal: the click does not return until the form closes.
        whenModal<orders::TFrmPed>([&reopened](orders::TFrmPed* p) {
            reopened = p->vOp == "Q" && p->windowTitle() == "Alteração de Pedido de Devolução";
            EXPECT_EQ(p->AxDevFF.size(), 1);      // consignment 100, to point at
            EXPECT_EQ(p->engine().activeLines().size(), 1u);
            p->BtnSair->click();
        });
        QTest::mouseClick(f->BtnAlterar, Qt::LeftButton);
        EXPECT_TRUE(reopened);
        EXPECT_EQ(f->Grid->rowCount(), 1);   // read again
    });
    ASSERT_TRUE(QFile::exists(sheet));
    QProcess unzip;
    // An .xlsx file is a zip archive. unzip -p writes the shared strings and the first sheet to
    // stdout so the test can search their XML.
    unzip.start("unzip", {"-p", sheet, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
    unzip.waitForFinished(30000);
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(xml.contains("O NOME DA ROSA")) << xml.toStdString();
    // The 25 is computed from the arguments 15 and 20 of the return line that has no stored
    // discount.
    EXPECT_TRUE(xml.contains("<v>25</v>")) << xml.toStdString();   // (20 - 15) / 20
}

ZC_DB_TEST_SUITE(ReturnChangesTest);

}  // namespace
