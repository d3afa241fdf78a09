#pragma once
// "Listagem de Produtos": the price list by publisher, speciality, origin, promotion, manual price and
// status, previewed (and exported from the preview) or printed.

#include "catalog/ProductLists.h"
#include "core/forms/FrmModFiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zc::catalog {

class TFrmClista : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmClista(core::AppContext& ctx, QWidget* parent = nullptr);

    ProductListCriteria criteriaValues() const;
    void BtnLimparClick();

    QLineEdit* EdtEdit;
    QPushButton *BtnEditora, *BtnEspec, *BtnLimpar;
    QLabel *LblEditora, *LblEspec;
    QComboBox* EdtEspec;
    QRadioButton *RBAmbos, *RBNacional, *RBImportado;
    QCheckBox *EdtPromocao, *EdtPrManual;
    QRadioButton *RBComercializaveis, *RBComStatus, *RBTodos;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;
};

// The speciality list of the search screens: an empty first entry, then "code - name" by name, the
// code as the item's data and the name as its UserRole + 1.
void FillSpecialityCombo(core::AppContext& ctx, QComboBox* combo);

}  // namespace zc::catalog
