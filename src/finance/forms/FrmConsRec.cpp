/*
 * Looks up customer receipts by number, period and customer into a grid, and shows, prints or
 * cancels the selected one. BtnFiltrarClick validates the criteria and reloads the grid. Mostrar
 * and BtnCancelarClick both read the selected row through currentReceipt. Output and the
 * cancellation reason go through function members assigned in the constructor: showReceipt,
 * showTextReceipt, printTextReceipt and askReason. Cancellation needs an admin user and refreshes
 * the list once it completes.
 */
#include "finance/forms/FrmConsRec.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "finance/CashRegister.h"
#include "finance/ReceiptCancellation.h"
#include "finance/ReceiptRecords.h"
#include "finance/forms/CashOutput.h"
#include "finance/forms/FrmRRec.h"
#include "finance/forms/FrmVisRec.h"
#include "parties/forms/CustomerLookup.h"
#include "platform/report/ReportError.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

namespace zc::finance {

namespace {
const QString kConsRecCaption = QStringLiteral("Consulta de Recibos do Cliente");
}

TFrmConsRec::TFrmConsRec(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmConsRec"));
    setWindowTitle(kConsRecCaption);
    LblProcesso->setText(kConsRecCaption);
    resize(640, 480);
    const QDate today = ctx.clock().pegaData();
    AddPeriodRows(criteria(), this, today, &EdtInicio, &EdtFim);
    // The default period starts a week before today and ends today.
    EdtInicio->setDate(today.addDays(-7));
    EdtInicio->setToolTip(QStringLiteral("Digite/Selecione a data inicial"));
    EdtFim->setToolTip(QStringLiteral("Digite/Selecione a data final"));
    NRec = new QLineEdit(this);
    NRec->setObjectName(QStringLiteral("NRec"));
    NRec->setToolTip(QStringLiteral("Digite o nr do recibo"));
    criteria()->addRow(QStringLiteral("Recibo"), NRec);
    DBCF = new parties::CustomerLookup(ctx, this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setToolTip(QStringLiteral("Digite o código do cliente"));
    DBCF->nameLabel()->setText(QStringLiteral("Todos os clientes"));
    criteria()->addRow(QStringLiteral("Cliente"), DBCF);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setAutoDefault(false);
    criteria()->addRow(QString(), BtnFiltrar);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setToolTip(QStringLiteral("Clique 2 vezes para Visualizar o recibo"));
    Grid->setColumns({report::col(QStringLiteral("recibo"), QStringLiteral("Recibo"), 60).integer(),
                      report::col(QStringLiteral("dtcad"), QStringLiteral("Data"), 70).date(),
                      report::col(QStringLiteral("nome"), QStringLiteral("Cliente")).text([](const report::RowRef& r) {
                          // A cancelled receipt stays listed, marked.
                          return r.text(QStringLiteral("uscanc")).trimmed().isEmpty()
                                     ? r.text(QStringLiteral("nome"))
                                     : r.text(QStringLiteral("nome")) + QStringLiteral("   CANCELADO");
                      }),
                      report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 90).money()});
    criteria()->addRow(Grid);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), Panel1);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Cancelar Recibo"));
    BtnCancelar->setAutoDefault(false);
    BtnCancelar->setEnabled(UserIsAdmin(ctx));
    // Cancel goes before the last two panel buttons; if the panel layout is not a QHBoxLayout the
    // button is never placed.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(Panel1->layout())) buttons->insertWidget(buttons->count() - 2, BtnCancelar);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { Mostrar(true); });
    // Output and the reason prompt are kept as members, so Mostrar and CancelReceipt call them
    // without knowing how they are shown.
    showReceipt = [this](TFrmRRec& rel, bool preview) {
        CashOutput(m_ctx).report(this, rel, preview);
    };
    showTextReceipt = [this](int recibo) { TFrmVisRec(m_ctx, recibo, this).exec(); };
    printTextReceipt = [this](int recibo, const QString& descricao) { return PrintTextReceipt(m_ctx, this, recibo, descricao); };
    askReason = [this] {
        return QInputDialog::getText(this, QStringLiteral("Cancelamento de Recibo"), QStringLiteral("Motivo:"));
    };
}

// A typed receipt number must parse as a positive integer, so "0", "-3" and "12a" are rejected; an
// empty field means any receipt.
void TFrmConsRec::BtnFiltrarClick() {
    ReceiptFilter f;
    const QString typed = NRec->text().trimmed();
    if (!typed.isEmpty()) {
        bool ok = false;
        f.recibo = typed.toInt(&ok);
        if (!ok || f.recibo <= 0) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Número de recibo inválido"));
            NRec->setFocus();
            return;
        }
    }
    // Both dates must be valid even when a receipt number is typed.
    for (core::DateEdit* d : {EdtInicio, EdtFim}) {
        if (!d->date().isValid()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
            d->setFocus();
            return;
        }
    }
    f.from = EdtInicio->date();
    f.to = EdtFim->date();
    if (DBCF->isValid()) f.customer = DBCF->code();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows = FindReceipts(m_ctx, f);
    QApplication::restoreOverrideCursor();
    // Checked before the move, since the rows are handed to the grid.
    const bool none = rows.isEmpty();
    Grid->setRows(std::move(rows));
    if (none)
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem recibos com estes critérios"));
}

// Returns 0 when no row is selected or the row is out of range, so callers can stop on a value of
// zero or less. A receipt counts as cancelled when uscanc is not blank.
int TFrmConsRec::currentReceipt(bool* cancelled) const {
    const int row = Grid->currentRow();
    if (row < 0 || row >= Grid->rows().rowCount()) return 0;
    if (cancelled) *cancelled = !Grid->rows().value(row, QStringLiteral("uscanc")).toString().trimmed().isEmpty();
    return Grid->rows().value(row, QStringLiteral("recibo")).toInt();
}

void TFrmConsRec::Mostrar(bool preview) {
    bool cancelled = false;
    const int recibo = currentReceipt(&cancelled);
    if (recibo <= 0) return;
    const ReceiptData data = LoadReceipt(m_ctx, recibo);
    // In text printer mode a preview opens the text viewer and printing sends the description; the
    // graphic report below is skipped.
    if (m_ctx.session().vModImp == QLatin1String("Matricial (Texto)")) {
        if (preview) showTextReceipt(recibo);
        else printTextReceipt(recibo, data.descricao);
        return;
    }
    TFrmRRec rel(m_ctx);
    // The cancelled flag from the grid goes into the number label, so a cancelled receipt is
    // reprinted marked as such.
    rel.NRec = ReceiptNumberLabel(recibo, cancelled);
    rel.DataRec = ReceiptPlaceAndDate(data.cidadeEmpresa, data.dtcad);
    rel.NomeEmpr = data.razsocial;
    rel.CNPJ = QStringLiteral("CNPJ: ") + data.cnpj;
    rel.Descricao = QStringLiteral("Descrição: ") + data.descricao;
    rel.setReceipt(data, kConsRecCaption);
    showReceipt(rel, preview);
}

void TFrmConsRec::BtnCancelarClick() {
    const int recibo = currentReceipt();
    if (recibo <= 0) return;
    core::WidgetInteraction ui(this);
    try {
        // The list is reloaded only on CancelOutcome::Done; other outcomes leave the grid as it
        // is. Any exception is reported with a message stating that nothing was changed.
        if (CancelReceipt(m_ctx, recibo, ui, askReason) == CancelOutcome::Done) BtnFiltrarClick();
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("O recibo não foi cancelado; nada foi alterado.\n") + QString::fromUtf8(e.what()));
    }
}

}  // namespace zc::finance
