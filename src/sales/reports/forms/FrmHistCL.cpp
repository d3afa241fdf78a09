/*
 * Builds the "Histórico por Cliente" filter form: a customer lookup (party kind "C") and a
 * makeReport that loads a month grid and passes it to TFrmRHist with two decimals.
 */
#include "sales/reports/forms/FrmHistCL.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "sales/reports/forms/FrmRHist.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>

namespace zc::sales {

TFrmHistCL::TFrmHistCL(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmHistCL"));
    setWindowTitle(QStringLiteral("Histórico por Cliente"));
    EdtCF = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    LblCF = EdtCF->nameLabel();
    criteria()->addRow(QStringLiteral("Cliente:"), EdtCF);
}

std::unique_ptr<core::TFrmModRel> TFrmHistCL::makeReport() {
    // A disabled lookup means every customer: the code stays empty, CustomerHistory receives it
    // empty, and the heading becomes a single blank. An enabled lookup with no code opens nothing
    // and shows no message.
    const bool oneCustomer = EdtCF->isEnabled();
    const QString code = oneCustomer ? EdtCF->code() : QString();
    if (oneCustomer && code.isEmpty()) return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MonthGrid g = CustomerHistory(m_ctx, code);
    QApplication::restoreOverrideCursor();
    if (g.empty) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas para este cliente"));
        return nullptr;
    }
    std::array<QString, 5> captions;
    std::array<bool, 5> totals{};
    for (int k = 0; k < 5; ++k) {
        captions[size_t(k)] = QString::number(g.firstYear + k);
        // Every year keeps its caption. The first year always shows its total; a later year shows
        // its total only when its sum is positive.
        totals[size_t(k)] = k == 0 || g.totals[size_t(k)] > 0;
    }
    const QString tit = code.isEmpty() ? QStringLiteral(" ") : QStringLiteral("Cliente: ") + code + QLatin1Char(' ') + LblCF->text();
    return std::make_unique<TFrmRHist>(m_ctx, windowTitle(), tit, QString(), g, captions, totals, 2);
}

}  // namespace zc::sales
