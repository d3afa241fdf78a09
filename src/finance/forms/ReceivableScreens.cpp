/*
 * Registers the five receivables menu actions, each opening its screen modally with the
 * application context; the registrar decides when each opener runs.
 */
#include "finance/forms/ReceivableScreens.h"

#include "finance/forms/FrmAltPgRec.h"
#include "finance/forms/FrmCcrec.h"
#include "finance/forms/FrmConsRec.h"
#include "finance/forms/FrmInadimp.h"
#include "finance/forms/FrmReceb.h"

namespace zc::finance {

void RegisterReceivableScreens(const CashEntryRegistrar& add, core::AppContext& ctx) {
    // The lambdas keep only this pointer, so ctx must outlive every registered entry.
    core::AppContext* c = &ctx;
    add(QStringLiteral("aAdm_Fin_ConsRec"), [c](QWidget* p) { TFrmConsRec(*c, p).exec(); });
    add(QStringLiteral("aAdm_AltFpg"), [c](QWidget* p) { TFrmAltPgRec(*c, p).exec(); });
    add(QStringLiteral("aRel_Fin_ContasRec"), [c](QWidget* p) { TFrmCcrec(*c, p).exec(); });
    add(QStringLiteral("aCred_Recebimentos"), [c](QWidget* p) { TFrmReceb(*c, p).exec(); });
    add(QStringLiteral("Cred_Inadimp"), [c](QWidget* p) { TFrmInadimp(*c, p).exec(); });
}

}  // namespace zc::finance
