/*
 * Lists the open items of branch orders between this branch and a chosen one, and cancels the
 * items the user marks. BtnFiltrarClick checks the branch and the end date, fetches rows through
 * PendingBranchItems into m_rows and clears every mark. showRows copies m_rows into a grid row set
 * with an extra "bx" column holding "X" for each marked row. Marks are row indexes into m_rows, so
 * they must be cleared whenever the rows are fetched again. BtnOKClick hands the sorted indexes,
 * the rows and the direction in force at filtering time to CancelPendingBranchItems, then closes
 * the dialog.
 */
#include "stock/forms/FrmBxFil.h"

#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/widgets/DateEdit.h"
#include "platform/db/Query.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "stock/BranchStock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::stock {

namespace {
// Caption of every message box on this screen.
const QString kBxCaption = QStringLiteral("Atenção!");
// Buttons are not auto-default, so Enter in the grid or a field does not press one of them.
QPushButton* bxButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TFrmBxFil::TFrmBxFil(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmBxFil"));
    setWindowTitle(QStringLiteral("Baixa/Cancelamento"));
    resize(860, 520);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Cancelamento de pendências de Filiais"), this));
    auto* top = new QGridLayout;
    EdtFilial = new QComboBox(this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    {
        // Candidate branches are the cliforn rows of type 'X', excluding the session's own branch.
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM cliforn WHERE tipo = 'X' AND codigo <> :here ORDER BY codigo"));
        q.bind(QStringLiteral(":here"), ctx.session().vFilial).exec();
        while (q.next()) EdtFilial->addItem(q.str(QStringLiteral("codigo")).trimmed(), q.str(QStringLiteral("nome")));
    }
    // No branch is selected at start, and BtnFiltrarClick refuses to list until one is chosen.
    EdtFilial->setCurrentIndex(-1);
    LblFilial = new QLabel(QStringLiteral("Todas as filiais"), this);
    LblFilial->setObjectName(QStringLiteral("LblFilial"));
    auto* origem = new QGroupBox(QStringLiteral("Origem das pendências"), this);
    auto* ov = new QVBoxLayout(origem);
    RbDeste = new QRadioButton(QStringLiteral("Deste local para Filial"), origem);
    RbDeste->setObjectName(QStringLiteral("RbDeste"));
    RbDeste->setChecked(true);
    RbDaFilial = new QRadioButton(QStringLiteral("Da Filial para este local"), origem);
    RbDaFilial->setObjectName(QStringLiteral("RbDaFilial"));
    ov->addWidget(RbDeste);
    ov->addWidget(RbDaFilial);
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    // The start date may stay empty, which leaves the period without a lower bound.
    EdtInicio->setAllowEmpty(true);
    EdtInicio->clear();
    EdtData = new core::DateEdit(this);
    EdtData->setObjectName(QStringLiteral("EdtData"));
    // The end date defaults to today as given by the server clock.
    EdtData->setDate(ctx.clock().pegaData());
    EdtCod = new QLineEdit(this);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtTit = new QLineEdit(this);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    BtnFiltrar = bxButton(this, "BtnFiltrar", QStringLiteral("&Filtrar"));
    top->addWidget(new QLabel(QStringLiteral("Filial"), this), 0, 0);
    top->addWidget(EdtFilial, 0, 1);
    top->addWidget(LblFilial, 0, 2);
    top->addWidget(origem, 0, 3, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Período"), this), 1, 0);
    auto* per = new QHBoxLayout;
    per->addWidget(EdtInicio);
    per->addWidget(new QLabel(QStringLiteral("a"), this));
    per->addWidget(EdtData);
    top->addLayout(per, 1, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Código"), this), 2, 0);
    top->addWidget(EdtCod, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Título"), this), 2, 2);
    top->addWidget(EdtTit, 2, 3);
    top->addWidget(BtnFiltrar, 2, 4);
    root->addLayout(top);
    DBGrid1 = new core::QueryGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSearchVisible(false);
    DBGrid1->setToolTip(QStringLiteral("Clique 2 vezes ou tecle ENTER para baixar o ítem selecionado"));
    DBGrid1->setColumns({report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 70).date(),
                         report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60).integer(),
                         report::col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60),
                         report::col(QStringLiteral("author"), QStringLiteral("Autor"), 120),
                         report::col(QStringLiteral("title"), QStringLiteral("Título")),
                         report::col(QStringLiteral("edition"), QStringLiteral("Ed"), 40),
                         report::col(QStringLiteral("filial"), QStringLiteral("Fi"), 35),
                         report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 55).quantity(),
                         report::col(QStringLiteral("bx"), QStringLiteral("Bx"), 30).center()});
    root->addWidget(DBGrid1, 1);
    auto* bar = new QHBoxLayout;
    BtnMTodos = bxButton(this, "BtnMTodos", QStringLiteral("&Marca todos"));
    BtnOK = bxButton(this, "BtnOK", QStringLiteral("&Cancelar"));
    BtnOK->setToolTip(QStringLiteral("Cancela e grava as baixas/cancelamentos"));
    // Enabled only once a row is marked.
    BtnOK->setEnabled(false);
    BtnCancelar = bxButton(this, "BtnCancelar", QStringLiteral("&Sair"));
    bar->addWidget(BtnMTodos);
    bar->addStretch();
    bar->addWidget(BtnOK);
    bar->addWidget(BtnCancelar);
    root->addLayout(bar);

    // Index -1 means no selection and shows "Todas as filiais"; otherwise the branch name kept as
    // item data is shown.
    connect(EdtFilial, &QComboBox::currentIndexChanged, this, [this](int i) {
        LblFilial->setText(i >= 0 ? EdtFilial->itemData(i).toString() : QStringLiteral("Todas as filiais"));
    });
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmBxFil::BtnFiltrarClick);
    // Activating a row, by double-click or Enter as the tooltip says, toggles its mark.
    connect(DBGrid1, &core::QueryGrid::activated, this, &TFrmBxFil::ToggleMark);
    connect(BtnMTodos, &QPushButton::clicked, this, &TFrmBxFil::BtnMTodosClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmBxFil::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmBxFil::BtnFiltrarClick() {
    if (EdtFilial->currentIndex() < 0) {
        core::showMessage(this, core::MsgIcon::Warning, kBxCaption, kMsgSelecioneFilial);
        return;
    }
    if (!EdtData->isValid() || EdtData->isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kBxCaption, kMsgDataInvalida);
        EdtData->setFocus();
        return;
    }
    PendingBranchFilter f;
    f.branch = EdtFilial->currentText();
    f.fromHere = RbDeste->isChecked();
    // An invalid or empty start date becomes a null QDate, meaning no start limit.
    f.from = EdtInicio->isValid() && !EdtInicio->isEmpty() ? EdtInicio->date() : QDate();
    f.to = EdtData->date();
    f.code = EdtCod->text();
    f.title = EdtTit->text();
    m_rows = PendingBranchItems(m_ctx, f);
    // The direction is kept with the rows, so switching the radio buttons after filtering does not
    // change what BtnOKClick cancels.
    m_fromHere = f.fromHere;
    // A new list invalidates the old row indexes, so marks are dropped and the mark-all button
    // starts again from "mark".
    m_marked.clear();
    m_listed = true;
    BtnMTodos->setText(QStringLiteral("&Marca todos"));
    showRows();
    if (m_rows.rowCount() == 0) core::showMessage(this, core::MsgIcon::Information, kBxCaption, kMsgSemPendencias);
}

// The grid is rebuilt from scratch on every change to the marks; the current row is kept, falling
// back to row 0 when it no longer exists.
void TFrmBxFil::showRows() {
    const int current = DBGrid1->currentRow();
    QStringList cols = m_rows.columns();
    cols << QStringLiteral("bx");
    report::RowSet shown(cols);
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        QVector<QVariant> v;
        for (int c = 0; c < m_rows.columns().size(); ++c) v << m_rows.value(r, c);
        // With rows 0 and 2 marked, those rows show "X" in Bx and row 1 shows blank.
        v << (m_marked.contains(r) ? QStringLiteral("X") : QString());
        shown.addRow(v);
    }
    DBGrid1->setRows(shown);
    if (shown.rowCount() > 0) DBGrid1->setCurrentRow(current >= 0 && current < shown.rowCount() ? current : 0);
}

