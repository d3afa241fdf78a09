// "Exportação de Produtos para Excel": criteria, checks and the workbook written, read back.
#include "shell/ShellFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "integration/forms/FrmExpExcel.h"
#include "platform/report/SheetReader.h"
#include "shell/Login.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zc;

class ProductSheetExportTest : public test::ShellDbTest {
protected:
    // Three products: 000011 has stock in branch 01, and 000012 has only supplier stock (disp_ff)
    // in 01 with HIS in its third subject. 000013 has a publisher not in cliforn and stock only in
    // branch 02.
    void SetUp() override {
        ShellDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('ED0001', 'F', 'EDITORA ALFA'), ('ED0002', 'F', 'EDITORA BETA')");
        conn().execute("INSERT INTO espec (codigo, nome) VALUES ('HIS', 'HISTORIA'), ('LIT', 'LITERATURA')");
        conn().execute("INSERT INTO livros (nbook, isbn1, publisher, author, title, edition, ano, sellpr, statcd, subj1, subj2, subj3) VALUES "
                       "('000011', '0012345678901', 'ED0001', 'ASSIS', 'DOM CASMURRO', '01', '1899', 30.5, 'A', 'LIT', NULL, NULL), "
                       "('000012', '9788535902778', 'ED0002', 'RAMOS', 'VIDAS SECAS', '2', '1938', 20, 'A', 'XXX', 'YYY', 'HIS'), "
                       "('000013', '', 'ZZ9999', 'ALENCAR', 'IRACEMA', '', '1865', 10, 'E', 'LIT', NULL, NULL)");
        conn().execute("INSERT INTO estoque (nbook, filial, disp, disp_ff) VALUES ('000011', '01', 2, 0), ('000012', '01', 0, 5), "
                       "('000013', '02', 9, 0)");
    }
    // Clears the field and types like a user, then presses Tab and emits editingFinished so the
    // code-to-name lookups run as after real editing.
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        emit e->editingFinished();
    }
    // The rows written (without the header) and the header.
    report::SheetTable read(const QString& path) { return report::ReadSheetTable(path, "PRODUTOS"); }
};

TEST_P(ProductSheetExportTest, MenuEntryWritesTheSelectedProducts) {
    addBranch("01", "Matriz");
    // ANA holds only the expexcel permission, which is what enables the aUtil_ExpExcel action
    // checked below.
    addUser("ANA", "pw", {"expexcel"});
    conn().execute("INSERT INTO cfg (nrohd, filial, ncaixa, tipo_menu) VALUES ('4242', '01', '1', 0)");
    shell::TFrmPrincipal main(context());
    shell::Login login(main.context());
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, shell::Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    QAction* a = main.menus()->action(QStringLiteral("aUtil_ExpExcel"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->isEnabled());
    core::MessageCapture messages;
    const QString path = QDir(tempPath()).filePath("produtos.xlsx");
    bool driven = false;
    // The dialog is modal, so it is driven from the event loop once trigger() has opened it. If
    // the active modal widget isn't the export form, driven stays false and the test fails.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<integration::TFrmExpExcel*>(QApplication::activeModalWidget());
        if (!f) return;
        driven = true;
        // No criterion, then no file.
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione pelo menos uma editora, especialidade ou Estoque."));
        // Typing a subject code fills the label with the subject's name.
        type(f->EdtEspec->codeEdit(), "LIT");
        EXPECT_EQ(f->LblEspec->text(), QStringLiteral("LITERATURA"));
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione um diretório de destino antes de continuar."));
        // A file inside a folder that doesn't exist is rejected.
        type(f->EdArq, QDir(tempPath()).filePath("nao/existe/x.xlsx"));
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione um diretório válido."));
        // askFileName stands in for the file dialog; the .xlsx suffix is added to the returned
        // name, as the next check shows.
        f->askFileName = [&] { return QDir(tempPath()).filePath("produtos"); };
        QTest::mouseClick(f->BDir, Qt::LeftButton);
        EXPECT_EQ(f->EdArq->text(), path);
        QTest::mouseClick(f->BtnGravar, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Arquivo gerado com sucesso."));
        // Clearing resets the subject label to its all-subjects text and empties the file name.
        QTest::mouseClick(f->BtnLimpar, Qt::LeftButton);
        EXPECT_EQ(f->LblEspec->text(), QStringLiteral("Todas as especialidades"));
        EXPECT_TRUE(f->EdArq->text().isEmpty());
        f->close();
    });
    // trigger() returns only after the modal dialog closes, so driven and the written file are
    // checked afterwards.
    a->trigger();
    ASSERT_TRUE(driven);
    const report::SheetTable t = read(path);
    EXPECT_EQ(t.columns, QStringList({"NBOOK", "ISBN", "EDITORA", "AUTOR", "TITULO", "EDIÇÃO", "ANO", "PREÇO", "STATUS"}));
    // Only the LIT products 000011 and 000013 are written; 000012's subjects are XXX, YYY and HIS.
    ASSERT_EQ(t.rows.size(), 2);
    // Codes stay text (leading zeros kept); a publisher not registered leaves its cell empty.
    EXPECT_EQ(t.rows[0], QStringList({"000011", "0012345678901", "EDITORA ALFA", "ASSIS", "DOM CASMURRO", "01", "1899", "30.5", "A"}));
    EXPECT_EQ(t.value(1, "NBOOK"), "000013");
    EXPECT_EQ(t.value(1, "EDITORA"), "");
}

