// Reading the web shop's order files: field conventions, sections and the checks made before import.
#include "SiteFileBuilder.h"
#include "web/SiteOrderFile.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::web;
using zc::test::SwzLine;

namespace {
// A fixed today makes two-digit years resolve the same on every run. The file name passed in is
// the one that error messages quote.
const QDate kToday(2026, 5, 10);
SiteOrderFile parse(const QStringList& lines) { return ParseSiteOrderFile(lines, QStringLiteral("SWZ1.TXT"), kToday); }
}  // namespace

TEST(SiteOrderFileTest, FieldReaders) {
    // Each amount is an 8-character field read as five digits, a separator and two decimals. The
    // expected Money is cents times 100; for example "00012,50" gives 1250 cents and raw 125000.
    // Leading blanks are accepted, and an all-blank field is 0.
    struct Case { const char* text; qint64 cents; };
    // The separator position of an amount is skipped whatever it holds.
    for (const Case& c : {Case{"00012,50", 1250}, Case{"00012.50", 1250}, Case{"00012x50", 1250}, Case{"   12,50", 1250},
                          Case{"        ", 0}, Case{"99999,99", 9999999}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SwzAmount(QString::fromLatin1(c.text), 1), Money::fromRaw(c.cents * 100));
    }
    EXPECT_EQ(SwzInt(QStringLiteral("  42"), 1, 4), 42);
    // A field that starts past the end of the line reads as 0 and does not throw.
    EXPECT_EQ(SwzInt(QStringLiteral("ab"), 5, 4), 0);  // beyond the end of the line
    // A trailing blank, an inner blank, a letter and a sign each make the integer field throw.
    for (const char* bad : {"42  ", "4 2", "00a1", "-001"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(SwzInt(QString::fromLatin1(bad), 1, 4), SiteFileError);
    }
    EXPECT_THROW(SwzAmount(QStringLiteral("0001a,50"), 1), SiteFileError);
    // Two-digit years within 50 years of today's.
    EXPECT_EQ(SwzDate(QStringLiteral("010125"), 1, 6, kToday), QDate(2025, 1, 1));
    EXPECT_EQ(SwzDate(QStringLiteral("010180"), 1, 6, kToday), QDate(1980, 1, 1));
    // An 8-character field carries a four-digit year.
    EXPECT_EQ(SwzDate(QStringLiteral("31122026"), 1, 8, kToday), QDate(2026, 12, 31));
    // 31 February is refused, not rolled over into March.
    EXPECT_THROW(SwzDate(QStringLiteral("310226"), 1, 6, kToday), SiteFileError);
    EXPECT_EQ(SiteOrderFileName(17), QStringLiteral("SWZ17.TXT"));
}

// One file holding a header, a product section, three customer blocks, a STATUS section and lines
// after FIM.
TEST(SiteOrderFileTest, SectionsAndBlocks) {
    const QStringList lines = {
        zc::test::swzHeader(3),
        SwzLine().at(1, "F").at(2, "ED0001").at(8, "ALFA").at(14, "EDITORA ALFA"),
        zc::test::swzCustomer("000077", "Ana", "12345678901"),
        SwzLine().at(1, "ALU").at(4, "000002").at(10, "Pedro").at(60, "5 ANO").at(90, "123"),
        zc::test::swzOrder(501, "00040,00", "00010,00", "CC", 3, "AUT123"),
        zc::test::swzItem("000011", "00020,00", 2),
        zc::test::swzCustomer("000077", "Ana", "12345678901"),
        zc::test::swzOrder(502, "00000,00", "00099,00", "XX", 9),  // companion: shares the payment before it
        zc::test::swzItem("000012", "00015,00", 1),
        zc::test::swzCustomer("000078", "Bia", "12345678000199", "Bia Souza", "V1"),
        SwzLine().at(1, "XXX"),  // not an order: the block is passed over
        QStringLiteral("STATUS"),
        zc::test::swzStatus(5, 400),
        SwzLine().at(1, "011").at(4, "00000401").at(20, "x"),   // too short for the payment fields
        QStringLiteral("FIM"),
        zc::test::swzStatus(3, 402),
    };
    const SiteOrderFile f = parse(lines);
    // announced is the header's count, 3, which is read separately from the blocks found.
    EXPECT_EQ(f.announced, 3);
    // The header key CODWZ means items name products by code.
    EXPECT_TRUE(f.byCode);
    // Only the line starting with "F" is kept as a product line.
    EXPECT_EQ(f.productLines.size(), 1);
    // Three blocks come back: order 501, its companion 502, and Bia's block, which has a customer
    // line but no order line.
    ASSERT_EQ(f.orders.size(), 3);
    const SiteOrder& a = f.orders[0];
    EXPECT_TRUE(a.hasOrder);
    EXPECT_EQ(a.nsite, 501);
    // The order line's default date "090526" gives 9 May 2026.
    EXPECT_EQ(a.date, QDate(2026, 5, 9));
    ASSERT_TRUE(a.student);
    EXPECT_EQ(a.student->number, 2);
    // The ALU line carries "123" at position 90, and the school is expected to be it padded with
    // zeros to "000123".
    EXPECT_EQ(a.student->school, QStringLiteral("000123"));
    EXPECT_FALSE(a.customer.hasDelivery);
    EXPECT_TRUE(a.customer.seller.isEmpty());
    EXPECT_EQ(a.payment.autoriza, QStringLiteral("AUT123"));
    // Goods 40,00 and the second amount field 10,00 add up to 50.
    EXPECT_EQ(a.goods + a.other, Money::fromUnits(50));
    const SiteOrder& companion = f.orders[1];
    // The companion's own XX and 9 instalments give way to 501's CC, 3 and AUT123. Its other
    // amount is zero even though its line carries 99,00.
    EXPECT_TRUE(companion.companion);
    EXPECT_EQ(companion.payment.fpg, QStringLiteral("CC"));
    EXPECT_EQ(companion.payment.parc, 3);
    EXPECT_EQ(companion.payment.autoriza, QStringLiteral("AUT123"));
    EXPECT_EQ(companion.other, Money());
    EXPECT_TRUE(f.orders[2].customer.hasDelivery);
    EXPECT_EQ(f.orders[2].customer.seller, QStringLiteral("V1"));
    EXPECT_FALSE(f.orders[2].hasOrder);
    ASSERT_EQ(f.statuses.size(), 2);  // nothing after FIM
    EXPECT_EQ(f.statuses[0].code, 5);
    // The 401 line ends at position 20, which is too short for the payment fields, so it is kept
    // without payment.
    EXPECT_FALSE(f.statuses[1].hasPayment);
}

TEST(SiteOrderFileTest, WholeFileChecks) {
    // A header of 26 characters or fewer names products by code; one with another key by ISBN.
    EXPECT_TRUE(parse({SwzLine().at(10, "000000").at(16, "100526")}).byCode);
    // The key "ISBN " makes items name products by ISBN. The ITP line then carries the 13-digit
    // code at 4, the price at 67 and the quantity at 75.
    const QStringList isbnFile = {zc::test::swzHeader(1, "100526", "ISBN "), zc::test::swzCustomer("1", "Ana", ""),
                                  zc::test::swzOrder(9, "00010,00", "00000,00", "BB", 1),
                                  SwzLine().at(1, "ITP").at(4, "9788500000011").at(67, "00010,00").at(75, "0003")};
    const SiteOrderFile f = parse(isbnFile);
    EXPECT_FALSE(f.byCode);
    // value(0) returns an empty order when none was read, so the assertion fails cleanly instead
    // of indexing past the end.
    ASSERT_EQ(f.orders.value(0).items.size(), 1);
    EXPECT_EQ(f.orders[0].items[0].code, QStringLiteral("9788500000011"));
    EXPECT_EQ(f.orders[0].items[0].quantity, 3);
    // An empty file announcing no orders is valid.
    EXPECT_TRUE(parse({zc::test::swzHeader(0)}).orders.isEmpty());

    QStringList two = {zc::test::swzHeader(2)};
    for (int i = 0; i < 2; ++i)
        two << zc::test::swzCustomer("1", "Ana", "") << zc::test::swzOrder(10 + i, "00010,00", "00000,00", "BB", 1)
            << zc::test::swzItem("000011", "00010,00", 1);
    EXPECT_EQ(parse(two).orders.size(), 2);
    // The first six lines are the header and one full block, then the second block's customer and
    // order lines without an item. This is expected to be reported as a corrupted file.
    QStringList five = two.mid(0, 6);
    try {
        parse(five);
        ADD_FAILURE() << "a short file was read";
    } catch (const SiteFileError& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), QStringLiteral("O arquivo SWZ1.TXT está corrompido.\nEntre em contato com o suporte do Site"));
    }
    QStringList badQty = two;
    badQty[3] = zc::test::swzItem("000011", "00010,00", 1).replace(17, 4, QStringLiteral("1 x "));
    try {
        parse(badQty);
        ADD_FAILURE() << "an unreadable quantity was read";
    } catch (const SiteFileError& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).contains(QStringLiteral("linha 4"))) << e.what();
    }
}
