#pragma once
// The small modal question dialog that many dialogs derive from: content above, OK and Cancelar on
// a bottom panel. Enter moves to the next field as Tab would (it never presses OK), so the user can
// walk through a dialog with Enter. OK does nothing here: each dialog connects BtnOK to its action.

#include <QDialog>

class QPushButton;
class QVBoxLayout;
class QWidget;

namespace zc::core {

class AppContext;

class TFrmPerg : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPerg(AppContext& ctx, QWidget* parent = nullptr);

    // Where a dialog puts its fields.
    QWidget* content() const { return m_content; }

    QWidget* Panel1;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    AppContext& m_ctx;

private:
    QWidget* m_content;
};

// Enter (without Shift, Ctrl or Alt) on any field of the form moves the focus on, except in
// multi-line editors. Installed by the base dialogs; true when the key was taken.
bool enterMovesFocus(QWidget* form, QObject* obj, QEvent* e);
void installEnterAsTab(QWidget* form);
// Moves the focus to the next field of the form after `from` (or its first field), as Tab would.
void focusNextField(QWidget* form, QWidget* from);

}  // namespace zc::core
