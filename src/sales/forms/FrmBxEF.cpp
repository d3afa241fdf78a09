#include "sales/forms/FrmBxEF.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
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
#include <QVBoxLayout>

namespace zc::sales {

TFrmBxEF::TFrmBxEF(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmBxEF"));
    setWindowTitle(QStringLiteral("Entrega Futura"));
    resize(820, 560);
    // The heading is the same label font made bold.
    auto* heading = new QLabel(QStringLiteral("Baixa de Venda com Entrega Futura"), this);
    QFont big = heading->font();
    big.setBold(true);
    heading->setFont(big);
    EdtNPed = new QLineEdit(this);
    EdtNPed->setObjectName(QStringLiteral("EdtNPed"));
    DBCF = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("Todos os clientes"), true, "DBCF");
    EdtCod = stock::UpperCaseEdit(this, "EdtCod");
    // The product code field takes at most 13 characters.
    EdtCod->setMaxLength(13);
    EdtTit = stock::UpperCaseEdit(this, "EdtTit");
    BtnFiltrar = new QPushButton(QStringLiteral("F&iltrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 70).date(),
                      report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60).integer(),
                      report::col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60),
                      report::col(QStringLiteral("title"), QStringLiteral("Título")),
                      report::col(QStringLiteral("edition"), QStringLiteral("Ed"), 40),
                      report::col(QStringLiteral("prunit"), QStringLiteral("Pr Custo"), 70).money(),
                      report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer(),
                      report::col(QStringLiteral("qtbaixa"), QStringLiteral("Qt Baixa"), 50).integer(),
                      report::col(QStringLiteral("bx"), QStringLiteral("Bx"), 30).center()});
    BtnTodos = new QPushButton(QStringLiteral("&Marca todos"), this);
    BtnTodos->setObjectName(QStringLiteral("BtnTodos"));
    BtnHist = new QPushButton(QStringLiteral("&Histórico"), this);
    BtnHist->setObjectName(QStringLiteral("BtnHist"));
    BtnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    // Gravar starts disabled. Nothing in this file enables it except the RowMarks object that is
    // given the button.
    BtnGravar->setEnabled(false);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    for (QPushButton* b : {BtnFiltrar, BtnTodos, BtnHist, BtnGravar, BtnSair}) b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(heading);
    form->addRow(QStringLiteral("Pedido:"), EdtNPed);
    form->addRow(QStringLiteral("Cliente:"), DBCF->row);
    auto* product = new QHBoxLayout;
    product->addWidget(new QLabel(QStringLiteral("Código:"), this));
    product->addWidget(EdtCod);
    product->addWidget(new QLabel(QStringLiteral("Título:"), this));
    product->addWidget(EdtTit, 1);
    product->addWidget(BtnFiltrar);
    form->addRow(product);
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

    // Created after both buttons exist, since it receives them.
    m_marks = std::make_unique<RowMarks>(BtnTodos, BtnGravar);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmBxEF::BtnFiltrarClick);
    connect(Grid, &core::QueryGrid::activated, this, &TFrmBxEF::GridDblClick);
    connect(BtnTodos, &QPushButton::clicked, this, &TFrmBxEF::BtnTodosClick);
    connect(BtnHist, &QPushButton::clicked, this, &TFrmBxEF::BtnHistClick);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmBxEF::BtnGravarClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmBxEF::~TFrmBxEF() = default;

void TFrmBxEF::BtnFiltrarClick() {
    const OpenFutureLineFilter f{EdtNPed->text(), DBCF->code(), EdtCod->text(), EdtTit->text()};
    QList<OpenFutureLine> found;
    // The wait cursor is restored on every exit. A UserMessageError becomes a warning, and any
    // other exception is rethrown after the restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        found = ListOpenFutureLines(m_ctx, f);
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message());
        EdtNPed->setFocus();
        return;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // m_lines is replaced only after a successful query, so a failed filter keeps the old lines
    // and marks.
    m_lines = found;
    // Marks are reset to the new row count before refreshGrid, which reads tick(i) for each row.
    m_marks->reset(int(m_lines.size()));
    refreshGrid();
    // An empty result still clears the grid before the information message appears.
    if (m_lines.isEmpty())
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem pedidos abertos com estes critérios"));
}

void TFrmBxEF::refreshGrid() {
    const int current = Grid->currentRow();
    report::RowSet rs({QStringLiteral("dtped"), QStringLiteral("nped"), QStringLiteral("nbook"), QStringLiteral("title"),
                       QStringLiteral("edition"), QStringLiteral("prunit"), QStringLiteral("qtde"), QStringLiteral("qtbaixa"),
                       QStringLiteral("bx")});
    for (int i = 0; i < m_lines.size(); ++i) {
        const OpenFutureLine& l = m_lines[i];
        rs.addRow(QVector<QVariant>{l.dtped, l.nped, l.nbook, l.title, l.edition, QVariant::fromValue(l.prunit), l.qtde, l.qtbaixa,
                                    m_marks->tick(i)});
    }
    Grid->setRows(rs);
    // The current row is kept across the refresh when it still fits the new rows.
    if (current >= 0 && current < m_lines.size()) Grid->setCurrentRow(current);
}

void TFrmBxEF::GridDblClick(int row) {
    if (row < 0 || row >= m_lines.size()) return;
    // After toggling, the grid is rebuilt and the same row is made current again.
    m_marks->toggle(row);
    refreshGrid();
    Grid->setCurrentRow(row);
}

void TFrmBxEF::BtnTodosClick() {
    m_marks->toggleAll();
    refreshGrid();
}

void TFrmBxEF::BtnHistClick() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_lines.size()) return;
    // Opens the product history for the current row's product, author and title.
    stock::OpenProductHistory(m_ctx, this, m_lines[row].nbook, m_lines[row].title, m_lines[row].author, true);
}

void TFrmBxEF::BtnGravarClick() {
    const QList<OpenFutureLine> marked = m_marks->marked(m_lines);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // With no marks no write-off runs, but the dialog still closes with accept.
        if (!marked.isEmpty()) WriteOffFutureLines(m_ctx, marked);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"),
                          QStringLiteral("Nenhum item foi baixado: ") + QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
    accept();
}

}  // namespace zc::sales
