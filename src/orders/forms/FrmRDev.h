#pragma once
// "Produtos Disponíveis para Devolução": the supplier lines of the held goods picker that have stock
// to return now, with the shelf location of each product in the user's branch.

#include "core/WorkSets.h"
#include "core/forms/FrmModRel.h"

namespace zc::orders {

class TFrmRDev : public core::TFrmModRel {
public:
    // caption: the picker's caption; rows: the lines shown (those without stock are left out).
    TFrmRDev(core::AppContext& ctx, const QString& caption, const QList<core::AxExameRow>& rows);
};

}  // namespace zc::orders
