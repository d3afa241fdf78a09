#include "common/DbFixture.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"

#include "SchemaFingerprint.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

using namespace zc;
using namespace zc::db;

class SchemaCoreTest : public test::DbTest {
protected:
    // True when the statement runs; a refused one is rolled back by its own failure only.
    bool accepted(const QString& sql) { return conn().runSql(sql); }
};

// Widths the shared tables must enforce: the value that fits goes in, one character more is refused.
TEST_P(SchemaCoreTest, KeyColumnsHaveTheirWidths) {
    struct Case { const char* table; const char* column; int width; const char* others; };
    const Case cases[] = {
        {"livros", "nbook", 6, ""},
        {"livros", "isbn1", 13, ", nbook) VALUES ('%1', 'A00001'"},
        {"livros", "title", 75, ", nbook) VALUES ('%1', 'A00002'"},
        {"cliforn", "codigo", 8, ", tipo) VALUES ('%1', 'C'"},
        {"estoque", "filial", 3, ", nbook) VALUES ('%1', 'A00001'"},
        {"ctr", "cliforn", 8, ", nped) VALUES ('%1', 1"},
        {"movcli", "cfop", 4, ", nped) VALUES ('%1', 1"},
        {"movfin", "descricao", 70, ") VALUES ('%1'"},
        {"nfiscal", "retorno_sefaz", 255, ", nped) VALUES ('%1', 1"},
        {"us", "nome", 10, ""},
        {"fpg", "codigo", 2, ""},
        {"ctrdfe", "tpnf", 2, ", filial, serie) VALUES ('%1', '1', '1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const QString tmpl = *c.others ? QStringLiteral("INSERT INTO %1 (%2%3)").arg(c.table, c.column, c.others)
                                       : QStringLiteral("INSERT INTO %1 (%2) VALUES ('%3')").arg(c.table, c.column);
        // Two different values so that the key of the first row does not refuse the second.
        EXPECT_FALSE(accepted(tmpl.arg(QString(c.width + 1, QLatin1Char('X')))));
        EXPECT_TRUE(accepted(tmpl.arg(QString(c.width, QLatin1Char('Y')))));
    }
}

TEST_P(SchemaCoreTest, PartyKeyIsCodeAndKind) {
    // The same code may be a customer and a supplier; the views split them by kind.
    ASSERT_TRUE(accepted("INSERT INTO cliforn (codigo, tipo, nome, shortn, status) VALUES ('000010', 'F', 'EDITORA', 'EDT', 'D')"));
    ASSERT_TRUE(accepted("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000010', 'C', 'CLIENTE')"));
    EXPECT_FALSE(accepted("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000010', 'C', 'OUTRO')"));
    EXPECT_EQ(conn().scalar("SELECT nome FROM fornec WHERE codigo = '000010'").toString(), QStringLiteral("EDITORA"));
    EXPECT_EQ(conn().scalar("SELECT nome FROM clientes WHERE codigo = '000010'").toString(), QStringLiteral("CLIENTE"));
    EXPECT_EQ(conn().scalar("SELECT shortn || status FROM editoras WHERE codigo = '000010'").toString(), QStringLiteral("EDTD"));
}

TEST_P(SchemaCoreTest, KeysAndDefaults) {
    // Stock: one row per product and branch, counters start at zero.
    ASSERT_TRUE(accepted("INSERT INTO estoque (nbook, filial) VALUES ('A00001', '01')"));
    EXPECT_TRUE(accepted("INSERT INTO estoque (nbook, filial) VALUES ('A00001', '02')"));
    EXPECT_FALSE(accepted("INSERT INTO estoque (nbook, filial) VALUES ('A00001', '01')"));
    EXPECT_EQ(conn().scalar("SELECT disp + reserva + qtped + exame + consig + dp + ev + qtsep FROM estoque "
                            "WHERE nbook = 'A00001' AND filial = '01'").toInt(), 0);
    // Order numbers are the program's; line keys are the database's.
    ASSERT_TRUE(accepted("INSERT INTO ctr (nped, op) VALUES (500, '2')"));
    EXPECT_FALSE(accepted("INSERT INTO ctr (nped, op) VALUES (500, '2')"));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(accepted("INSERT INTO movcli (nped, nbook, qtde) VALUES (500, 'A00001', 1)"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT nreg) FROM movcli WHERE nped = 500").toInt(), 2);
    // Fiscal series: one row per branch, type and series; not locked when new.
    ASSERT_TRUE(accepted("INSERT INTO ctrdfe (filial, tpnf, serie, numero) VALUES ('01', 'NE', '1', 120)"));
    EXPECT_FALSE(accepted("INSERT INTO ctrdfe (filial, tpnf, serie) VALUES ('01', 'NE', '1')"));
    EXPECT_EQ(conn().scalar("SELECT imp FROM ctrdfe WHERE filial = '01'").toInt(), 0);
    // Money keeps four decimals.
    ASSERT_TRUE(accepted("INSERT INTO movfin (cliforn, vlvencto) VALUES ('000001', 33.3333)"));
    Query q(conn(), QStringLiteral("SELECT vlvencto FROM movfin"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money("vlvencto"), Money::fromRaw(333333));
    // The product status codes the program gives a meaning to are there.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM status WHERE codigo IN ('U', 'S', 'X', 'D', 'P')").toInt(), 5);
}

TEST_P(SchemaCoreTest, DescriptionMatchesTheDatabase) {
    // Every described table and column exists (catches a name the database took differently).
    const Schema& s = Schema::builtIn();
    for (const char* t : {"ctr", "ctrped", "movcli", "movfin", "caixa", "livros", "estoque", "cliforn",
                          "empresa", "cfg", "us", "nfiscal", "ctrdfe", "tipo_produto"})
        ASSERT_NE(s.table(QString::fromLatin1(t)), nullptr) << t;
    for (const Table& t : s.tables()) {
        const QStringList have = conn().columnsOf(t.name);
        EXPECT_EQ(have.size(), t.columns.size()) << t.name.toStdString();
    }
    EXPECT_GT(s.table(QStringLiteral("us"))->columns.size(), 200);
}

// A new database gets every described table in one call; its speed is measured in bench/db.
TEST_P(SchemaCoreTest, EmptyDatabaseGetsEveryTable) {
    std::unique_ptr<Connection> fresh;
    ConnectionParams p = params();
    if (conn().isSQLite()) {
        p.sqlitePath = tempPath() + QStringLiteral("/fresh.db");
    } else {
        p.schema = p.schema + QStringLiteral("_f");
        conn().execute(QStringLiteral("CREATE SCHEMA %1").arg(p.schema));
    }
    fresh = std::make_unique<Connection>(p);
    const QStringList created = Schema::builtIn().ensure(*fresh);
    EXPECT_EQ(created.size(), Schema::builtIn().tables().size());
    // A second run finds nothing to do.
    EXPECT_TRUE(Schema::builtIn().ensure(*fresh).isEmpty());
}

// The fingerprint the build computed is that of the description compiled into the program: the rule
// number, then each file by name with its name, size and text.
TEST(SchemaFingerprint, BuildHashesTheCompiledInDescription) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(QByteArray::number(ZC_SCHEMA_ENSURE_RULES) + '\n');
    const QDir dir(QStringLiteral(":/schema"));
    const QStringList files = dir.entryList({QStringLiteral("*.schema")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        h.addData(name.toUtf8() + '\n' + QByteArray::number(text.size()) + '\n');
        h.addData(text);
    }
    EXPECT_EQ(Schema::builtInFingerprint(), QString::fromLatin1(h.result().toHex()));
}

// A start checks every table only when the database was not last brought up to this description: an
// older database still gets what it lacks, a current one is left as it is after reading one row.
TEST_P(SchemaCoreTest, FingerprintSkipsTheCheckOnlyForTheCurrentDescription) {
    const auto moedasColumns = [&] { return conn().columnsOf(QStringLiteral("moedas")); };
    const QString stamp = QStringLiteral("SELECT hash FROM zc_seed WHERE tabela = '*'");
    // Built without the fingerprint (as by an earlier version): checked in full once, then stamped.
    ASSERT_FALSE(conn().exists(stamp));
    EXPECT_TRUE(Schema::ensureBuiltIn(conn()).isEmpty());
    EXPECT_EQ(conn().scalar(stamp).toString(), Schema::builtInFingerprint());
    EXPECT_EQ(Schema::builtInFingerprint().size(), 40);

    // An older database: a column and a table its version did not have, and its own fingerprint.
    conn().execute(QStringLiteral("ALTER TABLE moedas DROP COLUMN valor"));
    conn().execute(QStringLiteral("DROP TABLE feriados"));
    conn().execute(QStringLiteral("UPDATE zc_seed SET hash = 'anterior' WHERE tabela = '*'"));
    EXPECT_EQ(Schema::ensureBuiltIn(conn()), QStringList{QStringLiteral("feriados")});
    EXPECT_TRUE(moedasColumns().contains(QStringLiteral("valor")));
    EXPECT_EQ(conn().scalar(stamp).toString(), Schema::builtInFingerprint());
    ASSERT_TRUE(conn().runSql(QStringLiteral("INSERT INTO moedas (codigo, valor) VALUES ('USD', 5.1)")));

    // At the current fingerprint nothing is looked at: a column taken away by hand stays away...
    conn().execute(QStringLiteral("ALTER TABLE moedas DROP COLUMN nome"));
    EXPECT_TRUE(Schema::ensureBuiltIn(conn()).isEmpty());
    EXPECT_FALSE(moedasColumns().contains(QStringLiteral("nome")));
    // ...until the fingerprint is gone, as after a restore of an old copy of the table.
    conn().execute(QStringLiteral("DELETE FROM zc_seed WHERE tabela = '*'"));
    EXPECT_TRUE(Schema::ensureBuiltIn(conn()).isEmpty());
    EXPECT_TRUE(moedasColumns().contains(QStringLiteral("nome")));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT valor FROM moedas WHERE codigo = 'USD'")).toDouble(), 5.1);
}

ZC_DB_TEST_SUITE(SchemaCoreTest);
