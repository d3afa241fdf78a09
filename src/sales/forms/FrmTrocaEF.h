#pragma once
// "Troca de ítem em NF Venda Futura": the product of the open lines of a future-delivery sale is
// replaced by another, keeping quantity and price; a partly delivered line keeps the delivered part
// and the rest passes to the new product.

#include "sales/FutureDelivery.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::sales {

class TFrmTrocaEF : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTrocaEF(core::AppContext& ctx, QWidget* parent = nullptr);

    void EdtPedExit();
    void Edit1Exit();
    void Edit2Exit();
    void BtnOKClick();

    QLineEdit *EdtPed, *Edit1, *Edit2;
    QPushButton *BtnPesq1, *BtnPesq2, *BtnOK, *BtnCancelar;
    QLabel *LblCliente, *LblNF, *LblItem1, *LblQtde1, *LblItem2;

private:
    // Leaving a box towards "Cancelar" looks nothing up.
    bool leavingToCancel() const;
    core::AppContext& m_ctx;
    std::optional<FutureSale> m_sale;
    std::optional<FutureSaleItem> m_old, m_new;
};

}  // namespace zc::sales
