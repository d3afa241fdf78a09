// "Atualiza Preços de Orçamentos" and "Produtos Orçados" from their menu entries: documents listed,
// marked, locked and repriced, and the quoted products by the state of their lines.
#include "SalesScreenFixture.h"

#include "core/forms/FrmModRel.h"
#include "sales/forms/FrmAtualizaPrOrc.h"
#include "sales/forms/FrmConsOrc.h"
#include "sales/forms/SalesFormParts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

using namespace zc;
using zc::test::typeInto;

namespace {

class QuotePriceScreensTest : public zc::test::SalesScreenTest {
protected:
    void SetUp() override {
        SalesScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const QDate d = QDate::currentDate().addDays(-3);
        // 300: open quote; 301: locked quote; 302: quote in status "P" of seller V01; 303: reservation;
        // 304: web-shop quote; 305: another branch.
        conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env, vendedor, vlped, vloutros, travapr, nsite) VALUES "
                       "(300, 'O', '000100', '001', :d, NULL, NULL, 180, 10, 0, NULL), "
                       "(301, 'O', '000100', '001', :d, '', NULL, 50, 0, 1, NULL), "
                       "(302, 'O', '000100', '001', :d, 'P', 'V01', 40, 0, 0, NULL), "
                       "(303, 'R', '000100', '001', :d, NULL, NULL, 40, 0, 0, NULL), "
                       "(304, 'O', '000100', '001', :d, NULL, NULL, 50, 0, 0, 77), "
                       "(305, 'O', '000100', '002', :d, NULL, NULL, 50, 0, 0, NULL)",
                       {{":d", d}});
        // Quote 300: a line whose product now sells at 60 (list 50, unit 40, 3 units) and one whose
        // product rose by half a cent only.
        conn().execute("UPDATE livros SET sellpr = 60 WHERE nbook = '000010'");
        conn().execute("UPDATE livros SET sellpr = 30.005 WHERE nbook = '000020'");
        orcLine(300, "000010", 3, 50, 40, "R");
        orcLine(300, "000020", 1, 30, 30, "2");
        orcLine(301, "000010", 1, 50, 50, "C");
        conn().execute("INSERT INTO reserva (nped, nbook, filial, qtde, qtbaixa, prlista, prunit, vlvenda) VALUES "
                       "(303, '000010', '001', 1, 0, 50, 40, 40)");
    }
    void orcLine(int nped, const char* nbook, int qtde, double prlista, double prunit, const char* baixa) {
        conn().execute("INSERT INTO orc (nped, nbook, filial, qtde, qtbaixa, prlista, prunit, vlvenda, desconto, baixa) VALUES "
                       "(:n, :b, '001', :q, 0, :pl, :pu, :vv, :ds, :bx)",
                       {{":n", nped}, {":b", nbook}, {":q", qtde}, {":pl", prlista}, {":pu", prunit},
                        {":vv", prunit * qtde}, {":ds", (prlista - prunit) / prlista * 100}, {":bx", baixa}});
    }
    Money money(const char* sql) { return Money::fromVariant(conn().scalar(QString::fromUtf8(sql))); }
    QList<int> listed(sales::TFrmAtualizaPrOrc* d) {
        QList<int> out;
        for (const sales::RepriceDocument& doc : d->documents()) out << doc.nped;
        return out;
    }
};

