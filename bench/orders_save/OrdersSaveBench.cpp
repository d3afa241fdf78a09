// Saving a 5-line sale with 3 instalments through the save pipeline, on SQLite (WAL) and, when
// ZC_PG_HOST is set, on PostgreSQL. The argument is the number of orders saved before timing: the
// rate must not fall as the tables grow (indexed lookups, statements prepared once). Each save
// reports the statements it sends.
//
// Beside it, from the same run, the anchors it is measured against:
// - PostgreSQL: the round-trip floor of the save's own statement count, that many bare prepared
//   statements in one transaction through libpq;
// - SQLite: the very statements of one save, recorded with their values, hand-prepared once through
//   SQLite's own API and run again and again on a database in the same state.
//
// A 5-line sale with 3 instalments sends 24 statements: BEGIN, the server clock, the seller, the order
// number, the header, the seller's commission rules, 5 lines, 5 stock counters, the products marked for
// the local register, the system notes with the party's name, the payment method, the cash entry,
// 3 receivables and COMMIT. On PostgreSQL they travel in 5 round trips (the writes whose answer nobody
// reads go with the next statement that waits). Figures of one run on the shared 8-core machine,
// PostgreSQL 15 on 127.0.0.1 as scripts/test.sh starts it:
//   PostgreSQL, empty / 5000 orders: 1.13 / 0.99 ms a save; the floor of 24 bare round trips 0.22 ms.
//     The server's own work for the save (16 rows written with their indexes, the lookups) is about
//     0.6 ms of server CPU, more than the floor as a whole: the floor counts round trips, not work.
//   SQLite (WAL, synchronous=FULL), empty / 5000 orders: 0.77 / 0.81 ms; the same statements
//     hand-prepared: 0.62 ms (statements run on SQLite's own API, see platform/db/SqliteStatement.h).
//     Both are bound by the commit's disk flush when the disk is busy.
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "orders/OrderEngine.h"
#include "orders/OrderSave.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <map>

using namespace zc;

namespace {

db::ConnectionParams pgParams() {
    db::ConnectionParams p;
    p.dialect = db::Dialect::Postgres;
    p.host = qEnvironmentVariable("ZC_PG_HOST");
    p.port = qEnvironmentVariableIntValue("ZC_PG_PORT");
    if (p.port == 0) p.port = 5432;
    p.user = qEnvironmentVariable("ZC_PG_USER");
    p.database = qEnvironmentVariable("ZC_PG_DB");
    return p;
}

std::unique_ptr<core::AppContext> openContext(bool pg, QTemporaryDir& dir, QString* pgSchema, const QString& file = "bench.db") {
    db::ConnectionParams p;
    if (pg) {
        p = pgParams();
        static int serial = 0;
        *pgSchema = QStringLiteral("bench_save_%1_%2").arg(::getpid()).arg(++serial);
        db::Connection admin(p);
        admin.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(*pgSchema));
        admin.execute(QStringLiteral("CREATE SCHEMA %1").arg(*pgSchema));
        p.schema = *pgSchema;
    } else {
        p.sqlitePath = dir.filePath(file);
    }
    auto conn = std::make_unique<db::Connection>(p);
    db::Schema::builtIn().ensure(*conn);
    conn->execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000100', 'C', 'Cliente')"));
    conn->execute(QStringLiteral("INSERT INTO fpg (codigo, nome, ctarec) VALUES ('R$', 'Dinheiro', 0)"));
    conn->execute(QStringLiteral("INSERT INTO fpg (codigo, nome, ctarec) VALUES ('BR', 'Boleto', 1)"));
    conn->execute(QStringLiteral("INSERT INTO vendedor (codigo, nome, comissao, tpcomissao) VALUES ('V1', 'V', 3, 1)"));
    // Every product has its stock row, as in a running installation.
    for (int i = 1; i <= 200; ++i) {
        const QString b = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        conn->execute(QStringLiteral("INSERT INTO livros (nbook, title, publisher, list, sellpr) VALUES (:b, 'T', 'ED', 10, 10)"),
                      {{QStringLiteral(":b"), b}});
        conn->execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, dp, reserva, qtped, consig, exame, ev, qtsep) "
                                     "VALUES (:b, '001', 100, 0, 0, 0, 0, 0, 0, 0)"),
                      {{QStringLiteral(":b"), b}});
    }
    // Order numbers stand apart from every other value of a save (the SQLite anchor finds them so).
    conn->execute(QStringLiteral("INSERT INTO numeracao (chave, numero) VALUES ('ctr', 1000000)"));
    core::Session s;
    s.vUsuario = QStringLiteral("BENCH");
    s.vFilial = QStringLiteral("001");
    s.vNCaixa = QStringLiteral("01");
    s.Op = QStringLiteral("Venda");
    s.vES = QStringLiteral("S");
    s.vTipoCF = QStringLiteral("CL");
    return std::make_unique<core::AppContext>(std::move(conn), s);
}

