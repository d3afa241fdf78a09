#pragma once
// The audit of the product type and NCM written on a supplier's incoming note lines (movfor) against
// the product's current type and that type's NCM, and the correction of those lines.

#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"

namespace zc::invoicing {

// The products of the supplier's notes whose line type or NCM differs from the current ones:
// nbook, title, tpprod, unid, nome, ncm (the type's), mov_tipo, mov_ncm; by product code.
report::RowSet DiferencasTipoProduto(db::Connection& db, const QString& cliforn);

// Rewrites the type and NCM of the product's lines on the supplier's notes; the lines of other
// suppliers are not this audit's business and stay as they are. Returns the lines changed.
int CorrigeTipoProduto(db::Connection& db, const QString& cliforn, const QString& nbook, const QString& tpprod, const QString& ncm);

}  // namespace zc::invoicing
