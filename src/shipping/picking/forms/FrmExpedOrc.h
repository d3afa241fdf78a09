#pragma once
// "Expedição - Atendimento de Pedidos": the orders of the branch that its stock can serve now, with
// their service class; filters, invoicing of the selected quote through the counter form, and the
// printouts of what to pick.

#include "shipping/picking/OrderService.h"
#include "shipping/picking/forms/PickingFormKit.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zc::core {
class DateEdit;
class QueryGrid;
}

namespace zc::shipping {

class TFrmExpedOrc : public QDialog {
    Q_OBJECT
public:
    // site: the web-shop entry (web orders only, caption "Site - Atendimento de Orçamentos").
    TFrmExpedOrc(core::AppContext& ctx, InvoiceHook invoice, bool site, QWidget* parent = nullptr);

    // Whether the screen may be shown: a queue exists and the list has orders. Otherwise a new queue
    // is built (after asking) and false comes back.
    bool TemOrcDisp();

    void BtnNovoRelClick();
    void BtnFiltrarClick();
    void BtnLimparClick();
    void BtnFaturarClick();
    void BtnImprimirClick();
    void BtnImprOKClick();
    void BtnEdTitClick();
    void BtnResumoClick();

    QLabel *Inicio, *LblEscola;
    core::DateEdit *EdtInicio, *EdtFim;
    QLineEdit* EdtVendedor;
    PartyBox *Cliente, *Escola;
    QComboBox* Tipo;
    QCheckBox* MostraTodos;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnVer, *BtnFaturar, *BtnImprimir, *BtnImprOK, *BtnEdTit, *BtnResumo, *BtnNovoRel, *BtnSair;
    core::QueryGrid* Grid;

private:
    void openList();
    void applyFilter(const OrderListFilter& f);
    void criteriaChanged();
    // Queue rows with the group header of each customer.
    report::RowSet queueForReport(int nped);
    core::AppContext& m_ctx;
    InvoiceHook m_invoice;
    bool m_site;
    report::RowSet m_all;
    OrderListFilter m_filter;
    QString m_description;
};

// Opens the screen when the branch has orders to serve (building the queue otherwise).
void OpenOrderService(core::AppContext& ctx, QWidget* parent, InvoiceHook invoice, bool site);

}  // namespace zc::shipping
