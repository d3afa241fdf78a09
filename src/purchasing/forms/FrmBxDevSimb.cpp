/*
 * Builds and runs the symbolic-return write-off dialog. Filtrar loads the pending documents of the
 * typed supplier into m_rows and resets m_marks to one false flag per row. Each showRows then
 * draws a copy of m_rows whose "baixa" column is rewritten from m_marks. Marks change one row at a
 * time (Enter or double click) or all at once through the Marca button, whose caption also holds
 * the toggle's state. Baixar sends the order numbers of the marked rows to WriteOffSymbolicReturns
 * and clears the list only if that succeeds; m_open blocks marking until a Filtrar has run.
 */
#include "purchasing/forms/FrmBxDevSimb.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/RowSetModel.h"
#include "platform/db/DbError.h"
#include "purchasing/SymbolicReturnWriteOff.h"
#include "purchasing/forms/PurchasingFormParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::purchasing {

namespace {

// Caption of the confirmation and error boxes of the write-off.
const QString kBxCaption = QStringLiteral("Baixa de Devoluções Simbólicas");
// BtnMarcaClick compares the button's text with kUnmarkAll to decide what the next click does, so
// these two captions are also the toggle's state.
const QString kMarkAll = QStringLiteral("&Marca todos");
const QString kUnmarkAll = QStringLiteral("&Desmarcar");

}  // namespace

