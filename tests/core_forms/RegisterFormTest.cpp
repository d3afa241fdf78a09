/*
 * Drives the register forms TFrmCad and TFrmManPageControl against a per-test database that holds
 * a t_secao table and a t_livros table. Each test builds a form over the sections() definition and
 * works it through button clicks or direct calls to Incluir, Alterar, Confirmar, Excluir and the
 * filter. It then checks the widget state (record page, process label, read-only fields, button
 * visibility) and the stored rows through count(). Dialogs are read and answered through the
 * fixture's messages member, whose queued answers are used in order.
 */
#include "FormsFixture.h"
#include "core/forms/FrmCad.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/DbError.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zc;
using namespace zc::core;

namespace {

// Sections with a usage check against a product table, like the menu's "Cadastro de Seção".
CodeTableDef sections() {
    // The shared section definition is copied, pointed at the t_secao table created in SetUp, and
    // given a delete check that counts t_livros rows whose cst equals the code. A section that
    // some book uses therefore cannot be deleted (CodeInUseIsNotDeleted).
    CodeTableDef d = CodeTables::secao();
    d.table.table = "t_secao";
    d.deleteCheckSql = "SELECT COUNT(*) FROM t_livros WHERE cst = :codigo";
    return d;
}

// Returns the scalar result as an int. The optional params let names with apostrophes be bound
// rather than pasted into the SQL.
int count(db::Connection& c, const QString& sql, const db::Params& p = {}) { return c.scalar(sql, p).toInt(); }

}  // namespace

class RegisterFormTest : public FormsDbTest {
protected:
    void SetUp() override {
        FormsDbTest::SetUp();
        // Base setup runs first. If it skipped or failed, no tables are created and the test body
        // is not reached.
        if (IsSkipped() || HasFatalFailure()) return;
        // codigo is the primary key, which the duplicate-key test relies on. nome is NOT NULL,
        // which the cleared-name test relies on.
        conn().execute("CREATE TABLE t_secao (codigo VARCHAR(3) PRIMARY KEY, nome VARCHAR(40) NOT NULL)");
        conn().execute("CREATE TABLE t_livros (nbook VARCHAR(6) PRIMARY KEY, cst VARCHAR(3))");
    }
    void addSection(const char* code, const char* name) {
        // The name is decoded from UTF-8 so accented literals such as "BOTÂNICA" are stored
        // intact.
        conn().execute("INSERT INTO t_secao (codigo, nome) VALUES (:c, :n)", {{":c", code}, {":n", QString::fromUtf8(name)}});
    }
};

TEST_P(RegisterFormTest, IncludeChangeAndDeleteReachTheDatabase) {
    TFrmCad form(*ctx, sections());
    form.show();
    EXPECT_EQ(form.windowTitle(), "Cadastro de Seção");

    // Incluir: the record page opens, OK posts and returns to the list on the new row.
    QTest::mouseClick(form.BtnIncluir, Qt::LeftButton);
    // This is an ASSERT because every later step edits widgets that only exist on the record page.
    ASSERT_TRUE(form.onRecordPage());
    EXPECT_EQ(form.LblProcesso->text(), "Inclusão de Dados");
    form.EdtCodigo->setText("001");
    form.EdtNome->setText(QString::fromUtf8("D'ÁVILA DIDÁTICOS"));
    QTest::mouseClick(form.BtnConfirmar, Qt::LeftButton);
    EXPECT_FALSE(form.onRecordPage());
    // The name is bound as :n because its apostrophe would end an inline SQL literal.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM t_secao WHERE codigo = '001' AND nome = :n",
                    {{":n", QString::fromUtf8("D'ÁVILA DIDÁTICOS")}}), 1);
    // After posting, the list is positioned on the inserted row, so Alterar below edits code 001.
    EXPECT_EQ(form.currentRecord().value("codigo").toString(), "001");

    // Alterar loads the row; OK writes the change.
    ASSERT_TRUE(form.Alterar());
    EXPECT_EQ(form.LblProcesso->text(), QString::fromUtf8("Alteração de Dados"));
    EXPECT_EQ(form.EdtNome->text(), QString::fromUtf8("D'ÁVILA DIDÁTICOS"));
    form.EdtNome->setText("PARADIDÁTICOS");
    ASSERT_TRUE(form.Confirmar());
    EXPECT_EQ(conn().scalar("SELECT nome FROM t_secao WHERE codigo = '001'").toString(), QString::fromUtf8("PARADIDÁTICOS"));

    // Excluir asks first: No keeps the row, Yes deletes it.
    messages.answers = {false, true};
    EXPECT_FALSE(form.Excluir());
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM t_secao"), 1);
    EXPECT_TRUE(form.Excluir());
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM t_secao"), 0);
    // Only the first prompt is checked; it is the No case that left the row in place.
    EXPECT_EQ(messages.shown.front().text, QString::fromUtf8("Confirma a exclusão do registro?"));
}

