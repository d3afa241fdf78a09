/*
 * Asks for a period and turns the CreditCommissionSummaryOf result for it into a TFrmRComiss
 * report. makeReport checks both dates before any query and returns nullptr after a message when
 * either date is invalid or the summary has no rows.
 */
#include "parties/forms/FrmResComCred.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "parties/CreditCommission.h"
#include "parties/forms/CommissionLayouts.h"
#include "parties/forms/CommissionCriteria.h"
#include "parties/forms/FormParts.h"

#include <QFormLayout>

namespace zc::parties {

TFrmResComCred::TFrmResComCred(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmResComCred"));
    setWindowTitle(QStringLiteral("Resumo de Comissão por vendedor"));
    // AddPeriod builds the two date edits on the criteria form, and the form keeps pointers to
    // them for makeReport.
    const PeriodWidgets period = AddPeriod(ctx, this, criteria(), 30);
    DtInicio = period.start;
    DtFim = period.end;
}

std::unique_ptr<core::TFrmModRel> TFrmResComCred::makeReport() {
    if (!DtInicio->isValid() || !DtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida !!!"));
        return nullptr;
    }
    const CommissionSummary s = CreditCommissionSummaryOf(m_ctx, DtInicio->date(), DtFim->date());
    if (s.rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    // The report receives the window title, both dates and the summary.
    return std::make_unique<TFrmRComiss>(m_ctx, windowTitle(), DtInicio->date(), DtFim->date(), QString(), s);
}

}  // namespace zc::parties
