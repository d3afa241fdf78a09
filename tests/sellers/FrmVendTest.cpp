// "Cadastro de Vendedores" as a user drives it: the record, the rule tabs of a "Perfil" seller, the
// delete refusal, and the pick mode of other screens.
#include "SellersFixture.h"

#include "core/widgets/LookupField.h"
#include "core/widgets/QueryGrid.h"
#include "parties/forms/CommissionRuleTab.h"
#include "parties/forms/FrmVend.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace zc;
using namespace zc::parties;

class FrmVendTest : public SellersDbTest {};

TEST_P(FrmVendTest, NewPerfilSellerWithBandRules) {
    TFrmVend f(*ctx);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Vendedores"));
    // A new record starts active and on branch "001".
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    EXPECT_TRUE(f.RbAtivo->isChecked());
    EXPECT_EQ(f.CbFilial->currentData().toString(), "001");
    // Only "Cadastro" for a seller of type "Geral".
    for (CommissionRuleTab* t : f.RuleTabs) EXPECT_FALSE(f.Tabs->isTabVisible(f.Tabs->indexOf(t)));
    // The name is typed in lower case; it is expected back as "PAULA".
    type(f.DBNome, "paula");
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    // Without a code the save is refused. The count of sellers stays at the two already in the
    // table.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Os campos Código, Nome e Filial são obrigatórios"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM vendedor").toInt(), 2);

    // The code is typed as "v3"; the queries below find it as "V3".
    type(f.DBCodigo, "v3");
    choose(f.CbTipoComissao, "Perfil");
    for (CommissionRuleTab* t : f.RuleTabs) EXPECT_TRUE(f.Tabs->isTabVisible(f.Tabs->indexOf(t)));
    // A rule is stored by its own OK, before the seller is saved.
    CommissionRuleTab* prod = f.RuleTabs[2];
    f.Tabs->setCurrentWidget(prod);
    EXPECT_EQ(prod->LblVendedor->text(), "PAULA");
    QTest::mouseClick(prod->BtnIncluir, Qt::LeftButton);
    EXPECT_EQ(prod->LblEntrada->text(), QStringLiteral("Comissão por Produto - Inclusão"));
    type(prod->LkChave->codeEdit(), "000011");
    type(prod->EdtDescMax, "10");
    // A commission of 0 counts as an unfilled field and is refused.
    type(prod->EdtComissao, "0");
    QTest::mouseClick(prod->BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("O preenchimento de todos campos é obrigatório"));
    // The comma decimal "6,5" is stored as 6.5, and `descmin` is stored as 0 because it was left
    // unset.
    type(prod->EdtComissao, "6,5");
    QTest::mouseClick(prod->BtnOK, Qt::LeftButton);
    EXPECT_EQ(value("SELECT COUNT(*) FROM comprod WHERE vendedor = 'V3' AND nbook = '000011' AND descmin = 0 AND descmax = 10 "
                    "AND comissao = 6.5").toInt(), 1);
    ASSERT_EQ(prod->rowCount(), 1);
    // The product code 000011 is shown with its name in the rule grid.
    EXPECT_EQ(prod->Grid->rows().value(0, "nome").toString(), "DOM CASMURRO");

    f.Tabs->setCurrentWidget(f.TabCadastro);
    f.DBComissao->setValue(3);
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    // `tpcomissao` 1 is what the "Perfil" type stores.
    EXPECT_EQ(value("SELECT tpcomissao FROM vendedor WHERE codigo = 'V3'").toInt(), 1);
    EXPECT_EQ(value("SELECT nome FROM vendedor WHERE codigo = 'V3'").toString(), "PAULA");
    EXPECT_EQ(value("SELECT filial FROM vendedor WHERE codigo = 'V3'").toString(), "001");

    // A deleted seller takes its rules along.
    const int row = f.Tabela()->findByKey({{"codigo", "V3"}});
    f.setCurrentRow(row);
    // Queues a "yes" for the delete confirmation.
    messages.answers.push_back(true);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(value("SELECT COUNT(*) FROM vendedor WHERE codigo = 'V3'").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM comprod WHERE vendedor = 'V3'").toInt(), 0);
}

TEST_P(FrmVendTest, SellerWithInstalmentsOnlyIsNotDeleted) {
    // A single `movfin` row of V2, with no order of V2 in `ctr`, is enough to block the delete.
    conn().execute("INSERT INTO movfin (tipo, dc, cliforn, nped, vendedor) VALUES ('C', 'C', '000100', 5, 'V2')");
    TFrmVend f(*ctx);
    f.show();
    f.setCurrentRow(f.Tabela()->findByKey({{"codigo", "V2"}}));
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("Há movimentação com este vendedor. Não é possível excluí-lo"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM vendedor WHERE codigo = 'V2'").toInt(), 1);
}

TEST_P(FrmVendTest, PickModeListsActiveSellersOfTheBranch) {
    // V7 is inactive and V8 is on branch 002. Neither may show in pick mode, which leaves V1 and
    // V2.
    conn().execute("INSERT INTO vendedor (codigo, nome, ativo, filial) VALUES ('V7', 'INATIVO', 0, '001'), ('V8', 'OUTRA', 1, '002')");
    TFrmVend f(*ctx);
    // Called before `show`; in pick mode the include button is disabled.
    f.DefinirBotoes(false);
    EXPECT_FALSE(f.BtnIncluir->isEnabled());
    f.show();
    EXPECT_EQ(f.GrdManutencao->rows().rowCount(), 2);
    f.setCurrentRow(f.Tabela()->findByKey({{"codigo", "V2"}}));
    QTest::mouseClick(f.BtnSelecionar, Qt::LeftButton);
    EXPECT_TRUE(f.Selecionado);
    EXPECT_EQ(f.selectedRecord().value("nome").toString(), "VITOR");
}

ZC_DB_TEST_SUITE(FrmVendTest);
