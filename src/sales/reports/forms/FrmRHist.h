#pragma once
// "Histórico de Vendas": a month grid of five years with the columns' totals.

#include "core/forms/FrmModRel.h"
#include "sales/reports/SalesHistories.h"

namespace zc::sales {

class TFrmRHist : public core::TFrmModRel {
public:
    // captions: the five years (empty hides one); totals: which columns show their total; decimals:
    // 0 for quantities, 2 for values.
    TFrmRHist(core::AppContext& ctx, const QString& caption, const QString& tit1, const QString& tit2, const MonthGrid& grid,
              const std::array<QString, 5>& captions, const std::array<bool, 5>& totals, int decimals);
};

}  // namespace zc::sales