TEST_P(QuotePriceScreensTest, MarkedQuotesAndReservationsRepricedLockedOnesLeftAlone) {
    logInSales();
    openFromMenu<sales::TFrmAtualizaPrOrc>("aUtil_AtPrOrc", [this](sales::TFrmAtualizaPrOrc* d) {
        // Without criteria only open documents of the branch, none from the web shop.
        EXPECT_EQ(listed(d), (QList<int>{300, 301, 303}));
        // With a seller, status "P" too.
        d->EdtVendedor->setCurrentIndex(d->EdtVendedor->findData(QStringLiteral("V01")));
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);
        EXPECT_EQ(listed(d), (QList<int>{302}));
        d->EdtVendedor->setCurrentIndex(0);
        QTest::mouseClick(d->BtnFiltrar, Qt::LeftButton);

        // A locked document is skipped by "Todos" and cannot be marked.
        QTest::mouseClick(d->BtnTodos, Qt::LeftButton);
        EXPECT_EQ(d->BtnTodos->text(), QStringLiteral("&Desmarcar"));
        EXPECT_EQ(d->LblQtde->text(), QStringLiteral("Qtde: 2"));
        EXPECT_FALSE(d->isMarked(1));
        doubleClickRow(d->Grid, 0, QStringLiteral("301"));
        EXPECT_EQ(messages.lastText(), QStringLiteral("Retire a trava se desejar atualizar os preços deste Orçamento/Reserva"));
        EXPECT_FALSE(d->isMarked(1));
        QTest::mouseClick(d->BtnAtualizar, Qt::LeftButton);
        EXPECT_EQ(d->Gauge->value(), 2);

        // Unlocking asks first; the lock reaches the database.
        d->Grid->setCurrentRow(1);
        messages.answers.push_back(false);
        QTest::mouseClick(d->BtnTrava, Qt::LeftButton);
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("Você irá destravar o Orçamento/Reserva")));
        EXPECT_EQ(count("SELECT travapr FROM ctrped WHERE nped = 301"), 1);
        QTest::mouseClick(d->BtnTrava, Qt::LeftButton);
        EXPECT_EQ(count("SELECT travapr FROM ctrped WHERE nped = 301"), 0);
        EXPECT_EQ(cell(d->Grid, 1, 7), QString());
    });
    // List 50 / unit 40 x 3 at today's 60: list 60, unit 48, value 144, discount 20; the half cent
    // rise leaves the other line alone. Document value: lines 174 plus other charges 10.
    EXPECT_EQ(money("SELECT prlista FROM orc WHERE nped = 300 AND nbook = '000010'"), Money::fromUnits(60));
    EXPECT_EQ(money("SELECT prunit FROM orc WHERE nped = 300 AND nbook = '000010'"), Money::fromUnits(48));
    EXPECT_EQ(money("SELECT vlvenda FROM orc WHERE nped = 300 AND nbook = '000010'"), Money::fromUnits(144));
    EXPECT_NEAR(conn().scalar("SELECT desconto FROM orc WHERE nped = 300 AND nbook = '000010'").toDouble(), 20.0, 1e-9);
    EXPECT_EQ(money("SELECT prlista FROM orc WHERE nped = 300 AND nbook = '000020'"), Money::fromUnits(30));
    EXPECT_EQ(money("SELECT vlped FROM ctrped WHERE nped = 300"), Money::fromUnits(184));
    // The reservation is repriced from its own lines, not set to a total of no quote lines.
    EXPECT_EQ(money("SELECT prunit FROM reserva WHERE nped = 303"), Money::fromUnits(48));
    EXPECT_EQ(money("SELECT vlped FROM ctrped WHERE nped = 303"), Money::fromUnits(48));
    // The locked quote kept its prices.
    EXPECT_EQ(money("SELECT prlista FROM orc WHERE nped = 301"), Money::fromUnits(50));
    EXPECT_EQ(money("SELECT vlped FROM ctrped WHERE nped = 301"), Money::fromUnits(50));
}

TEST_P(QuotePriceScreensTest, QuotedProductsByStateOfTheirLines) {
    logInSales();
    openFromMenu<sales::TFrmConsOrc>("aRel_ProdOrc", [this](sales::TFrmConsOrc* d) {
        QTest::mouseClick(d->BtnVis, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("É necessário preencher um campo para gerar relatório"));

        d->RbReservados->setChecked(true);
        auto rel = d->makeReport();
        ASSERT_TRUE(rel);
        ASSERT_EQ(rel->rows().rowCount(), 1);
        EXPECT_EQ(rel->QR().title, QStringLiteral("Produtos Orçados - Reservados"));

        d->RbTodos->setChecked(true);
        typeInto(d->EdtCF->edit, QStringLiteral("000100"));
        rel = d->makeReport();
        ASSERT_TRUE(rel);
        EXPECT_EQ(rel->rows().rowCount(), 3);   // quotes 300 and 301 of this branch
        const QString page = rel->prepare().pageTexts(0).join('\n');
        EXPECT_TRUE(page.contains(QStringLiteral("Livros Orçados")));
        EXPECT_TRUE(page.contains(QStringLiteral("Cliente: ANA D'ÁVILA")));

        d->RbVendidos->setChecked(true);
        rel = d->makeReport();
        ASSERT_TRUE(rel);
        ASSERT_EQ(rel->rows().rowCount(), 1);
        // A sold line shows "V" as its state.
        const report::ReportColumn& st = rel->QR().columns[8];
        EXPECT_EQ(st.caption, QStringLiteral("St"));
        EXPECT_EQ(st.compute(report::RowRef{&rel->rows(), 0}), QStringLiteral("V"));

        typeInto(d->Products->EdtCod, QStringLiteral("000050"));
        QTest::mouseClick(d->BtnVis, Qt::LeftButton);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Não existem produtos com estes critérios"));
        QTest::mouseClick(d->BtnLimpar, Qt::LeftButton);
        EXPECT_TRUE(d->RbTodos->isChecked());
        EXPECT_TRUE(d->Products->EdtCod->text().isEmpty());
        EXPECT_EQ(d->EdtCF->label->text(), QStringLiteral("Todos os clientes"));
    });
}

ZC_DB_TEST_SUITE(QuotePriceScreensTest);

}  // namespace
