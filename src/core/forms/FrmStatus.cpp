/*
 * Implements a progress window and the widget-based interaction that hands it out. TfrmStatus is
 * an application-modal box with two labels, a bar, and a Cancelar button that only sets a flag.
 * WindowProgress owns one such window for its lifetime and drives the bar through step and
 * setLabel. It pumps the event loop so the window repaints, and the flag can be set while the
 * caller's loop runs; the caller polls cancelled(). WidgetInteraction maps ask, inform and
 * progress onto message boxes and this window.
 */
#include "core/forms/FrmStatus.h"

#include "core/widgets/Messages.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::core {

TfrmStatus::TfrmStatus(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Aguarde"));
    setWindowModality(Qt::ApplicationModal);
    auto* lay = new QVBoxLayout(this);
    lblStatus = new QLabel(this);
    lbl1 = new QLabel(this);
    Barra1 = new QProgressBar(this);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    lay->addWidget(lblStatus);
    lay->addWidget(lbl1);
    lay->addWidget(Barra1);
    lay->addWidget(m_cancel, 0, Qt::AlignRight);
    // Clicking only records the request; the work goes on until the caller checks cancelled().
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    resize(420, height());
}

namespace {
class WindowProgress : public Progress {
public:
    WindowProgress(QWidget* parent, const QString& label, int maximum) : m_win(parent) {
        // The status label is hidden; progress uses only lbl1 and the bar.
        m_win.lblStatus->hide();
        m_win.lbl1->setText(label);
        m_win.Barra1->setRange(0, maximum);
        m_win.Barra1->setValue(0);
        m_win.show();
        m_win.raise();
        // Processes pending events once, so the window appears before the caller's first step.
        QCoreApplication::processEvents();
    }
    void setLabel(const QString& text) override {
        m_win.lbl1->setText(text);
        QCoreApplication::processEvents();
    }
    void setMaximum(int maximum) override { m_win.Barra1->setMaximum(maximum); }
    void step(int by) override {
        // Adds to the current value: three step(5) calls on a 0 to 20 bar leave it at 15.
        m_win.Barra1->setValue(m_win.Barra1->value() + by);
        // Keeps the window painted and the cancel button alive between items.
        QCoreApplication::processEvents();
    }
    bool cancelled() const override { return m_win.cancelled(); }

private:
    // Held by value, so the window is destroyed together with the returned Progress.
    TfrmStatus m_win;
};
}  // namespace

bool WidgetInteraction::ask(const QString& caption, const QString& text) { return askYesNo(m_parent, caption, text); }

void WidgetInteraction::inform(const QString& caption, const QString& text, Icon icon) {
    // Information maps to Information and Error to Critical; any other icon maps to Warning.
    const MsgIcon i = icon == Icon::Information ? MsgIcon::Information : icon == Icon::Error ? MsgIcon::Critical : MsgIcon::Warning;
    showMessage(m_parent, i, caption, text);
}

std::unique_ptr<Progress> WidgetInteraction::progress(const QString& label, int maximum) {
    return std::make_unique<WindowProgress>(m_parent, label, maximum);
}

}  // namespace zc::core
