/*
 * Test fixture for order-line checks. SetUp builds a counter-sale session, gives the context its
 * own connection, seeds the company, user, customer and publisher rows plus one stocked product,
 * and starts an order header on the engine. Tests then adjust limits with setLimits, build line
 * documents with saleTo and pass a ScriptedLineUi, which logs every message and returns preset
 * answers.
 */
#pragma once
// An order being entered on a test database: the session of a counter sale, the company limits, a
// customer and a publisher, products with stock, and an engine holding the order in memory.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "orders/OrderEngine.h"
#include "orders/OrderLineRules.h"

#include <memory>

// Turns a decimal literal into Money by parsing its text, e.g. Mn("45") gives the sell price of
// product 000100.
inline zc::Money Mn(const char* text) {
    zc::Money m;
    zc::Money::parse(QString::fromLatin1(text), &m);
    return m;
}

class OrderDialogsTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Stops before seeding when the base setup was skipped or failed, so no inserts run
        // without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        zc::core::Session s;
        s.vUsuario = QStringLiteral("ANA");
        s.vFilial = QStringLiteral("01");
        s.vTipoCF = QStringLiteral("CL");
        s.Op = QStringLiteral("Venda");
        s.vES = QStringLiteral("S");
        // The context gets a second connection from openAnother(), while the rows below are seeded
        // through conn().
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
        auto& db = conn();
        db.execute("INSERT INTO empresa (filial, descmax, bloqndisp, altprlista, vlnf) VALUES ('01', 0, 0, 0, 'V')");
        db.execute("INSERT INTO base (margem, obs) VALUES (0, '')");
        db.execute("INSERT INTO us (nome, admin) VALUES ('ANA', 0)");
        // The doubled apostrophe escapes the quote inside the SQL string; ED0001 is type F and is
        // the publisher and supplier of every product added by addProduct.
        db.execute("INSERT INTO cliforn (codigo, tipo, nome, shortn, descn, desccli) VALUES "
                   "('000001', 'C', 'CONSUMIDOR', '', 0, 0), ('000077', 'C', 'LIVRARIA D''ÁVILA', '', 5, 0), "
                   "('ED0001', 'F', 'EDITORA BETA', 'BETA', 0, 0)");
        // Sell price 45, list 50, cost 0, no discount, 5 units available.
        addProduct("000100", "45", "50", "0", 0, 5);
        engine = std::make_unique<zc::orders::OrderEngine>(*ctx);
        // A header exists before any test checks a line.
        engine->NewOrderHeader();
    }
    void TearDown() override {
        // The engine was built from *ctx, so it is released before the context.
        engine.reset();
        ctx.reset();
        DbTest::TearDown();
    }

    void addProduct(const char* nbook, const char* sellpr, const char* list, const char* cost, double disc, int disp,
                    const char* moeda = "R$") {
        // The ISBN is the prefix "97885" joined to nbook, e.g. 000100 gives 97885000100, so each
        // product gets a distinct ISBN.
        conn().execute("INSERT INTO livros (nbook, isbn1, author, title, edition, ano, publisher, supplier, moeda, "
                       "tpprod, di, list, sellpr, prcusto, disc, desccli) VALUES (:n, :i, 'ECO', 'O NOME DA ROSA', "
                       "'2', '2020', 'ED0001', 'ED0001', :m, 'L', 'D', :l, :s, :c, :d, 0)",
                       {{":n", nbook}, {":i", QStringLiteral("97885") + nbook}, {":m", moeda},
                        {":l", Mn(list).toSqlText()}, {":s", Mn(sellpr).toSqlText()}, {":c", Mn(cost).toSqlText()},
                        {":d", disc}});
        // Stock is booked on branch 01, the branch of the session.
        conn().execute("INSERT INTO estoque (nbook, filial, disp, dp) VALUES (:n, '01', :d, 0)",
                       {{":n", nbook}, {":d", disp}});
    }
    void setLimits(double descmax, double margem, bool admin, bool bloqndisp = false) {
        // These updates have no WHERE clause and change every row; SetUp seeds one row in each
        // table.
        conn().execute("UPDATE empresa SET descmax = :d, bloqndisp = :b", {{":d", descmax}, {":b", bloqndisp ? 1 : 0}});
        conn().execute("UPDATE base SET margem = :m", {{":m", margem}});
        conn().execute("UPDATE us SET admin = :a", {{":a", admin ? 1 : 0}});
    }
    // Starts from the session's document and sets the customer, state RJ and operation 2.
    zc::orders::LineDocument saleTo(const char* customer) {
        auto d = zc::orders::LineDocument::fromSession(ctx->session());
        d.vCF = QString::fromLatin1(customer);
        d.vUF = QStringLiteral("RJ");
        d.vOP = QStringLiteral("2");
        return d;
    }

    std::unique_ptr<zc::core::AppContext> ctx;
    std::unique_ptr<zc::orders::OrderEngine> engine;
};

// Records what the checks say and answers their questions.
class ScriptedLineUi : public zc::orders::LineCheckUi {
public:
    // Keeps every refusal text, but only the focus field of the latest one.
    void refuse(const QString& text, Field focus) override {
        refusals << text;
        lastFocus = focus;
    }
    // Records whether the check preselected No, then returns the preset answer.
    bool confirm(const QString& text, bool noByDefault) override {
        questions << text;
        noPreselected.push_back(noByDefault);
        return answer;
    }
    // Uses the same question log as confirm, so tests see both kinds of question in the order they
    // were asked.
    Duplicate askDuplicate(const QString& text) override {
        questions << text;
        return duplicate;
    }
    QStringList refusals, questions;
    std::vector<bool> noPreselected;
    Field lastFocus = Field::Quantity;
    bool answer = true;
    Duplicate duplicate = Duplicate::AddToExisting;
};
