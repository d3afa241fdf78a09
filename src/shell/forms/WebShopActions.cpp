/*
 * Binds the five ids returned by WebShopActionIds to TFrmIntSite, TFrmAutSite, TFrmTrocaFPG,
 * TFrmFinSite and TFrmPendSite, in that order. Each form is created on the handler's stack and run
 * modally over the main window.
 */
#include "shell/forms/WebShopActions.h"

#include "shell/forms/FrmPrincipal.h"
#include "web/FrmAutSite.h"
#include "web/FrmFinSite.h"
#include "web/FrmIntSite.h"
#include "web/FrmPendSite.h"
#include "web/FrmTrocaFPG.h"

namespace zc::shell {

QStringList WebShopActionIds() { return {QStringLiteral("aSite_integracao"), QStringLiteral("aSite_Rec"), QStringLiteral("aSite_TrocaFpg"),
            QStringLiteral("aSite_FinSite"), QStringLiteral("aSite_Pendencias")}; }

void RegisterWebShopActions(TFrmPrincipal& main) {
    // The form is destroyed as soon as exec() returns, so each click starts from a freshly
    // constructed screen.
    main.setHandler(QStringLiteral("aSite_integracao"), [&main] {
        web::TFrmIntSite form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aSite_Rec"), [&main] {
        web::TFrmAutSite form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aSite_TrocaFpg"), [&main] {
        web::TFrmTrocaFPG form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aSite_FinSite"), [&main] {
        web::TFrmFinSite form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aSite_Pendencias"), [&main] {
        web::TFrmPendSite form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
