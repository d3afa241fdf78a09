#pragma once
// "Exportação de Produtos para Excel": the products of a publisher, of a subject, with stock in the
// branch, or any combination, written to a spreadsheet file.

#include "core/forms/FrmPerg.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zc::core {
class CodeTableLookup;
class PartyLookup;
}

namespace zc::integration {

class TFrmExpExcel : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmExpExcel(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnGravarClick();
    void BtnLimparClick();
    void BDirClick();

    QLabel* LblProcesso;
    core::PartyLookup* EdtEdit;     // with its "&E" picker
    QLabel* LblEditora;
    core::CodeTableLookup* EdtEspec;   // with its "&D" picker
    QLabel* LblEspec;
    QCheckBox* Estoque;
    QLineEdit* EdArq;
    QPushButton* BDir;
    QProgressBar* Barra1;
    QPushButton *BtnGravar, *BtnLimpar;

    // The save dialog of "..." (tests answer it).
    std::function<QString()> askFileName;
};

void OpenProductSheetExport(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::integration
