/*
 * Builds the preview window around a report::ReportView that shows the document this dialog owns.
 * The toolbar actions and the zoom menu tell the view to change page or zoom. Every such change,
 * whether from a button or from a zoomChanged or pageChanged signal, ends in UpdateInfo, which
 * rewrites the zoom and page panels of the status bar. The title panel and window title are taken
 * from TituloRelatorio at show time, so callers set it after construction and before exec. Print
 * and the PDF and spreadsheet exports hand the same document to the report output functions, and
 * any report::ReportError becomes a message box.
 */
#include "core/forms/FrmPreview.h"

#include "core/widgets/Messages.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportView.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::core {

TFrmPreview::TFrmPreview(report::ReportDocument doc, QWidget* parent)
    : QDialog(parent), m_doc(std::move(doc)), m_view(new report::ReportView(this)) {
    setWindowTitle(QStringLiteral("Visualizador de Relatórios"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(900, 700);
    ToolBar1 = new QToolBar(this);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    // The three status panels hold zoom, page and title. Only the title panel (index 2) gets
    // stretch, so it takes the spare width.
    const int widths[3] = {80, 120, 50};
    const char* initial[3] = {"Zoom", "Página", "Relatório"};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(QString::fromUtf8(initial[i]), StatusBar);
        m_panels[i]->setAlignment(Qt::AlignCenter);
        m_panels[i]->setMinimumWidth(widths[i]);
        StatusBar->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }

    QStyle* st = style();
    // Each toolbar action gets a standard style icon, uses the hint as both text and tooltip, and
    // is connected to the given member slot.
    const auto act = [&](const char* name, QStyle::StandardPixmap icon, const QString& hint, auto slot) {
        QAction* a = ToolBar1->addAction(st->standardIcon(icon), hint);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    act("ZoomFit", QStyle::SP_TitleBarNormalButton, QStringLiteral("Página inteira na tela"), &TFrmPreview::ZoomFitClick);
    act("ZoomToWidth", QStyle::SP_TitleBarMaxButton, QStringLiteral("Página com largura da tela"), &TFrmPreview::ZoomToWidthClick);
    act("Zoom100", QStyle::SP_DesktopIcon, QStringLiteral("Página com tamanho real"), &TFrmPreview::Zoom100Click);
    Zoommenu = new QMenu(this);
    // Sixteen items, 50% to 200% in steps of 10, each named N plus its percent (for example N150).
    // zoomItem reads the number back from that name.
    for (int z = 50; z <= 200; z += 10) {
        QAction* a = Zoommenu->addAction(QStringLiteral("%1%").arg(z));
        a->setObjectName(QStringLiteral("N%1").arg(z));
        connect(a, &QAction::triggered, this, [this, a] { zoomItem(a->objectName()); });
    }
    auto* btnZoom = new QToolButton(ToolBar1);
    btnZoom->setObjectName(QStringLiteral("BtnZoom"));
    btnZoom->setText(QStringLiteral("%"));
    btnZoom->setToolTip(QStringLiteral("Define Zoom"));
    btnZoom->setMenu(Zoommenu);
    // InstantPopup opens the menu on any click, because the button has no action of its own.
    btnZoom->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addWidget(btnZoom);
    ToolBar1->addSeparator();
    act("FirstPage", QStyle::SP_MediaSkipBackward, QStringLiteral("Primeira página"), &TFrmPreview::FirstPageClick);
    act("PreviousPage", QStyle::SP_MediaSeekBackward, QStringLiteral("Página anterior"), &TFrmPreview::PreviousPageClick);
    act("nextPage", QStyle::SP_MediaSeekForward, QStringLiteral("Próxima página"), &TFrmPreview::nextPageClick);
    act("LastPage", QStyle::SP_MediaSkipForward, QStringLiteral("Última Página"), &TFrmPreview::LastPageClick);
    ToolBar1->addSeparator();
    act("GotoPageButton", QStyle::SP_ArrowRight, QStringLiteral("Ir para página selecionada"), &TFrmPreview::GotoPageButtonClick);
    ToolBar1->addSeparator();
    act("BtnSetup", QStyle::SP_FileDialogDetailedView, QStringLiteral("Configurar impressora"), &TFrmPreview::BtnSetupClick);
    act("Print", QStyle::SP_DialogSaveButton, QStringLiteral("Imprimir"), &TFrmPreview::PrintClick);
    ToolBar1->addSeparator();
    act("pdf", QStyle::SP_FileIcon, QStringLiteral("Salvar relatório em PDF"), &TFrmPreview::pdfClick);
    act("xls", QStyle::SP_FileDialogListView, QStringLiteral("Gerar planilha Excel"), &TFrmPreview::xlsClick);
    ToolBar1->addSeparator();
    act("ExitButton", QStyle::SP_DialogCloseButton, QStringLiteral("Fechar Relatório"), &QDialog::close);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(ToolBar1);
    lay->addWidget(m_view, 1);
    lay->addWidget(StatusBar);
    m_view->setDocument(&m_doc);
    connect(m_view, &report::ReportView::zoomChanged, this, &TFrmPreview::UpdateInfo);
    connect(m_view, &report::ReportView::pageChanged, this, &TFrmPreview::UpdateInfo);
    // Fills the panels before the first show; showEvent refreshes them again after zooming to
    // width.
    UpdateInfo();
}

TFrmPreview::~TFrmPreview() = default;

void TFrmPreview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // TituloRelatorio is read here rather than in the constructor, because it is a public field
    // set after construction.
    m_panels[2]->setText(TituloRelatorio);
    if (!TituloRelatorio.isEmpty()) setWindowTitle(TituloRelatorio);
    // Moves to page 1 when the report has pages but the view reports a page below 1. An empty
    // report keeps whatever page value it has.
    if (pageCount() >= 1 && currentPage() < 1) SelectPage(1);
    // Every show starts at page-width zoom, whatever zoom was used before.
    m_view->zoomToWidth();
    UpdateInfo();
}

int TFrmPreview::currentPage() const { return m_view->page(); }
int TFrmPreview::pageCount() const { return m_view->pageCount(); }
QString TFrmPreview::zoomPanel() const { return m_panels[0]->text(); }
QString TFrmPreview::pagePanel() const { return m_panels[1]->text(); }
QString TFrmPreview::titlePanel() const { return m_panels[2]->text(); }

void TFrmPreview::SelectPage(int aPageNumber) {
    m_view->setPage(aPageNumber);  // a page outside the report leaves the current one
    UpdateInfo();
}

void TFrmPreview::UpdateInfo() {
    // The panels read, for example, "Página 3 de 12" and "Zoom 150%".
    m_panels[1]->setText(QStringLiteral("Página %1 de %2").arg(currentPage()).arg(pageCount()));
    m_panels[0]->setText(QStringLiteral("Zoom %1%").arg(m_view->zoom()));
}

void TFrmPreview::gotoPageAnswer(const QString& answer) {
    bool ok = false;
    int n = answer.trimmed().toInt(&ok);
    // Worked example for a 12-page report: "abc", "0", "-2" and "13" all select page 1, while " 5
    // " selects page 5.
    if (!ok || n <= 0 || n > pageCount()) n = 1;
    SelectPage(n);
}

void TFrmPreview::GotoPageButtonClick() {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, QStringLiteral("Ir para página "), QStringLiteral("Número da Página"),
                                                 QLineEdit::Normal, QString::number(currentPage()), &ok);
    // A cancelled prompt selects the current page again, which leaves the view where it was.
    gotoPageAnswer(ok ? answer : QString::number(currentPage()));
}

