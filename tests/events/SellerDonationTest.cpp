// "Doação por Vendedor": the list is built as the user types, the seller's exam stock is checked,
// and "&Pedidos" records the return from exam and the donation together.
#include "EventsFixture.h"

#include "core/widgets/Lookups.h"
#include "core/widgets/QueryGrid.h"
#include "events/forms/FrmDoacaoCred.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace zc;

class SellerDonationTest : public EventsTest {
protected:
    // Adds a complete customer 000500, a customer 000600 whose address and fiscal fields are
    // empty, and 000900, the customer record that seller V1 points to through cod_cliente.
    void SetUp() override {
        EventsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec("INSERT INTO cliforn (codigo, tipo, nome, razsocial, cgc, inscr, cep, endereco, num, bairro, cidade, estado, fj) VALUES "
             "('000500', 'C', 'ESCOLA ALFA', 'ESCOLA ALFA LTDA', '11222333000181', 'ISENTO', '01001000', 'RUA A', '1', 'CENTRO', 'SAO PAULO', 'SP', 'J'), "
             "('000600', 'C', 'SEM CADASTRO', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'F'), "
             "('000900', 'C', 'VERA VENDEDORA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'SP', 'F')");
        exec("INSERT INTO vendedor (codigo, nome, ativo, filial, cod_cliente) VALUES ('V1', 'VERA', 1, '001', '000900')");
        // The seller holds 3 copies of 000011 on exam.
        exec("INSERT INTO ctr (nped, op, cliforn, tipo, filial, dtped, vlped) VALUES (210, '1', '000900', 'C', '001', '2026-12-01', 90)");
        exec("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, filial) VALUES (210, '000011', 3, 0, 30, 30, '001')");
    }
    // Types the code and searches before typing price, discount and quantity. An empty price
    // leaves the price field untouched, and the discount defaults to 0.
    void include(events::TFrmDoacaoCred& f, const QString& code, const QString& qtde, const QString& price = {},
                 const QString& desc = QStringLiteral("0")) {
        type(f.EdtCod, code);
        QTest::mouseClick(f.BtnPesqtit, Qt::LeftButton);
        if (!price.isEmpty()) type(f.EdtPrUnit, price);
        type(f.EdtDesc, desc);
        type(f.EdtQtde, qtde);
        QTest::mouseClick(f.BtnInc, Qt::LeftButton);
    }
};

