#pragma once
// "Entrega de Apostilas": the branch's handout delivery report and the orders that can be served
// now. OpenHandoutDelivery runs the report check first and shows the form only when there is a
// report with something to deliver.

#include "platform/report/RowSet.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace zc::core {
class AppContext;
class PartyLookup;
class QueryGrid;
}

namespace zc::schools {

class TFrmApostilas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmApostilas(core::AppContext& ctx, QWidget* parent = nullptr);

    // The report check: true when the form should be shown (a new report is built otherwise).
    bool TemRel();
    void NovoRel();
    void Filtrar();
    void Limpar();
    void Faturar();

    QLabel* LblData;
    core::PartyLookup* EdtEscola;
    QComboBox* CbSerie;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnNovoRel, *BtnFaturar, *BtnListagem, *BtnResumo, *BtnSair;
    core::QueryGrid* Grid;

private:
    void showTime();
    void showOrders(const report::RowSet& rows);

    core::AppContext& m_ctx;
};

// The menu entry: the report check, then the form when there is something to show.
void OpenHandoutDelivery(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::schools
