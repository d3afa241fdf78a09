/*
 * Routes every message and question either to a modal QMessageBox or, while a MessageCapture
 * exists, into that capture's records. Captures nest: each constructor makes itself the active one
 * and remembers the previous one, and the destructor puts that one back. They must therefore be
 * destroyed in reverse order of creation. showMessage and ask both check the active capture first,
 * and ask then takes its answer through take().
 */
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace zc::core {

namespace {
// The innermost live capture; null means messages go to the screen.
MessageCapture* g_capture = nullptr;
}

MessageCapture::MessageCapture() : m_previous(g_capture) { g_capture = this; }
MessageCapture::~MessageCapture() { g_capture = m_previous; }
MessageCapture* MessageCapture::active() { return g_capture; }

void showMessage(QWidget* parent, MsgIcon icon, const QString& caption, const QString& text) {
    if (g_capture) {
        g_capture->shown.push_back({icon, caption, text});
        return;
    }
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(icon == MsgIcon::Information ? QMessageBox::Information
                : icon == MsgIcon::Warning   ? QMessageBox::Warning
                : icon == MsgIcon::Critical  ? QMessageBox::Critical
                                             : QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Ok);
    // Undoes one level of override cursor before the modal loop, so a busy cursor set by the
    // caller does not sit over the box.
    QApplication::restoreOverrideCursor();
    box.exec();
}

MsgButton MessageCapture::take(const MsgButtons& offered) {
    // Queued answers are returned as given, whatever is offered. With the queue empty,
    // defaultAnswer true gives Yes when Yes is offered and Ok otherwise, and false always gives
    // No.
    if (answers.empty()) return defaultAnswer ? (offered.yes ? MsgButton::Yes : MsgButton::Ok) : MsgButton::No;
    const MsgButton b = answers.front().button;
    answers.pop_front();
    return b;
}

bool askYesNo(QWidget* parent, const QString& caption, const QString& text) {
    // The default MsgButtons offers Yes and No with Yes preselected; any other result counts as
    // false.
    return ask(parent, caption, text, MsgButtons{}) == MsgButton::Yes;
}

MsgButton ask(QWidget* parent, const QString& caption, const QString& text, const MsgButtons& buttons) {
    if (g_capture) {
        g_capture->shown.push_back({buttons.icon, caption, text});
        return g_capture->take(buttons);
    }
    QMessageBox box(buttons.icon == MsgIcon::Critical  ? QMessageBox::Critical
                    : buttons.icon == MsgIcon::Warning ? QMessageBox::Warning
                    : buttons.icon == MsgIcon::Information ? QMessageBox::Information
                                                           : QMessageBox::Question,
                    caption, text, QMessageBox::NoButton, parent);
    // One table both adds the offered buttons, in the order Yes, No, Ok, Cancel, with their pt-BR
    // captions, and maps the pressed standard button back to MsgButton.
    struct Pair { bool on; QMessageBox::StandardButton sb; MsgButton mb; const char* text; };
    const Pair pairs[] = {{buttons.yes, QMessageBox::Yes, MsgButton::Yes, "&Sim"},
                          {buttons.no, QMessageBox::No, MsgButton::No, "&Não"},
                          {buttons.ok, QMessageBox::Ok, MsgButton::Ok, "OK"},
                          {buttons.cancel, QMessageBox::Cancel, MsgButton::Cancel, "Cancelar"}};
    for (const Pair& p : pairs) {
        if (!p.on) continue;
        QAbstractButton* b = box.addButton(p.sb);
        b->setText(QString::fromUtf8(p.text));
        // preselected only takes effect when that button is offered.
        if (p.mb == buttons.preselected) box.setDefaultButton(p.sb);
    }
    QApplication::restoreOverrideCursor();
    const int r = box.exec();
    for (const Pair& p : pairs)
        if (p.on && r == p.sb) return p.mb;
    // Reached when the result matches no offered button.
    return buttons.cancel ? MsgButton::Cancel : MsgButton::No;
}

}  // namespace zc::core
