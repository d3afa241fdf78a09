#pragma once
// "Auditoria": the event's shipment lines still open, with what was sent, written off and is left;
// settles them all as an event sale ("&Venda Cgr") or as a stock adjustment ("&Ajustar").

#include "core/forms/FrmModFiltro.h"

class QPushButton;
class QTableView;

namespace zc::core { class RowSetModel; }

namespace zc::events {

class TFrmAudCgr : public core::TFrmModFiltro {
    Q_OBJECT
public:
    // label: the event's code as typed, a blank and its name.
    TFrmAudCgr(core::AppContext& ctx, const QString& event, const QString& eventName, QWidget* parent = nullptr);

    // Shows the open lines again; false when there are none.
    bool reload();
    void BtnAjClick(bool sale);
    void BtnVisClick() override { BtnAjClick(true); }
    // Imprimir previews the audit report.
    void BtnImpClick() override;

    QTableView* DBGrid1;
    QPushButton* BtnAj;

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;

private:
    QString m_event, m_eventName;
    core::RowSetModel* m_model;
};

}  // namespace zc::events