TFrmBxDevSimb::TFrmBxDevSimb(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmBxDevSimb"));
    setWindowTitle(QStringLiteral("Baixa de Devolução Simbólica"));
    auto* lay = new QVBoxLayout(this);
    LblTitulo = new QLabel(QStringLiteral("Baixa Devolução Simbólica"), this);
    QFont bold = LblTitulo->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    LblTitulo->setFont(bold);
    lay->addWidget(LblTitulo);

    auto* top = new QHBoxLayout;
    DBCF = new QLineEdit(this);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->setMaxLength(8);
    DBCF->setMaximumWidth(90);
    DBCF->setToolTip(QStringLiteral("Digite o código da Editora/Fornecedor"));
    BtnF = new QPushButton(QStringLiteral("&F"), this);
    LblCF = new QLabel(QStringLiteral("Todos os fornecedores"), this);
    LblCF->setObjectName(QStringLiteral("LblCF"));
    top->addWidget(new QLabel(QStringLiteral("Fornecedor:"), this));
    top->addWidget(DBCF);
    top->addWidget(BtnF);
    top->addWidget(LblCF, 1);
    lay->addLayout(top);

    m_model = new core::RowSetModel(this);
    m_model->setColumns({report::col("dtped", QStringLiteral("Data"), 70).date(),
                         report::col("nped", QStringLiteral("Pedido"), 60).integer(),
                         report::col("nome", QStringLiteral("Fornecedor")),
                         report::col("nf", QStringLiteral("NF"), 60).integer(),
                         report::col("vlped", QStringLiteral("Valor"), 80).money(),
                         report::col("baixa", QStringLiteral("Bx"), 30).center().text([](const report::RowRef& r) {
                             return r.text(QStringLiteral("baixa")) == QLatin1String("S") ? QStringLiteral("✓") : QString();
                         })});
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    // The filter lets Enter on the grid toggle the current row's mark instead of going to the
    // dialog.
    Grid->installEventFilter(this);
    lay->addWidget(Grid, 1);

    auto* buttons = new QHBoxLayout;
    BtnFiltrar = new QPushButton(QStringLiteral("F&iltrar"), this);
    BtnMarca = new QPushButton(kMarkAll, this);
    BtnBaixar = new QPushButton(QStringLiteral("&Baixar"), this);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    // Marking waits for a loaded list, and writing off waits for a mark.
    BtnMarca->setEnabled(false);
    BtnBaixar->setEnabled(false);
    buttons->addStretch();
    for (QPushButton* b : {BtnFiltrar, BtnMarca, BtnBaixar, BtnSair}) {
        // With autoDefault off, no button becomes the dialog's default, so Enter in the code box
        // clicks none of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    resize(640, 420);

    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    connect(BtnF, &QPushButton::clicked, this, [this] { BtnFClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnMarca, &QPushButton::clicked, this, [this] { BtnMarcaClick(); });
    connect(BtnBaixar, &QPushButton::clicked, this, [this] { BtnBaixarClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, [this] { ToggleMark(); });
}

bool TFrmBxDevSimb::eventFilter(QObject* obj, QEvent* e) {
    // Only Return or Enter pressed on the grid is consumed; every other event goes on to QDialog.
    if (obj == Grid && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ToggleMark();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmBxDevSimb::DBCFChange() {
    const QString code = DBCF->text().trimmed();
    // Codes of up to five characters are not looked up and leave the label unchanged; for example,
    // "00123" does nothing, while "001234" looks up party kind "F" and shows its name, or clears
    // the label if none is found.
    if (code.size() <= 5) return;
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("F"), code);
    LblCF->setText(party ? party->nome : QString());
}

void TFrmBxDevSimb::BtnFClick() {
    // PickSupplier gives a code and name pair, or nothing on cancel.
    const auto picked = PickSupplier(m_ctx, this);
    if (!picked) return;
    DBCF->setText(picked->first);
    // Set after the text, because setText has already run DBCFChange; this way the picker's name
    // is the one left showing.
    LblCF->setText(picked->second);
    DBCF->setFocus();
}

void TFrmBxDevSimb::showRows(int current) {
    // A fresh row set with the same columns, so m_rows keeps its loaded values and only the
    // displayed "baixa" column carries "S" for marked rows.
    report::RowSet shown(m_rows.columns());
    const int baixa = m_rows.indexOf(QStringLiteral("baixa"));
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QVector<QVariant> v = m_rows.row(r);
        v[baixa] = m_marks[size_t(r)] ? QStringLiteral("S") : QString();
        shown.addRow(std::move(v));
    }
    m_model->setRows(std::move(shown));
    // Reselects the row the user was on so a toggle keeps the cursor in place; an out-of-range
    // index, such as 0 on an empty list, selects nothing.
    if (current >= 0 && current < m_model->rowCount()) Grid->selectRow(current);
}

void TFrmBxDevSimb::BtnFiltrarClick() {
    // The wait cursor is restored before a load error is rethrown, so it is never left on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_rows = PendingSymbolicReturns(m_ctx, DBCF->text().trimmed());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The mark starts as the document's status, which is never "S" for a pending return.
    m_marks.assign(size_t(m_rows.rowCount()), false);
    m_open = true;
    showRows(0);
    BtnMarca->setEnabled(!m_rows.isEmpty());
    if (m_rows.isEmpty())
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem Devoluções Simbólicas pendentes para este fornecedor"));
    // The caption goes back to kMarkAll, so the next Marca click marks every freshly unmarked row.
    BtnMarca->setText(kMarkAll);
}

void TFrmBxDevSimb::ToggleMark() {
    if (!m_open || m_rows.isEmpty()) return;
    // With no current index, the first row is toggled.
    const int r = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0;
    m_marks[size_t(r)] = !m_marks[size_t(r)];
    // Only a new mark enables Baixar; removing a mark does not disable it here.
    if (m_marks[size_t(r)]) BtnBaixar->setEnabled(true);
    showRows(r);
}

void TFrmBxDevSimb::BtnMarcaClick() {
    // With no loaded list, the click only resets the caption.
    if (!m_open) {
        BtnMarca->setText(kMarkAll);
        return;
    }
    // When the caption is anything but kUnmarkAll, the click marks all rows. Two clicks therefore
    // mark everything and then clear it, enabling and then disabling Baixar.
    const bool mark = BtnMarca->text() != kUnmarkAll;
    BtnMarca->setText(mark ? kUnmarkAll : kMarkAll);
    BtnBaixar->setEnabled(mark);
    m_marks.assign(m_marks.size(), mark);
    showRows(0);
}

void TFrmBxDevSimb::BtnBaixarClick() {
    if (!core::askYesNo(this, kBxCaption, QStringLiteral("Confirma a baixa das Devoluções marcadas?"))) return;
    // Collects the "nped" value of each marked row, in grid order.
    std::vector<int> marked;
    const int nped = m_rows.indexOf(QStringLiteral("nped"));
    for (int r = 0; r < m_rows.rowCount(); ++r)
        if (m_marks[size_t(r)]) marked.push_back(m_rows.value(r, nped).toInt());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        WriteOffSymbolicReturns(m_ctx, marked);
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        // Nothing was written off: the list stays as it is, to try again.
        core::showMessage(this, core::MsgIcon::Critical, kBxCaption,
                          QStringLiteral("Não foi possível baixar as devoluções marcadas; nenhuma foi baixada.\n") + e.what());
        return;
    }
    QApplication::restoreOverrideCursor();
    // After a successful write-off the list is dropped and m_open is cleared, so a new Filtrar is
    // needed before marking again; the supplier code is kept.
    m_open = false;
    m_rows = report::RowSet();
    m_marks.clear();
    m_model->setRows(report::RowSet());
    BtnBaixar->setEnabled(false);
}

}  // namespace zc::purchasing
