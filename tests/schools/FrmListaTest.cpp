// The "Listas" screen driven as a user does: lines typed, changed, discounted, removed and saved;
// lists deleted, re-priced, exported and imported from the list page.
#include "SaveFixture.h"

#include "common/ModalWindow.h"
#include "common/XlsxFixture.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "schools/SchoolLists.h"
#include "schools/forms/FrmLista.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace zc;
using namespace zc::schools;

namespace {

class FrmListaTest : public zc::test::SaveTest {
protected:
    // The school ESC001, user ANA and branch '01' are shared by every test.
    void SetUp() override {
        SaveTest::SetUp();
        conn().execute("INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC001', 'C', 'I', 'Colégio Alfa')");
        ctx().session().vUsuario = "ANA";
        ctx().session().vFilial = "01";
    }
    // The header is created active with vlped 0. The total is not computed from the lines given.
    void addList(int nped, const QList<std::tuple<QString, int, double, double>>& lines) {
        conn().execute("INSERT INTO ctrlista (nped, cliforn, serie, ativa, atualpr, vlped) VALUES (:n, 'ESC001', '1 ANO', 1, 0, 0)",
                       {{":n", nped}});
        for (const auto& [nbook, qtde, prlista, prunit] : lines)
            conn().execute("INSERT INTO lista (nped, nbook, qtde, prlista, prunit) VALUES (:n, :b, :q, :pl, :pu)",
                           {{":n", nped}, {":b", nbook}, {":q", qtde}, {":pl", prlista}, {":pu", prunit}});
    }
    // Each line is printed as "nbook qtde prlista prunit", with both prices to 2 decimals. Lines
    // are sorted by nbook and joined with " | ", so a whole list can be compared as one string.
    QString linesOf(int nped) {
        QStringList out;
        db::Query q(conn(), "SELECT nbook, qtde, prlista, prunit FROM lista WHERE nped = :n ORDER BY nbook");
        q.bind(":n", nped).exec();
        while (q.next())
            out << QString("%1 %2 %3 %4").arg(q.str("nbook")).arg(q.toInt("qtde")).arg(q.money("prlista").toString(2), q.money("prunit").toString(2));
        return out.join(" | ");
    }
    // Selecting all before typing replaces the box's text instead of appending to it.
    static void retype(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Types a product code and Enter, then the other boxes, and Enter in the quantity.
    static void typeLine(TFrmLista& f, const QString& code, const QString& qtde, const QString& desc = {}, const QString& prunit = {}) {
        retype(f.EdtCod, code);
        QTest::keyClick(f.EdtCod, Qt::Key_Return);
        if (!desc.isEmpty()) retype(f.EdtDesc, desc);
        if (!prunit.isEmpty()) retype(f.EdtPrUnit, prunit);
        retype(f.EdtQtde, qtde);
        QTest::keyClick(f.EdtQtde, Qt::Key_Return);
    }
};

TEST_P(FrmListaTest, NewListTypedAndSaved) {
    // The company's institution ESC001 makes the screen preset both the school filter and the new
    // list's institution. A branch '01' row is added if none exists.
    conn().execute("UPDATE empresa SET instituicao = 'ESC001'");
    if (count("SELECT COUNT(*) FROM empresa WHERE filial = '01'") == 0)
        conn().execute("INSERT INTO empresa (filial, nome, instituicao) VALUES ('01', 'Matriz', 'ESC001')");
    core::MessageCapture msgs;
    TFrmLista f(ctx());
    f.show();
    EXPECT_EQ(f.EdtEscola->code(), "ESC001");
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    ASSERT_TRUE(f.onRecordPage());
    EXPECT_EQ(f.DBInstituicao->code(), "ESC001");
    // "GERAR" is shown until the list gets its number. Saving stays disabled while there are no
    // lines.
    EXPECT_EQ(f.LblNPed->text(), "GERAR");
    EXPECT_FALSE(f.BtnGravar->isEnabled());
    QTest::keyClicks(f.DBSerie, "3 ano b");

    typeLine(f, "000011", "2");
    EXPECT_EQ(f.EdtQtde->text(), "1");          // the entry row is ready for the next line
    EXPECT_TRUE(f.EdtCod->text().isEmpty());
    // A negative quantity is accepted. A description of 10 takes 10% off the list price: 40 x 0.9
    // = 36.
    typeLine(f, "000012", "-1", "10");
    // Refused lines: a price above the sale price, and a quantity above 9999 answered No.
    typeLine(f, "000013", "1", {}, "31");
    EXPECT_EQ(msgs.lastText(), kMsgPrecoMaior);
    // The queued false answers No to the high-quantity question, so the 10000 line is dropped too.
    msgs.answers.push_back(false);
    typeLine(f, "000013", "10000");
    EXPECT_EQ(msgs.lastText(), kMsgQtdeAlta);
    ASSERT_EQ(f.lines().size(), 2);
    EXPECT_EQ(f.LblTotal->text(), "136,00");   // 2 x 50 + |-1| x 36
    // The quantity label adds absolute values: 2 + |-1| = 3.
    EXPECT_EQ(f.LblQtde->text(), "3");
    ASSERT_TRUE(f.BtnGravar->isEnabled());
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);

