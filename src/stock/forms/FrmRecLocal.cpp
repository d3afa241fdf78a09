/*
 * Shows the receipts-by-location report in a filter screen: a grid of location, publisher, code,
 * ISBN, description and quantity, with the start and end of the report period above it. reload
 * fills both from the stock routines, once when the screen is built and again after Novo Rel
 * replaces the report. Printing uses the rows the grid holds at that moment. They go to a text
 * print on the mini printer when the session's print mode is the matrix one, and otherwise to a
 * banded preview whose quantity column is summed.
 */
#include "stock/forms/FrmRecLocal.h"

#include "stock/ReceiptsByLocation.h"
#include "stock/forms/StockMessages.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmModRel.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/TextReceipt.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::stock {

namespace {
const QString kCaption = QStringLiteral("Recebimento por Localização");
}

// The report is loaded as soon as the screen is built.
TFrmRecLocal::TFrmRecLocal(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("TFrmRecLocal"));
    setWindowTitle(kCaption);
    resize(820, 560);
    Inicio = new QLabel(this);
    Inicio->setObjectName(QStringLiteral("Inicio"));
    Fim = new QLabel(this);
    Fim->setObjectName(QStringLiteral("Fim"));
    criteria()->addRow(QStringLiteral("Início:"), Inicio);
    criteria()->addRow(QStringLiteral("Fim:"), Fim);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    using report::col;
    Grid->setColumns({col("locest", "Local", 70), col("shortn", "Editora", 60), col("nbook", "Código", 60), col("isbn", "ISBN", 100),
                      col("title", "Descrição", 320), col("qtde", "Qtde", 50).quantity()});
    criteria()->addRow(Grid);
    BtnVis->setText(QStringLiteral("&Novo Rel"));
    BtnVis->setToolTip(QStringLiteral("Criar novo Relatório"));
    reload();
}

void TFrmRecLocal::reload() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Grid->setRows(ReceiptReportRows(m_ctx));
    const ReceiptPeriod p = ReadReceiptPeriod(m_ctx);
    Inicio->setText(p.inicio);
    Fim->setText(p.fim);
    QApplication::restoreOverrideCursor();
}

// After the confirmation, a UserMessageError from NewReceiptReport is shown as a warning and the
// grid keeps the old report. Other exceptions are not caught here.
void TFrmRecLocal::BtnVisClick() {
    if (!core::askYesNo(this, QStringLiteral("Atenção"),
                        QStringLiteral("Você irá zerar o relatório e criar um novo\ncom os produtos recebidos após o período atual.\nContinuar?")))
        return;
    try {
        NewReceiptReport(m_ctx);
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        return;
    }
    reload();
}

// An empty grid prints nothing, and the printer question must be answered Yes.
void TFrmRecLocal::BtnImpClick() {
    if (Grid->rows().isEmpty()) return;
    core::MsgButtons yesNo;
    yesNo.icon = core::MsgIcon::Warning;
    if (core::ask(this, QStringLiteral("Impressão de Pedidos OK"), QStringLiteral("Verifique se a impressora está OK para continuar"), yesNo) !=
        core::MsgButton::Yes)
        return;
    // The session's print mode must equal this text exactly to take the matrix path.
    if (m_ctx.session().vModImp == QLatin1String("Matricial (Texto)")) {
        ImpMatricial();
        return;
    }
    core::TFrmModRel rel(m_ctx);
    report::ReportSpec& r = rel.QR();
    r.title = kCaption;
    using report::col;
    r.columns = {col("locest", "Local", 60),        col("shortn", "Editora", 50), col("nbook", "Código", 50),
                 col("isbn", "ISBN/C.Barra", 90),   col("title", "Descrição"),    col("qtde", "Qtde", 45).quantity().sum()};
    r.summary = QStringLiteral("Total:");
    // The preview takes the grid's rows, so the printout matches the screen.
    rel.setRows(Grid->rows());
    rel.preview(this);
}

// A portAvailable check replaces the mini printer's own only when one was set. Rows are split into
// pages by the printer's line width and line limit, with the branch's company name and the clock's
// date.
bool TFrmRecLocal::ImpMatricial() {
    orders::TextReceipt viewer(m_ctx, sinkFactory);
    if (portAvailable) viewer.MiniImpressora().portAvailable = portAvailable;
    core::WidgetInteraction ui(this);
    if (!viewer.AtivaMiniImpressora(&ui)) return false;
    const report::RowSet rows = Grid->rows();
    viewer.DefinePagina(rows.rowCount());
    const QString company = m_ctx.db().scalar(QStringLiteral("SELECT nome FROM empresa WHERE filial = :f"),
                                              {{QStringLiteral(":f"), m_ctx.session().vFilial}}).toString();
    const QList<QStringList> pages = ReceiptReportText(rows, viewer.Largura, viewer.LimLinhas, company, m_ctx.clock().pegaData());
    bool ok = true;
    for (const QStringList& page : pages) {
        viewer.Lista = page;
        // The print comes first in the expression, so every page is tried even after one has
        // failed; ok is false if any page failed.
        ok = viewer.ImprimePagMatricial(false) && ok;
    }
    viewer.Lista.clear();
    // One warning with the printer's last error covers any failed pages.
    if (!ok) core::showMessage(this, core::MsgIcon::Warning, kAtencao, viewer.lastError());
    return ok;
}

void OpenReceiptsByLocation(core::AppContext& ctx, QWidget* parent) {
    TFrmRecLocal form(ctx, parent);
    form.exec();
}

}  // namespace zc::stock
