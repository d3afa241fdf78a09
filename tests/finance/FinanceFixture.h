/*
 * Shared database fixture for the finance tests. SetUp opens a second connection inside an
 * AppContext whose session is user ANA at branch "01" with register "1". It then seeds one base
 * row, the company, two customers, six payment methods and a bank, and adds one overdue slip
 * instalment for customer 000077. Mn turns a literal into Money. addInstalment writes more
 * instalments of that customer and returns their nreg. TearDown releases the context before the
 * base class tears the database down.
 */
#pragma once
// A customer with one open slip instalment of 100,00 at branch "01", the payment methods of a
// settlement (cash, cheque, card, customer credit) and a company with its letterhead data.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "platform/types/Money.h"

#include <memory>

// The result of parse is not checked, so a text that does not parse gives back m as it stands
// after default construction.
inline zc::Money Mn(const char* text) {
    zc::Money m;
    zc::Money::parse(QString::fromLatin1(text), &m);
    return m;
}

class FinanceTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        zc::core::Session s;
        s.vUsuario = QStringLiteral("ANA");
        s.vFilial = QStringLiteral("01");
        s.vNCaixa = QStringLiteral("1");
        // The context gets its own connection from openAnother(), separate from the conn() the
        // tests use to seed and check rows.
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
        // today comes from the application clock rather than the system date, so due dates line up
        // with what the code under test sees as today.
        today = ctx->clock().pegaData();
        auto& db = conn();
        db.execute("INSERT INTO base (codigo, obs, parc_unica) VALUES ('1', '', 0)");
        db.execute("INSERT INTO empresa (filial, nome, razsocial, cgc, cidade) VALUES "
                   "('01', 'LIVRARIA CENTRAL', 'LIVRARIA CENTRAL LTDA', '11.222.333/0001-81', 'São Paulo')");
        db.execute("INSERT INTO cliforn (codigo, tipo, nome, endereco, num, cidade, estado, cep, cgc, contato) VALUES "
                   "('000001', 'C', 'CONSUMIDOR', '', '', '', '', '', '', ''), "
                   "('000077', 'C', 'ESCOLA ALFA', 'RUA DAS FLORES', '10', 'CAMPINAS', 'SP', '13010-000', "
                   "'12.345.678/0001-95', 'MARTA')");
        db.execute("INSERT INTO fpg (codigo, nome, dc, ativo, tipopg, parc, ctarec, prazo1, prazo2) VALUES "
                   "('R$', 'DINHEIRO', 'C', 1, 'R$', 'N', 0, NULL, NULL), "
                   "('CH', 'CHEQUE', 'C', 1, 'CH', 'S', 0, NULL, NULL), "
                   "('CC', 'CARTAO', 'C', 1, 'CC', 'S', 0, 30, NULL), "
                   "('CL', 'CREDITO CLIENTE', 'C', 1, 'OU', 'N', 0, NULL, NULL), "
                   "('OU', 'OUTROS', 'C', 1, 'OU', 'N', 0, NULL, NULL), "
                   "('BR', 'BOLETO', 'C', 1, 'BR', 'S', 1, NULL, NULL)");
        db.execute("INSERT INTO bancos (codigo, nome) VALUES ('001', 'BANCO DO BRASIL')");
        // Order 500, note 1234, a 100,00 "BR" slip due ten days before today, so it is already
        // overdue when a test starts.
        addInstalment(500, 1234, "BR", "100", today.addDays(-10));
    }
    void TearDown() override {
        // The context is dropped first so its connection is gone before DbTest::TearDown runs.
        ctx.reset();
        DbTest::TearDown();
    }
    int addInstalment(int nped, int nf, const char* fpg, const char* value, const QDate& due) {
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, nped, fpg, baixa, dtlcto, dtvencto, dtpgto, vlvencto, "
                       "vlpgto, nf, serie, nrobanco, descricao, vendedor, comissao) VALUES ('C', 'C', '000077', '01', :n, :fpg, "
                       "'N', :d, :d2, :d3, :v, :v2, :nf, '1', :nrob, 'NE 1234 ESCOLA ALFA', 'V01', 2)",
                       {{":n", nped}, {":fpg", QString::fromLatin1(fpg)}, {":d", due}, {":d2", due}, {":d3", due},
                        {":v", QVariant::fromValue(Mn(value))}, {":v2", QVariant::fromValue(Mn(value))}, {":nf", nf},
                        {":nrob", QStringLiteral("00012345678")}});
        // The new row's number is read back as the highest nreg, which relies on nreg growing with
        // each insert.
        return conn().scalar("SELECT MAX(nreg) FROM movfin").toInt();
    }
    std::unique_ptr<zc::core::AppContext> ctx;
    QDate today;
};
