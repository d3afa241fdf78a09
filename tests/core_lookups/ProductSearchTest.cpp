/*
 * Tests of product search. The title-word pattern and term helpers run without a database;
 * SearchProducts runs against a database seeded by the fixture. A ProductSearchRequest literal
 * fills code, author, title, title-words flag and publisher-or-mode in that order. The fixture's
 * search makes a fresh ScriptedInteraction answering every question with the given value and keeps
 * it in ui, so its recorded messages and questions can be checked. codes sorts the found product
 * codes so results compare regardless of order.
 */
#include "LookupFixture.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/ProductSearch.h"
#include "core/ProductTitleIndex.h"
#include "core/SearchTextCheck.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::core;

namespace {

QStringList codes(const ProductSearchResult& r) {
    QStringList out;
    for (const auto& row : r.rows) out << row.nbook;
    out.sort();
    return out;
}

}  // namespace

TEST(TitleWords, PatternAndSearchWords) {
    struct Case { const char* title; const char* pattern; };
    // Kept words are joined with % and the whole is wrapped in %. One-letter words and listed
    // articles are dropped, symbols split words, and with nothing kept the pattern is a lone %.
    const Case cases[] = {
        {"O NOME DA ROSA", "%NOME%ROSA%"},
        {"O", "%"},
        {"THE WITH DE DO AS OS DEL EL DA", "%"},
        {"D'ÁVILA", "%ÁVILA%"},               // the apostrophe splits, "D" is too short
        {"GUERRA/PAZ (2A.ED)", "%GUERRA%PAZ%2A%ED%"},
        {"x' OR '1'='1", "%OR%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(TitleLikePattern(QString::fromUtf8(c.title)), QString::fromUtf8(c.pattern));
    }
    // DA is one of the dropped words.
    EXPECT_FALSE(IsSearchWord("DA"));
    EXPECT_TRUE(IsSearchWord("da"));  // the list is compared exactly, in capitals
    EXPECT_TRUE(IsSearchWord("ROSA"));
    // Terms are upper-cased and kept in first-seen order, each only once, so 'rosa' after 'Rosa'
    // adds nothing. Symbols and guillemets only split words.
    EXPECT_EQ(TitleSearchTerms("O nome da Rosa, a rosa"), (QStringList{"NOME", "ROSA"}));
    EXPECT_EQ(TitleSearchTerms(QString::fromUtf8("Ação-2A.ED x' OR '1'='1 «Paz»")),
              (QStringList{QString::fromUtf8("AÇÃO"), "2A", "ED", "OR", "PAZ"}));
}

class ProductSearchTest : public test::LookupTest {
protected:
    ProductSearchResult search(const ProductSearchRequest& r, bool answer = true) {
        ui = std::make_unique<ScriptedInteraction>(answer);
        return SearchProducts(*ctx, *ui, r);
    }
    std::unique_ptr<ScriptedInteraction> ui;
};

TEST_P(ProductSearchTest, IsbnFoundUnderEitherForm) {
    addProduct("000001", "9780306406157", "A BOOK");      // stored as EAN-13
    addProduct("000002", "0306406152", "SAME ISBN10");    // stored as ISBN-10 (same book)
    addProduct("000003", "8535902775", "OTHER");
    addProduct("000004", "9791234567896", "A 979 CODE");
    addProduct("000005", "123456789X", "ISBN10 OF THE 979 DIGITS");

    // The ISBN-10 and its EAN-13 form (978 prefix, recalculated check digit) find each other,
    // whichever is typed and whichever is stored.
    EXPECT_EQ(codes(search({"0306406152", {}, {}, false, {}})), (QStringList{"000001", "000002"}));
    EXPECT_EQ(codes(search({"9780306406157", {}, {}, false, {}})), (QStringList{"000001", "000002"}));
    // The EAN-13 typed finds 000003, stored as ISBN-10 8535902775.
    EXPECT_EQ(codes(search({"9788535902778", {}, {}, false, {}})), (QStringList{"000003"}));
    // A 979 EAN is not the ISBN-10 of its digits: that ISBN is another book.
    EXPECT_EQ(codes(search({"9791234567896", {}, {}, false, {}})), (QStringList{"000004"}));
    // A six-digit product code is looked up as the code itself.
    EXPECT_EQ(codes(search({"000003", {}, {}, false, {}})), (QStringList{"000003"}));
    // A code that is not an ISBN does not throw.
    EXPECT_FALSE(search({"ABCDEFGHIJ", {}, {}, false, {}}).opened);
    // The failed code ends in the nothing-found message.
    EXPECT_EQ(ui->messages, QStringList{kMsgPesquisaNada});
}

TEST_P(ProductSearchTest, EmptySearchAsksForAField) {
    // An empty request shows the empty-search message and opens nothing.
    const auto r = search({});
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(ui->messages, QStringList{kMsgPesquisaVazia});
    // A publisher code alone is a search.
    addProduct("000001", {}, "X", {}, true, {}, "ED0001");
    EXPECT_TRUE(search({{}, {}, {}, false, "ED0001"}).opened);
}

TEST_P(ProductSearchTest, ApostrophesAndSqlFragmentsAreValues) {
    addProduct("000001", {}, "D'ÁVILA E A CASA", "D'ÁVILA, JOÃO");
    // 000002 spells DAVILA without the apostrophe and must not match, so the apostrophe takes part
    // in the comparison.
    addProduct("000002", {}, "DAVILA SEM APOSTROFO", "DAVILA");
    addProduct("000003", {}, "X OR 1 1", "OUTRO");
    const int before = count("livros");
    for (bool words : {false, true}) {
        SCOPED_TRACE(words);
        EXPECT_EQ(codes(search({{}, {}, QStringLiteral("D'ÁVILA"), words, "H"})), QStringList{"000001"});
        EXPECT_EQ(codes(search({{}, QStringLiteral("D'ÁVILA"), {}, words, "H"})), QStringList{"000001"});
        // Each of these texts, made of quotes and SQL words, is matched as plain text and finds
        // nothing; the count after the loop shows no product was removed.
        EXPECT_FALSE(search({{}, {}, QStringLiteral("x' OR '1'='1"), false, "H"}).opened);
        EXPECT_FALSE(search({{}, QStringLiteral("x'; DELETE FROM livros; --"), {}, words, "H"}).opened);
        EXPECT_FALSE(search({QStringLiteral("1' OR '1'='1"), {}, {}, words, "H"}).opened);
    }
    EXPECT_EQ(count("livros"), before);
}

TEST_P(ProductSearchTest, TitleWordsFollowInsertsRetitlesAndDeletes) {
    addProduct("000001", {}, "O NOME DA ROSA");
    addProduct("000002", {}, "ROSA DOS VENTOS");
    addProduct("000003", {}, "A ROSALINA E O NOME");   // words in the other order
    // 000003 has both words, but NOME comes after ROSALINA, so 'nome rosa' finds only 000001. ROSA
    // alone also matches ROSALINA by its beginning.
    EXPECT_EQ(codes(search({{}, {}, "nome rosa", true, "H"})), QStringList{"000001"});
    EXPECT_EQ(codes(search({{}, {}, "ROSA", true, "H"})), (QStringList{"000001", "000002", "000003"}));

    // Written after the index exists: the database keeps it.
    addProduct("000004", {}, "NOME E ROSA");
    db().execute("UPDATE livros SET title = 'OUTRO TITULO' WHERE nbook = '000001'");
    db().execute("DELETE FROM livros WHERE nbook = '000002'");
    // After the retitle and delete, only 000004 has NOME then ROSA, and 000001 is found by its new
    // title.
    EXPECT_EQ(codes(search({{}, {}, "NOME ROSA", true, "H"})), QStringList{"000004"});
    EXPECT_EQ(codes(search({{}, {}, "TITULO", true, "H"})), QStringList{"000001"});

    // A second workstation sees the same index.
    auto other = newContext("OUTRO");
    ScriptedInteraction ui2;
    auto r = SearchProducts(*other, ui2, {{}, {}, "VENTOS", true, "H"});
    // VENTOS was only in the deleted 000002. Once the first connection adds 000005, the second
    // finds it.
    EXPECT_FALSE(r.opened);
    addProduct("000005", {}, "VENTOS UIVANTES");
    r = SearchProducts(*other, ui2, {{}, {}, "VENTOS", true, "H"});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].nbook, "000005");
}

