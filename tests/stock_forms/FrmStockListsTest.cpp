// The ageing, receipts by location and branch pendencies screens as a user drives them.
#include "FormTestSupport.h"
#include "SaveFixture.h"
#include "common/ModalWindow.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "stock/forms/FrmCPendFil.h"
#include "stock/forms/FrmEnvEstoque.h"
#include "stock/forms/FrmRecLocal.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zc;
using zc::test::child;
using zc::test::OnModal;

namespace {

// Helper that adds one supplier receipt: an entry header (op '6', NF 7, 2 March 2026, branch
// '001') and one movfor item. It adds no stock row.
class FrmStockListsTest : public zc::test::SaveTest {
protected:
    void receipt(int nped, const char* nbook, int qtde) {
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, filial, dtped, nf) VALUES (:n, '6', 'E', 'ED0001', '001', :d, 7)",
                       {{":n", nped}, {":d", QDate(2026, 3, 2)}});
        conn().execute("INSERT INTO movfor (nped, nbook, qtde, shortn) VALUES (:n, :b, :q, 'EDUM')", {{":n", nped}, {":b", nbook}, {":q", qtde}});
    }
};

TEST_P(FrmStockListsTest, NewReceiptsReportAndItsPrint) {
    core::MessageCapture msgs;
    receipt(101, "000011", 3);
    stock::TFrmRecLocal form(ctx());
    form.show();
    // No earlier run is stored, so the start field is empty.
    EXPECT_TRUE(form.Inicio->text().isEmpty());
    msgs.answers.push_back(false);
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);   // declined: nothing written
    EXPECT_EQ(count("SELECT COUNT(*) FROM axreclv"), 0);
    // Accepting stores one axreclv row per received item, with cliforn '999999' rather than the
    // receipt's supplier. The start field then names the order and NF of the last receipt.
    msgs.answers.push_back(true);
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM axreclv WHERE filial = '001' AND nbook = '000011' AND qtde = 3 AND cliforn = '999999'"), 1);
    EXPECT_TRUE(form.Inicio->text().startsWith("Ped 101  NF 7"));
    // A second run finds nothing after the stored period and adds no row.
    msgs.answers.push_back(true);
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existem novos recebimentos após este período");
    EXPECT_EQ(count("SELECT COUNT(*) FROM axreclv"), 1);
    // This Yes answers the print question, and the preview that follows is closed.
    msgs.answers.push_back(true);
    auto preview = OnModal("zc::core::TFrmPreview", [](QWidget* w) { w->close(); });
    QTest::mouseClick(form.BtnImp, Qt::LeftButton);
    EXPECT_TRUE(preview.ran());
}

// Keeps what the printer was sent.
class KeepSink : public print::RawSink {
public:
    explicit KeepSink(QByteArray* out) : m_out(out) {}
    bool open(const QString&) override { return true; }
    qint64 write(const QByteArray& b) override {
        m_out->append(b);
        return b.size();
    }
    bool close() override { return true; }

private:
    QByteArray* m_out;
};

TEST_P(FrmStockListsTest, MatrixPrinterGetsTheReportAsText) {
    core::MessageCapture msgs;
    receipt(101, "000011", 3);
    receipt(102, "000012", 4);
    // Session settings that send the report to a text-mode matrix printer instead of the preview.
    ctx().session().vModImp = "Matricial (Texto)";
    ctx().session().vImpPed = "matricial";
    stock::TFrmRecLocal form(ctx());
    QByteArray printed;
    // The sink factory and the port check are replaced so the text lands in printed rather than at
    // a device.
    form.sinkFactory = [&](const QString&) { return std::make_unique<KeepSink>(&printed); };
    form.portAvailable = [](const QString&) { return true; };
    form.show();
    msgs.answers.push_back(true);
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    msgs.answers.push_back(true);
    QTest::mouseClick(form.BtnImp, Qt::LeftButton);
    EXPECT_TRUE(printed.contains("Recebimento por Localizacao"));
    EXPECT_TRUE(printed.contains("000012"));
    EXPECT_TRUE(printed.contains("Total de Itens:"));
    // The total line carries 3 + 4 = 7, right-aligned. Either line ending is accepted, and the
    // whole text is printed on failure.
    EXPECT_TRUE(printed.contains("    7\r\n") || printed.contains("    7\n")) << printed.toStdString();
}

TEST_P(FrmStockListsTest, AgeingAndPendenciesScreens) {
    core::MessageCapture msgs;
    stock::TFrmEnvEstoque ageing(ctx());
    ageing.show();
    // An empty database gives the no-products message instead of a preview.
    QTest::mouseClick(ageing.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existem produtos em estoque sem vendas após esta data");
    // One product in stock whose only sale is an old one is enough for the ageing report to open
    // its preview.
    conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000011', '001', 4)");
    conn().execute("INSERT INTO ctr (nped, op, es, cliforn, filial, dtped) VALUES (1, '2', 'S', '000100', '001', :d)", {{":d", QDate(2020, 5, 1)}});
    conn().execute("INSERT INTO movcli (nped, nbook, qtde) VALUES (1, '000011', 1)");
    auto preview = OnModal("zc::core::TFrmPreview", [](QWidget* w) { w->close(); });
    QTest::mouseClick(ageing.BtnVis, Qt::LeftButton);
    EXPECT_TRUE(preview.ran());

    stock::TFrmCPendFil pend(ctx());
    pend.show();
    // Without a branch chosen, the pendency report refuses to run.
    QTest::mouseClick(pend.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Selecione uma filial antes de continuar");
    // A branch order to '002' for 2 copies not yet sent. setCode also resolves the branch name
    // shown.
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped) VALUES (1, 'X', '002', '001', :d)", {{":d", QDate(2026, 1, 2)}});
    conn().execute("INSERT INTO pedfil (nped, nbook, qtde, env) VALUES (1, '000011', 2, 0)");
    pend.EdtFilial->setCode("002");
    EXPECT_EQ(pend.EdtFilial->name(), "Filial Dois");
    auto pendPreview = OnModal("zc::core::TFrmPreview", [](QWidget* w) { w->close(); });
    QTest::mouseClick(pend.BtnVis, Qt::LeftButton);
    EXPECT_TRUE(pendPreview.ran());
}

ZC_DB_TEST_SUITE(FrmStockListsTest);

}  // namespace
