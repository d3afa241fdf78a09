#pragma once
// The banded layout of "Diferença Pedido x Recebido": one group per document (number, operation and
// supplier on top; order date, note and value below), one line per difference, and the legend of
// the difference kinds at the end.

#include "core/forms/FrmModRel.h"

namespace zc::purchasing {

class TFrmRDifPed : public core::TFrmModRel {
public:
    // rows: the row set of OrderDifferences.
    TFrmRDifPed(core::AppContext& ctx, const QString& caption, const QString& heading, report::RowSet rows);
};

}  // namespace zc::purchasing
