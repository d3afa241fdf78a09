/*
 * Binds the duplicate-merge and catalogue-update menu ids to handlers on the main window. Each
 * handler runs its screen on the window's application context with the window as parent; three
 * build a dialog and run it modally, and a_AtCadLv hands off to ShowCatalogueUpdateForm.
 */
#include "shell/forms/CatalogMergeActions.h"

#include "catalog/forms/FrmAudLvDupl.h"
#include "catalog/forms/FrmEdDupl.h"
#include "catalog/forms/FrmImpAut.h"
#include "catalog/forms/FrmLvDupl.h"
#include "core/AppContext.h"
#include "shell/forms/FrmPrincipal.h"
#include "stock/forms/FrmFichaLv.h"

namespace zc::shell {

// These are the same four ids RegisterCatalogMergeActions binds, so an entry added to one list
// belongs in the other.
QStringList CatalogMergeActionIds() {
    return {QStringLiteral("aUtil_Dupl_Produtos"), QStringLiteral("aUtil_Dupl_Editoras"), QStringLiteral("aUtil_Dupl_AudProdutos"),
            QStringLiteral("a_AtCadLv")};
}

void RegisterCatalogMergeActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("a_AtCadLv"), [&main] { catalog::ShowCatalogueUpdateForm(main.context(), &main); });
    main.setHandler(QStringLiteral("aUtil_Dupl_Produtos"), [&main] {
        catalog::TFrmLvDupl form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aUtil_Dupl_Editoras"), [&main] {
        catalog::TFrmEdDupl form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aUtil_Dupl_AudProdutos"), [&main] {
        core::AppContext& ctx = main.context();
        catalog::TFrmAudLvDupl form(ctx, &main);
        // The audit form opens a product's history through this hook. The hook holds ctx by
        // reference, and the form that holds the hook lives only inside this handler.
        form.setHistoryOpener([&ctx](QWidget* parent, const QString& nbook, const QString& title, const QString& author) {
            stock::OpenProductHistory(ctx, parent, nbook, title, author, false);
        });
        form.exec();
    });
}

}  // namespace zc::shell
