#pragma once
// Pieces the purchasing screens share: the heading lines under a report's letterhead, the bold
// summary lines at its end, and the supplier picker of the supplier register.

#include "platform/report/ReportSpec.h"

#include <QStringList>
#include <optional>
#include <utility>

class QWidget;

namespace zc::core { class AppContext; }

namespace zc::purchasing {

// Heading lines (bold, first page) under the letterhead.
void HeadingBand(report::ReportSpec& spec, const QStringList& lines);
// Right-aligned bold lines after the report's totals.
void SummaryLines(report::ReportSpec& spec, const QStringList& lines);

// The supplier register in pick mode: code and name of the chosen supplier.
std::optional<std::pair<QString, QString>> PickSupplier(core::AppContext& ctx, QWidget* parent);

// Quantity and money texts of the screens and printouts ("#,##0" and "###,##0.00").
QString QtyText(int v);

}  // namespace zc::purchasing
