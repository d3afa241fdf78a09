/*
 * Exercises the routine form against two seeded customers. Picking a customer through the injected
 * picker, or typing a code and pressing Enter, fills the name label. Filtering counts the
 * customers that match. Running asks one question through the scripted interaction, then writes an
 * alunos row whose name comes from the customer's obs text.
 */
#include "ShellFixture.h"
#include "core/Interaction.h"
#include "shell/forms/FrmRotinasVesquin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::shell;

namespace {

class FrmRotinasVesquinTest : public test::ShellDbTest {};

}  // namespace

TEST_P(FrmRotinasVesquinTest, PicksFiltersAndRuns) {
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, obs) VALUES ('C1', 'C', 'JOANA', 'Aluno: LIA')");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, obs) VALUES ('C2', 'C', 'PAULO', 'Aluno: RUI')");
    auto ctx = context();
    TFrmRotinasVesquin form(*ctx);
    EXPECT_EQ(form.LblCF->text(), "Todos os clientes");
    EXPECT_EQ(form.BtnOK->text(), "&Executar");

    // The picker is replaced by a lambda, so the click yields code C2 with no user input and the
    // form looks that code up.
    form.pickCustomer = [] { return std::optional<QString>("C2"); };
    form.BtnCF->click();
    EXPECT_EQ(form.DBCF->text(), "C2");
    EXPECT_EQ(form.LblCF->text(), "PAULO");
    form.DBCF->setText("C1");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(form.DBCF, &enter);
    EXPECT_EQ(form.LblCF->text(), "JOANA");

    form.BtnFiltrar->click();
    EXPECT_EQ(form.LblQtde->text(), "Qtde: 1");
    // The scripted interaction records each question it is asked. The alunos row that appears
    // afterwards shows the run went on past that question.
    core::ScriptedInteraction ui(true);
    form.interaction = &ui;
    form.BtnOK->click();
    EXPECT_EQ(ui.questions, QStringList{"Você irá criar o Histórico de 1 clientes. Continuar?"});
    EXPECT_EQ(conn().scalar("SELECT nome FROM alunos WHERE codigo = 'C1'").toString(), "LIA");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM alunos").toInt(), 1);

    // With DBCF cleared, the filter is no longer tied to one customer, yet this routine still
    // counts none.
    form.DBCF->clear();
    form.Rotina->setCurrentText("Kits por Pedido");
    form.BtnFiltrar->click();
    EXPECT_EQ(form.LblQtde->text(), "Qtde: 0");
}

ZC_DB_TEST_SUITE(FrmRotinasVesquinTest);
