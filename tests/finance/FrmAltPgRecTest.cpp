// The change of payment terms as a user drives it: a sale of 100,00 with 40,00 settled whose open
// slip of 60,00 becomes two receipts of 30,00 (each refusal of the OK on the way), the order header
// and its sale cash entry rewritten; the opening refusals; and a failure that writes nothing.
#include "FinanceFixture.h"

#include "core/CustomerCredit.h"
#include "core/Interaction.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "finance/PaymentPlanChange.h"
#include "finance/forms/FrmAltFpg2.h"
#include "finance/forms/FrmAltPgRec.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::finance;

// Order 900 is a 100,00 slip sale in two instalments: parcel 1 of 40,00 already settled and parcel
// 2 of 60,00 still open with bank number "00099". Its cash debit entry of 100,00 is written too,
// together with user ANA and a receipt method "RR".
class FrmAltPgRecTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto& db = conn();
        db.execute("INSERT INTO us (nome, filial, admin) VALUES ('ANA', '01', 0)");
        // "RR" is a receipt method of type "R$" that allows instalments (parc 'S') with ctarec 1.
        db.execute("INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, parc, ctarec) VALUES ('RR', 'RECIBO', 'C', 1, 'R$', 'S', 1)");
        db.execute("INSERT INTO ctr (nped, op, es, cliforn, filial, dtped, vlped, fpg, parc, caixa, vendedor) VALUES "
                   "(900, '2', 'S', '000077', '01', :d, 100, 'BR', 2, '1', 'V01')",
                   {{":d", today}});
        settled = slip("40", "S", "1", "");
        open = slip("60", "N", "2", "00099");
        db.execute("INSERT INTO caixa (nped, dc, fpg, valor, cliforn, descricao, filial, data) VALUES "
                   "(900, 'D', 'BR', 100, '000077', 'Venda BOLETO', '01', :d)",
                   {{":d", today}});
    }
    // Writes one instalment of order 900, due and dated today, with the given value, settled flag,
    // parcel number and bank number, and returns its nreg.
    int slip(const char* value, const char* baixa, const char* parcela, const char* nrobanco) {
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, nped, fpg, baixa, dtlcto, dtvencto, dtpgto, vlvencto, vlpgto, "
                       "compl, nrobanco, caixa) VALUES ('C', 'C', '000077', '01', 900, 'BR', :b, :d, :d2, :d3, :v, :v2, :c, :n, '1')",
                       {{":b", baixa}, {":d", today}, {":d2", today}, {":d3", today}, {":v", QVariant::fromValue(Mn(value))},
                        {":v2", QVariant::fromValue(Mn(value))}, {":c", parcela}, {":n", nrobanco}});
        return conn().scalar("SELECT MAX(nreg) FROM movfin").toInt();
    }
    void add(TFrmAltFpg2& e, const char* fpg, const char* value, int days) {
        // findText returns -1 for a method missing from the list, which leaves the combo with no
        // selection.
        e.DBFpg->setCurrentIndex(e.DBFpg->findText(fpg));
        e.EdtVencto->setDate(today.addDays(days));
        e.EdtValor->setValue(Mn(value));
        QTest::mouseClick(e.BtnIncluir, Qt::LeftButton);
    }
    void ok(TFrmAltFpg2& e, const QString& motivo) {
        e.Motivo->setPlainText(motivo);
        QTest::mouseClick(e.BtnOK, Qt::LeftButton);
    }
    int settled = 0, open = 0;
};

