/*
 * Chooses where cash output goes and builds the shared period rows. receipt() and report() first
 * hand off to the test hooks when they are set. Otherwise receipt() activates the receipt printer
 * and then shows the lines in the viewer or prints them. report() previews or prints a banded
 * report, showing a print ReportError as a warning.
 */
#include "finance/forms/CashOutput.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "orders/TextReceipt.h"
#include "orders/forms/FrmVisCupom.h"
#include "platform/report/ReportError.h"

#include <QFormLayout>

namespace zc::finance {

// This is an exact, case-sensitive comparison with the session's printer model. Any other text
// selects the banded report.
bool CashOutput::receiptPrinter() const { return m_ctx.session().vModImp == QLatin1String("Mini Impressora"); }

// A TextReceipt is built on each call only to read its line width.
int CashOutput::width() const { return orders::TextReceipt(m_ctx).Largura; }

QString CashOutput::companyName() const {
    // Runs one query per call, bound to the session's vFilial.
    return m_ctx.db()
        .scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), m_ctx.session().vFilial}})
        .toString();
}

void CashOutput::receipt(QWidget* parent, const QStringList& lines, bool preview) {
    // When the hook is set, the printer is never touched and the lines go only to the hook.
    if (onReceipt) return onReceipt(lines, preview);
    orders::TextReceipt r(m_ctx);
    core::WidgetInteraction ui(parent);
    // A failed activation returns here without a message from this method. The interaction object
    // is passed to the activation call itself.
    if (!r.AtivaMiniImpressora(&ui)) return;
    r.Cupom = lines;
    if (preview) {
        orders::TFrmVisCupom(m_ctx, r, parent).exec();
    } else if (!r.ImprimeCupom()) {
        core::showMessage(parent, core::MsgIcon::Warning, QStringLiteral("Atenção"),
                          QStringLiteral("Não foi possível imprimir o cupom. ") + r.lastError());
    }
}

void CashOutput::report(QWidget* parent, core::TFrmModRel& rel, bool preview) {
    if (onReport) return onReport(rel, preview);
    // Only print() is wrapped in the try, so a ReportError from preview is not caught here.
    if (preview) return rel.preview(parent);
    try {
        rel.print();
    } catch (const report::ReportError& e) {
        core::showMessage(parent, core::MsgIcon::Warning, QStringLiteral("Atenção"), QString::fromUtf8(e.what()));
    }
}

// Both out-parameters must be non-null. The editors are named EdtInicio and EdtFim, both start on
// day, and the form lists them in that order.
void AddPeriodRows(QFormLayout* criteria, QWidget* parent, const QDate& day, core::DateEdit** from, core::DateEdit** to) {
    *from = new core::DateEdit(parent);
    (*from)->setObjectName(QStringLiteral("EdtInicio"));
    *to = new core::DateEdit(parent);
    (*to)->setObjectName(QStringLiteral("EdtFim"));
    (*from)->setDate(day);
    (*to)->setDate(day);
    criteria->addRow(QStringLiteral("Período"), *from);
    criteria->addRow(QStringLiteral("até"), *to);
}

}  // namespace zc::finance
