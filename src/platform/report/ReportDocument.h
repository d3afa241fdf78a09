#pragma once
// A laid-out report: its pages as lists of drawing items in layout pixels (96 per inch), plus the
// same content as sheet lines for the spreadsheet export. Laying out once and drawing the same pages
// on the screen, the printer and the PDF keeps the three identical.

#include "platform/report/ReportFont.h"
#include "platform/report/ValueFormat.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

class QPainter;

namespace zc::report {

struct FontSpec {
    QString family = reportFontFamily();
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    QColor color;       // invalid: black
    int rotation = 0;   // degrees counter-clockwise; the text is laid out along the rotated box
};

struct DrawItem {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    QRectF rect;              // Line: from topLeft to bottomRight
    QString text;
    int flags = 0;            // Qt::Alignment and text flags
    FontSpec font;
    double pen = 0.5;
    QColor fill;              // Rect: filled with this colour (no outline when pen is 0)
    int image = -1;           // index into ReportDocument::images
    bool pageTokens = false;  // text holds %PAGE% / %PAGES%
};

// What the spreadsheet export writes: the report's logical lines.
struct SheetColumn {
    QString caption;
    Format format = Format::Text;
    int decimals = -1;
};
struct SheetLine {
    enum class Kind { GroupHeader, Detail, GroupFooter, Summary };
    Kind kind = Kind::Detail;
    int level = 0;
    QString text;               // group header and footer captions
    QVector<QVariant> values;   // one per sheet column (totals on footers, null where none)
};

class ReportDocument {
public:
    QString title;
    QSizeF pageSize{794, 1123};
    bool landscape = false;
    std::vector<std::vector<DrawItem>> pages;
    std::vector<QImage> images;
    std::vector<SheetColumn> sheetColumns;
    std::vector<SheetLine> sheet;

    int pageCount() const { return int(pages.size()); }
    // Draws a page in layout units; the painter's transform maps them to the device.
    void renderPage(QPainter& p, int page) const;
    // Draws a page scaled into a device rectangle.
    void renderPage(QPainter& p, int page, const QRectF& target) const;
    // The texts of a page, top to bottom and left to right, one line per item (for checks and logs).
    QStringList pageTexts(int page) const;
    // A text item with its page tokens resolved.
    QString resolvedText(const DrawItem& item, int page) const;
    // The texts of a page that do not fit their box and print shortened ("…"), as the PDF draws them.
    QStringList cutTexts(int page) const;
};

// Records the drawing of one band at its place on the page. Coordinates are relative to the band's
// top-left corner (the left margin).
class BandPainter {
public:
    BandPainter(ReportDocument& doc, std::vector<DrawItem>& page, QPointF origin, double width, double height,
                FontSpec baseFont);

    double width() const { return m_width; }
    double height() const { return m_height; }
    FontSpec font(double size = 0, bool bold = false) const;

    void text(const QRectF& r, const QString& s, int flags = Qt::AlignLeft | Qt::AlignVCenter, const FontSpec* font = nullptr);
    void text(double x, double y, double w, double h, const QString& s, int flags = Qt::AlignLeft | Qt::AlignVCenter,
              const FontSpec* font = nullptr) {
        text(QRectF(x, y, w, h), s, flags, font);
    }
    void line(double x1, double y1, double x2, double y2, double pen = 0.5);
    void rect(const QRectF& r, double pen = 0.5);
    // A filled area without outline (grey caption rows, shaded strips).
    void fillRect(const QRectF& r, const QColor& color);
    void image(const QRectF& r, const QImage& img);
    // Adds a text item whose %PAGE% and %PAGES% are filled in when drawn.
    void pageText(const QRectF& r, const QString& s, int flags, const FontSpec& font);

private:
    ReportDocument& m_doc;
    std::vector<DrawItem>& m_page;
    QPointF m_origin;
    double m_width, m_height;
    FontSpec m_base;
};

}  // namespace zc::report
