/*
 * Displays one page of a ReportDocument inside a scroll area. An inner PageWidget paints the
 * current page by asking the view for its document and page number, and it takes its size from the
 * page size and the zoom. Every zoom change and document change runs applyZoom, and so does each
 * resize outside Percent mode. applyZoom recomputes the percentage for the fit modes, resizes the
 * page widget, repaints it and emits zoomChanged.
 */
#include "platform/report/ReportView.h"

#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace zc::report {

class ReportView::PageWidget : public QWidget {
public:
    explicit PageWidget(ReportView* view) : QWidget(view), m_view(view) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const ReportDocument* doc = m_view->document();
        // page() is 1-based while renderPage takes a 0-based index; page 0 (no document or an
        // empty one) paints only the white sheet and its frame.
        if (doc && m_view->page() > 0) doc->renderPage(p, m_view->page() - 1, QRectF(rect()));
        p.setPen(Qt::darkGray);
        // Adjusted by -1 so the right and bottom edges of the frame fall inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    ReportView* m_view;
};

ReportView::ReportView(QWidget* parent) : QScrollArea(parent), m_pageWidget(new PageWidget(this)) {
    setWidget(m_pageWidget);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    // Sizes the page widget before any document is set, using the fallback page size in applyZoom.
    applyZoom();
}

void ReportView::setDocument(const ReportDocument* doc) {
    m_doc = doc;
    // A new document always starts on its first page, or on 0 when it has no pages.
    m_page = pageCount() > 0 ? 1 : 0;
    applyZoom();
    emit pageChanged(m_page);
}

bool ReportView::setPage(int n) {
    if (n < 1 || n > pageCount()) return false;
    if (n != m_page) {
        m_page = n;
        m_pageWidget->update();
        // The scroll position is reset only when the page really changes.
        verticalScrollBar()->setValue(0);
    }
    // Emitted even when n is already the current page.
    emit pageChanged(m_page);
    return true;
}

void ReportView::setZoom(int percent) {
    m_mode = ZoomMode::Percent;
    m_zoom = std::clamp(percent, 10, 800);
    applyZoom();
}

void ReportView::zoomFitPage() {
    m_mode = ZoomMode::FitPage;
    applyZoom();
}

void ReportView::zoomToWidth() {
    m_mode = ZoomMode::FitWidth;
    applyZoom();
}

void ReportView::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // A Percent zoom does not depend on the viewport, so only the fit modes are recomputed on
    // resize.
    if (m_mode != ZoomMode::Percent) applyZoom();
}

void ReportView::applyZoom() {
    const QSizeF page = m_doc ? m_doc->pageSize : QSizeF(794, 1123);
    // The fit modes measure against the viewport less 8 pixels each way. For example, a viewport
    // 808 wide and a page 794 wide give floor(100 * 800 / 794) = 100% for FitWidth.
    const QSize avail = viewport()->size() - QSize(8, 8);
    // When the viewport has no room yet, the previous m_zoom is kept. FitPage takes the smaller of
    // the width and height ratios, and both fit modes stop at 10%.
    if (m_mode == ZoomMode::FitWidth && avail.width() > 0)
        m_zoom = std::max(10, int(std::floor(100.0 * avail.width() / page.width())));
    else if (m_mode == ZoomMode::FitPage && avail.width() > 0 && avail.height() > 0)
        m_zoom = std::max(10, int(std::floor(100.0 * std::min(avail.width() / page.width(), avail.height() / page.height()))));
    m_pageWidget->resize(int(page.width() * m_zoom / 100.0), int(page.height() * m_zoom / 100.0));
    m_pageWidget->update();
    emit zoomChanged(m_zoom);
}

}  // namespace zc::report
