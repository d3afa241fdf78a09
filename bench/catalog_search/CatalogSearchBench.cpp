// The catalogue search screen on 1,000,000 products, on SQLite and (when ZC_PG_HOST is set)
// PostgreSQL: the code search (ISBN-10 of a stored EAN-13), the three title modes and the author
// search (short author beginning with the text or full author containing it), each counted first and
// then listed with the stock columns, as the screen runs them. The catalogue is made once per
// database in one transaction, then the indexes the search installs are built.
#include "catalog/CatalogSearch.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/ProductTitleIndex.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <random>

using namespace zc;

namespace {

// ZC_BENCH_PRODUCTS makes a smaller catalogue for quick runs; the figures are those of 1,000,000.
const int kProducts = qEnvironmentVariableIntValue("ZC_BENCH_PRODUCTS") > 0 ? qEnvironmentVariableIntValue("ZC_BENCH_PRODUCTS") : 1000000;
// Rows per INSERT statement. The load loop always inserts whole batches, so a product count that
// is not a multiple rounds up: ZC_BENCH_PRODUCTS=1200 inserts 1500 rows.
constexpr int kBatch = 500;
// Products picked at random to search for. The picking loop in build needs at least this many
// products, or it never reaches this count.
constexpr int kTargets = 512;

// Syllables of varied letters, so that the words share about as many three-letter runs as the words
// of a real catalogue do.
const char* const kSyllables[] = {"BA",  "CE",  "DI",  "LO",  "MAR", "TEN", "RA",  "SO",  "VI",  "NU",  "PE",  "GRA", "TO",
                                  "LU",  "FE",  "QUI", "CA",  "ZO",  "RI",  "MEN", "JO",  "XA",  "HEL", "BRU", "NHA", "LHO",
                                  "TRI", "VAS", "PON", "GUE", "FRA", "DOR", "SIL", "MU",  "KE",  "WIL", "YA",  "ZEN", "CHU",
                                  "PLA", "TUR", "NES", "BEL", "GIO", "FAU", "LIN", "MOS", "RAQ", "SUE", "TEO", "UBA", "VER",
                                  "XIS", "ZUL", "AMA", "EST", "IRA", "OLI", "URS", "ANT", "ELO", "IVO", "ORO", "UNO"};
// 64 syllables, so word() writes its argument in base 64.
constexpr int kSyllableCount = int(std::size(kSyllables));

// Four syllables, one per base-64 digit of i, lowest first. For example, 65 gives digits 1, 1, 0,
// 0, which is "CECEBABA". Each i below 64^4 gives a different word.
QString word(int i) {
    QString w;
    for (int k = 0; k < 4; ++k, i /= kSyllableCount) w += QLatin1String(kSyllables[i % kSyllableCount]);
    return w;
}

struct Product {
    QString nbook, ean, title, author, autor;
};

// Draws the title and both author names from the shared generator, so every product depends on the
// draws made before it. The code is six digits, zero-padded: 42 gives "000042". The EAN input is
// "978", then 100000000+i, then a trailing zero; for 42 that is "9781000000420", passed to
// CompleteEan13. Title words come from a 20,000-word vocabulary. First names come from 400 words
// and surnames from 160,000.
Product product(int i, std::mt19937& rng) {
    std::uniform_int_distribution<int> words(3, 6), vocab(0, 19999), names(0, 159999);
    Product p;
    p.nbook = QString::number(i).rightJustified(6, u'0');
    p.ean = core::CompleteEan13(QStringLiteral("978") + QString::number(100000000 + i) + u'0');
    const int n = words(rng);
    for (int k = 0; k < n; ++k) p.title += (k ? QStringLiteral(" ") : QString()) + word(vocab(rng));
    // Six words of up to twelve letters can reach 77 characters, so the cut may shorten the last
    // word. The first three words always survive whole, and the searches only use those.
    p.title = p.title.left(75);
    // Full author "FIRST SURNAME"; the short author is "SURNAME, F".
    const QString first = word(names(rng) % 400), surname = word(names(rng));
    p.autor = first + u' ' + surname;
    p.author = (surname + QStringLiteral(", ") + first.left(1)).left(20);
    return p;
}

struct Catalogue {
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<core::AppContext> ctx;
    db::ConnectionParams admin;
    QString schema;
    std::vector<Product> targets;
    // The context's connection closes before the schema is dropped. A failed drop is ignored so
    // the destructor never throws.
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

// Built on first use and kept for the whole run; catalogue() caches it per database.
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
        // Copied before p.schema is set, so the drop in the destructor connects outside the schema
        // it removes.
        c->admin = p;
        // The process id in the name keeps runs on the same server apart.
        c->schema = QStringLiteral("bench_catalog_%1").arg(QCoreApplication::applicationPid());
        db::Connection(p).execute(QStringLiteral("CREATE SCHEMA %1").arg(c->schema));
        p.schema = c->schema;
    } else {
        c->dir = std::make_unique<QTemporaryDir>();
        // ZC_BENCH_KEEP leaves the SQLite catalogue behind to study the query plans.
        if (qEnvironmentVariableIsSet("ZC_BENCH_KEEP")) {
            c->dir->setAutoRemove(false);
            std::fprintf(stderr, "sqlite catalogue kept in %s\n", qPrintable(c->dir->path()));
        }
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
    // A fixed seed gives the same catalogue and the same targets on each run and on both
    // databases.
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> pick(0, kProducts - 1);
    // Maps a product index to its slot in targets. A repeated pick fails to emplace and leaves the
    // size unchanged, so the loop ends with exactly kTargets distinct indices.
    std::map<int, int> wanted;
    while (int(wanted.size()) < kTargets) wanted.emplace(pick(rng), int(wanted.size()));
    c->targets.resize(kTargets);
    {
        db::Transaction tx(db);
        // One statement with 500 row groups, named :n0…:n499 and so on, is prepared once and
        // rebound for every batch.
        QString sql = QStringLiteral("INSERT INTO livros (nbook, isbn1, title, author, autor, ativo, list, sellpr, statcd) VALUES ");
        for (int r = 0; r < kBatch; ++r)
            sql += QStringLiteral("%1(:n%2, :i%2, :t%2, :a%2, :f%2, 1, 50, 45, '')").arg(r ? QStringLiteral(",") : QString()).arg(r);
        db::Query q(db, sql);
        // One stock row per product in branch "01", the session's branch, so the listed stock
        // columns have a row to show.
        QString stockSql = QStringLiteral("INSERT INTO estoque (nbook, filial, disp) VALUES ");
        for (int r = 0; r < kBatch; ++r) stockSql += QStringLiteral("%1(:n%2, '01', 3)").arg(r ? QStringLiteral(",") : QString()).arg(r);
        db::Query st(db, stockSql);
        for (int i = 0; i < kProducts; i += kBatch) {
            for (int r = 0; r < kBatch; ++r) {
                const Product pr = product(i + r, rng);
                // Targets are copied as they are inserted, so each one matches a stored row
                // exactly.
                if (auto it = wanted.find(i + r); it != wanted.end()) c->targets[it->second] = pr;
                const QString n = QString::number(r);
                q.bind(QStringLiteral(":n") + n, pr.nbook).bind(QStringLiteral(":i") + n, pr.ean).bind(QStringLiteral(":t") + n, pr.title);
                q.bind(QStringLiteral(":a") + n, pr.author).bind(QStringLiteral(":f") + n, pr.autor);
                st.bind(QStringLiteral(":n") + n, pr.nbook);
            }
            q.exec();
            st.exec();
        }
        tx.commit();
    }
    // restart() returns the insert time and restarts the clock, so the later print gives the index
    // build on its own.
    const qint64 inserted = t.restart();
    catalog::EnsureSearchIndexes(db);
    core::RefreshSearchStatistics(db);
    std::fprintf(stderr, "%s: %d products inserted in %lld ms, indexes built in %lld ms\n", pg ? "postgres" : "sqlite",
                 kProducts, inserted, t.elapsed());
    return c;
}

std::map<bool, std::unique_ptr<Catalogue>> g_built;

Catalogue* catalogue(bool pg) {
    auto& c = g_built[pg];
    if (!c) c.reset(build(pg));
    return c.get();
}

enum class Kind { Isbn10, TitleStart, TitleWords, TitlePhrase, AuthorShort, AuthorFull };

// Checks for a PostgreSQL host before catalogue(), so an unset host skips the case without
// connecting or building anything.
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
        // Cycles through the 512 targets, so every iteration searches for a different product.
        const Product& p = c->targets[i++ % c->targets.size()];
        catalog::FoundProducts r;
        catalog::SearchCriteria crit;
        const QStringList words = p.title.split(u' ');
        switch (kind) {
        // mid(3, 9) takes the nine digits after "978", 100000000+i, and completes them to an
        // ISBN-10, which the search must map back to the stored EAN-13.
        case Kind::Isbn10: r = catalog::SearchByCode(*c->ctx, ui, core::CompleteIsbn10(p.ean.mid(3, 9))); break;
        // The first word plus the first three letters of the second: "CECEBABA LOMA" style
        // prefixes.
        case Kind::TitleStart: crit.title = words.value(0) + u' ' + words.value(1).left(3); break;
        case Kind::TitleWords:
            crit.title = words.value(0) + u' ' + words.value(1);
            crit.titleMode = catalog::TitleMode::Palavras;
            break;
        case Kind::TitlePhrase:
            // Words two and three, which every title has, since titles hold three to six words.
            crit.title = words.value(1) + u' ' + words.value(2);
            crit.titleMode = catalog::TitleMode::FraseExata;
            break;
        // The first ten characters of "SURNAME, F". Surnames run from eight to twelve letters, so
        // this is a surname prefix or the surname with part of ", F".
        case Kind::AuthorShort: crit.author = p.author.left(10); break;
        // Everything after the first space of "FIRST SURNAME", that is, the surname alone.
        case Kind::AuthorFull: crit.author = p.autor.section(u' ', 1); break;
        }
        if (kind != Kind::Isbn10) r = catalog::SearchByCriteria(*c->ctx, ui, crit);
        // Every target exists, so a search that opens nothing fails the case.
        if (!r.opened) state.SkipWithError("a product was not found");
        found += r.rows.size();
    }
    // Average rows returned per search.
    state.counters["rows"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

}  // namespace

// Pastes the database name onto each case, such as sqlite_title_words, and registers all six kinds
// for one database.
#define ZC_SEARCH_BENCH(db, pg)                                                                        \
    BENCHMARK_CAPTURE(Search, db##_isbn10, pg, Kind::Isbn10)->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(Search, db##_title_start, pg, Kind::TitleStart)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(Search, db##_title_words, pg, Kind::TitleWords)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(Search, db##_title_phrase, pg, Kind::TitlePhrase)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(Search, db##_author_short, pg, Kind::AuthorShort)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(Search, db##_author_full, pg, Kind::AuthorFull)->Unit(benchmark::kMillisecond);

ZC_SEARCH_BENCH(sqlite, false)
ZC_SEARCH_BENCH(postgres, true)

int main(int argc, char** argv) {
    // The Qt application object lives from the first catalogue build until g_built is cleared
    // below.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_built.clear();   // connections close (and the PostgreSQL schema goes) while Qt is still up
    return 0;
}
