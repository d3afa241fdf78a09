// "Produtos Reservados" from its menu entry: the reserved lines with their stock, the products no
// stock or order covers, and the waiting supplier-order lines made from them.
#include "SalesScreenFixture.h"

#include "core/forms/FrmModRel.h"
#include "sales/forms/FrmCLvRes.h"
#include "sales/forms/SalesFormParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace zc;
using zc::test::typeInto;

namespace {

// Every test here runs against the same seeded data. Product 000010 gets publisher ED0001, list
// price 50, discount 40 and 3 in stock. Reserved lines are spread over quotes, reservations and a
// branch order, and two supplier-order lines are added.
class FrmCLvResTest : public zc::test::SalesScreenTest {
protected:
    void SetUp() override {
        SalesScreenTest::SetUp();
        // Stop when the base setup was skipped or failed; inserting rows would otherwise add
        // failures that hide the real one.
        if (IsSkipped() || HasFatalFailure()) return;
        // All documents share one date two days back, bound as :d in the insert below.
        const QDate d = QDate::currentDate().addDays(-2);
        conn().execute("INSERT INTO cliforn (codigo, tipo, nome, estado, shortn) VALUES ('ED0001', 'F', 'EDITORA UM', 'SP', 'EDUM')");
        // This publisher and these prices feed the waiting supplier line checked at the end:
        // shortn EDUM, and unit price 30 from list 50 less 40 %.
        conn().execute("UPDATE livros SET publisher = 'ED0001', list = 50, disc = 40, di = 'D' WHERE nbook = '000010'");
        // Stock 3 is the first term of the uncovered count: 10 - (3 + 4 + 2) = 1.
        conn().execute("UPDATE estoque SET disp = 3 WHERE nbook = '000010'");
        // 10 reserved for 000010: 4 in a quote, 4 in a sent reservation, 2 in an order branch 002 sent here.
        // The unsent reservation 402 counts for nothing.
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env, priori, dtautoriza) VALUES "
                       "(400, 'O', '000100', '001', :d, NULL, 0, NULL), (401, 'R', '000100', '001', :d, 'E', 0, NULL), "
                       "(402, 'R', '000100', '001', :d, NULL, 0, NULL), (403, 'F', '001', '001', :d, 'E', 0, NULL), "
                       "(404, 'P', 'ED0001', '001', :d, 'E', 0, NULL), (405, 'O', '000100', '001', :d, 'P', 1, :d)",
                       {{":d", d}});
        // Quote 400 gives 4 of the 10 reserved. Quote 405's single unit is not among the 10. Its
        // priority 1 and authorisation date make it the quote the new waiting line is expected to
        // point to (norc 405, priori 1).
        conn().execute("INSERT INTO orc (nped, nbook, filial, qtde, qtbaixa, prunit, baixa) VALUES "
                       "(400, '000010', '001', 4, 0, 40, 'R'), (405, '000010', '001', 1, 0, 40, NULL)");
        // Reservation 401 (env 'E') gives 4. The 7 of unsent reservation 402 must stay out of
        // every count.
        conn().execute("INSERT INTO reserva (nped, nbook, filial, qtde, qtbaixa, prunit) VALUES "
                       "(401, '000010', '001', 4, 0, 40), (402, '000010', '001', 7, 0, 40)");
        // Branch order 403 gives the last 2 of the 10. Its cliforn is '001', not the customer, so
        // a customer filter drops it.
        conn().execute("INSERT INTO pedfil (nped, nbook, filial, qtde, qtbaixa, prunit) VALUES (403, '000010', '002', 2, 0, 40)");
        // On their way: 4 in a sent supplier order, 2 waiting to be ordered.
        conn().execute("INSERT INTO pedfor (nped, nbook, filial, filorigem, qtde, qtbaixa, prunit) VALUES "
                       "(404, '000010', '001', '001', 4, 0, 30), (0, '000010', '001', '001', 2, 0, 30)");
    }
};

