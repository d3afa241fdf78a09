/*
 * Finds web orders of one kind (budget or sale) from a start date that are missing a school or a
 * student, and lets the user assign them. The dialog has two pages: the list page and a record
 * page for one order. Filtrar reads the orders into m_rows, and showRows displays them minus the
 * order numbers in m_done, so handled orders vanish without a new query. Alterar copies the
 * current grid record into m_order and switches to the record page. Confirmar writes the
 * assignment, adds the order to m_done and returns to the list. The first show of the dialog runs
 * the first filter.
 */
#include "schools/forms/FrmIncEscola.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ServerClock.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "parties/forms/FrmSelAlunos.h"
#include "schools/SchoolLists.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::schools {

TFrmInc_Escola::TFrmInc_Escola(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmInc_Escola"));
    setWindowTitle(QStringLiteral("Pedidos sem Escola ou Aluno"));
    resize(820, 520);
    auto* root = new QVBoxLayout(this);
    PageControl = new QStackedWidget(this);
    root->addWidget(PageControl);

    auto* lista = new QWidget(PageControl);
    auto* lv = new QVBoxLayout(lista);
    auto* top = new QHBoxLayout;
    CbOperacao = new QComboBox(lista);
    CbOperacao->setObjectName(QStringLiteral("CbOperacao"));
    CbOperacao->addItems({QString::fromUtf8("Orçamento"), QStringLiteral("Venda")});
    EdtData = new core::DateEdit(lista);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    // The start date defaults to one week before today.
    EdtData->setDate(QDate::currentDate().addDays(-7));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), lista);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    top->addWidget(new QLabel(QString::fromUtf8("Operação"), lista));
    top->addWidget(CbOperacao);
    top->addWidget(new QLabel(QStringLiteral("Data Inicial:"), lista));
    top->addWidget(EdtData);
    top->addWidget(BtnFiltrar);
    top->addStretch();
    lv->addLayout(top);
    Grid = new core::QueryGrid(lista);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("nped"), QStringLiteral("NPED"), 60).integer(),
                      report::col(QStringLiteral("dtped"), QStringLiteral("DTPED"), 70).date(),
                      report::col(QStringLiteral("nsite"), QStringLiteral("NSITE"), 70).integer(),
                      report::col(QStringLiteral("nome"), QStringLiteral("CLIENTE")),
                      report::col(QStringLiteral("vlped"), QStringLiteral("VLPED"), 80).money(),
                      report::col(QStringLiteral("instituicao"), QStringLiteral("INSTITUICAO"), 80),
                      report::col(QStringLiteral("aluno"), QStringLiteral("ALUNO"), 60)});
    lv->addWidget(Grid, 1);
    auto* bottom = new QHBoxLayout;
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), lista);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    EdtPedido = new QLineEdit(lista);
    EdtPedido->setObjectName(QStringLiteral("EdtPedido"));
    // Only digits are accepted here, because the text is compared against order numbers to jump to
    // a row.
    EdtPedido->setValidator(new QIntValidator(0, 999999999, EdtPedido));
    LblValor = new QLabel(lista);
    LblValor->setObjectName(QStringLiteral("LblValor"));
    BtnAlterar = new QPushButton(QStringLiteral("&Alterar"), lista);
    BtnAlterar->setObjectName(QStringLiteral("BtnAlterar"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), lista);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    bottom->addWidget(LblQtde);
    bottom->addWidget(new QLabel(QStringLiteral("Pedido:"), lista));
    bottom->addWidget(EdtPedido);
    bottom->addWidget(new QLabel(QStringLiteral("Valor:"), lista));
    bottom->addWidget(LblValor);
    bottom->addStretch();
    bottom->addWidget(BtnAlterar);
    bottom->addWidget(BtnSair);
    lv->addLayout(bottom);
    PageControl->addWidget(lista);

    auto* ficha = new QWidget(PageControl);
    auto* fv = new QVBoxLayout(ficha);
    auto* head = new QFormLayout;
    LblPedido = new QLabel(ficha);
    LblPedido->setObjectName(QStringLiteral("LblPedido"));
    LblData = new QLabel(ficha);
    LblCliente = new QLabel(ficha);
    LblTotal = new QLabel(ficha);
    LblFrete = new QLabel(ficha);
    MemObs = new QPlainTextEdit(ficha);
    MemObs->setReadOnly(true);
    MemObs->setMaximumHeight(60);
    head->addRow(QStringLiteral("Pedido:"), LblPedido);
    head->addRow(QStringLiteral("Data:"), LblData);
    head->addRow(QStringLiteral("Cliente:"), LblCliente);
    head->addRow(QStringLiteral("Total:"), LblTotal);
    head->addRow(QStringLiteral("Frete:"), LblFrete);
    head->addRow(QStringLiteral("Obs:"), MemObs);
    fv->addLayout(head);
    GrdItens = new core::QueryGrid(ficha);
    GrdItens->setObjectName(QStringLiteral("GrdItens"));
    GrdItens->setSearchVisible(false);
    GrdItens->setColumns({report::col(QStringLiteral("nbook"), QStringLiteral("#Produto"), 60),
                          report::col(QStringLiteral("title"), QString::fromUtf8("Descrição")),
                          report::col(QStringLiteral("prunit"), QString::fromUtf8("Preço"), 70).money(),
                          report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer(),
                          report::col(QStringLiteral("total"), QStringLiteral("Total"), 80).money()});
    fv->addWidget(GrdItens, 1);
    auto* codes = new QFormLayout;
    // The school lookup offers only customers with tipo_cli 'I'.
    EdtEscola = new core::PartyLookup(ctx.db(), QStringLiteral("C"), ficha);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setFilter(QStringLiteral("tipo_cli = 'I'"));
    EdtEscola->searchButton()->setText(QStringLiteral("&E"));
    auto* aluno = new QHBoxLayout;
    EdtAluno = new QLineEdit(ficha);
    EdtAluno->setObjectName(QStringLiteral("EdtAluno"));
    BtnAluno = new QToolButton(ficha);
    BtnAluno->setObjectName(QStringLiteral("BtnAluno"));
    BtnAluno->setText(QStringLiteral("&A"));
    LblAluno = new QLabel(ficha);
    LblAluno->setObjectName(QStringLiteral("LblAluno"));
    aluno->addWidget(EdtAluno);
    aluno->addWidget(BtnAluno);
    aluno->addWidget(LblAluno, 1);
    codes->addRow(QStringLiteral("Escola"), EdtEscola);
    codes->addRow(QStringLiteral("Aluno"), aluno);
    fv->addLayout(codes);
    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&OK"), ficha);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), ficha);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    fv->addLayout(buttons);
    PageControl->addWidget(ficha);
    for (QPushButton* b : {BtnFiltrar, BtnAlterar, BtnSair, BtnOK, BtnCancelar}) b->setAutoDefault(false);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmInc_Escola::Filtrar);
    // Changing the operation kind discards the rows of the other kind, the done set and the jump
    // box. The grid stays empty until Filtrar runs again.
    connect(CbOperacao, &QComboBox::currentIndexChanged, this, [this] {
        m_rows = report::RowSet();
        m_done.clear();
        EdtPedido->clear();
        showRows();
    });
    // Jumps to the row whose nped equals the typed number. If several rows match, the last one
    // wins. Empty text converts to 0.
    connect(EdtPedido, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int n = text.toInt();
        const report::RowSet& rows = Grid->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, QStringLiteral("nped")).toInt() == n) Grid->setCurrentRow(r);
    });
    // The grid reports -1 when it is empty, which blanks the value label.
    connect(Grid, &core::QueryGrid::currentRowChanged, this, [this](int r) {
        LblValor->setText(r < 0 ? QString() : Money::fromVariant(Grid->rows().value(r, QStringLiteral("vlped"))).toDisplay(2));
    });
    connect(Grid, &core::QueryGrid::activated, this, [this] { Alterar(); });
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmInc_Escola::Alterar);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(EdtAluno, &QLineEdit::textChanged, this, &TFrmInc_Escola::showStudent);
    connect(BtnAluno, &QToolButton::clicked, this, &TFrmInc_Escola::BtnAlunoClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmInc_Escola::Confirmar);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmInc_Escola::Cancelar);
}

