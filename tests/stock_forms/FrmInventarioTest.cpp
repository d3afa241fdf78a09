// The inventory screen and the cut-off editor as a user drives them: computing, the re-run question,
// the text file, spreadsheet and preview of the stored result, the filters of the fiscal type, and
// the hand corrections of the cut-off position.
#include "FormTestSupport.h"
#include "SaveFixture.h"
#include "common/ModalWindow.h"

#include "core/forms/FrmManPageControl.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QuantityEdit.h"
#include "core/widgets/QueryGrid.h"
#include "stock/forms/FrmInventario.h"
#include "stock/forms/FrmPosCorte.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zc;
using zc::test::child;
using zc::test::OnModal;

namespace {

// Fixture for both inventory tests. Its doc helper numbers documents from its own counter, so a
// test can add entries without choosing order numbers.
class FrmInventarioTest : public zc::test::SaveTest {
protected:
    // Last order number handed out: within one test the first doc call takes 101, the next 102,
    // and so on.
    int m_nped = 100;
    // Adds one dated document and, for a product that has no stock row yet, a zero stock row. The
    // document is a ctr header for 2 March 2026, branch '001' and supplier 'ED0001', plus one item
    // row in the given table. The table name goes into the statement text as given; the other
    // values are bound.
    void doc(const char* table, const char* op, const char* es, const char* nbook, int qtde) {
        const int n = ++m_nped;
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, filial, dtped, nf) VALUES (:n, :op, :es, 'ED0001', '001', :d, 1)",
                       {{":n", n}, {":op", op}, {":es", es}, {":d", QDate(2026, 3, 2)}});
        conn().execute(QString("INSERT INTO %1 (nped, nbook, qtde) VALUES (:n, :b, :q)").arg(table), {{":n", n}, {":b", nbook}, {":q", qtde}});
        // Checking first stops a second document for the same product from adding a second stock
        // row.
        if (count("SELECT COUNT(*) FROM estoque WHERE nbook = :b", {{":b", nbook}}) == 0)
            conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES (:b, '001', 0)", {{":b", nbook}});
    }
};

