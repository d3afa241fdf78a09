#pragma once
// Lays a report out into pages: letterhead and page header on every page (first-page variant),
// column captions, group headers and footers with their totals, detail rows, the report total and
// the page footer. A band never splits; a group header keeps its first detail row with it.

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportSpec.h"
#include "platform/report/RowSet.h"

#include <QDateTime>

namespace zc::report {

// Heights of the fixed bands, in layout pixels.
struct BandHeights {
    static constexpr double letterhead = 121;
    static constexpr double compactHeader = 30;  // pages without the letterhead
    static constexpr double columnHeader = 20;
    static constexpr double pageFooter = 20;
};

// printedAt is the date and time printed in the header (the server clock's, from the caller).
ReportDocument layoutReport(const ReportSpec& spec, const RowSet& rows, const QDateTime& printedAt);

}  // namespace zc::report
