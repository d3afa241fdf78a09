/*
 * Checks how view definitions are read from schema text and applied to a database. Schema::parse
 * turns text into tables and views and throws std::runtime_error on malformed or clashing
 * definitions; merge applies the same name check across files. The SchemaViewTest cases run ensure
 * against a live connection: missing views come back, views are rebuilt when their table gains a
 * column, and a text column is widened without losing rows. These cases use a fixture with
 * m_createSchema set false.
 */
#include "common/DbFixture.h"
#include "platform/db/Schema.h"

#include <stdexcept>

using namespace zc;
using namespace zc::db;

namespace {

// supplier_names reads from supplier, which filters party by kind, so a change to party reaches
// supplier_names only through another view.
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
    // The '#' inside the body is kept as SQL text, not read as a comment. Body lines lose their
    // indent and are joined with newlines.
    const Schema s = Schema::parse(QString::fromUtf8(R"(
table party
  codigo varchar(8)

view Supplier
  SELECT codigo
  FROM party WHERE codigo <> '#'
)"), QStringLiteral("t.schema"));
    ASSERT_EQ(s.views().size(), 1);
    // The view name is stored in lower case ("Supplier" becomes "supplier"), and view() finds it
    // whatever the case, as the "SUPPLIER" lookup shows.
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
        // Each text must be refused by parse itself, before any database is involved.
        EXPECT_THROW(Schema::parse(QString::fromUtf8(text), QStringLiteral("t.schema")), std::runtime_error);
    }
    Schema a = Schema::parse(QStringLiteral("view v\n  SELECT 1\n"), QStringLiteral("a.schema"));
    // A view in a.schema and a table named v in b.schema parse fine alone; merge must refuse the
    // clash.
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
    // The first ensure recreates the dropped view, and the second must find nothing to change.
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
    // The wider description adds edi to party. ensure must recreate supplier so that its * takes
    // in edi, and also supplier_names, which depends on supplier.
    wider.ensure(conn());
    conn().execute(QStringLiteral("UPDATE party SET edi = 'BOOKINFO' WHERE tipo = 'F'"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT edi FROM supplier WHERE codigo = '000001'")).toString(),
              QStringLiteral("BOOKINFO"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM supplier_names")).toInt(), 1);
}

TEST_P(SchemaViewTest, ANarrowerTextColumnOfAnOlderDatabaseIsWidenedKeepingRowsAndViews) {
    const Schema old = Schema::parse(QString::fromUtf8(kParties), QStringLiteral("p.schema"));
    old.ensure(conn());
    conn().execute(QStringLiteral("INSERT INTO party (codigo, tipo, nome) VALUES ('000001', 'F', 'EDITORA A')"));
    const QString longName = QString(120, QLatin1Char('X'));
    const auto insertLong = [&] {
        conn().execute(QStringLiteral("INSERT INTO party (codigo, tipo, nome) VALUES ('000002', 'F', :n)"),
                       {{QStringLiteral(":n"), longName}});
    };
    // 120 characters exceed varchar(40), so the insert throws.
    EXPECT_ANY_THROW(insertLong());  // 40 characters in the older database

    QString text = QString::fromUtf8(kParties);
    // Only the width of nome changes, from 40 to 200, so ensure has to widen the existing column
    // in place.
    text.replace(QStringLiteral("nome     varchar(40)"), QStringLiteral("nome     varchar(200)"));
    const Schema wider = Schema::parse(text, QStringLiteral("p.schema"));
    wider.ensure(conn());
    wider.ensure(conn());  // nothing left to do the second time
    EXPECT_NO_THROW(insertLong());
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM supplier_names")).toInt(), 2);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT nome FROM party WHERE codigo = '000001'")).toString(), QStringLiteral("EDITORA A"));
    // The other widths still hold.
    EXPECT_ANY_THROW(conn().execute(QStringLiteral("INSERT INTO party (codigo, tipo) VALUES ('000000001', 'F')")));
    if (conn().isSQLite()) {
        EXPECT_EQ(conn().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

ZC_DB_TEST_SUITE(SchemaViewTest);
