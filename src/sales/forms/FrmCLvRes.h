#pragma once
// "Produtos Reservados": what customers wait for in the branch, either every open reserved line with
// the stock figures ("Todos (reservas/orçamentos/filiais)") or, per product, the reserved quantity no
// stock or order covers ("Produtos sem Pedido ao Fornecedor"), from which "&Inc Itens" creates the
// supplier-order lines waiting to be ordered.

#include "core/forms/FrmModFiltro.h"
#include "sales/ReservedProducts.h"

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zc::core { class DateEdit; }

namespace zc::sales {

class PartyBox;
class ProductBoxes;

class TFrmCLvRes : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCLvRes(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnLimparClick();
    void BtnIncItensClick();
    std::unique_ptr<core::TFrmModRel> makeReport() override;
    // The second way's result held for "&Inc Itens"; none before a report or after the lines were made.
    const std::optional<QList<UncoveredProduct>>& uncovered() const { return m_uncovered; }

    PartyBox *EdtEdit, *EdtCF;
    QComboBox *DBVend, *DBSecao;
    QLabel* LblVend;
    QRadioButton *RbTodos, *RbSemPedido;
    QWidget* PanelProduto;
    ProductBoxes* Products;
    core::DateEdit *dtInicio, *dtFim;
    QPushButton *BtnLimpar, *BtnIncItens;

private:
    void showWay();
    ReservedFilter filter() const;
    std::optional<QList<UncoveredProduct>> m_uncovered;
};

}  // namespace zc::sales
