#pragma once
// "Congressos/Eventos": asks for the event and opens, by the mode its menu entry gave it, the event
// sale at the counter, the audit, the price list of the goods at the event, its cash reports or its
// sales reports.

#include "core/forms/FrmPerg.h"

#include <functional>

class QLabel;

namespace zc::core {
class DateEdit;
class PartyLookup;
}

namespace zc::events {

enum class EventHubMode {
    VendaCgr, Auditoria, ListaPrecos, ResumoDiario, MovimentoDiario, ExportacaoDados,
    VendasPeriodo, VendasProduto, RankingProduto, VendasFpg
};

// The caption of each mode (the hub's process label).
QString EventHubCaption(EventHubMode mode);

class TFrmVdCgr : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmVdCgr(core::AppContext& ctx, EventHubMode mode, QWidget* parent = nullptr);

    void BtnOKClick();

    // The event sale at the counter form (given by the program, which owns the counter form): the
    // event code and the event label for its caption.
    std::function<void(const QString& event, const QString& label)> openEventSale;

    QLabel* LblProcesso;
    core::PartyLookup* DBCF;
    QLabel* LblData;
    core::DateEdit* EdtData;

private:
    EventHubMode m_mode;
};

}  // namespace zc::events
