// The inventory engine on a small fixture worked by hand: the fiscal inventory and its per-party
// details, the cut-off checkpoint and the inventories that start from it, grouped branches, and a
// failed store that leaves the previous result whole.
#include "SaveFixture.h"

#include "platform/db/DbError.h"
#include "stock/InventoryEngine.h"

using namespace zc;
using namespace zc::stock;

namespace {

class InventoryEngineTest : public zc::test::SaveTest {
protected:
    int m_nped = 100;
    // One document of one line; nf 0 stands for a document without a note.
    void doc(const char* table, const char* date, const char* op, const char* es, const char* nbook, int qtde, const char* cliforn = "000100",
             const char* opant = "", int nf = 1, const char* filial = "001", const char* obs = "") {
        const int n = ++m_nped;
        conn().execute("INSERT INTO ctr (nped, op, es, cliforn, filial, dtped, nf, obs) VALUES (:n, :op, :es, :c, :f, :d, :nf, :obs)",
                       {{":n", n}, {":op", op}, {":es", es}, {":c", cliforn}, {":f", filial},
                        {":d", QDate::fromString(date, Qt::ISODate)}, {":nf", nf ? QVariant(nf) : QVariant()}, {":obs", obs}});
        conn().execute(QString("INSERT INTO %1 (nped, nbook, qtde, opant) VALUES (:n, :b, :q, :oa)").arg(table),
                       {{":n", n}, {":b", nbook}, {":q", qtde}, {":oa", opant}});
    }
    void seed() {
        conn().execute("UPDATE livros SET author = 'Autor A', ano = '2020', edition = '2' WHERE nbook = '000011'");
        conn().execute("UPDATE livros SET prcusto = 0, list = 20.58 WHERE nbook = '000012'");
        conn().execute("UPDATE livros SET moeda = 'US$', prcusto = 5 WHERE nbook = '000015'");
        conn().execute("INSERT INTO moedas (codigo, nome, valor) VALUES ('US$', 'Dólar', 5.1234)");
        for (const char* b : {"000011", "000012", "000013", "000014", "000015"})
            conn().execute("INSERT INTO estoque (nbook, filial, disp) VALUES (:b, '001', 0)", {{":b", b}});
        conn().execute("UPDATE estoque SET disp = 4 WHERE nbook = '000013'");   // stock without movement
        // 000011: DISP 10 + 4 - 3 - 2 - 2 + 1 = 8, CONSIG 4 - 1 = 3, EXAME 2 - 1 = 1, OUTS 2; own 8 + 2 + 1 - 3 = 8.
        doc("movfor", "2026-01-05", "6", "E", "000011", 10, "ED0001");             // purchase
        doc("movfor", "2026-01-06", "5", "E", "000011", 4, "ED0001");              // consignment received
        doc("movfor", "2026-01-07", "M", "E", "000011", 1, "ED0001");              // consigned copy bought
        doc("movfor", "2026-01-08", "Q", "E", "000011", 9, "ED0001");              // ignored
        doc("movcli", "2026-02-01", "2", "S", "000011", 3);                        // sale
        doc("movcli", "2026-02-02", "1", "S", "000011", 2);                        // exam
        doc("movcli", "2026-02-03", "L", "S", "000011", 1);                        // exam copy sold
        doc("movcli", "2026-02-04", "0", "S", "000011", -1, "000100", "2");        // a sale cancelled
        doc("movcli", "2026-02-05", "3", "E", "000011", 1, "000100", "", 1, "001", "Retorno Simbólico de Evento");
        doc("movcli", "2026-02-06", "S", "S", "000011", 7);                        // ignored
        doc("movcli", "2026-02-07", "2", "S", "000011", 5, "000100", "", 0);       // not invoiced
        doc("movcli", "2026-02-08", "2", "S", "000011", 50, "000100", "", 1, "002"); // another branch
        doc("movcli", "2026-04-02", "2", "S", "000011", 1);                        // after the date
        doc("movfil", "2026-02-09", "9", "S", "000011", 2, "DP");                  // to the deposit
        // 000012: valued at 60% of the list price, cut to cents (12.348 -> 12.34).
        doc("movfor", "2026-01-10", "6", "E", "000012", 5, "ED0001");
        // 000014: everything at the deposit, still own stock.
        doc("movfor", "2026-01-11", "6", "E", "000014", 3, "ED0001");
        doc("movfil", "2026-01-12", "9", "S", "000014", 3, "DP");
        // 000015: 5 US$ at 5.1234 = 25.617 -> 25.61.
        doc("movfor", "2026-01-13", "6", "E", "000015", 1, "ED0001");
    }
    InventoryRequest request(InventoryKind kind, const QDate& d = QDate(2026, 3, 31)) {
        InventoryRequest r;
        r.dtFim = d;
        r.kind = kind;
        return r;
    }
    QString table(const QString& sql) {
        db::Query q(conn(), sql);
        q.exec();
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                row << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
            }
            out << row.join(',');
        }
        return out.join('\n');
    }
    static constexpr const char* kPosition = "SELECT filial, nbook, titulo, ncm, editora, disp, consig, exame, outs, sdant, preco FROM %1 ORDER BY filial, nbook";
    static constexpr const char* kDetails = "SELECT filial, nbook, op, cliforn, qtde, editora FROM %1 ORDER BY filial, nbook, op, cliforn";
};

