/*
 * Registers the catalogue and supplier register menu entries, each opening its form modally on the
 * main window's context.
 */
#include "shell/forms/CatalogRegisterActions.h"

#include "catalog/forms/FrmCadLv.h"
#include "catalog/forms/FrmCadProd.h"
#include "catalog/forms/FrmCadTipoProd.h"
#include "catalog/forms/FrmLocLv.h"
#include "parties/forms/FrmForn.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

namespace {

// Each trigger builds a new Form and destroys it when exec returns, so nothing carries over
// between openings. Form must be constructible from (AppContext&, QWidget*).
template <class Form>
void addForm(TFrmPrincipal& main, const char* id) {
    main.setHandler(QString::fromLatin1(id), [&main] {
        Form form(main.context(), &main);
        form.exec();
    });
}

}  // namespace

void RegisterCatalogRegisterActions(TFrmPrincipal& main) {
    addForm<catalog::TFrmCadLv>(main, "aCad_Lv");
    addForm<catalog::TFrmCadProd>(main, "aCad_Prod");
    addForm<catalog::TFrmCadTipoProd>(main, "aCad_TpProd");
    addForm<catalog::TFrmLocLv>(main, "aLocalPeso");
    addForm<catalog::TFrmDePor>(main, "a_DePor");
    addForm<parties::TFrmForn>(main, "aCadFF");
}

}  // namespace zc::shell
