/*
 * Tests the reading of stored documents back into an OrderEngine, and the loading of tax tables
 * and product facts from the database. SetUp seeds one company, ICMS rates for two states, two
 * product types, two products and their stock, then opens a fresh engine. The tests insert stored
 * headers and lines into the document tables. They then call TaxTables::load, CopyOrderHeader,
 * LoadOrderItems, OrderItemTaxes::ComputeItemTaxes or RecomputeStoredOrderTaxes, and check what
 * each copied, derived or recomputed. The suite runs through ZC_DB_TEST_SUITE, so each test runs
 * once per database parameter of DbTest.
 */
#include "OrderTestSupport.h"
#include "common/DbFixture.h"
#include "core/Interaction.h"
#include "orders/StoredOrderLoader.h"

using namespace zc;
using namespace zc::orders;
using zc::orders::test::M;

namespace {

class StoredOrderLoaderTest : public zc::test::DbTest {
protected:
    // The context gets its own connection from openAnother. The rows below are written through
    // that connection, so the code under test sees them.
    void SetUp() override {
        DbTest::SetUp();
        core::Session s;
        s.vUsuario = "MARIA";
        s.vFilial = "01";
        s.vES = "S";
        ctx = std::make_unique<core::AppContext>(openAnother(), s);
        auto& db = ctx->db();
        db.execute("INSERT INTO empresa (filial, estado, crt, cgc) VALUES ('01', 'RJ', 3, '11222333000181')");
        db.execute("INSERT INTO tabicms (codigo, aliq, aliqint) VALUES ('RJ', 12, 20), ('SP', 12, 18)");
        // Type L has no ICMS rate and CST 41, while type R has an 18% rate and CST 00. The tests
        // tell the two apart by these values.
        db.execute("INSERT INTO tipo_produto (codigo, nome, classfisc, cstnac, csosn, un, origem, icms, cstipis, cstipie, "
                   "cstpis, cstcofins, cstpise, cstcofinse, pis, cofins) VALUES "
                   "('L', 'LIVRO', '49019900', '41', '300', 'UN', 0, 0, '53', '03', '01', '01', '50', '50', 0.65, 3), "
                   "('R', 'REVISTA', '49021000', '00', '102', 'UN', 0, 18, '53', '03', '01', '01', '50', '50', 0.65, 3)");
        db.execute("INSERT INTO livros (nbook, title, author, isbn1, sellpr, tpprod, publisher) VALUES "
                   "('000001', 'DOM CASMURRO', 'ASSIS', '8535910662', 12, 'L', 'ED0001'), "
                   "('000002', 'IRACEMA', 'ALENCAR', NULL, 20, 'R', 'ED0002')");
        // Stock rows with different available and consigned counts, which preloadProducts reads
        // into each product's consigned flag.
        db.execute("INSERT INTO estoque (nbook, filial, disp, consig) VALUES ('000001', '01', 2, 5), ('000002', '01', 9, 1)");
        engine = std::make_unique<OrderEngine>(*ctx);
        engine->NewOrderHeader();
    }
    std::unique_ptr<core::AppContext> ctx;
    std::unique_ptr<OrderEngine> engine;
};

// No tpop row is inserted, so operation 2 must come from rows that schema setup adds.
TEST_P(StoredOrderLoaderTest, TablesLoadOnceAndProductFactsComeInOneBatch) {
    TaxTables t = TaxTables::load(ctx->db(), "01");
    EXPECT_EQ(t.empresa().ESTADO, "RJ");
    ASSERT_NE(t.tipoProduto("R"), nullptr);
    EXPECT_EQ(t.tipoProduto("R")->ICMS, M("18"));
    EXPECT_EQ(t.tipoProduto("L")->ORIGEM, "0");
    EXPECT_EQ(t.tabIcms("SP")->ALIQINT, M("18"));
    EXPECT_EQ(t.tpop("2")->ESTADO, "5102");  // seeded operation table
    // One call reads all three codes. An unknown code yields an entry whose found flag is false
    // rather than a failure.
    t.preloadProducts({"000001", "000002", "999999"});
    EXPECT_TRUE(t.product("000001").consigned);
    EXPECT_EQ(t.product("000001").publisher, "ED0001");
    EXPECT_FALSE(t.product("000002").consigned);
    EXPECT_FALSE(t.product("999999").found);
}

TEST_P(StoredOrderLoaderTest, ReturnTakesItsShareOfTheEarlierLineTaxes) {
    auto& db = ctx->db();
    // The earlier sale line: 4 units, 80 sold, a base of 80, a rate of 12.5 and ICMS of 10, with a
    // null VPIS.
    db.execute("INSERT INTO movcli (nreg, nped, nbook, qtde, vlvenda, baseicms, aliqicms, vicms, pis, vpis) "
               "VALUES (700, 50, '000002', 4, 80, 80, 12.5, 10, 1.65, NULL)");
    TaxTables t = TaxTables::load(db, "01");
    OrderItemTaxes taxes(t);
    AuxPed l;
    l.NBOOK = "000002";
    l.TPPROD = "R";
    l.QTDE = 1;
    l.VALOR = M("20");
    l.NREGANT = 700;
    l.VPIS = M("9.99");
    ItemTaxContext c;
    c.direction = "E";
    c.op = "4";
    c.use = "Comercial";
    c.origin = "Dev/Acerto";
    c.personKind = "J";
    c.tpnf = "NE";
    c.destUF = "RJ";
    // The line returns 20 of the earlier 80, a quarter. ICMS is 10/4 = 2.5 and the base is 20,
    // while the earlier rate of 12.5 is kept in place of the table's 12 or the type's 18.
    EXPECT_EQ(taxes.ComputeItemTaxes(l, c), kTaxOk);
    EXPECT_EQ(l.VICMS, M("2.5"));
    EXPECT_EQ(l.BASEICMS, M("20"));
    EXPECT_EQ(l.ALIQICMS, M("12.5"));
    EXPECT_EQ(l.PIS, M("1.65"));
    EXPECT_EQ(l.VPIS, M("9.99"));  // null on the earlier line: left as it was
    // Operation 4 within the company's state takes its in-state code.
    EXPECT_EQ(l.CFOP, "1202");
}

TEST_P(StoredOrderLoaderTest, ReversalNegatesQuantitiesValuesAndKeepsTheStoredTaxes) {
    auto& db = ctx->db();
    // FRETECTA is NULL in the stored header. After the copy it must read 1.
    db.execute("INSERT INTO ctr (nped, op, cliforn, tipo, dtped, usuario, filial, vlped, nf, tpnf, serie, fretecta) "
               "VALUES (90, '2', '000100', 'C', :d, 'JOAO', '01', 150.5, 321, 'NE', '1', NULL)",
               {{":d", QDate(2026, 3, 2)}});
    db.execute("INSERT INTO movcli (nreg, nped, nbook, qtde, prlista, prunit, desconto, vlvenda, tpprod, cst, cfop, un, "
               "ncm, baseicms, aliqicms, vicms, cstpis, pis, vpis) VALUES "
               "(801, 90, '000002', 3, 20, 18, 10, 54, 'R', '00', '5102', 'UN', '49021000', 60, 18, 10.8, '01', 0.65, 0.28)");
    core::ScriptedInteraction ui(false);
    // The EstornaNFe mode copies the header with its value negated while keeping the note number
    // and date.
    ASSERT_TRUE(CopyOrderHeader(*engine, "2", "CTR", 90, "EstornaNFe", &ui));
    EXPECT_EQ(engine->header().VLPED, M("-150.5"));
    EXPECT_EQ(engine->header().FRETECTA, "1");
    EXPECT_EQ(engine->header().NF, 321);
    EXPECT_EQ(engine->header().DTPED, QDate(2026, 3, 2));

    TaxTables t = TaxTables::load(db, "01");
    LoadItemsOptions o;
    o.op = "4";
    o.lineState = "A";
    o.lineTable = "movcli";
    o.mode = "EstornaNFe";
    o.partyState = "RJ";
    // LoadOrderItems returns false for this reversal load, even though the line is loaded.
    EXPECT_FALSE(LoadOrderItems(*engine, t, {"SELECT * FROM movcli WHERE nped = :n", {{":n", 90}}}, o, &ui));
    ASSERT_EQ(engine->lines().size(), 1u);
    const AuxPed& l = engine->lines()[0];
    // Quantity, value and ICMS come back negated. The stored CFOP and rate stay, even though op is
    // 4 here.
    EXPECT_EQ(l.QTDE, -3);
    EXPECT_EQ(l.VALOR, M("-54"));
    EXPECT_EQ(l.NREG, 801);
    EXPECT_EQ(l.ST, "A");
    EXPECT_EQ(l.CFOP, "5102");
    EXPECT_EQ(l.ALIQICMS, M("18"));
    EXPECT_EQ(l.VICMS, M("-10.8"));
    EXPECT_EQ(engine->header().TOTALLIQ, M("-54"));
    EXPECT_EQ(engine->header().QTDE, -3);
    // The stored line's type R matches the type in the register, so no question is asked.
    EXPECT_TRUE(ui.questions.isEmpty());  // same type as the register
}

TEST_P(StoredOrderLoaderTest, SchoolListStartsNewLinesOfTheCurrentBranch) {
    auto& db = ctx->db();
    // List lines stored under another branch.
    db.execute("INSERT INTO lista (nped, nbook, qtde, prlista, prunit, filial) VALUES (5, '000001', 2, 50, 40, '07'), "
               "(5, '000002', 1, 0, 10, '07')");
    TaxTables t = TaxTables::load(db, "01");
    LoadItemsOptions o;
    o.op = "2";
    o.mode = "Lista";
    LoadOrderItems(*engine, t, {"SELECT * FROM lista WHERE nped = :n ORDER BY nreg", {{":n", 5}}}, o, nullptr);
    ASSERT_EQ(engine->lines().size(), 2u);
    // List lines become new lines: no register number, and the branch of the session rather than
    // the list's 07.
    EXPECT_EQ(engine->lines()[0].NREG, 0);
    EXPECT_EQ(engine->lines()[0].FILIAL, "01");
    // The discount comes from list and unit price, (50 - 40) / 50 = 20%. The second line has a
    // list price of 0, so it gets a discount of 0 and no division takes place.
    EXPECT_DOUBLE_EQ(engine->lines()[0].DESCONTO, 20);
    EXPECT_DOUBLE_EQ(engine->lines()[1].DESCONTO, 0);  // no list price: no discount, no division
    EXPECT_EQ(engine->lines()[0].TITULO, "DOM CASMURRO");
    EXPECT_EQ(engine->lines()[0].ISBN, "8535910662");
    // No CFOP is set while loading.
    EXPECT_TRUE(engine->lines()[0].CFOP.isEmpty());
}

TEST_P(StoredOrderLoaderTest, QuotePricesFollowTheRegisterInTheDistributionEdition) {
    // Setting the session's edition turns on price updates from the product register when a quote
    // loads.
    ctx->session().vSfw = "Tamblor";
    auto& db = ctx->db();
    db.execute("INSERT INTO orc (nped, nbook, qtde, prlista, prunit, desconto) VALUES (6, '000001', 1, 10, 9, 10), "
               "(6, '000002', 1, 19.99, 18, 10), (6, '000001', 1, 0, 7, 0)");
    TaxTables t = TaxTables::load(db, "01");
    LoadItemsOptions o;
    o.op = "O";
    o.mode = "Ped";
    core::ScriptedInteraction ui;
    EXPECT_TRUE(LoadOrderItems(*engine, t, {"SELECT * FROM orc WHERE nped = :n ORDER BY nreg", {{":n", 6}}}, o, &ui));
    const auto& lines = engine->lines();
    // The register price of 12 replaces the stored list price of 10, and the stored 10% discount
    // is kept, so 12 less 10% gives a unit price of 10.8.
    EXPECT_EQ(lines[0].PRLISTA, M("12"));
    EXPECT_EQ(lines[0].PRUNIT, M("10.8"));
    EXPECT_NEAR(lines[0].DESCONTO, 10, 1e-9);
    // The register says 20 while the quote says 19.99. A gap of 0.01 is not counted as a change.
    EXPECT_EQ(lines[1].PRLISTA, M("19.99"));  // a rise of exactly 0.01 is not a change
    EXPECT_EQ(lines[2].PRUNIT, M("7"));       // without a list price the stored price stays
    ASSERT_EQ(ui.messages.size(), 1);
    // One message lists the changed items.
    EXPECT_EQ(ui.messages[0], "Produtos com alteração de preço:\r000001  000001  \rOs valores foram alterados.");
}

TEST_P(StoredOrderLoaderTest, PendingHeaderTakesThePartyKindOfTheSession) {
    ctx->session().vTipoCF = "FI";
    ctx->db().execute("INSERT INTO ctrped (nped, op, cliforn, filial, obs, vloutros, travapr) VALUES (7, 'X', '02', '01', 'urgente', 12.5, 1)");
    // Besides the copied fields, OBS is also copied into OBSNF, and travapr 1 reads as true.
    ASSERT_TRUE(CopyOrderHeader(*engine, "X", "CTRPED", 7, "EdPed", nullptr));
    EXPECT_EQ(engine->header().TIPO, "X");
    EXPECT_EQ(engine->header().OBS, "urgente");
    EXPECT_EQ(engine->header().OBSNF, "urgente");
    EXPECT_EQ(engine->header().VLOUTROS, M("12.5"));
    EXPECT_TRUE(engine->header().TRAVAPR);
    core::ScriptedInteraction ui;
    // There is no pending order 404, so the copy fails and shows one error message.
    EXPECT_FALSE(CopyOrderHeader(*engine, "X", "CTRPED", 404, "EdPed", &ui));
    EXPECT_EQ(ui.messages, QStringList{"Erro ao incluir o cabeçalho do pedido"});
}

TEST_P(StoredOrderLoaderTest, AuditRecomputesEveryLineOfTheNote) {
    auto& db = ctx->db();
    db.execute("INSERT INTO cliforn (codigo, tipo, nome, fj, inscr, estado, cidade) VALUES ('000100', 'C', 'LIVRARIA', 'J', '123', 'SP', 'CAMPINAS')");
    // Orders 91 and 92 both carry note 77 of series 1, so recomputing the note of order 91 also
    // reaches the line of order 92.
    db.execute("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, nf, serie, tpnf) VALUES "
               "(91, '2', 'S', '000100', 'C', '01', 77, '1', 'NE'), (92, '2', 'S', '000100', 'C', '01', 77, '1', 'NE')");
    db.execute("INSERT INTO nfiscal (nped, nf, serie, tpnf, filial, uf, es, cliforn) VALUES (91, 77, '1', 'NE', '01', 'SP', 'S', '000100')");
    db.execute("INSERT INTO movcli (nreg, nped, nbook, tpprod, qtde, prlista, prunit, vlvenda) VALUES "
               "(901, 91, '000002', 'R', 2, 50, 50, 100), (902, 92, '000002', 'R', 1, 10, 10, 10)");
    // The note goes to SP while the company is in RJ, so the interstate rate of 12 from tabicms
    // applies: 12% of 100 is 12 and 12% of 10 is 1.2. The CFOP is the interstate code of operation
    // 2.
    RecomputeStoredOrderTaxes(*ctx, 91);
    EXPECT_EQ(Money::fromVariant(db.scalar("SELECT vicms FROM movcli WHERE nreg = 901")), M("12"));
    EXPECT_EQ(Money::fromVariant(db.scalar("SELECT vicms FROM movcli WHERE nreg = 902")), M("1.2"));
    EXPECT_EQ(db.scalar("SELECT cfop FROM movcli WHERE nreg = 901").toString(), "6102");
}

ZC_DB_TEST_SUITE(StoredOrderLoaderTest);

}  // namespace