TEST_P(InventoryEngineTest, FiscalInventoryByHand) {
    seed();
    conn().execute("INSERT INTO movest (filial, nbook, titulo, ncm, editora, disp, sdant, preco) VALUES ('002', '000011', 'Outro', '0', 'ED0001', 9, 9, 1)");   // another branch's result
    conn().execute("INSERT INTO movest (filial, nbook, disp, sdant) VALUES ('001', '000013', 1, 1)");   // the previous result
    EXPECT_EQ(ComputeInventory(ctx(), request(InventoryKind::Geral)), "Arquivo de Inventário criado");
    EXPECT_EQ(table(QString(kPosition).arg("movest")),
              "001,000011,Livro A - Autor A 2020 2 Ed,49019900,ED0001,8,3,1,2,8,20.00\n"
              "001,000012,Livro B,49019900,ED0001,5,0,0,0,5,12.34\n"
              "001,000014,Livro D,49019900,ED0001,0,0,0,3,3,5.00\n"
              "001,000015,Livro E,49019900,ED0001,1,0,0,0,1,25.61\n"
              "002,000011,Outro,0,ED0001,9,0,0,0,9,1.00");
    EXPECT_EQ(table(QString(kDetails).arg("movest_csg")),
              "001,000011,1,000100,1,ED0001\n"
              "001,000011,2,ED0001,3,ED0001");
    EXPECT_EQ(value("SELECT dtinventario FROM empresa WHERE filial = '001'").toDate(), QDate(2026, 3, 31));
    EXPECT_EQ(value("SELECT tpinventario FROM empresa WHERE filial = '001'").toInt(), 0);
    EXPECT_TRUE(RerunsLastInventory(ReadInventoryDates(ctx()), request(InventoryKind::Geral)));

    // The other report types keep no details; a code narrows the run.
    InventoryRequest interno = request(InventoryKind::Geral);
    interno.tipo = InventoryType::Interno;
    interno.nbook = "000012";
    ComputeInventory(ctx(), interno);
    EXPECT_EQ(table("SELECT nbook, disp FROM movest WHERE filial = '001'"), "000012,5");
    EXPECT_EQ(count("SELECT COUNT(*) FROM movest_csg"), 0);
    EXPECT_EQ(value("SELECT tpinventario FROM empresa WHERE filial = '001'").toInt(), 2);
}

