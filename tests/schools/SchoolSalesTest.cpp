// Sales by school: which orders, sales and finance lines each summary counts, and the discount bands.
#include "SaveFixture.h"

#include "common/ModalWindow.h"
#include "core/forms/FrmPreview.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "schools/SchoolSales.h"
#include "schools/forms/FrmVendasEsc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace zc;
using namespace zc::schools;

namespace {

// Every test shares March 2026 data for two schools. That data covers orders with a cancelled line
// and an exam order, and sales with and without finance lines or outside the period. It also
// covers finance lines by sale, by order (norc) and by site number, and two students, one of whom
// returns his purchase.
class SchoolSalesTest : public zc::test::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        ctx().session().vFilial = "01";
        for (const char* sql : {
                 "INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC001', 'C', 'I', 'Colégio Alfa')",
                 "INSERT INTO cliforn (codigo, tipo, tipo_cli, nome) VALUES ('ESC002', 'C', 'I', 'Escola Beta')",
                 "INSERT INTO secao (codigo, nome) VALUES ('S01', 'Livros')",
                 "INSERT INTO secao (codigo, nome) VALUES ('4', 'Apostilas')",
                 "UPDATE livros SET cst = '4' WHERE nbook = '000012'",
                 // Orders taken: the cancelled line and the exam order do not count; the 31st does.
                 "INSERT INTO ctrped (nped, cliforn, fpg, env, instituicao, dtped, vloutros) VALUES (1, '000100', 'BR', 'P', 'ESC001', '2026-03-10', 5)",
                 "INSERT INTO orc (nped, nbook, qtde, prlista, prunit, baixa) VALUES (1, '000011', 2, 50, 45, 'R')",
                 "INSERT INTO orc (nped, nbook, qtde, prlista, prunit, baixa) VALUES (1, '000012', 1, 40, 40, 'C')",
                 "INSERT INTO ctrped (nped, cliforn, fpg, env, instituicao, dtped, vloutros) VALUES (2, '000100', 'EX', 'P', 'ESC001', '2026-03-10', 0)",
                 "INSERT INTO orc (nped, nbook, qtde, prlista, prunit, baixa) VALUES (2, '000011', 9, 50, 50, 'R')",
                 "INSERT INTO ctrped (nped, cliforn, fpg, env, instituicao, dtped, vloutros, nsite) VALUES (3, '000100', 'R$', 'F', 'ESC002', '2026-03-31', 0, 77)",
                 "INSERT INTO orc (nped, nbook, qtde, prlista, prunit, baixa) VALUES (3, '000012', 1, 40, 40, 'F')",
                 // Sales: only those with a finance line, in the period.
                 "INSERT INTO ctr (nped, op, tipo, cliforn, instituicao, dtped, vlped, vlfrete) VALUES (10, '2', 'C', '000001', 'ESC001', '2026-03-15', 100, 10)",
                 "INSERT INTO movcli (nped, nbook, qtde, prlista, prunit) VALUES (10, '000011', 2, 50, 50)",
                 "INSERT INTO ctr (nped, op, tipo, cliforn, instituicao, dtped, vlped, vlfrete) VALUES (11, '2', 'C', '000100', 'ESC001', '2026-03-15', 70, 0)",
                 "INSERT INTO ctr (nped, op, tipo, cliforn, instituicao, dtped, vlped, vlfrete) VALUES (12, '2', 'C', '000100', 'ESC001', '2026-04-01', 70, 0)",
                 "INSERT INTO movfin (nped, fpg, vlvencto) VALUES (12, 'BR', 70)",
                 "INSERT INTO movfin (nped, fpg, vlvencto, cliforn) VALUES (10, 'BR', 110, '000001')",
                 "INSERT INTO movfin (norc, fpg, vlvencto, vldesc, cliforn) VALUES (1, 'BR', 92, 3, '000100')",
                 "INSERT INTO movfin (norc, fpg, vlvencto, baixa, cliforn) VALUES (1, 'BR', 999, 'E', '000100')",
                 "INSERT INTO movfin (nsite, fpg, vlvencto, cliforn) VALUES (77, 'R$', 40, '000100')",
                 // Students: Caio's return cancels his purchase.
                 "INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES (1, '000100', 'Ana', 'ESC001', '1 ANO')",
                 "INSERT INTO alunos (nreg, codigo, nome, escola, serie) VALUES (2, '000001', 'Caio', 'ESC001', '1 ANO')",
                 "UPDATE ctrped SET aluno = 1 WHERE nped = 1",
                 "UPDATE ctr SET aluno = 2 WHERE nped = 10",
                 "INSERT INTO ctr (nped, op, tipo, cliforn, instituicao, aluno, dtped, vlped) VALUES (20, '4', 'C', '000001', 'ESC001', 2, '2026-03-20', 100)",
                 "INSERT INTO movcli (nped, nbook, qtde, prlista, prunit) VALUES (20, '000011', 2, 50, 50)",
             })
            conn().execute(sql);
    }
    // Covers 1 to 31 March 2026. An empty school leaves every school in.
    SchoolSalesCriteria march(const QString& escola = {}) {
        SchoolSalesCriteria c;
        c.escola = escola;
        c.inicio = QDate(2026, 3, 1);
        c.fim = QDate(2026, 3, 31);
        return c;
    }
    // Renders rows as the given columns joined by spaces and rows joined by " | ". Money is shown
    // with two decimals and anything else by QVariant::toString, so dates read as 2026-03-10.
    static QString rowsText(const report::RowSet& rows, const QStringList& cols) {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList cells;
            for (const QString& c : cols) {
                const QVariant v = rows.value(r, c);
                cells << (v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toString(2) : v.toString());
            }
            out << cells.join(' ');
        }
        return out.join(" | ");
    }
};

