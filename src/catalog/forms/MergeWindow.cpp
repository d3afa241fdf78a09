/*
 * Wraps a status form as the progress window of product merges. The constructor shows it at once.
 * showPair names each pair and zeroes the gauge. The callback from progress() moves the gauge and
 * repaints. cancelled() forwards the form's own flag.
 */
#include "catalog/forms/MergeWindow.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace zc::catalog {

MergeWindow::MergeWindow(core::AppContext& ctx, QWidget* parent) : m_win(std::make_unique<core::TfrmStatus>(parent)) {
    m_win->setObjectName(QStringLiteral("FrmStatus"));
    m_win->setWindowTitle(ctx.session().vSfw + kProductMergeCaption);
    m_win->lblStatus->setText(QStringLiteral("Aguarde..."));
    m_win->lbl1->setText(QStringLiteral("Aguarde..."));
    m_win->Barra1->setValue(0);
    m_win->show();
    m_win->raise();
    // Events other than user input are processed so the window paints before the long work begins.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

MergeWindow::~MergeWindow() = default;

void MergeWindow::showPair(const QString& oldCode, const QString& newCode) {
    m_win->lbl1->setText(QStringLiteral("Produtos: ") + oldCode + QStringLiteral(" > ") + newCode);
    m_win->Barra1->setValue(0);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

MergeProgress MergeWindow::progress() {
    // The callback captures this, so it must not be called after this MergeWindow is destroyed.
    // The maximum is reset on every call, so total may change between steps.
    return [this](int done, int total) {
        m_win->Barra1->setMaximum(total);
        m_win->Barra1->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

bool MergeWindow::cancelled() const { return m_win->cancelled(); }

}  // namespace zc::catalog
