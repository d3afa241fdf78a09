/*
 * Per-seller commission filter form. A seller choice and the shared commission criteria are added
 * to the filter area. makeReport checks the seller and the dates, fetches the detail rows and
 * picks one of two report layouts by basis.
 */
#include "parties/forms/FrmCDComis.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "parties/forms/CommissionCriteria.h"
#include "parties/forms/CommissionLayouts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace zc::parties {

TFrmCDComis::TFrmCDComis(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCDComis"));
    setWindowTitle(QStringLiteral("Comissão por Vendedor"));
    const SellerChoiceWidgets seller = AddSellerChoice(ctx, this, criteria());
    CbVendedor = seller.combo;
    LblNome = seller.name;
    m_criteria = AddCommissionCriteria(ctx, this, criteria(), QStringLiteral("Dt Emissão NF"));
    DtInicio = m_criteria.start;
    DtFim = m_criteria.end;
    RbRecebimento = m_criteria.recebimento;
    RbFaturamento = m_criteria.faturamento;
    RbEmissao = m_criteria.emissao;
}

CommissionBasis TFrmCDComis::basis() const { return m_criteria.basis(); }

std::unique_ptr<core::TFrmModRel> TFrmCDComis::makeReport() {
    const QString seller = CbVendedor->currentText().trimmed();
    // The seller is checked before the dates, so a missing seller is reported first and focus
    // returns to the combo.
    if (seller.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione o vendedor antes de continuar"));
        CbVendedor->setFocus();
        return nullptr;
    }
    if (!DtInicio->isValid() || !DtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida !!!"));
        return nullptr;
    }
    report::RowSet rows = CommissionDetailOf(m_ctx, seller, DtInicio->date(), DtFim->date(), basis());
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem comissões com estes critérios"));
        return nullptr;
    }
    // The query used the combo's text, while the report shows the current item's data instead.
    const QString name = CbVendedor->currentData().toString();
    // On money received the TFrmRDComis layout is used. The two other bases share TFrmRDComis2,
    // which is also given the basis.
    if (basis() == CommissionBasis::Recebimento)
        return std::make_unique<TFrmRDComis>(m_ctx, windowTitle(), name, DtInicio->date(), DtFim->date(), std::move(rows));
    return std::make_unique<TFrmRDComis2>(m_ctx, windowTitle(), name, DtInicio->date(), DtFim->date(), basis(), std::move(rows));
}

}  // namespace zc::parties
