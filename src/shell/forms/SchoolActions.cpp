#include "shell/forms/SchoolActions.h"

#include "core/AppContext.h"
#include "schools/forms/FrmApostilas.h"
#include "schools/forms/FrmIncEscola.h"
#include "schools/forms/FrmLista.h"
#include "schools/forms/FrmSerie.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

QStringList SchoolActionIds() { return {QStringLiteral("aListas"), QStringLiteral("aCad_Series"), QStringLiteral("aUtil_Sup_IncEscola"),
            QStringLiteral("aExped_Apostilas")}; }

void RegisterSchoolActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aListas"), [&main] {
        schools::TFrmLista form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aCad_Series"), [&main] {
        schools::TFrmSerie form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aExped_Apostilas"), [&main] { schools::OpenHandoutDelivery(main.context(), &main); });
    main.setHandler(QStringLiteral("aUtil_Sup_IncEscola"), [&main] {
        schools::TFrmInc_Escola form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
