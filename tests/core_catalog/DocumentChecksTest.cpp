/*
 * Exercises the document checks on the catalogue fixture: repricing quote lines whose product
 * price has risen, vetting a customer and delivery record before a fiscal note, and splitting a
 * movement line in two. Helpers insert orc and livros rows for order 50. Each test calls one core
 * routine and reads the rows back to confirm totals, rates and messages. ScriptedInteraction
 * stands in for the user, recording questions and messages and answering from an optional
 * function.
 */
#include "CatalogFixture.h"
#include "core/DocumentChecks.h"
#include "core/Interaction.h"

using namespace zc;

namespace {

class DocumentChecksTest : public test::CatalogTest {
protected:
    // Inserts an open quote line (baixa R) of order 50 with vlvenda equal to prunit times qtde. It
    // returns the new nreg as the highest in orc.
    int quoteLine(const QString& nbook, int qtde, double prlista, double prunit) {
        insert("orc", {"nped", "nbook", "qtde", "prlista", "prunit", "vlvenda", "baixa"},
               {50, nbook, qtde, prlista, prunit, prunit * qtde, "R"});
        return value("SELECT MAX(nreg) FROM orc").toInt();
    }
    // The sale price given here is the current price that the quote check compares with the quoted
    // prlista.
    void product(const QString& nbook, double sellpr, const QString& title = "LIVRO") {
        insert("livros", {"nbook", "sellpr", "title"}, {nbook, sellpr, title});
    }
};

TEST_P(DocumentChecksTest, DearerProductsRepriceTheQuoteKeepingTheDiscount) {
    product("000001", 60, "DOM CASMURRO");
    product("000002", 10.01);
    product("000003", 30);
    const int dearer = quoteLine("000001", 10, 50, 40);
    quoteLine("000002", 10, 10, 10);   // one cent dearer: kept
    quoteLine("000003", 2, 0, 0);      // quoted without a list price: no ratio to keep
    quoteLine("000009", 1, 5, 5);      // product gone

    core::ScriptedInteraction silent;
    // Update mode asks nothing. The returned 585 is the order's new value: 480 for the repriced
    // line, 100 for the line kept one cent below the new price, 0 for the line without a list
    // price, and 5 for the line whose product is gone, which still counts.
    EXPECT_EQ(core::CheckQuoteListPrices(*ctx, silent, 50, core::kQuotePricesUpdate), Money::fromUnits(585));
    EXPECT_TRUE(silent.questions.isEmpty());
    db::Query q(db(), "SELECT prlista, prunit, desconto, vlvenda FROM orc WHERE nreg = :n");
    q.bind(":n", dearer).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money("prlista"), Money::fromUnits(60));
    EXPECT_EQ(q.money("prunit"), Money::fromUnits(48));
    EXPECT_NEAR(q.toDouble("desconto"), 20, 1e-9);
    EXPECT_EQ(q.money("vlvenda"), Money::fromUnits(480));
    // A line quoted without a list price stays at zero instead of taking the new price.
    EXPECT_EQ(Money::fromVariant(value("SELECT prlista FROM orc WHERE nbook = '000003'")), Money());
}

TEST_P(DocumentChecksTest, AskedModeKeepsTheOldPriceOnYes) {
    product("000001", 60, "DOM CASMURRO");
    product("000002", 75);
    quoteLine("000001", 10, 50, 40);
    quoteLine("000002", 1, 50, 50);
    // The script says yes only to questions about 000001. That line keeps 40 while 000002 is
    // repriced to 75 with its zero discount, giving 400 + 75 = 475.
    core::ScriptedInteraction ui(std::function<bool(const QString&)>([](const QString& text) { return text.startsWith("000001"); }));
    EXPECT_EQ(core::CheckQuoteListPrices(*ctx, ui, 50, "Checar"), Money::fromUnits(475));
    ASSERT_EQ(ui.questions.size(), 2);
    // The question joins code and title, both prices in comma format, and the prompt, separated by
    // carriage returns.
    EXPECT_EQ(ui.questions.first(), QString::fromUtf8("000001 - DOM CASMURRO\rO Preço de Lista atual: 60,00 é maior que "
                                                      "o preço orçado: 50,00\rManter o preço antigo?"));
    EXPECT_EQ(Money::fromVariant(value("SELECT prunit FROM orc WHERE nbook = '000001'")), Money::fromUnits(40));
    EXPECT_EQ(Money::fromVariant(value("SELECT prunit FROM orc WHERE nbook = '000002'")), Money::fromUnits(75));
}

