#pragma once
// The printed commercial invoice, in English and in the invoice's currency: each amount in reais
// divided by the exchange rate and rounded to cents.

#include "commercial/CommercialInvoices.h"
#include "core/forms/FrmModRel.h"

namespace zc::commercial {

// The printed figures of one line and of the whole invoice.
struct PrintedInvoiceFigures {
    QList<Money> prices, totals;   // per line not removed
    Money subtotal, freightOther, total;
};
PrintedInvoiceFigures PrintedFigures(const InvoiceHeader& h, const QList<InvoiceLine>& lines);

class TFrmRInvoic : public core::TFrmModRel {
public:
    TFrmRInvoic(core::AppContext& ctx, const QString& title, const InvoiceHeader& h, const QList<InvoiceLine>& lines,
                const InvoiceTotals& totals);
};

}  // namespace zc::commercial
