// Product search on a catalogue of 1,000,000 products, on SQLite and (when ZC_PG_HOST is set)
// PostgreSQL: by product code, by ISBN-10 (found under the stored EAN-13), by EAN-13 and by title words.
// The catalogue is made once per database, bulk-inserted in one transaction, then the title index is
// built from the rows already there, as on a database of an earlier version; the searches go through
// SearchProducts exactly as the search screens call it.
//
// Anchors measured in the same run on SQLite: a plain FTS5 table over the same titles, filled from
// livros in one statement (its build time is printed beside ours), and the same two-word prefix
// query on it, read row by row through the same connection layer (sqlite_fts5_anchor).
// ZC_BENCH_PRODUCTS makes a smaller catalogue for quick runs.
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/ProductSearch.h"
#include "core/ProductTitleIndex.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

using namespace zc;

namespace {

const int kProducts = qEnvironmentVariableIntValue("ZC_BENCH_PRODUCTS") > 0 ? qEnvironmentVariableIntValue("ZC_BENCH_PRODUCTS") : 1000000;
constexpr int kBatch = 500;
const int kTargets = std::min(1024, kProducts / 4);

const char* const kSyllables[] = {"BA", "CE", "DI", "LO", "MAR", "TEN", "RA", "SO", "VI", "NU",
                                  "PE", "GRA", "TO", "LU", "FE", "QUI", "CA", "ZO", "RI", "MEN"};

QString word(int i) {
    QString w;
    for (int k = 0; k < 4; ++k, i /= 20) w += QLatin1String(kSyllables[i % 20]);
    return w;
}

struct Product {
    QString nbook, ean, title;
};

Product product(int i, std::mt19937& rng) {
    std::uniform_int_distribution<int> words(3, 6), vocab(0, 19999), joiner(0, 5);
    Product p;
    p.nbook = QString::number(i).rightJustified(6, u'0');
    p.ean = core::CompleteEan13(QStringLiteral("978") + QString::number(100000000 + i) + u'0');
    const int n = words(rng);
    for (int k = 0; k < n; ++k) {
        if (k) p.title += joiner(rng) == 0 ? QStringLiteral(" DE ") : QStringLiteral(" ");
        p.title += word(vocab(rng));
    }
    p.title = p.title.left(75);
    return p;
}

struct Catalogue {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<core::AppContext> ctx;
    db::ConnectionParams admin;
    QString schema;
    std::vector<Product> targets;
    ~Catalogue() {
        ctx.reset();
        if (!schema.isEmpty()) {
            try {
                db::Connection a(admin);
                a.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
            } catch (...) {
            }
        }
    }
};

Catalogue* build(bool pg) {
    auto c = new Catalogue;
    db::ConnectionParams p;
    if (pg) {
        p.dialect = db::Dialect::Postgres;
        p.host = qEnvironmentVariable("ZC_PG_HOST");
        p.port = qEnvironmentVariableIntValue("ZC_PG_PORT") ? qEnvironmentVariableIntValue("ZC_PG_PORT") : 5432;
        p.user = qEnvironmentVariable("ZC_PG_USER");
        p.password = qEnvironmentVariable("ZC_PG_PASSWORD");
        p.database = qEnvironmentVariable("ZC_PG_DB");
        c->admin = p;
        c->schema = QStringLiteral("bench_lookups_%1").arg(QCoreApplication::applicationPid());
        db::Connection(p).execute(QStringLiteral("CREATE SCHEMA %1").arg(c->schema));
        p.schema = c->schema;
    } else {
        c->dir = std::make_unique<QTemporaryDir>();
        p.sqlitePath = c->dir->filePath(QStringLiteral("bench.db"));
    }
    core::Session s;
    s.vUsuario = QStringLiteral("BENCH");
    s.vFilial = QStringLiteral("01");
    c->ctx = std::make_unique<core::AppContext>(std::make_unique<db::Connection>(p), s);
    db::Connection& db = c->ctx->db();
    db::Schema::builtIn().ensure(db);

    QElapsedTimer t;
    t.start();
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> pick(0, kProducts - 1);
    std::map<int, int> wanted;
    while (int(wanted.size()) < kTargets) wanted.emplace(pick(rng), int(wanted.size()));
    c->targets.resize(kTargets);
    {
        db::Transaction tx(db);
        QString sql = QStringLiteral("INSERT INTO livros (nbook, isbn1, title, author, ativo, list, sellpr) VALUES ");
        for (int r = 0; r < kBatch; ++r)
            sql += QStringLiteral("%1(:n%2, :i%2, :t%2, 'AUTOR', 1, 50, 45)").arg(r ? QStringLiteral(",") : QString()).arg(r);
        db::Query q(db, sql);
        for (int i = 0; i < kProducts; i += kBatch) {
            for (int r = 0; r < kBatch; ++r) {
                const Product pr = product(i + r, rng);
                if (auto it = wanted.find(i + r); it != wanted.end()) c->targets[it->second] = pr;
                const QString n = QString::number(r);
                q.bind(QStringLiteral(":n") + n, pr.nbook).bind(QStringLiteral(":i") + n, pr.ean).bind(QStringLiteral(":t") + n, pr.title);
            }
            q.exec();
        }
        tx.commit();
    }
    const qint64 inserted = t.restart();
    // Each build starts with the log of the writes before it folded into the file, so neither pays for
    // the other's (or the insert's) checkpoint.
    auto checkpoint = [&] {
        if (!pg) {
            db.scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
    };
    checkpoint();
    t.restart();
    core::EnsureTitleIndex(db);
    const qint64 indexed = t.restart();
    qint64 anchor = -1;
    if (!pg) {
        checkpoint();
        db.execute(QStringLiteral("CREATE VIRTUAL TABLE fts_anchor USING fts5(title, tokenize = 'unicode61 remove_diacritics 2')"));
        t.restart();
        db.execute(QStringLiteral("INSERT INTO fts_anchor (rowid, title) SELECT rowid, title FROM livros ORDER BY rowid"));
        anchor = t.elapsed();
        checkpoint();
    }
    core::EnsureSearchIndexes(db);   // the other search indexes, out of the measured searches
    t.restart();
    core::RefreshSearchStatistics(db);
    const qint64 analysed = t.restart();
    std::fprintf(stderr, "%s: %d products inserted in %lld ms, title index built in %lld ms (plain FTS5 table: %lld ms), "
                         "statistics in %lld ms\n",
                 pg ? "postgres" : "sqlite", kProducts, inserted, indexed, anchor, analysed);
    return c;
}

std::map<bool, std::unique_ptr<Catalogue>> g_built;

Catalogue* catalogue(bool pg) {
    auto& c = g_built[pg];
    if (!c) c.reset(build(pg));
    return c.get();
}

enum class Kind { Code, Isbn10, Ean13, TitleWords };

// The two title words the title-word search types.
QString twoWords(const Product& p) {
    const QStringList words = core::TitleSearchTerms(p.title);
    return words.value(0) + u' ' + words.value(1);
}

void Fts5Anchor(benchmark::State& state) {
    Catalogue* c = catalogue(false);
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const QStringList words = twoWords(c->targets[i++ % c->targets.size()]).split(u' ');
        db::Query q(c->ctx->db(), QStringLiteral("SELECT rowid, title FROM fts_anchor WHERE fts_anchor MATCH :q"));
        q.bind(QStringLiteral(":q"), u'"' + words.value(0) + QStringLiteral("\"* AND \"") + words.value(1) + QStringLiteral("\"*")).exec();
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(1).toString());
            ++found;
        }
    }
    state.counters["rows"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

void Search(benchmark::State& state, bool pg, Kind kind) {
    if (pg && qEnvironmentVariableIsEmpty("ZC_PG_HOST")) {
        state.SkipWithError("ZC_PG_HOST not set");
        return;
    }
    Catalogue* c = catalogue(pg);
    core::ScriptedInteraction ui(true);
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const Product& p = c->targets[i++ % c->targets.size()];
        core::ProductSearchRequest r;
        switch (kind) {
        case Kind::Code: r.code = p.nbook; break;
        case Kind::Isbn10: r.code = core::CompleteIsbn10(p.ean.mid(3, 9)); break;
        case Kind::Ean13: r.code = p.ean; break;
        case Kind::TitleWords:
            r.title = twoWords(p);
            r.titleWords = true;
            break;
        }
        const auto result = core::SearchProducts(*c->ctx, ui, r);
        if (!result.opened) state.SkipWithError("a product was not found");
        found += result.rows.size();
    }
    state.counters["rows"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK_CAPTURE(Search, sqlite_code, false, Kind::Code)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, sqlite_isbn10, false, Kind::Isbn10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, sqlite_ean13, false, Kind::Ean13)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, sqlite_title_words, false, Kind::TitleWords)->Unit(benchmark::kMillisecond);
BENCHMARK(Fts5Anchor)->Name("sqlite_fts5_anchor")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, postgres_code, true, Kind::Code)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, postgres_isbn10, true, Kind::Isbn10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, postgres_ean13, true, Kind::Ean13)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, postgres_title_words, true, Kind::TitleWords)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_built.clear();   // connections close (and the PostgreSQL schema goes) while Qt is still up
    return 0;
}
