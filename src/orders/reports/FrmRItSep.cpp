/*
 * Picking-list columns: the generic order lines plus QTSEP and the stock location LOCAL that
 * OrderReportService fills. The title and totals come from OrderLayoutBase under
 * Kind::ItensASeparar.
 */
#include "orders/reports/FrmRItSep.h"

#include "platform/report/ValueFormat.h"

namespace zc::orders {

using report::col;

void TFrmRItSep::defineColumns() {
    QR().columns = {col("NBOOK", "#Livro", 50),
                    col("SHORTN", "Editora", 60),
                    col("TITULO", "Descrição"),
                    col("ISBN", "ISBN/CBarras", 95),
                    col("QTDE", "Qtde", 40).quantity(),
                    // Quantity to separate: blank when there is nothing to separate.
                    col("QTSEP", "ASep", 40).right().text([](const report::RowRef& r) {
                        // Zero or negative quantities print blank, so only lines with something
                        // left to separate show a number.
                        const qint64 q = r.value(QStringLiteral("QTSEP")).toLongLong();
                        return q > 0 ? report::formatNumber(double(q), 0) : QString();
                    }),
                    col("LOCAL", "Local", 90)};
}

}  // namespace zc::orders
