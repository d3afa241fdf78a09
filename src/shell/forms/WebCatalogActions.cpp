/*
 * Registers the online catalogue screen and the spreadsheet import; the import is given a factory
 * so that the products it registers go through the catalogue form.
 */
#include "shell/forms/WebCatalogActions.h"

#include "catalog/forms/FrmImpXLSlv.h"
#include "shell/forms/FrmPrincipal.h"
#include "web/forms/FrmCatalogo.h"

namespace zc::shell {

void RegisterWebCatalogActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aSite_Catalogo"), [&main] {
        web::TFrmCatalogo form(main.context(), &main);
        form.exec();
    });
    // The spreadsheet import registers its products through the online catalogue screen.
    main.setHandler(QStringLiteral("aSite_ImpXLSlv"), [&main] {
        catalog::TFrmImpXLSlv form(main.context(), &main);
        // Each call makes a new TFrmCatalogo under the parent the importer supplies and hands it
        // over as a unique_ptr to its TFrmCadLv base; the importer decides when, and how often, to
        // call it.
        form.makeProductForm = [&main](QWidget* parent) -> std::unique_ptr<catalog::TFrmCadLv> {
            return std::make_unique<web::TFrmCatalogo>(main.context(), parent);
        };
        form.exec();
    });
}

}  // namespace zc::shell
