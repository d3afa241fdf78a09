// The branch register: save checks, delete rules and the editing right, through its screen.
#include "CashFixture.h"

#include "core/widgets/Messages.h"
#include "finance/BranchRegister.h"
#include "finance/forms/FrmFilial.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zc;
using namespace zc::finance;

namespace {

// Fixture for the branch screen tests. After the base set-up it adds two São Paulo municipalities
// and gives user ANA the branch editing right (editafil = 1). The other tests rely on both.
class FrmFilialTest : public CashTest {
protected:
    void SetUp() override {
        CashTest::SetUp();
        // Returns early when the base set-up was skipped or failed, so the inserts never run
        // without a working database.
        if (IsSkipped() || HasFatalFailure()) return;
        // Two SP cities are seeded, so a state of SP offers exactly these two entries.
        // UnknownCityAsksForTheMunicipality counts them.
        conn().execute("INSERT INTO municipios (codmun, uf, coduf, municipio) VALUES (3550308, 'SP', 35, 'SAO PAULO'), "
                       "(3509502, 'SP', 35, 'CAMPINAS')");
        conn().execute("UPDATE us SET editafil = 1 WHERE nome = 'ANA'");
    }
    // Catches the screen's message boxes for the whole test. lastText gives the latest message and
    // answers feeds replies to confirmations.
    core::MessageCapture messages;
};

TEST_P(FrmFilialTest, NewBranchPassesItsChecksBeforeItIsSaved) {
    TFrmFilial f(ctx());
    f.show();
    // Include is what enables the code field, so the test stops here if the field stays disabled.
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    ASSERT_TRUE(f.DBCodigo->isEnabled());
    TypeIn(f.DBCodigo, "005");
    TypeIn(f.DBNome, "loja centro");
    // Each step fixes the fault the previous one was refused for. A null message means the only
    // fault left is the state registration, whose message is only checked for "Inscrição
    // Estadual". The two CNPJs differ only in their last digit, and the first is refused.
    const struct {
        const char* uf;
        const char* city;
        const char* cgc;
        const char* ie;
        const char* message;
    } steps[] = {
        {"", "", "", "", "O campo ESTADO é obrigatório"},
        {"SP", "", "", "", "O campo CIDADE não está preenchido!"},
        {"SP", "CAMPINAS", "11.222.333/0001-80", "", "CNPJ/CPF inválido"},
        {"SP", "CAMPINAS", "11.222.333/0001-81", "110.042.490.115", nullptr},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.uf + QString(" ") + s.cgc);
        f.DBEstado->setCurrentText(s.uf);
        // Runs the state change handler only when a state is set. The empty first step leaves it
        // alone.
        if (*s.uf) f.DBEstadoChange();
        f.DBCidade->setCurrentText(s.city);
        TypeIn(f.DBCgc, s.cgc);
        TypeIn(f.DBInscr, s.ie);
        QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
        if (s.message) EXPECT_EQ(messages.lastText(), QString::fromUtf8(s.message));
        else EXPECT_TRUE(messages.lastText().contains("Inscrição Estadual")) << messages.lastText().toStdString();
        // Every refused confirm must leave branch 005 unwritten.
        EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '005'"), 0);
    }
    // Changes only the last digit of the refused registration, so this confirm is expected to
    // save.
    TypeIn(f.DBInscr, "110.042.490.114");
    QTest::mouseClick(f.BtnConfirmar, Qt::LeftButton);
    db::Query q(conn(), "SELECT tipo, nome, cgc, codmun, cidade, cadlocal, ativo, fj, contribuinte FROM cliforn WHERE codigo = '005'");
    q.exec();
    ASSERT_TRUE(q.next());
    // The stored row: type X, name upper-cased and CNPJ reduced to digits. codmun 3509502 is the
    // CAMPINAS/SP row seeded in SetUp.
    EXPECT_EQ(q.str("tipo"), "X");
    EXPECT_EQ(q.str("nome"), "LOJA CENTRO");
    EXPECT_EQ(q.str("cgc"), "11222333000181");
    EXPECT_EQ(q.toInt("codmun"), 3509502);
    EXPECT_EQ(q.str("cidade"), "CAMPINAS");
    EXPECT_EQ(q.str("cadlocal") + q.str("ativo") + q.str("fj"), "SSJ");
    EXPECT_EQ(q.toInt("contribuinte"), 1);
    // After the save the code field is disabled again.
    EXPECT_FALSE(f.DBCodigo->isEnabled());
}

// The branch in use and branches with documents stay; one without documents goes with its company rows.
TEST_P(FrmFilialTest, DeleteRules) {
    // Adds 001 and 003. Branch 002 comes from the base fixture, so the register holds 001, 002 and
    // 003.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('001', 'X', 'Matriz', 'SP'), "
                   "('003', 'X', 'Filial Tres', 'SP')");
    conn().execute("INSERT INTO empresa (filial, nome) VALUES ('003', 'Filial Tres')");
    // An order on branch 002 is the document that blocks its deletion.
    conn().execute("INSERT INTO ctrped (nped, op, filial) VALUES (9, 'O', '002')");
    EXPECT_EQ(BranchDeleteRefusal(ctx(), "001"), QString::fromUtf8(branch_msg::kInUse));
    EXPECT_EQ(BranchDeleteRefusal(ctx(), "002"), QString::fromUtf8(branch_msg::kHasDocuments));
    // An empty refusal means the delete is allowed.
    EXPECT_TRUE(BranchDeleteRefusal(ctx(), "003").isEmpty());

    TFrmFilial f(ctx());
    f.show();
    f.setCurrentRow(1);   // 002
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(branch_msg::kHasDocuments));
    f.setCurrentRow(2);   // 003
    // The first confirmation is answered No, so 003 must survive this click. The next one is
    // answered Yes.
    messages.answers.push_back(false);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '003'"), 1);
    messages.answers.push_back(true);
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE codigo = '003'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM empresa WHERE filial = '003'"), 0);
    // 001 and 002 remain as branches.
    EXPECT_EQ(count("SELECT COUNT(*) FROM cliforn WHERE tipo = 'X'"), 2);
}

TEST_P(FrmFilialTest, WithoutTheRightBranchesAreOnlyViewed) {
    // Takes the right away from every user, not only ANA.
    conn().execute("UPDATE us SET editafil = 0");
    TFrmFilial f(ctx());
    f.show();
    EXPECT_FALSE(f.BtnAlterar->isVisible());
    EXPECT_FALSE(f.BtnExcluir->isVisible());
    EXPECT_TRUE(f.BtnVisualizar->isVisible());
}

// A branch whose city is not in its state's list asks for one when it is opened for editing.
TEST_P(FrmFilialTest, UnknownCityAsksForTheMunicipality) {
    // Gives 002 a city with no row in the municipality table and clears its code.
    conn().execute("UPDATE cliforn SET cidade = 'OSASCO', codmun = NULL WHERE codigo = '002'");
    TFrmFilial f(ctx());
    f.show();
    // Row 0 has to be 002 for the expected message to appear.
    f.setCurrentRow(0);
    QTest::mouseClick(f.BtnAlterar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "OSASCO não foi encontrada na tabela de cidades. Selecione o registro correspondente");
    // The city list is refilled with the two SP cities from SetUp.
    EXPECT_EQ(f.DBCidade->count(), 2);
}

}  // namespace

ZC_DB_TEST_SUITE(FrmFilialTest);
