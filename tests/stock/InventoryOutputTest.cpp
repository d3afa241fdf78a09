// What each output of a stored inventory lists, the internal text file and the layout titles.
#include "stock/InventoryOutput.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::stock;

namespace {

// Four stored rows, one per case: own stock above zero, stock held only at the deposit (outs 3,
// disp 0), goods of others on consignment (consig 4) and a negative balance. The column names are
// the ones the listing and text-file functions read.
report::RowSet stored() {
    report::RowSet r({"nbook", "titulo", "ncm", "editora", "sdant", "consig", "exame", "outs", "disp", "preco"});
    r.addRow(QVector<QVariant>{"000001", "Próprio", "4901", "ED", 5, 0, 0, 0, 5, 2.5});
    r.addRow(QVector<QVariant>{"000002", "Só depósito", "4901", "ED", 3, 0, 0, 3, 0, 1.0});
    r.addRow(QVector<QVariant>{"000003", "Consignado", "4901", "ED", 0, 4, 0, 0, 4, 10.0});
    r.addRow(QVector<QVariant>{"000004", "Devendo", "4901", "ED", -2, 0, 0, 0, -2, 1.0});
    return r;
}

// Joins each row's nbook with commas in the order returned, so a whole listing compares as one
// string.
QString codes(const report::RowSet& r) {
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, "nbook").toString();
    return out.join(',');
}

TEST(InventoryOutputTest, EachTypeListsItsRows) {
    // The fiscal book only own stock above zero; the consigned list goods of others; the internal one
    // every row with a figure, the deposit-only product included.
    EXPECT_EQ(codes(ListedInventoryRows(stored(), InventoryType::Contabil)), "000001,000002");
    // In this data the fiscal list holds exactly the rows whose sdant is above zero (5 and 3, not
    // 0 or -2), and the consigned list the single row with consig above zero.
    EXPECT_EQ(codes(ListedInventoryRows(stored(), InventoryType::Consignado)), "000003");
    EXPECT_EQ(codes(ListedInventoryRows(stored(), InventoryType::Interno)), "000001,000002,000003,000004");
}

TEST(InventoryOutputTest, InternalTextFile) {
    const QByteArray csv = InventoryCsv(ListedInventoryRows(stored(), InventoryType::Interno), InventoryType::Interno);
    // Splitting on '\n' leaves each line ending in '\r', so the file has CRLF line ends; the row
    // of 000001 is not checked.
    const QList<QByteArray> lines = csv.split('\n');
    EXPECT_EQ(lines[0], QByteArray("C\xf3" "digo;Descri\xe7\xe3o;Unid;Consig;Ex_Cgr;Deposito;Disp;Pr\xf3prio;Pre\xe7o\r"));
    // Prices print with two decimals and a comma (1.0 becomes "1,00"); the deposit-only row shows
    // 3 under Deposito and Próprio with 0 available.
    EXPECT_EQ(lines[2], QByteArray("000002;S\xf3 dep\xf3sito;UN;0;0;3;0;3;1,00\r"));
    EXPECT_EQ(lines[3], QByteArray("000003;Consignado;UN;4;0;0;4;0;10,00\r"));
}

TEST(InventoryOutputTest, LayoutTitles) {
    // Only the annual and cut-off dates are set; the Geral, Consignado and Interno cases take the
    // date string passed in instead.
    InventoryDates d;
    d.dtInvAnual = QDate(2025, 12, 31);
    d.dtEstCorte = QDate(2025, 6, 30);
    struct Case {
        InventoryType tipo;
        InventoryKind kind;
        const char* publisher;
        const char* title;
    } cases[] = {
        {InventoryType::Contabil, InventoryKind::Geral, "", "Inventário: 31/01/2026"},
        {InventoryType::Contabil, InventoryKind::Anual, "", "Inventário Anual: 31/12/2025"},
        {InventoryType::Contabil, InventoryKind::Corte, "", "Inventário de Corte: 30/06/2025"},
        {InventoryType::Consignado, InventoryKind::Fisico, "ED0001", "Inventário - Produtos Consignados: 31/01/2026 - ED0001 Editora Um"},
        {InventoryType::Interno, InventoryKind::Fisico, "", "Inventário: 31/01/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // fromUtf8 turns the literal's non-ASCII characters into the same text the function
        // returns; the dates appear day/month/year.
        EXPECT_EQ(InventoryLayoutTitle(c.tipo, c.kind, "31/01/2026", d, c.publisher, "Editora Um"), QString::fromUtf8(c.title));
    }
}

}  // namespace
