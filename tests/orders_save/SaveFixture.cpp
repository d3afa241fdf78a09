/*
 * Seeds the shared data for the order-save tests and gives them a context, engine builders and
 * snapshot helpers. SeedSaveData loads configuration, parties, five products, three payment
 * methods and a seller with commission rules. SaveTest::SetUp seeds through the fixture's
 * connection, then builds an AppContext over a second connection with user ANA, branch 001 and
 * till 01. Saves therefore run apart from the connection that count, value and SnapshotSaveTables
 * read from. order() builds an OrderEngine from given lines, and SnapshotSaveTables renders the
 * tables a save writes as sorted text, so a before/after comparison is a plain string compare.
 */
#include "SaveFixture.h"

#include <QSqlRecord>

namespace zc::test {

void SeedSaveData(db::Connection& db) {
    // All five products share publisher ED0001, which has a comeditora rule for VEND1. Only 000011
    // also has a product rule in comprod.
    const QStringList rows = {
        "INSERT INTO base (obs, parc_unica, retsimbcgr, simulanfe) VALUES ('5AN', 1, 1, 0)",
        "INSERT INTO empresa (filial, nfe, contingencia, cont_nfce, dirnfe) VALUES ('001', 1, 0, 0, '/nfe/')",
        "INSERT INTO cliforn (codigo, tipo, nome, estado, limite) VALUES ('000100', 'C', 'José da Silva', 'SP', 0)",
        "INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('000001', 'C', 'Consumidor', 'SP')",
        "INSERT INTO cliforn (codigo, tipo, nome, estado, ddd, shortn) VALUES ('ED0001', 'F', 'Editora Um', 'SP', '1.5', 'EDUM')",
        "INSERT INTO cliforn (codigo, tipo, nome, estado) VALUES ('002', 'X', 'Filial Dois', 'SP')",
        "INSERT INTO tipo_produto (codigo, classfisc) VALUES ('L', '49019900')",
        "INSERT INTO livros (nbook, title, publisher, list, sellpr, prcusto, disc, tpprod, moeda, cst, di) VALUES "
        "('000011', 'Livro A', 'ED0001', 50, 50, 20, 0, 'L', 'R$', 'S01', 'D')",
        "INSERT INTO livros (nbook, title, publisher, list, sellpr, prcusto, disc, tpprod, moeda, cst, di) VALUES "
        "('000012', 'Livro B', 'ED0001', 40, 40, 10, 0, 'L', 'R$', 'S01', 'D')",
        "INSERT INTO livros (nbook, title, publisher, list, sellpr, prcusto, disc, tpprod, moeda, cst, di) VALUES "
        "('000013', 'Livro C', 'ED0001', 30, 30, 10, 0, 'L', 'R$', 'S01', 'D')",
        "INSERT INTO livros (nbook, title, publisher, list, sellpr, prcusto, disc, tpprod, moeda, cst, di) VALUES "
        "('000014', 'Livro D', 'ED0001', 20, 20, 5, 0, 'L', 'R$', 'S01', 'D')",
        "INSERT INTO livros (nbook, title, publisher, list, sellpr, prcusto, disc, tpprod, moeda, cst, di) VALUES "
        "('000015', 'Livro E', 'ED0001', 10, 10, 5, 0, 'L', 'R$', 'S01', 'D')",
        "INSERT INTO fpg (codigo, nome, ctarec, conta, prazo1, prazo2) VALUES ('R$', 'Dinheiro', 0, '1.1', 0, 0)",
        "INSERT INTO fpg (codigo, nome, ctarec, conta, prazo1, prazo2) VALUES ('BR', 'Boleto', 1, '1.2', 30, 30)",
        "INSERT INTO fpg (codigo, nome, ctarec, conta, prazo1, prazo2) VALUES ('CL', 'Crédito', 0, '1.3', 0, 0)",
        "INSERT INTO vendedor (codigo, nome, comissao, tpcomissao) VALUES ('VEND1', 'Vendedor', 3, 1)",
        "INSERT INTO comeditora (vendedor, editora, descmin, descmax, comissao) VALUES ('VEND1', 'ED0001', 15, 30, 7)",
        "INSERT INTO comprod (vendedor, nbook, descmin, descmax, comissao) VALUES ('VEND1', '000011', 0, 10, 5)",
    };
    // The statements run one at a time, in list order, with no parameters.
    for (const QString& r : rows) db.execute(r);
}

QString SnapshotSaveTables(db::Connection& db) {
    // Only these tables are compared. A save that writes a table missing from this list would go
    // unnoticed by the snapshot.
    static const char* const kTables[] = {"ctr",   "movcli", "movfor",  "movfil", "estoque", "movfin",  "caixa",
                                          "credcl", "credff", "pedfor", "pedfil", "orc",     "reserva", "ctrped",
                                          "livros", "nfexp",  "difped", "numeracao", "nfiscal", "ctrdfe"};
    QString out;
    for (const char* t : kTables) {
        // SELECT * takes every column in table order, so a column added to a table shows up in the
        // text without changing this code.
        db::Query q(db, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
        q.exec();
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                // dtatu is the stamp of the last change; compare the counters, not the clock.
                if (q.record().fieldName(i) == QLatin1String("dtatu")) continue;
                // A NULL value and an empty string both become empty text here, so the snapshot
                // cannot tell them apart.
                cells << q.value(i).toString();
            }
            rows << cells.join(u'|');
        }
        // Sorting makes the text independent of the order in which the database returns rows.
        rows.sort();
        // Each table gives its name, then its rows, one per line. An empty table gives the name
        // followed by an empty line, so "ctr\n\n" still records that ctr had no rows.
        out += QLatin1String(t) + QLatin1Char('\n') + rows.join(u'\n') + QLatin1Char('\n');
    }
    return out;
}

