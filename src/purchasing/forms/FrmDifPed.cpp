/*
 * Collects the supplier, period and operation criteria for the report of differences between
 * supplier orders and goods received, and turns them into a report window. The constructor adds
 * its fields to the criteria form inherited from TFrmModFiltro. The makeReport override reads
 * those fields into a DifPedFilter and runs OrderDifferences with it. The resulting rows go to
 * TFrmRDifPed. It returns nullptr, after a message, when a date is invalid or no row matches.
 */
#include "purchasing/forms/FrmDifPed.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "purchasing/OrderDifferences.h"
#include "purchasing/forms/FrmRDifPed.h"
#include "sales/reports/forms/SalesCriteria.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace zc::purchasing {

TFrmDifPed::TFrmDifPed(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmDifPed"));
    setWindowTitle(QStringLiteral("Diferença Pedido x Recebido"));
    DBCF = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    LblCF = DBCF->nameLabel();
    criteria()->addRow(QStringLiteral("Fornecedor:"), DBCF);
    // The period fields come from the shared sales helper, which also lays them out in the
    // criteria form; only the two date editors are kept.
    const sales::PeriodFields period = sales::AddPeriod(ctx, this, criteria());
    dtInicio = period.start;
    dtFim = period.end;
    RGOp = new QButtonGroup(this);
    auto* ops = new QWidget(this);
    auto* h = new QHBoxLayout(ops);
    h->setContentsMargins(0, 0, 0, 0);
    // The button ids are 0 to 3 in caption order, so the id checked here is the value later cast
    // to DifPedOp.
    int id = 0;
    for (const char* caption : {"Todas", "Compra", "Consignação", "Acerto Consig"}) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), ops);
        RGOp->addButton(b, id++);
        h->addWidget(b);
    }
    // With the first option checked from the start, checkedId() always has a button to report.
    RGOp->button(0)->setChecked(true);
    criteria()->addRow(QStringLiteral("Operação:"), ops);
}

std::unique_ptr<core::TFrmModRel> TFrmDifPed::makeReport() {
    DifPedFilter f;
    f.start = dtInicio->date();
    f.end = dtFim->date();
    if (!f.start.isValid() || !f.end.isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
        (f.start.isValid() ? dtFim : dtInicio)->setFocus();
        return nullptr;
    }
    f.supplier = DBCF->code();
    f.op = DifPedOp(RGOp->checkedId());
    report::RowSet rows = OrderDifferences(m_ctx, f);
    if (rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem Diferenças com estes critérios"));
        return nullptr;
    }
    QString heading = QStringLiteral("Diferença Pedido x Recebido: ") + f.start.toString(QStringLiteral("dd/MM/yy")) +
                      QStringLiteral(" a ") + f.end.toString(QStringLiteral("dd/MM/yy"));
    // The supplier's name is added only when its code is longer than five characters; a shorter
    // code leaves the heading with just the period, for example "Diferença Pedido x Recebido:
    // 01/03/24 a 31/03/24".
    if (f.supplier.size() > 5) heading += QStringLiteral(" - ") + DBCF->name();
    // The rows are moved into the report form, which owns them from here.
    return std::make_unique<TFrmRDifPed>(m_ctx, windowTitle(), heading, std::move(rows));
}

}  // namespace zc::purchasing