TEST_P(FrmInventarioTest, ComputeThenShowTheStoredResult) {
    core::MessageCapture msgs;
    // A title holding a semicolon, so the semicolon-separated text file further down has to quote
    // it.
    conn().execute("UPDATE livros SET title = 'Livro; B' WHERE nbook = '000012'");
    doc("movfor", "6", "E", "000011", 5);
    doc("movfor", "6", "E", "000012", 2);
    stock::TFrmInventario form(ctx());
    const QString csv = tempPath() + "/inventario.csv", sheet = tempPath() + "/inventario";
    // The file-name prompts are replaced so that no dialog opens. The sheet path has no extension
    // because the form adds ".xlsx", as checked below.
    form.askCsvName = [&] { return csv; };
    form.askSheetName = [&] { return sheet; };
    form.show();
    // No cut-off position has been computed yet, so its editor cannot be opened.
    EXPECT_FALSE(child<QPushButton>(form, "BtnPosCorte")->isEnabled());
    // The fiscal type covers every product: its filters stay locked without the support right.
    EXPECT_FALSE(child<QLineEdit>(form, "EdtCod")->isEnabled());
    // Type index 2 unlocks the product code filter, while the accounting report choice stays
    // locked.
    child<QComboBox>(form, "Tipo")->setCurrentIndex(2);
    EXPECT_TRUE(child<QLineEdit>(form, "EdtCod")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(form, "TipoRelContabil")->isEnabled());
    QTest::keyClicks(child<QLineEdit>(form, "EdtCod"), "000011");
    QTest::keyClick(child<QLineEdit>(form, "EdtCod"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(form, "EdtTit")->text(), "Livro A");
    // The filter is cleared and type 0 is chosen again so the computation below covers both
    // products.
    child<QLineEdit>(form, "EdtCod")->clear();
    child<QComboBox>(form, "Tipo")->setCurrentIndex(0);

    child<core::DateEdit>(form, "dtFim")->setDate(QDate(2026, 3, 31));
    QTest::mouseClick(form.BtnImp, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Arquivo de Inventário criado");
    // Computing writes one movest row per product of the branch, two here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movest WHERE filial = '001'"), 2);
    EXPECT_TRUE(form.LblProcesso->text().startsWith("Relatório Atual: 31/03/2026"));

    // Same date and type: the question, and No changes nothing.
    doc("movfor", "6", "E", "000011", 1);
    // The queued No answers the re-run question. The stored disp for '000011' therefore stays 5,
    // although the new document would make it 6.
    msgs.answers.push_back(false);
    QTest::mouseClick(form.BtnImp, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Criar novo arquivo de Inventário?");
    EXPECT_EQ(value("SELECT disp FROM movest WHERE nbook = '000011'").toInt(), 5);

    // The text file comes from the stored result, so it still shows 5 for '000011'. Valor is Qtde
    // times PrUnit, for example 5 × 20,00 = 100,00 and 2 × 10,00 = 20,00, written with decimal
    // commas and CR LF line ends.
    QTest::mouseClick(child<QPushButton>(form, "BtnCSV"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Arquivo gerado com sucesso");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("C\xf3" "digo;NCM;Descri\xe7\xe3o;Unid;Qtde;PrUnit;Valor\r\n"
                                      "000011;49019900;Livro A;UN;5;20,00;100,00\r\n"
                                      "000012;49019900;\"Livro; B\";UN;2;10,00;20,00\r\n"));
    QTest::mouseClick(child<QPushButton>(form, "BtnExcel"), Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Planilha gerada com sucesso.");
    EXPECT_TRUE(QFile::exists(sheet + ".xlsx"));
    // OnModal catches the preview window by class name and closes it so the modal call returns;
    // ran() tells whether the window appeared.
    auto preview = OnModal("zc::core::TFrmPreview", [](QWidget* w) { w->close(); });
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_TRUE(preview.ran());

    // A cut-off position enables its editor.
    child<QComboBox>(form, "TipoRelContabil")->setCurrentIndex(3);
    QTest::mouseClick(form.BtnImp, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Arquivo de Posição de Corte criado");
    // The cut-off count includes the third document: 5 + 1 = 6.
    EXPECT_EQ(value("SELECT disp FROM est_corte WHERE nbook = '000011'").toInt(), 6);
    ASSERT_TRUE(child<QPushButton>(form, "BtnPosCorte")->isEnabled());
    auto editor = OnModal("TFrmPosCorte", [](QWidget* w) { w->close(); });
    QTest::mouseClick(child<QPushButton>(form, "BtnPosCorte"), Qt::LeftButton);
    EXPECT_TRUE(editor.ran());
}

// Starts from a hand-made cut-off position for branch '001' with two details: op '1' for 2 copies
// and op '2' for 3. Its exame 2 and consig 3 match those details. A branch '002' row is also
// added, and the editor must not list it.
TEST_P(FrmInventarioTest, CutoffEditorCorrectsDetailsAndRecomputesTheRow) {
    core::MessageCapture msgs;
    conn().execute("INSERT INTO est_corte (filial, nbook, titulo, disp, exame, consig, outs, sdant, preco) "
                   "VALUES ('001', '000011', 'Livro A', 5, 2, 3, 1, 5, 20)");
    conn().execute("INSERT INTO est_corte (filial, nbook, titulo, disp, sdant, preco) VALUES ('002', '000012', 'Outra filial', 1, 1, 1)");
    conn().execute("INSERT INTO est_corte_csg (filial, nbook, op, cliforn, qtde) VALUES ('001', '000011', '1', '000100', 2)");
    conn().execute("INSERT INTO est_corte_csg (filial, nbook, op, cliforn, qtde) VALUES ('001', '000011', '2', 'ED0001', 3)");
    stock::TFrmPosCorte form(ctx());
    form.show();
    EXPECT_EQ(form.Tabela()->rowCount(), 1);   // the branch's rows only
    // Selecting the single row and pressing Alterar opens its record page with the detail grid.
    form.setCurrentRow(0);
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    QCoreApplication::processEvents();   // lays the record page out
    ASSERT_EQ(form.DBGrid1->rows().rowCount(), 2);
    EXPECT_EQ(form.DBGrid1->rows().value(0, "nome").toString(), "José da Silva");
    EXPECT_EQ(form.DBGrid1->rows().value(1, "operacao").toString(), "Consig");

    // Double-clicks a detail row. It scrolls the row into view and clicks once so the row becomes
    // current. It then double-clicks at the centre of the row's first cell to open the detail
    // page.
    auto dblClick = [&](int row) {
        QTableView* v = form.DBGrid1->view();
        const QModelIndex i = v->model()->index(row, 0);
        v->scrollTo(i);
        const QPoint p = v->visualRect(i).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
    };
    // Opening row 0, the op '1' detail, switches the detail pages to the data tab.
    dblClick(0);
    ASSERT_EQ(form.PgDetalhe->currentWidget(), form.TabDados);
    form.EdtQtde->clear();
    // Text that is not a quantity is refused with a message, and the stored quantity stays 2.
    QTest::keyClicks(form.EdtQtde, "1; DELETE");
    QTest::mouseClick(form.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Quantidade inválida: 1; DELETE");
    EXPECT_EQ(value("SELECT qtde FROM est_corte_csg WHERE op = '1'").toInt(), 2);
    form.EdtQtde->clear();
    // A valid quantity is written to the detail row, and the pages return to the list.
    QTest::keyClicks(form.EdtQtde, "4");
    QTest::mouseClick(form.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(value("SELECT qtde FROM est_corte_csg WHERE op = '1'").toInt(), 4);
    EXPECT_EQ(form.PgDetalhe->currentWidget(), form.TabLista);

    // Row 1, the op '2' detail, is deleted after the queued Yes.
    form.DBGrid1->setCurrentRow(1);
    msgs.answers.push_back(true);
    QTest::mouseClick(form.BtnExcluir2, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM est_corte_csg WHERE op = '2'"), 0);

    // The own-stock field is overwritten with 6, and Return commits the edit before Confirmar.
    form.DBDisp->selectAll();
    QTest::keyClicks(form.DBDisp, "6");
    QTest::keyClick(form.DBDisp, Qt::Key_Return);
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    // Exam and consignment from the details; own stock as the inventory computes it (6 + 1 + 4 - 0).
    db::Query q(conn(), "SELECT disp, exame, consig, sdant FROM est_corte WHERE nbook = '000011'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt("disp"), 6);
    // exame takes the edited op '1' quantity, 4, and consig drops to 0 once the op '2' detail is
    // gone.
    EXPECT_EQ(q.toInt("exame"), 4);
    EXPECT_EQ(q.toInt("consig"), 0);
    EXPECT_EQ(q.toInt("sdant"), 11);
}

ZC_DB_TEST_SUITE(FrmInventarioTest);

}  // namespace