orders::AuxPed SaveLine(const QString& nbook, int qtde, double prlista, double prunit, const QString& opant, int nregant) {
    orders::AuxPed l;
    l.NBOOK = nbook;
    l.QTDE = qtde;
    l.PRLISTA = Money::fromDouble(prlista);
    l.PRUNIT = Money::fromDouble(prunit);
    // VALOR is worked out in Money after conversion, e.g. 3 x 10.00 gives 30.00.
    l.VALOR = l.PRUNIT * int64_t(qtde);
    // DESCONTO is a percentage computed from the doubles: prlista 50 and prunit 40 give
    // (50-40)/50*100 = 20. A zero list price gives 0 instead of dividing by zero.
    l.DESCONTO = prlista == 0 ? 0 : (prlista - prunit) / prlista * 100;
    l.DI = QStringLiteral("D");
    l.TPPROD = QStringLiteral("L");
    // With the header defaults, OPANT stays empty and NREGANT stays 0.
    l.OPANT = opant;
    l.NREGANT = nregant;
    return l;
}

// Sets only these four session fields and leaves user, branch and till as they were.
void SetSession(core::Session& s, const QString& op, const QString& mode, const QString& es, const QString& tipoCF) {
    s.vOP = op;
    s.Op = mode;
    s.vES = es;
    s.vTipoCF = tipoCF;
}

void SaveTest::SetUp() {
    DbTest::SetUp();
    // On a skipped or failed base setup, nothing is seeded and no context is built.
    if (IsSkipped() || HasFatalFailure()) return;
    SeedSaveData(conn());
    core::Session s;
    s.vUsuario = QStringLiteral("ANA");
    s.vFilial = QStringLiteral("001");
    s.vNCaixa = QStringLiteral("01");
    // openAnother() gives the context its own connection, separate from conn().
    m_ctx = std::make_unique<core::AppContext>(openAnother(), s);
}

void SaveTest::TearDown() {
    // The context is released before the base teardown runs.
    m_ctx.reset();
    DbTest::TearDown();
}

std::unique_ptr<orders::OrderEngine> SaveTest::order(const QString& cliforn, const QList<orders::AuxPed>& lines,
                                                      const QString& fpg) {
    auto e = std::make_unique<orders::OrderEngine>(ctx());
    e->header().CLIFORN = cliforn;
    e->header().FPG = fpg;
    Money total;
    for (const orders::AuxPed& l : lines) {
        e->AddItem(l);
        // The total is summed from the lines as passed in, not read back from the engine.
        total += l.VALOR;
    }
    e->header().TOTALNF = total;
    return e;
}

// A NULL scalar, such as MAX over an empty table, comes back as 0.
int SaveTest::count(const QString& sqlText, const db::Params& p) { return conn().scalar(sqlText, p).toInt(); }

}  // namespace zc::test
