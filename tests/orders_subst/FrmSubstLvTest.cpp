// The substitution dialog driven offscreen: confirmed, it moves the line and closes with OK; refused or
// with an unknown product, nothing changes and it stays open.
#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "orders/forms/FrmSubstLv.h"

#include <QLineEdit>
#include <memory>

using namespace zc;

namespace {

// Seeds one reservation line of 000011, 3 units, in order 1, and builds a session-less context on
// a second connection.
class SubstDialogTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("INSERT INTO livros (nbook, title, sellpr) VALUES ('000011', 'Antigo', 50), ('000012', 'Novo', 60)");
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, env) VALUES (1, 'R', 'C1', '001', 'E')");
        conn().execute("INSERT INTO reserva (nped, nbook, qtde, qtbaixa, prunit, prlista) VALUES (1, '000011', 3, 0, 40, 50)");
        m_ctx = std::make_unique<core::AppContext>(openAnother());
    }
    void TearDown() override {
        m_ctx.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<core::AppContext> m_ctx;
};

TEST_P(SubstDialogTest, ConfirmationRunsTheSubstitution) {
    struct Case { const char* newCode; bool answer; const char* nbookAfter; int result; const char* lastMessage; };
    // The cases run in order on shared data. The refused and unknown cases leave 000011 in place,
    // so the accepted case must come last.
    const Case cases[] = {
        {"000012", false, "000011", 0, "Você irá substituir: Antigo\rPor: Novo\rConfirma a operação?"},
        {"000099", true, "000011", 0, "Código não encontrado!"},
        {"000012", true, "000012", QDialog::Accepted, "Operação efetuada com sucesso!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newCode);
        core::MessageCapture cap;
        // One scripted answer per case, consumed by the confirmation question.
        cap.answers.push_back(c.answer);
        orders::TFrmSubstLv dlg(*m_ctx);
        // Look up the current product, enter the replacement, look it up, then confirm with OK.
        dlg.EdtCod->setText("000011");
        dlg.Btn1Click();
        dlg.Edit2->setText(QString::fromLatin1(c.newCode));
        dlg.Btn2Click();
        dlg.BtnOKClick();
        EXPECT_EQ(conn().scalar("SELECT nbook FROM reserva").toString(), QString::fromLatin1(c.nbookAfter));
        EXPECT_EQ(dlg.result(), c.result);
        // A refusal leaves the confirmation question as the last message, and an unknown code
        // leaves the error.
        EXPECT_EQ(cap.lastText(), QString::fromUtf8(c.lastMessage));
    }
}

}  // namespace

ZC_DB_TEST_SUITE(SubstDialogTest);
