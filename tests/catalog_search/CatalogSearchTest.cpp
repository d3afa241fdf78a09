/*
 * Drives the catalogue search and the product-inclusion step against the database that
 * SearchDbTest provides. SearchByCriteria and SearchByCode return FoundProducts, and codes()
 * reduces its rows to their nbook list, so each expectation checks both which products are found
 * and their order. A core::ScriptedInteraction plays the user: it records messages and questions
 * and gives a fixed yes or no answer. InclusionTest prices rows through
 * ProductInclusion::priceLine and include(). Within one test, a single OrderEngine and the
 * session's Op value are shared across the steps, so the order of those steps matters.
 */
#include "SearchFixture.h"

#include "core/ProductSearch.h"
#include "platform/db/Query.h"

#include "catalog/CatalogSearch.h"
#include "catalog/ProductInclusion.h"
#include "core/Interaction.h"
#include "orders/OrderEngine.h"

using namespace zc;
using namespace zc::catalog;

namespace {
// Keeps the rows' order, so comparing with an expected list also checks the search's ordering.
QStringList codes(const FoundProducts& f) {
    QStringList out;
    for (const core::ProductSearchRow& r : f.rows) out << r.nbook;
    return out;
}
}  // namespace

class CatalogSearchTest : public SearchDbTest {};

TEST_P(CatalogSearchTest, CriteriaFindByAuthorTitleModesAndFilters) {
    struct Case {
        const char* name;
        SearchCriteria c;
        QStringList expected;
    };
    // Builds criteria with only author, title and title mode set; every other field keeps its
    // SearchCriteria default, which the plain cases rely on.
    auto crit = [](const char* author, const char* title, TitleMode mode = TitleMode::Inicio) {
        SearchCriteria c;
        c.author = QString::fromUtf8(author);
        c.title = QString::fromUtf8(title);
        c.titleMode = mode;
        return c;
    };
    // Each variant below starts from one of these bases and changes one filter, so a failing case
    // points at that filter alone.
    SearchCriteria espec;
    espec.espec = QStringLiteral("LIT");
    SearchCriteria pub = crit("", "");
    pub.publisher = QStringLiteral("ED0002");
    // pubAll copies pub, including its empty author and title, and widens only the stock status.
    SearchCriteria pubAll = pub;
    pubAll.status = StockFilter::Todos;
    SearchCriteria stock = crit("ECO", "");
    stock.status = StockFilter::ComEstoque;
    SearchCriteria todos = crit("ECO", "");
    todos.status = StockFilter::Todos;
    SearchCriteria imported = crit("", "NOME", TitleMode::FraseExata);
    imported.origin = Origin::Importado;
    SearchCriteria byCode = crit("", "NOME", TitleMode::FraseExata);
    byCode.order = SearchOrder::Codigo;
    // Expected lists are in result order: unless order is SearchOrder::Codigo, rows come sorted by
    // title and then code, which puts 000012 before 000010 in the partial-word and speciality
    // cases.
    const Case cases[] = {
        // The short author begins with the text, or the full author contains it.
        {"author prefix", crit("ECO", ""), {"000010"}},
        {"author contains", crit("DRUMMOND", ""), {"000012"}},
        {"author lower case", crit("eco", ""), {"000010"}},
        {"title start", crit("", "O NOME"), {"000010"}},
        {"title words in order", crit("", "O NOME DA ROSA", TitleMode::Palavras), {"000010"}},
        {"title words partial", crit("", "ROS", TitleMode::Palavras), {"000012", "000010"}},
        {"exact phrase", crit("", "DA ROSA", TitleMode::FraseExata), {"000010"}},
        {"exact phrase is literal", crit("", "N%ME", TitleMode::FraseExata), {}},
        {"speciality", espec, {"000012", "000010"}},
        // Out of print without stock is not marketable; every status lists it.
        {"publisher marketable", pub, {"000012"}},
        {"publisher every status", pubAll, {"000012", "000013"}},
        {"with stock", stock, {"000010"}},
        {"every status includes inactive", todos, {"000010", "000014", "000013"}},
        {"imported only", imported, {"000015", "000011"}},
        {"ordered by code", byCode, {"000010", "000011", "000015"}},
    };
    // SCOPED_TRACE tags any failure with the case name, and a new ScriptedInteraction per case
    // keeps earlier messages out of the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::ScriptedInteraction ui;
        const FoundProducts f = SearchByCriteria(*ctx, ui, c.c);
        EXPECT_EQ(codes(f), c.expected);
        // An empty result must produce exactly one message, kMsgNenhumProduto, and nothing else.
        if (c.expected.isEmpty()) EXPECT_EQ(ui.messages, QStringList{kMsgNenhumProduto});
    }
}