TEST_P(FrmCLvResTest, ReservedLinesWithAndWithoutTheBranchOrders) {
    logInSales();
    openFromMenu<sales::TFrmCLvRes>("aRel_ProdRes", [this](sales::TFrmCLvRes* d) {
        // In the default way the product panel shows and the include button stays disabled.
        EXPECT_TRUE(d->PanelProduto->isVisible());
        EXPECT_FALSE(d->BtnIncItens->isEnabled());
        auto rel = d->makeReport();
        ASSERT_TRUE(rel);
        // Reservation 402 is absent because it was never sent.
        EXPECT_EQ(rel->rows().rowCount(), 3);   // quote, sent reservation and branch order
        const QString page = rel->prepare().pageTexts(0).join('\n');
        EXPECT_TRUE(page.contains(QStringLiteral("Cliente: ANA D'ÁVILA")));

        // Filtering by customer 000100 leaves quote 400 and reservation 401; branch order 403
        // belongs to '001'.
        typeInto(d->EdtCF->edit, QStringLiteral("000100"));
        rel = d->makeReport();
        ASSERT_TRUE(rel);
        EXPECT_EQ(rel->rows().rowCount(), 2);
        EXPECT_EQ(rel->QR().title, QStringLiteral("PRODUTOS RESERVADOS 000100 ANA D'ÁVILA"));

        // Product 000020 has no reserved line, so viewing reports the empty message instead of a
        // preview.
        typeInto(d->Products->EdtCod, QStringLiteral("000020"));
        QTest::mouseClick(d->BtnVis, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem produtos reservados com estes critérios"));
    });
}

TEST_P(FrmCLvResTest, UncoveredQuantityBecomesOneWaitingSupplierLine) {
    logInSales();
    openFromMenu<sales::TFrmCLvRes>("aRel_ProdRes", [this](sales::TFrmCLvRes* d) {
        // Switching to this way hides the product panel and enables the include button.
        d->RbSemPedido->setChecked(true);
        EXPECT_FALSE(d->PanelProduto->isVisible());
        EXPECT_TRUE(d->BtnIncItens->isEnabled());
        // Including before a report exists only shows a warning.
        QTest::mouseClick(d->BtnIncItens, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Visualize o relatório antes de incluir os itens"));

        // Customer, product and period do not apply to this way.
        typeInto(d->EdtCF->edit, QStringLiteral("000001"));
        // makeReport also fills uncovered(), the per-product list the include button later writes
        // out.
        auto rel = d->makeReport();
        ASSERT_TRUE(rel);
        ASSERT_TRUE(d->uncovered());
        ASSERT_EQ(d->uncovered()->size(), 1);
        // 10 reserved - (3 in stock + 4 ordered + 2 waiting)
        EXPECT_EQ(d->uncovered()->first().pedir, 1);
        // Uncovered products are listed under their publisher's code and name.
        EXPECT_TRUE(rel->prepare().pageTexts(0).join('\n').contains(QStringLiteral("ED0001 EDITORA UM")));

        // The queued answer declines the confirmation, so this click leaves only the setup's
        // waiting line (count stays 1).
        messages.answers.push_back(false);
        QTest::mouseClick(d->BtnIncItens, Qt::LeftButton);
        EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = 0"), 1);
        // With no queued answer this click writes the line and clears the uncovered list, so a
        // third click needs a fresh report.
        QTest::mouseClick(d->BtnIncItens, Qt::LeftButton);
        EXPECT_FALSE(d->uncovered());
        QTest::mouseClick(d->BtnIncItens, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Visualize o relatório antes de incluir os itens"));
    });
    // Two waiting lines now: the setup's qtde 2 and the new qtde 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pedfor WHERE nped = 0"), 2);
    // qtde = 1 singles out the new line from the setup's qtde 2 line.
    const QString line = "SELECT %1 FROM pedfor WHERE nped = 0 AND qtde = 1";
    EXPECT_EQ(Money::fromVariant(conn().scalar(line.arg("prunit"))), Money::fromUnits(30));   // 50 less 40 %
    EXPECT_EQ(Money::fromVariant(conn().scalar(line.arg("vlvenda"))), Money::fromUnits(30));
    EXPECT_EQ(conn().scalar(line.arg("shortn")).toString(), QStringLiteral("EDUM"));
    EXPECT_EQ(conn().scalar(line.arg("filorigem")).toString(), QStringLiteral("001"));
    // The priority quote that asks for the product.
    EXPECT_EQ(count(line.arg("norc")), 405);
    EXPECT_EQ(count(line.arg("priori")), 1);

    // One more in stock covers it all.
    conn().execute("UPDATE estoque SET disp = 4 WHERE nbook = '000010'");
    conn().execute("DELETE FROM pedfor WHERE nped = 0 AND qtde = 1");
    openFromMenu<sales::TFrmCLvRes>("aRel_ProdRes", [this](sales::TFrmCLvRes* d) {
        d->RbSemPedido->setChecked(true);
        EXPECT_FALSE(d->makeReport());
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem produtos reservados com estes critérios"));
    });
}

ZC_DB_TEST_SUITE(FrmCLvResTest);

}  // namespace
