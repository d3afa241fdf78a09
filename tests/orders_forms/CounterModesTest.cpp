/*
 * Checks how a counter mode word and a party kind become a CounterMode whose flags and captions
 * decide the form's controls. It also checks that mode words convert to the typed CounterModeWord
 * and back, that edition titles map to EditionId by exact comparison, and that the ICMS taxpayer
 * rule reads the person type together with the state registration. Each table-driven test loops
 * over its rows under SCOPED_TRACE, so a failure names the row that broke.
 */
#include "orders/CounterModes.h"

#include <gtest/gtest.h>

using namespace zc::orders;

TEST(CounterModes, GroupsDecideTheControls) {
    // The seven flags follow the order of the CounterMode fields compared below, from paymentRow
    // down to previousOrderRow.
    struct Case {
        const char* word;
        const char* kind;
        bool payment, search, dev, csg, ped, res, previous;
    };
    const Case cases[] = {
        {"Venda", "CL", true, true, false, false, false, true, false},
        {"Transf.Saída", "FI", false, true, false, false, true, false, false},
        {"Rem Depósito", "FI", false, true, false, false, false, false, false},
        {"Envio Congr", "CL", false, true, false, false, false, true, false},
        {"Dev.Exame", "CL", false, false, true, false, false, false, false},
        {"Dev.Consig", "FF", false, false, true, false, false, false, true},
        {"Venda Exame", "CL", true, false, false, true, false, false, false},
        {"Remessa EF", "CL", false, false, true, false, false, false, false},
        {"Compra", "FF", false, true, false, false, true, false, false},
        {"NFP Compra", "FF", false, true, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        // All rows share one loop, so the word is attached to every failure raised while this row
        // is checked.
        SCOPED_TRACE(c.word);
        // Words are read as UTF-8 because some carry accents, while kinds are plain Latin-1 codes.
        const CounterMode m = CounterModeOf(QString::fromUtf8(c.word), QString::fromLatin1(c.kind));
        EXPECT_EQ(m.paymentRow, c.payment);
        EXPECT_EQ(m.searchEnabled, c.search);
        EXPECT_EQ(m.btnDevVisible, c.dev);
        EXPECT_EQ(m.btnCsgVisible, c.csg);
        EXPECT_EQ(m.btnPedVisible, c.ped);
        EXPECT_EQ(m.btnResVisible, c.res);
        EXPECT_EQ(m.previousOrderRow, c.previous);
    }
    // Captions are checked apart from the table: "NFP Compra" relabels the res button and "Remessa
    // EF" relabels the dev button. A donation gets no caption of its own but still resolves to the
    // operation code "K".
    EXPECT_EQ(CounterModeOf(QStringLiteral("NFP Compra"), QStringLiteral("FF")).btnResCaption, QStringLiteral("Vales"));
    EXPECT_EQ(CounterModeOf(QStringLiteral("Remessa EF"), QStringLiteral("CL")).btnDevCaption, QStringLiteral("&Venda"));
    EXPECT_TRUE(CounterModeOf(QStringLiteral("Doação"), QStringLiteral("CL")).caption.isEmpty());
    EXPECT_EQ(CounterModeOf(QStringLiteral("Doação"), QStringLiteral("CL")).vOp, QStringLiteral("K"));
}

#include "core/CounterModeWord.h"
#include "core/Edition.h"
#include "core/IcmsTaxpayer.h"

// Mode words become typed values both ways; words of no mode stay Unknown.
TEST(CounterModes, ModeWordsAreTypedValues) {
    using zc::core::CounterModeWord;
    // Every word listed, accents included, must map to a known value and convert back to exactly
    // the same text.
    for (const char* word : {"Venda", "Orçamento", "Transf.Saída", "Doação", "Dev S Csg", "Vale/Compra", "Complementar"}) {
        SCOPED_TRACE(word);
        const CounterModeWord mode = zc::core::CounterModeWordOf(QString::fromUtf8(word));
        EXPECT_NE(mode, CounterModeWord::Unknown);
        EXPECT_EQ(zc::core::CounterModeWordText(mode), QString::fromUtf8(word));
    }
    // The lookup compares exactly, so a spelling without the accent or in lower case is Unknown.
    EXPECT_EQ(zc::core::CounterModeWordOf(QStringLiteral("Doacao")), CounterModeWord::Unknown);
    EXPECT_EQ(zc::core::CounterModeWordOf(QStringLiteral("venda")), CounterModeWord::Unknown);
    // Every word beginning "Dev" is a return, and only those.
    for (int i = 0; i < int(CounterModeWord::Unknown); ++i) {
        const auto mode = CounterModeWord(i);
        EXPECT_EQ(zc::core::IsReturnModeWord(mode), zc::core::CounterModeWordText(mode).startsWith(QLatin1String("Dev")))
            << zc::core::CounterModeWordText(mode).toStdString();
    }
    // The donation's caption is the opener's; its mode is known without it.
    EXPECT_EQ(CounterModeOf(QStringLiteral("Doação"), QStringLiteral("CL")).word, CounterModeWord::Doacao);
}

TEST(CounterModes, EditionsAreTypedValues) {
    using zc::core::Edition;
    using zc::core::EditionId;
    EXPECT_TRUE(Edition(QStringLiteral("Tamblor")).is(EditionId::Tamblor));
    // An Edition built with no title is taken as Zelcora.
    EXPECT_TRUE(Edition().is(EditionId::Zelcora));
    EXPECT_EQ(Edition(QStringLiteral("tamblor")).id(), EditionId::Other);   // titles compare exactly
    // is() also accepts a title string, so a title with no named id of its own still matches its
    // own text.
    EXPECT_TRUE(Edition(QStringLiteral("Kebrun")).is("Kebrun"));
    EXPECT_FALSE(Edition(QStringLiteral("Outra")).is("Kebrun"));
    EXPECT_TRUE(Edition(QStringLiteral("Outra")).is("Outra"));
}

TEST(CounterModes, IcmsTaxpayerRule) {
    struct Case {
        const char* fj;
        const char* inscr;
        bool taxpayer;
    };
    // "J" with any non-blank registration is a taxpayer, even when padded with spaces. "ISENTO" in
    // either case, an empty or blank registration, and type "F" are not taxpayers. The type is
    // trimmed as well, so " J " counts as "J".
    const Case cases[] = {{"J", "123456", true},  {"J", " 123 ", true},   {"J", "ISENTO", false}, {"J", "isento", false},
                          {"J", "", false},        {"J", "   ", false},    {"F", "123456", false}, {" J ", "1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fj) + "/" + c.inscr);
        EXPECT_EQ(zc::core::IsIcmsTaxpayer(QString::fromLatin1(c.fj), QString::fromLatin1(c.inscr)), c.taxpayer);
    }
}