bool saveOne(core::AppContext& ctx, orders::OrderSaver& saver, int i) {
    orders::OrderEngine e(ctx);
    e.header().CLIFORN = QStringLiteral("000100");
    e.header().FPG = QStringLiteral("BR");
    e.header().VENDEDOR = QStringLiteral("V1");
    Money total;
    for (int k = 0; k < 5; ++k) {
        orders::AuxPed l;
        l.NBOOK = QStringLiteral("%1").arg(1 + (i * 5 + k) % 200, 6, 10, QLatin1Char('0'));
        l.QTDE = 1 + k;
        l.PRLISTA = Money::fromUnits(10);
        l.PRUNIT = Money::fromUnits(9);
        l.VALOR = l.PRUNIT * int64_t(l.QTDE);
        l.DESCONTO = 10;
        total += l.VALOR;
        e.AddItem(l);
    }
    e.header().TOTALNF = total;
    core::AxPgto pay;
    const Money share = total.divBy(3).truncated(2);
    for (int n = 0; n < 3; ++n)
    {
        core::AxPgtoRow r;
        r.TIPO = QStringLiteral("BR");
        r.COMPL = QString::number(n + 1);
        r.DATA = QDate(2030, 1, 10).addDays(30 * n);
        r.VALOR = n == 0 ? total - share * int64_t(2) : share;
        pay.append(r);
    }
    return saver.SaveOrder(e, pay, {QStringLiteral("2"), {}, {}, QStringLiteral("movcli")});
}

void dropSchema(const QString& schema) {
    db::Connection admin(pgParams());
    admin.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
}

// Statements per save of the pipeline, counted on a fresh database of the dialect.
double statementsPerSave(bool pg) {
    QTemporaryDir dir;
    QString schema;
    double perSave = 0;
    {
        auto ctx = openContext(pg, dir, &schema, QStringLiteral("count.db"));
        core::ScriptedInteraction ui;
        orders::OrderSaver saver(*ctx, ui);
        saveOne(*ctx, saver, 0);
        const quint64 before = ctx->db().statementsRun();
        for (int i = 1; i <= 10; ++i) saveOne(*ctx, saver, i);
        perSave = double(ctx->db().statementsRun() - before) / 10;
    }
    if (pg) dropSchema(schema);
    return perSave;
}

