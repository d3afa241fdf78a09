#include "shell/forms/UpdateActions.h"

#include "shell/forms/FrmCtrVersao.h"
#include "shell/forms/FrmHistVer.h"
#include "shell/forms/FrmPrincipal.h"

#include <QTimer>

namespace zc::shell {

QStringList UpdateActionIds() { return {QStringLiteral("a_AtVersao"), QStringLiteral("aHistVer")}; }

void RegisterUpdateActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("a_AtVersao"), [&main] {
        TFrmCtrVersao form(main.context(), &main);
        form.show();
        form.SincronizaVersao();
        // A replaced program file is used from the next start on: the program ends now.
        if (form.updated()) QTimer::singleShot(0, &main, [&main] { main.close(); });
    });
    main.setHandler(QStringLiteral("aHistVer"), [&main] {
        TFrmHistVer form(main.context(), TFrmHistVer::View::Todos, &main);
        form.exec();
    });
}

}  // namespace zc::shell