    EXPECT_FALSE(f.onRecordPage());
    EXPECT_EQ(linesOf(1), "000011 2 50.00 50.00 | 000012 -1 40.00 36.00");
    // The series typed in lower case is stored in upper case.
    EXPECT_EQ(value("SELECT serie FROM ctrlista WHERE nped = 1").toString(), "3 ANO B");
    EXPECT_EQ(value("SELECT vlped FROM ctrlista WHERE nped = 1").toDouble(), 136.0);
    EXPECT_EQ(value("SELECT ativa FROM ctrlista WHERE nped = 1").toInt(), 1);
    // After saving, the page returns to the list grid with the new list 1 selected.
    EXPECT_EQ(f.GrdListas->currentRecord().value("nped").toInt(), 1);
}

TEST_P(FrmListaTest, LinesChangedDiscountedAndRemovedThenSaved) {
    addList(7, {{"000011", 2, 50, 50}, {"000012", 1, 40, 30}, {"000013", 1, 30, 30}});
    core::MessageCapture msgs;
    TFrmLista f(ctx());
    f.show();
    f.GrdListas->setCurrentRow(0);
    QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
    ASSERT_TRUE(f.onRecordPage());
    // The total uses unit prices: 2 x 50 + 30 + 30 = 160.
    EXPECT_EQ(f.LblTotal->text(), "160,00");
    // The institution cannot be changed on an existing list.
    EXPECT_FALSE(f.DBInstituicao->isEnabled());

    // Quantity of the first line: 0 is refused, 3 is taken.
    f.GrdItens->setCurrentRow(0);
    QString refused;
    // The hook drives the FrmAltLista dialog that BtnAlterarItem opens. The 0 is refused with a
    // message while the dialog stays open, so 3 can be typed next.
    auto alt = test::OnModal("FrmAltLista", [&](QWidget* w) {
        auto* qtde = w->findChild<QLineEdit*>("EdtQtde");
        retype(qtde, "0");
        QTest::mouseClick(w->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
        refused = msgs.lastText();
        retype(qtde, "3");
        QTest::mouseClick(w->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnAlterarItem, Qt::LeftButton);
    ASSERT_TRUE(alt.ran());
    EXPECT_EQ(refused, kMsgZerados);
    // 3 x 50 + 30 + 30 = 210.
    EXPECT_EQ(f.LblTotal->text(), "210,00");

    // The last line goes.
    f.GrdItens->setCurrentRow(2);
    // The queued true confirms the removal. The total drops by the 30 line to 180, and the
    // quantity becomes 3 + 1 = 4.
    msgs.answers.push_back(true);
    QTest::mouseClick(f.BtnExcluirItem, Qt::LeftButton);
    EXPECT_EQ(f.LblTotal->text(), "180,00");
    EXPECT_EQ(f.LblQtde->text(), "4");

    // 20% over the whole list, the line sold at its own price included.
    auto desc = test::OnModal("FrmDescLista", [&](QWidget* w) {
        retype(w->findChild<QLineEdit*>("EdtPerc"), "20");
        QTest::keyClick(w->findChild<QLineEdit*>("EdtPerc"), Qt::Key_Tab);
        // The percentage is taken off the list prices, replacing the 30 the second line had. (3 x
        // 50 + 40) x 0.8 = 152, so the new unit prices are 40 and 32.
        EXPECT_EQ(w->findChild<QLabel*>("LblTotalDesc")->text(), "152,00");
        QTest::mouseClick(w->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(f.BtnDesconto, Qt::LeftButton);
    ASSERT_TRUE(desc.ran());
    EXPECT_EQ(f.LblTotal->text(), "152,00");
    QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
    EXPECT_EQ(linesOf(7), "000011 3 50.00 40.00 | 000012 1 40.00 32.00");
    EXPECT_EQ(value("SELECT vlped FROM ctrlista WHERE nped = 7").toDouble(), 152.0);
}

TEST_P(FrmListaTest, LeavingTheRecordPageDiscardsTheWorkingCopy) {
    addList(3, {{"000011", 2, 50, 50}});
    core::MessageCapture msgs;
    TFrmLista f(ctx());
    f.show();
    f.GrdListas->setCurrentRow(0);
    QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
    typeLine(f, "000012", "5");
    f.GrdItens->setCurrentRow(0);
    msgs.answers.push_back(true);
    QTest::mouseClick(f.BtnExcluirItem, Qt::LeftButton);
    // Cancel throws away both the typed line and the removal. The stored list keeps its single
    // original line.
    QTest::mouseClick(f.BtnCancelar, Qt::LeftButton);
    EXPECT_FALSE(f.onRecordPage());
    EXPECT_EQ(linesOf(3), "000011 2 50.00 50.00");
}

TEST_P(FrmListaTest, ListPageDeletesRepricesExportsAndImports) {
    addList(1, {{"000011", 2, 45, 36}});
    addList(2, {{"000012", 1, 40, 40}});
    // Repricing keeps each line's ratio of unit price to list price. For list 1, 36/45 = 0.8, so
    // the new list price of 60 gives a unit price of 48.
    conn().execute("UPDATE livros SET sellpr = 60 WHERE nbook = '000011'");
    core::MessageCapture msgs;
    TFrmLista f(ctx());
    f.show();
    ASSERT_EQ(f.GrdListas->rows().rowCount(), 2);

    msgs.answers.push_back(true);
    QTest::mouseClick(f.BtnAtualizar, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), kMsgAtualizados);
    EXPECT_EQ(linesOf(1), "000011 2 60.00 48.00");

    f.GrdListas->setCurrentRow(1);
    msgs.answers.push_back(true);
    // Deleting the list removes both the header and its lines.
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctrlista WHERE nped = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM lista WHERE nped = 2"), 0);
    EXPECT_EQ(f.GrdListas->rows().rowCount(), 1);

    // The spreadsheet and the import need the school (and the series) in the filter.
    const QString sheet = tempPath() + "/escola.xls";
    // The file chooser is replaced by a lambda, so no dialog opens.
    f.escolheArquivoPlanilha = [&] { return sheet; };
    QTest::mouseClick(f.BtnPlanilha, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Filtre uma escola pra gerar a Planilha");
    f.EdtEscola->setCode("ESC001");
    QTest::mouseClick(f.BtnPlanilha, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Planilha gerada com sucesso.");
    // The chosen ".xls" name is written as ".xlsx".
    EXPECT_TRUE(QFile::exists(tempPath() + "/escola.xlsx"));

    const QString in = tempPath() + "/nova.xlsx";
    // The sheet holds a header row and one line: 4 units of 000013.
    ASSERT_TRUE(test::WriteXlsx(in, test::XlsxTable({{"NBOOK", "TITULO", "QTDE"}, {"000013", "C", "4"}}), "DADOS", "Plan1!$A$1:$C$2"));
    f.escolheArquivoImportacao = [&] { return in; };
    QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), QString::fromUtf8("Selecione a escola e a Série/Ano para continuar"));
    QTest::keyClicks(f.EdtSerie, "9 ANO");
    QTest::mouseClick(f.BtnImportar, Qt::LeftButton);
    ASSERT_TRUE(f.onRecordPage());
    EXPECT_EQ(f.LblNPed->text(), "2");          // the highest number left plus one
    // The imported line is priced from product 000013 at 30, so 4 x 30 = 120.
    EXPECT_EQ(f.LblTotal->text(), "120,00");
    EXPECT_EQ(linesOf(2), "000013 4 30.00 30.00");
}

ZC_DB_TEST_SUITE(FrmListaTest);

}  // namespace
