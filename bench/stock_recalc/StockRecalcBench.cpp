// Recalculating every stock counter of a branch (links repaired, counters summed and written) over
// 100,000 products on SQLite. The argument is the number of movement lines: the time must grow in
// proportion to it.
#include "core/AppContext.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "stock/StockRecalc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace zc;

namespace {

constexpr int kProducts = 100000;

// Movements spread over the products: sales, purchases, exam shipments and sales of exam goods,
// consignments and their returns (unlinked, so the repair walks them), transfers to a branch and to
// the deposit. One header per line.
std::unique_ptr<core::AppContext> build(QTemporaryDir& dir, int movements) {
    db::ConnectionParams p;
    p.sqlitePath = dir.filePath(QStringLiteral("bench.db"));
    auto conn = std::make_unique<db::Connection>(p);
    db::Schema::builtIn().ensure(*conn);
    {
        db::Transaction tx(*conn);
        const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        conn->execute(QStringLiteral("INSERT INTO livros (nbook, title, di) ") + series.arg(kProducts) +
                      QStringLiteral("SELECT printf('%06d', i), 'T', 'D' FROM n"));
        conn->execute(QStringLiteral("INSERT INTO estoque (nbook, filial, disp, dp, reserva, qtped, consig, exame, ev, qtsep) ") +
                      series.arg(kProducts) + QStringLiteral("SELECT printf('%06d', i), '001', 0, 0, 0, 0, 0, 0, 0, 0 FROM n"));
        // Kinds by i % 10: 0-3 sale, 4 purchase, 5 exam, 6 sale of exam goods, 7 consignment,
        // 8 consignment return, 9 transfer (odd thousands to the deposit).
        conn->execute(QStringLiteral("INSERT INTO ctr (nped, op, es, cliforn, tipo, filial, dtped) ") + series.arg(movements) +
                      QStringLiteral("SELECT i, CASE i % 10 WHEN 4 THEN '6' WHEN 5 THEN '1' WHEN 7 THEN '5' WHEN 8 THEN '7' "
                                     "WHEN 9 THEN '9' ELSE '2' END, CASE WHEN i % 10 IN (4, 7) THEN 'E' ELSE 'S' END, "
                                     "CASE WHEN i % 10 IN (4, 7, 8) THEN 'ED0001' WHEN i % 10 = 9 THEN "
                                     "(CASE WHEN (i / 1000) % 2 = 1 THEN 'DP' ELSE '002' END) ELSE '000100' END, "
                                     "CASE WHEN i % 10 IN (4, 7, 8) THEN 'F' WHEN i % 10 = 9 THEN 'X' ELSE 'C' END, '001', "
                                     "date('2026-01-01', '+' || (i % 300) || ' days') FROM n"));
        const QString lineCols = QStringLiteral("(nped, nbook, filial, qtde, qtbaixa, opant, nregant) ");
        const QString lineSel = QStringLiteral("SELECT i, printf('%06d', (i * 7919) % ") + QString::number(kProducts) +
                                QStringLiteral(" + 1), '001', 1 + i % 3, 0, CASE WHEN i % 10 = 6 THEN '1' WHEN i % 10 = 8 THEN '5' "
                                               "ELSE '' END, 0 FROM n WHERE ");
        conn->execute(QStringLiteral("INSERT INTO movcli ") + lineCols + series.arg(movements) + lineSel +
                      QStringLiteral("i % 10 IN (0, 1, 2, 3, 5, 6)"));
        conn->execute(QStringLiteral("INSERT INTO movfor ") + lineCols + series.arg(movements) + lineSel +
                      QStringLiteral("i % 10 IN (4, 7, 8)"));
        conn->execute(QStringLiteral("INSERT INTO movfil ") + lineCols + series.arg(movements) + lineSel +
                      QStringLiteral("i % 10 = 9"));
        tx.commit();
    }
    conn->execute(QStringLiteral("ANALYZE"));
    core::Session s;
    s.vUsuario = QStringLiteral("BENCH");
    s.vFilial = QStringLiteral("001");
    return std::make_unique<core::AppContext>(std::move(conn), s);
}

void BM_RecalcWholeBranch(benchmark::State& state) {
    QTemporaryDir dir;
    auto ctx = build(dir, int(state.range(0)));
    stock::StockRecalc rc(*ctx);
    for (auto _ : state) {
        const int n = rc.RunMode(stock::RecalcMode::General, QStringLiteral("001"), QDate(2027, 1, 1), {}, {}, true);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["products"] = kProducts;
}
BENCHMARK(BM_RecalcWholeBranch)->Arg(250000)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
