/*
 * Binds five action ids on the main window to handlers. Each handler builds the matching
 * held-goods dialog on the stack and runs it modally. HeldGoodsActionIds returns the same ids that
 * RegisterHeldGoodsActions registers, so the two lists have to change together.
 */
#include "shell/forms/HeldGoodsActions.h"

#include "core/AppContext.h"
#include "heldgoods/forms/FrmCLvExa.h"
#include "heldgoods/forms/FrmDevExVesquin.h"
#include "heldgoods/forms/FrmEstVend.h"
#include "heldgoods/forms/FrmInvcli.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

QStringList HeldGoodsActionIds() { return {QStringLiteral("aRel_ProdExame"), QStringLiteral("aListaProdCgr"), QStringLiteral("aCred_EstVend"),
            QStringLiteral("aRel_Est_InvExCgr"), QStringLiteral("MnuDevExVesquin")}; }

void RegisterHeldGoodsActions(TFrmPrincipal& main) {
    // Handlers capture the main window by reference, so they are valid only while it lives.
    main.setHandler(QStringLiteral("aRel_ProdExame"), [&main] {
        // The boolean is the only difference between this entry and aListaProdCgr, which opens the
        // same form with true.
        heldgoods::TFrmCLvExa form(main.context(), false, &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aListaProdCgr"), [&main] {
        heldgoods::TFrmCLvExa form(main.context(), true, &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aCred_EstVend"), [&main] {
        heldgoods::TFrmEstVend form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aRel_Est_InvExCgr"), [&main] {
        heldgoods::TFrmInvcli form(main.context(), &main);
        form.exec();
    });
    // The bulk exam return has only a classic menu name.
    main.setHandler(QStringLiteral("MnuDevExVesquin"), [&main] {
        // Each dialog is parented to the main window and destroyed when its handler returns.
        heldgoods::TFrmDevExVesquin form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
