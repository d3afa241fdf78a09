#pragma once
// The report preview window: pages, zoom, print, PDF and spreadsheet export. An export that fails
// says so and why; success is shown only when the file was written.

#include "platform/report/ReportDocument.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace zc::report { class ReportView; }

namespace zc::core {

class TFrmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPreview(report::ReportDocument doc, QWidget* parent = nullptr);
    ~TFrmPreview() override;

    QString TituloRelatorio;

    const report::ReportDocument& document() const { return m_doc; }
    report::ReportView* view() const { return m_view; }
    void setPrinterName(const QString& name) { m_printerName = name; }
    QString printerName() const { return m_printerName; }

    void SelectPage(int aPageNumber);
    void UpdateInfo();
    int currentPage() const;
    int pageCount() const;
    QString zoomPanel() const;
    QString pagePanel() const;
    QString titlePanel() const;

    // The go-to-page answer: 0 or less, above the page count or not a number selects page 1.
    void gotoPageAnswer(const QString& answer);
    // The zoom menu item by its name ("N150" sets 150%).
    void zoomItem(const QString& itemName);

    // Exports; each shows its message (success, or the failure and why) and returns the outcome.
    bool exportPdf(const QString& path);
    bool exportXlsx(const QString& path);
    // The file name offered: the title made safe for a file name, plus the extension.
    QString proposedFileName(const QString& extension) const;
    static QString SafeFileName(const QString& title);

    void FirstPageClick() { SelectPage(1); }
    void PreviousPageClick() { SelectPage(currentPage() - 1); }
    void nextPageClick() { SelectPage(currentPage() + 1); }
    void LastPageClick() { SelectPage(pageCount()); }
    void GotoPageButtonClick();
    void ZoomFitClick();
    void ZoomToWidthClick();
    void Zoom100Click();
    void BtnSetupClick();
    void PrintClick();
    void pdfClick();
    void xlsClick();

protected:
    void showEvent(QShowEvent* e) override;
    // Asks for the file to write; empty when the user cancels. Replaced by tests.
    virtual QString askSaveFileName(const QString& proposed, const QString& filter);

private:
    report::ReportDocument m_doc;
    report::ReportView* m_view;
    QToolBar* ToolBar1;
    QStatusBar* StatusBar;
    QLabel* m_panels[3];
    QMenu* Zoommenu;
    QString m_printerName;
};

}  // namespace zc::core