TEST_P(SchoolSalesTest, SummariesCountTheRightDocuments) {
    const QStringList cols{"cod", "vlprod", "vlfrete", "valor"};
    SchoolSalesCriteria secao = march();
    secao.secao = "S01";
    SchoolSalesCriteria site = march();
    site.somenteSite = true;
    struct Case {
        const char* name;
        SchoolSalesMode mode;
        SchoolSalesCriteria c;
        const char* expected;
    } cases[] = {
        {"by school", SchoolSalesMode::ResumoEscola, march(), "ESC001 190.00 15.00 205.00 | ESC002 40.00 0.00 40.00"},
        {"by school, one section", SchoolSalesMode::ResumoEscola, secao, "ESC001 190.00 15.00 205.00"},
        {"by school, site only", SchoolSalesMode::ResumoEscola, site, "ESC002 40.00 0.00 40.00"},
        {"one school", SchoolSalesMode::ResumoEscola, march("ESC002"), "ESC002 40.00 0.00 40.00"},
        {"by section", SchoolSalesMode::Secao, march(), "S01 190.00 0.00 190.00 | 4 40.00 0.00 40.00"},
        {"by payment", SchoolSalesMode::FormaPagto, march(), "BR 202.00 0.00 202.00 | R$ 40.00 0.00 40.00"},
        {"by date", SchoolSalesMode::Periodo, march(), "2026-03-10 90.00 5.00 95.00 | 2026-03-15 100.00 10.00 110.00 | 2026-03-31 40.00 0.00 40.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsText(SelectSchoolSales(conn(), c.mode, c.c).rows, cols), c.expected);
    }
    EXPECT_EQ(SelectSchoolSales(conn(), SchoolSalesMode::ResumoEscola, march()).rows.value(0, "nome").toString(), "Colégio Alfa");
}

TEST_P(SchoolSalesTest, ProductsAndStudents) {
    const QStringList prodCols{"publisher", "nbook", "title", "qtde", "vdlista", "vendas"};
    const SchoolSalesResult all = SelectSchoolSales(conn(), SchoolSalesMode::Produtos, march());
    // 000011 sums order 1 and sale 10: quantity 4, list 4 × 50 = 200, sold 90 + 100 = 190. Sale
    // 20's return is not taken off here.
    EXPECT_EQ(rowsText(all.rows, prodCols), "ED0001 000011 Livro A 4 200.00 190.00 | ED0001 000012 Livro B 1 40.00 40.00");
    EXPECT_EQ(all.frete, Money::fromUnits(15));
    SchoolSalesCriteria one = march();
    one.nbook = "000012";
    EXPECT_EQ(rowsText(SelectSchoolSales(conn(), SchoolSalesMode::Produtos, one).rows, prodCols), "ED0001 000012 Livro B 1 40.00 40.00");
    SchoolSalesCriteria cls = march("ESC001");
    cls.serie = "1 ANO";
    // Ana's order is listed with or without the class filter. Caio is absent, his two units
    // returned.
    for (const SchoolSalesCriteria& c : {march("ESC001"), cls}) {
        EXPECT_EQ(rowsText(SelectSchoolSales(conn(), SchoolSalesMode::Alunos, c).rows, {"serie", "nome", "qtde", "vdlista", "vendas"}),
                  "1 ANO Ana 2 100.00 90.00");
    }
}

TEST_P(SchoolSalesTest, AuditComparesSaleWithBilling) {
    conn().execute("UPDATE ctrped SET vlped = 95, ndocto = 'D-1' WHERE nped = 1");
    const QStringList cols{"nped", "docto", "pai", "alunonome", "qtde", "vlped", "faturado", "desconto"};
    SchoolSalesCriteria c = march("ESC001");
    EXPECT_EQ(rowsText(SelectSchoolSales(conn(), SchoolSalesMode::Auditoria, c).rows, cols),
              "1 D-1 José da Silva Ana 3 95.00 92.00 3.00 | 10  Consumidor Caio 2 100.00 110.00 0.00");
    c.soDiferencas = true;   // 95 = 92 + 3 matches; the sale was billed 110
    c.ordem = 2;
    EXPECT_EQ(rowsText(SelectSchoolSales(conn(), SchoolSalesMode::Auditoria, c).rows, cols), "10  Consumidor Caio 2 100.00 110.00 0.00");
}

TEST_P(SchoolSalesTest, StatementPerStudentWithReturnsOfTheSchoolsSales) {
    // The return points at the sale line of Caio; an order of nobody identified shows under no class.
    conn().execute("UPDATE movcli SET vlvenda = 100, nregant = (SELECT nreg FROM movcli WHERE nped = 10) WHERE nped = 20");
    conn().execute("UPDATE movcli SET qtde = 1 WHERE nped = 20");
    conn().execute("INSERT INTO ctrped (nped, cliforn, fpg, env, instituicao, dtped, vloutros) VALUES (4, '000100', 'BR', 'P', 'ESC001', '2026-03-11', 0)");
    conn().execute("INSERT INTO orc (nped, nbook, qtde, prlista, prunit, baixa) VALUES (4, '000012', 1, 40, 40, 'R')");
    EXPECT_EQ(rowsText(SelectSchoolSales(conn(), SchoolSalesMode::Demonstrativo, march("ESC001")).rows, {"serie", "nome", "qtde", "vendas", "qtdev", "vldev"}),
              "  1 40.00 0 0.00 | 1 ANO Ana 2 90.00 0 0.00 | 1 ANO Caio 2 100.00 1 100.00");
}

TEST_P(SchoolSalesTest, DetailOfSoldAndDeliveredQuantities) {
    conn().execute("UPDATE orc SET qtbaixa = 1 WHERE nped = 1 AND nbook = '000011'");
    const QStringList cols{"nped", "serie", "nome", "nbook", "vendido", "entregue", "pendencia"};
    SchoolSalesCriteria c = march("ESC001");
    // By product: the order's line (2 sold, 1 delivered) and the sale's (delivered in full).
    EXPECT_EQ(rowsText(SelectSchoolSales(conn(), SchoolSalesMode::Detalhado, c).rows, cols), "   000011 4 3 1");
    c.porAluno = true;
    EXPECT_EQ(rowsText(SelectSchoolSales(conn(), SchoolSalesMode::Detalhado, c).rows, cols),
              "1 1 ANO Ana 000011 2 1 1 | 10 1 ANO Caio 000011 2 2 0");
    c.somentePendencias = true;
    EXPECT_EQ(rowsText(SelectSchoolSales(conn(), SchoolSalesMode::Detalhado, c).rows, cols), "1 1 ANO Ana 000011 2 1 1");
    // Grouping by student needs a school: true for these criteria, false for default March
    // criteria.
    EXPECT_TRUE(ModeNeedsSchool(SchoolSalesMode::Detalhado, c));
    EXPECT_FALSE(ModeNeedsSchool(SchoolSalesMode::Detalhado, march()));
}

TEST_P(SchoolSalesTest, DiscountBands) {
    const SchoolSalesResult r = SelectSchoolSales(conn(), SchoolSalesMode::FaixaDesconto, march("ESC001"));
    // Sale 10 sold at list price, 0% off, which is band 0. Order 1 sold 90 against a list of 100,
    // 10% off, which is band 2.
    EXPECT_EQ(rowsText(r.rows, {"faixa", "nped", "nome", "qtde", "vdlista", "vendas"}),
              "0 10 CONSUMIDOR 2 100.00 100.00 | 2 1 José da Silva 2 100.00 90.00");
    EXPECT_EQ(r.frete, Money::fromUnits(15));
    EXPECT_EQ(r.totalLista, Money::fromUnits(200));
    // From these cases, exactly 0 is band 0, and any value up to 5, negatives included, is band 1.
    // Above 5 up to 10 is band 2, 15 is band 3 and 20 is band 4. Above 20 is band 5.
    struct Case { double perc; int band; } bands[] = {{0, 0}, {-3, 1}, {5, 1}, {5.01, 2}, {10, 2}, {15, 3}, {20, 4}, {20.5, 5}};
    for (const Case& c : bands) EXPECT_EQ(DiscountBand(c.perc), c.band) << c.perc;
}

TEST_P(SchoolSalesTest, BandReportNeedsASchoolAndPreviews) {
    core::MessageCapture msgs;
    TFrmVendasEsc f(ctx(), SchoolSalesMode::FaixaDesconto);
    f.show();
    f.EdtInicio->setDate(QDate(2026, 3, 1));
    f.EdtFim->setDate(QDate(2026, 3, 31));
    // With no school chosen the band report is refused before any preview.
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), kMsgSelecioneEscolaAntes);
    f.EdtEscola->setCode("ESC001");
    QString title;
    int rows = 0;
    // The handler is registered before the click. It captures the preview's title and page count,
    // then closes the window.
    auto preview = test::OnModal("zc::core::TFrmPreview", [&](QWidget* w) {
        title = static_cast<core::TFrmPreview*>(w)->document().title;
        rows = static_cast<core::TFrmPreview*>(w)->pageCount();
        w->close();
    });
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    ASSERT_TRUE(preview.ran());
    EXPECT_TRUE(title.startsWith("Vendas nas Escolas por Faixa de Desconto: ")) << title.toStdString();
    // The title ends with the period exactly as the date edits display it.
    EXPECT_TRUE(title.endsWith(f.EdtInicio->text() + " a " + f.EdtFim->text())) << title.toStdString();
    EXPECT_EQ(rows, 1);
    f.EdtInicio->setDate(QDate(2025, 1, 1));
    f.EdtFim->setDate(QDate(2025, 12, 31));
    // With no sales in 2025 the preview is replaced by kMsgSemVendas.
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), kMsgSemVendas);
}