void TFrmPreview::zoomItem(const QString& itemName) {
    bool ok = false;
    // The leading letter is dropped, so "N150" gives 150. If the rest is not a number, the zoom is
    // unchanged but the panels are still refreshed.
    const int z = itemName.mid(1).toInt(&ok);
    if (ok) m_view->setZoom(z);
    UpdateInfo();
}

void TFrmPreview::ZoomFitClick() { m_view->zoomFitPage(); UpdateInfo(); }
void TFrmPreview::ZoomToWidthClick() { m_view->zoomToWidth(); UpdateInfo(); }
void TFrmPreview::Zoom100Click() { m_view->setZoom(100); UpdateInfo(); }

void TFrmPreview::BtnSetupClick() {
    QPrinter printer(QPrinter::HighResolution);
    // The dialog opens on the remembered printer. Only an accepted dialog changes m_printerName,
    // and only that name is kept for PrintClick.
    if (!m_printerName.isEmpty()) printer.setPrinterName(m_printerName);
    QPrintDialog dlg(&printer, this);
    dlg.setWindowTitle(QStringLiteral("Configurar impressora"));
    if (dlg.exec() == QDialog::Accepted) m_printerName = printer.printerName();
}

void TFrmPreview::PrintClick() {
    try {
        QPrinter printer(QPrinter::HighResolution);
        if (!m_printerName.isEmpty()) printer.setPrinterName(m_printerName);
        // The report title becomes the print job's document name.
        printer.setDocName(TituloRelatorio);
        report::printDocument(m_doc, printer);
    } catch (const report::ReportError& e) {
        showMessage(this, MsgIcon::Critical, QStringLiteral("Impressão"), e.message());
    }
}

