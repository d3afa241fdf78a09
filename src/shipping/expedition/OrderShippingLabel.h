#pragma once
// The shipping label of a saved order, printed after the sale on the workstation's label model.

#include "platform/report/ReportDocument.h"

#include <QString>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::shipping {

// Where a laid-out label goes: the printer of that name (empty: the default printer).
using ImprimirDocumento = std::function<void(const report::ReportDocument&, const QString& impressora)>;
void ImprimirNaImpressora(const report::ReportDocument& doc, const QString& impressora);

// Prints the label of the order on the machine's model (session vModEtiq) and label printer
// (vImpEtiq). Models that print nothing here are left alone. titulo: the counter screen's caption.
// Printer failures raise core::UserMessageError.
void ImpEtiq(core::AppContext& ctx, int nped, const QString& titulo, const ImprimirDocumento& imprimir = ImprimirNaImpressora);

}  // namespace zc::shipping
