/*
 * Registers the three used-book register screens, TFrmConserv, TFrmEstantes and TFrmEditoras_EV.
 * Each is run modally over the main window with the window's context, and no id list function goes
 * with them.
 */
#include "shell/forms/UsedBookActions.h"

#include "shell/forms/FrmPrincipal.h"
#include "web/forms/UsedBookRegisters.h"

namespace zc::shell {

void RegisterUsedBookActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aSite_EV_Conserv"), [&main] {
        web::TFrmConserv form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aSite_EV_Estantes"), [&main] {
        web::TFrmEstantes form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aSite_EV_Editoras"), [&main] {
        web::TFrmEditoras_EV form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