TEST_P(SellerDonationTest, ListRulesAndTotals) {
    events::TFrmDoacaoCred f(*ctx);
    f.show();
    EXPECT_FALSE(f.BtnConfirmar->isEnabled());
    // A code without product adds nothing.
    type(f.EdtCod, QStringLiteral("999999"));
    QTest::mouseClick(f.BtnInc, Qt::LeftButton);
    EXPECT_TRUE(f.lines().isEmpty());
    // Above the sale price is refused; equal is accepted.
    include(f, QStringLiteral("000011"), QStringLiteral("2"), QStringLiteral("30.01"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("O Preço Unitário não pode ser maior que o Preço de Lista"));
    EXPECT_TRUE(f.lines().isEmpty());
    include(f, QStringLiteral("000011"), QStringLiteral("2"), QStringLiteral("30.00"));
    ASSERT_EQ(f.lines().size(), 1);
    // A discount prices the line from the list price, whatever was typed.
    include(f, QStringLiteral("000012"), QStringLiteral("1"), QStringLiteral("5.00"), QStringLiteral("10"));
    ASSERT_EQ(f.lines().size(), 2);
    // 18.0 is the list price 20 of product 000012 less 10%, regardless of the typed 5.00.
    EXPECT_DOUBLE_EQ(f.lines()[1].PRUNIT.toDouble(), 18.0);
    // TQtde sums the quantities (2 + 1), and TLiq is 2 × 30 + 1 × 18 = 78, shown with a decimal
    // comma.
    EXPECT_EQ(f.TQtde->text(), "3");
    EXPECT_EQ(f.TLiq->text(), "78,00");
    // Deleting a line takes it off the totals.
    messages.answers = {true};
    f.Grid->setCurrentRow(1);
    QTest::mouseClick(f.BtnExc, Qt::LeftButton);
    EXPECT_EQ(f.lines().size(), 1);
    EXPECT_EQ(f.TLiq->text(), "60,00");
    // With the 000012 line removed, the total is 2 × 30 = 60,00, and itens is the remaining
    // quantity, 2.
    EXPECT_EQ(f.totals().itens, 2);
    // Leaving with lines asks first.
    messages.answers = {false};
    QTest::mouseClick(f.BtnSair, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
}

TEST_P(SellerDonationTest, PedidosRecordsReturnAndDonationTogether) {
    events::TFrmDoacaoCred f(*ctx);
    f.show();
    // Asks for four copies while the seller holds three on exam, so the checks below can reach the
    // stock refusal.
    include(f, QStringLiteral("000011"), QStringLiteral("4"), QStringLiteral("30.00"));
    // Seller and customer are required.
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("O Vendedor e o Cliente são obrigatórios"));
    type(f.EdtVend->codeEdit(), QStringLiteral("V1"));
    // An incomplete customer record is refused.
    type(f.EdtCF->codeEdit(), QStringLiteral("000600"));
    // Customer 000600 lacks its fiscal and address fields, so the customer record is refused.
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_TRUE(messages.lastText().contains(QStringLiteral("Cadastro incompleto")));
    // 4 asked, 3 on exam: nothing is written.
    type(f.EdtCF->codeEdit(), QStringLiteral("000500"));
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("O vendedor não dispõe do produto 000011 em exame para atender esta operação."));
    // Op '3' and op 'K' are the two orders a successful click writes, as checked below; none exist
    // after the refusal.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op IN ('3', 'K')"), 0);
    EXPECT_TRUE(f.isVisible());

    // The four-copy line is removed, with the deletion confirmed, and replaced by a line for
    // exactly the three copies on exam.
    f.Grid->setCurrentRow(0);
    messages.answers = {true};
    QTest::mouseClick(f.BtnExc, Qt::LeftButton);
    include(f, QStringLiteral("000011"), QStringLiteral("3"), QStringLiteral("30.00"));
    f.Memo1->setPlainText(QStringLiteral("Doação para a biblioteca"));
    // Cleared so that the message printed on failure comes from this click.
    messages.clear();
    messages.defaultAnswer = false;   // no printing questions answered yes
    QTest::mouseClick(f.BtnImp, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible()) << messages.lastText().toStdString();
    // The return order goes to the seller's customer 000900, and its line points to the exam line
    // through nregant, with quantity 3.
    zc::db::Query back(conn(), "SELECT nped, cliforn FROM ctr WHERE op = '3'");
    back.exec();
    ASSERT_TRUE(back.next());
    EXPECT_EQ(back.str("cliforn"), "000900");
    EXPECT_EQ(count("SELECT qtde FROM movcli WHERE nped = :n AND nregant = (SELECT nreg FROM movcli WHERE nped = 210)", {{":n", back.toInt("nped")}}), 3);
    // The exam line's qtbaixa goes from 0 to 3.
    EXPECT_EQ(count("SELECT qtbaixa FROM movcli WHERE nped = 210"), 3);
    // The donation order goes to the chosen customer with the same 3 copies.
    zc::db::Query gift(conn(), "SELECT nped, cliforn, obs FROM ctr WHERE op = 'K'");
    gift.exec();
    ASSERT_TRUE(gift.next());
    EXPECT_EQ(gift.str("cliforn"), "000500");
    EXPECT_EQ(count("SELECT SUM(qtde) FROM movcli WHERE nped = :n", {{":n", gift.toInt("nped")}}), 3);
}
ZC_DB_TEST_SUITE(SellerDonationTest);
