#pragma once
// The logged-in user's e-mail profile. The stored SMTP password is never shown: the box starts empty
// and a password typed there replaces it.

#include "core/forms/FrmPerg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace zc::shell {

class TFrmPerfil : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmPerfil(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnVerSenhaClick();
    void BtnOKClick();

    QLabel* LblProcesso;
    QLineEdit *DBEmail, *DBNOME_EMAIL, *DBCARGO_EMAIL, *DBTEL_EMAIL, *DBSmtp, *DBUserid, *DBSenha;
    QSpinBox* DBPortaSMTP;
    QCheckBox* DBSSL;
    QToolButton* BtnVerSenha;
};

}  // namespace zc::shell
