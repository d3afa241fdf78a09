/*
 * Turns a ReportSpec and its RowSet into a ReportDocument: pages of draw items for print and PDF,
 * plus a flat list of sheet lines for the spreadsheet. layoutReport builds a Layouter. Its
 * constructor checks the column and group keys against the data, sizes the columns and sets up the
 * accumulators. run then walks the rows once, in order, closing the groups whose key changed,
 * opening new ones and drawing each detail row. One vertical cursor, m_y, carries the position on
 * the current page; before a band is placed, ensure compares it with m_bottom and starts a new
 * page when the band would not fit.
 */
#include "platform/report/ReportLayout.h"

#include "platform/report/ReportError.h"
#include "platform/types/Money.h"

#include <QRegularExpression>
#include <algorithm>

namespace zc::report {

// A default RowRef has no row set, so every column reads as an invalid QVariant instead of
// touching a null pointer.
QVariant RowRef::value(const QString& column) const { return rows ? rows->value(row, column) : QVariant(); }

namespace {

constexpr double kPad = 3;          // text padding inside a cell
constexpr double kMaxLogoW = 380;   // a huge picture must not push the letterhead off the page
constexpr double kMaxLogoH = 100;

struct Accumulator {
    Money money;
    double number = 0;
    qint64 count = 0;
    void add(const ReportColumn& c, const QVariant& v) {
        if (c.total == Total::Count) { ++count; return; }
        if (v.isNull()) return;
        if (c.format == Format::Money) money += Money::fromVariant(v);
        else number += v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toDouble() : v.toDouble();
    }
    // Returns the total in the same form add kept it: the count, the Money sum or the double; a
    // Sum that saw only nulls returns zero.
    QVariant value(const ReportColumn& c) const {
        if (c.total == Total::Count) return count;
        if (c.format == Format::Money) return QVariant::fromValue(money);
        return number;
    }
};

class Layouter {
public:
    Layouter(const ReportSpec& spec, const RowSet& rows, const QDateTime& printedAt)
        : m_spec(spec), m_rows(rows), m_printedAt(printedAt) {
        m_doc.title = spec.title;
        m_doc.landscape = spec.landscape;
        // A4 at 96 pixels per inch, with the sides swapped for landscape.
        m_doc.pageSize = spec.landscape ? QSizeF(1123, 794) : QSizeF(794, 1123);
        m_width = m_doc.pageSize.width() - 2 * spec.margin;
        m_base.family = spec.fontFamily;
        if (spec.fontFamily == reportFontFamily()) reportFontInstalled();  // warns once when missing
        m_base.size = spec.fontSize;
        m_footerH = (!spec.footerText.isEmpty() || spec.footerPageOfPages) ? BandHeights::pageFooter : 0;
        // Lowest y a body band may reach. Example: portrait, margin 38, footer on: 1123 - 38 - 20
        // = 1065.
        m_bottom = m_doc.pageSize.height() - spec.margin - m_footerH;
        // Needs m_width, so it must run after m_width is set above.
        computeColumns();
        // A column or group key missing from the data is a fault of the report's code: say which.
        const auto need = [&](const QString& name) {
            const int i = rows.indexOf(name);
            // With a row set that has no columns the check is skipped and -1 comes back, so an
            // empty result lays out instead of throwing.
            if (i < 0 && rows.columnCount() > 0)
                throw ReportError(QStringLiteral("Relatório \"%1\": coluna inexistente nos dados: %2").arg(spec.title, name));
            return i;
        };
        for (const ReportGroup& g : spec.groups) m_groupKeys.push_back(need(g.key));
        // One accumulator per column on every level, even for columns with no total, so column i
        // indexes m_colX, m_colIndex, the group totals and m_grand alike.
        m_groupTotals.assign(spec.groups.size(), std::vector<Accumulator>(spec.columns.size()));
        m_groupCounts.assign(spec.groups.size(), 0);
        m_grand.assign(spec.columns.size(), Accumulator());
        for (const ReportColumn& c : spec.columns) {
            // A Count column with no field has no value of its own, so its spreadsheet column
            // takes the Integer format of the count.
            m_doc.sheetColumns.push_back({c.caption, c.total == Total::Count && c.field.isEmpty() ? Format::Integer : c.format,
                                          c.decimals});
            // Only plain fielded columns must exist in the data; computed and field-less columns
            // keep whatever indexOf returns, possibly -1.
            m_colIndex.push_back(c.compute || c.field.isEmpty() ? rows.indexOf(c.field) : need(c.field));
            if (c.total != Total::None) m_hasTotals = true;
        }
    }

