/*
 * Narrows the customer register to authors by hiding the billing, collection, delivery, discount
 * and student tabs and the customer-type row. New records are stamped with type "A".
 */
#include "parties/forms/FrmCadAut.h"

#include "core/widgets/Lookups.h"
#include "parties/forms/SubRecordTab.h"

#include <QFormLayout>
#include <QTabWidget>

namespace zc::parties {

TFrmCadAut::TFrmCadAut(core::AppContext& ctx, QWidget* parent) : TFrmCliforn(ctx, Variant::Authors, parent) {
    setObjectName(QStringLiteral("FrmCadAut"));
    for (QWidget* t : {TabFaturamento, TabCobranca, static_cast<QWidget*>(TabEntrega), static_cast<QWidget*>(TabDescEditora),
                       static_cast<QWidget*>(TabDescLivro), static_cast<QWidget*>(TabAlunos)})
        Tabs->setTabVisible(Tabs->indexOf(t), false);
    fichaLayout()->setRowVisible(LkTipoCli, false);
}

QVariantMap TFrmCadAut::recordToSave() const {
    QVariantMap r = TFrmCliforn::recordToSave();
    // The type is set here only on insert; an edit saves whatever the base record holds.
    if (state() == State::Insert) r.insert(QStringLiteral("tipo_cli"), QStringLiteral("A"));
    return r;
}

}  // namespace zc::parties
