/*
 * Gives the lookup tests a LookupTest base: SetUp builds ctx after DbTest setup, and TearDown
 * drops ctx before DbTest's own teardown runs. newContext opens further connections, so a test can
 * act as several workstations at once. The add* helpers insert livros, estoque and cliforn rows
 * through ctx's connection, and count reports table sizes.
 */
#pragma once
// A database test with an application context of its own (user TESTE, branch 01) and helpers that
// write the few rows the lookups read.

#include "common/DbFixture.h"
#include "core/AppContext.h"
#include "platform/db/Connection.h"

#include <memory>

namespace zc::test {

class LookupTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // When the base fixture skipped or failed, no context is built, and ctx stays null.
        if (IsSkipped() || HasFatalFailure()) return;
        ctx = newContext(QStringLiteral("TESTE"));
    }
    void TearDown() override {
        // ctx is released first, so the context and its connection are gone before the base
        // fixture tears down.
        ctx.reset();
        DbTest::TearDown();
    }

    // Another workstation: its own connection and session.
    std::unique_ptr<core::AppContext> newContext(const QString& user, const QString& filial = QStringLiteral("01")) {
        // The session gets the given user and branch; vNCaixa is always "01".
        core::Session s;
        s.vUsuario = user;
        s.vFilial = filial;
        s.vNCaixa = QStringLiteral("01");
        // Each context gets its own connection from openAnother, so calls made through it act like
        // another workstation.
        return std::make_unique<core::AppContext>(openAnother(), s);
    }

    // db() dereferences ctx, so it can only be used while ctx is set, for example not between
    // ctx.reset() and its reassignment.
    db::Connection& db() { return ctx->db(); }

    void addProduct(const QString& nbook, const QString& isbn, const QString& title, const QString& author = {},
                    bool ativo = true, const QString& statcd = {}, const QString& publisher = {}) {
        // The author is written to both author and autor. list and sellpr are fixed at 50 and 45,
        // and an empty statcd becomes NULL.
        db().execute(QStringLiteral("INSERT INTO livros (nbook, isbn1, title, author, autor, ativo, statcd, publisher, list, sellpr) "
                                    "VALUES (:n, :i, :t, :a, :a2, :at, :s, :p, 50, 45)"),
                     {{":n", nbook}, {":i", isbn}, {":t", title}, {":a", author}, {":a2", author}, {":at", ativo},
                      {":s", statcd.isEmpty() ? QVariant() : QVariant(statcd)}, {":p", publisher}});
    }
    void addStock(const QString& nbook, int disp, const QString& locest = {}, const QString& filial = QStringLiteral("01")) {
        db().execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, reserva, locest) VALUES (:n, :f, :d, 0, :l)"),
                     {{":n", nbook}, {":f", filial}, {":d", disp}, {":l", locest}});
    }
    void addParty(const QString& codigo, const QString& tipo, const QString& nome, const db::Params& extra = {}) {
        db().execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome) VALUES (:c, :t, :n)"),
                     {{":c", codigo}, {":t", tipo}, {":n", nome}});
        // Each extra column is set with its own UPDATE. The column name is formatted into the SQL
        // text, and only the value is bound.
        for (const auto& [col, value] : extra)
            db().execute(QStringLiteral("UPDATE cliforn SET %1 = :v WHERE codigo = :c AND tipo = :t").arg(col),
                         {{":v", value}, {":c", codigo}, {":t", tipo}});
    }
    // The table name is formatted into the SQL, so it must be a plain identifier.
    int count(const QString& table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }

    std::unique_ptr<core::AppContext> ctx;
};

}  // namespace zc::test