    ReportDocument run() {
        startPage();
        const int n = m_rows.rowCount();
        const int levels = int(m_spec.groups.size());
        for (int r = 0; r < n; ++r) {
            // changed is the outermost level whose key differs from the previous row; the value
            // levels means no level changed. Example with groups cliente and pedido: if only
            // pedido changes, changed = 1, so only level 1 closes and reopens.
            int changed = levels;  // first level whose key changed
            if (r == 0) changed = 0;
            else
                for (int l = 0; l < levels; ++l)
                    if (m_rows.value(r, m_groupKeys[size_t(l)]) != m_rows.value(r - 1, m_groupKeys[size_t(l)])) {
                        changed = l;
                        break;
                    }
            // Inner footers close before outer ones, and each is filled from the previous row, the
            // group's last.
            if (r > 0)
                for (int l = levels - 1; l >= changed; --l) groupFooter(l, r - 1);
            // Headers open from outer to inner, filled from the new row.
            for (int l = changed; l < levels; ++l) groupHeader(l, r);
            detail(r);
        }
        // After the last row every level closes; with no rows no group footer is drawn, but the
        // summary still runs.
        if (n > 0)
            for (int l = levels - 1; l >= 0; --l) groupFooter(l, n - 1);
        summary();
        finishPage();
        // The document is moved out, so a Layouter can run only once.
        return std::move(m_doc);
    }

private:
    // Fixed widths are used as given; the rest of the printable width is split equally among
    // width-0 columns, at least 20 each. Example: portrait width 794 - 76 = 718, fixed 60 + 60 +
    // 90 = 210, so one shared column gets 508.
    void computeColumns() {
        double fixed = 0;
        int shared = 0;
        for (const ReportColumn& c : m_spec.columns) {
            if (c.width > 0) fixed += c.width;
            else ++shared;
        }
        const double share = shared ? std::max(20.0, (m_width - fixed) / shared) : 0;
        double x = 0;
        for (const ReportColumn& c : m_spec.columns) {
            const double w = c.width > 0 ? c.width : share;
            m_colX.push_back(x);
            m_colW.push_back(w);
            x += w;
        }
    }

    int alignOf(const ReportColumn& c) const {
        // An explicit alignment wins; otherwise numeric formats go right and the rest left, always
        // centred vertically.
        const int h = c.align ? int(c.align) : (isNumeric(c.format) ? int(Qt::AlignRight) : int(Qt::AlignLeft));
        return h | Qt::AlignVCenter;
    }

    // startPage appends each page, so the last one is always the current one.
    std::vector<DrawItem>& page() { return m_doc.pages.back(); }

    BandPainter band(double height) {
        // Every band sits at the left margin and the cursor; callers advance m_y by the band's
        // height afterwards.
        return BandPainter(m_doc, page(), QPointF(m_spec.margin, m_y), m_width, height, m_base);
    }

