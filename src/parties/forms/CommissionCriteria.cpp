#include "parties/forms/CommissionCriteria.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "parties/forms/FormParts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace zc::parties {

CommissionCriteriaWidgets AddCommissionCriteria(core::AppContext& ctx, QWidget* parent, QFormLayout* form,
                                                const QString& emissaoCaption) {
    CommissionCriteriaWidgets w;
    w.start = new core::DateEdit(parent);
    w.start->setObjectName(QStringLiteral("DtInicio"));
    w.end = new core::DateEdit(parent);
    w.end->setObjectName(QStringLiteral("DtFim"));
    const QDate today = ctx.clock().pegaDataHora().date();
    w.start->setDate(today);
    w.end->setDate(today);
    form->addRow(QStringLiteral("Período"), PeriodRow(parent, w.start, w.end));
    auto* box = new QGroupBox(QStringLiteral("Tipo de relatório"), parent);
    w.recebimento = new QRadioButton(QStringLiteral("Recebimento"), box);
    w.faturamento = new QRadioButton(QStringLiteral("Faturamento"), box);
    w.emissao = new QRadioButton(emissaoCaption, box);
    w.recebimento->setChecked(true);
    auto* lay = new QHBoxLayout(box);
    for (QRadioButton* r : {w.recebimento, w.faturamento, w.emissao}) lay->addWidget(r);
    form->addRow(box);
    return w;
}

}  // namespace zc::parties
