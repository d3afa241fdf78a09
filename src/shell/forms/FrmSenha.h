#pragma once
// The login dialog: user, password and, for users who may work in any branch, the branch. It only
// collects what is typed; the login service decides. Once a password is accepted the name and
// password boxes are locked, so the branch step cannot log in anybody else.

#include "shell/Login.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zc::core { class AppContext; }

namespace zc::shell {

class TFrmSenha : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSenha(core::AppContext& ctx, Login::Clock clock = {}, QWidget* parent = nullptr);

    // The finished login (after OK closed the dialog).
    const std::optional<LoginSession>& session() const { return m_session; }
    bool branchStep() const { return m_branchStep; }

    QLineEdit* EdtUsuario;
    QLineEdit* EdtSenha;
    QComboBox* EdtFilial;
    QLabel* LblFilial;
    QPushButton* BtOk;
    QPushButton* BtCancela;

    void BtOkClick();
    void BtCancelaClick();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void finish(const QString& filial);
    void EdtFilialChange();
    core::AppContext& m_ctx;
    Login m_login;
    QWidget* m_branchRow;
    bool m_branchStep = false;
    std::optional<LoginSession> m_session;
};

}  // namespace zc::shell
