#pragma once
// Shows the pages of a laid-out report one at a time, zoomed: fit the whole page, fit the width,
// or a percentage (100% is the page at its real size on a 96-dpi screen).

#include "platform/report/ReportDocument.h"

#include <QScrollArea>

namespace zc::report {

class ReportView : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Percent, FitPage, FitWidth };

    explicit ReportView(QWidget* parent = nullptr);

    // The document must outlive the view (the preview window owns both).
    void setDocument(const ReportDocument* doc);
    const ReportDocument* document() const { return m_doc; }

    int pageCount() const { return m_doc ? m_doc->pageCount() : 0; }
    int page() const { return m_page; }  // 1-based; 0 when there is no page
    // Shows page n (1-based); false, and nothing changes, when n is outside the report.
    bool setPage(int n);

    int zoom() const { return m_zoom; }  // the percentage in effect
    ZoomMode zoomMode() const { return m_mode; }
    void setZoom(int percent);
    void zoomFitPage();
    void zoomToWidth();

signals:
    void pageChanged(int page);
    void zoomChanged(int percent);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void applyZoom();
    class PageWidget;
    PageWidget* m_pageWidget;
    const ReportDocument* m_doc = nullptr;
    int m_page = 0;
    int m_zoom = 100;
    ZoomMode m_mode = ZoomMode::Percent;
};

}  // namespace zc::report
