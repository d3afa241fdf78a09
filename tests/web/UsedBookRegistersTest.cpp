// The used-book marketplace registers, opened from the menu and driven through their screens.
#include "ShellFixture.h"
#include "common/ModalWindow.h"

#include "core/widgets/Messages.h"
#include "shell/Login.h"
#include "shell/Rights.h"
#include "shell/forms/FrmPrincipal.h"
#include "shell/forms/MenuWidgets.h"
#include "web/forms/UsedBookRegisters.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace zc;
using namespace zc::web;

// Each test gets a context named Parvino and captures any messages shown.
class UsedBookRegistersTest : public test::ShellDbTest {
protected:
    void SetUp() override {
        test::ShellDbTest::SetUp();
        ctx = context(QStringLiteral("Parvino"));
    }
    QString text(const QString& sql, const db::Params& p = {}) { return conn().scalar(sql, p).toString(); }
    int count(const QString& sql) { return conn().scalar(sql).toInt(); }
    std::unique_ptr<core::AppContext> ctx;
    core::MessageCapture messages;
};

TEST_P(UsedBookRegistersTest, MenuEntriesOpenTheThreeRegisters) {
    addBranch("01", "Matriz");
    // The user gets every rights column, so the site menu entries are enabled.
    addUser("ANA", "pw", shell::rightColumns());
    shell::TFrmPrincipal main(context(QStringLiteral("Parvino")));
    shell::Login login(main.context());
    // AtivaMenu takes the result of concluir, so the login must succeed first.
    ASSERT_EQ(login.verificar("ANA", "pw").outcome, shell::Login::Outcome::Ok);
    main.AtivaMenu(login.concluir());
    const std::vector<std::pair<const char*, const char*>> entries = {
        {"aSite_EV_Conserv", "zc::web::TFrmConserv"},
        {"aSite_EV_Estantes", "zc::web::TFrmEstantes"},
        {"aSite_EV_Editoras", "zc::web::TFrmEditoras_EV"}};
    for (const auto& [id, cls] : entries) {
        QAction* a = main.menus()->action(QString::fromLatin1(id));
        ASSERT_NE(a, nullptr) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        // The hook is installed before trigger so the modal of class cls is caught and closed when
        // it opens. ran reports whether it fired.
        auto form = test::OnModal(cls, [](QWidget* w) { w->close(); });
        a->trigger();
        EXPECT_TRUE(form.ran()) << id;
    }
}

TEST_P(UsedBookRegistersTest, ConditionGradeIsAddedAndTheListFiltersByItsText) {
    conn().execute("INSERT INTO conservacao (ordem, descricao) VALUES (1, 'OTIMO ESTADO'), (2, 'CAPA RASGADA')");
    TFrmConserv form(*ctx);
    form.show();
    // This register has no Visualizar button.
    EXPECT_TRUE(form.BtnVisualizar->isHidden());
    // Incluir moves to the record page. Confirmar saves the record and returns to the list.
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    ASSERT_TRUE(form.onRecordPage());
    form.DBOrdem->setValue(3);
    QTest::keyClicks(form.DBDescricao, "PAGINAS AMARELADAS");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_FALSE(form.onRecordPage());
    EXPECT_EQ(text("SELECT descricao FROM conservacao WHERE ordem = 3"), "PAGINAS AMARELADAS");

    // Only OTIMO ESTADO contains ESTADO. Clearing the text and pressing Filtrar brings back all
    // three grades.
    QTest::keyClicks(form.EdtPesquisa, "ESTADO");
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    ASSERT_EQ(form.Tabela()->rowCount(), 1);
    EXPECT_EQ(form.currentRecord().value("descricao").toString(), "OTIMO ESTADO");
    form.EdtPesquisa->clear();
    QTest::mouseClick(form.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(form.Tabela()->rowCount(), 3);
}

TEST_P(UsedBookRegistersTest, SpecialityTakesTheShelfAsListedAndInUseIsNotDeleted) {
    conn().execute("INSERT INTO espec (codigo, nome) VALUES ('ART', 'ARTES'), ('GEO', 'GEOGRAFIA'), ('ZZZ', 'LIVRE')");
    conn().execute("INSERT INTO livros (nbook, title, subj3) VALUES ('000001', 'ATLAS', 'GEO')");
    TFrmEstantes form(*ctx);
    form.show();
    EXPECT_TRUE(form.BtnIncluir->isHidden());
    EXPECT_TRUE(form.BtnExcluir->isHidden());
    // The shelf list offers 72 entries.
    EXPECT_EQ(form.Shelves().size(), 72);
    // Each shelf is typed trimmed, but the stored value is the listed spelling. Artes keeps its
    // trailing blank.
    const std::vector<std::pair<QString, QString>> cases = {{"ART", "Artes "}, {"GEO", "Geografia"}};
    for (const auto& [code, shelf] : cases) {
        form.setCurrentRow(form.Tabela()->findByKey({{"codigo", code}}));
        QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
        ASSERT_TRUE(form.onRecordPage());
        // The editor is cleared so the typed text replaces the current shelf.
        form.DBEstante->lineEdit()->clear();
        QTest::keyClicks(form.DBEstante->lineEdit(), shelf.trimmed());
        QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
        EXPECT_EQ(text("SELECT estante FROM espec WHERE codigo = :c", {{":c", code}}), shelf);
    }
    // Reopening and confirming keeps the listed spelling, trailing blank included.
    form.setCurrentRow(form.Tabela()->findByKey({{"codigo", "ART"}}));
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(text("SELECT estante FROM espec WHERE codigo = 'ART'"), "Artes ");

    form.setCurrentRow(form.Tabela()->findByKey({{"codigo", "GEO"}}));
    // A yes answer is queued for the confirmation. GEO is referenced by a book's subj3, so it is
    // refused with a message. ZZZ is unused and is deleted.
    messages.answers = {true};
    form.BtnExcluir->click();
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Esta especialidade está em uso. Não é possível excluí-la"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM espec WHERE codigo = 'GEO'"), 1);
    form.setCurrentRow(form.Tabela()->findByKey({{"codigo", "ZZZ"}}));
    messages.answers = {true};
    form.BtnExcluir->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM espec WHERE codigo = 'ZZZ'"), 0);
}

