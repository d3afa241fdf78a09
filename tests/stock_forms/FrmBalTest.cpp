// The inventory screens driven offscreen as a user does: the hub and its setup, the count entry, the
// collector import, the adjustment and the reports; the database checked afterwards.
#include "FormTestSupport.h"
#include "SaveFixture.h"
#include "common/ModalWindow.h"
#include "common/XlsxFixture.h"

#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "stock/forms/FrmAjBal.h"
#include "stock/forms/FrmBal.h"
#include "stock/forms/FrmCtg.h"
#include "stock/forms/FrmDifBal.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace zc;
using zc::test::child;
using zc::test::OnModal;

namespace {

class FrmBalTest : public zc::test::SaveTest {
protected:
    // Seeds what every test in this suite reads. Product 000015 is moved to section S02, so it
    // differs from the S01 section the tests count. Section S01 is named Romances, user ANA gets
    // admin set, and a stock row for 000011 holds 1234 in disp and 2 in dp.
    void SetUp() override {
        SaveTest::SetUp();
        // Returns before seeding, so a skipped run or a failed base setup does not go on to run
        // the SQL below.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE livros SET cst = 'S02' WHERE nbook = '000015'");
        conn().execute("INSERT INTO secao (codigo, nome) VALUES ('S01', 'Romances')");
        conn().execute("INSERT INTO us (nome, admin) VALUES ('ANA', 1)");
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp) VALUES ('000011', '001', 1234, 2)");
    }
    // Returns the four count columns lj, dep, lj2 and dep2 of one product at filial 001, joined by
    // spaces. NULL shows as "-" and a missing row as "none". So "0 0 0 7" means three columns
    // written as zero and 7 in dep2.
    QString ctgRow(const char* nbook) {
        db::Query q(conn(), "SELECT lj, dep, lj2, dep2 FROM ctg WHERE nbook = :b AND filial = '001'");
        q.bind(":b", nbook).exec();
        if (!q.next()) return "none";
        QStringList out;
        for (const char* c : {"lj", "dep", "lj2", "dep2"}) out << (q.isNull(c) ? QString("-") : QString::number(q.toInt(c)));
        return out.join(' ');
    }
};

