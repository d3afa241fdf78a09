// The supplier card as a user drives it: code, start date, "Fil&trar", the totals, the product
// filter, the consigned-only view, the payables and order pages, and the printouts.
#include "PartiesFixture.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "parties/forms/FrmFichaFF.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace zc;
using namespace zc::parties;

namespace {

// Fixture for the supplier card: it gives supplier ED0001 a city, phone and contact for the report
// header, and adds a second product so that the product filter has two titles to separate.
class FrmFichaFFTest : public PartiesDbTest {
protected:
    void SetUp() override {
        PartiesDbTest::SetUp();
        // Returns before any SQL when the base setup skipped this database parameter or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        conn().execute("UPDATE cliforn SET cidade = 'SAO PAULO', telcom = '1133334444', contato = 'JOSE' WHERE codigo = 'ED0001'");
        conn().execute("INSERT INTO livros (nbook, title, author, publisher, ativo) VALUES ('000011', 'OUTRO', 'X', 'ED0001', 1)");
    }
    // A supplier document with one line.
    void doc(int nped, const char* op, QDate d, const char* nbook, int qtde, int qtbaixa, double prunit, const char* filial = "001",
             int nf = 0, const char* fpg = "R$", const char* opant = "", const char* baixa = "", const char* bx = nullptr) {
        // Writes a ctr header of tipo 'F' for ED0001; bx is bound as NULL unless a mark is passed,
        // so only the documents given one carry it.
        conn().execute("INSERT INTO ctr (nped, op, tipo, cliforn, dtped, filial, usuario, bx, nf, fpg) "
                       "VALUES (:n, :op, 'F', 'ED0001', :d, :f, 'MARIA', :bx, :nf, :fpg)",
                       {{":n", nped}, {":op", op}, {":d", d}, {":f", filial}, {":bx", bx ? QVariant(bx) : QVariant()}, {":nf", nf},
                        {":fpg", fpg}});
        // Each document gets one movfor line on the same nped and branch; qtde minus qtbaixa is
        // the open quantity, e.g. 10 - 4 = 6 for document 2.
        conn().execute("INSERT INTO movfor (nped, nbook, filial, qtde, qtbaixa, prunit, opant, baixa) "
                       "VALUES (:n, :b, :f, :q, :qb, :p, :oa, :bx)",
                       {{":n", nped}, {":b", nbook}, {":f", filial}, {":q", qtde}, {":qb", qtbaixa}, {":p", prunit}, {":oa", opant},
                        {":bx", baixa}});
    }
    // Reads a cell as the text the view's model gives for display.
    static QString cell(QTableView* g, int r, int c) { return g->model()->index(r, c).data().toString(); }
};

TEST_P(FrmFichaFFTest, HistoryTotalsAndFilters) {
    doc(1, "6", QDate(2026, 1, 1), "000010", 9, 0, 10);                         // on the start date: left out
    doc(2, "5", QDate(2026, 2, 1), "000010", 10, 4, 10);                        // consigned: 6 open
    doc(3, "6", QDate(2026, 2, 2), "000011", 5, 0, 20, "002");                  // another branch's purchase
    doc(4, "6", QDate(2026, 2, 3), "000010", 3, 0, 10, "001", 55, "");          // symbolic purchase
    doc(5, "Q", QDate(2026, 2, 4), "000010", 2, 0, 10);                         // symbolic return: no total
    doc(6, "6", QDate(2026, 2, 5), "000011", 1, 0, 30, "001", 0, "R$", "", "", "0");   // cancelled purchase
    doc(7, "0", QDate(2026, 2, 6), "000011", 1, 0, 30, "001", 0, "R$", "6", "");       // its cancellation
    doc(8, "5", QDate(2026, 2, 7), "000011", 2, 2, 10, "001", 0, "R$", "", "S");       // settled consignment

    TFrmFichaFF f(*ctx);
    f.show();
    EXPECT_EQ(f.PG->currentWidget(), f.TabLv);
    QTest::mouseClick(f.BtnFiltrarLv, Qt::LeftButton);
    // Before any supplier is chosen, the product filter asks for a supplier; once a code is typed
    // but not filtered, it asks only for the filter.
    EXPECT_EQ(messages.lastText(), "Selecione e filtre o fornecedor antes de continuar");
    QTest::keyClicks(f.DBCF, "ED0001");
    EXPECT_EQ(f.LblCF->text(), "EDITORA UM");
    QTest::mouseClick(f.BtnFiltrarLv, Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), "Filtre o fornecedor antes de continuar");
    // Nothing can be printed until the card has been filtered.
    EXPECT_FALSE(f.makeReport());
    f.EdtInicio->setDate(QDate(2026, 1, 1));
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);

    QTableView* g = f.GridLv;
    // Seven rows: document 1 on the start date is left out, so the start is exclusive, while the
    // purchase of branch 002 is kept.
    ASSERT_EQ(g->model()->rowCount(), 7);
    const char* names[] = {"Consig", "Compra", "CompraSimb", "DevSimbCsg", "CompraCanc", "CancCompra", "Consig"};
    for (int r = 0; r < 7; ++r) EXPECT_EQ(cell(g, r, 5), QString::fromLatin1(names[r])) << r;
    EXPECT_EQ(cell(g, 2, 4), "55");
    EXPECT_EQ(cell(g, 0, 4), "");
    // Consigned: 10 - 4 = 6 open at 10 = 60,00; the settled consignment adds nothing. Purchases: 5
    // + 3 + 1 = 9 units worth 5*20 + 3*10 + 1*30 = 160,00. The cancelled purchase counts; its
    // cancellation and the symbolic return do not.
    EXPECT_EQ(f.LblQtConsig->text(), "6");
    EXPECT_EQ(f.LblVlConsig->text(), "60,00");
    EXPECT_EQ(f.LblQtCompras->text(), "9");          // 5 + 3 + the cancelled 1
    EXPECT_EQ(f.LblVlCompras->text(), "160,00");
    // No payables or orders were seeded, so both pages stay hidden.
    EXPECT_FALSE(f.PG->isTabVisible(f.PG->indexOf(f.TabPagar)));
    EXPECT_FALSE(f.PG->isTabVisible(f.PG->indexOf(f.TabPed)));

    // Consigned only: open lines named exactly "Consig", with the settled column.
    ASSERT_TRUE(f.FiltraCsg->isEnabled());
    QTest::mouseClick(f.FiltraCsg, Qt::LeftButton);
    // Only document 2 remains, because document 8 is fully settled.
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(g->model()->headerData(7, Qt::Horizontal).toString(), "Baixa");
    // The Baixa column shows the settled quantity 4 of document 2.
    EXPECT_EQ(cell(g, 0, 7), "4");
    // With the consigned view on, the printout is the consigned report with the supplier's code,
    // name, phone and contact.
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    const QString page = rel->prepare().pageTexts(0).join('\n');
    EXPECT_TRUE(page.contains("Ficha de Fornecedor - Produtos Consignados"));
    EXPECT_TRUE(page.contains("Nome: ED0001 - EDITORA UM"));
    EXPECT_TRUE(page.contains("Contato: 1133334444  JOSE"));
    QTest::mouseClick(f.FiltraCsg, Qt::LeftButton);
    EXPECT_EQ(g->model()->rowCount(), 7);

    // One product: quantities recounted by name, values hidden; "&Limpar" restores everything.
    f.EdtCod->setText("000011");
    QTest::mouseClick(f.BtnFiltrarLv, Qt::LeftButton);
    EXPECT_EQ(f.BtnFiltrarLv->text(), "&Limpar");
    // Four lines of product 000011: documents 3, 6, 7 and 8.
    EXPECT_EQ(g->model()->rowCount(), 4);
    // Counted by name, the settled consignment has 2 - 2 = 0 open, so consigned shows 0.
    EXPECT_EQ(f.LblQtConsig->text(), "0");
    EXPECT_EQ(f.LblQtCompras->text(), "6");          // "Compra" and "CompraCanc"
    EXPECT_FALSE(f.LblVlCompras->isVisible());
    // The same button now clears: it empties the code and brings back the full totals and the
    // hidden values.
    QTest::mouseClick(f.BtnFiltrarLv, Qt::LeftButton);
    EXPECT_EQ(f.BtnFiltrarLv->text(), "Filt&rar");
    EXPECT_TRUE(f.EdtCod->text().isEmpty());
    EXPECT_EQ(g->model()->rowCount(), 7);
    EXPECT_EQ(f.LblVlCompras->text(), "160,00");
    EXPECT_TRUE(f.LblVlCompras->isVisible());

    // Another existing supplier empties the card.
    conn().execute("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('ED0002', 'F', 'EDITORA DOIS')");
    // Setting another existing supplier's code clears the grid and the totals at once, without
    // Filtrar.
    f.DBCF->setText("ED0002");
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_EQ(f.LblQtCompras->text(), "0");
    EXPECT_FALSE(f.makeReport());
}

