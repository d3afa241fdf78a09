/*
 * Builds the filter rows the commission forms share onto a caller's QFormLayout and returns the
 * created widgets in small structs, so the form can read them later. AddCommissionCriteria reuses
 * AddPeriod for its two dates and then adds a radio group, which basis() turns into a
 * CommissionBasis. AddSellerChoice fills a combo from the data module and keeps a label beside it
 * in step with the chosen entry.
 */
#include "parties/forms/CommissionCriteria.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/widgets/DateEdit.h"
#include "parties/forms/FormParts.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace zc::parties {

// Both days come from the same clock reading. With daysBack 7 the start is seven days before the
// end. The default 0 puts both boxes on the same day.
PeriodWidgets AddPeriod(core::AppContext& ctx, QWidget* parent, QFormLayout* form, int daysBack) {
    PeriodWidgets w;
    w.start = new core::DateEdit(parent);
    w.start->setObjectName(QStringLiteral("DtInicio"));
    w.end = new core::DateEdit(parent);
    w.end->setObjectName(QStringLiteral("DtFim"));
    const QDate today = ctx.clock().pegaDataHora().date();
    w.start->setDate(today.addDays(-daysBack));
    w.end->setDate(today);
    form->addRow(QStringLiteral("Período"), PeriodRow(parent, w.start, w.end));
    return w;
}

// Faturamento is tested first, then emissao. Anything else, including no button checked at all,
// falls back to Recebimento.
CommissionBasis CommissionCriteriaWidgets::basis() const {
    return faturamento->isChecked() ? CommissionBasis::Faturamento
           : emissao->isChecked()   ? CommissionBasis::EmissaoNF
                                    : CommissionBasis::Recebimento;
}

CommissionCriteriaWidgets AddCommissionCriteria(core::AppContext& ctx, QWidget* parent, QFormLayout* form,
                                                const QString& emissaoCaption) {
    CommissionCriteriaWidgets w;
    // The period is added before the group, so the form reads "Período" and then "Tipo de
    // relatório". Both days start on today, because daysBack is left at its default.
    const PeriodWidgets period = AddPeriod(ctx, parent, form);
    w.start = period.start;
    w.end = period.end;
    auto* box = new QGroupBox(QStringLiteral("Tipo de relatório"), parent);
    w.recebimento = new QRadioButton(QStringLiteral("Recebimento"), box);
    w.faturamento = new QRadioButton(QStringLiteral("Faturamento"), box);
    w.emissao = new QRadioButton(emissaoCaption, box);
    // Recebimento starts checked, which matches the fallback in basis().
    w.recebimento->setChecked(true);
    auto* lay = new QHBoxLayout(box);
    // The three radios share the box as their parent, so Qt's auto-exclusive radio buttons allow
    // only one of them to be checked.
    for (QRadioButton* r : {w.recebimento, w.faturamento, w.emissao}) lay->addWidget(r);
    form->addRow(box);
    return w;
}

SellerChoiceWidgets AddSellerChoice(core::AppContext& ctx, QWidget* parent, QFormLayout* form) {
    SellerChoiceWidgets w;
    w.combo = new QComboBox(parent);
    w.combo->setObjectName(QStringLiteral("CbVendedor"));
    // The blank first entry carries empty data. Picking it again blanks the name label.
    w.combo->addItem(QString(), QString());
    core::TDM dm(ctx);
    // Each seller shows its codigo and carries its nome as item data, which the connection below
    // copies into the label.
    for (const core::Vendedor& v : dm.AbreVendedor(true)) w.combo->addItem(v.codigo, v.nome);
    w.name = new QLabel(parent);
    auto* row = new QHBoxLayout;
    row->addWidget(w.combo);
    row->addWidget(w.name, 1);
    form->addRow(QStringLiteral("Vendedor"), row);
    // The lambda captures copies of the raw pointers rather than w, because w is a local returned
    // by value.
    QLabel* name = w.name;
    QComboBox* combo = w.combo;
    // The label is the context object, so the connection ends with it. The text changes only when
    // the index changes, so the label starts empty on the blank entry.
    QObject::connect(combo, &QComboBox::currentIndexChanged, name, [combo, name] { name->setText(combo->currentData().toString()); });
    return w;
}

}  // namespace zc::parties
