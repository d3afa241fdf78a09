// Bulk insert and select throughput through the database layer, on SQLite and (when ZC_PG_HOST is
// set) PostgreSQL: rows inserted inside one transaction with one prepared statement, then read back.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zc::db;

namespace {

// Reads each connection setting from its ZC_PG_* environment variable; an unset or non-numeric
// ZC_PG_PORT becomes 0, because qEnvironmentVariableIntValue returns 0 when it cannot parse.
ConnectionParams postgresParams() {
    ConnectionParams p;
    p.dialect = Dialect::Postgres;
    p.host = qEnvironmentVariable("ZC_PG_HOST");
    p.port = qEnvironmentVariableIntValue("ZC_PG_PORT");
    p.user = qEnvironmentVariable("ZC_PG_USER");
    p.database = qEnvironmentVariable("ZC_PG_DB");
    return p;
}

// Both branches drop and recreate bench_rows, so every benchmark starts from an empty table; on
// PostgreSQL the table would otherwise keep rows from an earlier run. The SQLite file lives under
// the caller's QTemporaryDir, which each caller declares before the returned connection, so the
// connection is destroyed first.
std::unique_ptr<Connection> open(bool pg, QTemporaryDir& dir) {
    ConnectionParams p;
    if (pg) {
        p = postgresParams();
    } else {
        p.sqlitePath = dir.filePath("bench.db");
    }
    auto c = std::make_unique<Connection>(p);
    c->execute("DROP TABLE IF EXISTS bench_rows");
    c->execute("CREATE TABLE bench_rows (nreg INTEGER, nbook VARCHAR(6), qtde INTEGER, prunit NUMERIC(19,4), dtped DATE)");
    return c;
}

void BulkInsert(benchmark::State& state, bool pg) {
    // The PostgreSQL variants are always registered, so without a host they report an error and
    // return before they open any connection.
    if (pg && qEnvironmentVariableIsEmpty("ZC_PG_HOST")) { state.SkipWithError("ZC_PG_HOST not set"); return; }
    QTemporaryDir dir;
    auto c = open(pg, dir);
    // The row count comes from the registration argument: 20000 for SQLite and 5000 for
    // PostgreSQL.
    const int rows = int(state.range(0));
    const QDate d(2026, 12, 12);
    for (auto _ : state) {
        // Runs outside the transaction and inside the timed loop, so each iteration inserts into
        // an empty table and the cost of the delete is counted.
        c->execute("DELETE FROM bench_rows");
        // All rows of one iteration go into a single transaction that commits at the end.
        Transaction tx(*c);
        // One prepared statement per iteration, rebound and executed for every row.
        Query q(*c, "INSERT INTO bench_rows (nreg, nbook, qtde, prunit, dtped) VALUES (:n, :b, :q, :p, :d)");
        for (int i = 0; i < rows; ++i) {
            // nbook is i modulo 999999 padded to six digits, so it always fits VARCHAR(6): i=42
            // gives "000042". Row i=142 gets qtde 142%17=6 and prunit 12.5+42=54.5.
            q.bind(":n", i).bind(":b", QString::number(i % 999999).rightJustified(6, '0')).bind(":q", i % 17)
                .bind(":p", 12.5 + i % 100).bind(":d", d).exec();
        }
        tx.commit();
    }
    // Reports throughput in rows, so one iteration counts as all of its rows.
    state.SetItemsProcessed(state.iterations() * rows);
}

// The table is filled once before the loop, so only the reads are timed.
void SelectAll(benchmark::State& state, bool pg) {
    if (pg && qEnvironmentVariableIsEmpty("ZC_PG_HOST")) { state.SkipWithError("ZC_PG_HOST not set"); return; }
    QTemporaryDir dir;
    auto c = open(pg, dir);
    const int rows = int(state.range(0));
    {
        Transaction tx(*c);
        Query q(*c, "INSERT INTO bench_rows (nreg, nbook, qtde, prunit, dtped) VALUES (:n, :b, :q, :p, :d)");
        for (int i = 0; i < rows; ++i)
            q.bind(":n", i).bind(":b", QStringLiteral("000001")).bind(":q", i).bind(":p", 1.0).bind(":d", QDate(2026, 1, 1)).exec();
        tx.commit();
    }
    for (auto _ : state) {
        // The query is built and executed anew in each iteration.
        Query q(*c, "SELECT nreg, nbook, qtde, prunit, dtped FROM bench_rows");
        q.exec();
        qint64 sum = 0;
        while (q.next()) sum += q.value(0).toLongLong() + q.value(2).toLongLong();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// One wide row read column by column by name, as the party and product forms read theirs.
void WideRowByName(benchmark::State& state) {
    QTemporaryDir dir;
    auto c = open(false, dir);
    // The column count is the registered argument, 80.
    const int columns = int(state.range(0));
    QStringList defs, names, values;
    for (int i = 0; i < columns; ++i) {
        // Columns are named campo0, campo1, and so on; every column is VARCHAR(20) and holds the
        // literal 'v' followed by its index.
        names << QStringLiteral("campo%1").arg(i);
        defs << names.last() + QStringLiteral(" VARCHAR(20)");
        values << QStringLiteral("'v%1'").arg(i);
    }
    // The SQL is assembled by joining the pieces with commas, for example "CREATE TABLE bench_wide
    // (campo0 VARCHAR(20),campo1 VARCHAR(20),...)".
    c->execute(QStringLiteral("CREATE TABLE bench_wide (%1)").arg(defs.join(',')));
    // Leaves out the column list, so the values fill the columns in the order they were defined.
    c->execute(QStringLiteral("INSERT INTO bench_wide VALUES (%1)").arg(values.join(',')));
    for (auto _ : state) {
        Query q(*c, QStringLiteral("SELECT * FROM bench_wide"));
        q.exec();
        q.next();
        qsizetype total = 0;
        // Every column is looked up by its name, which is the access pattern being measured.
        for (const QString& n : names) total += q.str(n).size();
        benchmark::DoNotOptimize(total);
    }
    // Throughput is counted in columns read, not in rows.
    state.SetItemsProcessed(state.iterations() * columns);
}

// The whole built-in schema created on an empty database: what the test fixture saves by copying a
// template instead.
void CreateSchema(benchmark::State& state, bool pg) {
    if (pg && qEnvironmentVariableIsEmpty("ZC_PG_HOST")) { state.SkipWithError("ZC_PG_HOST not set"); return; }
    QTemporaryDir dir;
    // Each iteration gets a fresh schema name (or SQLite file), so ensure() always runs against an
    // empty database.
    int serial = 0;
    for (auto _ : state) {
        // The iteration's setup runs with the timer stopped.
        state.PauseTiming();
        ConnectionParams p;
        std::unique_ptr<Connection> admin;
        const QString schema = QStringLiteral("bench_schema_%1").arg(serial++);
        if (pg) {
            p = postgresParams();
            // Only PostgreSQL needs an admin connection, to create the schema; on SQLite admin
            // stays null.
            admin = std::make_unique<Connection>(p);
            admin->execute(QStringLiteral("CREATE SCHEMA %1").arg(schema));
            // The timed connection then works inside the new schema.
            p.schema = schema;
        } else {
            p.sqlitePath = dir.filePath(schema + QStringLiteral(".db"));
        }
        {
            // Opening and closing the connection fall outside the timed region; only ensure() runs
            // with the timer on.
            Connection c(p);
            state.ResumeTiming();
            Schema::builtIn().ensure(c);
            state.PauseTiming();
        }
        // The schema is dropped with CASCADE while the timer is still paused, which removes every
        // table ensure() created.
        if (admin) admin->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        // Resumes so that each PauseTiming in the iteration is balanced before the loop advances.
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(WideRowByName)->Arg(80);
BENCHMARK_CAPTURE(CreateSchema, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CreateSchema, postgres, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkInsert, sqlite, false)->Arg(20000)->Unit(benchmark::kMillisecond);
// PostgreSQL inserts only 5000 rows per iteration, against 20000 on SQLite.
BENCHMARK_CAPTURE(BulkInsert, postgres, true)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectAll, sqlite, false)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectAll, postgres, true)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The Qt application object exists before any benchmark runs, and Qt sees argc before
    // benchmark::Initialize parses its own flags.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