// Title words begin words of the title, in the typed order, whatever the case and the accents on
// either side; symbols between words separate them as blanks do.
TEST_P(ProductSearchTest, TitleWordsBeginWordsIgnoringAccents) {
    addProduct("000001", {}, QString::fromUtf8("AÇÃO E REAÇÃO"));
    addProduct("000002", {}, QString::fromUtf8("Acao Cultural"));
    addProduct("000003", {}, QString::fromUtf8("GUERRA/PAZ (2A.ED)"));
    addProduct("000004", {}, QString::fromUtf8("O_NOME_DA_ROSA"));
    addProduct("000005", {}, QString::fromUtf8("Über die Brücke"));
    struct Case { const char* typed; QStringList found; };
    // Unaccented and accented forms find the same titles. Underscores, slashes, dots and brackets
    // split words like blanks.
    const Case kCases[] = {
        {"acao", {"000001", "000002"}},
        {"AÇÃO", {"000001", "000002"}},
        {"reac", {"000001"}},
        {"ação reação", {"000001"}},
        {"reação ação", {}},             // the words keep their order
        {"ÇÃO", {}},                     // a word is found by its beginning only
        {"PAZ", {"000003"}},
        {"guerra ed", {"000003"}},
        {"nome rosa", {"000004"}},
        {"uber brucke", {"000005"}},
        {"o da", {"000001", "000002", "000003", "000004", "000005"}},  // no word counts: every product
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(codes(search({{}, {}, QString::fromUtf8(c.typed), true, "H"})), c.found);
    }
}

