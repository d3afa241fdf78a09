#pragma once
// "Estoque Em Exame por Vendedor": the goods a seller holds on exam in the seller's own customer
// account, product by product or as complete kits of the school lists assigned to the seller.

#include "core/forms/FrmModFiltro.h"
#include "heldgoods/SellerExamStock.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace zc::core { class LookupField; }

namespace zc::heldgoods {

class TFrmEstVend : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmEstVend(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnAdicionarClick();
    void BtnExcluirClick();
    // Fills the buffer; false (after the message) when the seller holds nothing.
    bool BtnFiltrarClick();

    core::LookupField* EdtVend;
    QTableWidget* GridListas;
    QLineEdit* EdtLista;   // the school list to assign
    QPushButton *BtnAdicionar, *BtnExcluir, *BtnFiltrar;
    QRadioButton *RGDetalhado, *RGKit;
    QLabel *LblQtde, *LblListas;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    void loadLists();
    void resetBuffer();

    QString m_account;
    QList<SellerList> m_lists;
    QList<SellerStockRow> m_products;
    KitResult m_kits;
    bool m_filtered = false;
};

}  // namespace zc::heldgoods
