#include "PartiesFixture.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/QueryGrid.h"
#include "parties/forms/FrmCadAut.h"
#include "parties/forms/FrmCtDirAut.h"
#include "parties/forms/SubRecordTab.h"
#include "platform/db/Query.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace zc;
using namespace zc::parties;

class FrmCtDirAutTest : public PartiesDbTest {};

TEST_P(FrmCtDirAutTest, AuthorsAreCustomersOfTypeAAndContractsListThem) {
    // A plain customer with tipo_cli 'V' is seeded so that the one-row result of the author list
    // below shows that non-authors are left out.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, tipo_cli) VALUES ('100050', 'C', 'CLIENTE COMUM', 'RJ', 'V')");
    TFrmCadAut aut(*ctx);
    aut.show();
    EXPECT_EQ(aut.windowTitle(), QStringLiteral("Cadastro de Autores"));
    EXPECT_FALSE(aut.Tabs->isTabVisible(aut.Tabs->indexOf(aut.TabFaturamento)));
    EXPECT_TRUE(aut.Tabs->isTabVisible(aut.Tabs->indexOf(aut.TabContatos)));
    QTest::mouseClick(aut.BtnIncluir, Qt::LeftButton);
    type(aut.DBNome, "UMBERTO AUTOR");
    choose(aut.CbEstado, "RJ");
    choose(aut.CbCidade, "NITEROI");
    QTest::mouseClick(aut.BtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(messages.shown.empty()) << messages.lastText().toStdString();
    EXPECT_EQ(value("SELECT tipo_cli FROM cliforn WHERE nome = 'UMBERTO AUTOR'").toString().trimmed(), "A");
    // The authors' list shows authors only.
    type(aut.EdtPesquisa, "");
    QTest::mouseClick(aut.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(aut.GrdManutencao->rows().rowCount(), 1);
    const QString author = value("SELECT codigo FROM cliforn WHERE nome = 'UMBERTO AUTOR'").toString().trimmed();

    TFrmCtDirAut f(*ctx);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Contratos de Direito Autoral"));
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    type(f.DBContrato, "15");
    type(f.DBNbook, "999999");
    QTest::mouseClick(f.BtnProd, Qt::LeftButton);
    // An unknown product code is reported through the message sink and sets no product.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Código não encontrado!"));
    type(f.DBNbook, "000010");
    QTest::mouseClick(f.BtnProd, Qt::LeftButton);
    // The name is checked verbatim, spacing and suffix included, as the form composes it from the
    // product.
    EXPECT_EQ(f.DBNome->text(), QStringLiteral("O NOME DA ROSA  ed"));

    QTest::mouseClick(f.Autores->BtnIncluir, Qt::LeftButton);
    auto* lk = f.Autores->findChild<core::PartyLookup*>("LkAutor");
    type(lk->codeEdit(), author);
    auto* perc = f.Autores->findChild<QLineEdit*>("EdtPercDir");
    type(perc, "0");
    choose(f.Autores->findChild<QComboBox*>("CbAcerto"), "Semestral");
    QTest::mouseClick(f.Autores->BtnOK, Qt::LeftButton);
    // A zero percentage counts as an unfilled field, so OK is refused; the code and period already
    // entered are reused by the retry.
    EXPECT_EQ(messages.lastText(), QStringLiteral("Preencha todos os campos antes de continuar"));
    type(perc, "10,5");
    QTest::mouseClick(f.Autores->BtnOK, Qt::LeftButton);
    // Kept with the new contract until it is saved.
    EXPECT_EQ(value("SELECT COUNT(*) FROM itdiraut").toInt(), 0);
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    EXPECT_EQ(value("SELECT nome FROM ctdiraut WHERE contrato = 15").toString(), "O NOME DA ROSA  ed");
    // The percentage typed with a decimal comma, "10,5", is stored as 10.5.
    EXPECT_DOUBLE_EQ(value("SELECT percdir FROM itdiraut WHERE contrato = 15 AND autor = :a", {{":a", author}}).toDouble(), 10.5);

    // Opened for change: number, date and product are fixed; the lines are shown.
    QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
    EXPECT_FALSE(f.DBContrato->isEnabled());
    EXPECT_FALSE(f.DBNbook->isEnabled());
    EXPECT_EQ(f.Autores->rowCount(), 1);
    EXPECT_EQ(f.Autores->Grid->rows().value(0, "nome").toString(), QStringLiteral("UMBERTO AUTOR"));
    // A line with an empty percentage is accepted.
    QTest::mouseClick(f.Autores->BtnIncluir, Qt::LeftButton);
    // lk and perc were looked up once and still point at the same dialog, so the dialog is reused
    // for the second line.
    type(lk->codeEdit(), author);
    type(perc, "");
    choose(f.Autores->findChild<QComboBox*>("CbAcerto"), "Anual");
    QTest::mouseClick(f.Autores->BtnOK, Qt::LeftButton);
    // In change mode the line is written at once, without Confirmar, taking the count from 1 to 2.
    EXPECT_EQ(value("SELECT COUNT(*) FROM itdiraut WHERE contrato = 15").toInt(), 2);
    // The empty percentage is stored as NULL, while "0" was refused earlier.
    EXPECT_TRUE(value("SELECT percdir FROM itdiraut WHERE contrato = 15 AND acerto = 'Anual'").isNull());
}

ZC_DB_TEST_SUITE(FrmCtDirAutTest);
