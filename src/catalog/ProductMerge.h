#pragma once
// Joining two product codes that stand for the same title: every reference of the code that
// disappears moves to the code that remains (document and pending lines, stock snapshots, work
// tables), the per-branch inventory counts and stock counters are added into the surviving code's
// rows, and the marketplace and book-fair rows are kept for one code only. For a duplicate found by
// ISBN the product rows themselves are settled too, so that manual work on the old row survives.
//
// Every routine runs in one transaction (a savepoint when the caller already has one): a failure
// leaves both codes exactly as they were.

#include "platform/types/Money.h"

#include <QString>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::catalog {

inline const QString kProductSameCode = QStringLiteral("Os produtos selecionados possuem o mesmo código");
inline const QString kProductMergeCaption = QStringLiteral(" - Junção de Produtos");

// Called after each step of a merge with the steps done and the steps in all.
using MergeProgress = std::function<void(int done, int total)>;

// Moves every reference of NBAntigo to NBNovo and marks NBNovo for the next product file and the
// marketplaces. The livros row of NBAntigo stays. Codes are compared trimmed; equal or empty codes
// throw core::UserMessageError (kProductSameCode) before anything changes. Database errors throw and
// roll the whole merge back.
void JuntarLv(core::AppContext& ctx, const QString& NBAntigo, const QString& NBNovo, const MergeProgress& progress = {});

// Settles the livros rows after JuntarLv of a duplicate Nbook1 into Nbook2. FlagDados: Nbook1's data was
// kept by hand, so its row replaces Nbook2's under the code Nbook2; FlagPr: its prices were kept by
// hand, so Nbook2 takes PrLista and PrVenda. Otherwise the row of Nbook1 is deleted.
void ExcluirProdDupl(core::AppContext& ctx, const QString& Nbook1, const QString& Nbook2, bool FlagDados, bool FlagPr,
                     Money PrLista, Money PrVenda);

// The whole merge of a duplicate: JuntarLv, the operation log ("JuntarLv", old, new) and ExcluirProdDupl
// with the old product's own locks and prices, in one transaction.
void MergeDuplicateProduct(core::AppContext& ctx, const QString& oldCode, const QString& newCode,
                           const MergeProgress& progress = {});

// JuntarLv with its operation log, in one transaction (package "J" records and the orphan list).
void MergeProductReferences(core::AppContext& ctx, const QString& oldCode, const QString& newCode,
                            const MergeProgress& progress = {});

}  // namespace zc::catalog
