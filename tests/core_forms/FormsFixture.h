/*
 * Base fixture for the database form tests. SetUp builds an AppContext on a connection of its own
 * once the base DbTest is ready, and TearDown releases it before the base fixture tears down.
 * createParties makes a t_cliforn table whose rows test the party kind, the tipo_cli filter and
 * quoting in names.
 */
#pragma once
// Database fixture for the forms: an application context on this test's database (its own
// connection, as the program has), and the few tables a test needs.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <memory>

class FormsDbTest : public zc::test::DbTest {
protected:
    // When the base setup skipped or failed, ctx stays null.
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx = std::make_unique<zc::core::AppContext>(openAnother());
    }
    // The context goes first, before the base fixture's own teardown.
    void TearDown() override {
        ctx.reset();
        DbTest::TearDown();
    }
    // The key is (codigo, tipo), so 000002 exists as both customer C and supplier F. 000010 exists
    // only as kind X, and 000003 is the only customer with tipo_cli I. The apostrophe in a name
    // checks quoting, and rows go in through bound values.
    void createParties() {
        conn().execute("CREATE TABLE t_cliforn (codigo VARCHAR(6) NOT NULL, tipo CHAR(1) NOT NULL, nome VARCHAR(60), "
                       "tipo_cli CHAR(1), PRIMARY KEY (codigo, tipo))");
        const char* rows[][4] = {{"000001", "C", "CONSUMIDOR", "N"},       {"000002", "C", "D'ÁVILA LIVROS", "N"},
                                 {"000003", "C", "ESCOLA ALFA", "I"},      {"000002", "F", "EDITORA BETA", "N"},
                                 {"000010", "X", "FILIAL CENTRO", "N"},    {"000004", "C", "DISTRIBUIDORA GAMA", "N"}};
        for (const auto& r : rows)
            conn().execute("INSERT INTO t_cliforn (codigo, tipo, nome, tipo_cli) VALUES (:c, :t, :n, :k)",
                           {{":c", r[0]}, {":t", r[1]}, {":n", QString::fromUtf8(r[2])}, {":k", r[3]}});
    }
    std::unique_ptr<zc::core::AppContext> ctx;
    zc::core::MessageCapture messages;
};
