#pragma once
// The list of the slips of a run or remittance file: order, document, instalment, customer, slip
// number, due date and amount, with their total.

#include "boletos/SlipRows.h"
#include "core/forms/FrmModRel.h"

namespace zc::boletos {

class TFrmRelBol : public core::TFrmModRel {
public:
    // title: the screen's caption; heading: the two lines under it (the second may be empty).
    TFrmRelBol(core::AppContext& ctx, const QString& title, const QStringList& heading, const QList<SlipRow>& slips);
};

}  // namespace zc::boletos
