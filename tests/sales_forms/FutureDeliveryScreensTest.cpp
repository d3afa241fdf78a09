// The future-delivery screens from their menu entries: the list of what is still to deliver, the
// write-off of open lines and the replacement of a product, checked in the database.
#include "SalesScreenFixture.h"

#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "sales/forms/FrmBxEF.h"
#include "sales/forms/FrmCListaEF.h"
#include "sales/forms/FrmTrocaEF.h"
#include "sales/forms/SalesFormParts.h"

#include <QComboBox>
#include <QLabel>

using namespace zc;
using zc::test::typeInto;

namespace {

// The seeded sales are all for customer 000100. l10 and l20 keep the nreg of sale 900's two lines
// so the database checks can find them after splits and replacements.
class FutureDeliveryScreensTest : public zc::test::SalesScreenTest {
protected:
    void SetUp() override {
        SalesScreenTest::SetUp();
        // Stop when the base setup was skipped or failed; the inserts below need a working
        // connection.
        if (IsSkipped() || HasFatalFailure()) return;
        // Sale 900 of this branch (10 of 000010, 4 delivered; 3 of 000020 untouched), sale 901 of
        // another branch, sale 902 already settled.
        sale(900, "001", QDate::currentDate().addDays(-20), QVariant());
        sale(901, "002", QDate::currentDate().addDays(-40), QVariant());
        // bx 'I' marks sale 902 as settled. Its line is still open, so the list shows it, but
        // write-off and replacement must refuse it.
        sale(902, "001", QDate::currentDate().addDays(-2), "I");
        l10 = line(900, "000010", 10, 4);
        l20 = line(900, "000020", 3, 0);
        // line() always writes filial '001', so any branch filter that drops this line of sale 901
        // must go by the sale's filial.
        line(901, "000030", 2, 0);
        line(902, "000040", 1, 0);
    }
    // Inserts a sale header with a null or given bx. NF 55 and seller V01 show up later in the
    // labels and filters.
    void sale(int nped, const char* filial, const QDate& d, const QVariant& bx) {
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped, vlped, nf, vendedor, bx) VALUES "
                       "(:n, 'I', 'S', '000100', 'C', :f, :d, 400, 55, 'V01', :bx)",
                       {{":n", nped}, {":f", filial}, {":d", d}, {":bx", bx}});
    }
    // Inserts one line at list 50 and unit 40, with vlvenda = 40 × qtde, and returns its nreg from
    // RETURNING.
    int line(int nped, const char* nbook, int qtde, int qtbaixa) {
        return conn()
            .scalar("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prlista, prunit, vlvenda, filial, di, tpprod) VALUES "
                    "(:n, :b, :q, :qb, 50, 40, :v, '001', 'D', 'L') RETURNING nreg",
                    {{":n", nped}, {":b", nbook}, {":q", qtde}, {":qb", qtbaixa}, {":v", 40.0 * qtde}})
            .toInt();
    }
    QString text(const char* sql, const db::Params& p = {}) { return conn().scalar(QString::fromUtf8(sql), p).toString(); }
    // Set in SetUp; zero only before it runs.
    int l10 = 0, l20 = 0;
};

