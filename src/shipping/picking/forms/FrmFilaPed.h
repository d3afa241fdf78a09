#pragma once
// "Expedição - Fila de Pedidos": which authorised orders of a period the branch's stock serves now,
// and how completely; per order a picking list on the receipt printer.

#include "platform/report/RowSet.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace zc::core {
class AppContext;
class DateEdit;
class QueryGrid;
}

namespace zc::shipping {

class PartyBox;

class TFrmFilaPed : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFilaPed(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnNovoClick();
    void BtnImprimeClick();   // "Imprime o pedido selecionado"
    void BtnPedOKClick();     // "Pedidos &OK"
    // Prints (or, with a debug.txt in the working folder, shows) the picking list of one order.
    bool ImprimePedido(int nped);

    QLabel *Inicio, *LblStatus;
    core::DateEdit *EdtInicio, *EdtFim;
    PartyBox* Escola;
    QRadioButton *OrdemPedido, *OrdemCliente, *OrdemVendedor;
    QPushButton *BtnNovo, *BtnVisualiza, *BtnImprime, *BtnPedOK, *BtnSair;
    core::QueryGrid* Grid;

private:
    void openList();
    core::AppContext& m_ctx;
};

void OpenPickingQueue(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::shipping