TEST_P(InventoryEngineTest, CutoffIsTheCheckpointOfLaterInventories) {
    seed();
    // The cut-off counts every document up to its date, invoiced or not: 000011 has 5 fewer. A
    // product with stock but no movement (000013) gets no row.
    EXPECT_EQ(ComputeInventory(ctx(), request(InventoryKind::Corte)), "Arquivo de Posição de Corte criado");
    EXPECT_EQ(table("SELECT nbook, disp, consig, exame, outs, sdant FROM est_corte ORDER BY nbook"),
              "000011,3,3,1,2,3\n000012,5,0,0,0,5\n000014,0,0,0,3,3\n000015,1,0,0,0,1");
    EXPECT_EQ(table(QString(kDetails).arg("est_corte_csg")), "001,000011,1,000100,1,ED0001\n001,000011,2,ED0001,3,ED0001");
    EXPECT_EQ(value("SELECT dt_est_corte FROM empresa WHERE filial = '001'").toDate(), QDate(2026, 3, 31));

    // A hand correction of the checkpoint carries into the next inventories.
    conn().execute("UPDATE est_corte SET disp = 20 WHERE nbook = '000012'");
    doc("movcli", "2026-04-02", "2", "S", "000012", 2);                       // invoiced, after the cut-off
    doc("movcli", "2026-04-03", "2", "S", "000012", 7, "000100", "", 0);      // not invoiced: not counted
    doc("movcli", "2026-04-04", "1", "S", "000011", 2);                       // more on exam
    ComputeInventory(ctx(), request(InventoryKind::Geral, QDate(2026, 4, 30)));
    // 000011 also loses the invoiced sale of 04/02 that the first run left after its date.
    EXPECT_EQ(table("SELECT nbook, disp, consig, exame, outs, sdant FROM movest ORDER BY nbook"),
              "000011,0,3,3,2,2\n000012,18,0,0,0,18\n000014,0,0,0,3,3\n000015,1,0,0,0,1");
    EXPECT_EQ(table(QString(kDetails).arg("movest_csg")), "001,000011,1,000100,3,ED0001\n001,000011,2,ED0001,3,ED0001");

    // The annual inventory on the cut-off date is the checkpoint itself; later it adds the movements.
    EXPECT_EQ(ComputeInventory(ctx(), request(InventoryKind::Anual)), "Arquivo de Inventário Anual criado");
    EXPECT_EQ(table("SELECT nbook, disp FROM est_anual WHERE nbook = '000012'"), "000012,20");
    ComputeInventory(ctx(), request(InventoryKind::Anual, QDate(2026, 4, 30)));
    EXPECT_EQ(table("SELECT nbook, disp FROM est_anual WHERE nbook = '000012'"), "000012,18");
    EXPECT_EQ(value("SELECT dt_inv_anual FROM empresa WHERE filial = '001'").toDate(), QDate(2026, 4, 30));
}

TEST_P(InventoryEngineTest, GroupedBranchesFormOneInventory) {
    seed();
    conn().execute("UPDATE base SET agrupafilial = 1");
    ComputeInventory(ctx(), request(InventoryKind::Geral));
    // The sale of the other branch counts too, and every row is stored under "00".
    EXPECT_EQ(table("SELECT filial, nbook, disp FROM movest WHERE nbook = '000011'"), "00,000011,-42");
    EXPECT_EQ(count("SELECT COUNT(*) FROM movest WHERE filial <> '00'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM movest_csg WHERE filial <> '00'"), 0);
}

TEST_P(InventoryEngineTest, FailedStoreKeepsThePreviousResult) {
    seed();
    ComputeInventory(ctx(), request(InventoryKind::Geral));
    const QString before = table(QString(kPosition).arg("movest"));
    conn().execute("DROP TABLE movest_csg");
    EXPECT_THROW(ComputeInventory(ctx(), request(InventoryKind::Geral, QDate(2026, 1, 31))), db::DbError);
    EXPECT_EQ(table(QString(kPosition).arg("movest")), before);
    EXPECT_EQ(value("SELECT dtinventario FROM empresa WHERE filial = '001'").toDate(), QDate(2026, 3, 31));
}

TEST(InventoryTitleTest, OrderYearEditionAndLength) {
    EXPECT_EQ(InventoryTitle(" Livro ", " Autor ", "2020", "3", MovementOrder::Titulo), "Livro - Autor 2020 3 Ed");
    EXPECT_EQ(InventoryTitle("Livro", "Autor", "", "", MovementOrder::Autor), "Autor - Livro");
    EXPECT_EQ(InventoryTitle(QString(70, 'x'), "A", "", "", MovementOrder::Codigo).size(), 60);
}

ZC_DB_TEST_SUITE(InventoryEngineTest);

}  // namespace
