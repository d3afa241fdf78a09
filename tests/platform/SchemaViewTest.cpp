#include "common/DbFixture.h"
#include "platform/db/Schema.h"

#include <stdexcept>

using namespace zc;
using namespace zc::db;

namespace {

const char* kParties = R"(
table party
  codigo   varchar(8) notnull
  tipo     varchar(1) notnull
  nome     varchar(40)
  key (codigo, tipo)

# suppliers only
view supplier
  SELECT codigo, nome
  FROM party WHERE tipo = 'F'

view supplier_names
  SELECT nome FROM supplier
)";

}  // namespace

TEST(SchemaViewParse, BodyIsTheIndentedText) {
    const Schema s = Schema::parse(QString::fromUtf8(R"(
table party
  codigo varchar(8)

view Supplier
  SELECT codigo
  FROM party WHERE codigo <> '#'
)"), QStringLiteral("t.schema"));
    ASSERT_EQ(s.views().size(), 1);
    EXPECT_EQ(s.views()[0].name, QStringLiteral("supplier"));
    EXPECT_EQ(s.views()[0].select, QStringLiteral("SELECT codigo\nFROM party WHERE codigo <> '#'"));
    EXPECT_NE(s.view(QStringLiteral("SUPPLIER")), nullptr);
    EXPECT_EQ(s.tables().size(), 1);
}

TEST(SchemaViewParse, MistakesAreRefused) {
    const char* bad[] = {
        "view empty\n\ntable t\n  a int\n",         // no SELECT
        "view v\n",                                  // no SELECT at the end of the text
        "table v\n  a int\nview v\n  SELECT 1\n",   // name of a table
        "view v\n  SELECT 1\nview v\n  SELECT 2\n", // twice
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Schema::parse(QString::fromUtf8(text), QStringLiteral("t.schema")), std::runtime_error);
    }
    Schema a = Schema::parse(QStringLiteral("view v\n  SELECT 1\n"), QStringLiteral("a.schema"));
    EXPECT_THROW(a.merge(Schema::parse(QStringLiteral("table v\n  a int\n"), QStringLiteral("b.schema"))),
                 std::runtime_error);
}

class SchemaViewTest : public test::DbTest {
public:
    SchemaViewTest() { m_createSchema = false; }
};

TEST_P(SchemaViewTest, EnsureCreatesViewsAndRebuildsThemWhenTheirTableWidens) {
    const Schema s = Schema::parse(QString::fromUtf8(kParties), QStringLiteral("p.schema"));
    s.ensure(conn());
    conn().execute(QStringLiteral("INSERT INTO party (codigo, tipo, nome) VALUES ('000001', 'F', 'EDITORA A'), "
                                  "('000001', 'C', 'CLIENTE B')"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT nome FROM supplier_names")).toString(), QStringLiteral("EDITORA A"));

    // A dropped view comes back; running again changes nothing.
    conn().execute(QStringLiteral("DROP VIEW supplier_names"));
    s.ensure(conn());
    s.ensure(conn());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM supplier_names")).toInt(), 1);

    // A column added to the table reaches a "SELECT *" view, dependants included.
    const Schema wider = Schema::parse(QString::fromUtf8(R"(
table party
  codigo   varchar(8) notnull
  tipo     varchar(1) notnull
  nome     varchar(40)
  edi      varchar(10)
  key (codigo, tipo)

view supplier
  SELECT * FROM party WHERE tipo = 'F'

view supplier_names
  SELECT nome FROM supplier
)"), QStringLiteral("p.schema"));
    // The old view (without "SELECT *") stays until its table widens; make it a "SELECT *" one first.
    conn().execute(QStringLiteral("DROP VIEW supplier_names"));
    conn().execute(QStringLiteral("DROP VIEW supplier"));
    conn().execute(QStringLiteral("CREATE VIEW supplier AS SELECT * FROM party WHERE tipo = 'F'"));
    wider.ensure(conn());
    conn().execute(QStringLiteral("UPDATE party SET edi = 'BOOKINFO' WHERE tipo = 'F'"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT edi FROM supplier WHERE codigo = '000001'")).toString(),
              QStringLiteral("BOOKINFO"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM supplier_names")).toInt(), 1);
}

ZC_DB_TEST_SUITE(SchemaViewTest);