// Only the first show queries. Later shows keep the rows and the done set as they were.
void TFrmInc_Escola::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_filtered) {
        m_filtered = true;
        Filtrar();
    }
}

bool TFrmInc_Escola::onRecordPage() const { return PageControl->currentIndex() == 1; }

// Combo index 1 is a sale. Every other index is treated as a budget.
SchoolOrderKind TFrmInc_Escola::kind() const {
    return CbOperacao->currentIndex() == 1 ? SchoolOrderKind::Venda : SchoolOrderKind::Orcamento;
}

void TFrmInc_Escola::Filtrar() {
    m_rows = OrdersWithoutSchool(m_ctx, kind(), EdtData->date());
    m_done.clear();
    showRows();
}

// Rebuilds the grid from m_rows, leaving m_rows untouched. Each order whose nped is in m_done is
// skipped. The count label and the selection of the first row follow what is actually shown.
void TFrmInc_Escola::showRows() {
    report::RowSet shown(m_rows.columns());
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (!m_done.contains(m_rows.value(r, QStringLiteral("nped")).toInt())) shown.addRow(m_rows.rowMap(r));
    Grid->setRows(shown);
    LblQtde->setText(QStringLiteral("Qtde: %1").arg(shown.rowCount()));
    if (shown.rowCount() > 0) Grid->setCurrentRow(0);
}

