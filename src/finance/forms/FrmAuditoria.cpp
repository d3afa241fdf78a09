/*
 * The audit log report. The period and the event type chosen in the criteria become an
 * AuditFilter, together with the register and closing held in vNCaixa and vNFecha. The rows go to
 * a receipt printer as plain text when CashOutput has one, and to a full report otherwise.
 */
#include "finance/forms/FrmAuditoria.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "finance/CashReceiptTexts.h"
#include "finance/CashReports.h"
#include "finance/forms/FrmRMovCx.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace zc::finance {

TFrmAuditoria::TFrmAuditoria(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent), Output(ctx) {
    setObjectName(QStringLiteral("FrmAuditoria"));
    setWindowTitle(QStringLiteral("Auditoria"));
    LblProcesso->setText(QStringLiteral("Auditoria"));
    AddPeriodRows(criteria(), this, ctx.clock().pegaData(), &EdtInicio, &EdtFim);
    CmbEvento = new QComboBox(this);
    CmbEvento->setObjectName(QStringLiteral("CmbEvento"));
    // Each event is added with its display text and its code as item data. Relatorio sends the
    // code as tpev and uses the text in the title.
    for (const auto& e : AuditEvents()) CmbEvento->addItem(e.first, e.second);
    CmbEvento->setCurrentIndex(0);
    criteria()->addRow(QStringLiteral("Evento:"), CmbEvento);
}

void TFrmAuditoria::Relatorio(bool preview) {
    // Both dates must be valid; an invalid one stops the report before any query runs.
    if (!EdtInicio->isValid() || !EdtFim->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida !!!"));
        return;
    }
    AuditFilter f;
    f.from = EdtInicio->date();
    f.to = EdtFim->date();
    f.tpev = CmbEvento->currentData().toString();
    // vNCaixa and vNFecha are public fields that this form never sets. They keep their defaults
    // unless a caller assigns them before the report runs.
    f.caixa = vNCaixa;
    f.nfecha = vNFecha;
    report::RowSet rows = AuditRows(m_ctx, f);
    const QString fmt = QStringLiteral("dd/MM/yyyy");
    const QString title = AuditTitle(CmbEvento->currentText(), f.from.toString(fmt), f.to.toString(fmt));
    const QString subtitle = AuditSubtitle(vNCaixa, vNFecha);
    // With a receipt printer the rows are formatted at the printer's width and the method returns.
    // The full report is only built when there is no receipt printer.
    if (Output.receiptPrinter()) {
        Output.receipt(this, ImpMiniAuditoria(Output.width(), Output.companyName(), title, subtitle, rows), preview);
        return;
    }
    auto rel = NewAuditReport(m_ctx, std::move(rows), title, subtitle);
    Output.report(this, *rel, preview);
}

}  // namespace zc::finance
