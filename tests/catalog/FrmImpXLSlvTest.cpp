// The catalogue import screens driven offscreen as a user does: the publisher typed, the sheet chosen
// and read, a duplicate resolved in the chooser, the buffer written; a bad sheet; the review of outside
// names; the menu entry. The database is checked afterwards.
#include "ImportFixture.h"
#include "ShellFixture.h"
#include "common/ModalWindow.h"

#include "catalog/forms/FrmImpXLS.h"
#include "catalog/forms/FrmImpXLSlv.h"
#include "orders/forms/FrmEdPed.h"
#include "catalog/forms/FrmRevBdExt.h"
#include "catalog/forms/FrmXMLDupl.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/QueryGrid.h"
#include "shell/Login.h"
#include "shell/Rights.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zc;
using namespace zc::catalog;
using zc::test::OnModal;

class FrmImpXLSlvTest : public ImportDbTest {
protected:
    // Types the code into the lookup's code field and presses Return, which fills the name label
    // beside it.
    void choosePublisher(TFrmImpXLSlv& form, const char* code) {
        QLineEdit* edit = form.EdtEdit->codeEdit();
        QTest::keyClicks(edit, code);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

TEST_P(FrmImpXLSlvTest, ReadsChoosesAmongDuplicatesAndWrites) {
    // The first ISBN matches one registered product. The second is registered under two codes, and
    // until one of them is chosen that row counts as not registered.
    const QString path = sheet({{"ISBN", "TITULO", "PRECO_VENDA", "DISP", "LOCAL"},
                                {"8535902775", "Livro um", "42", "2", "A-1"},
                                {"9780000000019", "Livro tres", "20", "1", ""}});
    TFrmImpXLSlv form(*ctx);
    // askSheetFile stands in for the file dialog and returns the prepared sheet.
    form.askSheetFile = [&] { return path; };
    form.show();
    choosePublisher(form, "000100");
    EXPECT_EQ(form.EdtEdit->nameLabel()->text(), "EDITORA SOL");
    // Even with a publisher chosen, import stays disabled until a file is selected.
    EXPECT_FALSE(form.BtnImpXLS->isEnabled());
    QTest::mouseClick(form.BtnSelArq, Qt::LeftButton);
    EXPECT_EQ(form.NomeArq->text(), path);
    EXPECT_EQ(form.Total->text(), "Total: 2");
    ASSERT_TRUE(form.BtnImpXLS->isEnabled());
    QTest::mouseClick(form.BtnImpXLS, Qt::LeftButton);
    // Once the sheet has been read into the buffer, the import button is disabled again.
    EXPECT_FALSE(form.BtnImpXLS->isEnabled());
    EXPECT_EQ(form.Total->text(), "Total: 2");
    EXPECT_TRUE(form.NaoCad->isVisible());
    EXPECT_EQ(form.NaoCad->text(), "Não Cadastrados: 1");
    ASSERT_EQ(form.Grid->rows().rowCount(), 2);

    // The duplicate row: the user picks the hard-cover product.
    form.Grid->setCurrentRow(1);
    // The handler runs when the chooser opens modally; chooser.ran() confirms it did.
    auto chooser = OnModal("TfrmXMLDupl", [&](QWidget* w) {
        auto* d = static_cast<TfrmXMLDupl*>(w);
        EXPECT_EQ(d->windowTitle(), "Importação Excel - Produto com vários cadastros");
        EXPECT_EQ(d->DescricaoXML->text(), "Descrição: Livro tres");
        // The code field is hidden for an Excel import.
        EXPECT_FALSE(d->CodXML->isVisible());
        ASSERT_EQ(d->Grd->rows().rowCount(), 2);
        d->Grd->setCurrentRow(1);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(form.BtnCadastro, Qt::LeftButton);
    EXPECT_TRUE(chooser.ran());
    // The chosen product 000004 goes to buffer row 2, priced 50 rather than the sheet's 20.
    EXPECT_EQ(buffer(2, {"nbook", "isbn", "preco"}), "000004|9780000000019|50");
    EXPECT_FALSE(form.NaoCad->isVisible());

    messages.clear();
    QTest::mouseClick(form.BtnImp, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    // Writing closes the form as accepted and empties auxplan. Stock for 000001 takes the sheet's
    // DISP and LOCAL, and sellpr takes its PRECO_VENDA.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(count("SELECT COUNT(*) FROM auxplan"), 0);
    EXPECT_EQ(text("SELECT CAST(disp AS VARCHAR(9)) || '/' || locest FROM estoque WHERE nbook = '000001' AND filial = '001'"), "2/A-1");
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000004' AND filial = '001'"), 1);
    EXPECT_EQ(conn().scalar("SELECT sellpr FROM livros WHERE nbook = '000001'").toDouble(), 42.0);
    EXPECT_EQ(text("SELECT title FROM livros WHERE nbook = '000001'"), "Livro um");
}

TEST_P(FrmImpXLSlvTest, BadSheetIsRefusedWithItsRowAndWritesNothing) {
    // A buffer row from an earlier import must survive the refused sheet.
    addBufferRow(1, "000002", "9788571641235", "ANTERIOR");
    const QString path = sheet({{"ISBN", "TITULO", "PRECO_VENDA", "DT_LCTO"},
                                {"8535902775", "Livro um", "42", "31/12/2020"},
                                {"8571641234", "Livro dois", "30", "31/02/2021"}});
    TFrmImpXLSlv form(*ctx);
    form.askSheetFile = [&] { return path; };
    form.show();
    // Without a publisher (and no PUBLISHER column) nothing is read.
    QTest::mouseClick(form.BtnSelArq, Qt::LeftButton);
    QTest::mouseClick(form.BtnImpXLS, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Selecione a editora/marca antes de continuar");
    choosePublisher(form, "000100");
    // Once the publisher is chosen, the grid shows the existing buffer row.
    EXPECT_EQ(form.Grid->rows().rowCount(), 1);
    QTest::mouseClick(form.BtnImpXLS, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Linha 3 da planilha: \"31/02/2021\" não é uma data válida na coluna DT_LCTO.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM auxplan"), 1);
    EXPECT_EQ(text("SELECT titulo FROM auxplan WHERE nreg = 1"), "ANTERIOR");

    // A file that is no workbook.
    const QString junk = tempPath() + "/texto.xlsx";
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nada");
    f.close();
    form.askSheetFile = [&] { return junk; };
    QTest::mouseClick(form.BtnSelArq, Qt::LeftButton);
    // A file named .xlsx that holds no workbook is refused, and import stays disabled.
    EXPECT_EQ(messages.lastText(), kMsgPlanilhaInvalidaArea);
    EXPECT_FALSE(form.BtnImpXLS->isEnabled());

    // Leaving with a loaded buffer asks first; No keeps the screen.
    messages.answers = {false};
    form.BtnSair->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messages.lastText(), "Deseja abandonar os dados e sair?");
    messages.answers = {true};
    form.BtnSair->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_P(FrmImpXLSlvTest, ReviewLinksAnOutsidePublisherToTheBufferRows) {
    // Both buffer rows carry the same outside publisher name, which the review lists only once.
    conn().execute("INSERT INTO auxplan (nreg, isbn, titulo, editora) VALUES (1, '9781111111113', 'A', 'Editora Sol Ltda')");
    conn().execute("INSERT INTO auxplan (nreg, isbn, titulo, editora) VALUES (2, '9782222222226', 'B', 'Editora Sol Ltda')");
    TFrmImpXLSlv form(*ctx);
    form.show();
    choosePublisher(form, "000100");
    auto review = OnModal("TFrmRevBdExt", [&](QWidget* w) {
        auto* r = static_cast<TFrmRevBdExt*>(w);
        ASSERT_EQ(r->Editoras->rows().rowCount(), 1);
        // The outside name is proposed in upper case, and the typed "sol" is upper-cased as well.
        EXPECT_EQ(r->EdtEdit->text(), "EDITORA SOL LTDA");
        r->EdtEdit->clear();
        QTest::keyClicks(r->EdtEdit, "sol");
        EXPECT_EQ(r->EdtEdit->text(), "SOL");
        // Return searches the suppliers for the text, giving one match.
        QTest::keyClick(r->EdtEdit, Qt::Key_Return);
        ASSERT_EQ(r->Fornec->rows().rowCount(), 1);
        r->Fornec->setCurrentRow(0);
        QTest::mouseClick(r->BtnGravarEd, Qt::LeftButton);
        // After the confirmation, both buffer rows take publisher 000100, ed_ext records the link,
        // and the list of pending names empties.
        EXPECT_EQ(messages.lastText(), "Você associar Editora Sol Ltda\n a EDITORA SOL\nContinuar?");
        EXPECT_EQ(r->Editoras->rows().rowCount(), 0);
        r->BtnSair->click();
    });
    QTest::mouseClick(form.BtnRevisao, Qt::LeftButton);
    EXPECT_TRUE(review.ran());
    EXPECT_EQ(count("SELECT COUNT(*) FROM auxplan WHERE publisher = '000100'"), 2);
    EXPECT_EQ(text("SELECT codigo || '/' || nome FROM ed_ext WHERE editora = 'Editora Sol Ltda'"), "000100/EDITORA SOL");

    // Once every row has a subject, the review finds nothing pending.
    conn().execute("UPDATE auxplan SET subj1 = '001'");
    QTest::mouseClick(form.BtnRevisao, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Todos os registros foram revisados");
}

TEST_P(FrmImpXLSlvTest, AutomaticRegistrationModelSheetAndOutsideStock) {
    // The ISBN is invalid, so automatic registration has to generate an internal one.
    conn().execute("INSERT INTO auxplan (nreg, isbn, titulo, author, publisher, subj1, preco, pr_venda) "
                   "VALUES (1, 'ISBN INVÁLIDO', 'Novo livro', 'VILAR', '000100', '001', 30, 27)");
    TFrmImpXLSlv form(*ctx);
    form.show();
    choosePublisher(form, "000100");
    // Two yes answers; the second goes to the internal-ISBN question, which is shown last.
    messages.answers = {true, true};
    QTest::mouseClick(form.BtnVis, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Gerar ISBN interno para produtos com ISBN Inválido ou Nulo?");
    // The buffer row received a new product code, which the grid shows and whose livros row
    // carries the generated ISBN.
    const QString nbook = text("SELECT nbook FROM auxplan WHERE nreg = 1");
    ASSERT_FALSE(nbook.isEmpty());
    EXPECT_EQ(text("SELECT isbn1 FROM livros WHERE nbook = :b", {{":b", nbook}}), "9790042000014");
    EXPECT_EQ(form.Grid->rows().value(0, "nbook").toString(), nbook);

    const QString model = tempPath() + "/modelo.xlsx";
    // askModelFile stands in for the save dialog.
    form.askModelFile = [&] { return model; };
    QTest::mouseClick(form.BtnModelo, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Planilha gerada com sucesso.");
    EXPECT_TRUE(QFile::exists(model));

    // The outside suppliers' code: the buffer is not shown, and their stock can be cleared.
    addSupplier("800000", "FORNECEDORES EXTERNOS");
    conn().execute("INSERT INTO estoque (nbook, filial, disp, cod_ff, disp_ff) VALUES ('000001', '001', 2, '800000', 9)");
    // Clearing outside stock is offered for the outside suppliers' code 800000, not for 000100.
    EXPECT_FALSE(form.BtnZerar->isEnabled());
    form.EdtEdit->codeEdit()->clear();
    choosePublisher(form, "800000");
    ASSERT_TRUE(form.BtnZerar->isEnabled());
    messages.answers = {true};
    QTest::mouseClick(form.BtnZerar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Estoque externo da Editora/Fornecedor zerado!");
    // disp_ff becomes 0, and cod_ff is cleared from every stock row.
    EXPECT_EQ(count("SELECT disp_ff FROM estoque WHERE nbook = '000001'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM estoque WHERE cod_ff IS NOT NULL"), 0);
}

ZC_DB_TEST_SUITE(FrmImpXLSlvTest);

class CatalogImportMenuTest : public test::ShellDbTest {};

TEST_P(CatalogImportMenuTest, MenuEntryOpensTheImportScreen) {
    addBranch("01", "Matriz");
    // Every rights column is granted, so the entry can only be disabled by something other than
    // rights.
    addUser("ANA", "pw", shell::rightColumns());
    shell::TFrmPrincipal main(context());
    shell::Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, shell::Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    QAction* a = main.menus()->action(QStringLiteral("aSite_ImpXLSlv"));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    QString opened;
    // The zero-delay timer runs inside the modal loop that trigger() starts; it records the modal
    // window's class name and closes the window.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        opened = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    a->trigger();
    EXPECT_EQ(opened, "zc::catalog::TFrmImpXLSlv");

    // The quotes browser's I&mportar opens the order import for a quote.
    QAction* quotes = main.menus()->action(QStringLiteral("aOrcamento"));
    ASSERT_NE(quotes, nullptr);
    QString importCaption;
    // The handlers are nested: the quotes browser opens modally, and inside it I&mportar opens the
    // import form, whose title, vOp and vNomeArq are captured.
    auto browser = OnModal("zc::orders::TFrmEdPed", [&](QWidget* w) {
        auto* b = static_cast<orders::TFrmEdPed*>(w);
        EXPECT_TRUE(b->BtnImportar->isEnabled());
        auto import = OnModal("TFrmImpXLS", [&](QWidget* f) {
            auto* form = static_cast<TFrmImpXLS*>(f);
            importCaption = form->windowTitle() + "/" + form->vOp + "/" + form->vNomeArq;
            form->close();
        });
        b->BtnImportar->click();
        EXPECT_TRUE(import.ran());
        w->close();
    });
    quotes->trigger();
    EXPECT_TRUE(browser.ran());
    // For a quote, the import form gets O as vOp and Orc as vNomeArq.
    EXPECT_EQ(importCaption, "Importação de Arquivos para Orçamento/O/Orc");
}

ZC_DB_TEST_SUITE(CatalogImportMenuTest);
