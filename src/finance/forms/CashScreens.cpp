/*
 * Registers each cash-register and finance menu id with a function that opens its screen modally.
 * The seven closing and report ids all open TFrmCFCx and differ only in the CashEntry they pass.
 * The other ids each open their own screen. Every opener holds a pointer to ctx, so ctx must
 * outlive the registered functions.
 */
#include "finance/forms/CashScreens.h"

#include "finance/forms/FrmAudSdCli.h"
#include "finance/forms/FrmAuditoria.h"
#include "finance/forms/FrmCFCx.h"
#include "finance/forms/FrmCheques.h"
#include "finance/forms/FrmDevDinheiro.h"
#include "finance/forms/FrmFilial.h"
#include "finance/forms/FrmSgrSup.h"

#include <QApplication>

namespace zc::finance {

void RegisterCashScreens(const CashEntryRegistrar& add, core::AppContext& ctx) {
    // The pointer is captured by value in each opener, so the openers stay valid after this
    // function returns as long as ctx lives.
    core::AppContext* c = &ctx;
    const std::pair<const char*, CashEntry> cashForms[] = {
        {"aAdm_Cx_Fecha", CashEntry::Fechamento},       {"aRel_Cx_Fechamento", CashEntry::RelFechamento},
        {"aRel_Cx_MovDiario", CashEntry::MovDiario},    {"aRel_Cx_MapaVd", CashEntry::MapaVendas},
        {"aRel_Cx_Cheques", CashEntry::Cheques},        {"aRel_Cx_Auditoria", CashEntry::Auditoria},
        {"aRel_Cx_ResMovDiario", CashEntry::ResumoMovDiario}};
    for (const auto& [id, entry] : cashForms) {
        // The entry is copied into a local because lambdas cannot capture structured bindings
        // before C++20.
        const CashEntry e = entry;
        add(QString::fromLatin1(id), [c, e](QWidget* parent) {
            // The wait cursor covers only the construction of the screen. It is restored before
            // exec(), so the modal loop runs with the normal cursor.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            TFrmCFCx f(*c, e, parent);
            QApplication::restoreOverrideCursor();
            f.exec();
        });
    }
    // Sangria and Suprimento open the same screen and differ only in the CashMoveKind passed.
    add(QStringLiteral("aAdm_Cx_Sangria"), [c](QWidget* p) { TFrmSgrSup(*c, CashMoveKind::Sangria, p).exec(); });
    add(QStringLiteral("aAdm_Cx_Suprimento"), [c](QWidget* p) { TFrmSgrSup(*c, CashMoveKind::Suprimento, p).exec(); });
    add(QStringLiteral("aAdm_Cx_DevDinheiro"), [c](QWidget* p) { TFrmDevDinheiro(*c, p).exec(); });
    add(QStringLiteral("aRel_Fin_ChequesPre"), [c](QWidget* p) { TFrmCheques(*c, p).exec(); });
    add(QStringLiteral("aRel_Auditoria"), [c](QWidget* p) { TFrmAuditoria(*c, p).exec(); });
    add(QStringLiteral("aUtil_Sup_AudSdCli"), [c](QWidget* p) { TFrmAudSdCli(*c, p).exec(); });
    add(QStringLiteral("aRel_Fin_SaldoCli"), [c](QWidget* p) { TFrmCSdCli(*c, p).exec(); });
    add(QStringLiteral("aCadFil"), [c](QWidget* p) { TFrmFilial(*c, p).exec(); });
}

}  // namespace zc::finance
