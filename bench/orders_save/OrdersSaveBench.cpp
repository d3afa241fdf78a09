// Saving a 5-line sale with 3 instalments through the save pipeline, on SQLite (WAL) and, when
// ZC_PG_HOST is set, on PostgreSQL. The argument is the number of orders saved before timing: the
// rate must not fall as the tables grow (indexed lookups, statements prepared once).
#include "core/AppContext.h"
#include "core/Interaction.h"
#include "orders/OrderEngine.h"
#include "orders/OrderSave.h"
#include "platform/db/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace zc;

namespace {

std::unique_ptr<core::AppContext> openContext(bool pg, QTemporaryDir& dir, QString* pgSchema) {
    db::ConnectionParams p;
    if (pg) {
        p.dialect = db::Dialect::Postgres;
        p.host = qEnvironmentVariable("ZC_PG_HOST");
        p.port = qEnvironmentVariableIntValue("ZC_PG_PORT");
        if (p.port == 0) p.port = 5432;
        p.user = qEnvironmentVariable("ZC_PG_USER");
        p.database = qEnvironmentVariable("ZC_PG_DB");
        *pgSchema = QStringLiteral("bench_save_%1").arg(::getpid());
        db::Connection admin(p);
        admin.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(*pgSchema));
        admin.execute(QStringLiteral("CREATE SCHEMA %1").arg(*pgSchema));
        p.schema = *pgSchema;
    } else {
        p.sqlitePath = dir.filePath(QStringLiteral("bench.db"));
    }
    auto conn = std::make_unique<db::Connection>(p);
    db::Schema::builtIn().ensure(*conn);
    conn->execute(QStringLiteral("INSERT INTO cliforn (codigo, tipo, nome) VALUES ('000100', 'C', 'Cliente')"));
    conn->execute(QStringLiteral("INSERT INTO fpg (codigo, nome, ctarec) VALUES ('R$', 'Dinheiro', 0)"));
    conn->execute(QStringLiteral("INSERT INTO fpg (codigo, nome, ctarec) VALUES ('BR', 'Boleto', 1)"));
    conn->execute(QStringLiteral("INSERT INTO vendedor (codigo, nome, comissao, tpcomissao) VALUES ('V1', 'V', 3, 1)"));
    for (int i = 1; i <= 200; ++i)
        conn->execute(QStringLiteral("INSERT INTO livros (nbook, title, publisher, list, sellpr) VALUES (:b, 'T', 'ED', 10, 10)"),
                      {{QStringLiteral(":b"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))}});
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
    for (auto _ : state) {
        if (!saveOne(*ctx, saver, i++)) {
            state.SkipWithError(saver.lastMessage.toStdString().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    ctx.reset();
    if (pg) {
        db::ConnectionParams p;
        p.dialect = db::Dialect::Postgres;
        p.host = qEnvironmentVariable("ZC_PG_HOST");
        p.port = qEnvironmentVariableIntValue("ZC_PG_PORT");
        if (p.port == 0) p.port = 5432;
        p.user = qEnvironmentVariable("ZC_PG_USER");
        p.database = qEnvironmentVariable("ZC_PG_DB");
        db::Connection admin(p);
        admin.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
}

}  // namespace

BENCHMARK_CAPTURE(SaveSale, sqlite, false)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaveSale, postgres, true)->Arg(0)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
