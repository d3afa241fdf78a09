/*
 * Asks for an event, entered as a customer code, and on OK dispatches by the mode given at
 * construction to a sales report, the counter sale, the audit, the price list or a daily cash
 * report. EventHubCaption supplies the label at the top. The date field shows only for the two
 * daily cash modes. BtnOKClick checks the event's entries in ctr before the sale and the price
 * list. After reports, the audit, the price list and the cash report it closes the hub with
 * accept. The counter sale, the export mode and every refusal return without closing it. The
 * constructor also sets the session's vTipoCF to "CL".
 */
#include "events/forms/FrmVdCgr.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "parties/forms/CustomerLookup.h"
#include "core/widgets/Messages.h"
#include "events/EventAudit.h"
#include "events/forms/FrmAudCgr.h"
#include "finance/forms/FrmCFCx.h"
#include "platform/db/Connection.h"
#include "sales/reports/SalesSql.h"
#include "sales/reports/forms/FrmCRank.h"
#include "sales/reports/forms/FrmCVdPer.h"
#include "sales/reports/forms/FrmCVdPg.h"
#include "sales/reports/forms/FrmCVdProd.h"
#include "stock/forms/FrmCLpEst.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace zc::events {

namespace {

// A sales report of the event: its criteria caption carries the event's code and name.
template <typename Form>
void eventReport(core::AppContext& ctx, QWidget* parent, const QString& label) {
    // Form must take (ctx, parent) and expose LblProcesso and exec; the label text replaces the
    // report's criteria caption before it runs modally.
    Form form(ctx, parent);
    form.LblProcesso->setText(label);
    form.exec();
}

}  // namespace

// A value outside the listed modes yields an empty caption.
QString EventHubCaption(EventHubMode mode) {
    switch (mode) {
    case EventHubMode::VendaCgr: return QStringLiteral("Venda em Congresso/Evento");
    case EventHubMode::Auditoria: return QStringLiteral("Auditoria");
    case EventHubMode::ListaPrecos: return QStringLiteral("Lista de Preços");
    case EventHubMode::ResumoDiario: return QStringLiteral("Resumo Diário de Congresso/Evento");
    case EventHubMode::MovimentoDiario: return QStringLiteral("Movimento Diário de Congresso/Evento");
    case EventHubMode::ExportacaoDados: return QStringLiteral("Exportação de dados");
    case EventHubMode::VendasPeriodo: return QStringLiteral("Vendas por Período");
    case EventHubMode::VendasProduto: return QStringLiteral("Vendas por Produto");
    case EventHubMode::RankingProduto: return QStringLiteral("Ranking por Produto");
    case EventHubMode::VendasFpg: return QStringLiteral("Vendas por Forma de Pagto");
    }
    return {};
}

