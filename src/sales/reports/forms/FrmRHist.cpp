/*
 * Lays out the five-year month grid: a 120-wide "Mês - Ano" column from nmes, then columns ano1 to
 * ano5. Each year column takes captions[k] and the given decimals, and is summed only where
 * totals[k] is set.
 */
#include "sales/reports/forms/FrmRHist.h"

#include "sales/reports/forms/SalesCriteria.h"

namespace zc::sales {

TFrmRHist::TFrmRHist(core::AppContext& ctx, const QString& caption, const QString& tit1, const QString& tit2, const MonthGrid& grid,
                     const std::array<QString, 5>& captions, const std::array<bool, 5>& totals, int decimals)
    : TFrmModRel(ctx) {
    QR().title = caption;
    QR().pageHeader = TitleLines({QStringLiteral("Histórico de Vendas"), tit1, tit2});
    QR().columns = {report::col(QStringLiteral("nmes"), QStringLiteral("Mês - Ano"), 120)};
    for (int k = 0; k < 5; ++k) {
        auto c = report::col(QStringLiteral("ano%1").arg(k + 1), captions[size_t(k)], 100).number(decimals);
        if (totals[size_t(k)]) c.sum();
        QR().columns.push_back(c);
    }
    QR().summary = QStringLiteral("Total:");
    setRows(grid.rows());
}

}  // namespace zc::sales
