/*
 * Lets the user move the due dates of a customer's open receivables. Filtering loads the rows into
 * m_rows through LoadOpenReceivables and mirrors them in DBGrid1, where only the due-date column
 * can be edited. Each edit is parsed and checked in cellChanged. A valid date is stored in the
 * matching DueDateRow and the row is flagged as changed; an invalid one is reverted. OK passes the
 * whole list to ApplyDueDateChanges and closes the form. m_filling keeps the grid's own text
 * updates from being treated as user edits.
 */
#include "finance/forms/FrmAltVct.h"

#include "parties/forms/CustomerLookup.h"
#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::finance {

namespace {

// Creates a grid cell, and removes the editable flag when the caller asks for a read-only one.
QTableWidgetItem* avItem(const QString& text, bool editable) {
    auto* it = new QTableWidgetItem(text);
    if (!editable) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
}

}  // namespace

// Sets up the customer lookup, the filter button and the grid. Grid cell changes are routed to
// cellChanged.
TFrmAltVct::TFrmAltVct(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmAltVct"));
    setWindowTitle(QStringLiteral("Altera Data de Vencimento de Títulos"));
    auto* lay = new QVBoxLayout(content());
    auto* row = new QHBoxLayout;
    EdtCF = new parties::CustomerLookup(m_ctx, content());
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    row->addWidget(EdtCF, 1);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), content());
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setToolTip(QStringLiteral("Filtra os lançametos"));
    BtnFiltrar->setAutoDefault(false);
    row->addWidget(BtnFiltrar);
    lay->addLayout(row);
    DBGrid1 = new QTableWidget(0, ColCount, content());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Altere a Data do Vencimento"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Lançamento"), QStringLiteral("Fpg"),
                                       QStringLiteral("Docto"), QStringLiteral("Boleto"), QStringLiteral("NFiscal"),
                                       QStringLiteral("Valor"), QStringLiteral("Data Vencto")});
    lay->addWidget(DBGrid1);
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("C&ancelar"));
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) { cellChanged(r, c); });
}

void TFrmAltVct::BtnFiltrarClick() {
    // Without a customer code there is nothing to load, and the current rows stay as they are.
    if (EdtCF->code().isEmpty()) return;
    m_rows = LoadOpenReceivables(m_ctx, EdtCF->code());
    // m_loaded becomes true even when the customer has no open receivables, so OK can then be
    // pressed with an empty list.
    m_loaded = true;
    // setItem fires cellChanged for each cell; this flag makes cellChanged ignore them while the
    // grid is filled.
    m_filling = true;
    DBGrid1->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const DueDateRow& x = m_rows[r];
        DBGrid1->setItem(r, ColPedido, avItem(QString::number(x.nped), false));
        DBGrid1->setItem(r, ColLcto, avItem(x.dtlcto.toString(QStringLiteral("dd/MM/yy")), false));
        DBGrid1->setItem(r, ColFpg, avItem(x.fpg, false));
        DBGrid1->setItem(r, ColDocto, avItem(x.ndocto, false));
        DBGrid1->setItem(r, ColBoleto, avItem(x.nrobanco, false));
        // A zero invoice number is shown as an empty cell.
        DBGrid1->setItem(r, ColNF, avItem(x.nf ? QString::number(x.nf) : QString(), false));
        DBGrid1->setItem(r, ColValor, avItem(x.vlpgto.toDisplay(), false));
        // Only the due date is editable. It uses the same two-digit-year format that cellChanged
        // writes back.
        DBGrid1->setItem(r, ColVencto, avItem(x.dtpgto.toString(QStringLiteral("dd/MM/yy")), true));
    }
    m_filling = false;
    if (m_rows.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem valores a receber deste cliente"));
}

void TFrmAltVct::cellChanged(int row, int col) {
    // Ignores changes made by the form itself, changes to other columns, and rows outside m_rows.
    if (m_filling || col != ColVencto || row < 0 || row >= m_rows.size()) return;
    // The typed text is parsed with the context clock's date as the reference date for
    // DateEdit::parse.
    const QDate d = core::DateEdit::parse(DBGrid1->item(row, col)->text(), m_ctx.clock().pegaData());
    // The setText calls below fire cellChanged again. The flag stops that from re-entering this
    // method.
    m_filling = true;
    if (!d.isValid()) {
        // A date that does not exist is not taken; the row shows its date again.
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida !!!"));
        DBGrid1->item(row, col)->setText(m_rows[row].dtpgto.toString(QStringLiteral("dd/MM/yy")));
    } else {
        m_rows[row].dtpgto = d;
        m_rows[row].changed = true;
        // The accepted date is written back in the grid's format, so the cell shows the normalised
        // value rather than what was typed.
        DBGrid1->item(row, col)->setText(d.toString(QStringLiteral("dd/MM/yy")));
    }
    m_filling = false;
}

void TFrmAltVct::BtnOKClick() {
    // Before any filter has run there are no rows, and OK does nothing.
    if (!m_loaded) return;
    // All rows are passed, changed or not. The changed flag set in cellChanged marks which ones
    // were edited.
    ApplyDueDateChanges(m_ctx, m_rows);
    accept();
}

}  // namespace zc::finance
