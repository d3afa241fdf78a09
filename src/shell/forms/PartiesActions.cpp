/*
 * Binds the customer, author, contract, history, duplicate, credit-bureau, observation and
 * direct-mail menu entries of the main window to the dialogs or opener functions that serve them.
 * PartiesActionIds lists the ids, and RegisterPartiesActions installs one handler per id through
 * setHandler. Each handler captures the main window by reference, so the window must outlive the
 * handlers it holds. Dialogs are built on the stack with the window's context and the window as
 * parent, and they run modally with exec. Pairs of ids that open the same dialog share one body
 * through a loop over their names.
 */
#include "shell/forms/PartiesActions.h"

#include "core/AppContext.h"
#include "orders/SystemRow.h"
#include "parties/forms/FrmCadAut.h"
#include "parties/forms/FrmCadCliCred.h"
#include "parties/forms/FrmClDupl.h"
#include "parties/forms/FrmCtDirAut.h"
#include "parties/forms/FrmFichaFF.h"
#include "parties/forms/FrmFichaVd.h"
#include "parties/forms/FrmFichacl.h"
#include "parties/forms/FrmMaladir.h"
#include "parties/forms/FrmClifair.h"
#include "parties/forms/FrmCliforn.h"
#include "parties/forms/FrmObsCli.h"
#include "parties/forms/FrmSPC.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

// These are exactly the 16 ids that RegisterPartiesActions registers. A new entry needs a name
// here and a handler below.
QStringList PartiesActionIds() {
    return {QStringLiteral("aCad_Clientes"), QStringLiteral("aVendaCli"), QStringLiteral("aCredCli"), QStringLiteral("MnuCadClientesCred"),
            QStringLiteral("aCred_SPC"),     QStringLiteral("MnuSPC"),    QStringLiteral("Cred_ObsCli"), QStringLiteral("MnuObsCli"),
            QStringLiteral("aCad_Autores"),  QStringLiteral("aCad_Contratos"), QStringLiteral("aHistCliente"), QStringLiteral("aHistFF"),
            QStringLiteral("aUtil_Dupl_Clientes"), QStringLiteral("aCred_FichaVd"),
            QStringLiteral("aRel_MalaDir"), QStringLiteral("aMalaDirCred")};
}

void RegisterPartiesActions(TFrmPrincipal& main) {
    // Each pass of the loop gives setHandler its own copy of the same lambda, so both names open
    // the same credit register. The ids are plain ASCII literals, so fromLatin1 converts them
    // without loss.
    for (const char* id : {"aCredCli", "MnuCadClientesCred"})
        main.setHandler(QString::fromLatin1(id), [&main] {
            parties::TFrmCadCliCred form(main.context(), &main);
            form.exec();
        });
    main.setHandler(QStringLiteral("aCad_Autores"), [&main] {
        parties::TFrmCadAut form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aCad_Contratos"), [&main] {
        parties::TFrmCtDirAut form(main.context(), &main);
        form.exec();
    });
    // The history, seller-product and direct-mail entries call opener functions instead of
    // building a dialog here.
    main.setHandler(QStringLiteral("aHistCliente"), [&main] { parties::OpenCustomerCard(main.context(), &main); });
    main.setHandler(QStringLiteral("aHistFF"), [&main] { parties::OpenSupplierCard(main.context(), &main); });
    main.setHandler(QStringLiteral("aCred_FichaVd"), [&main] { parties::OpenSellerProductHistory(main.context(), &main); });
    // The two direct-mail entries open the same screen and differ only in MailMode: WithSales for
    // the report entry and UpToDate for the credit entry.
    main.setHandler(QStringLiteral("aRel_MalaDir"),
                    [&main] { parties::OpenDirectMail(main.context(), &main, parties::MailMode::WithSales); });
    main.setHandler(QStringLiteral("aMalaDirCred"),
                    [&main] { parties::OpenDirectMail(main.context(), &main, parties::MailMode::UpToDate); });
    main.setHandler(QStringLiteral("aUtil_Dupl_Clientes"), [&main] {
        parties::TFrmClDupl form(main.context(), &main);
        form.exec();
    });
    for (const char* id : {"aCred_SPC", "MnuSPC"})
        main.setHandler(QString::fromLatin1(id), [&main] {
            parties::TFrmSPC form(main.context(), &main);
            form.exec();
        });
    for (const char* id : {"Cred_ObsCli", "MnuObsCli"})
        main.setHandler(QString::fromLatin1(id), [&main] {
            parties::TFrmObsCli form(main.context(), &main);
            form.exec();
        });
    for (const char* id : {"aCad_Clientes", "aVendaCli"}) {
        main.setHandler(QString::fromLatin1(id), [&main] {
            core::AppContext& ctx = main.context();
            // Installations that sell at events and schools register their customers there.
            if (orders::BaseObs(ctx.db()).left(1) == QLatin1String("5")) {
                parties::TFrmClifair form(ctx, &main);
                form.exec();
                // Without this return, the regular register would open after the event register
                // closes.
                return;
            }
            parties::TFrmCliforn form(ctx, &main);
            // Only the regular register has its right-hand tabs enabled before it is shown.
            form.enableRightTabs();
            form.exec();
        });
    }
}

}  // namespace zc::shell
