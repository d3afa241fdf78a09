/*
 * Extends the parties fixture with two sellers, their exam customer accounts, a plain customer,
 * two schools (one per seller) and two products of the same publisher. SetUp inserts these rows
 * after the base fixture has set up, but only when that setup was neither skipped nor failed.
 * addOrder writes an order header and its lines and returns each line's nreg for tests to link or
 * update; intOf and textOf read one scalar.
 */
#pragma once
// The parties fixture plus two sellers with their exam accounts: V1 (VERA, 2 %, account CV1) and V2
// (VITOR, 4 %, account CV2), both of branch "001", a school of V2 and a customer.

#include "PartiesFixture.h"

class SellersDbTest : public PartiesDbTest {
protected:
    void SetUp() override {
        PartiesDbTest::SetUp();
        // Without this return the inserts would run against a database the base fixture never
        // prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        const char* rows[] = {
            "INSERT INTO vendedor (codigo, nome, comissao, ativo, filial, cod_cliente, tpcomissao) VALUES "
            "('V1', 'VERA', 2, 1, '001', 'CV1', 0), ('V2', 'VITOR', 4, 1, '001', 'CV2', 0)",
            "INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('CV1', 'C', 'VERA EXAME', 'RJ'), ('CV2', 'C', 'VITOR EXAME', 'RJ'), "
            "('000100', 'C', 'JOSE DA SILVA', 'RJ')",
            "INSERT INTO cliforn (codigo, tipo, nome, estado, tipo_cli, vendedor, cidade) VALUES "
            "('000900', 'C', 'ESCOLA ALFA', 'RJ', 'I', 'V2', 'NITEROI'), ('000800', 'C', 'ESCOLA BETA', 'RJ', 'I', 'V1', 'RIO')",
            "INSERT INTO livros (nbook, title, publisher, list, sellpr, tpprod, moeda, statcd, ativo, cst) VALUES "
            "('000011', 'DOM CASMURRO', 'ED0001', 30, 30, 'L', 'R$', '', 1, '10'), "
            "('000012', 'VIDAS SECAS', 'ED0001', 25, 25, 'L', 'R$', '', 1, '20')",
        };
        for (const char* sql : rows) conn().execute(QString::fromUtf8(sql));
    }
    // An order header and its lines; returns the nreg of each line in order.
    QList<int> addOrder(int nped, const char* op, const char* cliforn, const char* vendedor,
                        std::initializer_list<std::tuple<const char*, int, int>> lines, double vlped = 0, const char* bx = nullptr) {
        // Every header gets commission 2 and the same dtped; bx stays NULL unless given.
        conn().execute("INSERT INTO ctr (nped, op, cliforn, tipo, vendedor, comissao, vlped, dtped, bx) "
                       "VALUES (:n, :op, :c, 'C', :v, 2, :vl, :d, :bx)",
                       {{":n", nped}, {":op", op}, {":c", cliforn}, {":v", vendedor}, {":vl", vlped}, {":d", QDate(2026, 5, 4)},
                        {":bx", bx ? QVariant(QString::fromLatin1(bx)) : QVariant()}});
        QList<int> out;
        // Each tuple is (nbook, qtde, qtbaixa); list and unit price are both 30 on every line.
        for (const auto& [nbook, qtde, qtbaixa] : lines) {
            conn().execute("INSERT INTO movcli (nped, nbook, qtde, qtbaixa, prlista, prunit) VALUES (:n, :b, :q, :qb, 30, 30)",
                           {{":n", nped}, {":b", nbook}, {":q", qtde}, {":qb", qtbaixa}});
            // The highest nreg right after each insert is taken as that line's nreg.
            out << conn().scalar("SELECT MAX(nreg) FROM movcli").toInt();
        }
        return out;
    }
    int intOf(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p).toInt(); }
    // Trims surrounding spaces from the value before returning it.
    QString textOf(const QString& sql, const zc::db::Params& p = {}) { return conn().scalar(sql, p).toString().trimmed(); }
};
