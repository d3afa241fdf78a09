#include "shell/forms/WebCatalogActions.h"

#include "shell/forms/FrmPrincipal.h"
#include "web/forms/FrmCatalogo.h"

namespace zc::shell {

void RegisterWebCatalogActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aSite_Catalogo"), [&main] {
        web::TFrmCatalogo form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
