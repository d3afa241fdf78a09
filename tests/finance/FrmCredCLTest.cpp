// The credit control screen: tidy-up on opening, a credit committed in part to a receivable with its
// remainder, a receivable covered in full settled by "Bx Zerado", and manual credits kept by
// administrators only.
#include "FinanceFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "finance/CustomerCredits.h"
#include "finance/forms/FrmCredCL.h"
#include "finance/forms/FrmCredCLDialogs.h"
#include "finance/forms/FrmRCredCL.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

class FrmCredCLTest : public FinanceTest {
protected:
    // The credit amount is stored in both vlnf and credito, and the credit starts open (baixa N)
    // in branch 01. nregfin links it to a receivable, where 0 means none, and nped records the
    // originating order.
    void addCredit(int nreg, const char* credito, const char* vlbaixa, int nregfin = 0, int nped = 0) {
        conn().execute("INSERT INTO credcl (nreg, cliforn, nped, dtped, vlnf, credito, vlbaixa, baixa, descricao, filial, "
                       "nregfin) VALUES (:n, '000077', :p, :d, :c, :c2, :b, 'N', 'CRED DEV VENDA', '01', :f)",
                       {{":n", nreg}, {":p", nped}, {":d", today}, {":c", QVariant::fromValue(Mn(credito))},
                        {":c2", QVariant::fromValue(Mn(credito))}, {":b", QVariant::fromValue(Mn(vlbaixa))}, {":f", nregfin}});
    }
    QString baixa(int nreg) { return conn().scalar("SELECT baixa FROM credcl WHERE nreg = :n", {{":n", nreg}}).toString(); }
    // Returns the grid row that shows credit `nreg`, or -1 when it is not listed.
    int rowOf(TFrmCredCL& f, int nreg) {
        const auto& rows = f.GridGr->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, "nreg").toInt() == nreg) return r;
        return -1;
    }
    core::MessageCapture messages;
};

TEST_P(FrmCredCLTest, OpeningTidiesAndACreditIsCommittedInPartWithItsRemainder) {
    const int settledFin = addInstalment(600, 0, "RR", "10", today);
    conn().execute("UPDATE movfin SET baixa = 'S' WHERE nreg = :n", {{":n", settledFin}});
    // 10 less 9,995 leaves 0,005, under a cent, so opening the form closes this credit.
    addCredit(1, "10", "9.995");             // less than a cent left
    addCredit(2, "10", "10", settledFin);    // its receivable was settled
    addCredit(3, "50", "0", 0, 900);         // from a return
    TFrmCredCL f(*ctx);
    // execDialog replaces running the dialog modally, so the test drives the TFrmCredCL2 dialog
    // and returns its result.
    f.execDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<TFrmCredCL2&>(d);
        EXPECT_EQ(dlg.windowTitle(), "Crédito de Clientes - Movimentação Financeira");
        dlg.pick(0);
        dlg.CredUtil->setFocus();
        dlg.CredUtil->selectAll();
        // 60,00 is more than the 50,00 of credit 3 and is refused.
        QTest::keyClicks(dlg.CredUtil, "60,00");
        QTest::keyClick(dlg.CredUtil, Qt::Key_Return);
        EXPECT_EQ(messages.lastText(), "O Crédito utilizado não pode ser maior que o Crédito Disponível");
        dlg.CredUtil->selectAll();
        QTest::keyClicks(dlg.CredUtil, "20,00");
        QTest::keyClick(dlg.CredUtil, Qt::Key_Return);
        QTest::mouseClick(dlg.BtnGravar, Qt::LeftButton);
        return dlg.result();
    };
    f.show();
    EXPECT_EQ(baixa(1), "S");
    EXPECT_EQ(baixa(2), "S");
    // After the tidy-up only credit 3 is listed.
    ASSERT_EQ(f.GridGr->rows().rowCount(), 1);
    f.GridGr->setCurrentRow(rowOf(f, 3));
    QTest::mouseClick(f.BtnMovFin, Qt::LeftButton);

    auto& db = conn();
    db::Query m(db, "SELECT vldesc, vlpgto FROM movfin WHERE nped = 500");
    m.exec();
    ASSERT_TRUE(m.next());
    // The committed 20,00 becomes a discount on the 100,00 instalment, leaving 80,00 to pay.
    EXPECT_EQ(m.money("vldesc"), Mn("20"));
    EXPECT_EQ(m.money("vlpgto"), Mn("80"));
    m.finish();  // an open read would keep this connection on an old snapshot
    // Credit 3 shrinks to the 20,00 committed, all of it used. The other 30,00 moves to a new open
    // row with the prefixed description and the same nped.
    EXPECT_EQ(Money::fromVariant(db.scalar("SELECT credito FROM credcl WHERE nreg = 3")), Mn("20"));
    EXPECT_EQ(Money::fromVariant(db.scalar("SELECT vlbaixa FROM credcl WHERE nreg = 3")), Mn("20"));
    db::Query rest(db, "SELECT nreg, credito, descricao, nped FROM credcl WHERE baixa = 'N' AND vlbaixa = 0");
    rest.exec();
    ASSERT_TRUE(rest.next());
    EXPECT_EQ(rest.money("credito"), Mn("30"));
    EXPECT_EQ(rest.str("descricao"), "SALDO - CRED DEV VENDA");
    EXPECT_EQ(rest.toInt("nped"), 900);
    // Part of the remainder: its own remainder keeps a single prefix.
    const int restNreg = rest.toInt("nreg");
    rest.finish();
    const int second = addInstalment(501, 0, "RR", "40", today);
    // CommitCredit returns the nreg of the new remainder row. Committing 10,00 of 30,00 leaves
    // 20,00 there, and the description is not prefixed a second time.
    const int again = CommitCredit(*ctx, restNreg, second, Mn("10"));
    ASSERT_GT(again, 0) << restNreg;
    EXPECT_EQ(db.scalar("SELECT descricao FROM credcl WHERE nreg = :n", {{":n", again}}).toString(), "SALDO - CRED DEV VENDA");
    // Committing 0 unlinks the credit and gives the receivable its discount back.
    CommitCredit(*ctx, restNreg, second, Money());
    EXPECT_EQ(Money::fromVariant(db.scalar("SELECT vlpgto FROM movfin WHERE nreg = :n", {{":n", second}})), Mn("40"));
    EXPECT_EQ(db.scalar("SELECT nregfin FROM credcl WHERE nreg = :n", {{":n", restNreg}}).toInt(), 0);
}

