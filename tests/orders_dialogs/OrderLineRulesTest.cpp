/*
 * Tests OrderLineEditor and the price helpers behind the line dialog, without any window. Cases
 * cover the prices proposed for a new line per kind of party and the reconciling of typed list
 * price, discount, unit price and quantity. They also cover the checks ProdutoOK makes and what
 * accept writes into the engine's lines and header, including import declarations. A test usually
 * builds the editor for a document and a product code (or an existing line's index), calls
 * reconcile with the field values as typed, then calls ProdutoOK or accept. Both take a
 * ScriptedLineUi, which holds its answers and records refusals, questions, the preselected button
 * and the focused field. Database state such as stock, cost or customer discounts is set through
 * conn().execute before the editor is built.
 */
#include "DialogsFixture.h"

#include "orders/OrderError.h"

#include <gtest/gtest.h>

using namespace zc;
using namespace zc::orders;

namespace {

class OrderLineRulesTest : public OrderDialogsTest {};

TEST_P(OrderLineRulesTest, NewLinePricesFollowThePartyRules) {
    // With a rate of 5 for US$, product 000200 priced at 10 in that currency is proposed at 50 in
    // the foreign-product case.
    conn().execute("INSERT INTO moedas (codigo, valor) VALUES ('US$', 5)");
    addProduct("000200", "10", "12", "0", 0, 5, "US$");
    // Product 000300 gives a list price of 50 and a cost of 20.555. Its 40 % supplier discount
    // gives 50 × 0.6 = 30, and a branch gets the cost rounded to 20.56.
    addProduct("000300", "45", "50", "20.555", 40, 5);
    struct Case {
        const char* name;
        const char* kind;
        const char* party;
        const char* nbook;
        const char* cflv;     // customer's discount for the product, or null
        const char* cfdesc;   // customer's discount for the publisher, or null
        const char* list;
        const char* unit;
        double discount;
    };
    // Customer 000077's discounts apply in order. The product's own 12 % gives 45 × 0.88 = 39.60.
    // Without it, the publisher's 8 % gives 41.40. Without either, the customer's general 5 %
    // gives 42.75.
    const Case cases[] = {
        {"consumer pays the sale price", "CL", "000001", "000100", nullptr, nullptr, "45", "45", 0},
        {"own discount for the product first", "CL", "000077", "000100", "12", "8", "45", "39.60", 12},
        {"then the one for the publisher", "CL", "000077", "000100", nullptr, "8", "45", "41.40", 8},
        {"then the customer's general one", "CL", "000077", "000100", nullptr, nullptr, "45", "42.75", 5},
        {"supplier buys at list less its discount", "FF", "ED0001", "000300", nullptr, nullptr, "50", "30", 40},
        {"branch at cost rounded to cents", "FI", "000010", "000300", nullptr, nullptr, "20.56", "20.56", 0},
        {"foreign product converted to reais", "CL", "000001", "000200", nullptr, nullptr, "50", "50", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both discount tables are emptied for each case, so only the rows the case inserts below
        // can affect the proposal.
        conn().execute("DELETE FROM cflv");
        conn().execute("DELETE FROM cfdesc");
        if (c.cflv)
            conn().execute("INSERT INTO cflv (cliforn, nbook, desccf) VALUES (:c, :n, :d)",
                           {{":c", c.party}, {":n", c.nbook}, {":d", QString::fromLatin1(c.cflv).toDouble()}});
        if (c.cfdesc)
            conn().execute("INSERT INTO cfdesc (cliforn, fornec, desccf) VALUES (:c, 'ED0001', :d)",
                           {{":c", c.party}, {":d", QString::fromLatin1(c.cfdesc).toDouble()}});
        LineDocument doc = saleTo(c.party);
        // The document's party kind is set per case, which chooses between the customer, supplier
        // and branch rules.
        doc.partyKind = QString::fromLatin1(c.kind);
        const LinePrices p = ProposeNewLinePrices(*ctx, doc, ReadLineProduct(*ctx, c.nbook));
        EXPECT_EQ(p.prlista, Mn(c.list));
        EXPECT_EQ(p.prunit, Mn(c.unit));
        EXPECT_NEAR(p.desconto, c.discount, 1e-9);
        EXPECT_EQ(p.qtde, 1);
    }
}

TEST_P(OrderLineRulesTest, ProductThatDoesNotExistIsRefused) {
    // An unknown product code makes the editor's constructor throw instead of building an empty
    // line.
    EXPECT_THROW(OrderLineEditor(*ctx, *engine, saleTo("000001"), QStringLiteral("999999")), OrderError);
}

TEST_P(OrderLineRulesTest, TypedPricesStayConsistent) {
    OrderLineEditor ed(*ctx, *engine, saleTo("000001"), QStringLiteral("000100"));
    // Opening: list 45, unit 45, no discount.
    EXPECT_TRUE(ed.reconcile(Mn("50"), 0, Mn("45"), 1).isEmpty());   // list changed: unit follows
    EXPECT_EQ(ed.prices().prunit, Mn("50"));
    // 15 % off 50 gives 42.50, and two units make 85.
    EXPECT_TRUE(ed.reconcile(Mn("50"), 15, Mn("50"), 2).isEmpty());   // discount changed
    EXPECT_EQ(ed.prices().prunit, Mn("42.5"));
    EXPECT_EQ(ed.total(), Mn("85"));
    // Regression: a unit price typed after a discount change used to be replaced by list and discount.
    EXPECT_TRUE(ed.reconcile(Mn("50"), 15, Mn("40"), 2).isEmpty());
    EXPECT_EQ(ed.prices().prunit, Mn("40"));
    // The unit price 40 against a list price of 50 wins, and the discount is recomputed as 20 %.
    EXPECT_DOUBLE_EQ(ed.prices().desconto, 20);

    // A zero unit price returns the zero-values message and leaves the stored prices untouched.
    EXPECT_EQ(ed.reconcile(Mn("50"), 20, Mn("0"), 2), kMsgValoresZerados);
    EXPECT_EQ(ed.prices().prunit, Mn("40"));   // nothing taken from the refused text
}

TEST_P(OrderLineRulesTest, ChecksRefuseOrAskInOrder) {
    struct Case {
        const char* name;
        const char* party;
        int qtde;
        const char* list;
        const char* unit;
        double descmax, margem;
        bool admin;
        const char* cost;
        bool ok;                 // with every question answered Yes
        const char* refusal;     // or null
        const char* question;    // or null
    };
    // The quantity question starts at 10000. A 40 against a list of 50 is 20 %, above the 15 %
    // maximum. A unit of 12 over a cost of 10 is a margin of 1.20, below 1.30, while 13 gives
    // exactly 1.30 and passes.
    const Case cases[] = {
        {"quantity 9999 is not asked", "000001", 9999, "45", "45", 0, 0, false, "0", true, nullptr, nullptr},
        {"quantity 10000 is asked", "000001", 10000, "45", "45", 0, 0, false, "0", true, nullptr,
         "Quantidade acima de 9.999. Confirma a operação?"},
        {"no zero quantity", "000001", 0, "45", "45", 0, 0, false, "0", false,
         "Os preços ou a quantidade não podem ser zerados ou negativos", nullptr},
        {"unit above list", "000001", 1, "45", "46", 0, 0, false, "0", false,
         "O Preço unitário não pode ser maior que o preço de lista.", nullptr},
        {"20% above a 15% maximum", "000001", 1, "50", "40", 15, 0, false, "0", false, "Desconto acima do permitido",
         nullptr},
        {"administrator passes the maximum", "000001", 1, "50", "40", 15, 0, true, "0", true, nullptr, nullptr},
        {"customer with own discount passes", "000077", 1, "50", "40", 15, 0, false, "0", true, nullptr, nullptr},
        {"margin 1.20 below 1.30", "000001", 1, "50", "12", 0, 1.3, false, "10", false,
         "Desconto acima da margem permitida", nullptr},
        {"administrator is asked about the margin", "000001", 1, "50", "12", 0, 1.3, true, "10", true, nullptr,
         "Desconto acima da margem permitida. Continuar?"},
        {"margin 1.30 passes", "000001", 1, "50", "13", 0, 1.3, false, "10", true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("UPDATE livros SET prcusto = :c", {{":c", Mn(c.cost).toSqlText()}});
        // The stock is raised to 20000, so the 10000-unit case meets only the quantity question
        // and not the stock check.
        conn().execute("UPDATE estoque SET disp = 20000");
        setLimits(c.descmax, c.margem, c.admin);
        OrderLineEditor ed(*ctx, *engine, saleTo(c.party), QStringLiteral("000100"));
        // The first call sets the list price and quantity with the unit equal to the list. The
        // second types the unit, so the discount is derived from it, e.g. a list of 50 and a unit
        // of 40 give 20 %.
        ed.reconcile(Mn(c.list), 0, Mn(c.list), c.qtde);
        ed.reconcile(Mn(c.list), 0, Mn(c.unit), c.qtde);
        ScriptedLineUi ui;
        EXPECT_EQ(ed.ProdutoOK(ui), c.ok);
        EXPECT_EQ(ui.refusals, c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
        EXPECT_EQ(ui.questions, c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
        // The large-quantity question comes with No as the preselected answer.
        if (c.qtde > 9999) EXPECT_EQ(ui.noPreselected, std::vector<bool>{true});
    }
}

TEST_P(OrderLineRulesTest, StockCountsTheOtherLinesOfTheProduct) {
    // 3 in stock while another line already holds 2 of the same product, so a new line of 2 needs
    // 4.
    conn().execute("UPDATE estoque SET disp = 3");
    AuxPed other;
    other.NBOOK = "000100";
    other.QTDE = 2;
    other.PRLISTA = other.PRUNIT = Mn("45");
    other.VALOR = Mn("90");
    engine->AddItem(other);

    OrderLineEditor ed(*ctx, *engine, saleTo("000001"), QStringLiteral("000100"));
    ed.reconcile(Mn("45"), 0, Mn("45"), 2);
    ScriptedLineUi asked;
    // NewLine keeps the product as a separate line at the duplicate question, and answer false
    // declines the question about missing stock.
    asked.duplicate = LineCheckUi::Duplicate::NewLine;
    asked.answer = false;
    EXPECT_FALSE(ed.ProdutoOK(asked));
    EXPECT_EQ(asked.questions.last(), kMsgSemEstoqueContinuar);

    // With the fourth limit set, missing stock is refused instead of asked: 1 + 2 fits in 3, but 2
    // + 2 does not.
    setLimits(0, 0, false, true);
    OrderLineEditor blocked(*ctx, *engine, saleTo("000001"), QStringLiteral("000100"));
    blocked.reconcile(Mn("45"), 0, Mn("45"), 1);   // 1 + 2 fits in 3
    ScriptedLineUi ui;
    ui.duplicate = LineCheckUi::Duplicate::NewLine;
    EXPECT_TRUE(blocked.ProdutoOK(ui));
    blocked.reconcile(Mn("45"), 0, Mn("45"), 2);
    EXPECT_FALSE(blocked.ProdutoOK(ui));
    EXPECT_EQ(ui.refusals, QStringList{kMsgSemEstoque});

    // Modes that take nothing out of the stock do not look at it.
    LineDocument quote = saleTo("000001");
    // A quote mode skips the stock check, so 50 units pass with only 3 in stock.
    quote.mode = QStringLiteral("Orçamento");
    OrderLineEditor q(*ctx, *engine, quote, QStringLiteral("000100"));
    q.reconcile(Mn("45"), 0, Mn("45"), 50);
    EXPECT_TRUE(q.ProdutoOK(ui));
}

TEST_P(OrderLineRulesTest, AcceptWritesTheLineAndTheTotals) {
    OrderLineEditor ed(*ctx, *engine, saleTo("000001"), QStringLiteral("000100"));
    // A list of 50 and 3 units, then a 10 % discount, give a unit price of 45 and a line value of
    // 135. The header gets a list total of 150.
    ed.reconcile(Mn("50"), 0, Mn("50"), 3);
    ed.reconcile(Mn("50"), 10, Mn("50"), 3);
    ScriptedLineUi ui;
    ASSERT_TRUE(ed.accept(ui));
    ASSERT_EQ(engine->lines().size(), 1u);
    const AuxPed& l = engine->lines()[0];
    // A new line is stored with status "I". ISBN, short name and branch are filled in from the
    // product and the session, and NINT is given a value other than zero.
    EXPECT_EQ(l.ST, "I");
    EXPECT_EQ(l.NBOOK, "000100");
    EXPECT_EQ(l.ISBN, "97885000100");
    EXPECT_EQ(l.SHORTN, "BETA");
    EXPECT_EQ(l.FILIAL, "01");
    EXPECT_EQ(l.PRUNIT, Mn("45"));
    EXPECT_EQ(l.VALOR, Mn("135"));
    EXPECT_NE(l.NINT, 0);
    EXPECT_EQ(engine->header().TOTALLISTA, Mn("150"));
    EXPECT_EQ(engine->header().TOTALLIQ, Mn("135"));
    EXPECT_EQ(engine->header().QTDE, 3);

    // The same product again, added to the existing line.
    OrderLineEditor again(*ctx, *engine, saleTo("000001"), QStringLiteral("000100"));
    // The same product is added again. The default answer to the already-included question merges
    // it into the existing line: 3 + 2 = 5 units at 45 make 225, and the line's status becomes
    // "A".
    again.reconcile(Mn("50"), 10, Mn("50"), 2);
    ScriptedLineUi yes;
    ASSERT_TRUE(again.accept(yes));
    EXPECT_EQ(yes.questions.first(), kMsgProdutoIncluido);
    ASSERT_EQ(engine->lines().size(), 1u);
    EXPECT_EQ(engine->lines()[0].QTDE, 5);
    EXPECT_EQ(engine->lines()[0].ST, "A");
    EXPECT_EQ(engine->header().TOTALLIQ, Mn("225"));
    EXPECT_EQ(engine->header().QTDE, 5);

    // Cancel at the question changes nothing.
    OrderLineEditor cancelled(*ctx, *engine, saleTo("000001"), QStringLiteral("000100"));
    ScriptedLineUi cancel;
    // Cancel at the duplicate question makes accept fail, keeps the editor in new-line mode and
    // leaves the header quantity at 5.
    cancel.duplicate = LineCheckUi::Duplicate::Cancel;
    EXPECT_FALSE(cancelled.accept(cancel));
    EXPECT_TRUE(cancelled.isNew());
    EXPECT_EQ(engine->header().QTDE, 5);
}

TEST_P(OrderLineRulesTest, LineSettlingAnEarlierOneCannotGrow) {
    AuxPed earlier;
    earlier.NBOOK = "000100";
    earlier.QTDE = 4;
    earlier.PRLISTA = earlier.PRUNIT = Mn("45");
    earlier.VALOR = Mn("180");
    // NREGANT ties the line to an earlier document, so its quantity may only shrink. Opening the
    // editor by index gives it the edit caption.
    earlier.NREGANT = 812;
    const int index = engine->AddItem(earlier);
    const AuxCtr before = engine->header();

    OrderLineEditor ed(*ctx, *engine, saleTo("000001"), index);
    EXPECT_EQ(ed.caption(), kCaptionAlteracao);
    // 5 is above the original 4 and is refused, leaving the line and totals as they were. 3 is
    // accepted and gives 3 × 45 = 135.
    ed.reconcile(Mn("45"), 0, Mn("45"), 5);
    ScriptedLineUi ui;
    EXPECT_FALSE(ed.accept(ui));
    EXPECT_EQ(ui.refusals, QStringList{kMsgQuantidadeOriginal});
    EXPECT_EQ(engine->lines()[size_t(index)].QTDE, 4);
    EXPECT_EQ(engine->header().TOTALLIQ, before.TOTALLIQ);

    ed.reconcile(Mn("45"), 0, Mn("45"), 3);
    ASSERT_TRUE(ed.accept(ui));
    EXPECT_EQ(engine->lines()[size_t(index)].QTDE, 3);
    EXPECT_EQ(engine->header().TOTALLIQ, Mn("135"));
}

TEST_P(OrderLineRulesTest, ImportLineNeedsItsDeclarationAndProposesThePreviousOne) {
    // A purchase from a supplier in the state "EX" with op "6" puts the editor in import mode.
    LineDocument doc = LineDocument::fromSession(ctx->session());
    doc.mode = QStringLiteral("Compra");
    doc.direction = QStringLiteral("E");
    doc.partyKind = QStringLiteral("FF");
    doc.vCF = QStringLiteral("ED0001");
    doc.vUF = QStringLiteral("EX");
    doc.vOP = QStringLiteral("6");
    QList<ImportDeclaration> declarations;

    OrderLineEditor first(*ctx, *engine, doc, QStringLiteral("000100"), &declarations);
    ASSERT_TRUE(first.importMode());
    ScriptedLineUi ui;
    // Without a declaration, accept is refused with the missing-declaration message and focus
    // moves to the declaration field.
    EXPECT_FALSE(first.accept(ui));
    EXPECT_EQ(ui.refusals, QStringList{kMsgFaltaDi});
    EXPECT_EQ(ui.lastFocus, LineCheckUi::Field::Declaration);

    ImportDeclaration& d = first.declaration;
    d.di = "2401234567";
    d.dtdi = QDate(2024, 3, 4);
    d.uf = "RJ";
    d.dtdesemb = QDate(2024, 3, 6);
    d.locdesemb = "PORTO DO RIO";
    d.codexp = "EXP-1";
    d.adicao = 1;
    d.seqadicao = "1";
    d.codfab = "FAB-9";
    d.ufterceiro = "SP";
    d.cnpj = "11.222.333/0001-82";   // wrong check digits
    ui.refusals.clear();
    // With every field filled but the CNPJ invalid, there is one refusal, and it is no longer the
    // missing-declaration one.
    EXPECT_FALSE(first.accept(ui));
    ASSERT_EQ(ui.refusals.size(), 1);
    EXPECT_NE(ui.refusals[0], kMsgFaltaDi);
    d.cnpj = "11.222.333/0001-81";
    // The import freight typed on the line ends up in the header's freight total.
    first.import.VFRETE = Mn("7");
    ASSERT_TRUE(first.accept(ui));
    ASSERT_EQ(declarations.size(), 1);
    // The declaration is stored with the CNPJ reduced to digits and linked to the new line through
    // its NINT.
    EXPECT_EQ(declarations[0].cnpj, "11222333000181");
    EXPECT_EQ(declarations[0].nint, engine->lines()[0].NINT);
    EXPECT_EQ(engine->header().VLFRETE, Mn("7"));

    addProduct("000400", "30", "30", "0", 0, 5);
    // A second import line in the same list opens with the previous declaration's fields already
    // proposed.
    OrderLineEditor second(*ctx, *engine, doc, QStringLiteral("000400"), &declarations);
    EXPECT_EQ(second.declaration.di, "2401234567");
    EXPECT_EQ(second.declaration.codfab, "FAB-9");
}

ZC_DB_TEST_SUITE(OrderLineRulesTest);

}  // namespace