TEST_P(FrmFichaFFTest, PayablesAndOpenOrders) {
    // Only the two unpaid 'F' entries are payables; the paid 'S' one and the 'C' entry are left
    // out, giving 200,50 + 100 = 300,50.
    conn().execute("INSERT INTO movfin (cliforn, tipo, baixa, dtpgto, nped, nf, descricao, fpg, vlpgto) VALUES "
                   "('ED0001', 'F', 'N', :d1, 10, 100, 'PARCELA 2', 'BL', 200.5), "
                   "('ED0001', 'F', 'N', :d2, 10, 100, 'PARCELA 1', 'BL', 100), "
                   "('ED0001', 'F', 'S', :d2, 11, 101, 'PAGA', 'BL', 999), "
                   "('ED0001', 'C', 'N', :d2, 12, 102, 'RECEBER', 'BL', 999)",
                   {{":d1", QDate(2026, 4, 1)}, {":d2", QDate(2026, 3, 1)}});
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, dtped, usuario, filial) VALUES (20, 'P', 'ED0001', :d, 'MARIA', '001')",
                   {{":d", QDate(2026, 3, 5)}});
    // Open order lines are 10 - 3 = 7 and 4 - 0 = 4, which is 11 units worth 7*5 + 4*2 = 43,00.
    // NULL and '' both count as open; the line marked 'S' is left out.
    conn().execute("INSERT INTO pedfor (nped, nbook, qtde, qtbaixa, prunit, baixa) VALUES "
                   "(20, '000010', 10, 3, 5, NULL), (20, '000011', 4, 0, 2, ''), (20, '000011', 9, 9, 2, 'S')");

    TFrmFichaFF f(*ctx);
    f.show();
    QTest::keyClicks(f.DBCF, "ED0001");
    QTest::mouseClick(f.BtnFiltrar, Qt::LeftButton);
    ASSERT_TRUE(f.PG->isTabVisible(f.PG->indexOf(f.TabPagar)));
    ASSERT_EQ(f.GridPagar->model()->rowCount(), 2);
    // The instalments are listed by due date, so the earlier one comes first.
    EXPECT_EQ(cell(f.GridPagar, 0, 3), "PARCELA 1");
    EXPECT_EQ(f.LblSaldo->text(), "300,50");
    ASSERT_TRUE(f.PG->isTabVisible(f.PG->indexOf(f.TabPed)));
    ASSERT_EQ(f.GridPed->model()->rowCount(), 2);
    // The first order line shows its open quantity, 10 - 3 = 7.
    EXPECT_EQ(cell(f.GridPed, 0, 4), "7");
    EXPECT_EQ(f.LblQtPed->text(), "11");
    EXPECT_EQ(f.LblVlPed->text(), "43,00");

    // No history lines: the orders page still prints; the payables page prints its balance.
    f.PG->setCurrentWidget(f.TabPed);
    auto rel = f.makeReport();
    ASSERT_TRUE(rel);
    EXPECT_TRUE(rel->prepare().pageTexts(0).join('\n').contains("Ficha de Fornecedor - Livros Pedidos"));
    f.PG->setCurrentWidget(f.TabPagar);
    rel = f.makeReport();
    ASSERT_TRUE(rel);
    const QString page = rel->prepare().pageTexts(0).join('\n');
    EXPECT_TRUE(page.contains("Total a Pagar: 300,50"));
}

ZC_DB_TEST_SUITE(FrmFichaFFTest);

}  // namespace
