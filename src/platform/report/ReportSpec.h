#pragma once
// The declarative description of a banded report. A report is a title, columns bound by result
// column name, optional groups keyed by a column, totals declared per column, and the company's
// letterhead; free bands (drawn by code) cover what is not a table. Units are layout pixels at 96 per
// inch, the unit of the original layouts (A4 is 794 x 1123).
//
//   ReportSpec r;
//   r.title = "Vendas por Cliente";
//   r.columns = { col("nped", "Pedido", 60),
//                 col("dtped", "Data", 60).date(),
//                 col("nome", "Cliente"),                      // width 0: shares the rest
//                 col("vlped", "Valor", 90).money().sum() };
//   r.groups = { group("cliente").header("Cliente: {cliente} - {nome}").footer("Total do cliente") };
//   r.summary = "Total geral";

#include "platform/report/ReportFont.h"
#include "platform/report/ValueFormat.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace zc::report {

class RowSet;
class BandPainter;

// One row of the data, as the templates and computed columns see it.
struct RowRef {
    const RowSet* rows = nullptr;
    int row = -1;
    QVariant value(const QString& column) const;
    QString text(const QString& column) const { return value(column).toString(); }
};

enum class Total { None, Sum, Count };

struct ReportColumn {
    QString field;              // result column name (case-insensitive)
    QString caption;
    double width = 0;           // 0: an equal share of what the fixed columns leave
    Format format = Format::Text;
    int decimals = -1;          // -1: the format's own
    Total total = Total::None;
    Qt::Alignment align = {};   // empty: right for numbers, left otherwise
    std::function<QString(const RowRef&)> compute;  // computed text instead of the field

    ReportColumn& as(Format f) { format = f; return *this; }
    ReportColumn& money() { format = Format::Money; return *this; }
    ReportColumn& quantity() { format = Format::Quantity; return *this; }
    ReportColumn& integer() { format = Format::Integer; return *this; }
    ReportColumn& number(int dec = 2) { format = Format::Number; decimals = dec; return *this; }
    ReportColumn& percent() { format = Format::Percent; return *this; }
    ReportColumn& date() { format = Format::Date; return *this; }
    ReportColumn& dateTime() { format = Format::DateTime; return *this; }
    ReportColumn& sum() { total = Total::Sum; return *this; }
    ReportColumn& count() { total = Total::Count; return *this; }
    ReportColumn& left() { align = Qt::AlignLeft; return *this; }
    ReportColumn& right() { align = Qt::AlignRight; return *this; }
    ReportColumn& center() { align = Qt::AlignHCenter; return *this; }
    ReportColumn& text(std::function<QString(const RowRef&)> fn) { compute = std::move(fn); return *this; }
};

inline ReportColumn col(const QString& field, const QString& caption, double width = 0) {
    ReportColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

// A group starts when its key column changes from one row to the next (rows come sorted by the
// query). Templates take "{column}" from the group's first row (header) or last row (footer) and
// "{count}" for the number of detail rows of the group.
struct ReportGroup {
    QString key;
    QString headerText;         // empty: no header band
    QString footerText;         // empty with no totals: no footer band
    bool footerTotals = true;   // the columns' totals of the group in the footer
    bool newPage = false;       // each group starts on a new page

    ReportGroup& header(const QString& t) { headerText = t; return *this; }
    ReportGroup& footer(const QString& t) { footerText = t; return *this; }
    ReportGroup& noTotals() { footerTotals = false; return *this; }
    ReportGroup& pageBreak() { newPage = true; return *this; }
};

inline ReportGroup group(const QString& key) {
    ReportGroup g;
    g.key = key;
    return g;
}

// A band drawn by code (criteria lines, a document header, free-form detail).
struct Band {
    double height = 0;
    std::function<void(BandPainter&)> draw;
    explicit operator bool() const { return height > 0 && bool(draw); }
};
struct DetailBand {
    double height = 0;
    std::function<void(BandPainter&, const RowRef&)> draw;
    explicit operator bool() const { return height > 0 && bool(draw); }
};

// The company letterhead at the top of the page: a picture and three lines beside it.
struct Letterhead {
    QStringList lines;          // up to three lines (company name, address, contacts)
    QImage logo;                // drawn at its own size (capped), left 0, top 12
    double linesLeft = 143;     // left edge of the lines
    bool enabled = true;
};

struct ReportSpec {
    QString title;
    Letterhead letterhead;
    bool letterheadOnFirstPageOnly = false;
    bool landscape = false;
    double margin = 38;               // all four sides (about 10 mm)
    double rowHeight = 18;            // detail rows of the column layout
    double fontSize = 9;              // points, detail and totals
    QString fontFamily = reportFontFamily();

    Band firstPageHeader;             // below the letterhead on page 1 (criteria, a document header)
    Band pageHeader;                  // below the letterhead on the other pages (and page 1 without a variant)
    bool columnHeaders = true;        // column captions under the page header, on every page
    std::vector<ReportColumn> columns;
    std::vector<ReportGroup> groups;  // outermost first
    DetailBand detail;                // free-form detail instead of the columns
    QString summary;                  // caption of the report total line; empty with no totals: none
    Band summaryBand;                 // extra band after the totals
    QString footerText;               // left of the page footer
    bool footerPageOfPages = false;   // "Página n de m" at the right of the page footer
};

}  // namespace zc::report