    // Stacks the page's fixed bands from the top: the letterhead or a compact title line, then the
    // page header band, then the column captions. It records where the body starts.
    void startPage() {
        m_doc.pages.emplace_back();
        m_y = m_spec.margin;
        const bool first = m_doc.pages.size() == 1;
        const Letterhead& lh = m_spec.letterhead;
        FontSpec small = m_base;
        small.size = 8;
        // Full letterhead when enabled, on every page unless limited to the first; any other page
        // gets the compact header.
        if (lh.enabled && (first || !m_spec.letterheadOnFirstPageOnly)) {
            BandPainter b = band(BandHeights::letterhead);
            if (!lh.logo.isNull()) {
                QSizeF s = lh.logo.size();
                // Only an oversized logo is shrunk, keeping its proportions, to fit 380 x 100.
                // Example: 760 x 100 becomes 380 x 50.
                if (s.width() > kMaxLogoW || s.height() > kMaxLogoH) s.scale(kMaxLogoW, kMaxLogoH, Qt::KeepAspectRatio);
                b.image(QRectF(QPointF(0, 12), s), lh.logo);
            }
            FontSpec lineFont = m_base;
            lineFont.size = 11;
            lineFont.bold = true;
            const double tops[3] = {12, 35, 57};
            // Lines beyond the third are ignored; their width leaves room for the date block at
            // the right, and never goes below 60.
            const double lineW = std::max(60.0, m_width - lh.linesLeft - 130);
            for (int i = 0; i < std::min<int>(3, int(lh.lines.size())); ++i)
                b.text(lh.linesLeft, tops[i], lineW, 20, lh.lines[i], Qt::AlignLeft | Qt::AlignVCenter, &lineFont);
            b.text(m_width - 200, 3, 200, 14, m_printedAt.toString(QStringLiteral("dd/MM/yy HH:mm:ss")),
                   Qt::AlignRight | Qt::AlignVCenter, &small);
            // The page number is written as the %PAGE% placeholder through pageText, not as a
            // number.
            b.pageText(QRectF(m_width - 200, 21, 200, 14), QStringLiteral("Página: %PAGE%"), Qt::AlignRight | Qt::AlignVCenter,
                       small);
            if (!m_spec.title.isEmpty()) {
                FontSpec tf = m_base;
                tf.size = 12;
                tf.bold = true;
                b.text(0, 88, m_width, 24, m_spec.title, Qt::AlignHCenter | Qt::AlignVCenter, &tf);
            }
            m_y += BandHeights::letterhead;
        } else {
            BandPainter b = band(BandHeights::compactHeader);
            FontSpec tf = m_base;
            tf.size = 10;
            tf.bold = true;
            b.text(0, 4, m_width - 210, 20, m_spec.title, Qt::AlignLeft | Qt::AlignVCenter, &tf);
            b.text(m_width - 200, 0, 200, 13, m_printedAt.toString(QStringLiteral("dd/MM/yy HH:mm:ss")),
                   Qt::AlignRight | Qt::AlignVCenter, &small);
            b.pageText(QRectF(m_width - 200, 13, 200, 13), QStringLiteral("Página: %PAGE%"), Qt::AlignRight | Qt::AlignVCenter,
                       small);
            b.line(0, BandHeights::compactHeader - 2, m_width, BandHeights::compactHeader - 2);
            m_y += BandHeights::compactHeader;
        }
        // Band's bool needs a positive height and a draw function, so an unset first-page header
        // falls back to the regular page header.
        const Band& ph = (first && m_spec.firstPageHeader) ? m_spec.firstPageHeader : m_spec.pageHeader;
        if (ph) {
            BandPainter b = band(ph.height);
            ph.draw(b);
            m_y += ph.height;
        }
        // Captions belong to the column layout only; a free-form detail band is left to draw its
        // own.
        if (m_spec.columnHeaders && !m_spec.columns.empty() && !m_spec.detail) {
            BandPainter b = band(BandHeights::columnHeader);
            FontSpec hf = m_base;
            hf.bold = true;
            for (size_t i = 0; i < m_spec.columns.size(); ++i) {
                const ReportColumn& c = m_spec.columns[i];
                b.text(m_colX[i] + kPad, 0, m_colW[i] - 2 * kPad, BandHeights::columnHeader - 2, c.caption, alignOf(c), &hf);
            }
            b.line(0, BandHeights::columnHeader - 1, m_width, BandHeights::columnHeader - 1, 0.8);
            m_y += BandHeights::columnHeader;
        }
        // Marks where the body starts, so ensure and group page breaks can tell an empty page from
        // a used one.
        m_bodyTop = m_y;
    }

    // Draws the footer at the fixed bottom of the page, then restores the body cursor so the
    // layout continues where it was.
    void finishPage() {
        if (m_footerH <= 0) return;
        const double saved = m_y;
        m_y = m_doc.pageSize.height() - m_spec.margin - m_footerH;
        BandPainter b = band(m_footerH);
        FontSpec small = m_base;
        small.size = 8;
        b.line(0, 1, m_width, 1);
        b.text(0, 3, m_width - 160, m_footerH - 4, m_spec.footerText, Qt::AlignLeft | Qt::AlignVCenter, &small);
        if (m_spec.footerPageOfPages)
            b.pageText(QRectF(m_width - 150, 3, 150, m_footerH - 4), QStringLiteral("Página %PAGE% de %PAGES%"),
                       Qt::AlignRight | Qt::AlignVCenter, small);
        m_y = saved;
    }

    void newPage() {
        finishPage();
        startPage();
    }

    // Makes room for a band (and what must stay with it); a band taller than a whole page is placed
    // anyway so the layout always ends.
    void ensure(double height) {
        // The second test places a band taller than the body on an empty page instead of breaking
        // again and again. The 0.01 absorbs rounding in the summed heights.
        if (m_y + height > m_bottom + 0.01 && m_y > m_bodyTop + 0.01) newPage();
    }

