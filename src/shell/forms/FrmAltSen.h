#pragma once
// Change of the logged-in user's own password. The boxes keep the case typed: passwords are
// case-sensitive.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::shell {

class TFrmAltSen : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAltSen(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtOkClick();

    QLabel* LblUsuario;
    QLineEdit* EdtAtual;
    QLineEdit* EdtSenha;
    QLineEdit* EdtConf;
    QPushButton* BtOk;
    QPushButton* BtCancela;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::shell
