#pragma once
// The menu entries of the sales analysis reports: sales by product, period, payment method, section,
// country and customer, the rankings, the sales histories, the seller reports, the gross margin, the
// event analysis and the register listings.

#include <QStringList>

namespace zc::shell {

class TFrmPrincipal;

// The action ids these handlers answer.
QStringList SalesReportActionIds();
void RegisterSalesReportActions(TFrmPrincipal& main);

}  // namespace zc::shell
