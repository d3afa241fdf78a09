#pragma once
// "Importação de Posição de Estoque": replaces the stock rows of every other branch that sent its
// stock position file. One run per opening.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::stock {

class TFrmImpEst : public QDialog {
    Q_OBJECT
public:
    explicit TFrmImpEst(core::AppContext& ctx, QWidget* parent = nullptr);
    void BtnOKClick();

    QProgressBar* Barra1;
    QLabel* LblFilial;
    QPushButton *BtnOK, *BtnCancelar;

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::stock
