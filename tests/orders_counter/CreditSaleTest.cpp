// A credit sale from the credit menu: customer by CPF, seller and school, lines, instalments by bank
// slip, saved as an order; the form then waits for the next sale.
#include "CounterE2EFixture.h"

#include "core/widgets/MoneyEdit.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmPedCred.h"
#include "orders/forms/FrmPergImp.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;
using zc::test::typeInto;
using zc::test::whenModal;

namespace {

// Seeds a school linked to seller V01 and an exam order of V01's own customer, so the credit sale
// can settle the seller's exam lines.
class CreditSaleTest : public zc::test::CounterE2ETest {
protected:
    // Runs after the base set-up. base.obs is set to '6' and the school 000900 is stored with
    // tipo_cli 'I' and seller V01.
    void SetUp() override {
        CounterE2ETest::SetUp();
        // Stops before seeding when the base set-up skipped the test or failed fatally, so nothing
        // is written without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE base SET obs = '6'");
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, tipo_cli, vendedor) "
                       "VALUES ('000900', 'C', 'ESCOLA ALFA', 'RJ', 'I', 'V01')");
        // The seller's goods on exam, under the seller's own customer account.
        conn().execute("UPDATE vendedor SET cod_cliente = 'CV01' WHERE codigo = 'V01'");
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('CV01', 'C', 'VERA EXAME', 'RJ')");
        conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, vendedor) VALUES (900, '1', 'CV01', 'C', 'V01')");
        // Order 900 holds 2 × 000010 at 50 and 1 × 000030 at 40, all open (qtbaixa 0). These are
        // the only goods the seller can sell on credit here.
        conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prlista, prunit) VALUES "
                       "(900, '000010', 2, 0, 50, 50), (900, '000030', 1, 0, 40, 40)");
    }
    // ASSERT_TRUE in a void helper returns from the helper only. The caller's test goes on, with
    // ran still false and reported by the check at the end.
    void openCredit(std::function<void(TFrmPedCred*)> fn) {
        QAction* a = main->menus()->action(QStringLiteral("aVendaCred"));
        ASSERT_TRUE(a && a->isEnabled());
        bool ran = false;
        whenModal<TFrmPedCred>([&ran, fn](TFrmPedCred* f) {
            ran = true;
            // Replaces the form's product picker: from several hits it picks 000030, or returns an
            // empty optional when 000030 is not among them.
            f->productPicker = [](const QList<core::ProductSearchRow>& rows, bool) {
                for (const core::ProductSearchRow& r : rows)
                    if (r.nbook == QLatin1String("000030")) return std::optional<core::ProductSearchRow>(r);
                return std::optional<core::ProductSearchRow>();
            };
            fn(f);
            // Closes the form if fn left it open, so that trigger returns.
            if (f->isVisible()) f->BtnSair->click();
        });
        a->trigger();
        EXPECT_TRUE(ran);
    }
    // Return runs the search and proposes the line. The quantity is set only after that, then
    // BtnIncluir adds the line to the grid.
    static void search(TFrmPedCred* f, QLineEdit* e, const char* text, int qtde) {
        e->setFocus();
        QTest::keyClicks(e, QString::fromLatin1(text));
        QTest::keyClick(e, Qt::Key_Return);
        f->EdtQtde->setValue(qtde);
        QTest::mouseClick(f->BtnIncluir, Qt::LeftButton);
    }
};