TEST_P(SchoolSalesTest, StudentReportByClassPreviewsDetailOrSummary) {
    conn().execute("INSERT INTO series (instituicao, nome) VALUES ('ESC001', '1 ANO')");
    conn().execute("INSERT INTO series (instituicao, nome) VALUES ('ESC001', '2 ANO')");
    core::MessageCapture msgs;
    TFrmVendasEsc f(ctx(), SchoolSalesMode::Alunos);
    f.show();
    f.EdtInicio->setDate(QDate(2026, 3, 1));
    f.EdtFim->setDate(QDate(2026, 3, 31));
    // The class box stays disabled until a school is chosen. It is then filled with an any-class
    // entry and the school's classes.
    EXPECT_FALSE(f.CbSerie->isEnabled());
    f.EdtEscola->setCode("ESC001");
    ASSERT_EQ(f.CbSerie->count(), 3);   // any class, then the school's two
    // Index 2 is "2 ANO", which has no sales, so only the message appears.
    f.CbSerie->setCurrentIndex(2);
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), kMsgSemVendas);
    for (bool resumo : {false, true}) {
        SCOPED_TRACE(resumo);
        // Index 1 is "1 ANO", which previews a non-empty sheet both in detail and in summary.
        f.CbSerie->setCurrentIndex(1);
        f.ChkResumo->setChecked(resumo);
        int rows = -1;
        auto preview = test::OnModal("zc::core::TFrmPreview", [&](QWidget* w) {
            rows = static_cast<core::TFrmPreview*>(w)->document().sheet.size();
            w->close();
        });
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        ASSERT_TRUE(preview.ran());
        EXPECT_GT(rows, 0);
    }
}

