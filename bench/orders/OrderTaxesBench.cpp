// Taxes and totals of a 200-line order, computed in memory over tables loaded once.

#include "core/AppContext.h"
#include "orders/OrderEngine.h"
#include "orders/OrderItemTaxes.h"
#include "orders/OrderTaxCheck.h"
#include "platform/db/Schema.h"

#include <benchmark/benchmark.h>

using namespace zc;
using namespace zc::orders;

namespace {

// Parses Latin-1 text into Money; the result of parse is ignored, so unparsable text yields a
// default Money.
Money M(const char* t) {
    Money m;
    Money::parse(QString::fromLatin1(t), &m);
    return m;
}

// Every product type shares the same NCM, PIS/COFINS/IPI codes and CEST; only the code, the
// national CST, the origin and the ICMS rate vary.
TipoProdutoRow tipo(const char* code, const char* cst, int origem, const char* icms) {
    TipoProdutoRow t;
    t.CODIGO = code;
    t.NOME = QStringLiteral("TIPO");
    t.CLASSFISC = "49019900";
    t.CSTNAC = cst;
    t.CSOSN = "102";
    t.UN = "UN";
    t.ORIGEM = QString::number(origem);
    t.CSTIPIS = "53";
    t.CSTIPIE = "03";
    t.CSTPIS = "01";
    t.CSTCOFINS = "01";
    t.CSTPISE = "50";
    t.CSTCOFINSE = "50";
    t.PIS = M("1.65");
    t.COFINS = M("7.6");
    t.ICMS = M(icms);
    t.IPI = M("5");
    t.ST = 1;
    t.CEST = "2803800";
    // Every MVA entry is set to 40.
    for (auto& m : t.MVA) m = M("40");
    return t;
}

// The engine needs an AppContext, so it gets an in-memory SQLite database with the built-in
// schema. The tax tables are filled in memory, and the engine holds a 200-line order.
struct Fixture {
    std::unique_ptr<core::AppContext> ctx;
    TaxTables tables;
    std::unique_ptr<OrderEngine> engine;
    ItemTaxContext tc;

    Fixture() {
        db::ConnectionParams p;
        // The ":memory:" database exists only while its connection is open; the AppContext owns
        // that connection from then on.
        p.sqlitePath = QStringLiteral(":memory:");
        auto conn = std::make_unique<db::Connection>(p);
        db::Schema::builtIn().ensure(*conn);
        ctx = std::make_unique<core::AppContext>(std::move(conn));
        EmpresaTaxRow e;
        e.ESTADO = "RJ";
        e.CGC = "11222333000181";
        e.CRT = 3;
        tables.setEmpresa(e);
        // ICMS table rows for RJ to RJ and SP to SP.
        tables.addTabIcms({"RJ", "RJ", M("12"), M("20")});
        tables.addTabIcms({"SP", "SP", M("12"), M("18")});
        tables.addTpop({"2", "VENDA DE MERCADORIA", "5102", "6102", "7102", "S", "6108", "5405", "6404"});
        tables.addTipoProduto(tipo("L", "41", 0, "0"));
        tables.addTipoProduto(tipo("T18", "00", 0, "18"));
        tables.addTipoProduto(tipo("ST", "10", 0, "18"));
        tables.addTipoProduto(tipo("IMP", "10", 1, "18"));
        tables.addTipoProduto(tipo("RED", "20", 5, "18"));
        engine = std::make_unique<OrderEngine>(*ctx);
        // The order header is created before any line is added.
        engine->NewOrderHeader();
        const char* types[] = {"L", "T18", "ST", "IMP", "RED"};
        // Lines cycle through the five types, 40 lines each, with QTDE from 1 to 7. For example,
        // i=3 gives NBOOK "000003", type ST, QTDE 4 and PRUNIT fromRaw(93333).
        for (int i = 0; i < 200; ++i) {
            AuxPed l;
            l.NBOOK = QString::number(i).rightJustified(6, u'0');
            l.TPPROD = types[i % 5];
            l.QTDE = 1 + i % 7;
            l.PRLISTA = Money::fromRaw(100000 + i * 1237);
            l.PRUNIT = Money::fromRaw(90000 + i * 1111);
            l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
            l.VFRETE = Money::fromRaw(i % 3 * 100);
            // The third field is true for i divisible by 11 (0, 11, …, 198), which is 19 of the
            // 200 products.
            tables.setProduct(l.NBOOK, {true, "ED0001", i % 11 == 0});
            engine->AddItem(l);
        }
        // The context describes a sale ("S", operation "2") to a taxpayer company in SP, with the
        // company itself registered in RJ.
        tc.direction = "S";
        tc.op = "2";
        tc.taxpayer = true;
        tc.use = "Comercial";
        tc.origin = "Direta";
        tc.personKind = "J";
        tc.serie = "1";
        tc.tpnf = "NE";
        tc.destUF = "SP";
        tc.party = {"000100", "SP", "SAO PAULO", "99888777000166"};
    }
};

// One iteration taxes every line and rebuilds the header totals.
void BM_OrderTaxesAndTotals200(benchmark::State& state) {
    Fixture f;
    OrderItemTaxes taxes(f.tables);
    for (auto _ : state) {
        // The totals are cleared first, so they do not pile up from one iteration to the next.
        f.engine->ClearOrderTotals();
        // The context is prepared once per order, before any line is taxed.
        taxes.PrepareContext(f.tc);
        for (AuxPed& l : f.engine->lines()) {
            // Excluded lines are left out of both the taxes and the totals.
            if (l.excluded()) continue;
            benchmark::DoNotOptimize(taxes.ComputeItemTaxes(l));
            f.engine->AddItemToOrderTotals(l);
        }
        benchmark::DoNotOptimize(f.engine->header().TOTALNF);
    }
    state.SetItemsProcessed(state.iterations());
    // Reported as orders per second, one iteration being one whole order.
    state.counters["orders/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OrderTaxesAndTotals200);

// The whole pre-issue check: taxes, barcode repair, totals and the problem lists.
void BM_CheckOrderTaxes200(benchmark::State& state) {
    Fixture f;
    OrderItemTaxes taxes(f.tables);
    for (AuxPed& l : f.engine->lines()) l.ISBN = "8535910662";
    for (auto _ : state) {
        // The ISBNs are set again before each check, so every iteration starts from the same
        // barcodes even if the check's barcode repair changes them.
        for (AuxPed& l : f.engine->lines()) l.ISBN = "8535910662";
        // Only the ok flag of the result is kept, so the call cannot be optimised away.
        benchmark::DoNotOptimize(CheckOrderTaxes(*f.engine, taxes, f.tc, false, nullptr).ok);
    }
    state.counters["orders/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckOrderTaxes200);

}  // namespace

BENCHMARK_MAIN();