TEST_P(CatalogSearchTest, ContainsSearchesFollowChangedProducts) {
    // One interaction serves every search here; its messages are never checked.
    core::ScriptedInteraction ui;
    SearchCriteria drummond;
    drummond.author = QStringLiteral("DRUMMOND");
    // Baseline: 000012 is found through its full author before the update changes it.
    EXPECT_EQ(codes(SearchByCriteria(*ctx, ui, drummond)), QStringList{"000012"});
    // Renamed and new products are found by their new texts, and no longer by the old ones.
    conn().execute("UPDATE livros SET autor = 'MANUEL BANDEIRA', title = 'LIBERTINAGEM' WHERE nbook = '000012'");
    // The new product's author text holds DRUMMOND, so the unchanged criteria must now return
    // 000016 instead of the renamed 000012.
    addProduct("000016", "9788535900057", "CLARO ENIGMA", "ANDRADE", "CARLOS DRUMMOND DE ANDRADE", "ED0002", 30, 30, 0, 0, 0,
               "R$", "D", "", 1, "", 1);
    EXPECT_EQ(codes(SearchByCriteria(*ctx, ui, drummond)), QStringList{"000016"});
    SearchCriteria bandeira;
    bandeira.author = QStringLiteral("BANDEI");
    // BANDEI is only a fragment of the new full author set by the update, so it is found by the
    // contains match on that column.
    EXPECT_EQ(codes(SearchByCriteria(*ctx, ui, bandeira)), QStringList{"000012"});
    SearchCriteria phrase;
    phrase.title = QStringLiteral("BERTINA");
    phrase.titleMode = TitleMode::FraseExata;
    // BERTINA sits inside LIBERTINAGEM, not at its start, so only the exact-phrase mode, which
    // matches anywhere in the title, can find it.
    EXPECT_EQ(codes(SearchByCriteria(*ctx, ui, phrase)), QStringList{"000012"});
    conn().execute("DELETE FROM livros WHERE nbook = '000016'");
    // After the delete, no product carries DRUMMOND, so a removed product must also leave the
    // results.
    EXPECT_TRUE(codes(SearchByCriteria(*ctx, ui, drummond)).isEmpty());
}

TEST_P(CatalogSearchTest, CodeSearchFindsBothIsbnFormsAndIgnoresStatus) {
    core::ScriptedInteraction ui;
    // ISBN-10 of a product stored under its EAN-13, and the reverse.
    EXPECT_EQ(codes(SearchByCode(*ctx, ui, QStringLiteral("0306406152"))), QStringList{"000010"});
    conn().execute("UPDATE livros SET isbn1 = '0306406152' WHERE nbook = '000010'");
    // Now the stored value is the ISBN-10, and the EAN-13 typed in must still reach it.
    EXPECT_EQ(codes(SearchByCode(*ctx, ui, QStringLiteral("9780306406157"))), QStringList{"000010"});
    // Six characters are a product code, an inactive one included.
    const FoundProducts inactive = SearchByCode(*ctx, ui, QStringLiteral("000014"));
    ASSERT_EQ(codes(inactive), QStringList{"000014"});
    // disp and publisherStatus are filled for the found row even though the product is inactive.
    EXPECT_EQ(inactive.rows.first().disp, 1);
    EXPECT_EQ(inactive.publisherStatus, QStringList{"D"});
    // None of the code searches above produced a message.
    EXPECT_TRUE(ui.messages.isEmpty());
    // Seven characters do not make a product code, so the inactive 000014 is not matched by this
    // longer text.
    EXPECT_TRUE(codes(SearchByCode(*ctx, ui, QStringLiteral("0000141"))).isEmpty());
}

