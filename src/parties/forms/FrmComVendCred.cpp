/*
 * Filter screen for the credit-sale commission report of one seller. The constructor adds the
 * seller choice and the period to the criteria form. makeReport checks that a seller was chosen,
 * reads the detail rows for that seller and period through CreditCommissionDetailOf, and hands
 * them to TFrmRelComVendCred with a heading built from the same criteria.
 */
#include "parties/forms/FrmComVendCred.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "parties/CreditCommission.h"
#include "parties/forms/CommissionCriteria.h"
#include "parties/forms/FormParts.h"
#include "parties/forms/SellerSalesLayouts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace zc::parties {

TFrmComVendCred::TFrmComVendCred(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmComVendCred"));
    setWindowTitle(QStringLiteral("Comissão por Vendedor"));
    const SellerChoiceWidgets seller = AddSellerChoice(ctx, this, criteria());
    CbVendedor = seller.combo;
    LblNome = seller.name;
    const PeriodWidgets period = AddPeriod(ctx, this, criteria());
    DtInicio = period.start;
    DtFim = period.end;
}

std::unique_ptr<core::TFrmModRel> TFrmComVendCred::makeReport() {
    const QString seller = CbVendedor->currentText().trimmed();
    // The seller text is trimmed, so a blank entry also stops here before any query runs, and
    // focus goes back to the combo.
    if (seller.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione o vendedor antes de continuar"));
        CbVendedor->setFocus();
        return nullptr;
    }
    report::RowSet rows = CreditCommissionDetailOf(m_ctx, seller, DtInicio->date(), DtFim->date());
    // No rows means no report: the message is shown and nullptr is returned, so no report window
    // opens.
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não há movimentação com estas informações. "));
        return nullptr;
    }
    // The heading reads "Comissão: <seller code> - <name label text> - <start> a <end>", with both
    // dates in dd/MM/yy form.
    const QString heading = QStringLiteral("Comissão: ") + seller + QStringLiteral(" - ") + LblNome->text() + QStringLiteral(" - ") +
                            DtInicio->date().toString(QStringLiteral("dd/MM/yy")) + QStringLiteral(" a ") +
                            DtFim->date().toString(QStringLiteral("dd/MM/yy"));
    return std::make_unique<TFrmRelComVendCred>(m_ctx, windowTitle(), heading, DtInicio->date(), DtFim->date(), std::move(rows));
}

}  // namespace zc::parties
