#include "shell/forms/SellerActions.h"

#include "core/AppContext.h"
#include "parties/forms/FrmCComiss.h"
#include "parties/forms/FrmCDComis.h"
#include "parties/forms/FrmTrocaVend.h"
#include "parties/forms/FrmVend.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

namespace {
template <typename Form>
void openSellerForm(TFrmPrincipal& main) {
    Form form(main.context(), &main);
    form.exec();
}
}  // namespace

QStringList SellerActionIds() {
    return {QStringLiteral("aCad_Vendedores"), QStringLiteral("aUtil_TrocaVend"), QStringLiteral("aRel_Com_Vend"),
            QStringLiteral("aRel_Com_Resumo")};
}

void RegisterSellerActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aCad_Vendedores"), [&main] { openSellerForm<parties::TFrmVend>(main); });
    main.setHandler(QStringLiteral("aUtil_TrocaVend"), [&main] { openSellerForm<parties::TFrmTrocaVend>(main); });
    main.setHandler(QStringLiteral("aRel_Com_Vend"), [&main] { openSellerForm<parties::TFrmCDComis>(main); });
    main.setHandler(QStringLiteral("aRel_Com_Resumo"), [&main] { openSellerForm<parties::TFrmCComiss>(main); });
}

}  // namespace zc::shell
