#pragma once
// "Separação por Pedido": the goods of one order, or of every open order of a customer or branch,
// separated by scanning each product with its quantity.

#include "shipping/picking/OrderSeparation.h"
#include "shipping/picking/forms/PickingFormKit.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace zc::shipping {

class TFrmSepPed : public QDialog {
    Q_OBJECT
public:
    TFrmSepPed(core::AppContext& ctx, InvoiceHook invoice, QWidget* parent = nullptr);

    void BtnPedCliClick();
    void BtnIncluirClick();
    void BtnOKClick();

    QLineEdit *Nped, *EdtCF, *EdtQtde;
    QRadioButton *TipoCliente, *TipoFilial;
    QLabel *LblNome, *LblVendedor, *LblQtPedido, *LblSeparado, *LblBaixa, *LblAtual;
    ProductBoxes* Produto;
    QPushButton *BtnPedCli, *BtnIncluir, *BtnOK, *BtnSair;
    QTableWidget* Grid;

private:
    void showTotals();
    void resetScreen();
    void LimpaIt();
    void Faturar();
    void addToGrid(int q);
    core::AppContext& m_ctx;
    InvoiceHook m_invoice;
    OrderSeparation m_sep;
};

void OpenOrderSeparation(core::AppContext& ctx, QWidget* parent, InvoiceHook invoice);

}  // namespace zc::shipping
