#pragma once
// The common part of the order print layouts: the title band (party block, date, fiscal number,
// delivery), the totals band and the observations under it. Each layout names its columns and the
// captions of its totals; the data comes from OrderReportService.

#include "core/forms/FrmModRel.h"
#include "orders/reports/OrderReportData.h"

namespace zc::orders {

class OrderLayoutBase : public core::TFrmModRel {
public:
    // Heights of the totals band: both rows, or only the first when there are no other costs.
    static constexpr double kTotalsFull = 45;
    static constexpr double kTotalsFirstRow = 24;

    explicit OrderLayoutBase(core::AppContext& ctx);

    // Fills the bands and the rows from the order.
    void setOrder(const OrderReportData& data);
    const OrderReportData& order() const { return m_data; }

    // Writes the report as a PDF file; throws report::ReportError when it cannot.
    void writePdf(const QString& path);

    // Height of the totals band the layout prints for the current order.
    double totalsHeight() const;

protected:
    enum class Kind { Pedido, Pedido2, Orcamento, ItensASeparar };
    virtual Kind kind() const = 0;
    virtual void defineColumns() = 0;

    OrderReportData m_data;

private:
    void drawTitle(report::BandPainter& b) const;
    void drawTotals(report::BandPainter& b) const;
    double observationsHeight() const;
};

}  // namespace zc::orders