TEST_P(FrmBalTest, SetupStartsASectionInventoryOnlyWithItsSection) {
    core::MessageCapture msgs;
    // This single count row, 5 in lj for 000012, is what the hub totals and the later reset both
    // act on.
    conn().execute("INSERT INTO ctg (nbook, filial, lj) VALUES ('000012', '001', 5)");
    stock::TFrmBal hub(ctx());
    hub.show();
    // The hub figures come from the seeded stock and this count: 1234 in disp shows as "1.234" and
    // the count of 5 as "5". The total difference is 1234 + 2 - 5 = 1231, shown as "1.231". Each
    // label is padded with two trailing spaces.
    EXPECT_EQ(child<QLabel>(hub, "EstLj")->text(), "1.234  ");
    EXPECT_EQ(child<QLabel>(hub, "CtLj")->text(), "5  ");
    EXPECT_EQ(child<QLabel>(hub, "DifTotal")->text(), "1.231  ");
    EXPECT_TRUE(child<QPushButton>(hub, "BtnAj")->isEnabled());
    // The spreadsheet import button stays hidden here; the support-right test below sets sql_ on
    // ANA and expects it to be visible.
    EXPECT_FALSE(child<QPushButton>(hub, "BtnImpXLS")->isVisible());

    bool stayedOpen = false;
    // The handler drives the setup dialog while it is modal. ACAO4 enables TipoBal, and index 1
    // names the scope "Todas as seções" until a section is picked. The first OK, with no section
    // chosen, leaves the dialog open, which stayedOpen records.
    auto setup = OnModal("TFrmBalSetup", [&](QWidget* w) {
        child<QRadioButton>(*w, "ACAO4")->click();
        auto* tipo = child<QComboBox>(*w, "TipoBal");
        EXPECT_TRUE(tipo->isEnabled());
        tipo->setCurrentIndex(1);
        EXPECT_EQ(child<QLabel>(*w, "LblNomeTipo")->text(), "Todas as seções");
        auto* ok = w->findChild<QPushButton*>("BtnOK");
        QTest::mouseClick(ok, Qt::LeftButton);
        stayedOpen = w->isVisible();
        // Picking S01 through the lookup's code field and Return names the scope Romances, and the
        // second OK is then accepted.
        auto* secao = child<core::LookupField>(*w, "EdtSecao");
        QTest::keyClicks(secao->codeEdit(), "S01");
        QTest::keyClick(secao->codeEdit(), Qt::Key_Return);
        EXPECT_EQ(child<QLabel>(*w, "LblNomeTipo")->text(), "Romances");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // The confirmation to zero the counts and start a new inventory is answered Yes, so the setup
    // is applied.
    msgs.answers = {true};
    QTest::mouseClick(child<QPushButton>(hub, "BtnSetup"), Qt::LeftButton);
    EXPECT_TRUE(setup.ran());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(msgs.lastText(), "Você vai zerar as contagens\ne iniciar um novo balanço. Confirma?");
    // The applied setup stores scope type 1 and section S01 in empresa and deletes every ctg row,
    // including the one seeded for 000012. The hub then shows the scope, today's start date and
    // count 1.
    EXPECT_EQ(value("SELECT tp_bal FROM empresa").toInt(), 1);
    EXPECT_EQ(value("SELECT gr_bal FROM empresa").toString(), "S01");
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctg"), 0);
    EXPECT_EQ(child<QLabel>(hub, "LblTipoBal")->text(), "Seção: S01 - Romances");
    EXPECT_EQ(child<QLabel>(hub, "DataCtg")->text(),
              "Início: " + ctx().clock().pegaData().toString("dd/MM/yyyy") + "   Contagem: 1");

    // Zeroing count 2 answered No changes nothing; the scope stays shown read-only.
    conn().execute("INSERT INTO ctg (nbook, filial, lj2) VALUES ('000011', '001', 4)");
    // ACAO3 locks TipoBal at the stored scope index 1; its confirmation is answered No below.
    auto zero = OnModal("TFrmBalSetup", [&](QWidget* w) {
        child<QRadioButton>(*w, "ACAO3")->click();
        EXPECT_FALSE(child<QComboBox>(*w, "TipoBal")->isEnabled());
        EXPECT_EQ(child<QComboBox>(*w, "TipoBal")->currentIndex(), 1);
        QTest::mouseClick(w->findChild<QPushButton*>("BtnOK"), Qt::LeftButton);
    });
    msgs.answers = {false};
    QTest::mouseClick(child<QPushButton>(hub, "BtnSetup"), Qt::LeftButton);
    // Because the answer is No, the lj2 of 4 written just above survives and numctg stays at 1.
    EXPECT_EQ(ctgRow("000011"), "- - 4 -");
    EXPECT_EQ(value("SELECT numctg FROM empresa").toInt(), 1);
}

TEST_P(FrmBalTest, CountEntryFromTheHubAddsToTheCountAndTheTotals) {
    core::MessageCapture msgs;
    // numctg 2 makes the entry write the second-count columns, and tp_bal 1 with gr_bal S01 limits
    // it to section S01. Product 000011 gets location P1 so a repeat search can show it.
    conn().execute("UPDATE empresa SET numctg = 2, tp_bal = 1, gr_bal = 'S01'");
    conn().execute("UPDATE estoque SET locest = 'P1' WHERE nbook = '000011'");
    stock::TFrmBal hub(ctx());
    hub.show();
    auto entry = OnModal("TFrmCtg", [&](QWidget* w) {
        EXPECT_EQ(child<QLabel>(*w, "LblProcesso")->text(), "Contagem do Depósito");
        auto* cod = child<QLineEdit>(*w, "EdtCod");
        auto* qtde = child<QSpinBox>(*w, "EdtQtde");
        auto* ok = child<QPushButton>(*w, "BtnOK");
        // OK before any product is chosen is refused with the select-product message.
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(msgs.lastText(), "Selecione o produto");
        // Another section is refused and not shown.
        QTest::keyClicks(cod, "000015");
        QTest::keyClick(cod, Qt::Key_Return);
        EXPECT_EQ(msgs.lastText(), "Produto com seção diferente da que está sendo contada. Corrija o Cadastro para continuar.");
        EXPECT_TRUE(child<QLineEdit>(*w, "EdtTit")->text().isEmpty());
        cod->clear();
        QTest::keyClicks(cod, "000011");
        QTest::keyClick(cod, Qt::Key_Return);
        EXPECT_EQ(child<QLineEdit>(*w, "EdtTit")->text(), "Livro A");
        EXPECT_EQ(child<QLabel>(*w, "NomeEditora")->text(), "Editora Um");
        EXPECT_FALSE(child<QLabel>(*w, "Contado")->isVisible());
        // A quantity of 10000 trips the above-10-thousand check and nothing is written, so the row
        // is still absent. Entering 7 then creates the row with dep2 = 7 and the other three
        // columns at 0, and the form clears the code and resets the quantity to 1.
        qtde->selectAll();
        QTest::keyClicks(qtde, "10000");
        QTest::keyClick(qtde, Qt::Key_Return);
        EXPECT_EQ(msgs.lastText(), "Qtde acima de 10 mil. Verifique.");
        EXPECT_EQ(ctgRow("000011"), "none");
        qtde->selectAll();
        QTest::keyClicks(qtde, "7");
        QTest::keyClick(qtde, Qt::Key_Return);
        EXPECT_EQ(ctgRow("000011"), "0 0 0 7");
        // Anterior shows the last posted quantity and the title, separated by " /".
        EXPECT_EQ(child<QLabel>(*w, "Anterior")->text(), "7 /Livro A");
        EXPECT_TRUE(cod->text().isEmpty());
        EXPECT_EQ(qtde->value(), 1);
        // Searched again, it shows what was counted and the stored location.
        QTest::keyClicks(cod, "000011");
        QTest::keyClick(cod, Qt::Key_Return);
        EXPECT_EQ(child<QLabel>(*w, "Contado")->text(), "7");
        EXPECT_EQ(child<QLineEdit>(*w, "EdtLocal")->text(), "P1");
        // On a repeat search LblAtencao appears, because this product already has a count.
        EXPECT_TRUE(child<QLabel>(*w, "LblAtencao")->isVisible());
        qtde->selectAll();
        // A negative quantity subtracts from the stored count: 7 + (-2) = 5. Here it is posted
        // with OK rather than Return, and LblQtde shows the new total.
        QTest::keyClicks(qtde, "-2");
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(ctgRow("000011"), "0 0 0 5");
        EXPECT_EQ(child<QLabel>(*w, "LblQtde")->text(), "5");
        QTest::mouseClick(child<QPushButton>(*w, "BtnSair"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(hub, "BtnDep"), Qt::LeftButton);
    EXPECT_TRUE(entry.ran());
    // Back on the hub, the depot count is 5. Its difference is stock minus count, 2 - 5 = -3.
    EXPECT_EQ(child<QLabel>(hub, "CtDep")->text(), "5  ");
    EXPECT_EQ(child<QLabel>(hub, "DifDep")->text(), "-3  ");
}

TEST_P(FrmBalTest, UsedCopiesArePickedWithTheirConservation) {
    core::MessageCapture msgs;
    // Two used products share the title USADO RARO but have different conservation notes, so the
    // search for USADO has two matches to choose between.
    conn().execute("UPDATE livros SET statcd = 'U', title = 'USADO RARO', conservacao = 'Bom' WHERE nbook = '000012'");
    conn().execute("UPDATE livros SET statcd = 'U', title = 'USADO RARO', conservacao = 'Capa solta' WHERE nbook = '000013'");
    stock::TFrmCtg form(ctx(), stock::CountPlace::Loja);
    form.show();
    child<QRadioButton>(form, "TipoUsado")->click();
    bool shown = false;
    auto picker = OnModal("TfrmPesqTit", [&](QWidget* w) {
        // The picker must show the conservation panel and hide BtnFicha. The nested loop selects
        // whichever cell holds 000013, so the pick does not depend on row order.
        shown = child<QLabel>(*w, "PnConservacao")->isVisible() && !child<QPushButton>(*w, "BtnFicha")->isVisible();
        auto* grid = w->findChild<QTableWidget*>();
        ASSERT_NE(grid, nullptr);
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->item(r, c) && grid->item(r, c)->text() == "000013") grid->setCurrentCell(r, c);
        QTest::mouseClick(child<QPushButton>(*w, "BtnOK"), Qt::LeftButton);
    });
    auto* tit = child<QLineEdit>(form, "EdtTit");
    QTest::keyClicks(tit, "USADO");
    QTest::keyClick(tit, Qt::Key_Return);
    EXPECT_TRUE(picker.ran());
    EXPECT_TRUE(shown);
    EXPECT_EQ(child<QLineEdit>(form, "EdtCod")->text(), "000013");
    // The chosen copy's conservation note, not the other copy's, reaches the form.
    EXPECT_EQ(child<QLabel>(form, "Conservacao")->text(), "Capa solta");
}

TEST_P(FrmBalTest, SpreadsheetImportForTheSupportRight) {
    core::MessageCapture msgs;
    // The right under test is ANA's sql_ flag set to 1; with it set, the import button must be
    // visible.
    conn().execute("UPDATE us SET sql_ = 1 WHERE nome = 'ANA'");
    // Dirdados points at the temp folder, so the error list written during the import lands where
    // the test later checks for it.
    ctx().session().Dirdados = tempPath() + "/";
    const QString good = tempPath() + "/contagem.xlsx";
    const QString noArea = tempPath() + "/semarea.xlsx";
    // The good sheet defines area DADOS over Plan1!$A$1:$C$3: a header and two rows. One row is
    // 000011 with 6; the other is 999999, which has no product. The second sheet holds similar
    // data without the area and is refused with the invalid-sheet message.
    ASSERT_TRUE(test::WriteXlsx(good, test::XlsxTable({{"NBOOK", "TITULO", "QTDE"}, {"000011", "Livro A", "6"}, {"999999", "X", "1"}}),
                                "DADOS", "Plan1!$A$1:$C$3"));
    ASSERT_TRUE(test::WriteXlsx(noArea, test::XlsxTable({{"NBOOK", "TITULO", "QTDE"}, {"000011", "Livro A", "6"}})));
    stock::TFrmBal hub(ctx());
    QString file = noArea;
    hub.askSheetFile = [&] { return file; };
    hub.show();
    auto* imp = child<QPushButton>(hub, "BtnImpXLS");
    ASSERT_TRUE(imp->isVisible());
    QTest::mouseClick(imp, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "O arquivo selecionado não é uma planilha válida, está aberto ou não foi definida a área DADOS");
    file = good;
    // Answering No to the import question leaves ctg untouched.
    msgs.answers = {false};
    QTest::mouseClick(imp, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Importar a planilha como balanço?");
    EXPECT_EQ(ctgRow("000011"), "none");
    msgs.answers = {true};
    // With Yes, two messages follow: first the totals (1 included, 1 not registered, 2 in all),
    // then the pointer to Erros_Importacao.txt. That is why the totals are read at size minus 2.
    QTest::mouseClick(imp, Qt::LeftButton);
    ASSERT_GE(msgs.shown.size(), 2u);
    EXPECT_EQ(msgs.shown[msgs.shown.size() - 2].text, "Produtos incluidos: 1  Não cadastrados: 1  Total: 2");
    EXPECT_EQ(msgs.lastText(), "Verifique os produtos não cadastrado no arquivo Erros_Importacao.txt");
    EXPECT_TRUE(QFile::exists(tempPath() + "/Erros_Importacao.txt"));
    // The quantity 6 goes into lj only; dep, lj2 and dep2 stay NULL.
    EXPECT_EQ(ctgRow("000011"), "6 - - -");
    EXPECT_EQ(child<QLabel>(hub, "LblProc")->text(), "Proc: 2  100.0%");
}

TEST_P(FrmBalTest, CollectorImportRefusesAMalformedFileWhole) {
    core::MessageCapture msgs;
    conn().execute("UPDATE livros SET isbn1 = '9788535902778' WHERE nbook = '000011'");
    const QString bad = tempPath() + "/ruim.txt";
    const QString good = tempPath() + "/bom.txt";
    // The bad file's second line carries the quantity "0x", and the good file ends with a "fim"
    // line. Both files refer to the ISBN set on 000011 above.
    for (auto [path, text] : {std::pair{bad, QByteArray("?x9788535902778x000003\n?x9788535902778x0x\n")},
                              std::pair{good, QByteArray("?x9788535902778x000003\nfim\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    stock::TFrmImpCTG form(ctx());
    form.show();
    auto* nome = child<QLineEdit>(form, "NomeArq");
    QTest::keyClicks(nome, bad);
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Linha 2 do arquivo: quantidade inválida (\"0x\"). Nenhuma contagem foi importada.");
    // One bad line rejects the whole file, so the valid first line is not written either, and OK
    // stays enabled for another try.
    EXPECT_EQ(ctgRow("000011"), "none");
    EXPECT_TRUE(form.BtnOK->isEnabled());
    nome->clear();
    QTest::keyClicks(nome, good);
    // The good file writes 3 into lj and the Qtde label shows 2. OK is then disabled while
    // Cancelar stays enabled.
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    EXPECT_EQ(ctgRow("000011"), "3 - - -");
    EXPECT_EQ(child<QLabel>(form, "Qtde")->text(), "2");
    EXPECT_FALSE(form.BtnOK->isEnabled());
    EXPECT_TRUE(form.BtnCancelar->isEnabled());
}

TEST_P(FrmBalTest, AdjustmentScreenPostsTheChosenPlaceAndCount) {
    core::MessageCapture msgs;
    // In the store, count 1 equals disp at 1234 while count 2 says 1200. In the depot, the counts
    // are 0 and 2 against dp 2.
    conn().execute("INSERT INTO ctg (nbook, filial, lj, dep, lj2, dep2) VALUES ('000011', '001', 1234, 0, 1200, 2)");
    stock::TFrmAjBal form(ctx());
    form.show();
    // With the form's default choices nothing differs, so the first OK reports no adjustment for
    // the store.
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existem ajustes a serem efetuados no estoque da LOJA");
    // After Contagem1 the posting moves disp to 1200, the lj2 value, and records an exit (es 'S')
    // with op 'C'.
    child<QRadioButton>(form, "Contagem1")->click();
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(child<QLabel>(form, "LblOK")->isVisible());
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000011'"), 1200);
    EXPECT_EQ(value("SELECT op FROM ctr WHERE es = 'S'").toString(), "C");
    msgs.clear();
    // Local1 switches to the depot, where dep2 of 2 matches dp 2. Nothing is posted and OK stays
    // enabled.
    child<QRadioButton>(form, "Local1")->click();
    QTest::mouseClick(form.BtnOK, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existem ajustes a serem efetuados no estoque do Depósito");
    EXPECT_TRUE(form.BtnOK->isEnabled());
}

TEST_P(FrmBalTest, ReportsPreviewOrSayThereIsNothing) {
    core::MessageCapture msgs;
    // Both counts are 1230 against 1234 in disp, and 0 against 2 in dp.
    conn().execute("INSERT INTO ctg (nbook, filial, lj, dep, lj2, dep2) VALUES ('000011', '001', 1230, 0, 1230, 0)");
    stock::TFrmDifBal form(ctx());
    form.setScopeText("Tipo: Geral");
    form.show();
    // With the default report choice, the preview reports that there are no differences.
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existem diferenças a serem analisadas");
    // TipoRel1 and TipoRel3 must each open a preview. The handler closes it at once so the click
    // can return.
    for (const char* item : {"TipoRel1", "TipoRel3"}) {
        child<QRadioButton>(form, item)->click();
        auto preview = OnModal("zc::core::TFrmPreview", [&](QWidget* w) { w->close(); });
        QTest::mouseClick(form.BtnVis, Qt::LeftButton);
        EXPECT_TRUE(preview.ran()) << item;
    }
    msgs.clear();
    // Local1 with TipoRel4 finds no stock and says so.
    child<QRadioButton>(form, "Local1")->click();
    child<QRadioButton>(form, "TipoRel4")->click();
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), "Não existe estoque com estes critérios");
}

ZC_DB_TEST_SUITE(FrmBalTest);

}  // namespace
