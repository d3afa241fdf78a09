/*
 * Lists one customer's purchases over a period using the shared TFrmRVdProd layout. makeReport
 * refuses to run without a customer code, reads the period and runs SalesOfCustomer. It then fills
 * a VdProdLayout itself: no stock column, an author - title description, and a period total it
 * computes, which always includes the charges.
 */
#include "sales/reports/forms/FrmCVdcli.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "sales/reports/SalesHistories.h"
#include "sales/reports/forms/FrmRVdProd.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <cmath>

namespace zc::sales {

TFrmCVdcli::TFrmCVdcli(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCVdcli"));
    setWindowTitle(QStringLiteral("Vendas por Cliente"));
    EdtCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    // This is the lookup's own name label; its text becomes the second title line, after the code.
    LblCF = EdtCF->nameLabel();
    criteria()->addRow(QStringLiteral("Cliente:"), EdtCF);
    m_period = AddPeriod(ctx, this, criteria());
    dtInicio = m_period.start;
    dtFim = m_period.end;
}

std::unique_ptr<core::TFrmModRel> TFrmCVdcli::makeReport() {
    const QString code = EdtCF->code();
    // Without a customer code nothing is queried, and focus returns to the lookup.
    if (code.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione um cliente"));
        EdtCF->setFocus();
        return nullptr;
    }
    Period p;
    if (!ReadPeriod(this, m_period, &p)) return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CustomerSales s = SalesOfCustomer(m_ctx, code, p);
    QApplication::restoreOverrideCursor();
    if (s.rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem vendas neste período para este cliente"));
        return nullptr;
    }
    VdProdLayout l;
    l.tit = QStringLiteral("Vendas por Cliente: ") + PeriodText(m_period);
    l.tit2 = code + QStringLiteral(" - ") + LblCF->text();
    l.stockColumn = false;
    l.description = [](const report::RowRef& r) {
        return r.text(QStringLiteral("author")).trimmed() + QStringLiteral(" - ") + r.text(QStringLiteral("title")).trimmed();
    };
    double sales = 0;
    for (int r = 0; r < s.rows.rowCount(); ++r) sales += s.rows.value(r, QStringLiteral("vendas")).toDouble();
    l.hasCharges = true;
    l.charges = s.charges;
    // Sales and charges are each taken to cents before adding: sales 80.4 with charges 5 gives
    // round(8040 + 500) / 100 = 85.40.
    l.periodSales = std::round(sales * 100 + std::round(s.charges * 100)) / 100;
    return std::make_unique<TFrmRVdProd>(m_ctx, windowTitle(), l, std::move(s.rows));
}

}  // namespace zc::sales
