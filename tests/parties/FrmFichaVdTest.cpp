// The product history per seller as a user drives it: seller, product, "&Filtrar", a narrower period,
// the line filters and the printout.
#include "PartiesFixture.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "parties/forms/FrmFichaVd.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace zc;
using namespace zc::parties;

namespace {

class FrmFichaVdTest : public PartiesDbTest {
protected:
    void doc(int nped, const char* op, const char* es, const char* cliforn, const char* seller, const QDateTime& when, int qtde,
             const char* opant = "", const char* bx = nullptr) {
        conn().execute("INSERT INTO ctr (nped, op, es, tipo, cliforn, vendedor, dt_docto, dtped, filial, usuario, bx) "
                       "VALUES (:n, :op, :es, 'C', :c, :v, :d, :dp, '001', 'MARIA', :bx)",
                       {{":n", nped}, {":op", op}, {":es", es}, {":c", cliforn}, {":v", seller}, {":d", when}, {":dp", when.date()},
                        {":bx", bx ? QVariant(bx) : QVariant()}});
        conn().execute("INSERT INTO movcli (nped, nbook, filial, qtde, opant) VALUES (:n, '000010', '001', :q, :oa)",
                       {{":n", nped}, {":q", qtde}, {":oa", opant}});
    }
    static QString cell(QTableView* g, int r, int c) { return g->model()->index(r, c).data().toString(); }
};

TEST_P(FrmFichaVdTest, SellerHistoryWithBalancePeriodFiltersAndSales) {
    conn().execute("INSERT INTO vendedor (codigo, nome, cod_cliente) VALUES ('V1', 'CARLOS', '000300'), ('V2', 'BETO', '000400')");
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000300', 'C', 'CARLOS CONTA'), ('000100', 'C', 'ESCOLA')");
    auto at = [](int y, int m, int d, int h = 9) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
    doc(1, "N", "S", "000100", "V1", at(2024, 6, 1), 1);          // an older credit sale
    doc(2, "1", "S", "000300", "", at(2026, 1, 10), 3);           // exam to the seller's account
    doc(3, "1", "S", "000300", "", at(2026, 2, 10), 3);
    doc(4, "1", "S", "000300", "", at(2026, 3, 10), 3);
    doc(5, "N", "S", "000100", "V1", at(2026, 3, 15), 2);         // credit sale
    doc(6, "3", "E", "000300", "", at(2026, 4, 1), 1);            // return from exam
    doc(7, "K", "S", "000100", "V1", at(2026, 4, 5), 1);          // donation: both sides
    doc(8, "0", "", "000300", "", at(2026, 4, 10, 15), -1, "1");  // cancelled exam, negative: sides exchanged
    doc(9, "K", "S", "000100", "V2", at(2026, 4, 6), 1);          // another seller's donation
    doc(10, "1", "S", "000100", "", at(2026, 4, 7), 5);           // exam of another customer
    doc(11, "2", "S", "000100", "V1", at(2019, 6, 1), 4, "", "N"); // marked "N": sales table only, too old

    TFrmFichaVd f(*ctx);
    f.show();
    EXPECT_FALSE(f.EdtInicio->isEnabled());
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);   // neither seller nor product: nothing
    EXPECT_EQ(f.GridMov->model()->rowCount(), 0);
    f.EdtVend->setCode("V1");
    EXPECT_EQ(f.LblVend->text(), "CARLOS");
    f.EdtCod->setText("000010");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    QTableView* g = f.GridMov;
    ASSERT_EQ(g->model()->rowCount(), 8);
    EXPECT_EQ(cell(g, 1, 1), "CARLOS CONTA");
    EXPECT_EQ(cell(g, 1, 4), "Exame");
    EXPECT_EQ(cell(g, 1, 5), "3");   // exam: entry
    EXPECT_EQ(cell(g, 5, 4), "DevExame");
    EXPECT_EQ(cell(g, 5, 6), "1");   // return: exit
    EXPECT_EQ(cell(g, 6, 5), "1");   // donation on both sides
    EXPECT_EQ(cell(g, 6, 6), "1");
    EXPECT_EQ(cell(g, 7, 4), "CancExame");
    EXPECT_EQ(cell(g, 7, 5), "");    // negative entry shown as a positive exit
    EXPECT_EQ(cell(g, 7, 6), "1");
    EXPECT_EQ(cell(g, 7, 7), "4");
    EXPECT_EQ(f.LblSaldo->text(), "4");
    EXPECT_EQ(f.LblExame->text(), "9");
    EXPECT_EQ(f.LblVendas->text(), "3");
    EXPECT_EQ(f.LblDev->text(), "1");
    EXPECT_EQ(f.LblDoacao->text(), "1");
    EXPECT_EQ(f.EdtInicio->date(), QDate(2024, 6, 1));
    EXPECT_EQ(f.EdtFim->date(), QDate(2026, 4, 10));

    // Five years back from the last year with credit sales; a year without sales stays hidden.
    ASSERT_TRUE(f.PG->isTabVisible(f.PG->indexOf(f.Histvd)));
    QAbstractItemModel* hist = f.GridHist->model();
    ASSERT_EQ(hist->columnCount(), 3);
    EXPECT_EQ(hist->headerData(1, Qt::Horizontal).toString(), "2024");
    EXPECT_EQ(hist->headerData(2, Qt::Horizontal).toString(), "2026");
    EXPECT_EQ(hist->index(2, 2).data().toString(), "2");   // March
    EXPECT_EQ(hist->index(12, 0).data().toString(), "Totais:");

    QTest::mouseClick(f.FiltraVenda, Qt::LeftButton);
    EXPECT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(g->model()->headerData(7, Qt::Horizontal).toString(), "Baixa");
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    const QString page = rel->prepare().pageTexts(0).join('\n');
    EXPECT_TRUE(page.contains("Produtos Vendidos: ")) << page.toStdString();
    EXPECT_TRUE(page.contains("Vendedor: V1 CARLOS"));
    QTest::mouseClick(f.FiltraExa, Qt::LeftButton);
    EXPECT_FALSE(f.FiltraVenda->isChecked());
    EXPECT_EQ(g->model()->rowCount(), 3);
    QTest::mouseClick(f.FiltraExa, Qt::LeftButton);
    EXPECT_EQ(g->model()->rowCount(), 8);

    // A narrower start opens with the balance before it and ends where the whole list ended.
    f.EdtInicio->setDate(QDate(2026, 3, 1));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(f.LblSdoAnt->text(), "5");
    EXPECT_EQ(g->model()->rowCount(), 5);
    EXPECT_EQ(f.LblSaldo->text(), "4");
    // A start after the last movement: an empty list and the final balance as the previous one.
    f.EdtInicio->setDate(QDate(2026, 5, 1));
    f.EdtFim->setDate(QDate(2026, 6, 1));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_EQ(f.LblSdoAnt->text(), "4");
    EXPECT_EQ(f.LblSaldo->text(), "4");
    EXPECT_FALSE(f.makeReport());

    QTest::mouseClick(f.BtnLimpar, Qt::LeftButton);
    EXPECT_TRUE(f.EdtVend->code().isEmpty());
    EXPECT_TRUE(f.EdtCod->text().isEmpty());
    EXPECT_FALSE(f.EdtInicio->isEnabled());
}

ZC_DB_TEST_SUITE(FrmFichaVdTest);

}  // namespace