QString TFrmPreview::SafeFileName(const QString& title) {
    const QString up = title.toUpper().trimmed();
    QString out;
    for (const QChar c : up) {
        // ASCII capitals and digits pass unchanged. Because the title was uppercased first,
        // lowercase letters arrive here as capitals.
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c.isDigit()) {
            out += c;
            continue;
        }
        // An accented capital becomes its plain letter; everything else a "_".
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        // Decomposition puts the base letter first: "É" becomes "E" plus a combining accent, and
        // "Ç" becomes "C" plus a cedilla, so the plain letter is kept.
        const QChar b = base.isEmpty() ? QChar() : base.at(0);
        out += (b >= QLatin1Char('A') && b <= QLatin1Char('Z')) ? b : QLatin1Char('_');
    }
    while (out.contains(QLatin1String("__"))) out.replace(QLatin1String("__"), QLatin1String("_"));
    return out;
}

QString TFrmPreview::proposedFileName(const QString& extension) const { return SafeFileName(TituloRelatorio) + extension; }

QString TFrmPreview::askSaveFileName(const QString& proposed, const QString& filter) {
    // The proposed name is placed in the user's home directory. An empty result means the user
    // cancelled.
    return QFileDialog::getSaveFileName(this, QString(), QDir::home().filePath(proposed), filter);
}

bool TFrmPreview::exportPdf(const QString& path) {
    try {
        // The success message sits after the try block, so it is reached only when writePdf
        // returns without throwing.
        report::writePdf(m_doc, path);
    } catch (const report::ReportError& e) {
        showMessage(this, MsgIcon::Critical, QStringLiteral("Exportação para PDF"), e.message());
        return false;
    }
    showMessage(this, MsgIcon::Information, QStringLiteral("Exportação para PDF"), QStringLiteral("PDF criado com sucesso!"));
    return true;
}

bool TFrmPreview::exportXlsx(const QString& path) {
    try {
        // Same pattern as exportPdf: a thrown report::ReportError shows its message and returns
        // false before the success message.
        report::writeXlsx(m_doc, path);
    } catch (const report::ReportError& e) {
        showMessage(this, MsgIcon::Critical, QStringLiteral("Exportação para Excel"), e.message());
        return false;
    }
    showMessage(this, MsgIcon::Information, QStringLiteral("Exportação para Excel"), QStringLiteral("Planilha criada com sucesso!"));
    return true;
}

void TFrmPreview::pdfClick() {
    const QString path = askSaveFileName(proposedFileName(QStringLiteral(".pdf")), QStringLiteral("Arquivo PDF (*.pdf *.PDF)"));
    // A cancelled file dialog returns an empty path, and nothing is exported.
    if (!path.isEmpty()) exportPdf(path);
}

void TFrmPreview::xlsClick() {
    const QString path = askSaveFileName(proposedFileName(QStringLiteral(".xlsx")), QStringLiteral("Planilha Excel (*.xlsx)"));
    if (!path.isEmpty()) exportXlsx(path);
}

}  // namespace zc::core