TEST_P(FutureDeliveryScreensTest, ListOfEveryBranchUpToTheEndDateOrWithinAPeriod) {
    logInSales();
    openFromMenu<sales::TFrmCListaEF>("aEF_Listagem", [this](sales::TFrmCListaEF* d) {
        // The start date starts empty, so only the end date bounds the first report.
        EXPECT_TRUE(d->dtInicio->date().isNull());
        auto rel = d->makeReport();
        ASSERT_TRUE(rel);
        // Both open sales, of both branches; the settled one's open line too (its lines are open).
        const report::RowSet& rows = rel->rows();
        ASSERT_EQ(rows.rowCount(), 4);
        // The qtde column holds what is left to deliver. Sale 900 gives 10 - 4 = 6 and 3, sale 901
        // gives 2 and sale 902 gives 1.
        EXPECT_EQ(rows.value(0, "qtde").toInt() + rows.value(1, "qtde").toInt() + rows.value(2, "qtde").toInt() +
                      rows.value(3, "qtde").toInt(),
                  6 + 3 + 2 + 1);
        const QString page = rel->prepare().pageTexts(0).join('\n');
        // The header carries the end date as dd/MM/yy; the end date defaults to today.
        EXPECT_TRUE(page.contains(QStringLiteral("Produtos com Entrega Futura: ") + QDate::currentDate().toString("dd/MM/yy")));
        EXPECT_TRUE(page.contains(QStringLiteral("Total pedido:")));

        // A start date 30 days back drops sale 901 (40 days), leaving 3 rows. The seller combo
        // filters by code and shows the seller's name.
        d->dtInicio->setDate(QDate::currentDate().addDays(-30));
        d->DBVend->setCurrentIndex(d->DBVend->findData(QStringLiteral("V01")));
        EXPECT_EQ(d->LblVend->text(), QStringLiteral("VERA"));
        rel = d->makeReport();
        ASSERT_TRUE(rel);
        EXPECT_EQ(rel->rows().rowCount(), 3);
        EXPECT_TRUE(rel->QR().title.endsWith(QStringLiteral(" - Vendedor: V01")));

        // An impossible date blocks the report with a message instead of running the query.
        typeInto(d->dtFim, QStringLiteral("99/99/99"));
        EXPECT_FALSE(d->makeReport());
        EXPECT_EQ(messages.lastText(), QStringLiteral("Data inválida"));
        d->dtFim->setDate(QDate::currentDate());
        // Customer 000001 has no future-delivery sales, so viewing shows the empty message.
        typeInto(d->EdtCF->edit, QStringLiteral("000001"));
        QTest::mouseClick(d->BtnVis, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem Vendas para Entrega Futura com estes critérios"));
        // Limpar resets both the customer and the seller back to "all".
        QTest::mouseClick(d->BtnLimpar, Qt::LeftButton);
        EXPECT_EQ(d->EdtCF->label->text(), QStringLiteral("Todos os clientes"));
        EXPECT_EQ(d->LblVend->text(), QStringLiteral("Todos os vendedores"));
    });
}

TEST_P(FutureDeliveryScreensTest, WriteOffSplitsAPartlyDeliveredLineAndClosesAnUndeliveredOne) {
    logInSales();
    openFromMenu<sales::TFrmBxEF>("aEF_Baixa", [this](sales::TFrmBxEF* d) {
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        // Only this branch's open lines.
        ASSERT_EQ(rows(d->Grid), 3);
        typeInto(d->EdtNPed, QStringLiteral("900"));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        ASSERT_EQ(rows(d->Grid), 2);
        QTest::mouseClick(d->BtnTodos, Qt::LeftButton);
        EXPECT_TRUE(d->BtnGravar->isEnabled());
        QTest::mouseClick(d->BtnGravar, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    // The partly delivered line keeps its delivered 4 with baixa 'J' and vlvenda 4 × 40 = 160.
    EXPECT_EQ(text("SELECT baixa FROM movcli WHERE nreg = :r", {{":r", l10}}), "J");
    EXPECT_EQ(count("SELECT qtde FROM movcli WHERE nreg = :r", {{":r", l10}}), 4);
    EXPECT_EQ(conn().scalar("SELECT vlvenda FROM movcli WHERE nreg = :r", {{":r", l10}}).toDouble(), 160.0);
    // The undelivered 6 move to a new line already written off: baixa 'B', qtbaixa 6, vlvenda 6 ×
    // 40 = 240.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = 900 AND baixa = 'B' AND nbook = '000010' AND qtde = 6 "
                    "AND qtbaixa = 6 AND vlvenda = 240"),
              1);
    // The untouched line is closed in place: baixa 'B' with qtbaixa equal to its 3, and no new
    // row.
    EXPECT_EQ(text("SELECT baixa FROM movcli WHERE nreg = :r", {{":r", l20}}), "B");
    EXPECT_EQ(count("SELECT qtbaixa FROM movcli WHERE nreg = :r", {{":r", l20}}), 3);
    // Three rows: the two originals plus the split-off remainder.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = 900"), 3);
}

TEST_P(FutureDeliveryScreensTest, ReplacedProductKeepsTheDeliveredPartAndPassesTheRest) {
    logInSales();
    openFromMenu<sales::TFrmTrocaEF>("aEF_Troca", [this](sales::TFrmTrocaEF* d) {
        // A settled sale cannot be opened.
        typeInto(d->EdtPed, QStringLiteral("902"));
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existe NF Venda Entrega Futura em aberto com este número de pedido"));
        typeInto(d->EdtPed, QStringLiteral("900"));
        EXPECT_EQ(d->LblCliente->text(), QStringLiteral("000100  ANA D'ÁVILA"));
        EXPECT_TRUE(d->LblNF->text().startsWith(QStringLiteral("NF: 55  Data: ")));
        // Product 000030 is on sale 901, not 900, so it is refused.
        typeInto(d->Edit1, QStringLiteral("000030"));
        EXPECT_EQ(messages.lastText(), QStringLiteral("Código não encontrado neste pedido, ou já baixado!"));
        typeInto(d->Edit1, QStringLiteral("000010"));
        EXPECT_EQ(d->LblQtde1->text(), QStringLiteral("Qtde: 10  Entregue: 4"));
        // An unknown product code is refused before any confirmation.
        typeInto(d->Edit2, QStringLiteral("999999"));
        EXPECT_EQ(messages.lastText(), QStringLiteral("Código não encontrado!"));
        typeInto(d->Edit2, QStringLiteral("000050"));
        // The first OK is declined and leaves the dialog open. The second OK, with no queued
        // answer, carries out the replacement and closes it.
        messages.answers.push_back(false);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(messages.lastText(), QStringLiteral("Confirma a operação?"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Operação efetuada com sucesso!"));
        EXPECT_FALSE(d->isVisible());
    });
    // The delivered part stays on the original line under the old product with baixa 'J'.
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nreg = :r", {{":r", l10}}), "000010");
    EXPECT_EQ(text("SELECT baixa FROM movcli WHERE nreg = :r", {{":r", l10}}), "J");
    EXPECT_EQ(count("SELECT qtde FROM movcli WHERE nreg = :r", {{":r", l10}}), 4);
    // The remaining 6 pass to a new open line of the new product at the same unit price 40.
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = 900 AND nbook = '000050' AND qtde = 6 AND qtbaixa = 0 "
                    "AND baixa IS NULL AND prunit = 40"),
              1);

    // An undelivered line only changes its product.
    openFromMenu<sales::TFrmTrocaEF>("aEF_Troca", [this](sales::TFrmTrocaEF* d) {
        // Line l20 has nothing delivered, so no split is expected.
        typeInto(d->EdtPed, QStringLiteral("900"));
        typeInto(d->Edit1, QStringLiteral("000020"));
        typeInto(d->Edit2, QStringLiteral("000040"));
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    // Only the product code changes and no row is added, so sale 900 still has 3 lines.
    EXPECT_EQ(text("SELECT nbook FROM movcli WHERE nreg = :r", {{":r", l20}}), "000040");
    EXPECT_EQ(count("SELECT COUNT(*) FROM movcli WHERE nped = 900"), 3);
}

ZC_DB_TEST_SUITE(FutureDeliveryScreensTest);

}  // namespace
