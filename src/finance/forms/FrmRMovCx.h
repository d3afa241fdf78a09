#pragma once
// The banded printouts of the cash listings: the register's movement or closing (the five listings
// one after the other, each with its totals per method), the sales map, the daily summary, the cheques,
// the audit log and the two customer balance listings.

#include "core/forms/FrmModRel.h"
#include "finance/CashRegister.h"
#include "finance/CashReports.h"

namespace zc::finance {

struct CashPrintout;

class TFrmRMovCx : public core::TFrmModRel {
public:
    explicit TFrmRMovCx(core::AppContext& ctx);
    // Modes "DM"/"DF" list the rows, "RM"/"RF" only the totals per method.
    void setMovement(const CashPrintout& p, const CashMovement& m);
    // Mode "MV".
    void setSalesMap(const CashPrintout& p, const SalesMap& map);
};

// Title and subtitle under the letterhead, and a count line at the end.
class TFrmRCashList : public core::TFrmModRel {
public:
    explicit TFrmRCashList(core::AppContext& ctx) : core::TFrmModRel(ctx) {}
    void setHeading(const QString& title, const QString& subtitle);
    void setCountLine(const QString& caption, int n);
};

// "Cheques Pré Datados": by due date with the day's and the running totals.
std::unique_ptr<TFrmRCashList> NewChequesReport(core::AppContext& ctx, report::RowSet rows, const QString& title,
                                                const QString& subtitle);
// "Ajustes Efetuados": the audit events.
std::unique_ptr<TFrmRCashList> NewAuditReport(core::AppContext& ctx, report::RowSet rows, const QString& title,
                                              const QString& subtitle);
// "Resumo do Movimento Diário".
std::unique_ptr<TFrmRCashList> NewDailySummaryReport(core::AppContext& ctx, report::RowSet rows, const QString& title);
// "Auditora de Saldo por Cliente" and "Saldo por Cliente".
std::unique_ptr<TFrmRCashList> NewBalanceAuditReport(core::AppContext& ctx, report::RowSet rows, const QString& title);
std::unique_ptr<TFrmRCashList> NewBalancePerCustomerReport(core::AppContext& ctx, report::RowSet rows, const QString& title);

}  // namespace zc::finance
