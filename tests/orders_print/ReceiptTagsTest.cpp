/*
 * Checks how tagged receipt text becomes printer bytes for each printer model, how a brand name
 * selects a model, and how the mini printer turns each print into one captured job. tagBytes fixes
 * two lines before a cut and, by default, four columns, so each rule tag prints four characters
 * and each cut is preceded by two line feeds. The printer must be activated on an available port
 * before anything is sent.
 */
#include "PrintCapture.h"
#include "platform/print/MiniPrinter.h"
#include "platform/print/ReceiptTags.h"

#include <gtest/gtest.h>

using namespace zc::print;
using zc::orders::test::CapturedJobs;

namespace {

QByteArray tagBytes(const QString& text, ReceiptModel model, int columns = 4) {
    ReceiptTagOptions o;
    o.model = model;
    o.columns = columns;
    o.linesBeforeCut = 2;
    return TranslateReceiptTags(text, o);
}

}  // namespace

TEST(ReceiptTags, GoldenBytesPerTagAndModel) {
    struct Case {
        const char* tag;
        ReceiptModel model;
        QByteArray bytes;  // of the line "<tag>A"
    };
    using B = QByteArray;
    const ReceiptModel E = ReceiptModel::EscPos, BM = ReceiptModel::BematechEsc, D = ReceiptModel::DarumaEsc,
                       DB = ReceiptModel::DieboldEsc;
    // Byte strings that contain a zero byte pass an explicit length, because a QByteArray built
    // from a char pointer stops at the first zero.
    const Case cases[] = {
        {"</zera>", E, B("\x1B@A\n")},          {"</zera>", BM, B("\x1B@A\n")},
        {"<c>", E, B("\x1B!\x01" "A\n", 5)},    {"<c>", BM, B("\x0F" "A\n")},     {"<c>", D, B("\x0F" "A\n")},
        {"<c>", DB, B("\x1B!\x01" "A\n", 5)},   {"</c>", BM, B("\x12" "A\n")},    {"</c>", E, B("\x1B!\x00" "A\n", 5)},
        {"<e>", E, B("\x1D!\x10" "A\n")},       {"<e>", BM, B("\x1BW\x01" "A\n")}, {"</e>", D, B("\x1BW\x00" "A\n", 5)},
        {"<n>", E, B("\x1B" "E\x01" "A\n")},    {"</n>", BM, B("\x1B" "E\x00" "A\n", 5)},
        {"<in>", D, B("\x1D" "B\x01" "A\n")},   {"<S>", E, B("\x1B-\x01" "A\n")}, {"</S>", E, B("\x1B-\x00" "A\n", 5)},
        {"<i>", BM, B("\x1B" "4A\n")},          {"</i>", D, B("\x1B" "5A\n")},    {"<i>", E, B("A\n")},
        {"</FA>", E, B("\x1BM\x00" "A\n", 5)},  {"</FB>", BM, B("\x1BM\x01" "A\n")},
        {"</fn>", E, B("\x1B!\x00\x1D!\x00\x1B" "E\x00\x1B-\x00\x1D" "B\x00" "A\n", 17)},
        {"</fn>", BM, B("\x12\x1BW\x00\x1B" "E\x00\x1B-\x00\x1D" "B\x00\x1B" "5A\n", 17)},
        {"</linha_simples>", E, B("----\nA\n")}, {"</linha_dupla>", D, B("====\nA\n")},
        {"</corte_total>", E, B("\n\n\x1DV\x00" "A\n", 7)}, {"</corte_total>", BM, B("\n\n\x1Bw" "A\n")},
        {"</corte_total>", D, B("\n\n\x1Bm" "A\n")},       {"</corte_total>", DB, B("\n\n\x1DV\x00" "A\n", 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " model " + std::to_string(int(c.model)));
        // Both sides are compared as spaced hex, so a failure lists readable bytes.
        EXPECT_EQ(tagBytes(QString::fromLatin1(c.tag) + QStringLiteral("A"), c.model).toHex(' '), c.bytes.toHex(' '));
    }
}

TEST(ReceiptTags, TextLinesAndUnknownBrackets) {
    // Text goes through the code page; a bracketed word that is no tag prints as text; the trailing
    // line break of a text gives no extra line; a line ending in a cut gets no line feed after it.
    EXPECT_EQ(tagBytes(QStringLiteral("Ação <x>\n<n>B</n>\n"), ReceiptModel::EscPos),
              QByteArray("A\xE7\xE3o <x>\n\x1B" "E\x01" "B\x1B" "E\x00\n", 17));
    // A cut at the end of the text gets no line feed after it, unlike the other tags in the table.
    EXPECT_EQ(tagBytes(QStringLiteral("A\n</c></corte_total>"), ReceiptModel::BematechEsc), QByteArray("A\n\x12\n\n\x1Bw"));
    // A leading line feed stays as an empty line, and a last line without a line feed still gets
    // one.
    EXPECT_EQ(tagBytes(QStringLiteral("\nA"), ReceiptModel::EscPos), QByteArray("\nA\n"));
}

TEST(ReceiptTags, BrandTexts) {
    EXPECT_EQ(ReceiptModelForBrand(QStringLiteral("Bematech")), ReceiptModel::BematechEsc);
    EXPECT_EQ(ReceiptModelForBrand(QStringLiteral("Daruma")), ReceiptModel::DarumaEsc);
    EXPECT_EQ(ReceiptModelForBrand(QStringLiteral("Diebold")), ReceiptModel::DieboldEsc);
    EXPECT_EQ(ReceiptModelForBrand(QStringLiteral("Elgin")), ReceiptModel::EscPos);
    // Any brand not recognised, and the empty string, fall back to EscPos.
    EXPECT_EQ(ReceiptModelForBrand(QStringLiteral("Qualquer")), ReceiptModel::EscPos);
    EXPECT_EQ(ReceiptModelForBrand(QString()), ReceiptModel::EscPos);
}

TEST(MiniPrinter, OneJobPerPrintAndFailuresReported) {
    auto jobs = std::make_shared<CapturedJobs>();
    TMiniImpressora m(zc::orders::test::captureFactory(jobs));
    m.portAvailable = zc::orders::test::anyPortButAbsent;
    // Printing before a successful Ativar fails and sends nothing.
    EXPECT_FALSE(m.ImprimirTexto(QStringLiteral("A")));  // not active yet
    EXPECT_FALSE(m.Ativar());                            // no port
    m.Porta = QStringLiteral("ausente");
    EXPECT_FALSE(m.Ativar());
    EXPECT_TRUE(jobs->docs.empty());  // activation sends nothing
    m.Porta = QStringLiteral("POS");
    m.Modelo = ReceiptModel::BematechEsc;
    // Activation needs both a port that passes the check and a model, which decides the bytes of
    // each tag.
    ASSERT_TRUE(m.Ativar());
    EXPECT_TRUE(m.ImprimirTexto(QStringLiteral("<c>A")));
    EXPECT_TRUE(m.ImprimirTexto(QStringLiteral("B")));
    ASSERT_EQ(jobs->docs.size(), 2u);
    // Each ImprimirTexto call is a separate job, so the first job holds only the translation of
    // "<c>A".
    EXPECT_EQ(jobs->docs[0], QByteArray("\x0F" "A\n"));
    jobs->refuseOpen = true;
    // A sink that refuses to open makes ImprimirTexto report failure, even on an activated
    // printer.
    EXPECT_FALSE(m.ImprimirTexto(QStringLiteral("C")));
}
