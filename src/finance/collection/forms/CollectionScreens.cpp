/*
 * Registers each collection screen under its menu action name. When an entry is triggered, it
 * builds the screen on the stack with the given parent and runs it modally, so the screen is
 * destroyed as soon as exec returns. The AppContext is captured by pointer, so it must outlive
 * every registered entry that can still be called.
 */
#include "finance/collection/forms/CollectionScreens.h"

#include "finance/collection/forms/FrmCartaCobranca.h"
#include "finance/collection/forms/FrmCobrAjuste.h"
#include "finance/collection/forms/FrmCobrAtd.h"
#include "finance/collection/forms/FrmCobrBonus.h"
#include "finance/collection/forms/FrmCobrVinculacao.h"
#include "finance/collection/forms/FrmPlanCobr.h"
#include "finance/collection/forms/FrmRemCobr.h"
#include "finance/collection/forms/FrmRetCobr.h"

namespace zc::finance {

void RegisterCollectionScreens(const CashEntryRegistrar& add, core::AppContext& ctx) {
    core::AppContext* c = &ctx;
    add(QStringLiteral("aRemCobranca"), [c](QWidget* p) { TFrmRemCobr(*c, p).exec(); });
    add(QStringLiteral("aCred_PlanCobr"), [c](QWidget* p) { TFrmPlanCobr(*c, p).exec(); });
    add(QStringLiteral("aCred_CobrVinc"), [c](QWidget* p) { TFrmCobrVinculacao(*c, p).exec(); });
    add(QStringLiteral("aCred_CobrAtd"), [c](QWidget* p) { TFrmCobrAtd(*c, p).exec(); });
    add(QStringLiteral("aCred_CobrAjuste"), [c](QWidget* p) { TFrmCobrAjuste(*c, p).exec(); });
    add(QStringLiteral("aCred_CobrBonus"), [c](QWidget* p) { TFrmCobrBonus(*c, p).exec(); });
    add(QStringLiteral("aRel_Fin_Carta"), [c](QWidget* p) { TFrmcartaCobranca(*c, p).exec(); });
    add(QStringLiteral("aRetCobranca"), [c](QWidget* p) { TFrmRetCobr(*c, p).exec(); });
}

}  // namespace zc::finance