TEST_P(DocumentChecksTest, CustomerRecordMustBeCompleteForAFiscalNote) {
    core::Party full;
    full.codigo = "000123";
    full.nome = "MARIA";
    full.cgc = "12345678909";
    full.inscr = "ISENTO";
    full.razsocial = "MARIA DA SILVA";
    full.cep = "01310-100";
    full.endereco = "AV PAULISTA";
    full.num = "1000";
    full.bairro = "BELA VISTA";
    full.cidade = "SAO PAULO";
    full.estado = "SP";
    const QString who = "000123 - MARIA\r";
    const QString lettersMsg = QString::fromUtf8("Telefone contém letras ou símbolos. Corrija antes de prosseguir.");

    struct Case { const char* name; std::function<void(core::Party&)> change; QString message; };
    // Each case changes a copy of the full record. A phone may hold digits, parentheses, blanks
    // and a hyphen. Letters or dots fail with a message without the customer prefix, and more than
    // 14 digits fails with the prefix. Values such as a blank or a lone hyphen count as missing.
    // State EX, or the foreigner flag, waives the tax id.
    const QList<Case> cases = {
        {"plain phone", [](core::Party& p) { p.tel = "11987654321"; }, ""},
        {"formatted phone", [](core::Party& p) { p.tel = "(11) 98765-4321"; }, ""},
        {"letters", [](core::Party& p) { p.tel = "11 9876 ramal 2"; }, lettersMsg},
        {"symbols", [](core::Party& p) { p.tel = "11.98765.4321"; }, lettersMsg},
        {"15 digits", [](core::Party& p) { p.tel = "119876543210123"; },
         who + QString::fromUtf8("Telefone com mais de 14 dígitos. Corrija antes de prosseguir.")},
        {"missing", [](core::Party& p) { p.cgc = " "; p.cep = "-"; p.num.clear(); p.estado.clear(); },
         who + QString::fromUtf8("Cadastro incompleto (CNPJ/CPF, CEP, Número, UF). Corrija antes de prosseguir.")},
        {"abroad", [](core::Party& p) { p.cgc.clear(); p.inscr.clear(); p.estado = "EX"; }, ""},
        {"foreigner", [](core::Party& p) { p.cgc.clear(); p.estrangeiro = true; }, ""},
        {"no company name", [](core::Party& p) { p.razsocial.clear(); },
         who + QString::fromUtf8("Cadastro incompleto (Razão Social, ). Corrija antes de prosseguir.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Party p = full;
        c.change(p);
        core::ScriptedInteraction ui;
        // The problem text is empty when the record passes. The checking form returns whether it
        // passed and, with its last argument true, shows that same text exactly once.
        EXPECT_EQ(core::InvoiceCustomerDataProblem(db(), p, 0), c.message);
        EXPECT_EQ(core::CheckInvoiceCustomerData(db(), ui, p, 0, true), c.message.isEmpty());
        EXPECT_EQ(ui.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }

    // A delivery row of type C with blank number and city makes its own delivery message, listing
    // the missing fields.
    insert("entrega", {"codigo", "tipo", "nume", "bairroe", "cide", "ufe"}, {"000123", "C", "", "CENTRO", "", "SP"});
    const int nreg = value("SELECT MAX(nreg) FROM entrega").toInt();
    EXPECT_EQ(core::InvoiceCustomerDataProblem(db(), full, nreg),
              who + QString::fromUtf8("Cadastro de Entrega incompleto (Número, Cidade, ). Corrija antes de prosseguir."));
    // An nreg with no delivery row adds no problem.
    EXPECT_EQ(core::InvoiceCustomerDataProblem(db(), full, nreg + 1), "");
    core::ScriptedInteraction quiet;
    // With the last argument false the check still fails but shows no message.
    EXPECT_FALSE(core::CheckInvoiceCustomerData(db(), quiet, full, nreg, false));
    EXPECT_TRUE(quiet.messages.isEmpty());
}

TEST_P(DocumentChecksTest, SplitLineSharesTotalsAndKeepsRatesAndUnitPrices) {
    insert("movcli", {"nped", "nbook", "qtde", "qtbaixa", "baixa", "prlista", "prunit", "prcusto", "desconto", "vlvenda",
                      "aliqicms", "vicms", "baseicms", "cfop"},
           {7, "000001", 10, 4, "", 12.5, 10, 6, 20, 100, 18, 18, 100, "5102"});
    const int old = value("SELECT MAX(nreg) FROM movcli").toInt();
    // With no new product and old status 2, the 6 unsettled units go to a new line with a higher
    // nreg and empty baixa. The old line keeps the 4 settled units and takes status 2.
    const int split = core::SplitMovementLine(db(), "movcli", old, "", "2", "");
    ASSERT_GT(split, old);

    struct Expect { int nreg; int qtde; int qtbaixa; const char* baixa; double vlvenda; double vicms; };
    // Totals and the tax value split by quantity: vlvenda 100 becomes 60 and 40, and vicms 18
    // becomes 10.8 and 7.2. Unit price, cost, rate, discount and cfop are copied unchanged.
    for (const Expect& e : {Expect{split, 6, 0, "", 60, 10.8}, Expect{old, 4, 4, "2", 40, 7.2}}) {
        SCOPED_TRACE(e.nreg);
        db::Query q(db(), "SELECT * FROM movcli WHERE nreg = :n");
        q.bind(":n", e.nreg).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.toInt("nped"), 7);
        EXPECT_EQ(q.str("nbook"), "000001");
        EXPECT_EQ(q.toInt("qtde"), e.qtde);
        EXPECT_EQ(q.toInt("qtbaixa"), e.qtbaixa);
        EXPECT_EQ(q.str("baixa"), e.baixa);
        EXPECT_EQ(q.money("vlvenda"), Money::fromDouble(e.vlvenda));
        EXPECT_EQ(q.money("vicms"), Money::fromDouble(e.vicms));
        EXPECT_EQ(q.money("prunit"), Money::fromUnits(10));
        EXPECT_EQ(q.money("prcusto"), Money::fromUnits(6));
        EXPECT_DOUBLE_EQ(q.toDouble("aliqicms"), 18);
        EXPECT_DOUBLE_EQ(q.toDouble("desconto"), 20);
        EXPECT_EQ(q.str("cfop"), "5102");
    }
}

TEST_P(DocumentChecksTest, SplitLineForAnotherProductSettlesTheNewLineAndLosesNoCent) {
    insert("orc", {"nped", "nbook", "qtde", "qtbaixa", "baixa", "prlista", "prunit", "vlvenda"},
           {8, "000001", 3, 1, "R", 100, 100, 100});
    const int old = value("SELECT MAX(nreg) FROM orc").toInt();
    // The 2 unsettled units move to product 000002 on a new line marked T with qtbaixa 2, and the
    // old line becomes F. Two thirds of 100 rounds to 66.67, and the old line takes the 33.33
    // left, so the order still sums to 100.
    const int split = core::SplitMovementLine(db(), "orc", old, "000002", "F", "T");
    db::Query q(db(), "SELECT nbook, qtde, qtbaixa, baixa, vlvenda FROM orc WHERE nreg = :n");
    q.bind(":n", split).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str("nbook"), "000002");
    EXPECT_EQ(q.toInt("qtde"), 2);
    EXPECT_EQ(q.toInt("qtbaixa"), 2);
    EXPECT_EQ(q.str("baixa"), "T");
    EXPECT_EQ(q.money("vlvenda"), Money::fromDouble(66.67));
    EXPECT_EQ(Money::fromVariant(value("SELECT SUM(vlvenda) FROM orc")), Money::fromUnits(100));
    EXPECT_EQ(value("SELECT baixa FROM orc WHERE nreg = :n", {{":n", old}}).toString(), "F");
}

TEST_P(DocumentChecksTest, SplitRefusesLinesWithoutQuantityAndUnknownTables) {
    // A line with zero quantity is refused with a message naming its nreg, and no row is added or
    // changed.
    insert("movfor", {"nped", "nbook", "qtde", "qtbaixa", "vlvenda"}, {9, "000001", 0, 0, 10});
    const int nreg = value("SELECT MAX(nreg) FROM movfor").toInt();
    try {
        core::SplitMovementLine(db(), "movfor", nreg, "", "F", "");
        ADD_FAILURE() << "a line without quantity was split";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QString::fromUtf8("O item %1 não tem quantidade e não pode ser dividido.").arg(nreg));
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM movfor").toInt(), 1);
    EXPECT_EQ(Money::fromVariant(value("SELECT vlvenda FROM movfor")), Money::fromUnits(10));
    // A missing nreg, or a table such as livros, also throws invalid_argument.
    EXPECT_THROW(core::SplitMovementLine(db(), "movfor", nreg + 1, "", "F", ""), std::invalid_argument);
    EXPECT_THROW(core::SplitMovementLine(db(), "livros", nreg, "", "F", ""), std::invalid_argument);
}

ZC_DB_TEST_SUITE(DocumentChecksTest);

}  // namespace
