#pragma once
// "Separação de Produtos": separation of the oldest open numbered picking list, product by product.

#include "shipping/picking/ProductSeparation.h"
#include "shipping/picking/forms/PickingFormKit.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::shipping {

class TFrmSepProd : public QDialog {
    Q_OBJECT
public:
    TFrmSepProd(core::AppContext& ctx, InvoiceHook invoice, QWidget* parent = nullptr);
    // False when no list is open (the person was told; the screen is not shown).
    bool hasList() const { return m_sep.list() > 0; }

    void BtnOKClick();
    void BtnPrimPedClick();
    void BtnProximoClick();
    void BtnFechaApClick();

    QLabel *LblTitulo, *LblCliente, *LblVendedor, *LblPedido, *LblData, *LblQtde, *LblSeparada, *LblEntregue, *LblFecha;
    ProductBoxes* Produto;
    QLineEdit *QtSep, *NFechaApanha;
    QPushButton *BtnOK, *BtnPrimPed, *BtnProximo, *BtnFechaAp, *BtnSair;

private:
    void search();
    void MostraPedido();
    void LimpaCampos();
    void Faturar();
    void closeTyped();
    core::AppContext& m_ctx;
    InvoiceHook m_invoice;
    ProductSeparation m_sep;
};

void OpenProductSeparation(core::AppContext& ctx, QWidget* parent, InvoiceHook invoice);

}  // namespace zc::shipping
