#pragma once
// The full-text index of product titles behind the title-word search. The database keeps it itself:
//   SQLite      an FTS5 table (unicode61 tokenizer, diacritics removed) filled by triggers on livros.
//               Its rows are numbered by livros_busca_chave, a table of product codes with a key of
//               its own, because a VACUUM may renumber the rowids of livros.
//   PostgreSQL  a GIN index over the title's words without accents (zc_busca_texto), the accents
//               taken off by the unaccent extension through an immutable wrapper (zc_sem_acento).
//               Where the extension cannot be installed, the wrapper folds the Latin accents by
//               itself and the reason goes to the log.
// EnsureTitleIndex installs it on a database that lacks it, indexing the products already there in
// one set-based pass; the program calls it when the connection opens.

#include <QString>
#include <QStringList>

namespace zc::db { class Connection; }

namespace zc::core {

struct SqlClause;

// Installs the index when missing. False when it cannot be used (no right to create it); the search
// then compares the titles themselves. The first call per database does the work; later ones are free.
bool EnsureTitleIndex(db::Connection& db);

// The condition of a title-word search on the products aliased lv: every typed word that counts
// (IsSearchWord) begins a word of the title, in the typed order, ignoring case and accents. Binds its
// values under the names param + a suffix. Empty when no word counts (every product passes).
QString TitleWordsCondition(db::Connection& db, const QString& title, const QString& param, SqlClause& clause);

// The pieces of typed words that the index looks up: the runs of letters and digits of each word that
// counts, upper-cased, each once.
QStringList TitleSearchTerms(const QString& title);

// The key under which the search remembers what it found installed on a database.
QString SearchDatabaseKey(const db::Connection& db);

// The half-open key range [lo, hi) of the words that begin with the prefix (binary order).
void PrefixRange(const QString& prefix, QString* lo, QString* hi);

// Brings the planner's figures up to date after a bulk load of products (PostgreSQL: ANALYZE, or
// VACUUM ANALYZE outside a transaction; SQLite: PRAGMA optimize).
void RefreshSearchStatistics(db::Connection& db);

}  // namespace zc::core
