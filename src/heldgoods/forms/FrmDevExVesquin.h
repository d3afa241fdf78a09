#pragma once
// "Produtos em Exame/Consignação" (the bulk exam return): counts the parties holding exam goods up to
// a limit date and returns all of them at once, one exam-return order per party, numbered from a
// chosen first order number.

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zc::core {
class AppContext;
class DateEdit;
}

namespace zc::heldgoods {

class TFrmDevExVesquin : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDevExVesquin(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnVisClick();
    void BtnImpClick();

    core::DateEdit* dtFim;
    QLineEdit* PedInicial;
    QProgressBar* Barra;
    QLabel* Vendedor;
    QPushButton *BtnVis, *BtnImp, *BtnSair;

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::heldgoods