TEST_P(SchoolSalesTest, DetailByStudentNeedsTheSchoolAndPreviewsTotals) {
    core::MessageCapture msgs;
    TFrmVendasEsc f(ctx(), SchoolSalesMode::Detalhado);
    f.show();
    f.EdtInicio->setDate(QDate(2026, 3, 1));
    f.EdtFim->setDate(QDate(2026, 3, 31));
    // Index 1 of the grouping box asks for the per-student detail, which needs a school.
    f.CbAgrupar->setCurrentIndex(1);
    QTest::mouseClick(f.BtnVis, Qt::LeftButton);
    EXPECT_EQ(msgs.lastText(), kMsgSelecioneEscolaAntes);
    f.EdtEscola->setCode("ESC001");
    for (bool resumo : {false, true}) {
        SCOPED_TRACE(resumo);
        f.ChkResumo->setChecked(resumo);
        QStringList texts;
        auto preview = test::OnModal("zc::core::TFrmPreview", [&](QWidget* w) {
            for (const auto& line : static_cast<core::TFrmPreview*>(w)->document().sheet) texts << line.text;
            w->close();
        });
        QTest::mouseClick(f.BtnVis, Qt::LeftButton);
        ASSERT_TRUE(preview.ran());
        // The per-student heading with Ana's order date shows only in the detail preview, not in
        // the summary.
        EXPECT_EQ(texts.contains(QString::fromUtf8("Série: 1 ANO - Aluno: Ana  Dt Pedido: 10/03/26")), !resumo) << texts.join("; ").toStdString();
    }
}

ZC_DB_TEST_SUITE(SchoolSalesTest);

}  // namespace
