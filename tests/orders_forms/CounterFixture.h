/*
 * Gives each counter-form test a database with branch 001's company row, one user, two payment
 * forms, several customers, a supplier, a second branch and two products with stock, then builds
 * an AppContext over a separate connection with a sale session for user MARIA. Tests work through
 * ctx, take the day from its clock through today, and change single rows with the helpers;
 * TearDown destroys the context before the base class tears down.
 */
#pragma once
// A branch "001" with its company row, the consumer and a few customers and products, and a context
// of its own connection, as the program has.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QDate>
#include <memory>

class CounterDbTest : public zc::test::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Nothing is inserted when the base setup skipped the test or failed.
        if (IsSkipped() || HasFatalFailure()) return;
        // Stock figures the item tests depend on: 000010 has 3 available plus 1 in dp and none
        // reserved, 000020 has 10 available with 2 reserved; the weights 1000 and 500 feed the
        // net-weight test.
        const char* rows[] = {
            "INSERT INTO base (obs) VALUES ('')",
            "INSERT INTO empresa (filial, estado, nfe, shortnped, bloqatraso, tolatraso, bloqndisp) "
            "VALUES ('001', 'RJ', 1, 0, 0, 0, 0)",
            "INSERT INTO us (nome, admin, cadliv) VALUES ('MARIA', 0, 0)",
            "INSERT INTO fpg (codigo, nome, dc, ativo) VALUES ('R$', 'DINHEIRO', 'C', 1)",
            "INSERT INTO fpg (codigo, nome, dc, ativo) VALUES ('BR', 'BOLETO', 'C', 1)",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, fj) VALUES ('000001', 'C', 'CONSUMIDOR', 'RJ', 'F')",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, fj, cgc, inscr, limite) "
            "VALUES ('000100', 'C', 'LIVRARIA D''ÁVILA', 'SP', 'J', '11222333000181', '123', 100)",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, fj, condpg, fpg) "
            "VALUES ('000200', 'C', 'ANA PRAZO', 'RJ', 'F', '3 X 30', '')",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, spc) VALUES ('000300', 'C', 'JOÃO SPC', 'RJ', 1)",
            "INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('ED0001', 'F', 'EDITORA UM', 'SP')",
            "INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('002', 'X', 'FILIAL DOIS', 'RJ')",
            "INSERT INTO tipo_produto (codigo, classfisc) VALUES ('L', '49019900')",
            "INSERT INTO livros (nbook, isbn1, title, author, list, sellpr, tpprod, moeda, statcd, peso, ativo) "
            "VALUES ('000010', '9788500000010', 'O NOME DA ROSA', 'ECO', 50, 50, 'L', 'R$', '', 1000, 1)",
            "INSERT INTO livros (nbook, isbn1, title, author, list, sellpr, tpprod, moeda, statcd, peso, ativo) "
            "VALUES ('000020', '9788500000027', 'DOM CASMURRO', 'ASSIS', 30, 30, 'L', 'R$', 'X', 500, 1)",
            "INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('000010', '001', 3, 1, 0)",
            "INSERT INTO estoque (nbook, filial, disp, dp, reserva) VALUES ('000020', '001', 10, 0, 2)",
        };
        // Read as UTF-8 so the accented names are stored as written.
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
        zc::core::Session s;
        s.vFilial = QStringLiteral("001");
        s.vUsuario = QStringLiteral("MARIA");
        s.vSNFisc = QStringLiteral("1");
        s.Op = QStringLiteral("Venda");
        s.vTipoCF = QStringLiteral("CL");
        s.vES = QStringLiteral("S");
        // The context gets its own connection from openAnother rather than the test's conn(),
        // together with the session built above.
        ctx = std::make_unique<zc::core::AppContext>(openAnother(), s);
        // Tests use this date rather than the system date so they agree with the context's clock.
        today = ctx->clock().pegaData();
    }
    void TearDown() override {
        // The context is released first so that its connection is gone before the base teardown
        // runs.
        ctx.reset();
        DbTest::TearDown();
    }
    // An open customer instalment by slip.
    void addInstalment(const char* customer, const QDate& due, int value) {
        conn().execute("INSERT INTO movfin (tipo, dc, cliforn, filial, fpg, baixa, dtpgto, vlpgto) "
                       "VALUES ('C', 'C', :c, '001', 'BR', 'N', :d, :v)",
                       {{":c", customer}, {":d", due}, {":v", value}});
    }
    // The column name goes into the SQL text because only values can be bound; callers pass fixed
    // column names.
    void setCompany(const char* column, int value) {
        conn().execute(QStringLiteral("UPDATE empresa SET %1 = :v WHERE filial = '001'").arg(QLatin1String(column)),
                       {{":v", value}});
    }
    std::unique_ptr<zc::core::AppContext> ctx;
    QDate today;
};
