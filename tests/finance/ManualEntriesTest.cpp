// Receivables entered by hand and new due dates, through their screens.
#include "FinanceFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/forms/FrmAltVct.h"
#include "finance/forms/FrmIncFin.h"
#include "parties/forms/FrmCliforn.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

namespace {
// Focuses the field and selects its text so typing replaces it, then Return commits as a user
// would.
void typeIn(QLineEdit* e, const QString& text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}
}  // namespace

// One message capture per test, created with the fixture, records every message the screens show.
class ManualEntriesTest : public FinanceTest {
protected:
    core::MessageCapture messages;
};

TEST_P(ManualEntriesTest, ManualSlipWritesCashAndReceivableCutTo70) {
    auto& db = conn();
    db.execute("UPDATE base SET obs = '00S'");
    // Payment method BR gets account 12345-6, which the new receivable is expected to copy.
    db.execute("UPDATE fpg SET conta = '12345-6' WHERE codigo = 'BR'");
    // A long customer name, so description plus name overruns the 70-character cut.
    db.execute("UPDATE cliforn SET nome = 'COLEGIO DE APLICACAO DA UNIVERSIDADE FEDERAL DO ESTADO' WHERE codigo = '000077'");
    TFrmIncFin f(*ctx);
    f.show();
    typeIn(f.EdtCF->codeEdit(), "000077");
    EXPECT_TRUE(f.LblSaldo->text().isEmpty());   // no cash entries: nothing open
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    // Confirming without a document type is refused.
    EXPECT_EQ(messages.lastText(), "Selecione o tipo de docto antes de continuar");
    f.OptBR->click();
    typeIn(f.EdtNDocto, "778");
    typeIn(f.EdtDescr, "mensalidade de marco de dois mil e vinte e seis alunos");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Digite o valor antes de continuar");
    // The entry refused for a missing value writes no cash row.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM caixa").toInt(), 0);
    typeIn(f.EdtValor, "250,00");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_TRUE(f.EdtCF->code().isEmpty());   // ready for the next entry
    EXPECT_TRUE(f.isVisible());

    // 50 characters typed, a blank and the customer's name, cut to 70.
    const QString expected = QStringLiteral("MENSALIDADE DE MARCO DE DOIS MIL E VINTE E SEIS AL COLEGIO DE APLICACAO");
    db::Query m(db, "SELECT fpg, vlpgto, vlvencto, baixa, descricao, ccusto, conta, ret, dtpgto FROM movfin WHERE ndocto = '778'");
    m.exec();
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.str("fpg"), "BR");
    EXPECT_EQ(m.money("vlpgto"), Mn("250"));
    EXPECT_EQ(m.str("baixa"), "N");
    // The stored text is in upper case and cut at 70 characters.
    EXPECT_EQ(m.str("descricao").toStdString(), expected.left(70).toStdString());
    EXPECT_EQ(m.str("ccusto"), "03.012");
    EXPECT_EQ(m.str("conta"), "12345-6");
    EXPECT_EQ(m.toInt("ret"), 0);
    EXPECT_EQ(m.date("dtpgto"), today);
    // The cash entry for BR, with dc 'D', gets the same cut description.
    EXPECT_EQ(db.scalar("SELECT descricao FROM caixa WHERE dc = 'D' AND fpg = 'BR' AND ndocto = '778'").toString().toStdString(),
              expected.left(70).toStdString());

    // With that entry at the register the customer now shows a balance.
    typeIn(f.EdtCF->codeEdit(), "000077");
    // Entering the same customer again now shows the 250 just written as open.
    EXPECT_EQ(f.LblSaldo->text(), "Atenção! Saldo em aberto: 250,00");
}

TEST_P(ManualEntriesTest, NewDueDatesAreWrittenOnlyForChangedRows) {
    auto& db = conn();
    // A second receivable, order 501, worth 40 and due 20 days from now.
    const int second = addInstalment(501, 0, "RR", "40", today.addDays(20));
    // Every row starts with rem and ret at 1, so clearing them can be seen.
    db.execute("UPDATE movfin SET rem = 1, ret = 1");
    TFrmAltVct f(*ctx);
    f.show();
    typeIn(f.EdtCF->codeEdit(), "000077");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(f.DBGrid1->rowCount(), 2);
    // Row 1 is taken to be the new receivable; the date is typed as day/month/two-digit year.
    f.DBGrid1->item(1, TFrmAltVct::ColVencto)->setText("05/03/27");
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    db::Query q(db, "SELECT dtvencto, dtpgto, rem, ret FROM movfin WHERE nreg = :n");
    q.bind(":n", second).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date("dtvencto"), QDate(2027, 3, 5));
    // Both dates move to the new one and both marks are cleared on the changed row.
    EXPECT_EQ(q.date("dtpgto"), QDate(2027, 3, 5));
    EXPECT_EQ(q.toInt("rem"), 0);
    EXPECT_EQ(q.toInt("ret"), 0);
    // The row left alone keeps its marks.
    EXPECT_EQ(db.scalar("SELECT rem FROM movfin WHERE nped = 500").toInt(), 1);

    // Built without being shown; a customer with nothing to receive gets only a message.
    TFrmAltVct none(*ctx);
    typeIn(none.EdtCF->codeEdit(), "000001");
    QTest::mouseClick(none.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Não existem valores a receber deste cliente");
}

TEST_P(ManualEntriesTest, CustomerButtonPicksFromTheCustomerRegister) {
    TFrmIncFin f(*ctx);
    f.show();
    EXPECT_EQ(f.EdtCF->searchButton()->text(), QStringLiteral("&C"));
    bool picked = false;
    // The search click blocks while the picker is modal, so the picker is driven from a zero-delay
    // timer inside its own event loop; the ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [&picked] {
        auto* picker = qobject_cast<parties::TFrmCliforn*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(picker->BtnSelecionar->isVisible());
        picker->EdtPesquisa->setText("ESCOLA ALFA");
        QTest::keyClick(picker->EdtPesquisa, Qt::Key_Return);   // one hit: chosen at once
        picked = true;
    });
    QTest::mouseClick(f.EdtCF->searchButton(), Qt::LeftButton);
    // picked proves the timer ran before the click returned.
    EXPECT_TRUE(picked);
    EXPECT_EQ(f.EdtCF->code(), QStringLiteral("000077"));
    EXPECT_EQ(f.EdtCF->name(), QStringLiteral("ESCOLA ALFA"));
}

ZC_DB_TEST_SUITE(ManualEntriesTest);