TEST_P(FrmAltPgRecTest, OpenSlipBecomesTwoReceiptsAndTheHeaderFollows) {
    core::MessageCapture messages;
    TFrmAltPgRec f(*ctx);
    bool accepted = false;
    // runChange stands in for showing the edit dialog, so the user steps run inside it. An ASSERT
    // failing here only leaves the lambda, and accepted stays false.
    f.runChange = [&](TFrmAltFpg2& e) {
        e.show();
        ASSERT_EQ(e.windowTitle(), "Alteração de Forma de Recebimento");
        // Total 100,00 and realised 40,00, which is the settled parcel.
        EXPECT_EQ(e.LblValor->text(), "Ped: 900    Valor: 100,00  Realizado: 40,00");
        ASSERT_EQ(e.Grid->rowCount(), 1);   // the settled instalment is not shown
        EXPECT_EQ(e.Grid->item(0, TFrmAltFpg2::ColValor)->text(), "60,00");
        // "CL" is never offered to be typed in the grid, nor any method for the anonymous customer.
        e.Grid->setCurrentCell(0, 0);
        // Deleting a slip that was printed asks twice, so two yes answers are queued.
        messages.answers = {true, true};   // the slip was printed: asked twice
        QTest::mouseClick(e.BtnExcluir, Qt::LeftButton);
        EXPECT_EQ(e.Grid->rowCount(), 0);

        add(e, "RR", "30", 30);
        ok(e, "troca de boleto");
        // 30 against the 60,00 still open: the sum does not match.
        EXPECT_EQ(messages.lastText(), "A soma dos valores difere do total faturado");
        add(e, "R$", "30", 0);
        ok(e, "troca de boleto");
        // A cash "R$" line due today next to a term "RR" line is refused.
        EXPECT_EQ(messages.lastText(), "Não é possível alterar pagamento a Vista para a Prazo e vice-versa");
        // Row 1 is the cash line just added; one yes confirms its deletion.
        e.Grid->setCurrentCell(1, 0);
        messages.answers = {true};
        QTest::mouseClick(e.BtnExcluir, Qt::LeftButton);
        // 30 at 30 days + 30 at 60 days = the 60,00 open.
        add(e, "RR", "30", 60);
        ASSERT_EQ(e.Grid->rowCount(), 2);
        ok(e, "troca de bolet");   // 14 characters
        EXPECT_EQ(messages.lastText(), "Digite o motivo da alteração (minímo 15 caracteres)");
        // The refusals wrote nothing: order 900 still has its two original instalments.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE nped = 900").toInt(), 2);
        ok(e, "troca de boleto");   // 15
        accepted = e.result() == QDialog::Accepted;
    };
    f.show();
    f.Ped->setText("900");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_EQ(f.Grd->rows().rowCount(), 1);
    f.Grd->setCurrentRow(0);
    // OK on the search screen opens the change for the selected order, which runs runChange.
    QTest::mouseClick(f.BtnOK, Qt::LeftButton);
    ASSERT_TRUE(accepted);

    auto& db = conn();
    // The replaced slip is marked 'E' rather than deleted, and the settled parcel stays 'S'.
    EXPECT_EQ(db.scalar("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", open}}).toString(), "E");
    EXPECT_EQ(db.scalar("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", settled}}).toString(), "S");
    // The totals are kept: what is settled plus what is still owed is the sale.
    EXPECT_EQ(Money::fromVariant(db.scalar("SELECT SUM(vlpgto) FROM movfin WHERE nped = 900 AND baixa <> 'E'")), Mn("100"));
    db::Query q(db, "SELECT fpg, compl, dtpgto, vlvencto, tipo, dc, vendedor FROM movfin WHERE nped = 900 AND baixa = 'N' ORDER BY nreg");
    q.exec();
    QStringList got;
    while (q.next())
        got << q.str("fpg") + "/" + q.str("compl") + "/" + QString::number(q.date("dtpgto").daysTo(today)) + "/" +
                   q.money("vlvencto").toDisplay() + "/" + q.str("tipo") + q.str("dc") + "/" + q.str("vendedor");
    // daysTo gives -30 and -60 because the due dates lie after today; the new lines are numbered 1
    // and 2, keep type 'C' and dc 'C', and keep the seller V01.
    EXPECT_EQ(got, QStringList({"RR/1/-30/30,00/CC/V01", "RR/2/-60/30,00/CC/V01"}));
    // Two methods now (the settled slip and the receipts): "OU", two instalments.
    EXPECT_EQ(db.scalar("SELECT fpg || '/' || parc || '/' || atualizar FROM ctr WHERE nped = 900").toString(), "OU/2/S");
    EXPECT_EQ(db.scalar("SELECT fpg || '/' || descricao FROM caixa WHERE nped = 900 AND dc = 'D'").toString(), "OU/Venda OUTROS");
    // The change is audited as event "ALTFPG" with the reason typed and the old and new terms in
    // the description.
    db::Query a(db, "SELECT motivo, descricao, tipo, cliforn, nped FROM auditoria WHERE tpev = 'ALTFPG'");
    a.exec();
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.str("motivo"), "troca de boleto");
    EXPECT_TRUE(a.str("descricao").contains("Forma de Recebimento Original:"));
    EXPECT_TRUE(a.str("descricao").contains("Nova forma de Recebimento/Pagamento:"));
    EXPECT_EQ(a.toInt("nped"), 900);
}

