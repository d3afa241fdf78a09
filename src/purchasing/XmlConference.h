#pragma once
// Conferring the goods of an imported NF-e against its lines, one product at a time as the scanner
// reads them: the quantity counted fills the lines of the product in order (column "Qt Conf", the
// line's NREG) and never more than the note says.

#include "orders/OrderTypes.h"

#include <QString>
#include <vector>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

struct ConferenceResult {
    QString message;     // why nothing was recorded; empty when the quantity was taken
    int firstLine = -1;  // the first line of the product, after the lines were ordered by product
};

// Orders the lines by product, then takes `qtde` units of `nbook` over its lines, each line up to its
// quantity. A product the note lacks, or more units than its lines still expect, records nothing.
ConferenceResult ConfereItem(std::vector<orders::AuxPed>& lines, const QString& nbook, int qtde);

// The company setting that the goods of an XML note be conferred before its lines are accepted.
bool ConferenciaXmlObrigatoria(core::AppContext& ctx);

}  // namespace zc::purchasing
