/*
 * Lists an event's audit lines in a grid on the filter form, prints them as a report and settles
 * the differences. Rows come from AuditCgr and are loaded when the form is built. One column list
 * drives both the grid and the printed report, and the report is made from the rows the grid holds
 * when it is printed. Both settle buttons go through BtnAjClick, which asks for confirmation, runs
 * SettleEventAudit and closes the form only when that returns without throwing.
 */
#include "events/forms/FrmAudCgr.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/Messages.h"
#include "core/widgets/RowSetModel.h"
#include "events/EventAudit.h"
#include "sales/reports/forms/SalesCriteria.h"

#include <QApplication>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace zc::events {

using report::col;

namespace {

// Shared by the grid and the report. The three quantity columns are integers and are summed in the
// report's totals.
std::vector<report::ReportColumn> auditColumns() {
    return {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 50), col(QStringLiteral("author"), QStringLiteral("Autor"), 120),
            col(QStringLiteral("title"), QStringLiteral("Título")), col(QStringLiteral("edition"), QStringLiteral("Ed"), 30),
            col(QStringLiteral("qtde"), QStringLiteral("Enviado"), 50).integer().sum(),
            col(QStringLiteral("qtbaixa"), QStringLiteral("Baixa"), 50).integer().sum(),
            col(QStringLiteral("dif"), QStringLiteral("Dif"), 50).integer().sum()};
}

class TFrmRDifCgr : public core::TFrmModRel {
public:
    // The report takes the form's title, the event label as its heading, and the row count as its
    // count of titles.
    TFrmRDifCgr(core::AppContext& ctx, const QString& title, const QString& heading, report::RowSet rows) : TFrmModRel(ctx) {
        QR().title = title;
        QR().pageHeader = sales::TitleLines({heading});
        QR().columns = auditColumns();
        QR().summary = QStringLiteral("Totais:");
        QR().summaryBand = sales::TotalLines({qMakePair(QStringLiteral("Qtde de títulos:"), QString::number(rows.rowCount()))});
        setRows(std::move(rows));
    }
};

}  // namespace

TFrmAudCgr::TFrmAudCgr(core::AppContext& ctx, const QString& event, const QString& eventName, QWidget* parent)
    : core::TFrmModFiltro(ctx, parent), m_event(event), m_eventName(eventName) {
    setObjectName(QStringLiteral("FrmAudCgr"));
    setWindowTitle(QStringLiteral("Auditoria"));
    LblProcesso->setText(event + QLatin1Char(' ') + eventName);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new core::RowSetModel(DBGrid1);
    m_model->setColumns(auditColumns());
    DBGrid1->setModel(m_model);
    DBGrid1->horizontalHeader()->setStretchLastSection(false);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    criteria()->addRow(DBGrid1);
    BtnVis->setText(QStringLiteral("&Venda Cgr"));
    BtnVis->setToolTip(QStringLiteral("Venda em congresso"));
    // Parented to BtnVis's container so it joins the same button row.
    BtnAj = new QPushButton(QStringLiteral("&Ajustar"), BtnVis->parentWidget());
    BtnAj->setObjectName(QStringLiteral("BtnAj"));
    BtnAj->setToolTip(QStringLiteral("Cria ajustes para corrigir o estoque"));
    // Put just after BtnVis when that row is a box layout, otherwise appended at the end.
    if (auto* lay = BtnVis->parentWidget()->layout()) {
        if (auto* box = qobject_cast<QBoxLayout*>(lay)) box->insertWidget(box->indexOf(BtnVis) + 1, BtnAj);
        else lay->addWidget(BtnAj);
    }
    BtnImp->setText(QStringLiteral("&Imprimir"));
    connect(BtnAj, &QPushButton::clicked, this, [this] { BtnAjClick(false); });
    resize(760, 480);
    // The result is ignored, so the form opens even with no open lines.
    reload();
}

bool TFrmAudCgr::reload() {
    m_model->setRows(AuditCgr(m_ctx, m_event));
    DBGrid1->resizeColumnsToContents();
    return m_model->rowCount() > 0;
}

void TFrmAudCgr::BtnImpClick() {
    if (auto rel = makeReport()) rel->preview(this);
}

std::unique_ptr<core::TFrmModRel> TFrmAudCgr::makeReport() {
    // Prints what the grid holds now; no fresh query is made.
    return std::make_unique<TFrmRDifCgr>(m_ctx, windowTitle(), LblProcesso->text(), m_model->rows());
}

void TFrmAudCgr::BtnAjClick(bool sale) {
    const QString what = sale ? QStringLiteral("Venda em Congresso/Evento") : QStringLiteral("Ajuste de Congresso/Evento");
    if (!core::askYesNo(this, QStringLiteral("Atenção"),
                        QStringLiteral("Você vai considerar a diferença existente como\n") + what + QStringLiteral(". Continuar?")))
        return;
    // The cursor is restored on both paths, before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        SettleEventAudit(m_ctx, m_event, m_eventName, sale);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção"),
                          QStringLiteral("Não foi possível gravar a auditoria; nada foi alterado.\n") + QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    // The form closes after a settlement, so the grid is never reloaded with the settled state.
    accept();
}

}  // namespace zc::events
