/*
 * Commission summary filter form. The shared criteria widgets are added to the filter area and
 * exposed as public members. makeReport validates the dates, computes the summary and hands it to
 * the report form.
 */
#include "parties/forms/FrmCComiss.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "parties/forms/CommissionCriteria.h"
#include "parties/forms/CommissionLayouts.h"

#include <QApplication>
#include <QRadioButton>

namespace zc::parties {

TFrmCComiss::TFrmCComiss(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCComiss"));
    setWindowTitle(QStringLiteral("Resumo de Comissão"));
    m_criteria = AddCommissionCriteria(ctx, this, criteria(), QStringLiteral("Emissão NF"));
    DtInicio = m_criteria.start;
    DtFim = m_criteria.end;
    RbRecebimento = m_criteria.recebimento;
    RbFaturamento = m_criteria.faturamento;
    RbEmissao = m_criteria.emissao;
}

CommissionBasis TFrmCComiss::basis() const { return m_criteria.basis(); }

std::unique_ptr<core::TFrmModRel> TFrmCComiss::makeReport() {
    if (!DtInicio->isValid() || !DtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida !!!"));
        return nullptr;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CommissionSummary s;
    // The try block only restores the wait cursor before rethrowing, so a failing query does not
    // leave the busy cursor on.
    try {
        s = CommissionSummaryOf(m_ctx, DtInicio->date(), DtFim->date(), basis());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // An empty result shows a message and returns nullptr, so no report opens.
    if (s.rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    // The report heading is taken from the chosen basis.
    return std::make_unique<TFrmRComiss>(m_ctx, windowTitle(), DtInicio->date(), DtFim->date(), CommissionBasisHeading(basis()), s);
}

}  // namespace zc::parties