// The index survives what SQLite may do to the row numbers of livros: a VACUUM renumbers them.
TEST_P(ProductSearchTest, TitleWordsStayRightAfterVacuum) {
    // Five products share the word AZUL.
    for (int i = 1; i <= 5; ++i) addProduct(QStringLiteral("00000%1").arg(i), {}, QStringLiteral("LIVRO %1 AZUL").arg(i));
    EXPECT_EQ(search({{}, {}, "AZUL", true, "H"}).rows.size(), 5);
    db().execute("DELETE FROM livros WHERE nbook IN ('000001', '000002')");
    if (db().isSQLite()) db().execute("VACUUM");
    db().execute("UPDATE livros SET title = 'LIVRO VERDE' WHERE nbook = '000004'");
    db().execute("DELETE FROM livros WHERE nbook = '000005'");
    // After the deletes, the VACUUM, the retitle and the last delete, only 000003 keeps AZUL and
    // 000004 is found by VERDE.
    EXPECT_EQ(codes(search({{}, {}, "AZUL", true, "H"})), QStringList{"000003"});
    EXPECT_EQ(codes(search({{}, {}, "VERDE", true, "H"})), QStringList{"000004"});
}

// A database of an earlier version: its products are indexed in one pass when it is opened, and the
// word table of that version goes.
TEST_P(ProductSearchTest, EarlierDatabaseGetsTheIndexOnOpen) {
    // The old word table is created before the products exist.
    db().execute("CREATE TABLE livros_palavra (palavra VARCHAR(75) NOT NULL, nbook VARCHAR(6) NOT NULL)");
    addProduct("000001", {}, QString::fromUtf8("MEMÓRIAS PÓSTUMAS"));
    addProduct("000002", {}, QString::fromUtf8("DOM CASMURRO"));
    auto other = newContext("OUTRO");   // a connection of its own, as a new start of the program has
    // On the second connection the index is built and true returned. livros_palavra is gone
    // afterwards.
    EXPECT_TRUE(EnsureTitleIndex(other->db()));
    EXPECT_FALSE(db().tableExists("livros_palavra"));
    if (db().isSQLite()) {
        // Two keyed rows, as many as the products.
        EXPECT_EQ(count("livros_busca_chave"), 2);
    }
    ScriptedInteraction ui2;
    // The unaccented, lower-case words find MEMÓRIAS PÓSTUMAS.
    const auto r = SearchProducts(*other, ui2, {{}, {}, "memorias postumas", true, "H"});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].nbook, "000001");
}

