/*
 * Serves both customer reservations and supplier orders. The kind is fixed at construction from
 * the session's vTipoCF. Reservation uses customers, and any other kind uses suppliers plus a
 * branch ("Fi") column. Filtrar requires a valid "Até" date and then passes order number, party,
 * product code, title and date to ListPendingLines for that kind. m_lines holds the result and a
 * RowMarks object keeps one mark per line. "&Gravar" passes the marked lines to ClosePendingLines
 * and closes with accept.
 */
#include "sales/forms/FrmBxPed.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "sales/forms/SalesFormParts.h"
#include "stock/forms/FrmFichaLv.h"
#include "stock/forms/ProductPick.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::sales {

namespace {
// Shown when a filter returns no lines.
const QString kBxPedNoRows = QStringLiteral("Não existem pedidos abertos com estes critérios");
}

TFrmBxPed::TFrmBxPed(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_kind(PendingKindOf(ctx.session().vTipoCF)) {
    setObjectName(QStringLiteral("FrmBxPed"));
    // Only the Reservation kind uses customers ("C"). Every other kind falls to suppliers ("F")
    // with the supplier captions.
    const bool customers = m_kind == PendingKind::Reservation;
    setWindowTitle(customers ? QStringLiteral("Baixa/Cancelamento de Reservas") : QStringLiteral("Baixa/Cancelamento de Pedidos"));
    resize(820, 560);
    DBCF = new PartyBox(ctx, this, customers ? QStringLiteral("C") : QStringLiteral("F"),
                        customers ? QStringLiteral("Todos os clientes") : QStringLiteral("Todos os fornecedores"), true, "DBCF");
    DBCF->button->setToolTip(customers ? QStringLiteral("Selecione o cliente") : QStringLiteral("Selecione o fornecedor"));
    DBCF->edit->setToolTip(customers ? QStringLiteral("Digite/Selecione o cliente") : QStringLiteral("Digite/Selecione o fornecedor"));
    LblParty = new QLabel(customers ? QStringLiteral("Cliente") : QStringLiteral("Fornec:"), this);
    EdtNPed = new QLineEdit(this);
    EdtNPed->setObjectName(QStringLiteral("EdtNPed"));
    EdtCod = stock::UpperCaseEdit(this, "EdtCod");
    EdtCod->setMaxLength(13);
    EdtTit = stock::UpperCaseEdit(this, "EdtTit");
    EdtData = new core::DateEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    // The date cannot be left empty and starts at the server's date.
    EdtData->setAllowEmpty(false);
    EdtData->setDate(ctx.clock().pegaData());
    BtnFiltrar = new QPushButton(QStringLiteral("F&iltrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setAutoDefault(false);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    std::vector<report::ReportColumn> cols = {
        report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 70).date(),
        report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60).integer(),
        report::col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60),
        report::col(QStringLiteral("title"), QStringLiteral("Título")),
        report::col(QStringLiteral("edition"), QStringLiteral("Ed"), 40)};
    // The RowSet in refreshGrid always carries filial, but only the supplier kind adds a column
    // that shows it.
    if (!customers) cols.push_back(report::col(QStringLiteral("filial"), QStringLiteral("Fi"), 30));
    cols.push_back(report::col(QStringLiteral("prunit"), QStringLiteral("Pr Custo"), 70).money());
    cols.push_back(report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer());
    cols.push_back(report::col(QStringLiteral("qtbaixa"), QStringLiteral("Rec"), 50).integer());
    cols.push_back(report::col(QStringLiteral("bx"), QStringLiteral("Bx"), 30).center());
    Grid->setColumns(cols);
    BtnTodos = new QPushButton(QStringLiteral("&Marca todos"), this);
    BtnTodos->setObjectName(QStringLiteral("BtnTodos"));
    BtnHist = new QPushButton(QStringLiteral("&Histórico"), this);
    BtnHist->setObjectName(QStringLiteral("BtnHist"));
    BtnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    // Gravar is the default button but starts disabled. Only the RowMarks object that receives the
    // button acts on it in this file.
    BtnGravar->setDefault(true);
    BtnGravar->setEnabled(false);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    for (QPushButton* b : {BtnTodos, BtnHist, BtnSair}) b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(LblParty, DBCF->row);
    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Pedido:"), this));
    criteria->addWidget(EdtNPed);
    criteria->addWidget(new QLabel(QStringLiteral("Código:"), this));
    criteria->addWidget(EdtCod);
    criteria->addWidget(new QLabel(QStringLiteral("Título:"), this));
    criteria->addWidget(EdtTit, 1);
    criteria->addWidget(new QLabel(QStringLiteral("Até:"), this));
    criteria->addWidget(EdtData);
    criteria->addWidget(BtnFiltrar);
    form->addRow(criteria);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnTodos);
    buttons->addWidget(BtnHist);
    buttons->addStretch(1);
    buttons->addWidget(BtnGravar);
    buttons->addWidget(BtnSair);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(Grid, 1);
    lay->addLayout(buttons);

    m_marks = std::make_unique<RowMarks>(BtnTodos, BtnGravar);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmBxPed::BtnFiltrarClick);
    connect(Grid, &core::QueryGrid::activated, this, &TFrmBxPed::GridDblClick);
    connect(BtnTodos, &QPushButton::clicked, this, &TFrmBxPed::BtnTodosClick);
    connect(BtnHist, &QPushButton::clicked, this, &TFrmBxPed::BtnHistClick);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmBxPed::BtnGravarClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // With m_lines still empty, this only puts an empty row set under the columns.
    refreshGrid();
}

