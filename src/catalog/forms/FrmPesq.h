#pragma once
// "Pesquisa": the multi-criteria product search of the order road. The criteria page searches by code
// or ISBN, or by author, speciality, publisher and title; one product opens the product page, several
// close the form so that its opener shows them in the results grid. "&Incluir" on the product page
// sends the product into the order through ProductInclusion.

#include "catalog/CatalogSearch.h"
#include "catalog/ProductInclusion.h"
#include "catalog/SearchScreenSettings.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace zc::core { class AppContext; class Interaction; }
namespace zc::orders { class OrderEngine; }

namespace zc::catalog {

class TFrmPesq : public QDialog {
    Q_OBJECT
public:
    // target.pesqDir: opened by the main form's search action (PesqDir).
    TFrmPesq(core::AppContext& ctx, orders::OrderEngine& order, InclusionTarget target, QWidget* parent = nullptr);
    ~TFrmPesq() override;

    // Called after each line an order form's search sent into its order (save button and totals).
    std::function<void()> lineAdded;

    // The products of the last search (LvEst); several when the form closed to show them.
    const FoundProducts& found() const { return m_found; }
    // True when the form closed because a search found several products.
    bool severalFound() const { return m_several; }

    void Pesquisa();
    void PesqCod();
    void BtnPesqClick();
    void BtnIncluirClick();
    void BtnLimparClick();
    void BtnEstoqueClick();
    SearchCriteria criteria() const;

    QStackedWidget* Pages;
    QWidget *PagPesq, *PagVis;
    // Criteria page.
    QLineEdit *EdtCod, *EdtAutor, *EdtChaves, *EdtEdit;
    QRadioButton *RBInicio, *RBPalavras, *RBFrase;
    QLabel *LblEditora, *LblEspec;
    QComboBox* EdtEspec;
    QRadioButton *RBOrdTitulo, *RBOrdAutor, *RBOrdCodigo;
    QRadioButton *RBAmbos, *RBNacional, *RBImportado;
    QRadioButton *RBComEstoque, *RBComercializaveis, *RBAtivos, *RBTodos;
    QPushButton *BtnPesq, *BtnLimpar, *BtnSair;
    // Product page.
    QLabel *LblNbook, *LblIsbn, *LblEdicao, *LblAno, *LblVolume, *LblAuthor, *lblAutor, *LblTitulo, *LblNomeEditora,
        *LblForn, *LblNomeEspec, *LblStatus, *LblPreco, *LblEncad, *LblQtPag, *LblPeso, *LblInativo, *LblImportado,
        *LblEstoque, *LblTitEstoque;
    QPushButton *BtnIncluir, *BtnFicha, *BtnCopiaISBN, *BtnEstoque, *BtnEstFFExt, *BtnPesqVis, *BtnSairVis;

private:
    void buildCriteriaPage();
    void buildProductPage();
    void showResult(const FoundProducts& r);
    void PagVisEnter();
    bool eventFilter(QObject* obj, QEvent* e) override;

    core::AppContext& m_ctx;
    orders::OrderEngine& m_order;
    std::unique_ptr<core::Interaction> m_ui;
    ProductInclusion m_inclusion;
    SearchScreenSettings m_settings;
    FoundProducts m_found;
    bool m_several = false;
    class PublisherSpecialityFields* m_pickers = nullptr;
};

}  // namespace zc::catalog
