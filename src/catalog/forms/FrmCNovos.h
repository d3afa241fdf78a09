#pragma once
// "Produtos Novos/Alterados": the books registered or changed since a date, shown in the results grid
// from which they are sent into a sale like any search result.

#include "catalog/ProductLists.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zc::core { class AppContext; class DateEdit; }
namespace zc::orders { class OrderEngine; }

namespace zc::catalog {

class TFrmCons;

class TFrmCNovos : public QDialog {
    Q_OBJECT
public:
    TFrmCNovos(core::AppContext& ctx, orders::OrderEngine& order, QWidget* parent = nullptr);

    NewProductsCriteria criteria() const;
    void BtnPesqClick();
    void BtnLimparClick();
    // Test hook: called with the results grid before it is shown.
    std::function<void(TFrmCons&)> beforeResults;

    QLineEdit* EdtEdit;
    QComboBox* EdtEspec;
    core::DateEdit* dtInicio;
    QRadioButton *RBLancamentos, *RBAlterados, *RBIncluidos, *RBTodos;
    QRadioButton *RBOrdCodigo, *RBOrdAutor, *RBOrdTitulo;
    QRadioButton *RBAmbos, *RBNacional, *RBImportado;
    QPushButton *BtnPesq, *BtnLimpar, *BtnSair;

private:
    core::AppContext& m_ctx;
    orders::OrderEngine& m_order;
    class PublisherSpecialityFields* m_pickers;
};

}  // namespace zc::catalog