    // Replaces each {name} in a group template. {count} gives this level's row counter, which
    // groupHeader has just reset and groupFooter reads once the group's rows are counted. Any
    // other name reads that column of the given row, formatted like the report column bound to the
    // same field (case-insensitive), or as a date when it holds a QDate and no column says
    // otherwise. Text between matches is copied unchanged.
    QString fill(const QString& tpl, int row, int level) const {
        static const QRegularExpression re(QStringLiteral("\\{([A-Za-z0-9_]+)\\}"));
        QString out;
        qsizetype last = 0;
        auto it = re.globalMatch(tpl);
        while (it.hasNext()) {
            const auto m = it.next();
            out += tpl.mid(last, m.capturedStart() - last);
            const QString name = m.captured(1);
            if (name == QLatin1String("count") && level >= 0) {
                out += QString::number(m_groupCounts[size_t(level)]);
            } else {
                const QVariant v = m_rows.value(row, name);
                Format f = Format::Text;
                int dec = -1;
                for (const ReportColumn& c : m_spec.columns)
                    if (c.field.compare(name, Qt::CaseInsensitive) == 0) { f = c.format; dec = c.decimals; break; }
                if (f == Format::Text && (v.typeId() == QMetaType::QDate)) f = Format::Date;
                out += formatValue(v, f, dec);
            }
            last = m.capturedEnd();
        }
        out += tpl.mid(last);
        return out;
    }

    // Four pixels taller than a row, leaving the space above its text, which is drawn at top 2.
    double groupHeaderHeight() const { return m_spec.rowHeight + 4; }
    double detailHeight() const { return m_spec.detail ? m_spec.detail.height : m_spec.rowHeight; }

    void groupHeader(int level, int row) {
        const ReportGroup& g = m_spec.groups[size_t(level)];
        // Resets this level's count and totals before its first row is added; a page break the
        // group asks for happens only when the page already has body content.
        m_groupCounts[size_t(level)] = 0;
        for (Accumulator& a : m_groupTotals[size_t(level)]) a = Accumulator();
        if (g.newPage && m_y > m_bodyTop + 0.01) newPage();
        if (g.headerText.isEmpty()) return;
        // Reserves room for the header and the first detail row, so a header never ends a page
        // alone.
        ensure(groupHeaderHeight() + detailHeight());
        const QString text = fill(g.headerText, row, level);
        BandPainter b = band(groupHeaderHeight());
        FontSpec f = m_base;
        f.bold = true;
        // Each nesting level indents 12 pixels.
        b.text(kPad + level * 12, 2, m_width - kPad - level * 12, m_spec.rowHeight, text, Qt::AlignLeft | Qt::AlignVCenter, &f);
        m_y += groupHeaderHeight();
        m_doc.sheet.push_back({SheetLine::Kind::GroupHeader, level, text, {}});
    }

    // Draws the row through the free-form detail band or column by column. It then records the raw
    // values for the spreadsheet (computed columns as their text) and adds them to the grand
    // totals and to every level's totals.
    void detail(int row) {
        ensure(detailHeight());
        const RowRef ref{&m_rows, row};
        SheetLine line{SheetLine::Kind::Detail, 0, {}, QVector<QVariant>(int(m_spec.columns.size()))};
        if (m_spec.detail) {
            BandPainter b = band(m_spec.detail.height);
            m_spec.detail.draw(b, ref);
        } else {
            BandPainter b = band(m_spec.rowHeight);
            for (size_t i = 0; i < m_spec.columns.size(); ++i) {
                const ReportColumn& c = m_spec.columns[i];
                const QString s = c.compute ? c.compute(ref) : formatValue(m_rows.value(row, m_colIndex[i]), c.format, c.decimals);
                b.text(m_colX[i] + kPad, 0, m_colW[i] - 2 * kPad, m_spec.rowHeight, s, alignOf(c));
            }
        }
        for (size_t i = 0; i < m_spec.columns.size(); ++i) {
            const ReportColumn& c = m_spec.columns[i];
            const QVariant v = c.compute ? QVariant(c.compute(ref)) : m_rows.value(row, m_colIndex[i]);
            line.values[int(i)] = v;
            if (c.total == Total::None) continue;
            m_grand[i].add(c, v);
            // Every level accumulates, since all the nested groups contain this row.
            for (auto& acc : m_groupTotals) acc[i].add(c, v);
        }
        for (qint64& n : m_groupCounts) ++n;
        m_y += detailHeight();
        m_doc.sheet.push_back(std::move(line));
    }