TEST_P(CatalogSearchTest, AsksOnlyAboveTwoHundredAndStopsOnNo) {
    // Inserts 199 products, M00000 to M00198, all by author MASSA. Five zero-padded digits after M
    // keep each nbook at six characters.
    for (int i = 0; i < 199; ++i)
        conn().execute("INSERT INTO livros (nbook, title, author, sellpr, ativo) VALUES (:b, :t, 'MASSA', 1, 1)",
                       {{":b", QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'))}, {":t", QStringLiteral("MASSA %1").arg(i)}});
    SearchCriteria c;
    c.author = QStringLiteral("MASSA");
    c.status = StockFilter::Todos;
    // The 200th MASSA product sits exactly at the limit, so no question is asked and all 200 rows
    // come back.
    conn().execute("INSERT INTO livros (nbook, title, author, sellpr, ativo) VALUES ('M99999', 'MASSA X', 'MASSA', 1, 1)");
    core::ScriptedInteraction yes(true);
    EXPECT_EQ(SearchByCriteria(*ctx, yes, c).rows.size(), 200);
    EXPECT_TRUE(yes.questions.isEmpty());
    // The 201st crosses the limit. The question quotes the count, and answering No returns an
    // unopened, empty result.
    conn().execute("INSERT INTO livros (nbook, title, author, sellpr, ativo) VALUES ('M99998', 'MASSA Y', 'MASSA', 1, 1)");
    core::ScriptedInteraction no(false);
    const FoundProducts stopped = SearchByCriteria(*ctx, no, c);
    EXPECT_FALSE(stopped.opened);
    EXPECT_TRUE(stopped.rows.isEmpty());
    EXPECT_EQ(no.questions, QStringList{"Foram encontrados 201 ítens com estes critérios. Continuar?"});
    core::ScriptedInteraction none;
    // Criteria with every field empty are refused with a message and no question.
    EXPECT_FALSE(SearchByCriteria(*ctx, none, SearchCriteria{}).opened);
    EXPECT_EQ(none.messages, QStringList{"É necessário preencher pelo menos 1 campo de pesquisa."});
}

// Every mode that compares texts finds what the plain LIKE over the whole catalogue finds, in the same
// order, whatever the typed text holds: accents in either case, quotes, the LIKE wildcards and the
// escape character.
TEST_P(CatalogSearchTest, EveryModeFindsWhatThePlainLikeFinds) {
    // Each row is code, title and author. The texts mix accents, both cases, quotes, %, _ and
    // backslashes, so the search's escaping and case folding are compared with SQL LIKE.
    const char* products[][3] = {
        {"000020", "AÇÃO E REAÇÃO", "JOSÉ D'ÁVILA"},
        {"000021", "ação em minúsculas", "maria da conceição"},
        {"000022", "100% ALGODÃO", "A_B"},
        {"000023", "O_NOME_DA_ROSA", "100%"},
        {"000024", "DIGA \"XIS\" 50%_OFF", "O'NEILL"},
        {"000025", "BARRA\\INVERTIDA", "BACK\\SLASH"},
        {"000026", "ÁRVORE ÍNDIO ÜBER", "ÜRSULA ÑANDU"},
        {"000027", "O NOME DA ROSA ILUSTRADO", "UMBERTO ECO"},
    };
    // author gets the first 20 characters and autor the whole text, matching the short and full
    // author columns the search reads.
    for (const auto& p : products)
        conn().execute("INSERT INTO livros (nbook, title, author, autor, sellpr, ativo) VALUES (:b, :t, :a, :f, 1, 1)",
                       {{":b", QString::fromUtf8(p[0])}, {":t", QString::fromUtf8(p[1])},
                        {":a", QString::fromUtf8(p[2]).left(20)}, {":f", QString::fromUtf8(p[2])}});
    // Runs a reference query with the given WHERE clause, binding :p, plus :p2 only when a second
    // pattern is passed. The default order, title then nbook, is the order the searches must
    // return.
    auto plainLike = [this](const QString& where, const QString& pattern, const QString& pattern2 = {},
                            const char* order = "title, nbook") {
        db::Params params{{":p", pattern}};
        if (!pattern2.isNull()) params.push_back({":p2", pattern2});
        db::Query q(conn(), QStringLiteral("SELECT nbook FROM livros WHERE %1 ORDER BY %2").arg(where, QLatin1String(order)));
        q.bind(params).exec();
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    };
    // Covers lower-case accented text searched against upper-case data, and lone wildcards and the
    // escape character, which must all match literally. XYZ must find nothing in every mode.
    const char* texts[] = {"ÇÃO", "ação", "reação", "100%", "%", "_", "O_N", "%_", "D'Á", "\"XIS\"", "'",
                           "A\\I", "\\", "SLASH", "ÍNDIO Ü", "ñandu", "da rosa", "ROSA", "NEILL", "XYZ"};
    for (const char* typed : texts) {
        const QString text = QString::fromUtf8(typed);
        // Patterns are built from the upper-cased text because the reference compares UPPER() of
        // the columns.
        const QString upper = text.toUpper();
        SCOPED_TRACE(typed);
        auto found = [&](const char* author, TitleMode mode) {
            SearchCriteria c;
            c.status = StockFilter::Todos;
            (author ? c.author : c.title) = text;
            c.titleMode = mode;
            core::ScriptedInteraction ui(true);
            return codes(SearchByCriteria(*ctx, ui, c));
        };
        // ContainsPattern(upper).mid(1) is the starts-with form, used for the short author, while
        // the full author keeps the whole contains pattern.
        EXPECT_EQ(found("a", TitleMode::Inicio),
                  plainLike("UPPER(author) LIKE :p ESCAPE '\\' OR UPPER(autor) LIKE :p2 ESCAPE '\\'",
                            ContainsPattern(upper).mid(1), ContainsPattern(upper)));
        // Title in Inicio mode is a starts-with match; FraseExata on the next line matches
        // anywhere in the title.
        EXPECT_EQ(found(nullptr, TitleMode::Inicio), plainLike("UPPER(title) LIKE :p ESCAPE '\\'", ContainsPattern(upper).mid(1)));
        EXPECT_EQ(found(nullptr, TitleMode::FraseExata), plainLike("UPPER(title) LIKE :p ESCAPE '\\'", ContainsPattern(upper)));
        // The title-word modes look words up in the full-text index: see the product search tests.
    }
}

// row() reads a product as the search grid would, and price() runs one pricing pass with a fresh
// order and interaction.
class InclusionTest : public SearchDbTest {
protected:
    core::ProductSearchRow row(const char* nbook) {
        auto r = ReadSearchRow(*ctx, QString::fromLatin1(nbook));
        // A missing product fails the test but still returns an empty row, so the caller goes on
        // and reports its own failures.
        EXPECT_TRUE(r.has_value());
        return r.value_or(core::ProductSearchRow{});
    }
    // pesqDir marks inclusion from the main search, where no customer may be chosen yet.
    std::optional<orders::AuxPed> price(const char* nbook, const char* kind, const char* customer, bool pesqDir = false) {
        orders::OrderEngine engine(*ctx);
        core::ScriptedInteraction ui;
        InclusionTarget t;
        t.partyKind = QString::fromLatin1(kind);
        t.customer = QString::fromLatin1(customer);
        t.pesqDir = pesqDir;
        // Each call builds a new OrderEngine and ProductInclusion, so database changes made
        // between calls are seen and no earlier line is present.
        return ProductInclusion(*ctx, ui, engine, t).priceLine(row(nbook), true);
    }
};

TEST_P(InclusionTest, LinePriceByPartyKindAndDiscountCascade) {
    struct Case {
        const char* name;
        const char* nbook;
        const char* kind;
        const char* customer;
        bool pesqDir;
        double prlista, prunit, desconto;
    };
    // Worked numbers: a 10% default discount turns 50 into 45, a 25% publisher discount turns 30
    // into 22.5, and a 40% purchase discount turns the list price 60 into 36. A branch (FI) is
    // charged the cost when it is above 0, else the list price.
    const Case cases[] = {
        {"consumer pays the sale price", "000010", "CL", "000001", false, 50, 50, 0},
        {"main search has no customer yet", "000010", "CL", "", true, 50, 50, 0},
        {"customer default discount", "000010", "CL", "000100", false, 50, 45, 10},
        {"no default discount, no discount at all", "000012", "CL", "000200", false, 30, 30, 0},
        {"publisher discount before the default", "000012", "CL", "000100", false, 30, 22.5, 25},
        {"supplier: list price less purchase discount", "000010", "FF", "ED0001", false, 60, 36, 40},
        {"branch takes the cost when above 0", "000010", "FI", "002", false, 30, 30, 0},
        {"branch takes the list price without cost", "000011", "FI", "002", false, 40, 40, 0},
        {"foreign currency converted", "000015", "CL", "000001", false, 50, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = price(c.nbook, c.kind, c.customer, c.pesqDir);
        ASSERT_TRUE(l.has_value());
        // Money values are compared exactly after conversion from double, while DESCONTO is a
        // double checked within 1e-9.
        EXPECT_EQ(l->PRLISTA, Money::fromDouble(c.prlista));
        EXPECT_EQ(l->PRUNIT, Money::fromDouble(c.prunit));
        EXPECT_NEAR(l->DESCONTO, c.desconto, 1e-9);
        // Every priced line is a single unit at status I, so its total VALOR equals PRUNIT.
        EXPECT_EQ(l->VALOR, l->PRUNIT);
        EXPECT_EQ(l->QTDE, 1);
        EXPECT_EQ(l->ST, "I");
    }
    // The customer's own rows come first: per product, then the product's discount, then per publisher.
    conn().execute("INSERT INTO cfdesc (cliforn, fornec, desccf) VALUES ('000100', 'ED0001', 20)");
    // A 20% per-publisher row for this customer replaces the default 10%: 50 less 20% gives 40.
    EXPECT_EQ(price("000010", "CL", "000100")->PRUNIT, Money::fromUnits(40));
    conn().execute("UPDATE livros SET desccli = 15 WHERE nbook = '000010'");
    // The product's own customer discount of 15% now wins over the per-publisher row: 50 less 15%
    // is 42.5.
    EXPECT_EQ(price("000010", "CL", "000100")->PRUNIT, Money::fromDouble(42.5));
    conn().execute("INSERT INTO cflv (cliforn, nbook, desccf) VALUES ('000100', '000010', 30)");
    // The customer's row for this very product wins over both: 50 less 30% is 35.
    EXPECT_EQ(price("000010", "CL", "000100")->PRUNIT, Money::fromUnits(35));
    EXPECT_EQ(price("000010", "CL", "000100")->SHORTN, "EDUM");
    // A negative discount would raise the price above the list price: refused.
    conn().execute("UPDATE livros SET disc = -5 WHERE nbook = '000010'");
    EXPECT_FALSE(price("000010", "FF", "ED0001").has_value());
}

TEST_P(InclusionTest, RefusalsAndQuestionsBeforeTheLine) {
    // One OrderEngine and one target serve every block, so each refusal must leave engine.lines()
    // empty for the quote block's count of 1 to hold.
    orders::OrderEngine engine(*ctx);
    InclusionTarget t;
    t.partyKind = QStringLiteral("CL");
    t.customer = QStringLiteral("000001");
    // Op is the session mode; the checks below show which inclusion styles may change it.
    ctx->session().Op = QStringLiteral("Venda");
    {
        // A ScriptedInteraction built with false answers No to every question.
        core::ScriptedInteraction no(false);
        ProductInclusion inc(*ctx, no, engine, t);
        // No stock at the branch: asked, and No leaves the order as it was.
        EXPECT_EQ(inc.include(row("000011"), InclusionStyle::Single), InclusionResult::Refused);
        EXPECT_EQ(no.questions, QStringList{"Este produto não está disponível em estoque. Incluir?"});
        EXPECT_TRUE(engine.lines().empty());
        EXPECT_EQ(ctx->session().Op, "Venda");   // an order form keeps its mode
        // A product without sale price.
        conn().execute("UPDATE livros SET sellpr = 0 WHERE nbook = '000012'");
        // The Named style on a product priced 0 is refused with a message rather than a question.
        EXPECT_EQ(inc.include(row("000012"), InclusionStyle::Named), InclusionResult::Refused);
        EXPECT_EQ(no.messages.last(), "Não é possível incluir produtos sem preço de venda.");
    }
    // With bloqndisp set, missing stock becomes a refusal with a message instead of a question, so
    // the Yes answer below is never used.
    setCompany("bloqndisp", 1);
    {
        core::ScriptedInteraction yes(true);
        t.pesqDir = true;
        ProductInclusion inc(*ctx, yes, engine, t);
        EXPECT_EQ(inc.include(row("000011"), InclusionStyle::Named), InclusionResult::Refused);
        EXPECT_EQ(yes.messages.last(), "000011 - NOME PROPRIO\nEste produto não está disponível em estoque.");
        EXPECT_EQ(ctx->session().Op, "Venda");   // the results grid never changes the mode
        // The Single style from the main search (pesqDir true) sets Op to Pesq even though the
        // inclusion is refused.
        EXPECT_EQ(inc.include(row("000011"), InclusionStyle::Single), InclusionResult::Refused);
        EXPECT_EQ(ctx->session().Op, "Pesq");    // the main search asks for the document again
        EXPECT_TRUE(yes.questions.isEmpty());
    }
    // Switching to a quote lifts the stock check for the same out-of-stock 000011.
    ctx->session().Op = QStringLiteral("Orçamento");
    {
        // A quote needs no stock; a product the customer holds on exam is asked about.
        core::AxExameRow exam;
        exam.nbook = QStringLiteral("000011");
        // Lists 000011 among the customer's exam items, which triggers the exam question.
        t.exam = {exam};
        core::ScriptedInteraction yes(true);
        ProductInclusion inc(*ctx, yes, engine, t);
        EXPECT_EQ(inc.include(row("000011"), InclusionStyle::Single), InclusionResult::Included);
        EXPECT_EQ(yes.questions, QStringList{"O cliente possui este produto em exame/reserva. Incluir?"});
        ASSERT_EQ(engine.lines().size(), 1u);
        // The header total reflects the single included line.
        EXPECT_EQ(engine.header().TOTALLIQ, Money::fromUnits(40));
        // A supplier document with the product pending is refused outright.
        t.partyKind = QStringLiteral("FF");
        // Built again after partyKind changes to FF, because the target was handed to the
        // constructor.
        ProductInclusion supplier(*ctx, yes, engine, t);
        EXPECT_EQ(supplier.include(row("000011"), InclusionStyle::Named), InclusionResult::Refused);
        EXPECT_EQ(yes.messages.last(), "Existe pedido em aberto do produto 000011");
    }
}

ZC_DB_TEST_SUITE(CatalogSearchTest);
ZC_DB_TEST_SUITE(InclusionTest);