TFrmVdCgr::TFrmVdCgr(core::AppContext& ctx, EventHubMode mode, QWidget* parent) : core::TFrmPerg(ctx, parent), m_mode(mode) {
    setObjectName(QStringLiteral("FrmVdCgr"));
    setWindowTitle(QStringLiteral("Congressos/Eventos"));
    auto* form = new QFormLayout(content());
    LblProcesso = new QLabel(EventHubCaption(mode), this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    form->addRow(LblProcesso);
    DBCF = new parties::CustomerLookup(ctx, this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->codeEdit()->setToolTip(QStringLiteral("Digite o código do Congresso/Evento"));
    DBCF->searchButton()->setText(QStringLiteral("&C"));
    DBCF->searchButton()->setToolTip(QStringLiteral("Selecione o Congresso/Evento"));
    form->addRow(QStringLiteral("Congresso/Evento:"), DBCF);
    LblData = new QLabel(QStringLiteral("Data:"), this);
    EdtData = new core::DateEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    form->addRow(LblData, EdtData);
    // Only the daily summary and daily movement modes read the date, so the field is hidden for
    // the others and preset to the clock's date only when shown.
    const bool cash = mode == EventHubMode::ResumoDiario || mode == EventHubMode::MovimentoDiario;
    LblData->setVisible(cash);
    EdtData->setVisible(cash);
    if (cash) EdtData->setDate(ctx.clock().pegaData());
    // Every mode works on customers.
    ctx.session().vTipoCF = QStringLiteral("CL");
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Cancelar"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    // The data file for the event computer is written by the file exchange with the event computers,
    // which this version does not have.
    if (mode == EventHubMode::ExportacaoDados) BtnOK->setEnabled(false);
    resize(420, 160);
}

// An empty event code makes OK do nothing and keeps the hub open.
void TFrmVdCgr::BtnOKClick() {
    const QString event = DBCF->code();
    if (event.isEmpty()) return;
    const QString name = DBCF->name();
    db::Connection& db = m_ctx.db();
    const QString filial = m_ctx.session().vFilial;
    const db::Params eventParams = {{QStringLiteral(":c"), event}, {QStringLiteral(":f"), filial}};
    // Only VendaCgr and ListaPrecos read this; it is true when ctr holds at least one row with op
    // 'E' for this event in the session's branch.
    const bool hasShipments =
        db.exists(QStringLiteral("SELECT 1 FROM ctr WHERE op = 'E' AND cliforn = :c AND filial = :f"), eventParams);
    switch (m_mode) {
    case EventHubMode::ExportacaoDados:
        // The export mode returns without closing, matching its disabled OK button.
        return;
    case EventHubMode::VendasPeriodo:
        eventReport<sales::TFrmCVdPer>(m_ctx, this, sales::EventCaption(event, name));
        break;
    case EventHubMode::VendasProduto:
        eventReport<sales::TFrmCVdProd>(m_ctx, this, sales::EventCaption(event, name));
        break;
    case EventHubMode::RankingProduto:
        eventReport<sales::TFrmCRank>(m_ctx, this, sales::EventCaption(event, name));
        break;
    case EventHubMode::VendasFpg:
        eventReport<sales::TFrmCVdPg>(m_ctx, this, sales::EventCaption(event, name));
        break;
    case EventHubMode::VendaCgr:
        if (!hasShipments) {
            core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                              QStringLiteral("Não existem lançamentos disponíveis para este congresso/evento"));
            return;
        }
        // With no openEventSale set, OK on a valid event has no visible effect.
        if (openEventSale) openEventSale(event, sales::EventCaption(event, name));
        return;   // the hub stays open for the next sale
    case EventHubMode::Auditoria: {
        // The audit form is built before it is shown so its row count tells whether there are
        // differences; with none, only the message appears and the hub stays open.
        TFrmAudCgr audit(m_ctx, event, name, this);
        if (audit.DBGrid1->model()->rowCount() == 0) {
            core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                              QStringLiteral("Não existem diferenças neste congresso/evento"));
            return;
        }
        audit.exec();
        break;
    }
    case EventHubMode::ListaPrecos: {
        if (!hasShipments) {
            core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                              QStringLiteral("Não existem lançamentos para este congresso/evento"));
            return;
        }
        stock::TFrmCLpEst list(m_ctx, stock::PriceListMode::ListaPrecos, this);
        list.setEvent(event, name);
        list.exec();
        break;
    }
    case EventHubMode::ResumoDiario:
    case EventHubMode::MovimentoDiario: {
        // The cash form is never shown as a dialog: its fields are filled as a user would fill
        // them and BtnVisClick runs the report directly, in summarised form for ResumoDiario and
        // with the form's default choice for MovimentoDiario.
        finance::TFrmCFCx cash(m_ctx, finance::CashEntry::MovDiario, this);
        if (m_mode == EventHubMode::ResumoDiario) cash.RbResumido->setChecked(true);
        cash.LblProcesso->setText(QStringLiteral("Movimento do dia"));
        cash.LblNFecha->hide();
        cash.EdNFecha->hide();
        cash.EdCaixa->setText(QStringLiteral("9"));
        // The report takes the hub's date, which the constructor preset to today for these two
        // modes.
        cash.EdData->setDate(EdtData->date());
        cash.vCFCgr = event;
        cash.vNomeCGR = name;
        cash.BtnVisClick();
        break;
    }
    }
    // Reached after each report, the audit, the price list and the cash report; every early return
    // above leaves the hub open.
    accept();
}

}  // namespace zc::events
