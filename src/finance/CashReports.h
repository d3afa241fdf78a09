#pragma once
// The queries behind the cash listings of a branch: the day's billing, the sales map, the summary of
// daily receipts, the cheques taken in, the audit log of sensitive operations, and the two customer
// balance checks (the cash book against the open receivables, and the open receivables per customer).

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::finance {

// Finance entries of the day's orders at the session's branch (register, closing and event when given).
Money Faturamento(core::AppContext& ctx, const QDate& date, const QString& caixa, int nfecha, const QString& cgr);

// Orders of the day with their finance entries: nped, fpg, nomefpg, tpnf, ndocto, nrobanco, nf, vlpgto,
// dtvencto, vlped, dtped, op, codigo, nome. count: the order headers of the day.
struct SalesMap {
    report::RowSet rows;
    int count = 0;
};
SalesMap MapaVendas(core::AppContext& ctx, const QDate& date, const QString& caixa, const QString& cgr);

// Per posting date (dtlcto, valor) the cash sales and receipts of the branch in the period.
report::RowSet ResumoMovimento(core::AppContext& ctx, const QDate& from, const QDate& to);

// Cheques ("CH") of the branch: dtpgto, cliforn, nome, telres, descricao, fpg, nf, nped, norc, ndocto,
// compl, vlpgto, vendedor; by due date.
struct ChequeFilter {
    bool registerListing = false;   // "Fechamento": the day's cheques of a register
    QDate issue;                    // taken-in date; when valid the period is ignored
    QDate from, to;                 // due dates; to only with from
    QString customer, seller, cheque;
    int baixa = 0;                  // 0 "Todos", 1 "Previstos", 2 "Realizados"
    QString caixa;
    int nfecha = 0;
};
report::RowSet ChequeRows(core::AppContext& ctx, const ChequeFilter& f);
QString ChequeSubtitle(const QString& seller, const QString& caixa, int nfecha);

// The audit events of the branch (dtev, tpev, nped, norc, nf, cliforn, tipo, usuario, motivo, descricao,
// caixa, nome): in the period by event and register, or, with a closing, those of the orders and quotes
// of the closing's finance entries whatever their date.
struct AuditFilter {
    QDate from, to;
    QString tpev;      // empty: every event
    QString caixa;
    int nfecha = 0;
};
report::RowSet AuditRows(core::AppContext& ctx, const AuditFilter& f);
// The event choices in their order (caption, code; the first has no code).
const QList<QPair<QString, QString>>& AuditEvents();
QString AuditTitle(const QString& eventCaption, const QString& from, const QString& to);
QString AuditSubtitle(const QString& caixa, int nfecha);

// Refills sdcli with the customers (of the branch, when given) whose cash balance (debits - credits)
// differs from their open receivables by more than a cent; only customers with debits from start on
// are examined. progress(done, total) after each customer. Returns the rows written.
int RunBalanceAudit(core::AppContext& ctx, const QString& filial, const QDate& start,
                    const std::function<void(int, int)>& progress = {});
// sdcli by name with saldofin, saldocx and diferenca.
report::RowSet BalanceAuditRows(core::AppContext& ctx);

// Open receivables per customer (codigo, nome, valor) falling due in the period, by name.
report::RowSet BalancePerCustomer(core::AppContext& ctx, const QDate& from, const QDate& to);

}  // namespace zc::finance