// Does nothing when no row is selected. The record holds every column read by the filter,
// including vloutros, obs and cliforn, which the grid does not display. School and student are
// cleared so that a previous order's choice is not carried over.
void TFrmInc_Escola::Alterar() {
    if (Grid->currentRow() < 0) return;
    m_order = Grid->currentRecord();
    const int nped = m_order.value(QStringLiteral("nped")).toInt();
    LblPedido->setText(QString::number(nped));
    LblData->setText(m_order.value(QStringLiteral("dtped")).toDate().toString(QStringLiteral("dd/MM/yy")));
    LblCliente->setText(m_order.value(QStringLiteral("nome")).toString());
    LblTotal->setText(Money::fromVariant(m_order.value(QStringLiteral("vlped"))).toDisplay(2));
    LblFrete->setText(Money::fromVariant(m_order.value(QStringLiteral("vloutros"))).toDisplay(2));
    MemObs->setPlainText(m_order.value(QStringLiteral("obs")).toString());
    GrdItens->setRows(OrderItemsWithTitles(m_ctx.db(), kind(), nped));
    EdtEscola->clear();
    EdtAluno->clear();
    PageControl->setCurrentIndex(1);
    EdtEscola->codeEdit()->setFocus();
}

// Runs on every edit of the student number. The label is cleared first, so a non-number, zero, or
// a student not found for this customer leaves it empty. Confirmar relies on that empty label.
void TFrmInc_Escola::showStudent() {
    bool ok = false;
    const int n = EdtAluno->text().trimmed().toInt(&ok);
    LblAluno->clear();
    if (!ok || n <= 0) return;
    // The student is looked up under the order's customer (cliforn), not under the school.
    const auto s = core::OpenStudent(m_ctx.db(), m_order.value(QStringLiteral("cliforn")).toString(), n);
    if (s) LblAluno->setText(s->nome + QStringLiteral(" / ") + s->serie);
}

void TFrmInc_Escola::BtnAlunoClick() {
    // The student picker is filtered by school code, so a valid school is required before it can
    // open.
    if (!EdtEscola->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgSelecioneEscola);
        return;
    }
    const auto s = parties::PickStudent(m_ctx, this, m_order.value(QStringLiteral("cliforn")).toString(), EdtEscola->code(),
                                        QStringLiteral("Cliente: ") + m_order.value(QStringLiteral("nome")).toString(),
                                        QStringLiteral("Escola: ") + EdtEscola->name());
    if (s) EdtAluno->setText(QString::number(s->nreg));
}

void TFrmInc_Escola::Confirmar() {
    // Only what was found is written: a school code that is no school, or a student number the
    // customer does not have, is left out.
    const QString school = EdtEscola->isValid() ? EdtEscola->code() : QString();
    // The typed student number is used only when showStudent found that student and filled the
    // label.
    const int student = LblAluno->text().isEmpty() ? 0 : EdtAluno->text().trimmed().toInt();
    // At least one of school or student must be present before anything is written.
    if (school.isEmpty() && student == 0) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgSelecioneEscola);
        return;
    }
    // The write identifies the order by its site number and customer code, not by nped.
    AssignSchoolToWebOrder(m_ctx.db(), kind(), m_order.value(QStringLiteral("nsite")).toInt(), m_order.value(QStringLiteral("cliforn")).toString(),
                           school, student);
    // The order is marked done by nped, so showRows hides it from the grid without a new query.
    m_done.insert(m_order.value(QStringLiteral("nped")).toInt());
    showRows();
    PageControl->setCurrentIndex(0);
}

// Returns to the list without writing anything. m_order is overwritten by the next Alterar.
void TFrmInc_Escola::Cancelar() { PageControl->setCurrentIndex(0); }

}  // namespace zc::schools
