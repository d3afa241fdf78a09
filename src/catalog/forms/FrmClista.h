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
    QPushButton* BtnLimpar;
    QLabel* LblEditora;
    QComboBox* EdtEspec;
    QRadioButton *RBAmbos, *RBNacional, *RBImportado;
    QCheckBox *EdtPromocao, *EdtPrManual;
    QRadioButton *RBComercializaveis, *RBComStatus, *RBTodos;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    class PublisherSpecialityFields* m_pickers;
};


}  // namespace zc::catalog
