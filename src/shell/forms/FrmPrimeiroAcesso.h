#pragma once
// First start of a database without users: asks for the first administrator's name and password
// (twice). Nothing ships with the program; this is the only way in.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::shell {

class TFrmPrimeiroAcesso : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPrimeiroAcesso(core::AppContext& ctx, QWidget* parent = nullptr);

    QLineEdit* EdtNome;
    QLineEdit* EdtSenha;
    QLineEdit* EdtConfirme;
    QPushButton* BtOk;

    bool BtOkClick();

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::shell
