/*
 * Records report drawing as items and replays them on any painter. BandPainter appends items to
 * one page's list, shifting band-relative coordinates by the band origin and storing images in the
 * document by index. renderPage replays a page, filling in %PAGE% and %PAGES% at drawing time and
 * shortening single-line texts that overflow their box. cutTexts repeats that shortening against a
 * 300 dpi image to list what the PDF cuts. pageTexts lists the texts in reading order.
 */
#include "platform/report/ReportDocument.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QDebug>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace zc::report {

namespace {

QFont deviceFont(const FontSpec& f, const QPaintDevice* dev) {
    QFont font(f.family);
    // The painter's scale maps layout pixels (96 per inch) to the device; a point size corrected by
    // 96/dpi keeps the text the same size relative to the layout on every device.
    const double dpi = dev ? dev->logicalDpiY() : 96.0;
    // At 96 dpi the size is unchanged; at 300 dpi a 9 pt font is set to 2.88 pt, which the
    // painter's 300/96 scale brings back to 9 pt. A missing device or a dpi of zero counts as 96.
    font.setPointSizeF(f.size * 96.0 / (dpi > 0 ? dpi : 96.0));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

// The text as drawn in its box: shortened with "…" when it does not fit (word-wrapped items wrap).
QString fittedText(const QString& s, const DrawItem& it, const QFont& font, const QPaintDevice* dev) {
    // Wrapped texts are drawn whole; only single-line items are shortened.
    if (it.flags & Qt::TextWordWrap) return s;
    const QFontMetricsF fm(font, dev);
    // A text may be up to half a layout pixel wider than its box before it counts as too wide.
    return fm.elidedText(s, Qt::ElideRight, it.rect.width() + 0.5);
}

}  // namespace

bool reportFontInstalled() {
    // The check and its warning run once per process; later calls return the stored result.
    static const bool installed = [] {
        const bool has = QFontDatabase::families().contains(reportFontFamily(), Qt::CaseInsensitive);
        if (!has)
            qWarning().noquote() << "report font" << reportFontFamily()
                                 << "is not installed (scripts/deps.sh installs it); printed columns may be cut";
        return has;
    }();
    return installed;
}

QStringList ReportDocument::cutTexts(int page) const {
    QStringList out;
    if (page < 0 || page >= pageCount()) return out;
    // The PDF writer's resolution, so the metrics are those of the printed page.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(300 / 0.0254));
    device.setDotsPerMeterY(qRound(300 / 0.0254));
    for (const DrawItem& it : pages[size_t(page)]) {
        if (it.kind != DrawItem::Kind::Text) continue;
        const QString s = resolvedText(it, page);
        // The list holds the full text, not its shortened form.
        if (fittedText(s, it, deviceFont(it.font, &device), &device) != s) out << s;
    }
    return out;
}

QString ReportDocument::resolvedText(const DrawItem& item, int page) const {
    // Items that are not marked keep any "%PAGE%" in their text as typed.
    if (!item.pageTokens) return item.text;
    QString s = item.text;
    s.replace(QLatin1String("%PAGES%"), QString::number(pageCount()));
    // Pages count from 0 here, so "Page %PAGE% of %PAGES%" on index 1 of 3 pages reads "Page 2 of
    // 3".
    s.replace(QLatin1String("%PAGE%"), QString::number(page + 1));
    return s;
}

void ReportDocument::renderPage(QPainter& p, int page) const {
    if (page < 0 || page >= pageCount()) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setBrush(Qt::NoBrush);
    for (const DrawItem& it : pages[size_t(page)]) {
        switch (it.kind) {
        case DrawItem::Kind::Text: {
            const QFont font = deviceFont(it.font, p.device());
            p.setFont(font);
            p.setPen(it.font.color.isValid() ? it.font.color : QColor(Qt::black));
            if (it.font.rotation != 0) {
                // The box is given as placed on the page; the text runs along its long side.
                p.save();
                p.translate(it.rect.center());
                p.rotate(-it.font.rotation);
                // At 90 or 270 degrees the box sides swap: a 20 by 200 box centred on the origin
                // becomes 200 by 20, so the text runs along the 200 side.
                const bool quarter = (it.font.rotation / 90) % 2 != 0;
                const QSizeF sz = quarter ? QSizeF(it.rect.height(), it.rect.width()) : it.rect.size();
                const QRectF r(QPointF(-sz.width() / 2, -sz.height() / 2), sz);
                // A copy with the turned box, so the text is shortened against the length it runs
                // along.
                DrawItem rotated = it;
                rotated.rect = r;
                p.drawText(r, it.flags, fittedText(resolvedText(it, page), rotated, font, p.device()));
                p.restore();
                break;
            }
            p.drawText(it.rect, it.flags, fittedText(resolvedText(it, page), it, font, p.device()));
            break;
        }
        case DrawItem::Kind::Line:
            p.setPen(QPen(Qt::black, it.pen));
            // The endpoints are the rectangle's corners, so a line can run in any direction.
            p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case DrawItem::Kind::Rect:
            // A filled rectangle gets an outline only when its pen is positive, and fillRect sets
            // 0; an unfilled one is always outlined.
            if (it.fill.isValid()) {
                p.fillRect(it.rect, it.fill);
                if (it.pen <= 0) break;
            }
            p.setPen(QPen(Qt::black, it.pen));
            p.drawRect(it.rect);
            break;
        case DrawItem::Kind::Image:
            // An index outside the image list draws nothing.
            if (it.image >= 0 && it.image < int(images.size())) p.drawImage(it.rect, images[size_t(it.image)]);
            break;
        }
    }
    p.restore();
}

void ReportDocument::renderPage(QPainter& p, int page, const QRectF& target) const {
    p.save();
    p.translate(target.topLeft());
    // Each axis scales on its own: a 794-wide page drawn into a 397-wide target uses 0.5. The clip
    // keeps items that lie off the page from spilling outside the target.
    p.scale(target.width() / pageSize.width(), target.height() / pageSize.height());
    p.setClipRect(QRectF(QPointF(0, 0), pageSize));
    renderPage(p, page);
    p.restore();
}

QStringList ReportDocument::pageTexts(int page) const {
    QStringList out;
    if (page < 0 || page >= pageCount()) return out;
    std::vector<const DrawItem*> texts;
    for (const DrawItem& it : pages[size_t(page)])
        if (it.kind == DrawItem::Kind::Text) texts.push_back(&it);
    // Tops within 0.1 count as one row, ordered left to right; stable_sort keeps the adding order
    // for items at the same spot.
    std::stable_sort(texts.begin(), texts.end(), [](const DrawItem* a, const DrawItem* b) {
        if (qAbs(a->rect.top() - b->rect.top()) > 0.1) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    for (const DrawItem* it : texts) out << resolvedText(*it, page);
    return out;
}

BandPainter::BandPainter(ReportDocument& doc, std::vector<DrawItem>& page, QPointF origin, double width, double height,
                         FontSpec baseFont)
    : m_doc(doc), m_page(page), m_origin(origin), m_width(width), m_height(height), m_base(std::move(baseFont)) {}

FontSpec BandPainter::font(double size, bool bold) const {
    FontSpec f = m_base;
    // A size of 0 or less keeps the base size. Bold always takes the argument, so font() is
    // regular even when the base is bold, while italic, colour and rotation follow the base.
    if (size > 0) f.size = size;
    f.bold = bold;
    return f;
}

void BandPainter::text(const QRectF& r, const QString& s, int flags, const FontSpec* font) {
    if (s.isEmpty()) return;
    DrawItem it;
    it.kind = DrawItem::Kind::Text;
    it.rect = r.translated(m_origin);
    it.text = s;
    it.flags = flags;
    it.font = font ? *font : m_base;
    m_page.push_back(std::move(it));
}

void BandPainter::pageText(const QRectF& r, const QString& s, int flags, const FontSpec& font) {
    text(r, s, flags, &font);
    m_page.back().pageTokens = true;
}

void BandPainter::line(double x1, double y1, double x2, double y2, double pen) {
    DrawItem it;
    it.kind = DrawItem::Kind::Line;
    it.rect = QRectF(QPointF(x1, y1) + m_origin, QPointF(x2, y2) + m_origin);
    it.pen = pen;
    m_page.push_back(std::move(it));
}

void BandPainter::rect(const QRectF& r, double pen) {
    DrawItem it;
    it.kind = DrawItem::Kind::Rect;
    it.rect = r.translated(m_origin);
    it.pen = pen;
    m_page.push_back(std::move(it));
}

void BandPainter::fillRect(const QRectF& r, const QColor& color) {
    DrawItem it;
    it.kind = DrawItem::Kind::Rect;
    it.rect = r.translated(m_origin);
    it.pen = 0;
    it.fill = color;
    m_page.push_back(std::move(it));
}

void BandPainter::image(const QRectF& r, const QImage& img) {
    if (img.isNull()) return;
    m_doc.images.push_back(img);
    DrawItem it;
    it.kind = DrawItem::Kind::Image;
    it.rect = r.translated(m_origin);
    // Every call appends the image to the document's list, even an image added before, and the
    // item keeps the index of that new last entry.
    it.image = int(m_doc.images.size()) - 1;
    m_page.push_back(std::move(it));
}

}  // namespace zc::report
