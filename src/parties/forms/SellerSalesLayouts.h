#pragma once
// The printed seller sales reports: "Relatório de vendas analítico" (TFrmRVendVCred), "Relatório de
// vendas sintético" (TFrmRVendvCredS), "Resumo de Vendas por Vendedor" (TFrmRResVendaCred), "Relatório
// das Escolas" (TFrmRelEscolas), and the credit-sale commission of one seller (TFrmRelComVendCred).

#include "core/forms/FrmModRel.h"
#include "parties/CreditCommission.h"

namespace zc::parties {

// heading: "Franqueado: ..." (may be empty); title: the filter form's caption.
class TFrmRVendVCred : public core::TFrmModRel {
public:
    TFrmRVendVCred(core::AppContext& ctx, const QString& title, const QString& heading, const QString& period, report::RowSet rows);
};

class TFrmRVendvCredS : public core::TFrmModRel {
public:
    TFrmRVendvCredS(core::AppContext& ctx, const QString& title, const QString& heading, const QString& period, report::RowSet rows);
};

class TFrmRResVendaCred : public core::TFrmModRel {
public:
    TFrmRResVendaCred(core::AppContext& ctx, const QString& period, report::RowSet rows);
};

// secondSemester: the month boxes of July to December.
class TFrmRelEscolas : public core::TFrmModRel {
public:
    TFrmRelEscolas(core::AppContext& ctx, const QString& sellerName, bool secondSemester, report::RowSet rows);
};

class TFrmRelComVendCred : public core::TFrmModRel {
public:
    TFrmRelComVendCred(core::AppContext& ctx, const QString& title, const QString& heading, const QDate& start, const QDate& end,
                       report::RowSet rows);
};

// "Período de <start> até <end>".
QString SalesPeriodText(const QDate& start, const QDate& end);

}  // namespace zc::parties
