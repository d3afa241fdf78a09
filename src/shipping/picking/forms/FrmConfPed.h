/*
 * Declares the conference dialog: its public widget pointers and click handlers are created and
 * wired in the constructor, while the private OrderConference member carries the loaded order
 * across the handlers until resetScreen clears it.
 */
#pragma once
// "Conferência de Pedido": a second person checks the separated goods of an order before it is
// invoiced.

#include "shipping/picking/OrderConference.h"
#include "shipping/picking/forms/PickingFormKit.h"

#include <QDialog>

// Forward declarations are enough because the class only holds pointers to these widgets.
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zc::shipping {

class TFrmConfPed : public QDialog {
    Q_OBJECT
public:
    TFrmConfPed(core::AppContext& ctx, InvoiceHook invoice, QWidget* parent = nullptr);

    void BtnPedCliClick();
    void BtnIncluirClick();
    void BtnOKClick();

    QLineEdit *Nped, *EdtQtde;
    ProductBoxes* Produto;
    QLabel *LblCliente, *LblVendedor, *LblValor, *LblQtPedido, *LblBaixa, *LblSeparado, *LblConferido;
    QPushButton *BtnPedCli, *BtnIncluir, *BtnOK, *BtnSair;
    QTableWidget* Grid;

private:
    void showTotals();
    void resetScreen();
    void LimpaIt();
    QString description(const core::ProductSearchRow& p) const;
    core::AppContext& m_ctx;
    InvoiceHook m_invoice;
    // Holds the loaded order between BtnPedCliClick, BtnIncluirClick and BtnOKClick.
    OrderConference m_conf;
};

void OpenOrderConference(core::AppContext& ctx, QWidget* parent, InvoiceHook invoice);

}  // namespace zc::shipping
