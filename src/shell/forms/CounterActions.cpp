#include "shell/forms/CounterActions.h"

#include "core/AppContext.h"
#include "orders/forms/CounterWiring.h"
#include "orders/forms/FrmPed.h"
#include "shell/forms/FrmPrincipal.h"

namespace zc::shell {

namespace {

struct CounterEntry {
    const char* id;
    const char* op;
    const char* tipoCF;
    const char* es;
    const char* vOP;     // nullptr: left as it was
};

// Party kind, direction and operation code of each entry, as the dispatcher sets them.
const CounterEntry kCounterEntries[] = {
    {"aVenda", "Venda", "CL", "S", nullptr},
    {"aExame", "Exame", "CL", "S", nullptr},
    {"aReserva", "Reserva", "CL", "S", nullptr},
    {"aOrcamento", "Orçamento", "CL", "S", nullptr},
    {"aVdExame", "Venda Exame", "CL", "S", nullptr},
    {"aEF", "Venda EF", "CL", "S", nullptr},
    {"aDevCp_DevCompra", "Dev.Compra", "FF", "S", "8"},
    {"aDevCp_DevConsig", "Dev.Consig", "FF", "S", "7"},
    {"aFil_Saida", "Transf.Saída", "FI", "S", nullptr},
    {"aEnvioProd", "Envio Congr", "CL", "S", nullptr},
    {"aRetProdutos", "Retorno Cgr", "CL", "E", nullptr},
};

}  // namespace

bool PrepareCounterSession(core::Session& s, const QString& actionId) {
    for (const CounterEntry& e : kCounterEntries) {
        if (actionId != QLatin1String(e.id)) continue;
        s.Op = QString::fromUtf8(e.op);
        s.vTipoCF = QString::fromLatin1(e.tipoCF);
        s.vES = QString::fromLatin1(e.es);
        s.vNPED = 0;
        // A code left by an earlier return must not leak into the next operation.
        s.vOP = e.vOP ? QString::fromLatin1(e.vOP) : QString();
        return true;
    }
    return false;
}

QStringList CounterActionIds() {
    QStringList ids;
    for (const CounterEntry& e : kCounterEntries) ids << QString::fromLatin1(e.id);
    return ids;
}

void RegisterCounterActions(TFrmPrincipal& main, std::function<void(orders::TFrmPed&)> wire) {
    for (const QString& id : CounterActionIds()) {
        main.setHandler(id, [&main, id, wire] {
            core::AppContext& ctx = main.context();
            if (!PrepareCounterSession(ctx.session(), id)) return;
            orders::TFrmPed form(ctx, &main);
            orders::WireCounterDialogs(form);
            if (wire) wire(form);
            form.exec();
        });
    }
}

}  // namespace zc::shell