TEST_P(RegisterFormTest, EmptyRegisterAndVanishedRowsStopWithTheirMessages) {
    TFrmCad form(*ctx, sections());
    // On an empty list, both Alterar and Excluir stop with "Cadastro Vazio", which gives exactly
    // two messages.
    EXPECT_FALSE(form.Alterar());
    EXPECT_FALSE(form.onRecordPage());
    EXPECT_FALSE(form.Excluir());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].text, "Cadastro Vazio");
    EXPECT_EQ(messages.shown[0].caption, QString::fromUtf8("Atenção"));
    EXPECT_EQ(messages.shown[1].text, "Cadastro Vazio");

    // Another workstation deletes the row the list still shows.
    addSection("002", "GERAL");
    // The list is re-read so that it shows row 002 before that row is removed underneath it.
    form.BtnFiltrarClick();  // re-read
    ASSERT_EQ(form.Tabela()->rowCount(), 1);
    conn().execute("DELETE FROM t_secao");
    // Messages are cleared so that lastText refers only to the Alterar attempt that follows.
    messages.clear();
    EXPECT_FALSE(form.Alterar());
    EXPECT_FALSE(form.onRecordPage());
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Registro não disponível para alteração\nTente novamente mais tarde"));
    // After the failed Alterar the form has refreshed the list, which is now empty.
    EXPECT_EQ(form.Tabela()->rowCount(), 0) << "the list was re-read";
}

TEST_P(RegisterFormTest, DatabaseErrorOnConfirmKeepsTheRecordInEdit) {
    addSection("001", "GERAL");
    TFrmCad form(*ctx, sections());
    ASSERT_TRUE(form.Incluir());
    // Code 001 already exists, so the insert hits the primary key and the database error leaves
    // Confirmar.
    form.EdtCodigo->setText("001");  // duplicate key
    form.EdtNome->setText("OUTRA");
    EXPECT_THROW(form.Confirmar(), db::DbError);
    // The form stays in edit on the record page so the code can be corrected and confirmed again.
    EXPECT_TRUE(form.onRecordPage());
    EXPECT_TRUE(form.isEditing());
    // Corrected, it posts.
    form.EdtCodigo->setText("002");
    EXPECT_TRUE(form.Confirmar());
    // A cleared required name is reported by the database, not stored as an empty text.
    ASSERT_TRUE(form.Incluir());
    form.EdtCodigo->setText("003");
    EXPECT_THROW(form.Confirmar(), db::DbError);
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM t_secao"), 2);
}

TEST_P(RegisterFormTest, ClosingWhileIncludingDiscardsTheRow) {
    TFrmCad form(*ctx, sections());
    form.show();
    ASSERT_TRUE(form.Incluir());
    form.EdtCodigo->setText("009");
    form.EdtNome->setText("RASCUNHO");
    // Closing during an insert cancels it, so the draft 009 is never written.
    form.close();
    EXPECT_FALSE(form.isEditing());
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM t_secao"), 0);
}

TEST_P(RegisterFormTest, CodeInUseIsNotDeleted) {
    addSection("001", "GERAL");
    // This book points at section 001 through cst, so the delete check counts 1.
    conn().execute("INSERT INTO t_livros (nbook, cst) VALUES ('000100', '001')");
    TFrmCad form(*ctx, sections());
    EXPECT_FALSE(form.Excluir());
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Esta seção tem produtos cadastrados. Não é possível excluí-la"));
    // This caption has a trailing colon, unlike the "Atenção" caption of the empty-register
    // message.
    EXPECT_EQ(messages.shown.back().caption, QString::fromUtf8("Atenção:"));
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM t_secao"), 1);
}

TEST_P(RegisterFormTest, PickModeSelectsWithEnterInTheSearchBox) {
    for (auto [c, n] : {std::pair{"001", "ARTES"}, {"002", "BIOLOGIA"}, {"003", "BOTÂNICA"}, {"004", "CIÊNCIAS"}}) addSection(c, n);
    // The generic page-control form is built straight over a RegisterTable. DefinirBotoes(false)
    // leaves Incluir visible but disabled, hides Alterar, and shows the select and cancel buttons.
    TFrmManPageControl form(*ctx, std::make_unique<RegisterTable>(ctx->db(), sections().table));
    form.DefinirBotoes(false);
    form.show();
    EXPECT_FALSE(form.BtnIncluir->isHidden());
    EXPECT_FALSE(form.BtnIncluir->isEnabled());
    EXPECT_TRUE(form.BtnAlterar->isHidden());
    EXPECT_FALSE(form.BtnSelecionar->isHidden());
    EXPECT_FALSE(form.BtnCancelar2->isHidden());

    // Typing positions the list on the first name that begins with the letters (box in capitals).
    QTest::keyClicks(form.EdtPesquisa, "bo");
    EXPECT_EQ(form.EdtPesquisa->text(), "BO");
    EXPECT_EQ(form.currentRecord().value("codigo").toString(), "003");
    // In this form, Enter selects the current row and accepts the dialog.
    QTest::keyClick(form.EdtPesquisa, Qt::Key_Return);
    EXPECT_TRUE(form.Selecionado);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.selectedRecord().value("nome").toString(), QString::fromUtf8("BOTÂNICA"));

    // The code-table form filters on Enter instead; a double click on the grid picks.
    TFrmCad cad(*ctx, sections());
    // AtivaSelecao hides Incluir and shows Sair; in TFrmCad, Enter then filters instead of
    // selecting.
    cad.AtivaSelecao();
    cad.show();
    EXPECT_TRUE(cad.BtnIncluir->isHidden());
    EXPECT_FALSE(cad.BtnSair->isHidden());
    cad.EdtPesquisa->setText(QString::fromUtf8("CIÊN"));
    QTest::keyClick(cad.EdtPesquisa, Qt::Key_Return);
    EXPECT_FALSE(cad.Selecionado);
    ASSERT_EQ(cad.Tabela()->rowCount(), 1);
    // The double click picks the only row that the filter left, which is code 004.
    cad.GrdManutencaoDblClick();
    EXPECT_TRUE(cad.Selecionado);
    EXPECT_EQ(cad.selectedRecord().value("codigo").toString(), "004");
}

