/*
 * Connects the twenty-two stock ids listed by StockActionIds to their screens. Most entries call
 * an Open function of the stock module. Four price-list reports share OpenPriceList and differ
 * only by PriceListMode. Two transfer imports share TFrmImpTrf and differ only by a boolean.
 * Before building their form, the transfer imports write operation fields into the shared session
 * that the counter screen reads, so those writes must stay ahead of the form's construction.
 */
#include "shell/forms/StockActions.h"

#include "core/AppContext.h"
#include "shell/forms/FrmPrincipal.h"
#include "stock/forms/FrmAjest.h"
#include "stock/forms/FrmBal.h"
#include "stock/forms/FrmBxFil.h"
#include "stock/forms/FrmCEst.h"
#include "stock/forms/FrmCLpEst.h"
#include "stock/forms/FrmCMovEst.h"
#include "stock/forms/FrmCPendFil.h"
#include "stock/forms/FrmCtg.h"
#include "stock/forms/FrmEnvEstoque.h"
#include "stock/forms/FrmFichaLv.h"
#include "stock/forms/FrmInventario.h"
#include "stock/forms/FrmRecLocal.h"
#include "stock/forms/FrmImpEst.h"
#include "stock/forms/FrmImpTrf.h"
#include "stock/forms/FrmRSdLv.h"

namespace zc::shell {

QStringList StockActionIds() {
    return {QStringLiteral("aUtil_RSdLv"), QStringLiteral("aAdm_AjEst"), QStringLiteral("aUtil_Sup_AjNeg"),
            QStringLiteral("aHistProduto"), QStringLiteral("aRel_Est_Estoque"), QStringLiteral("aRel_Est_Negativo"),
            QStringLiteral("aRel_Est_Ajustes"), QStringLiteral("aUtil_Balanco"), QStringLiteral("aUtil_ImpCtg"),
            QStringLiteral("aRel_Est_ListaPr"), QStringLiteral("aRel_Est_Minimo"), QStringLiteral("aRel_Est_Promocao"),
            QStringLiteral("aRel_Est_Disponivel"), QStringLiteral("aRel_Est_MovEst"), QStringLiteral("aRel_Est_Inventario"), QStringLiteral("aRel_Est_Envelhecimento"),
            QStringLiteral("aExped_RecLocal"), QStringLiteral("aPedFil_Pendencias"),
            QStringLiteral("aPedFil_BxPend"), QStringLiteral("aFil_ImpEst"),
            QStringLiteral("aFil_ImpPed"), QStringLiteral("aImpCgr_Estoque")};
}

void RegisterStockActions(TFrmPrincipal& main) {
    // Every handler captures the main window by reference and asks it for the context at click
    // time, not at registration.
    main.setHandler(QStringLiteral("aUtil_RSdLv"), [&main] { stock::OpenStockRecalc(main.context(), &main); });
    main.setHandler(QStringLiteral("aAdm_AjEst"), [&main] { stock::OpenStockAdjustment(main.context(), &main); });
    main.setHandler(QStringLiteral("aHistProduto"), [&main] { stock::OpenProductHistory(main.context(), &main); });
    main.setHandler(QStringLiteral("aRel_Est_Estoque"), [&main] { stock::OpenStockPosition(main.context(), &main); });
    main.setHandler(QStringLiteral("aRel_Est_Negativo"), [&main] { stock::OpenNegativeStock(main.context(), &main); });
    main.setHandler(QStringLiteral("aRel_Est_Ajustes"), [&main] { stock::OpenAdjustmentsMade(main.context(), &main); });
    main.setHandler(QStringLiteral("aUtil_Balanco"), [&main] { stock::OpenInventory(main.context(), &main); });
    main.setHandler(QStringLiteral("aUtil_ImpCtg"), [&main] { stock::OpenCountImport(main.context(), &main); });
    // Only the mode differs between these four reports. The table is local to this function, so
    // each handler must hold its own copy of the mode.
    const std::pair<const char*, stock::PriceListMode> lists[] = {{"aRel_Est_ListaPr", stock::PriceListMode::ListaPrecos},
                                                                  {"aRel_Est_Minimo", stock::PriceListMode::EstoqueMinimo},
                                                                  {"aRel_Est_Promocao", stock::PriceListMode::Promocao},
                                                                  {"aRel_Est_Disponivel", stock::PriceListMode::Disponivel}};
    // The structured binding names the pair's members; mode is captured by value, which keeps it
    // alive after the table is destroyed.
    for (const auto& [id, mode] : lists)
        main.setHandler(QString::fromLatin1(id), [&main, mode] { stock::OpenPriceList(main.context(), &main, mode); });
    main.setHandler(QStringLiteral("aRel_Est_MovEst"), [&main] { stock::OpenStockMovement(main.context(), &main); });
    main.setHandler(QStringLiteral("aRel_Est_Inventario"), [&main] { stock::OpenInventoryReport(main.context(), &main); });
    main.setHandler(QStringLiteral("aRel_Est_Envelhecimento"), [&main] { stock::OpenStockAgeing(main.context(), &main); });
    main.setHandler(QStringLiteral("aExped_RecLocal"), [&main] { stock::OpenReceiptsByLocation(main.context(), &main); });
    main.setHandler(QStringLiteral("aPedFil_Pendencias"), [&main] { stock::OpenBranchPendencies(main.context(), &main); });
    main.setHandler(QStringLiteral("aPedFil_BxPend"), [&main] {
        stock::TFrmBxFil form(main.context(), &main);
        form.exec();
    });
    // The flag is false for aFil_ImpPed and true for aImpCgr_Estoque. The init-capture copies it,
    // because the braced list it comes from lives only as long as the loop.
    for (const auto& [id, events] : {std::pair<const char*, bool>{"aFil_ImpPed", false}, {"aImpCgr_Estoque", true}})
        main.setHandler(QString::fromLatin1(id), [&main, events = events] {
            // The counter screen of the incoming transfer reads these.
            core::Session& s = main.context().session();
            // These three values stay in the session after the form closes; nothing here restores
            // the earlier ones, so they remain until other code overwrites them.
            s.Op = QStringLiteral("Trf Entrada");
            s.vTipoCF = QStringLiteral("FI");
            s.vES = QStringLiteral("E");
            // The form is built only after the session is set, so anything it reads during
            // construction already sees the transfer values.
            stock::TFrmImpTrf form(main.context(), events, &main);
            form.exec();
        });
    main.setHandler(QStringLiteral("aFil_ImpEst"), [&main] {
        stock::TFrmImpEst form(main.context(), &main);
        form.exec();
    });
    main.setHandler(QStringLiteral("aUtil_Sup_AjNeg"), [&main] { stock::OpenNegativeStockAdjustment(main.context(), &main); });
}

}  // namespace zc::shell