void TFrmBxFil::ToggleMark() {
    const int r = DBGrid1->currentRow();
    // Without a valid current row, such as on an empty grid, nothing is toggled.
    if (r < 0 || r >= m_rows.rowCount()) return;
    if (m_marked.contains(r)) {
        m_marked.remove(r);
    } else {
        m_marked.insert(r);
        BtnOK->setEnabled(true);
    }
    showRows();
}

void TFrmBxFil::BtnMTodosClick() {
    const bool markAll = BtnMTodos->text() == u"&Marca todos";
    // Before the first filter there are no rows to mark, so only the caption is reset.
    if (!m_listed) {
        BtnMTodos->setText(QStringLiteral("&Marca todos"));
        return;
    }
    m_marked.clear();
    if (markAll)
        for (int r = 0; r < m_rows.rowCount(); ++r) m_marked.insert(r);
    // OK follows the result: enabled after marking all, disabled after clearing.
    BtnOK->setEnabled(markAll);
    BtnMTodos->setText(markAll ? QStringLiteral("&Desmarcar") : QStringLiteral("&Marca todos"));
    showRows();
}

void TFrmBxFil::BtnOKClick() {
    // QSet has no order, so the indexes are sorted ascending before being passed on.
    QList<int> marked(m_marked.begin(), m_marked.end());
    std::sort(marked.begin(), marked.end());
    CancelPendingBranchItems(m_ctx, m_rows, marked, m_fromHere);
    accept();
}

}  // namespace zc::stock
