#pragma once
// "Zera Congresso/Evento": empties an event computer between two events ("Zera Evento") or for a new
// branch or event computer ("Zera Tudo"). Each operation asks for the support password; the program
// keeps no password of its own: the opener gives the check (the support account's password).

#include "core/forms/FrmPerg.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;

namespace zc::events {

class TFrmZeraCgr : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmZeraCgr(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnOKClick();
    void ZeraCongresso();
    void ZeraTudo();

    // True when the typed text (exactly as typed) is the support password. Without a check every
    // password is refused.
    std::function<bool(const QString&)> checkPassword;

    QProgressBar* Barra1;
    QLabel* LblOK;
    QTabWidget* PC;
    QWidget *TabZeraCgr, *TabZeraTudo;
    QLineEdit *Senha, *SenhaTudo;

private:
    bool confirmed(const QString& question);
    bool passwordOk(QLineEdit* field);
    void finish();
};

}  // namespace zc::events