TEST_P(ProductSheetExportTest, CriteriaCombine) {
    auto ctx = context();
    core::MessageCapture messages;
    integration::TFrmExpExcel f(*ctx);
    f.show();
    const QString path = QDir(tempPath()).filePath("p.xlsx");
    type(f.EdArq, path);
    // publisher and subject are typed codes, stock sets the Estoque box, useSupplierStock sets the
    // session flag, and nbooks lists the expected rows in order, with an empty list meaning no
    // file.
    struct Case { const char* publisher; const char* subject; bool stock; bool useSupplierStock; QStringList nbooks; };
    const Case cases[] = {
        {"", "HIS", false, false, {"000012"}},            // any of the three subjects
        {"", "", true, false, {"000011"}},                // stock of this branch only
        {"", "", true, true, {"000011", "000012"}},       // with the suppliers' stock added
        {"ED0001", "LIT", false, false, {"000011"}},
        {"ED000", "", false, false, {}},                  // five characters: still the criterion
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.publisher) + "/" + c.subject);
        // UsaEstFornecedor decides whether supplier stock (disp_ff) counts, which is why 000012
        // appears only in the third case.
        ctx->session().UsaEstFornecedor = c.useSupplierStock;
        // Removing the file first lets a case that writes nothing be recognised by the file's
        // absence.
        QFile::remove(path);
        type(f.EdtEdit->codeEdit(), c.publisher);
        type(f.EdtEspec->codeEdit(), c.subject);
        f.Estoque->setChecked(c.stock);
        messages.clear();
        QTest::mouseClick(f.BtnGravar, Qt::LeftButton);
        if (c.nbooks.isEmpty()) {
            EXPECT_EQ(messages.lastText(), QStringLiteral("Não há produtos com estes critérios."));
            // A code matching no publisher leaves the publisher label empty.
            EXPECT_EQ(f.LblEditora->text(), QString());
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        ASSERT_EQ(messages.lastText(), QStringLiteral("Arquivo gerado com sucesso."));
        const report::SheetTable t = read(path);
        QStringList got;
        // Rows are read by column name, so the check doesn't depend on where NBOOK sits.
        for (int i = 0; i < t.rows.size(); ++i) got << t.value(i, "NBOOK");
        EXPECT_EQ(got, c.nbooks);
    }
}

ZC_DB_TEST_SUITE(ProductSheetExportTest);