TEST_P(CreditSaleTest, CreditSaleSavedAndTheFormClearedForTheNext) {
    logIn();
    openCredit([this](TFrmPedCred* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Venda Crediário"));
        EXPECT_TRUE(f->BtnNF->isEnabled());   // the program's invoicing service is connected
        EXPECT_FALSE(f->BtnCupom->isEnabled());
        // An eleven-digit number whose check digits fail is refused; the message text contains a
        // backslash, escaped in the literal.
        typeInto(f->MECPFCNPJ, QStringLiteral("12345678900"));
        EXPECT_EQ(messages.lastText(), QStringLiteral("CPF\\CNPJ inválido"));
        typeInto(f->MECPFCNPJ, QStringLiteral("52998224725"));
        // A valid CPF is reformatted with dots and a dash, and finds customer 000100, whose code
        // is checked in the database below.
        EXPECT_EQ(f->MECPFCNPJ->text(), QStringLiteral("529.982.247-25"));
        EXPECT_EQ(f->LbNome->text(), QStringLiteral("ANA D'ÁVILA"));
        f->DBVendedor->setCurrentIndex(f->DBVendedor->findData(QStringLiteral("V01")));
        f->DBInstituicao->setCurrentIndex(f->DBInstituicao->findData(QStringLiteral("000900")));

        search(f, f->EdtCod, "9788500000010", 2);   // one hit: its price is proposed
        search(f, f->EdtTit, "ROSA", 1);            // several: the picker
        ASSERT_EQ(f->Grid->rowCount(), 2);
        // 2 × 50 for 000010 plus 1 × 40 for 000030 = 140.
        EXPECT_EQ(f->TNF->text(), QStringLiteral("140,00"));

        f->DBFpg->setCurrentIndex(f->DBFpg->findData(QStringLiteral("BR")));
        f->DBParc->setValue(2);
        // The billing dialog is confirmed twice: the first OK shows the plan, the second accepts
        // it. The commission typed here is stored in ctr.comissao.
        whenModal<TFrmFat>([](TFrmFat* d) {
            typeInto(d->CEComissao, QStringLiteral("3"));
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);   // the plan for review
            QTest::mouseClick(d->BtnOK, Qt::LeftButton);   // confirmed
        });
        whenModal<TFrmPergImp>([](TFrmPergImp* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
        // Unlike the counter sale, saving keeps the credit form open and clears it for the next
        // customer.
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Pedido gerado: "))) << messages.lastText().toStdString();
        // Ready for the next sale.
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Grid->rowCount(), 0);
        EXPECT_TRUE(f->MECPFCNPJ->text().isEmpty());
        EXPECT_EQ(f->TNF->text(), QStringLiteral("0,00"));
    });
    // Credit sales are saved with op 'N'; the highest such number is this test's sale.
    const int nped = conn().scalar("SELECT MAX(nped) FROM ctr WHERE op = 'N'").toInt();
    ASSERT_GT(nped, 0);
    const db::Params n{{":n", nped}};
    EXPECT_EQ(conn().scalar("SELECT cliforn FROM ctr WHERE nped = :n", n).toString(), "000100");
    EXPECT_EQ(conn().scalar("SELECT instituicao FROM ctr WHERE nped = :n", n).toString(), "000900");
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT comissao FROM ctr WHERE nped = :n", n).toDouble(), 3.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = :n", n), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movfin WHERE nped = :n AND fpg = 'BR'", n), 2);
    EXPECT_EQ(Money::fromVariant(conn().scalar("SELECT SUM(vlpgto) FROM movfin WHERE nped = :n", n)), Money::fromUnits(140));
    EXPECT_GE(count("SELECT COUNT(*) FROM caixa WHERE nped = :n", n), 1);
    // The goods left the shelf when the seller took them: a credit sale does not move the branch's stock.
    EXPECT_EQ(count("SELECT disp FROM estoque WHERE nbook = '000010' AND filial = '001'"), 10);
    // Each line settled the seller's exam line of its product.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli s JOIN movcli e ON e.nreg = s.nregant "
                    "WHERE s.nped = :n AND s.opant = '1' AND e.nped = 900 AND e.nbook = s.nbook", n), 2);
    // 3 = the 2 of 000010 plus the 1 of 000030 now settled on order 900.
    EXPECT_EQ(count("SELECT SUM(qtbaixa) FROM movcli WHERE nped = 900"), 3);
}

TEST_P(CreditSaleTest, GoodsTheSellerDoesNotHoldOnExamStopTheSale) {
    logIn();
    openCredit([this](TFrmPedCred* f) {
        typeInto(f->MECPFCNPJ, QStringLiteral("52998224725"));
        f->DBVendedor->setCurrentIndex(f->DBVendedor->findData(QStringLiteral("V01")));
        f->DBInstituicao->setCurrentIndex(f->DBInstituicao->findData(QStringLiteral("000900")));
        // Three are asked while order 900 holds only 2. The line is still added; the refusal comes
        // when saving.
        search(f, f->EdtCod, "9788500000010", 3);   // the seller holds 2
        QTest::mouseClick(f->BtnX, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("O vendedor não dispõe do produto 000010 em exame para atender esta operação."));
        // After the refusal the line stays in the grid, so the user can correct it.
        EXPECT_EQ(f->Grid->rowCount(), 1);
    });
    // No 'N' order exists afterwards: the refused save wrote nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ctr WHERE op = 'N'"), 0);
}

ZC_DB_TEST_SUITE(CreditSaleTest);

}  // namespace