TEST_P(FrmAltPgRecTest, OpeningRefusals) {
    auto& db = conn();
    struct Case {
        const char* name;
        std::function<void()> setup;
        const char* message;
    };
    const Case cases[] = {
        {"closed register",
         [&] {
             db.execute("UPDATE movfin SET nfecha = 4 WHERE nped = 900");
             db.execute("INSERT INTO ctrcx (filial, caixa, nfecha, fechado) VALUES ('01', '1', 4, 1)");
         },
         "O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado"},
        {"grouped slips",
         [&] { db.execute("INSERT INTO agrfin (nreg, cliforn, filial, nped, grupo, vlpgto, baixa) VALUES (1, '000077', '01', 900, 7, 60, 'N')"); },
         "ATENÇÃO! Esta nota Fiscal/Pedido faz parte de boleto(s) agrupado(s)!"},
        {"all realised", [&] { db.execute("UPDATE movfin SET baixa = 'S' WHERE nped = 900"); },
         "Todos os valores já foram realizados e não podem ser alterados"},
        {"no instalments", [&] { db.execute("UPDATE movfin SET baixa = 'E' WHERE nped = 900"); },
         "Não foram encontradas movimentações financeiras ligadas a esta venda."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the fixture state again (settled parcel 'S', the other 'N', no
        // closing, no register and no grouping rows), so one case's setup does not reach the next.
        db.execute("UPDATE movfin SET nfecha = NULL, baixa = CASE WHEN nreg = :s THEN 'S' ELSE 'N' END WHERE nped = 900", {{":s", settled}});
        db.execute("DELETE FROM ctrcx");
        db.execute("DELETE FROM agrfin");
        c.setup();
        core::ScriptedInteraction ui;
        // Each refusal returns no plan and leaves its message last; startsWith allows text after
        // the expected opening.
        EXPECT_FALSE(OpenPlanChange(*ctx, PlanMode::Vendas, 900, ui).has_value());
        ASSERT_FALSE(ui.messages.isEmpty());
        EXPECT_TRUE(ui.messages.last().startsWith(QString::fromUtf8(c.message))) << ui.messages.last().toStdString();
    }
}

TEST_P(FrmAltPgRecTest, CreditAndFailureWriteNothing) {
    core::ScriptedInteraction ui;
    std::optional<PlanChange> p = OpenPlanChange(*ctx, PlanMode::Vendas, 900, ui);
    ASSERT_TRUE(p.has_value());
    // "CL" is offered through the plan API here, even though the grid never lets it be typed.
    EXPECT_TRUE(p->methods(*ctx).contains("CL"));
    ASSERT_TRUE(p->deleteLine(1, ui));
    // Two credit lines that each fit but not together.
    conn().execute("INSERT INTO credcl (nreg, cliforn, credito, vlbaixa, baixa) VALUES (1, '000077', 40, 0, 'N')");
    // The customer's credit of 40 matches the credcl row just written.
    p->vCredCliente = Mn("40");
    ASSERT_TRUE(p->addLine("CL", today, Mn("30"), {}, ui));
    ASSERT_TRUE(p->addLine("CL", today, Mn("30"), {}, ui));
    // 30 + 30 = 60 of credit against 40 available, although each line alone fits.
    EXPECT_FALSE(SavePlanChange(*ctx, *p, "uso de credito do cliente", ui));
    EXPECT_EQ(ui.messages.last(), "Crédito concedido maior que o crédito disponível");

    // A failure at the last write leaves instalments, cash and header as they were.
    p->lines.removeLast();
    ASSERT_TRUE(p->addLine("RR", today, Mn("30"), {}, ui));
    // With the audit table renamed, the final audit write throws; everything written before it
    // must be undone.
    conn().execute("ALTER TABLE auditoria RENAME TO auditoria_x");
    EXPECT_ANY_THROW(SavePlanChange(*ctx, *p, "uso de credito do cliente", ui));
    conn().execute("ALTER TABLE auditoria_x RENAME TO auditoria");
    // The open slip is still 'N', and the counts of instalments and cash entries and the header
    // method are unchanged.
    EXPECT_EQ(conn().scalar("SELECT baixa FROM movfin WHERE nreg = :n", {{":n", open}}).toString(), "N");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM movfin WHERE nped = 900").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM caixa WHERE nped = 900").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT fpg FROM ctr WHERE nped = 900").toString(), "BR");
    EXPECT_EQ(core::CustomerCreditBalance(*ctx, "000077"), Mn("40"));

    // The same change goes through once the table is back: the credit is used.
    ASSERT_TRUE(SavePlanChange(*ctx, *p, "uso de credito do cliente", ui));
    // One credit line of 30 was used: 40 - 30 = 10 left.
    EXPECT_EQ(core::CustomerCreditBalance(*ctx, "000077"), Mn("10"));
    // The credit use is written as one cash credit entry with method "CL".
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM caixa WHERE nped = 900 AND dc = 'C' AND fpg = 'CL'").toInt(), 1);
}

TEST_P(FrmAltPgRecTest, PurchaseLinesTakeTheAccountChosen) {
    auto& db = conn();
    db.execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000500', 'F', 'EDITORA SUL')");
    // "DP" names account C9 in fpg, but the lines below are given C1.
    db.execute("INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, ctarec, conta) VALUES ('DP', 'DUPLICATA', 'D', 1, 'OU', 1, 'C9')");
    db.execute("INSERT INTO conta (codigo, numbco, nome) VALUES ('C1', '001', 'CONTA MOVIMENTO')");
    db.execute("INSERT INTO ctr (nped, op, es, cliforn, filial, dtped, vlped, fpg, parc) VALUES (901, '6', 'E', '000500', '01', :d, 90, 'DP', 1)",
               {{":d", today}});
    db.execute("INSERT INTO movfin (tipo, dc, cliforn, filial, nped, fpg, baixa, dtpgto, vlvencto, vlpgto, compl) VALUES "
               "('F', 'D', '000500', '01', 901, 'DP', 'N', :d, 90, 90, '1')",
               {{":d", today}});
    core::ScriptedInteraction ui;
    std::optional<PlanChange> p = OpenPlanChange(*ctx, PlanMode::Compras, 901, ui);
    ASSERT_TRUE(p.has_value());
    // For a purchase only the debit method "DP" is offered.
    EXPECT_EQ(p->methods(*ctx), QStringList{"DP"});
    ASSERT_TRUE(p->deleteLine(0, ui));
    EXPECT_FALSE(p->addLine("DP", today, Mn("45"), {}, ui));
    // A method with ctarec 1 needs an account before its line can be added.
    EXPECT_EQ(ui.messages.last(), "Selecione a conta antes de incluir");
    ASSERT_TRUE(p->addLine("R$", today, Mn("45"), "C1", ui));
    ASSERT_TRUE(p->addLine("DP", today.addDays(30), Mn("45"), "C1", ui));
    // A cash line next to a term line is refused for purchases too.
    EXPECT_FALSE(SavePlanChange(*ctx, *p, "pagamento em duas vezes", ui));
    EXPECT_EQ(ui.messages.last(), "Não é possível fazer este tipo de alteração de pagamento");
    // With the second line also "DP", the same plan can be saved.
    p->lines[1].TIPO = "DP";
    ASSERT_TRUE(SavePlanChange(*ctx, *p, "pagamento em duas vezes", ui));
    db::Query q(db, "SELECT tipo || dc || '/' || conta || '/' || compl FROM movfin WHERE nped = 901 AND baixa = 'N' ORDER BY nreg");
    q.exec();
    QStringList got;
    while (q.next()) got << q.value(0).toString();
    // Both new lines keep type 'F' and dc 'D', take the account C1 that was chosen, and are
    // numbered 1 and 2.
    EXPECT_EQ(got, QStringList({"FD/C1/1", "FD/C1/2"}));
    // A purchase change writes no cash entries.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM caixa WHERE nped = 901").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT fpg || '/' || parc FROM ctr WHERE nped = 901").toString(), "DP/2");
}

ZC_DB_TEST_SUITE(FrmAltPgRecTest);
