/*
 * Asks for a period and builds a per-seller sales report from SellerSalesSummary, headed by the
 * SalesPeriodText of the two dates. makeReport returns nullptr after a message when a date is
 * invalid or empty, or when the summary returns no rows.
 */
#include "parties/forms/FrmResVendaCred.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "parties/SellerSalesReports.h"
#include "parties/forms/CommissionCriteria.h"
#include "parties/forms/FormParts.h"
#include "parties/forms/SellerSalesLayouts.h"

#include <QFormLayout>

namespace zc::parties {

TFrmResVendaCred::TFrmResVendaCred(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmResVendaCred"));
    setWindowTitle(QStringLiteral("Resumo de Vendas - Faturamento"));
    const PeriodWidgets period = AddPeriod(ctx, this, criteria());
    DtInicio = period.start;
    DtFim = period.end;
}

std::unique_ptr<core::TFrmModRel> TFrmResVendaCred::makeReport() {
    // The start date is checked before the end date, so when both are bad the warning and the
    // focus go to the start date.
    for (core::DateEdit* d : {DtInicio, DtFim}) {
        // An empty edit is refused as well as an invalid one, and focus moves to it so the user
        // can correct it.
        if (!d->isValid() || d->isEmpty()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
            d->setFocus();
            return nullptr;
        }
    }
    report::RowSet rows = SellerSalesSummary(m_ctx, DtInicio->date(), DtFim->date());
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não há registros com estas informações."));
        return nullptr;
    }
    return std::make_unique<TFrmRResVendaCred>(m_ctx, SalesPeriodText(DtInicio->date(), DtFim->date()), std::move(rows));
}

}  // namespace zc::parties
