/*
 * Registers the bank-slip menu handlers; unlike the sibling files, it offers no id list function.
 * Each handler builds its boletos form on the stack and runs it modally over the main window.
 * Three of the handlers give their form a mailAccount callback before exec(). Two forms serve two
 * entries each, told apart only by a constructor argument.
 */
#include "shell/forms/SlipActions.h"

#include "boletos/forms/FrmBxbl.h"
#include "boletos/forms/FrmBol.h"
#include "boletos/forms/FrmCancBol.h"
#include "boletos/forms/FrmCancBolAv.h"
#include "boletos/forms/FrmImpBolAv.h"
#include "boletos/forms/FrmListaBol.h"
#include "boletos/forms/FrmRemBolCredAv.h"
#include "boletos/forms/FrmRemAvulsa.h"
#include "boletos/forms/FrmRemessa.h"
#include "boletos/forms/FrmRetBolCred.h"
#include "boletos/forms/FrmSetBol.h"
#include "shell/UserProfile.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

void RegisterSlipActions(TFrmPrincipal& main) {
    main.setHandler(QStringLiteral("aBol_Avulso"), [&main] {
        boletos::TFrmImpBolAv form(main.context(), &main);
        // The callback builds a UserProfile from the context on each call, so the form gets the
        // account that is current when it asks, not when the menu was clicked.
        form.mailAccount = [&main] { return UserProfile(main.context()).mailAccount(); };
        form.exec();
    });
    main.setHandler(QStringLiteral("aBol_CancAv"), [&main] {
        boletos::TFrmCancBolAv form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aBol_Remessa"), [&main] {
        boletos::TFrmRemessa form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aBol_RemAvulsa"), [&main] {
        boletos::TFrmRemAvulsa form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aBol_Retorno"), [&main] {
        boletos::TFrmRetBolCred form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aBol_Baixa"), [&main] {
        boletos::TFrmBxbl form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aBol_Listagem"), [&main] {
        boletos::TFrmListaBol form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aBol_Geral"), [&main] {
        // aBol_Geral and aBol_Carnes open the same TFrmBol and differ only in this flag: false
        // here, true in the next handler.
        boletos::TFrmBol form(main.context(), false, &main);
        form.mailAccount = [&main] { return UserProfile(main.context()).mailAccount(); };
        form.exec();
    });
    main.setHandler(QStringLiteral("aBol_Carnes"), [&main] {
        boletos::TFrmBol form(main.context(), true, &main);
        form.mailAccount = [&main] { return UserProfile(main.context()).mailAccount(); };
        form.exec();
    });
    main.setHandler(QStringLiteral("aCancRemBolCred"), [&main] {
        boletos::TFrmCancBol form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aRemBolCredAv"), [&main] {
        // The same form serves aBaixaCobCredAv below, with 2 instead of 0; this file passes the
        // integer on unchanged.
        boletos::TFrmRemBolCredAv form(main.context(), 0, &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aBaixaCobCredAv"), [&main] {
        boletos::TFrmRemBolCredAv form(main.context(), 2, &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aUtil_ConfigBol"), [&main] {
        boletos::TFrmSetBol form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
