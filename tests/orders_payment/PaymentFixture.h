/*
 * Fixture for payment-entry tests built on DbTest. SetUp gives the AppContext its own connection
 * from openAnother() and seeds the tables through conn(). Only then does it build the PaymentEntry
 * from that context, and TearDown releases the entry before the context. Tests build a
 * PaymentSetup with sale() and work through pay.
 */
#pragma once
// A sale being paid on a test database: payment methods of every kind, a consumer, a customer with
// its seller and payment condition, a holiday, and a payment entry dated Monday 2 March 2026.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "orders/PaymentEntry.h"

#include <memory>

// Parses decimal text into Money. The result of parse is not checked, so text it rejects yields
// whatever parse left in the default-constructed value.
inline zc::Money Mn(const char* text) {
    zc::Money m;
    zc::Money::parse(QString::fromLatin1(text), &m);
    return m;
}

class PaymentTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Stops when the base fixture skipped the test or failed fatally, which leaves ctx and pay
        // null.
        if (IsSkipped() || HasFatalFailure()) return;
        zc::core::Session s;
        s.vUsuario = QStringLiteral("ANA");
        s.vFilial = QStringLiteral("01");
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
        auto& db = conn();
        db.execute("INSERT INTO base (codigo, obs, parc_unica) VALUES ('', '', 1)");
        db.execute("INSERT INTO vendedor (codigo, nome, comissao) VALUES ('V01', 'VERA', 2), ('ANA', 'ANA', 1)");
        // Three customers: one with no seller, one whose seller V01 exists, and one whose seller
        // XX has no vendedor row and which carries its own payment condition.
        db.execute("INSERT INTO cliforn (codigo, tipo, nome, vendedor, condpg) VALUES "
                   "('000001', 'C', 'CONSUMIDOR', '', ''), ('000077', 'C', 'LIVRARIA', 'V01', ''), "
                   "('000088', 'C', 'ESCOLA', 'XX', '3N030060090')");
        // codigo, tipopg, parc, ctarec, prazo1, prazo2
        db.execute("INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, parc, ctarec, prazo1, prazo2) VALUES "
                   "('R$', 'DINHEIRO', 'C', 1, 'R$', 'N', 0, NULL, NULL), "
                   "('OU', 'OUTROS', 'C', 1, 'OU', 'N', 0, NULL, NULL), "
                   "('CH', 'CHEQUE', 'C', 1, 'CH', 'S', 1, NULL, NULL), "
                   "('BR', 'BOLETO', 'C', 1, 'BR', 'S', 1, NULL, NULL), "
                   "('DC', 'DUPLICATA', 'C', 1, 'DC', 'S', 1, NULL, NULL), "
                   "('CC', 'CARTAO', 'C', 1, 'CC', 'S', 0, 30, NULL), "
                   "('CD', 'DEBITO', 'C', 1, 'CC', 'N', 0, NULL, NULL)");
        db.execute("INSERT INTO feriados (dtferiado, nome) VALUES (:d, 'TRABALHO')", {{":d", QDate(2026, 5, 1)}});
        pay = std::make_unique<zc::orders::PaymentEntry>(*ctx);
    }
    void TearDown() override {
        // pay was built from *ctx, so it is released first.
        pay.reset();
        ctx.reset();
        DbTest::TearDown();
    }

    // Money arguments are text parsed by Mn. The seller name and the issue date are the same for
    // every call.
    zc::orders::PaymentSetup sale(const char* method, const char* value, int parc = 1, const char* party = "000077",
                                  const char* st = "0", const char* sinal = "0") const {
        zc::orders::PaymentSetup s;
        s.method = QString::fromUtf8(method);
        s.party = QString::fromLatin1(party);
        s.saleValue = Mn(value);
        s.st = Mn(st);
        s.downPayment = Mn(sinal);
        s.instalments = parc;
        s.seller = QStringLiteral("Vendedor");
        s.issueDate = kIssue;
        return s;
    }

    static inline const QDate kIssue = QDate(2026, 3, 2);
    std::unique_ptr<zc::core::AppContext> ctx;
    std::unique_ptr<zc::orders::PaymentEntry> pay;
};
