#pragma once
// "Itens a Separar por Cliente": the branch's picking list by customer, rebuilt on request from the
// authorised quotes and branch orders, filtered by customer and printed.

#include "platform/report/RowSet.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zc::core {
class AppContext;
class QueryGrid;
}

namespace zc::shipping {

class PartyBox;

class TFrmApanha : public QDialog {
    Q_OBJECT
public:
    explicit TFrmApanha(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnVisClick();   // "&Novo Rel"
    void BtnImpClick();   // print

    QLabel *Inicio, *LblCli;
    PartyBox* Cliente;
    QPushButton *BtnFiltrar, *BtnLimpar, *BtnVis, *BtnImp, *BtnSair;
    QCheckBox* Repescagem;
    core::QueryGrid* Grid;
    QProgressBar* Gauge;

private:
    void reload();
    void applyFilter();
    void showCurrent();
    core::AppContext& m_ctx;
    QString m_filter;
    report::RowSet m_rows;
};

void OpenPickingByCustomer(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::shipping