TEST_P(RegisterFormTest, CancellingThePickLeavesNothingSelected) {
    addSection("001", "ARTES");
    TFrmCad form(*ctx, sections());
    // With DefinirBotoes(true) the Incluir button stays enabled in pick mode.
    form.DefinirBotoes(true);
    form.show();
    EXPECT_TRUE(form.BtnIncluir->isEnabled());
    QTest::mouseClick(form.BtnCancelar2, Qt::LeftButton);
    EXPECT_FALSE(form.Selecionado);
    // Cancelling the pick leaves both the flag and the selected record empty.
    EXPECT_TRUE(form.selectedRecord().isEmpty());
}

TEST_P(RegisterFormTest, FilterIsBoundAndEmptyTextDependsOnTheList) {
    // createParties comes from the fixture. The later counts show it writes six t_cliforn rows,
    // four of them customers.
    createParties();
    for (auto [c, n] : {std::pair{"001", "ARTES"}, {"002", "D'ARTE"}}) addSection(c, n);
    TFrmCad codes(*ctx, sections());
    // The filter text keeps its apostrophe, and exactly D'ARTE is matched.
    codes.EdtPesquisa->setText("D'AR");
    codes.BtnFiltrarClick();
    ASSERT_EQ(codes.Tabela()->rowCount(), 1);
    EXPECT_EQ(codes.currentRecord().value("codigo").toString(), "002");
    codes.EdtPesquisa->clear();
    codes.BtnFiltrarClick();
    EXPECT_EQ(codes.Tabela()->rowCount(), 2) << "an empty text removes the filter of a code table";

    // The customer definition is pointed at t_cliforn, the table that createParties fills.
    CodeTableDef customers = CodeTables::clientes();
    customers.table.table = "t_cliforn";
    TFrmCad parties(*ctx, customers);
    // Only the four customers of the six party rows are listed.
    EXPECT_EQ(parties.Tabela()->rowCount(), 4) << "customers only";
    parties.EdtPesquisa->setText("LIVROS");
    QTest::keyClick(parties.EdtPesquisa, Qt::Key_Return);  // Enter filters in this form
    ASSERT_EQ(parties.Tabela()->rowCount(), 1);
    parties.EdtPesquisa->clear();
    parties.BtnFiltrarClick();
    // Unlike the code table, an empty filter here keeps the previous LIVROS result.
    EXPECT_EQ(parties.Tabela()->rowCount(), 1) << "an empty text leaves the party list as it is";
    EXPECT_FALSE(parties.Excluir()) << "nothing is deleted from a party list";
    // All six party rows remain after the refused Excluir.
    EXPECT_EQ(count(conn(), "SELECT COUNT(*) FROM t_cliforn"), 6);
}

TEST_P(RegisterFormTest, ViewShowsTheRowReadOnly) {
    addSection("001", "ARTES");
    TFrmCad form(*ctx, sections());
    // Visualizar opens the current row read-only and hides Cancelar. Confirmar only leaves the
    // page and makes the field editable again.
    form.Visualizar();
    EXPECT_TRUE(form.onRecordPage());
    EXPECT_EQ(form.LblProcesso->text(), QString::fromUtf8("Visualização"));
    EXPECT_TRUE(form.BtnCancelar->isHidden());
    EXPECT_TRUE(form.EdtNome->isReadOnly());
    EXPECT_EQ(form.EdtNome->text(), "ARTES");
    EXPECT_TRUE(form.Confirmar());
    EXPECT_FALSE(form.onRecordPage());
    EXPECT_FALSE(form.EdtNome->isReadOnly());
}

TEST_P(RegisterFormTest, FormWithoutTableNeverOpens) {
    // Without a table, the constructor reports the support message and show() never makes the form
    // visible.
    TFrmManPageControl form(*ctx, nullptr);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Tabela não definida\nContate o Suporte técnico"));
    form.show();
    EXPECT_FALSE(form.isVisible());
}

ZC_DB_TEST_SUITE(RegisterFormTest);
