/*
 * Implements Enter-as-Tab for the base dialogs, plus the TFrmPerg base itself. On show,
 * installEnterAsTab makes the form the event filter of each focusable child. The form's
 * eventFilter asks enterMovesFocus, which takes a plain Enter or Return, lets a line edit commit
 * its text, and then calls focusNextField to walk the focus chain. TFrmPerg lays out its content
 * widget above a panel holding OK and Cancelar.
 */
#include "core/forms/FrmPerg.h"

#include "core/widgets/ButtonImages.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace zc::core {

bool enterMovesFocus(QWidget* form, QObject* obj, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    // Multi-line editors keep Enter for new lines.
    if (qobject_cast<QPlainTextEdit*>(obj) || qobject_cast<QTextEdit*>(obj)) return false;
    // Let the field commit its text first (line edits finish editing on Enter).
    if (auto* le = qobject_cast<QLineEdit*>(obj)) emit le->editingFinished();
    focusNextField(form, qobject_cast<QWidget*>(obj));
    // The key counts as taken even when no next field is found, so Enter never reaches the
    // dialog's default-button handling.
    return true;
}

void focusNextField(QWidget* form, QWidget* from) {
    // With no starting widget the walk begins at the form itself, so the first eligible field gets
    // the focus.
    QWidget* start = from ? from : form;
    // The focus chain is circular, and the walk stops when it comes back to start. When no other
    // field is eligible, the focus stays where it is.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !w->isEnabled() || w->isHidden() || !(w->focusPolicy() & Qt::TabFocus)) continue;
        if (w->focusProxy()) continue;  // the proxy itself is in the chain
        bool shown = true;  // every ancestor up to the form must be shown (pages of a stack)
        for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget()) shown = shown && !p->isHidden();
        if (!shown) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void installEnterAsTab(QWidget* form) {
    // Covers only the widgets that exist at call time; the show handlers call this on every show
    // so later additions are included.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus) w->installEventFilter(form);
}

// m_content is created in the initializer list so a derived constructor can fill content() right
// away.
TFrmPerg::TFrmPerg(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx), m_content(new QWidget(this)) {
    setWindowTitle(QStringLiteral("Parvino"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Panel1 = new QWidget(this);
    BtnOK = new QPushButton(QStringLiteral("OK"), Panel1);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Confirma operação"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), Panel1);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Cancela operação"));
    setButtonTag(BtnOK, 9);
    setButtonTag(BtnCancelar, 10);
    for (QPushButton* b : {BtnOK, BtnCancelar}) {
        b->setAutoDefault(false);  // Enter walks the fields; it must not press a button
        b->setDefault(false);
        b->setMinimumWidth(82);
    }
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_content, 1);
    lay->addWidget(Panel1);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    resize(243, 120);
}

void TFrmPerg::showEvent(QShowEvent* e) {
    installEnterAsTab(this);
    QDialog::showEvent(e);
}

bool TFrmPerg::eventFilter(QObject* obj, QEvent* e) {
    if (enterMovesFocus(this, obj, e)) return true;
    return QDialog::eventFilter(obj, e);
}

}  // namespace zc::core