TEST_P(UsedBookRegistersTest, MarketplaceNameOfAPublisherRenamesItsCatalogueEntries) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000010', 'F', 'EDITORA ALFA LTDA'), "
                   "('000020', 'F', 'EDITORA BETA'), ('000030', 'F', 'SEM ESTOQUE')");
    conn().execute("INSERT INTO livros (nbook, title, publisher) VALUES ('000001', 'A', '000010'), "
                   "('000002', 'B', '000020'), ('000003', 'C', '000030')");
    conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES ('000001', '01', 2), ('000002', '02', 1), "
                   "('000003', '01', 0)");
    conn().execute("INSERT INTO cad_ev (nbook, editora) VALUES ('000001', 'EDITORA ALFA LTDA'), "
                   "('000004', 'Alfa Antiga'), ('000002', 'EDITORA BETA')");
    TFrmEditoras_EV form(*ctx);
    form.show();
    // Only publishers with stock somewhere are listed.
    EXPECT_EQ(form.Tabela()->rowCount(), 2);
    EXPECT_EQ(form.Tabela()->findByKey({{"codigo", "000030"}}), -1);
    QTest::keyClicks(form.EdtPesquisa, "BETA");
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    ASSERT_EQ(form.Tabela()->rowCount(), 1);
    form.EdtPesquisa->clear();
    // Pressing Return with an empty search restores the full list.
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);

    form.setCurrentRow(form.Tabela()->findByKey({{"codigo", "000010"}}));
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    // Only the marketplace name is editable. It starts empty, so the typed text is exactly Alfa.
    EXPECT_TRUE(form.DBNome->isReadOnly());
    QTest::keyClicks(form.DBNome_EV, "Alfa");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(text("SELECT nome_ev FROM cliforn WHERE codigo = '000010'"), "Alfa");
    EXPECT_EQ(text("SELECT nome FROM cliforn WHERE codigo = '000010'"), "EDITORA ALFA LTDA");
    // Catalogue rows whose editora equals the publisher's nome are renamed. The row holding Alfa
    // Antiga is left as it was.
    EXPECT_EQ(text("SELECT editora FROM cad_ev WHERE nbook = '000001'"), "Alfa");
    EXPECT_EQ(text("SELECT editora FROM cad_ev WHERE nbook = '000004'"), "Alfa Antiga");

    // Copying the publisher's own name leaves the catalogue untouched.
    form.setCurrentRow(form.Tabela()->findByKey({{"codigo", "000020"}}));
    QTest::mouseClick(form.BtnAlterar, Qt::LeftButton);
    // BtnCopiaNome copies nome into nome_ev.
    QTest::mouseClick(form.BtnCopiaNome, Qt::LeftButton);
    EXPECT_EQ(form.DBNome_EV->text(), "EDITORA BETA");
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(text("SELECT nome_ev FROM cliforn WHERE codigo = '000020'"), "EDITORA BETA");
    EXPECT_EQ(text("SELECT editora FROM cad_ev WHERE nbook = '000002'"), "EDITORA BETA");
}

ZC_DB_TEST_SUITE(UsedBookRegistersTest);
