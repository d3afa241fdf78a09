#pragma once
// The title-word index of the product search (table livros_palavra). A LIKE '%WORD%' over a million
// titles scans them all; the index gives the candidate products of each typed word by a prefix range
// on a key, and the search then applies its own pattern to those few titles only.
//
// Triggers on livros queue every inserted, retitled or deleted product in livros_palavra_pend, so no
// writer of livros has to remember the index; SyncProductTitleIndex works the queue off (the search
// calls it first). The triggers are installed by the first sync on a database, which also indexes
// every product already there.

#include <QString>
#include <QStringList>

namespace zc::db { class Connection; }

namespace zc::core {

// The words of a title that are indexed and searched: split at blanks, apostrophes, double quotes and
// the symbol characters, upper-cased, without one-character words and the words IsSearchWord leaves
// out; each word once.
QStringList TitleIndexWords(const QString& title);

// Re-indexes one product from its current title (no title or no product: its words are removed).
void IndexProductTitle(db::Connection& db, const QString& nbook);
// Indexes every product again, in one transaction.
void RebuildProductTitleIndex(db::Connection& db);
// Installs the triggers when missing (indexing all products then) and works off the queue. Returns
// false when the index cannot be trusted (the triggers could not be installed); the caller then
// searches the titles themselves.
bool SyncProductTitleIndex(db::Connection& db);

// The half-open key range [lo, hi) of the words that begin with the prefix (binary order).
void PrefixRange(const QString& prefix, QString* lo, QString* hi);

}  // namespace zc::core
