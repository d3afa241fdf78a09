#pragma once
// The progress window of long work (the original's TfrmStatus) and the widget side of
// core::Interaction: questions and messages in message boxes, progress in this window.

#include "core/Interaction.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zc::core {

class TfrmStatus : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStatus(QWidget* parent = nullptr);

    QLabel* lblStatus = nullptr;   // status line (hidden by the pending-order filler)
    QLabel* lbl1 = nullptr;        // what is being done
    QProgressBar* Barra1 = nullptr;

    bool cancelled() const { return m_cancelled; }

private:
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
};

class WidgetInteraction : public Interaction {
public:
    explicit WidgetInteraction(QWidget* parent = nullptr) : m_parent(parent) {}
    bool ask(const QString& caption, const QString& text) override;
    void inform(const QString& caption, const QString& text, Icon icon) override;
    std::unique_ptr<Progress> progress(const QString& label, int maximum) override;

private:
    QWidget* m_parent;
};

}  // namespace zc::core
