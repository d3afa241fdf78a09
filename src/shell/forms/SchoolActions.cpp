/*
 * Registers on the main window one handler per school-screen action id. Each handler opens its
 * form modally, with the window's context and the window as parent. SchoolActionIds lists the same
 * fourteen ids that RegisterSchoolActions installs. Ten of them share the sales form TFrmVendasEsc
 * and differ only by the SchoolSalesMode taken from the table below. Every handler captures the
 * window by reference, so the window has to outlive the handlers installed on it.
 */
#include "shell/forms/SchoolActions.h"

#include "core/AppContext.h"
#include "schools/forms/FrmApostilas.h"
#include "schools/forms/FrmIncEscola.h"
#include "schools/forms/FrmLista.h"
#include "schools/forms/FrmSerie.h"
#include "schools/forms/FrmVendasEsc.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

QStringList SchoolActionIds() { return {QStringLiteral("aListas"), QStringLiteral("aCad_Series"), QStringLiteral("aUtil_Sup_IncEscola"),
            QStringLiteral("aExped_Apostilas"), QStringLiteral("aRel_VdEsc_Resumo"), QStringLiteral("aRel_VdEsc_Secao"),
            QStringLiteral("aRel_VdEsc_FPG"), QStringLiteral("aRel_VdEsc_Periodo"), QStringLiteral("aRel_VdEsc_FxDesc"),
            QStringLiteral("aRel_VdEsc_Produto"), QStringLiteral("aRel_VdEsc_Alunos"), QStringLiteral("aRel_VdEsc_Auditoria"),
            QStringLiteral("aRel_VdEsc_Demonstrativo"), QStringLiteral("aRel_VdEsc_Detalhado")}; }

void RegisterSchoolActions(TFrmPrincipal& main) {
    // Each form lives on the handler's stack: exec() blocks until the dialog closes, and the form
    // is destroyed when the lambda returns, so nothing of it survives between two clicks.
    main.setHandler(QStringLiteral("aListas"), [&main] {
        schools::TFrmLista form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aCad_Series"), [&main] {
        schools::TFrmSerie form(main.context(), &main);
        form.exec();
    });
    // This local table of id and mode pairs is gone once registration returns, which is why the
    // loop copies each mode into its handler instead of referring to the entry.
    const std::pair<const char*, schools::SchoolSalesMode> reports[] = {
        {"aRel_VdEsc_Resumo", schools::SchoolSalesMode::ResumoEscola}, {"aRel_VdEsc_Secao", schools::SchoolSalesMode::Secao},
        {"aRel_VdEsc_FPG", schools::SchoolSalesMode::FormaPagto},      {"aRel_VdEsc_Periodo", schools::SchoolSalesMode::Periodo},
        {"aRel_VdEsc_FxDesc", schools::SchoolSalesMode::FaixaDesconto}, {"aRel_VdEsc_Produto", schools::SchoolSalesMode::Produtos},
        {"aRel_VdEsc_Alunos", schools::SchoolSalesMode::Alunos},       {"aRel_VdEsc_Auditoria", schools::SchoolSalesMode::Auditoria},
        {"aRel_VdEsc_Demonstrativo", schools::SchoolSalesMode::Demonstrativo}, {"aRel_VdEsc_Detalhado", schools::SchoolSalesMode::Detalhado}};
    for (const auto& entry : reports) {
        const schools::SchoolSalesMode mode = entry.second;
        main.setHandler(QString::fromLatin1(entry.first), [&main, mode] {
            schools::TFrmVendasEsc form(main.context(), mode, &main);
            form.exec();
        });
    }
    // Unlike the other entries, this one calls a function of the schools module instead of
    // building a form here.
    main.setHandler(QStringLiteral("aExped_Apostilas"), [&main] { schools::OpenHandoutDelivery(main.context(), &main); });
    main.setHandler(QStringLiteral("aUtil_Sup_IncEscola"), [&main] {
        schools::TFrmInc_Escola form(main.context(), &main);
        form.exec();
    });
}

}  // namespace zc::shell
