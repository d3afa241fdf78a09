// Lines of an imported XML linked to the earlier operations they settle.
#include "orders/EarlierLinks.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

// Arguments follow EarlierLine's order: nbook, nped, nreg, qtde, then op and nf. The unit price is
// always 12.345, which the first test expects back rounded to 12.35.
EarlierLine Row(const char* nbook, int nped, int nreg, int qtde, const char* op, int nf = 0) {
    return EarlierLine{QString::fromLatin1(nbook), nped, nreg, qtde, Money::fromDouble(12.345), QString::fromLatin1(op), nf};
}

// Only NBOOK and TITULO are set, and a take appends the order or note label to that title.
AuxPed XmlLine(const char* nbook) {
    AuxPed l;
    l.NBOOK = QString::fromLatin1(nbook);
    l.TITULO = QStringLiteral("Livro");
    return l;
}

// Asking for 10 against a 4-unit row takes all 4 and drops the row. It also copies the row's
// order, price, nreg, op and note into the XML line.
TEST(EarlierLinks, ReservationRowIsConsumedAndRemovedWhenUsedUp) {
    QList<EarlierLine> set = {Row("000011", 40, 7, 4, "R", 900), Row("000012", 41, 8, 5, "R")};
    AuxPed l = XmlLine("000011");
    EXPECT_EQ(TakeFromEarlierLines(set, l, 10, true), 4);
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(l.TITULO, QStringLiteral("Livro Ped 40"));
    EXPECT_EQ(l.PRUNITANT, Money::fromDouble(12.35));
    EXPECT_EQ(l.NREGANT, 7);
    EXPECT_EQ(l.OPANT, QStringLiteral("R"));
    EXPECT_EQ(l.NF_ANT, 900);
}

// Both rows share a product, yet the take starts with order 45 although it comes second. Trace: it
// takes 1 of that row's 2 units, then the last 1 when 3 are asked, then 3 of order 50's 6, leaving
// one row with 3. An unknown product returns the full 7 asked and links nothing.
TEST(EarlierLinks, PartialTakeKeepsTheRestAndLabelsByNote) {
    QList<EarlierLine> set = {Row("000011", 50, 9, 6, "5", 321), Row("000011", 45, 3, 2, "5")};
    AuxPed l = XmlLine("000011");
    EXPECT_EQ(TakeFromEarlierLines(set, l, 1), 1);       // the earliest order first
    EXPECT_EQ(l.TITULO, QStringLiteral("Livro Ped 45"));
    AuxPed m = XmlLine("000011");
    EXPECT_EQ(TakeFromEarlierLines(set, m, 3), 1);
    AuxPed n = XmlLine("000011");
    EXPECT_EQ(TakeFromEarlierLines(set, n, 3), 3);
    EXPECT_EQ(n.TITULO, QStringLiteral("Livro NF 321"));
    ASSERT_EQ(set.size(), 1);
    EXPECT_EQ(set[0].qtde, 3);
    AuxPed absent = XmlLine("000099");
    EXPECT_EQ(TakeFromEarlierLines(set, absent, 7), 7);
    EXPECT_EQ(absent.NREGANT, 0);
}

// Which work set each operation takes from.
TEST(EarlierLinks, OperationPicksItsWorkSet) {
    struct Case {
        const char* op;
        bool rotImpNFe;
        int expectedNregant;   // 1 DevFF, 2 Reserva, 3 MovFil, 4 Exame, 5 current row, 0 none
    };
    const Case cases[] = {
        {"M", false, 1}, {"U", false, 1}, {"6", false, 1}, {"M", true, 1},
        {"3", true, 5}, {"7", true, 5}, {"3", false, 4}, {"T", false, 4},
        {"5", false, 2}, {"A", false, 2}, {"2", false, 0}, {"7", false, 0},
    };
    // Each case gets fresh sets of 9 units with a distinct nreg, so NREGANT alone shows which set
    // supplied the 2 units.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + (c.rotImpNFe ? " import" : ""));
        EarlierWorkSets sets;
        sets.AxDevFF = QList<EarlierLine>{Row("000011", 10, 1, 9, "M")};
        sets.AxReserva = QList<EarlierLine>{Row("000011", 20, 2, 9, "R")};
        sets.AxMovFil = QList<EarlierLine>{Row("000011", 30, 3, 9, "A")};
        sets.AxExame = QList<EarlierLine>{Row("000011", 40, 4, 9, "1")};
        const EarlierLine current = Row("000011", 50, 5, 9, "1", 77);
        AuxPed l = XmlLine("000011");
        EXPECT_EQ(MatchXmlItemToEarlierOperation(QString::fromLatin1(c.op), 2, l, sets, c.rotImpNFe, &current), 2);
        EXPECT_EQ(l.NREGANT, c.expectedNregant);
    }
    // A branch movement is taken when there is no reservation.
    EarlierWorkSets sets;
    // With the reservation set empty, op A takes from the branch movement. Its one unit covers 1
    // of the 5 asked and leaves that set empty.
    sets.AxReserva = QList<EarlierLine>{};
    sets.AxMovFil = QList<EarlierLine>{Row("000011", 30, 3, 1, "A")};
    AuxPed l = XmlLine("000011");
    EXPECT_EQ(MatchXmlItemToEarlierOperation(QStringLiteral("A"), 5, l, sets, false, nullptr), 1);
    EXPECT_EQ(l.NREGANT, 3);
    EXPECT_TRUE(sets.AxMovFil->isEmpty());
}

}  // namespace
