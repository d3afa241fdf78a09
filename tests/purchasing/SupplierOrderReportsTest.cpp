// "Prod Pedidos" and "Compras x Vendas" from their menu entries, checked on the previewed pages.
#include "PurchasingFixture.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "purchasing/PurchaseReports.h"
#include "purchasing/forms/FrmCLvPed.h"
#include "purchasing/forms/FrmCPVD.h"

#include <QCheckBox>
#include <QRadioButton>

using namespace zc;
using zc::purchasing::TFrmCLvPed;
using zc::purchasing::TFrmCPVD;
using zc::test::typeInto;

namespace {

class SupplierOrderReportsTest : public zc::test::PurchasingTest {};

TEST_P(SupplierOrderReportsTest, OrderedProductsPendingAndSettled) {
    const QDate d = QDate::currentDate().addDays(-40);
    // Order 700 is sent (env 'E') and dated 40 days ago, so the later start date set below leaves
    // it out.
    order(700, "ED0001", QStringLiteral("E"), d);
    // Pending is qtde - qtbaixa: 10 - 3 = 7.
    pedfor(700, "000010", 10, 3);                       // 7 pending
    const int settled = pedfor(700, "000020", 10, 10);
    // With baixa 'S' the fully delivered line leaves the default list and only shows once
    // RBBaixados is chosen.
    conn().execute("UPDATE pedfor SET baixa = 'S' WHERE nreg = :r", {{":r", settled}});
    pedfor(700, "000050", 4);                           // no stock row in the branch: not listed
    conn().execute("DELETE FROM estoque WHERE nbook = '000050'");
    // A null env marks an order that was not sent, so its line for 000030 must never be listed.
    order(701, "ED0001", QVariant(), d);                // not sent: not listed
    pedfor(701, "000030", 2);
    logInSales();
    openFromMenu<TFrmCLvPed>("aRel_ProdPedidos", [this](TFrmCLvPed* f) {
        // No start date: every sent order up to the end.
        QStringList pages = previewOf(f->BtnVis);
        const QString all = pages.join(u'|');
        EXPECT_TRUE(all.contains(QStringLiteral("O NOME DA ROSA"))) << all.toStdString();
        // pages.contains matches a whole page text, not a substring, so "7" has to stand as a text
        // of its own.
        EXPECT_TRUE(pages.contains(QStringLiteral("7")));
        EXPECT_FALSE(all.contains(QStringLiteral("DOM CASMURRO")));
        EXPECT_FALSE(all.contains(QStringLiteral("VIDAS SECAS")));
        EXPECT_FALSE(all.contains(QStringLiteral("ROSA DO POVO")));
        EXPECT_TRUE(all.contains(QStringLiteral("EDITORA UM")));

        // RBBaixados switches the report to settled lines, which brings in the 10-unit line marked
        // 'S' above.
        f->RBBaixados->setChecked(true);
        pages = previewOf(f->BtnVis);
        EXPECT_TRUE(pages.join(u'|').contains(QStringLiteral("DOM CASMURRO")));
        EXPECT_TRUE(pages.contains(QStringLiteral("10")));

        // A start date after the order: nothing.
        f->dtInicio->setDate(QDate::currentDate().addDays(-10));
        QTest::mouseClick(f->BtnVis, Qt::LeftButton);
        // An empty result shows a message instead of a preview. That is why a plain click is used
        // here and not previewOf, which expects a preview to open.
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem produtos Pedidos com estes critérios"));

        typeInto(f->EdtEdit->codeEdit(), QStringLiteral("ED0001"));
        typeInto(f->EdtFilial->codeEdit(), QStringLiteral("002"));
        QTest::mouseClick(f->BtnVis, Qt::LeftButton);
        // A supplier and a branch given together are refused with this message.
        EXPECT_EQ(messages.lastText(), QStringLiteral("Selecione um fornecedor ou uma filial"));
    });
}

TEST_P(SupplierOrderReportsTest, PurchasesVersusSalesWithTheMargin) {
    const QDate d = QDate::currentDate();
    // Three headers: 1 is a sale (op '2') in branch 001, 2 is a document of ED0001 whose lines go
    // into movfor, and 3 is a sale in branch 002.
    conn().execute("INSERT INTO ctr (nped, op, filial, dtped, cliforn) VALUES (1, '2', '001', :d, '000100'), "
                   "(2, '6', '001', :d, 'ED0001'), (3, '2', '002', :d, '000100')",
                   {{":d", d}});
    // Branch 001 sells 000010 for 3 x 50 = 150 and 000030 for 1 x 40. Branch 002 sells 9 x 50 =
    // 450.
    conn().execute("INSERT INTO movcli (nped, nbook, filial, qtde, prunit) VALUES (1, '000010', '001', 3, 50), "
                   "(1, '000030', '001', 1, 40), (3, '000010', '002', 9, 50)");
    // 000010 is bought for 2 x 30 = 60, and 000020 for 1 x 20, which is never sold.
    conn().execute("INSERT INTO movfor (nped, nbook, filial, qtde, prunit) VALUES (2, '000010', '001', 2, 30), "
                   "(2, '000020', '001', 1, 20)");
    logInSales();
    const report::RowSet rows = purchasing::ReadPurchasesVsSales(main->context(), {d, d, QString(), true});
    // There is one row per product of branch 001: 000010 is bought and sold, 000020 is only
    // bought, and 000030 is only sold.
    ASSERT_EQ(rows.rowCount(), 3);
    openFromMenu<TFrmCPVD>("aRel_CpxVd", [this](TFrmCPVD* f) {
        const QStringList pages = previewOf(f->BtnVis);
        const QString all = pages.join(u'|');
        EXPECT_TRUE(all.contains(QStringLiteral("Editora: ED0001 EDITORA UM"))) << all.toStdString();
        // The percentages are margin over purchase: (150 - 60) / 60 = 150%. Only bought gives
        // -100% and only sold gives 100%.
        EXPECT_TRUE(pages.contains(QStringLiteral("150,0")));    // 150,00 sold for 60,00 bought
        EXPECT_TRUE(pages.contains(QStringLiteral("-100,0")));   // bought, not sold
        EXPECT_TRUE(pages.contains(QStringLiteral("100,0")));    // sold, not bought
        EXPECT_TRUE(pages.contains(QStringLiteral("90,00")));    // margin 150 - 60
        EXPECT_FALSE(pages.contains(QStringLiteral("450,00")));  // another branch's sale

        f->CBFornecedor->setChecked(true);
        f->CBResumido->setChecked(true);
        // Grouped by supplier and summarised, the report has "Fornec:" headings but no product
        // titles.
        const QString summary = previewOf(f->BtnVis).join(u'|');
        EXPECT_TRUE(summary.contains(QStringLiteral("Fornec:"))) << summary.toStdString();
        EXPECT_FALSE(summary.contains(QStringLiteral("O NOME DA ROSA")));

        // With no start date the click shows "Data inválida" and no preview.
        f->dtInicio->clear();
        QTest::mouseClick(f->BtnVis, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Data inválida"));
    });
}

ZC_DB_TEST_SUITE(SupplierOrderReportsTest);

}  // namespace
