/*
 * Creates the branch field of the purchasing screens: a lookup on cliforn by codigo that shows
 * nome and keeps only rows whose tipo is bound to "X".
 */
#include "purchasing/forms/PurchasingLookups.h"

#include "core/AppContext.h"
#include "core/widgets/LookupField.h"

namespace zc::purchasing {

core::LookupField* NewBranchPartyLookup(core::AppContext& ctx, QWidget* parent) {
    return new core::LookupField(ctx.db(),
                                 core::LookupDef{QStringLiteral("cliforn"), QStringLiteral("codigo"), QStringLiteral("nome"),
                                                 QStringLiteral("Pesquisa de Filiais"), 3, false, QStringLiteral("tipo = :lk_tipo"),
                                                 {{QStringLiteral(":lk_tipo"), QStringLiteral("X")}}},
                                 parent);
}

}  // namespace zc::purchasing