void SaveSale(benchmark::State& state, bool pg) {
    if (pg && qEnvironmentVariableIsEmpty("ZC_PG_HOST")) {
        state.SkipWithError("ZC_PG_HOST not set");
        return;
    }
    QTemporaryDir dir;
    QString schema;
    auto ctx = openContext(pg, dir, &schema);
    core::ScriptedInteraction ui;
    orders::OrderSaver saver(*ctx, ui);
    int i = 0;
    for (int k = 0; k < state.range(0); ++k) saveOne(*ctx, saver, i++);
    const quint64 run0 = ctx->db().statementsRun(), prepared0 = ctx->db().statementsPrepared();
    for (auto _ : state) {
        if (!saveOne(*ctx, saver, i++)) {
            state.SkipWithError(saver.lastMessage.toStdString().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    const double n = double(std::max<int64_t>(1, state.iterations()));
    state.counters["statements"] = double(ctx->db().statementsRun() - run0) / n;
    state.counters["prepares"] = double(ctx->db().statementsPrepared() - prepared0) / n;
    ctx.reset();
    if (pg) dropSchema(schema);
}

// PostgreSQL anchor: as many bare prepared round trips as a save sends statements, BEGIN and COMMIT
// among them, in one transaction.
void PgRoundTripFloor(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("ZC_PG_HOST")) {
        state.SkipWithError("ZC_PG_HOST not set");
        return;
    }
    const int statements = int(std::lround(statementsPerSave(true)));
    const db::ConnectionParams p = pgParams();
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3%4")
                                .arg(p.host)
                                .arg(p.port)
                                .arg(p.database, p.user.isEmpty() ? QString() : QStringLiteral(" user=") + p.user)
                                .toUtf8();
    PGconn* c = PQconnectdb(info.constData());
    if (PQstatus(c) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(c));
        PQfinish(c);
        return;
    }
    PQclear(PQprepare(c, "zc_floor", "SELECT $1::int", 1, nullptr));
    auto run = [c](const char* sql) { PQclear(PQexec(c, sql)); };
    const char* value = "1";
    for (auto _ : state) {
        run("BEGIN");
        for (int k = 0; k < statements - 2; ++k) PQclear(PQexecPrepared(c, "zc_floor", 1, &value, nullptr, nullptr, 0));
        run("COMMIT");
    }
    PQfinish(c);
    state.SetItemsProcessed(state.iterations());
    state.counters["statements"] = statements;
}

// One statement of a save as it was sent: its text and its values by parameter name.
struct Recorded {
    QString sql;
    std::vector<std::pair<QByteArray, QVariant>> values;
};

// SQLite anchor: one save recorded, then the same statements with the same values (a new order
// number each time) hand-prepared once and run through SQLite's own API on a database in the same
// state, in one transaction like the save.
void SqliteHandPrepared(benchmark::State& state) {
    QTemporaryDir dir;
    QString none;
    std::vector<Recorded> statements;
    int recordedNped = 0;
    {
        // The recording comes from a database that has seen a save, as the timed one has.
        auto ctx = openContext(false, dir, &none, QStringLiteral("recorded.db"));
        core::ScriptedInteraction ui;
        orders::OrderSaver saver(*ctx, ui);
        saveOne(*ctx, saver, 0);
        static const QRegularExpression param(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*"));
        ctx->db().statementObserver = [&](const db::Query& q) {
            Recorded r;
            r.sql = q.sql();
            std::vector<QString> seen;
            for (auto it = param.globalMatch(q.sql()); it.hasNext();) {
                const QString name = it.next().captured(0);
                if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
                seen.push_back(name);
                r.values.emplace_back(name.toUtf8(), q.boundValue(name));
            }
            statements.push_back(std::move(r));
        };
        saveOne(*ctx, saver, 1);
        ctx->db().statementObserver = nullptr;
        recordedNped = saver.vNPED;
    }
    // The replay database: the same setup and the same first save.
    auto ctx = openContext(false, dir, &none, QStringLiteral("replay.db"));
    {
        core::ScriptedInteraction ui;
        orders::OrderSaver saver(*ctx, ui);
        saveOne(*ctx, saver, 0);
    }
    sqlite3* h = *static_cast<sqlite3* const*>(ctx->db().qdb().driver()->handle().constData());
    std::map<QString, sqlite3_stmt*> prepared;
    for (const Recorded& r : statements) {
        if (prepared.count(r.sql)) continue;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = r.sql.toUtf8();
        if (sqlite3_prepare_v3(h, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(h));
            return;
        }
        prepared[r.sql] = st;
    }
    int nped = 2000000;
    for (auto _ : state) {
        ++nped;
        for (const Recorded& r : statements) {
            sqlite3_stmt* st = prepared[r.sql];
            for (const auto& [name, v] : r.values) {
                const int at = sqlite3_bind_parameter_index(st, name.constData());
                if (v.isNull() || !v.isValid()) {
                    sqlite3_bind_null(st, at);
                } else if (v.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(st, at, v.toDouble());
                } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                    const qint64 x = v.toLongLong();
                    sqlite3_bind_int64(st, at, x == recordedNped ? nped : x);
                } else {
                    const QByteArray t = v.toString().toUtf8();
                    sqlite3_bind_text(st, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                }
            }
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(h));
                break;
            }
        }
    }
    for (auto& [sql, st] : prepared) sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations());
    state.counters["statements"] = double(statements.size());
}

}  // namespace

BENCHMARK_CAPTURE(SaveSale, sqlite, false)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteHandPrepared)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveSale, postgres, true)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(PgRoundTripFloor)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
