/*
 * Shows the period's sales by payment method, with each method's share of the total. The
 * constructor lays out the period and a fiscal-note status choice. makeReport reads the period,
 * takes the event code from the criteria caption, runs SalesByPaymentMethod and passes the whole
 * PaymentSales to the TFrmRVdPg layout. No report is built when the period is rejected or no rows
 * come back.
 */
#include "sales/reports/forms/FrmCVdPg.h"

#include "core/AppContext.h"
#include "core//widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "platform/report/ValueFormat.h"
#include "sales/reports/SalesAnalyses.h"

#include <QLabel>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>

namespace zc::sales {

using report::col;

namespace {

class TFrmRVdPg : public core::TFrmModRel {
public:
    TFrmRVdPg(core::AppContext& ctx, const QString& caption, const QString& tit, PaymentSales p) : TFrmModRel(ctx) {
        QR().title = caption;
        QR().pageHeader = TitleLines({tit});
        // The total is copied before p.rows is moved out, so the percentage lambda holds its own
        // value and not a reference into p.
        const double total = p.total;
        QR().columns = {col(QStringLiteral("fpg"), QStringLiteral("Cód"), 50), col(QStringLiteral("nome"), QStringLiteral("Cliente")),
                        col(QStringLiteral("total"), QStringLiteral("Vendas"), 100).money().sum(),
                        col(QStringLiteral("perc"), QStringLiteral("Perc%"), 70).right().text([total](const report::RowRef& r) {
                            return report::formatNumber(Ratio(r.value(QStringLiteral("total")).toDouble(), total) * 100, 2);
                        })};
        QR().summary = QStringLiteral("Total do período:");
        setRows(std::move(p.rows));
    }
};

}  // namespace

TFrmCVdPg::TFrmCVdPg(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmCVdPg"));
    setWindowTitle(QStringLiteral("Vendas por Forma de Pagto"));
    m_period = AddPeriod(ctx, this, criteria(), QStringLiteral("EdtInicio"), QStringLiteral("EdtFim"));
    EdtInicio = m_period.start;
    EdtFim = m_period.end;
    Status = new QComboBox(this);
    Status->setObjectName(QStringLiteral("Status"));
    // The Status index is cast straight to NoteStatus, so the items must keep that enum's order.
    Status->addItems({QStringLiteral("Todas as vendas"), QStringLiteral("Com nota fiscal"), QStringLiteral("Sem nota fiscal")});
    criteria()->addRow(QStringLiteral("Status:"), Status);
}

std::unique_ptr<core::TFrmModRel> TFrmCVdPg::makeReport() {
    Period p;
    if (!ReadPeriod(this, m_period, &p)) return nullptr;
    const QString event = EventCodeOf(LblProcesso->text());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PaymentSales r = SalesByPaymentMethod(m_ctx, p, NoteStatus(Status->currentIndex()), event);
    QApplication::restoreOverrideCursor();
    if (r.rows.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Não existem vendas neste período"));
        return nullptr;
    }
    // The event caption replaces the period text in the title whenever its event code is not
    // empty.
    const QString tit = QStringLiteral("Vendas por Forma de Pagto: ") + (event.isEmpty() ? PeriodText(m_period) : LblProcesso->text());
    return std::make_unique<TFrmRVdPg>(m_ctx, windowTitle(), tit, std::move(r));
}

}  // namespace zc::sales
