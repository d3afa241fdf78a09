#pragma once
// The printed commission reports: the summary per seller ("Comissão de Vendas", TFrmRComiss) and the
// documents of one seller, on received instalments (TFrmRDComis) or on orders and fiscal documents
// (TFrmRDComis2). Each is given its rows by the filter form that ran the query.

#include "core/forms/FrmModRel.h"
#include "parties/CommissionReports.h"

namespace zc::parties {

// "Comissão de Vendas: <start> a <end>", the basis heading, and the footer with the period's sales
// and returns figures. title: the filter form's caption.
class TFrmRComiss : public core::TFrmModRel {
public:
    TFrmRComiss(core::AppContext& ctx, const QString& title, const QDate& start, const QDate& end, const QString& basisHeading,
                const CommissionSummary& summary);
};

class TFrmRDComis : public core::TFrmModRel {
public:
    TFrmRDComis(core::AppContext& ctx, const QString& title, const QString& sellerName, const QDate& start, const QDate& end,
                report::RowSet rows);
};

class TFrmRDComis2 : public core::TFrmModRel {
public:
    // basis Faturamento or EmissaoNF (the number column is then "NFiscal").
    TFrmRDComis2(core::AppContext& ctx, const QString& title, const QString& sellerName, const QDate& start, const QDate& end,
                 CommissionBasis basis, report::RowSet rows);
};

}  // namespace zc::parties