TEST_P(ProductSearchTest, OneLetterWordListsEverythingThatPassesTheFilter) {
    addProduct("000001", {}, "ALFA");
    addProduct("000002", {}, "BETA", {}, false);               // inactive
    addProduct("000003", {}, "GAMA", {}, true, "X");           // out of print without stock
    addProduct("000004", {}, "DELTA", {}, true, "X");          // out of print with stock
    addStock("000004", 2);
    addProduct("000005", {}, "USADO", {}, true, "U");
    struct Case { const char* mode; QStringList expected; };
    // Mode empty and mode P leave out the inactive product and the out-of-print one without stock.
    // H lists all five and U only the product marked U. Only P reports stock.
    const Case cases[] = {
        {"", {"000001", "000004", "000005"}},
        {"H", {"000001", "000002", "000003", "000004", "000005"}},
        {"U", {"000005"}},
        {"P", {"000001", "000004", "000005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto r = search({{}, {}, "A", true, c.mode});
        EXPECT_EQ(codes(r), c.expected);
        EXPECT_EQ(r.withStock, QString(c.mode) == "P");
    }
    const auto p = search({{}, {}, "DELTA", true, "P"});
    ASSERT_EQ(p.rows.size(), 1);
    // disp is the stock of 2 put in above.
    EXPECT_EQ(p.rows[0].disp, 2);
}

TEST_P(ProductSearchTest, AskBeforeListingMoreThan200) {
    {
        db::Transaction tx(db());
        // The 201 products are committed together in one transaction.
        for (int i = 1; i <= 201; ++i) addProduct(QString::number(i).rightJustified(6, '0'), {}, "LIVRO GRANDE");
        tx.commit();
    }
    // Declining at 201 results still reports the count but opens nothing. The question quotes the
    // count.
    auto r = search({{}, {}, "LIVRO", false, "H"}, false);
    EXPECT_EQ(r.count, 201);
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(ui->questions, QStringList{"Foram encontrados 201 ítens com estes critérios. Continuar?"});
    // Accepting opens all 201 rows.
    r = search({{}, {}, "LIVRO", true, "H"}, true);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.rows.size(), 201);

    db().execute("DELETE FROM livros WHERE nbook = '000201'");
    // At 200 results no question is asked and the list opens.
    r = search({{}, {}, "LIVRO", false, "H"}, false);
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(ui->questions.isEmpty());
}

TEST_P(ProductSearchTest, SupplierCodeRetryAndAvailability) {
    addProduct("000001", {}, "TITULO");
    db().execute("UPDATE livros SET nsuppl = 'FORN-77' WHERE nbook = '000001'");
    addStock("000001", 5);
    // 5 in stock, 2 reserved, and an empresa row with sodisp 1.
    db().execute("UPDATE estoque SET reserva = 2");
    db().execute("INSERT INTO empresa (filial, sodisp) VALUES ('01', 1)");
    // Without the option the supplier code is not searched, so this opens nothing.
    EXPECT_FALSE(search({"FORN-77", {}, {}, false, {}}).opened);
    ui = std::make_unique<ScriptedInteraction>();
    ProductSearchOptions o;
    o.searchSupplierCode = true;
    const auto r = SearchProducts(*ctx, *ui, {"FORN-77", {}, {}, false, {}}, o);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].disp, 3);   // disp - reserva under SODISP
}

// The same search finds the same rows on both databases, whatever the case of accented letters.
TEST_P(ProductSearchTest, AccentedLettersIgnoreCaseOnBothDatabases) {
    addProduct("000001", "", QString::fromUtf8("Ação e Reação"), QString::fromUtf8("João Câmara"));
    addProduct("000002", "", QString::fromUtf8("CORAÇÃO DE ÉBANO"), QString::fromUtf8("ÉDITH ÇAVAS"));
    addProduct("000003", "", QString::fromUtf8("Acao sem acento"), "JOAO");
    addStock("000001", 1);
    addStock("000002", 1);
    addStock("000003", 1);
    struct Case { const char* title; const char* author; bool words; QStringList found; };
    const Case kCases[] = {
        {"ação", "", false, {"000001"}},
        {"AÇÃO", "", false, {"000001"}},
        {"reação", "", true, {"000001"}},
        {"coração de ébano", "", false, {"000002"}},
        {"ébano", "", true, {"000002"}},
        {"", "joão", false, {"000001"}},
        {"", "édith", false, {"000002"}},
        {"acao", "", false, {"000003"}},   // accents still count, as on the server
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title + std::string("/") + c.author);
        // Mode H lists products whatever their status, so only the text decides what is found.
        ProductSearchRequest r;
        r.title = QString::fromUtf8(c.title);
        r.author = QString::fromUtf8(c.author);
        r.titleWords = c.words;
        r.publisherOrMode = "H";
        EXPECT_EQ(codes(search(r)), c.found);
    }
}

// A text no column could hold, or one with a NUL, gets a message instead of a database error.
TEST_P(ProductSearchTest, HugeOrControlTextsGetAMessage) {
    addProduct("000001", "9780306406157", "A BOOK", "AUTOR");
    const QString huge(100000, QLatin1Char('A'));
    const QString nul = QStringLiteral("LIV") + QChar(0) + QStringLiteral("RO");
    struct Case { const char* name; ProductSearchRequest request; };
    const Case kCases[] = {
        {"huge title", {{}, {}, huge, false, "H"}},
        {"huge title words", {{}, {}, huge, true, "H"}},
        {"huge author", {{}, huge, {}, false, "H"}},
        {"huge code", {huge, {}, {}, false, {}}},
        {"NUL in title", {{}, {}, nul, false, "H"}},
        {"NUL in author", {{}, nul, {}, false, "H"}},
        {"NUL in code", {nul, {}, {}, false, {}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProductSearchResult r;
        // No exception reaches the caller: nothing is opened and exactly one message is shown.
        EXPECT_NO_THROW(r = search(c.request));
        EXPECT_FALSE(r.opened);
        ASSERT_EQ(ui->messages.size(), 1);
        // Case names starting with N used the NUL text, the others the huge one.
        EXPECT_EQ(ui->messages.first(), SearchTextProblem(c.name[0] == 'N' ? nul : huge));
    }
}

ZC_DB_TEST_SUITE(ProductSearchTest);