TFrmBxPed::~TFrmBxPed() = default;

void TFrmBxPed::BtnFiltrarClick() {
    // An invalid or null date stops the filter before any query and returns focus to the date.
    if (!EdtData->isValid() || EdtData->date().isNull()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida"));
        EdtData->setFocus();
        return;
    }
    PendingLineFilter f{EdtNPed->text(), DBCF->code(), EdtCod->text(), EdtTit->text(), EdtData->date()};
    QList<PendingLine> found;
    // The cursor is set inside the try, and each exit restores it. Exceptions other than
    // UserMessageError are rethrown after the restore.
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        found = ListPendingLines(m_ctx, m_kind, f);
        QApplication::restoreOverrideCursor();
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message());
        EdtNPed->setFocus();
        return;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    // The lines change only after a successful query. Marks are then reset to the new count before
    // refreshGrid reads tick(i).
    m_lines = found;
    m_marks->reset(int(m_lines.size()));
    refreshGrid();
    // An empty result clears the grid first and then tells the user.
    if (m_lines.isEmpty()) core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), kBxPedNoRows);
}

void TFrmBxPed::refreshGrid() {
    const int current = Grid->currentRow();
    report::RowSet rs({QStringLiteral("dtped"), QStringLiteral("nped"), QStringLiteral("nbook"), QStringLiteral("title"),
                       QStringLiteral("edition"), QStringLiteral("filial"), QStringLiteral("prunit"), QStringLiteral("qtde"),
                       QStringLiteral("qtbaixa"), QStringLiteral("bx")});
    for (int i = 0; i < m_lines.size(); ++i) {
        const PendingLine& l = m_lines[i];
        rs.addRow(QVector<QVariant>{l.dtped, l.nped, l.nbook, l.title, l.edition, l.filial, QVariant::fromValue(l.prunit), l.qtde,
                                    l.qtbaixa, m_marks->tick(i)});
    }
    Grid->setRows(rs);
    // The current row is kept when it still exists among the new rows.
    if (current >= 0 && current < m_lines.size()) Grid->setCurrentRow(current);
}

void TFrmBxPed::GridDblClick(int row) {
    if (row < 0 || row >= m_lines.size()) return;
    // After toggling, the grid is rebuilt and the toggled row stays current.
    m_marks->toggle(row);
    refreshGrid();
    Grid->setCurrentRow(row);
}

void TFrmBxPed::BtnTodosClick() {
    m_marks->toggleAll();
    refreshGrid();
}

void TFrmBxPed::BtnHistClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_lines.size()) return;
    const PendingLine& l = m_lines[row];
    // Opens the current line's product history by code, title and author.
    stock::OpenProductHistory(m_ctx, this, l.nbook, l.title, l.author, true);
}

void TFrmBxPed::BtnGravarClick() {
    const QList<PendingLine> marked = m_marks->marked(m_lines);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // With nothing marked no close runs, yet the dialog still accepts.
        if (!marked.isEmpty()) ClosePendingLines(m_ctx, m_kind, marked);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Nenhuma linha foi baixada: ") + QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    // Closes with Accepted only after the marked lines were passed to ClosePendingLines without an
    // exception.
    accept();
}

}  // namespace zc::sales