TEST_P(FrmCredCLTest, ReceivableCoveredByCreditIsSettledByBxZerado) {
    const int fin = conn().scalar("SELECT nreg FROM movfin WHERE nped = 500").toInt();
    addCredit(1, "100", "0", 0, 900);
    // Committing 100,00 covers the whole 100,00 instalment, which makes it eligible for "Bx
    // Zerado".
    CommitCredit(*ctx, 1, fin, Mn("100"));
    TFrmCredCL f(*ctx);
    f.show();
    messages.answers = {true};
    QTest::mouseClick(f.BtnBxZerado, Qt::LeftButton);
    auto& db = conn();
    EXPECT_EQ(db.scalar("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", fin}}).toString(), "S");
    EXPECT_EQ(baixa(1), "S");
    // The settlement is booked as one CL credit of 100,00 in cash.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM caixa WHERE fpg = 'CL' AND dc = 'C' AND valor = 100").toInt(), 1);
    // A second run books nothing twice.
    f.MostrarTodos->setChecked(true);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    messages.answers = {true};
    QTest::mouseClick(f.BtnBxZerado, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM caixa").toInt(), 1);
}

TEST_P(FrmCredCLTest, ManualCreditsAreKeptByAdministrators) {
    {
        TFrmCredCL f(*ctx);
        EXPECT_FALSE(f.BtnIncluir->isEnabled());
    }
    conn().execute("INSERT INTO us (nome, admin) VALUES ('ANA', 1)");
    TFrmCredCL f(*ctx);
    f.show();
    ASSERT_TRUE(f.BtnIncluir->isEnabled());
    f.execDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<TFrmCredCL3&>(d);
        EXPECT_EQ(dlg.windowTitle(), "Crédito de Cliente - INCLUSÃO");
        // OK with nothing filled in is refused with the required-fields message, and the dialog
        // stays open.
        QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), "Os campos Cliente, Filial, Descrição, Data e Valor são obrigatórios");
        dlg.EdtCF->setCode("000077");
        QTest::keyClicks(dlg.DBDescricao, "acerto de caixa");
        dlg.DBValor->setValue(Mn("15"));
        // The description is stored in upper case, and the user and branch come from the session.
        // An audit row CREDMANUAL is written as well.
        QTest::mouseClick(dlg.BtnOK, Qt::LeftButton);
        return dlg.result();
    };
    QTest::mouseClick(f.BtnIncluir, Qt::LeftButton);
    auto& db = conn();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM credcl WHERE cliforn = '000077' AND credito = 15 AND vlnf = 15 AND baixa = 'N' "
                        "AND descricao = 'ACERTO DE CAIXA' AND usuario = 'ANA' AND filial = '01'").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM auditoria WHERE tpev = 'CREDMANUAL'").toInt(), 1);
    ASSERT_EQ(f.GridGr->rows().rowCount(), 1);
    f.GridGr->setCurrentRow(0);
    messages.answers = {true};
    // Confirming the exclusion deletes the manual credit, leaving credcl empty.
    QTest::mouseClick(f.BtnExcluir, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM credcl").toInt(), 0);

    // The listing prints what is listed.
    addCredit(5, "12", "0", 0, 900);
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    QString title;
    // The hook prepares the report and reads the text of page 0 instead of showing it.
    f.showReport = [&](TFrmRCredCLBase& r) { title = r.prepare().pageTexts(0).join('\n'); };
    QTest::mouseClick(f.BtnListagem, Qt::LeftButton);
    EXPECT_TRUE(title.contains("Créditos de Clientes"));
    EXPECT_TRUE(title.contains("SALDO") || title.contains("CRED DEV VENDA"));
    // The per-customer report needs a customer filter and refuses to run without one.
    QTest::mouseClick(f.BtnRelCliente, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Filtre um cliente para continuar");
}

ZC_DB_TEST_SUITE(FrmCredCLTest);
