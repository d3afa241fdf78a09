/*
 * Runs the counter form on a supplier or branch order. RunSupplierOrder first writes the request
 * into the session. Then either the screen's runner or a plain TFrmPed applies
 * PrepareSupplierOrder, which fills a new header or copies the open order's, can reload that
 * order's stored lines, and appends the chosen lines. The session order number goes back to 0
 * afterwards, whether or not the order was saved. AskOpenOrder is the question a screen asks
 * beforehand to choose between joining an open order and starting a new one.
 */
#include "purchasing/forms/SupplierOrderCounter.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "orders/OrderEngine.h"
#include "orders/StoredOrderLoader.h"
#include "orders/TaxTables.h"
#include "orders/forms/FrmPed.h"
#include "purchasing/SupplierOrderCommon.h"

#include <QLabel>
#include <QPushButton>

namespace zc::purchasing {

void SetSupplierOrderSession(core::AppContext& ctx, const SupplierOrderRequest& request) {
    core::Session& s = ctx.session();
    s.vNPED = request.openNped;
    s.vTipoCF = request.branchOrder ? QStringLiteral("FI") : QStringLiteral("FF");
    s.Op = request.branchOrder ? QStringLiteral("Ped Filial") : QStringLiteral("Pedido");
    s.vES = QStringLiteral("E");
}

bool PrepareSupplierOrder(core::AppContext& ctx, orders::TFrmPed& form, const SupplierOrderRequest& request) {
    // The same branch flag picks the operation ("X" for a branch, "P" for a supplier) and, for a
    // new order, the party kind ("X" or "F").
    const QString op = request.branchOrder ? QStringLiteral("X") : QStringLiteral("P");
    orders::OrderEngine& engine = form.engine();
    engine.NewOrderHeader();
    // When openNped is 0, a new order is dated today by the application clock. Otherwise the open
    // order keeps its own date and header, and a failed header copy stops here before any line is
    // added.
    if (request.openNped == 0) {
        form.vDtEmissao = ctx.clock().pegaData();
        engine.SetOrderParty(op, request.party, request.branchOrder ? QStringLiteral("X") : QStringLiteral("F"), 0, 0,
                             QString(), QString(), QString());
    } else {
        form.vDtEmissao = request.openDate;
        core::WidgetInteraction ui(&form);
        if (!orders::CopyOrderHeader(engine, op, QStringLiteral("CTRPED"), request.openNped, request.origin, &ui)) return false;
        if (request.loadStoredLines) {
            // The open order's own lines, from the table of its kind.
            const QString table = request.branchOrder ? QStringLiteral("pedfil") : QStringLiteral("pedfor");
            orders::TaxTables tables = orders::TaxTables::load(ctx.db(), ctx.session().vFilial);
            orders::LoadItemsOptions options;
            options.op = op;
            options.lineState = QStringLiteral("A");
            options.keepPrices = true;
            options.lineTable = table;
            options.mode = QStringLiteral("PedForn");
            orders::StoredLinesQuery lines;
            // The stored lines come in nreg order, so they show as they were entered. They load in
            // state "A" with their stored prices kept.
            lines.sql = QStringLiteral("SELECT * FROM %1 WHERE nped = :n ORDER BY nreg").arg(table);
            lines.params = {{QStringLiteral(":n"), request.openNped}};
            orders::LoadOrderItems(engine, tables, lines, options, &ui);
        }
        form.LblNPed->setText(QString::number(request.openNped));
    }
    form.vCF = request.party;
    // The chosen lines are appended after any stored ones, so on an open order they appear as new
    // lines at the end.
    for (const orders::AuxPed& l : request.lines) engine.AddItem(l);
    form.BtnGravar->setEnabled(true);
    form.refreshGrid();
    form.MostraTotais();
    return true;
}

bool RunSupplierOrder(core::AppContext& ctx, QWidget* parent, const CounterRunner& runner, const SupplierOrderRequest& request) {
    SetSupplierOrderSession(ctx, request);
    const CounterPrepare prepare = [&ctx, &request](orders::TFrmPed& f) { return PrepareSupplierOrder(ctx, f, request); };
    bool saved = false;
    if (runner) {
        saved = runner(prepare);
    } else {
        orders::TFrmPed form(ctx, parent);
        if (prepare(form)) {
            form.exec();
            // Without a runner, the order counts as saved when the form reports a save on close or
            // leaves Save disabled.
            saved = form.savedOnClose() || !form.BtnGravar->isEnabled();
        }
    }
    ctx.session().vNPED = 0;
    return saved;
}

int AskOpenOrder(core::AppContext& ctx, QWidget* parent, const QString& party, const QString& op, const QString& text,
                 QDate* openDate) {
    const auto open = FindOpenOrder(ctx.db(), party, op, ctx.session().vFilial);
    if (!open) return 0;
    const core::MsgButton b = core::ask(parent, QStringLiteral("Atenção"), text + QStringLiteral("\nAdicionar os itens?"),
                                        core::yesNoCancel());
    if (b == core::MsgButton::Cancel) return -1;
    if (b == core::MsgButton::No) return 0;
    if (openDate) *openDate = open->dtped;
    return open->nped;
}

}  // namespace zc::purchasing
