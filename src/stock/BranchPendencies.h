#pragma once
// "Pendências de Filiais": the open items of the branch orders between this branch and another one,
// not settled and not sent, dated up to a limit, with this branch's available stock beside each.

#include "platform/report/RowSet.h"

#include <QDate>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

enum class PendencyOrigin {
    ToBranch,     // "Pedidos deste local para Filial"
    FromBranch,   // "Pedidos de Filial para este local"
};

// dtped, nped, op, cliforn, nome (publisher), nreg, nbook, qtde, prunit, prlista, isbn1, author,
// title, edition, ano, publisher, disp and descricao; by publisher name and title.
report::RowSet BranchPendencyRows(core::AppContext& ctx, const QString& otherBranch, PendencyOrigin origin, const QDate& limit,
                                  bool onlyAvailable);

}  // namespace zc::stock
