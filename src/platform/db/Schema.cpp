/*
 * Parses a line-based text description of tables, views and seed rows into a Schema, merges the
 * compiled-in description files into one, and brings a SQLite or PostgreSQL database up to it.
 * ensureBuiltIn compares a fingerprint row in zc_seed with the one the build computed and returns
 * at once when they match; otherwise ensureStamped, inside one Transaction, creates zc_seed if
 * needed, reads the catalogue once, widens narrower varchar columns, creates missing tables, adds
 * missing columns and indexes, remakes views, inserts seed blocks whose hash changed and finally
 * records the fingerprint. Seed blocks are tracked in zc_seed by table and origin with a SHA-1 of
 * their content.
 */
#include "platform/db/Schema.h"

#include "SchemaFingerprint.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

namespace zc::db {

// Case-insensitive linear scan returning the first match; the pointer points into columns and is
// only good until that list changes.
const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

namespace {

[[noreturn]] void fail(const QString& origin, int line, const QString& what) {
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(origin).arg(line).arg(what).toStdString());
}

// Takes the text between the first '(' and the last ')', splits it on commas, drops empty parts
// and lowercases each, so "key (Codigo, Loja)" gives ["codigo", "loja"]; no parentheses, or ')'
// before '(', gives an empty list.
QStringList parenList(const QString& s) {
    const int a = s.indexOf(QLatin1Char('('));
    const int b = s.lastIndexOf(QLatin1Char(')'));
    if (a < 0 || b < a) return {};
    QStringList out;
    for (const QString& p : s.mid(a + 1, b - a - 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << p.trimmed().toLower();
    return out;
}

// Accepts a lowercase word optionally followed by "(w)" or "(w,s)" with no spaces; absent captures
// read as 0. "numeric(12,2)" gives width 12 and scale 2, while "varchar" alone fails because
// varchar, char and numeric need a width above zero. The other types accept a width and ignore it.
bool parseType(const QString& spec, Column* c) {
    static const QRegularExpression re(QStringLiteral("^([a-z]+)(?:\\((\\d+)(?:,(\\d+))?\\))?$"));
    const auto m = re.match(spec.toLower());
    if (!m.hasMatch()) return false;
    const QString t = m.captured(1);
    c->width = m.captured(2).toInt();
    c->scale = m.captured(3).toInt();
    using T = Column::Type;
    if (t == QLatin1String("varchar") || t == QLatin1String("char")) { c->type = T::VarChar; return c->width > 0; }
    if (t == QLatin1String("text")) c->type = T::Text;
    else if (t == QLatin1String("int") || t == QLatin1String("integer")) c->type = T::Int;
    else if (t == QLatin1String("bigint")) c->type = T::BigInt;
    else if (t == QLatin1String("smallint")) c->type = T::SmallInt;
    else if (t == QLatin1String("bool")) c->type = T::Bool;
    else if (t == QLatin1String("float")) c->type = T::Float;
    else if (t == QLatin1String("money")) c->type = T::Money;
    else if (t == QLatin1String("numeric")) { c->type = T::Numeric; return c->width > 0; }
    else if (t == QLatin1String("date")) c->type = T::Date;
    else if (t == QLatin1String("datetime")) c->type = T::DateTime;
    else if (t == QLatin1String("blob")) c->type = T::Blob;
    else if (t == QLatin1String("serial")) c->type = T::Serial;
    else return false;
    return true;
}

// Bool is SMALLINT in both dialects; on SQLite dates are TEXT and numerics carry no precision.
// Serial includes its own PRIMARY KEY, which createTableSql relies on.
QString typeSql(Dialect d, const Column& c) {
    using T = Column::Type;
    const bool pg = d == Dialect::Postgres;
    switch (c.type) {
    case T::VarChar: return QStringLiteral("VARCHAR(%1)").arg(c.width);
    case T::Text: return QStringLiteral("TEXT");
    case T::Int: return QStringLiteral("INTEGER");
    case T::BigInt: return QStringLiteral("BIGINT");
    case T::SmallInt:
    case T::Bool: return QStringLiteral("SMALLINT");
    case T::Float: return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case T::Money: return pg ? QStringLiteral("NUMERIC(19,4)") : QStringLiteral("NUMERIC");
    case T::Numeric: return pg ? QStringLiteral("NUMERIC(%1,%2)").arg(c.width).arg(c.scale) : QStringLiteral("NUMERIC");
    case T::Date: return pg ? QStringLiteral("DATE") : QStringLiteral("TEXT");
    case T::DateTime: return pg ? QStringLiteral("TIMESTAMP") : QStringLiteral("TEXT");
    case T::Blob: return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    case T::Serial: return pg ? QStringLiteral("SERIAL PRIMARY KEY") : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    // Reached only for a type value outside the enum.
    return {};
}

// Hashes the column list joined by '|' and then each row joined by '|' plus a newline; any change
// to a value, a column or the row order gives a new hash and makes ensureStamped run the block
// again. The 40 hex digits fit zc_seed.hash.
QString seedHash(const SeedBlock& s) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(s.columns.join(QLatin1Char('|')).toUtf8());
    for (const QStringList& r : s.rows) h.addData(r.join(QLatin1Char('|')).toUtf8() + '\n');
    return QString::fromLatin1(h.result().toHex());
}

// The compiled-in description files, by name.
QList<std::pair<QString, QByteArray>> schemaResourceFiles() {
    // Files are listed by name so they are parsed and merged in a fixed order; any file that
    // cannot be opened throws.
    QDir dir(QStringLiteral(":/schema"));
    QList<std::pair<QString, QByteArray>> out;
    for (const QString& f : dir.entryList({QStringLiteral("*.schema")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read schema resource");
        out.append({f, file.readAll()});
    }
    return out;
}

// The row of zc_seed that holds the fingerprint of the description a database was brought up to.
const QString kFingerprintTable = QStringLiteral("*");
// Together with kFingerprintTable this is the (tabela, origem) key of the fingerprint row that
// ensureBuiltIn reads and ensureStamped writes.
const QString kFingerprintOrigin = QStringLiteral("esquema");

}  // namespace

// A line not indented opens a block ("table NAME", "view NAME", "seed TABLE col|col"); indented
// lines belong to the open block. Names are lowercased, and any error throws with origin and line
// number through fail.
Schema Schema::parse(const QString& text, const QString& origin) {
    Schema s;
    Table* cur = nullptr;
    SeedBlock* seed = nullptr;
    View* view = nullptr;
    // A view's block ends at the next non-indented line or at the end of the text; a view that
    // collected no SELECT text is rejected there.
    const auto closeView = [&](int ln) {
        if (view && view->select.trimmed().isEmpty())
            fail(origin, ln, QStringLiteral("view '%1' without a SELECT").arg(view->name));
        view = nullptr;
    };
    // Compiled once: the built-in schema is parsed at every start, a line at a time.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        const bool indented = line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'));
        // '#' starts a comment except on indented lines of a seed or view block, where it may be
        // part of a value or of the SQL.
        if (!(seed || view) || !indented) {
            const int hash = line.indexOf(QLatin1Char('#'));
            if (hash >= 0) line.truncate(hash);
        }
        line = line.trimmed();
        if (line.isEmpty()) continue;
        // Line numbers in errors are 1-based.
        const int ln = i + 1;
        if (!indented) {
            // closeView runs before any append below, so the view pointer never outlives a
            // reallocation of m_views.
            closeView(ln);
            const QStringList w = line.split(blanks);
            if (w[0] == QLatin1String("view") && w.size() == 2) {
                // View names are checked here against views and tables of this text; merge checks
                // names across files.
                if (s.view(w[1]) || s.table(w[1]))
                    fail(origin, ln, QStringLiteral("'%1' described twice").arg(w[1].toLower()));
                s.m_views.append(View{w[1].toLower(), {}, origin});
                view = &s.m_views.last();
                cur = nullptr;
                seed = nullptr;
            } else if (w[0] == QLatin1String("table") && w.size() == 2) {
                s.m_tables.append(Table{w[1].toLower(), {}, {}, {}});
                cur = &s.m_tables.last();
                seed = nullptr;
            } else if (w[0] == QLatin1String("seed") && w.size() == 3) {
                s.m_seeds.append(SeedBlock{w[1].toLower(), w[2].toLower().split(QLatin1Char('|')), {}, origin});
                seed = &s.m_seeds.last();
                cur = nullptr;
            } else {
                fail(origin, ln, QStringLiteral("expected 'table NAME', 'view NAME' or 'seed TABLE col|col'"));
            }
            continue;
        }
        if (view) {
            // The SELECT lines are joined with newlines, each with its indentation trimmed.
            view->select += (view->select.isEmpty() ? QString() : QStringLiteral("\n")) + line;
            continue;
        }
        if (seed) {
            // Values are split on '|' and trimmed; their count must equal the block's columns.
            // "\N" is turned into NULL when inserted.
            QStringList vals = line.split(QLatin1Char('|'));
            for (QString& v : vals) v = v.trimmed();
            if (vals.size() != seed->columns.size())
                fail(origin, ln, QStringLiteral("seed row has %1 values, %2 expected").arg(vals.size()).arg(seed->columns.size()));
            seed->rows.append(vals);
            continue;
        }
        if (!cur) fail(origin, ln, QStringLiteral("line outside a table"));
        const QStringList w = line.split(blanks);
        if (w[0] == QLatin1String("key")) {
            // A later key line replaces the earlier one.
            cur->primaryKey = parenList(line);
        } else if (w[0] == QLatin1String("index") || w[0] == QLatin1String("unique")) {
            Index ix;
            ix.unique = w[0] == QLatin1String("unique");
            ix.columns = parenList(line);
            // Without a name the index is called ix_TABLE_COLS, e.g. "index (a, b)" in table t
            // becomes ix_t_a_b; ensureStamped matches indexes by this name only.
            if (w.size() > 1 && !w[1].startsWith(QLatin1Char('('))) ix.name = w[1].toLower();
            if (ix.name.isEmpty()) ix.name = QStringLiteral("ix_%1_%2").arg(cur->name, ix.columns.join(QLatin1Char('_')));
            if (ix.columns.isEmpty()) fail(origin, ln, QStringLiteral("index without columns"));
            cur->indexes.append(ix);
        } else {
            // A column line is NAME TYPE followed by "notnull" and/or "default VALUE"; the default
            // is one whitespace-free word copied into the SQL as written, e.g. "qtd int notnull
            // default 0".
            if (w.size() < 2) fail(origin, ln, QStringLiteral("column without a type"));
            Column c;
            c.name = w[0].toLower();
            if (!parseType(w[1], &c)) fail(origin, ln, QStringLiteral("unknown type '%1'").arg(w[1]));
            for (int k = 2; k < w.size(); ++k) {
                if (w[k] == QLatin1String("notnull")) c.notNull = true;
                else if (w[k] == QLatin1String("default") && k + 1 < w.size()) c.defaultValue = w[++k];
                else fail(origin, ln, QStringLiteral("unknown attribute '%1'").arg(w[k]));
            }
            // Duplicate column names are rejected case-insensitively.
            if (cur->column(c.name)) fail(origin, ln, QStringLiteral("column '%1' twice").arg(c.name));
            cur->columns.append(c);
        }
    }
    closeView(lines.size());
    return s;
}

// Table and view names must stay unique across both schemas; seed blocks are appended without a
// check, their table is looked up in ensureStamped.
void Schema::merge(const Schema& other) {
    for (const Table& t : other.m_tables) {
        if (table(t.name) || view(t.name))
            throw std::runtime_error(QStringLiteral("table '%1' described twice").arg(t.name).toStdString());
        m_tables.append(t);
    }
    for (const View& v : other.m_views) {
        if (table(v.name) || view(v.name))
            throw std::runtime_error(QStringLiteral("view '%1' described twice").arg(v.name).toStdString());
        m_views.append(v);
    }
    m_seeds += other.m_seeds;
}

const View* Schema::view(const QString& name) const {
    for (const View& v : m_views)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

const Table* Schema::table(const QString& name) const {
    for (const Table& t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Parsed on first use; a parse error propagates as an exception from that call, and as the static
// was not initialized the next call tries again.
const Schema& Schema::builtIn() {
    static const Schema s = [] {
        Schema all;
        for (const auto& [name, text] : schemaResourceFiles()) all.merge(parse(QString::fromUtf8(text), name));
        return all;
    }();
    return s;
}

// Serial gets no NOT NULL because its type SQL already carries PRIMARY KEY. On SQLite a varchar's
// width is a CHECK named w_COLUMN whose exact text widenColumns finds with a regular expression,
// so the two must change together.
QString Schema::columnSql(Dialect d, const Table& t, const Column& c) const {
    QString s = c.name + QLatin1Char(' ') + typeSql(d, c);
    if (c.notNull && c.type != Column::Type::Serial) s += QStringLiteral(" NOT NULL");
    if (!c.defaultValue.isEmpty()) s += QStringLiteral(" DEFAULT ") + c.defaultValue;
    if (d == Dialect::SQLite && c.type == Column::Type::VarChar)
        s += QStringLiteral(" CONSTRAINT w_%1 CHECK (length(%1) <= %2)").arg(c.name).arg(c.width);
    Q_UNUSED(t);
    return s;
}

// The first statement creates the table, then one CREATE INDEX follows per index. The table-level
// PRIMARY KEY is left out when a serial column exists, since that column already declares one.
QStringList Schema::createTableSql(Dialect d, const Table& t) const {
    QStringList parts;
    bool hasSerial = false;
    for (const Column& c : t.columns) {
        parts << columnSql(d, t, c);
        hasSerial = hasSerial || c.type == Column::Type::Serial;
    }
    if (!t.primaryKey.isEmpty() && !hasSerial)
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(t.name, parts.join(QStringLiteral(",\n  ")));
    for (const Index& ix : t.indexes)
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name, t.name,
                        ix.columns.join(QStringLiteral(", ")));
    return out;
}

QString Schema::builtInFingerprint() {
    // Computed by the build from the same files (cmake/SchemaFingerprint.cmake).
    return QStringLiteral(ZC_SCHEMA_FINGERPRINT);
}

// When zc_seed exists and holds the build's fingerprint nothing else runs and no table is reported
// created.
QStringList Schema::ensureBuiltIn(Connection& conn) {
    const QString fingerprint = builtInFingerprint();
    if (conn.tableExists(QStringLiteral("zc_seed")) &&
        conn.scalar(QStringLiteral("SELECT hash FROM zc_seed WHERE tabela = :t AND origem = :o"),
                    {{QStringLiteral(":t"), kFingerprintTable}, {QStringLiteral(":o"), kFingerprintOrigin}})
                .toString() == fingerprint)
        return {};
    // Returns the names of tables that had to be created.
    return builtIn().ensureStamped(conn, fingerprint);
}

// An empty fingerprint means no fingerprint row is written.
QStringList Schema::ensure(Connection& conn) const { return ensureStamped(conn, {}); }

QStringList Schema::ensureStamped(Connection& conn, const QString& fingerprint) const {
    QStringList created;
    QStringList widened;  // existing tables that gained columns
    // Everything below runs in this transaction and is committed only at the end, so the
    // fingerprint and seed hashes are recorded together with the changes they stand for.
    Transaction tx(conn);
    if (!conn.tableExists(QStringLiteral("zc_seed")))
        conn.execute(QStringLiteral("CREATE TABLE zc_seed (tabela VARCHAR(64) NOT NULL, origem VARCHAR(128) NOT NULL, "
                                    "hash VARCHAR(40) NOT NULL, PRIMARY KEY (tabela, origem))"));
    // One catalogue read instead of a round trip per table.
    QHash<QString, bool> existing;
    {
        // Catalogue names are lowercased to compare with the lowercased parsed names.
        Query q(conn, conn.isSQLite()
                          ? QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='table'")
                          : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"));
        q.exec();
        while (q.next()) existing.insert(q.value(0).toString().toLower(), true);
    }
    QHash<QString, bool> existingIndexes;
    {
        Query q(conn, conn.isSQLite()
                          ? QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='index'")
                          : QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"));
        q.exec();
        while (q.next()) existingIndexes.insert(q.value(0).toString().toLower(), true);
    }
    // Runs before tables are altered and adds the tables it changed to widened, which ensureViews
    // uses to decide on a rebuild.
    widenColumns(conn, widened);
    for (const Table& t : m_tables) {
        if (!existing.contains(t.name)) {
            for (const QString& sql : createTableSql(conn.dialect(), t)) conn.execute(sql);
            created << t.name;
            continue;
        }
        const QStringList have = conn.columnsOf(t.name);
        for (const Column& c : t.columns) {
            if (have.contains(c.name)) continue;
            Column add = c;
            // A column added to an existing table becomes a plain Int, so the ADD COLUMN carries
            // no PRIMARY KEY.
            if (add.type == Column::Type::Serial) add.type = Column::Type::Int;
            // NOT NULL without a default is dropped, since existing rows would get NULL in the new
            // column.
            if (add.notNull && add.defaultValue.isEmpty()) add.notNull = false;  // rows already there
            conn.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, columnSql(conn.dialect(), t, add)));
            if (!widened.contains(t.name)) widened << t.name;
        }
        for (const Index& ix : t.indexes) {
            // Matched by name only: an index of that name with other columns is left as it is.
            if (existingIndexes.contains(ix.name)) continue;
            conn.execute(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                             .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), ix.name, t.name,
                                  ix.columns.join(QStringLiteral(", "))));
        }
    }
    // Views come after tables so they can read new columns.
    ensureViews(conn, widened);
    for (const SeedBlock& s : m_seeds) {
        const Table* t = table(s.table);
        if (!t) throw std::runtime_error(QStringLiteral("%1: seed for unknown table '%2'").arg(s.origin, s.table).toStdString());
        const QString hash = seedHash(s);
        const QVariant stored = conn.scalar(QStringLiteral("SELECT hash FROM zc_seed WHERE tabela = :t AND origem = :o"),
                                            {{QStringLiteral(":t"), s.table}, {QStringLiteral(":o"), s.origin}});
        // An unchanged block is skipped without touching the table.
        if (stored.toString() == hash) continue;
        QStringList ph;
        for (int i = 0; i < s.columns.size(); ++i) ph << QStringLiteral(":v%1").arg(i);
        // A row whose key is already there is kept as the users left it.
        QString keyCond;
        QList<int> keyIdx;
        // The probe is built only when the seed holds every key column, e.g. key (codigo) with
        // seed columns codigo|nome gives "codigo = :k0"; if any key column is missing, keyIdx is
        // cleared and rows are inserted unchecked.
        for (const QString& k : t->primaryKey) {
            const int i = s.columns.indexOf(k);
            if (i < 0) { keyIdx.clear(); break; }
            keyIdx << i;
            keyCond += (keyCond.isEmpty() ? QString() : QStringLiteral(" AND ")) + k + QStringLiteral(" = :k%1").arg(i);
        }
        // A table created in this run has no rows to keep, so its rows are inserted without
        // probing.
        const bool fresh = created.contains(t->name);
        Query ins(conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t->name, s.columns.join(QLatin1Char(',')), ph.join(QLatin1Char(','))));
        std::unique_ptr<Query> probe;
        if (!fresh && !keyIdx.isEmpty())
            probe = std::make_unique<Query>(conn, QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(t->name, keyCond));
        for (const QStringList& row : s.rows) {
            if (probe) {
                for (int i : keyIdx) probe->bind(QStringLiteral(":k%1").arg(i), row[i]);
                // A row whose key already exists is skipped, keeping the users' values.
                if (probe->exec().next()) continue;
            }
            for (int i = 0; i < row.size(); ++i)
                ins.bind(QStringLiteral(":v%1").arg(i), row[i] == QLatin1String("\\N") ? QVariant() : QVariant(row[i]));
            ins.exec();
        }
        // The stored hash is replaced by delete then insert, which works in both dialects.
        conn.execute(QStringLiteral("DELETE FROM zc_seed WHERE tabela = :t AND origem = :o"),
                     {{QStringLiteral(":t"), s.table}, {QStringLiteral(":o"), s.origin}});
        conn.execute(QStringLiteral("INSERT INTO zc_seed (tabela, origem, hash) VALUES (:t, :o, :h)"),
                     {{QStringLiteral(":t"), s.table}, {QStringLiteral(":o"), s.origin}, {QStringLiteral(":h"), hash}});
    }
    // The fingerprint is written last, after every step above has succeeded.
    if (!fingerprint.isEmpty()) {
        const Params key{{QStringLiteral(":t"), kFingerprintTable}, {QStringLiteral(":o"), kFingerprintOrigin}};
        conn.execute(QStringLiteral("DELETE FROM zc_seed WHERE tabela = :t AND origem = :o"), key);
        conn.execute(QStringLiteral("INSERT INTO zc_seed (tabela, origem, hash) VALUES (:t, :o, :h)"),
                     {key[0], key[1], {QStringLiteral(":h"), fingerprint}});
    }
    tx.commit();
    return created;
}

// Only widens: a column the description declares narrower than the database holds is left alone.
void Schema::widenColumns(Connection& conn, QStringList& widened) const {
    // A text column this version declares wider than an older database holds it is widened in place;
    // values already stored fit, so nothing is copied.
    if (conn.isSQLite()) {
        // The width is the column's CHECK constraint; loosening it does not touch stored rows, so the
        // table's statement is rewritten in the catalogue and the schema version bumped.
        static const QRegularExpression check(QStringLiteral("CONSTRAINT w_(\\w+) CHECK \\(length\\(\\1\\) <= (\\d+)\\)"));
        QList<std::pair<QString, QString>> rewrites;
        Query q(conn, QStringLiteral("SELECT lower(name), sql FROM sqlite_master WHERE type='table'"));
        q.exec();
        while (q.next()) {
            const Table* t = table(q.value(0).toString());
            if (!t) continue;
            const QString sql = q.value(1).toString();
            QString out = sql;
            auto it = check.globalMatch(sql);
            while (it.hasNext()) {
                const auto m = it.next();
                const Column* c = t->column(m.captured(1).toLower());
                // Rewrites only a smaller stored width, e.g. a stored "length(nome) <= 40" for a
                // column now declared varchar(60) becomes "<= 60".
                if (!c || c->type != Column::Type::VarChar || m.captured(2).toInt() >= c->width) continue;
                out.replace(m.captured(0), QStringLiteral("CONSTRAINT w_%1 CHECK (length(%1) <= %2)").arg(m.captured(1)).arg(c->width));
            }
            if (out != sql) rewrites.append({t->name, out});
        }
        if (rewrites.isEmpty()) return;
        // The catalogue is edited directly under writable_schema and schema_version is raised by
        // one so connections reread the changed table statements.
        const int version = conn.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
        conn.execute(QStringLiteral("PRAGMA writable_schema = ON"));
        for (const auto& [name, sql] : rewrites)
            conn.execute(QStringLiteral("UPDATE sqlite_master SET sql = :s WHERE type = 'table' AND lower(name) = :n"),
                         {{QStringLiteral(":s"), sql}, {QStringLiteral(":n"), name}});
        conn.execute(QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
        conn.execute(QStringLiteral("PRAGMA writable_schema = OFF"));
        return;
    }
    QList<std::pair<const Table*, const Column*>> narrow;
    {
        Query q(conn, QStringLiteral("SELECT table_name, column_name, character_maximum_length FROM information_schema.columns "
                                     "WHERE table_schema = current_schema() AND data_type = 'character varying'"));
        q.exec();
        while (q.next()) {
            const Table* t = table(q.value(0).toString().toLower());
            const Column* c = t ? t->column(q.value(1).toString().toLower()) : nullptr;
            // Columns with no maximum length (null) are skipped.
            if (c && c->type == Column::Type::VarChar && !q.value(2).isNull() && q.value(2).toInt() < c->width) narrow.append({t, c});
        }
    }
    if (narrow.isEmpty()) return;
    // PostgreSQL refuses to change a column a view reads: the views go first and are made again after.
    QHash<QString, bool> views;
    {
        Query q(conn, QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = current_schema()"));
        q.exec();
        while (q.next()) views.insert(q.value(0).toString().toLower(), true);
    }
    // Views are dropped in reverse of their description order so dependants go before what they
    // read; ensureViews then finds them missing and makes them again.
    for (auto it = m_views.crbegin(); it != m_views.crend(); ++it)
        if (views.contains(it->name)) conn.execute(QStringLiteral("DROP VIEW %1").arg(it->name));
    for (const auto& [t, c] : narrow) {
        // The new type is the declared VARCHAR(n) from typeSql.
        conn.execute(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(t->name, c->name, typeSql(conn.dialect(), *c)));
        if (!widened.contains(t->name)) widened << t->name;
    }
}

// Views that exist and need no rebuild are left as they are; missing ones are created from the
// description.
void Schema::ensureViews(Connection& conn, const QStringList& widened) const {
    if (m_views.isEmpty()) return;
    QHash<QString, bool> existing;
    {
        Query q(conn, conn.isSQLite()
                          ? QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type='view'")
                          : QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = current_schema()"));
        q.exec();
        while (q.next()) existing.insert(q.value(0).toString().toLower(), true);
    }
    // PostgreSQL expands "SELECT *" when a view is made, so a view over a widened table is made again.
    // Its dependants are dropped first (reverse order) and made again after it.
    bool rebuild = false;
    // A whole-word, case-insensitive mention of any widened table in any view's SELECT sets
    // rebuild, which then drops every described view that exists, not only that one.
    for (const View& v : m_views) {
        for (const QString& t : widened) {
            static const QString pattern = QStringLiteral("\\b%1\\b");
            if (v.select.contains(QRegularExpression(pattern.arg(QRegularExpression::escape(t)),
                                                     QRegularExpression::CaseInsensitiveOption)))
                rebuild = true;
        }
    }
    if (rebuild) {
        // Reverse order drops dependants first; removing each from existing makes the loop below
        // create it again.
        for (auto it = m_views.crbegin(); it != m_views.crend(); ++it) {
            if (!existing.contains(it->name)) continue;
            conn.execute(QStringLiteral("DROP VIEW %1").arg(it->name));
            existing.remove(it->name);
        }
    }
    // Created in description order, so a view must be described after the views it reads.
    for (const View& v : m_views) {
        if (existing.contains(v.name)) continue;
        conn.execute(createViewSql(v));
    }
}

// The name and the stored SELECT text are used verbatim.
QString Schema::createViewSql(const View& v) const {
    return QStringLiteral("CREATE VIEW %1 AS\n%2").arg(v.name, v.select);
}

}  // namespace zc::db