    // A totals line: the caption left of the first total column, the totals in their columns.
    void totalsBand(const QString& caption, const std::vector<Accumulator>* totals, SheetLine::Kind kind, int level,
                    double height, bool doubleRule) {
        // The caption ends at the left edge of the first total column. Example: a total at x 628
        // gives the caption a width of 628 - 6 = 622 at level 0.
        ensure(height);
        BandPainter b = band(height);
        FontSpec f = m_base;
        f.bold = true;
        double captionEnd = m_width;
        SheetLine line{kind, level, caption, QVector<QVariant>(int(m_spec.columns.size()))};
        if (totals) {
            for (size_t i = 0; i < m_spec.columns.size(); ++i) {
                const ReportColumn& c = m_spec.columns[i];
                if (c.total == Total::None) continue;
                captionEnd = std::min(captionEnd, m_colX[i]);
                // A rule over each total, heavier on the report total line.
                b.line(m_colX[i] + kPad, 1, m_colX[i] + m_colW[i] - kPad, 1, doubleRule ? 0.8 : 0.5);
                const QVariant v = (*totals)[i].value(c);
                // Counts always print as whole numbers, with 0 decimals.
                const Format fmt = c.total == Total::Count ? Format::Integer : c.format;
                b.text(m_colX[i] + kPad, 3, m_colW[i] - 2 * kPad, m_spec.rowHeight, formatValue(v, fmt, c.total == Total::Count ? 0 : c.decimals),
                       alignOf(c) , &f);
                line.values[int(i)] = v;
            }
        }
        if (doubleRule) b.line(0, 0, m_width, 0, 0.8);
        if (captionEnd < 40) captionEnd = m_width;  // totals in the first column: the caption may overlap nothing useful
        b.text(kPad + level * 12, 3, captionEnd - 2 * kPad - level * 12, m_spec.rowHeight, caption, Qt::AlignLeft | Qt::AlignVCenter, &f);
        m_y += height;
        m_doc.sheet.push_back(std::move(line));
    }

    void groupFooter(int level, int lastRow) {
        const ReportGroup& g = m_spec.groups[size_t(level)];
        // A footer appears when it has text or totals to show; totals need both the group's
        // setting and at least one column with a total.
        const bool totals = g.footerTotals && m_hasTotals;
        if (g.footerText.isEmpty() && !totals) return;
        totalsBand(fill(g.footerText, lastRow, level), totals ? &m_groupTotals[size_t(level)] : nullptr,
                   SheetLine::Kind::GroupFooter, level, m_spec.rowHeight + 6, false);
    }

    // The report total line has a double rule and 8 extra pixels; the free summary band comes
    // after it and is kept whole by ensure.
    void summary() {
        if (!m_spec.summary.isEmpty() || m_hasTotals)
            totalsBand(m_spec.summary, m_hasTotals ? &m_grand : nullptr, SheetLine::Kind::Summary, 0, m_spec.rowHeight + 8, true);
        if (m_spec.summaryBand) {
            ensure(m_spec.summaryBand.height);
            BandPainter b = band(m_spec.summaryBand.height);
            m_spec.summaryBand.draw(b);
            m_y += m_spec.summaryBand.height;
        }
    }

    // Held by reference: the spec and the rows must outlive the Layouter, which layoutReport
    // ensures by building and running it in one expression.
    const ReportSpec& m_spec;
    const RowSet& m_rows;
    QDateTime m_printedAt;
    ReportDocument m_doc;
    FontSpec m_base;
    // m_y is the cursor on the current page, m_bottom the lowest y for body bands and m_bodyTop
    // the first body y of the current page.
    double m_width = 0, m_y = 0, m_bottom = 0, m_bodyTop = 0, m_footerH = 0;
    std::vector<double> m_colX, m_colW;
    std::vector<int> m_colIndex, m_groupKeys;
    std::vector<std::vector<Accumulator>> m_groupTotals;
    std::vector<qint64> m_groupCounts;
    std::vector<Accumulator> m_grand;
    bool m_hasTotals = false;
};

}  // namespace

ReportDocument layoutReport(const ReportSpec& spec, const RowSet& rows, const QDateTime& printedAt) {
    return Layouter(spec, rows, printedAt).run();
}

}  // namespace zc::report
