/*
 * Implements the picking fixture. SetUp seeds branch 01 with a company, two users, five parties
 * and three books, each book with a zero-stock row in location A1. It then opens a context on a
 * separate connection as the first user in branch 01. addQuote and addBranchOrder write one order
 * header into ctrped and one detail row per line into orc or pedfil, and setStock rewrites a
 * product's stock in branch 01. These helpers write through conn(), so they are called after
 * SetUp.
 */
#include "PickingFixture.h"

#include "platform/db/Query.h"

namespace zc::test {

void PickingTest::SetUp() {
    DbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db::Connection& db = conn();
    db.execute("INSERT INTO empresa (filial, nome) VALUES ('01', 'Matriz Livros')");
    // The two users differ in admin and vcli, which the invoicing test uses to refuse the second
    // one.
    db.execute("INSERT INTO us (nome, senha, filial, admin, vcli) VALUES ('ANA', 'x', '01', 1, 1)");
    db.execute("INSERT INTO us (nome, senha, filial, admin, vcli) VALUES ('BIA', 'x', '01', 0, 0)");
    // Two branches (tipo X), two customers (C) and a publisher (F), and only the publisher gets
    // the short name EDUM.
    const char* parties[][4] = {{"01", "X", "Matriz", ""},
                                {"02", "X", "Filial Sul", ""},
                                {"000100", "C", "Livraria Alfa", "Rua A"},
                                {"000200", "C", "Livraria Beta", "Rua B"},
                                {"ED0001", "F", "Editora Um", ""}};
    for (const auto& p : parties)
        db.execute("INSERT INTO cliforn (codigo, tipo, nome, endereco, shortn, fj) VALUES (:c, :t, :n, :e, :s, 'J')",
                   {{":c", p[0]}, {":t", p[1]}, {":n", p[2]}, {":e", p[3]}, {":s", QString(p[1]) == "F" ? "EDUM" : ""}});
    // Columns are nbook, isbn, title, edition and author, and only the first book has an edition.
    const char* books[][5] = {{"000001", "9788500000011", "DOM CASMURRO", "2", "ASSIS"},
                              {"000002", "9788500000028", "IRACEMA", "", "ALENCAR"},
                              {"000003", "9788500000035", "O CORTICO", "", "AZEVEDO"}};
    for (const auto& b : books) {
        db.execute("INSERT INTO livros (nbook, isbn1, publisher, title, edition, author, ano, ativo) VALUES (:b, :i, 'ED0001', :t, :e, :a, '2020', 1)",
                   {{":b", b[0]}, {":i", b[1]}, {":t", b[2]}, {":e", b[3]}, {":a", b[4]}});
        // Every book starts with no available and no separated stock in branch 01.
        db.execute("INSERT INTO estoque (nbook, filial, disp, qtsep, locest) VALUES (:b, '01', 0, 0, 'A1')", {{":b", b[0]}});
    }
    core::Session s;
    s.vUsuario = QStringLiteral("ANA");
    s.vFilial = QStringLiteral("01");
    m_ctx = std::make_unique<core::AppContext>(openAnother(), s);
}

void PickingTest::TearDown() {
    m_ctx.reset();
    DbTest::TearDown();
}

int PickingTest::addQuote(int nped, const QString& cliforn, const QDateTime& dtautoriza, const QList<OrderLine>& lines,
                          const QString& env, const QString& fpg) {
    // The header is an order of type O in branch 01, dated with the day of the authorisation, with
    // a value of 100.
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env, dtautoriza, vendedor, fpg, vlped) "
                   "VALUES (:n, 'O', :c, '01', :d, :env, :a, 'VEND1', :fpg, 100)",
                   {{":n", nped}, {":c", cliforn}, {":d", dtautoriza.date()}, {":env", env}, {":a", dtautoriza}, {":fpg", fpg}});
    int first = 0;
    for (const OrderLine& l : lines) {
        conn().execute("INSERT INTO orc (nped, nbook, filial, shortn, qtde, qtbaixa, qtsep, env, baixa) "
                       "VALUES (:n, :b, '01', 'EDUM', :q, :qb, :qs, 1, :bx)",
                       {{":n", nped}, {":b", l.nbook}, {":q", l.qtde}, {":qb", l.qtbaixa}, {":qs", l.qtsep}, {":bx", l.baixa}});
        // The row just written is taken as orc's largest nreg.
        const int nreg = conn().scalar("SELECT MAX(nreg) FROM orc").toInt();
        // With no lines, first stays 0 and that is what is returned.
        if (!first) first = nreg;
    }
    return first;
}

int PickingTest::addBranchOrder(int nped, const QDateTime& dtautoriza, const QList<OrderLine>& lines) {
    // Branch 02's order is written under party 01 with env E, and the fpg column is left out.
    conn().execute("INSERT INTO ctrped (nped, op, cliforn, filial, dtped, env, dtautoriza, vendedor) "
                   "VALUES (:n, 'X', '01', '02', :d, 'E', :a, 'VEND1')",
                   {{":n", nped}, {":d", dtautoriza.date()}, {":a", dtautoriza}});
    int first = 0;
    for (const OrderLine& l : lines) {
        // Branch order lines go into pedfil under branch 02 and have no baixa column.
        conn().execute("INSERT INTO pedfil (nped, nbook, filial, shortn, qtde, qtbaixa, qtsep, env) VALUES (:n, :b, '02', 'EDUM', :q, :qb, :qs, 1)",
                       {{":n", nped}, {":b", l.nbook}, {":q", l.qtde}, {":qb", l.qtbaixa}, {":qs", l.qtsep}});
        const int nreg = conn().scalar("SELECT MAX(nreg) FROM pedfil").toInt();
        if (!first) first = nreg;
    }
    return first;
}

void PickingTest::setStock(const QString& nbook, int disp, int dp) {
    // Only updates, so the product must already have the branch 01 stock row that SetUp writes.
    // Leaving dp out resets it to 0.
    conn().execute("UPDATE estoque SET disp = :d, dp = :dp WHERE nbook = :b AND filial = '01'", {{":d", disp}, {":dp", dp}, {":b", nbook}});
}

}  // namespace zc::test
