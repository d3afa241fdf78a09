// Check digits as the imports and register screens use them: thousands of taxpayer numbers and
// barcodes per file. Goal: at least 5 million CNPJ validations per second per core.
#include "core/CheckDigits.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

using namespace zc::core;

namespace {

// Repeats the valid list up to n entries. Every fourth entry (i % 4 == 3) gets its last digit
// raised by one, mod 10, so one in four fails its check. For example, "11222333000181" becomes
// "11222333000182".
QStringList sample(const QStringList& valid, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) {
        QString s = valid[i % valid.size()];
        if (i % 4 == 3) s[s.size() - 1] = QChar(u'0' + (s.back().unicode() - u'0' + 1) % 10);  // some invalid
        out << s;
    }
    return out;
}

// Each list holds 1024 entries and is built once, before main.
const QStringList kCnpjs = sample({"11222333000181", "33000167000101", "00000000000191", "60701190000104",
                                   "47960950000121", "60746948000112", "02558157000162"}, 1024);
const QStringList kCnpjsPunctuated = sample({"11.222.333/0001-81", "33.000.167/0001-01", "00.000.000/0001-91"}, 1024);
const QStringList kCpfs = sample({"11144477735", "52998224725", "12345678909", "93541134780"}, 1024);
const QStringList kEans = sample({"9780306406157", "9788535902778", "7894900011517", "4006381333931"}, 1024);
const QStringList kIsbns = sample({"0306406152", "0131103628", "0201633612", "8535902775"}, 1024);

// Walks the list in order and wraps to the start, so the timing covers the same mix of valid and
// altered entries. DoNotOptimize keeps each result.
template <typename F>
void run(benchmark::State& state, const QStringList& items, F f) {
    qsizetype i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(items[i]));
        if (++i == items.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_IsCnpjValid(benchmark::State& s) { run(s, kCnpjs, [](const QString& x) { return IsCnpjValid(x); }); }
void BM_IsCpfValid(benchmark::State& s) { run(s, kCpfs, [](const QString& x) { return IsCpfValid(x); }); }
void BM_ValidateCnpjCpf(benchmark::State& s) {
    // Punctuated inputs go through the combined validator, which receives the same two extra
    // arguments for every call.
    run(s, kCnpjsPunctuated, [](const QString& x) { return ValidateCnpjCpf(u"J", x, u"SP"); });
}
void BM_IsEanValid(benchmark::State& s) { run(s, kEans, [](const QString& x) { return IsEanValid(x); }); }
void BM_IsIsbn10Valid(benchmark::State& s) { run(s, kIsbns, [](const QString& x) { return IsIsbn10Valid(x); }); }
void BM_CompleteEan13(benchmark::State& s) {
    // A ten-character ISBN after "978" gives thirteen characters: "0306406152" becomes
    // "9780306406152".
    run(s, kIsbns, [](const QString& x) { return CompleteEan13(QStringLiteral("978") + x); });
}
// mid(3, 9) keeps the nine digits after the prefix, so "9780306406157" gives "030640615". The
// altered last digit is dropped, so all 1024 inputs are alike here.
void BM_CompleteIsbn10(benchmark::State& s) { run(s, kEans, [](const QString& x) { return CompleteIsbn10(x.mid(3, 9)); }); }

}  // namespace

BENCHMARK(BM_IsCnpjValid);
BENCHMARK(BM_IsCpfValid);
BENCHMARK(BM_ValidateCnpjCpf);
BENCHMARK(BM_IsEanValid);
BENCHMARK(BM_IsIsbn10Valid);
BENCHMARK(BM_CompleteEan13);
BENCHMARK(BM_CompleteIsbn10);

BENCHMARK_MAIN();
