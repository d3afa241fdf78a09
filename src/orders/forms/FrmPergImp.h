#pragma once
// "Impressão": asked before an order is saved. exec() returns kImprimir (print and save),
// kSoGravar (save only) or QDialog::Rejected (cancel); QtCopias() is the number of copies.
//
//   TFrmPergImp dlg(ctx, parent);
//   const int r = dlg.exec();   // then dlg.QtCopias()

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace zc::core { class AppContext; }

namespace zc::orders {

class TFrmPergImp : public QDialog {
    Q_OBJECT
public:
    static constexpr int kImprimir = 6;   // Yes
    static constexpr int kSoGravar = 7;   // No

    explicit TFrmPergImp(core::AppContext& ctx, QWidget* parent = nullptr);
    int QtCopias() const;

    QSpinBox* QtCopiasEdit;
    QLabel* LblProcesso;
    QPushButton* BtnImp;
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;
};

}  // namespace zc::orders
