/*
 * Shows the queue of lines still to be ordered for the session's branch. The buyer can filter it,
 * type new rows and mark rows, and the marked rows become a supplier order or, with vOP "X", a
 * branch order. m_rows holds the whole queue as ReadSupplierOrderQueue returns it, and marks live
 * only there. m_shown maps each grid row to its index in m_rows after filtering, and every grid
 * action goes through that map. Pesquisar fills m_found, which BtnIncluirClick needs before it
 * adds a row and rereads. BtnPedidoClick gathers the marked rows into a SupplierOrderRequest for
 * RunSupplierOrder. The destructor resets the session's vNPED to 0.
 */
#include "purchasing/forms/FrmAxPed.h"

#include "catalog/forms/FrmPosEst.h"
#include "catalog/forms/ProductRegisterHook.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/SingleValueLookups.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "platform/report/RowSet.h"
#include "purchasing/forms/PurchasingLookups.h"
#include "stock/forms/FrmFichaLv.h"
#include "stock/forms/ProductPick.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zc::purchasing {

namespace {

// This text is shown in LblEditora when no valid publisher/supplier is chosen.
const QString kAxPedAll = QStringLiteral("Todas as editoras/fornecedores");
// The mark shown in the "Bx" column of a marked row.
const QString kAxPedMark = QStringLiteral("\u2714");

QPushButton* axPedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TFrmAxPed::TFrmAxPed(core::AppContext& ctx, const QString& vOP, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_op(vOP) {
    setObjectName(QStringLiteral("TFrmAxPed"));
    setWindowTitle(QStringLiteral("Itens sem pedido"));
    const bool branchMode = m_op == QLatin1String("X");
    const QString filial = ctx.session().vFilial;
    LblProcesso = new QLabel(branchMode ? QStringLiteral("Filiais - Itens sem Pedido") : QStringLiteral("Fornecedores - Itens sem pedido"), this);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));

    // Filter.
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    LblEditora = new QLabel(kAxPedAll, this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    EdtSecao = new core::CodeTableLookup(ctx.db(), QStringLiteral("secao"), QStringLiteral("Seções"), this, 3);
    EdtSecao->setObjectName(QStringLiteral("EdtSecao"));
    BtnFiltrar = axPedButton(this, "BtnFiltrar", QStringLiteral("F&iltrar"));
    BtnLimpar = axPedButton(this, "BtnLimpar", QStringLiteral("&Limpar"));

    // Entry of a row.
    EdtCod = new QLineEdit(this);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtAutor = new QLineEdit(this);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    EdtTit = new QLineEdit(this);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    BtnPesq = axPedButton(this, "BtnPesq", QStringLiteral("&Pesquisar"));
    EdtFilial = NewBranchPartyLookup(ctx, this);
    EdtFilial->setObjectName(QStringLiteral("EdtFilial"));
    // New rows default to the session's branch.
    EdtFilial->setCode(filial);
    // Only an administrator orders for another branch, and only supplier orders.
    EdtFilial->setEnabled(!branchMode && core::UserHasRight(ctx.db(), ctx.session().vUsuario, QStringLiteral("admin")));
    EdtQtde = new QSpinBox(this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    // The minimum of 1 keeps a typed row from having a quantity of 0.
    EdtQtde->setRange(1, 99999);
    EdtPrUnit = new core::MoneyEdit(this);
    EdtPrUnit->setObjectName(QStringLiteral("EdtPrUnit"));
    BtnIncluir = axPedButton(this, "BtnIncluir", QStringLiteral("&Incluir"));

    // Party of the order.
    EdtForn = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    EdtFil = NewBranchPartyLookup(ctx, this);
    EdtFil->setObjectName(QStringLiteral("EdtFil"));
    // The filter leaves the session's own branch out of the branch list, so a branch cannot be
    // chosen to order from itself.
    EdtFil->setFilter(QStringLiteral("codigo <> :atual"), {{QStringLiteral(":atual"), filial}});
    // Just one party field is shown for the mode; both sit in the same grid cell below.
    EdtForn->setVisible(!branchMode);
    EdtFil->setVisible(branchMode);
    LblForn = new QLabel(this);
    LblForn->setObjectName(QStringLiteral("LblForn"));
    LblFatMin = new QLabel(this);
    LblFatMin->setObjectName(QStringLiteral("LblFatMin"));

    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    using report::col;
    std::vector<report::ReportColumn> cols = {col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60),
                                              col(QStringLiteral("shortn"), QStringLiteral("Editora"), 60),
                                              col(QStringLiteral("author"), QStringLiteral("Autor"), 140),
                                              col(QStringLiteral("title"), QStringLiteral("Título"), 0),
                                              col(QStringLiteral("edition"), QStringLiteral("Ed"), 30),
                                              col(QStringLiteral("fornec"), QStringLiteral("Fornec"), 60),
                                              col(QStringLiteral("filial"), QStringLiteral("Fi"), 30),
                                              col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer(),
                                              col(QStringLiteral("estfil"), QStringLiteral("EstFil"), 50).right(),
                                              col(QStringLiteral("prunit"), QStringLiteral("Preço"), 70).money(),
                                              col(QStringLiteral("bx"), QStringLiteral("Bx"), 25).center()};
    // In priority mode the date column is put before the last ("Bx") column. The row set always
    // carries dtpedorc; only this list decides whether it is seen.
    if (priorityOrder) cols.insert(cols.end() - 1, col(QStringLiteral("dtpedorc"), QStringLiteral("Dt Pedido"), 70).date());
    Grid->setColumns(cols);
    Grid->model()->rowForeground = [this](int row) {
        // The grid row is mapped through m_shown, so a row with priority 1 is red whatever filter
        // is on.
        return row < m_shown.size() && m_rows[m_shown[row]].priori == 1 ? QColor(Qt::red) : QColor();
    };

    BtnCodBarras = axPedButton(this, "BtnCodBarras", QStringLiteral("&Cod Barras"));
    BtnHistorico = axPedButton(this, "BtnHistorico", QStringLiteral("&Histórico"));
    BtnEstFornec = axPedButton(this, "BtnEstFornec", QStringLiteral("Est &Fornec"));
    BtnTodos = axPedButton(this, "BtnTodos", QStringLiteral("&Todos"));
    BtnExcluir = axPedButton(this, "BtnExcluir", QStringLiteral("E&xcluir"));
    BtnPedido = axPedButton(this, "BtnPedido", QStringLiteral("&Pedido"));
    BtnSair = axPedButton(this, "BtnSair", QStringLiteral("&Sair"));
    BtnEstFiliais = axPedButton(this, "BtnEstFiliais", QStringLiteral("Est Fi&liais"));
    // The outside suppliers' stock service is not part of this installation.
    BtnEstFornec->setEnabled(false);
    BtnEstFornec->setToolTip(QStringLiteral("Consulta de estoque do fornecedor não disponível nesta instalação"));

    Qtde = new QLabel(QStringLiteral("0"), this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    Total = new QLabel(QStringLiteral("0,00"), this);
    Total->setObjectName(QStringLiteral("Total"));

    auto* top = new QGridLayout;
    top->addWidget(LblProcesso, 0, 0, 1, 6);
    top->addWidget(new QLabel(QStringLiteral("Editora/Fornecedor:"), this), 1, 0);
    top->addWidget(EdtEdit, 1, 1);
    top->addWidget(LblEditora, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Seção:"), this), 1, 3);
    top->addWidget(EdtSecao, 1, 4);
    auto* fb = new QHBoxLayout;
    fb->addWidget(BtnFiltrar);
    fb->addWidget(BtnLimpar);
    top->addLayout(fb, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("#Livro/ISBN"), this), 2, 0);
    top->addWidget(EdtCod, 2, 1);
    top->addWidget(new QLabel(QStringLiteral("Autor"), this), 2, 2);
    top->addWidget(EdtAutor, 2, 3);
    top->addWidget(new QLabel(QStringLiteral("Título"), this), 2, 4);
    top->addWidget(EdtTit, 2, 5);
    top->addWidget(BtnPesq, 2, 6);
    top->addWidget(new QLabel(QStringLiteral("Filial"), this), 3, 0);
    top->addWidget(EdtFilial, 3, 1);
    top->addWidget(new QLabel(QStringLiteral("Qtde"), this), 3, 2);
    top->addWidget(EdtQtde, 3, 3);
    top->addWidget(new QLabel(QStringLiteral("Preço"), this), 3, 4);
    top->addWidget(EdtPrUnit, 3, 5);
    top->addWidget(BtnIncluir, 3, 6);
    top->addWidget(new QLabel(QStringLiteral("Pedir para:"), this), 4, 0);
    top->addWidget(EdtForn, 4, 1);
    top->addWidget(EdtFil, 4, 1);
    top->addWidget(LblForn, 4, 2, 1, 2);
    top->addWidget(LblFatMin, 4, 4, 1, 2);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    totals->addWidget(Qtde);
    totals->addWidget(new QLabel(QStringLiteral("Total:"), this));
    totals->addWidget(Total);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BtnCodBarras, BtnHistorico, BtnEstFornec, BtnEstFiliais, BtnTodos, BtnExcluir, BtnPedido, BtnSair})
        bar->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Grid, 1);
    lay->addLayout(totals);
    lay->addLayout(bar);
    resize(1000, 600);

    connect(EdtEdit, &core::LookupField::changed, this, [this] {
        LblEditora->setText(EdtEdit->isValid() ? EdtEdit->name() : kAxPedAll);
    });
    // The label shows the party's name when the code is valid. In supplier mode the minimum
    // billing is read by a separate query, and the label is set only when OpenSupplierByCode also
    // finds the supplier.
    auto showParty = [this] {
        core::LookupField* f = m_op == QLatin1String("X") ? EdtFil : EdtForn;
        LblForn->setText(f->isValid() ? f->name() : QString());
        LblFatMin->clear();
        if (m_op != QLatin1String("X") && f->isValid()) {
            const auto party = core::OpenSupplierByCode(m_ctx.db(), f->code());
            const Money fatmin = Money::fromVariant(m_ctx.db().scalar(
                QStringLiteral("SELECT fatmin FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), f->code()}}));
            if (party) LblFatMin->setText(QStringLiteral("Fat Mínimo: ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(fatmin.toDouble(), 'f', 2));
        }
    };
    connect(EdtForn, &core::LookupField::changed, this, showParty);
    connect(EdtFil, &core::LookupField::changed, this, showParty);
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmAxPed::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmAxPed::BtnLimparClick);
    connect(BtnPesq, &QPushButton::clicked, this, &TFrmAxPed::Pesquisar);
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit}) connect(e, &QLineEdit::returnPressed, this, &TFrmAxPed::Pesquisar);
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmAxPed::BtnIncluirClick);
    // editingFinished also fires when focus leaves the box. The hasFocus check means only Enter
    // adds the row, not a click elsewhere.
    connect(EdtQtde, &QSpinBox::editingFinished, this, [this] {
        if (EdtQtde->hasFocus()) BtnIncluirClick();
    });
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmAxPed::BtnExcluirClick);
    connect(BtnTodos, &QPushButton::clicked, this, &TFrmAxPed::BtnTodosClick);
    connect(BtnPedido, &QPushButton::clicked, this, &TFrmAxPed::BtnPedidoClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    // Activating a grid row marks or unmarks it.
    connect(Grid, &core::QueryGrid::activated, this, [this](int row) { ToggleMark(row); });
    connect(BtnCodBarras, &QPushButton::clicked, this, [this] {
        if (const QueueRow* r = currentQueueRow()) QApplication::clipboard()->setText(r->isbn1);
    });
    connect(BtnHistorico, &QPushButton::clicked, this, [this] {
        if (const QueueRow* r = currentQueueRow()) stock::OpenProductHistory(m_ctx, this, r->nbook, r->title, r->author);
    });
    connect(BtnEstFiliais, &QPushButton::clicked, this, [this] {
        const QueueRow* r = currentQueueRow();
        if (!r) return;
        const auto rows = stock::SearchProductRows(m_ctx, this, r->nbook, QString(), QString(), QStringLiteral("H"));
        if (!rows.isEmpty()) catalog::ShowBranchStock(m_ctx, rows.front(), this);
    });

    Reler();
}

TFrmAxPed::~TFrmAxPed() { m_ctx.session().vNPED = 0; }

void TFrmAxPed::Reler() {
    m_rows = ReadSupplierOrderQueue(m_ctx, priorityOrder);
    BtnTodos->setText(QStringLiteral("&Todos"));
    showRows();
}

// A publisher/supplier code matches either the row's publisher or its supplier. The section is
// checked only when there is no code, and BtnFiltrarClick never sets both.
bool TFrmAxPed::passes(const QueueRow& r) const {
    if (!m_filterCode.isEmpty()) return r.publisher == m_filterCode || r.supplier == m_filterCode;
    if (!m_filterSection.isEmpty()) return r.cst == m_filterSection;
    return true;
}

// The selection is restored by grid position, not by row, so after a filter change it can land on
// a different row.
void TFrmAxPed::showRows() {
    const int keep = Grid->currentRow();
    m_shown.clear();
    report::RowSet set(QStringList{QStringLiteral("nbook"), QStringLiteral("shortn"), QStringLiteral("author"),
                                   QStringLiteral("title"), QStringLiteral("edition"), QStringLiteral("fornec"),
                                   QStringLiteral("filial"), QStringLiteral("qtde"), QStringLiteral("estfil"),
                                   QStringLiteral("prunit"), QStringLiteral("dtpedorc"), QStringLiteral("bx")});
    for (int i = 0; i < m_rows.size(); ++i) {
        const QueueRow& r = m_rows[i];
        if (!passes(r)) continue;
        m_shown << i;
        set.addRow(QVector<QVariant>{r.nbook, r.shortn, r.author, r.title, r.edition, r.fornec, r.filial, r.qtde,
                                     r.estfil > 0 ? QVariant(r.estfil) : QVariant(QString()), QVariant::fromValue(r.prunit),
                                     r.dtpedorc, r.marked ? kAxPedMark : QString()});
    }
    Grid->setRows(set);
    if (keep >= 0 && keep < m_shown.size()) Grid->setCurrentRow(keep);
    else if (!m_shown.isEmpty()) Grid->setCurrentRow(0);
    showTotals();
}

// The totals count marked rows, including marked rows that the filter hides. For example, 2 ×
// 30.00 plus 1 × 15.50 gives a quantity of 3 and 75.50.
int TFrmAxPed::totalQtde() const {
    int n = 0;
    for (const QueueRow& r : m_rows)
        if (r.marked) n += r.qtde;
    return n;
}

Money TFrmAxPed::totalValor() const {
    Money v;
    for (const QueueRow& r : m_rows)
        if (r.marked) v += r.prunit * int64_t(r.qtde);
    return v;
}

void TFrmAxPed::showTotals() {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    Qtde->setText(br.toString(totalQtde()));
    Total->setText(br.toString(totalValor().toDouble(), 'f', 2));
}

// The pointer goes into m_rows and is no longer valid once m_rows changes, so callers copy the row
// before deleting or rereading.
const QueueRow* TFrmAxPed::currentQueueRow() const {
    const int row = Grid->currentRow();
    if (row < 0 || row >= m_shown.size()) return nullptr;
    return &m_rows[m_shown[row]];
}

void TFrmAxPed::ToggleMark(int shownIndex) {
    if (shownIndex < 0 || shownIndex >= m_shown.size()) return;
    QueueRow& r = m_rows[m_shown[shownIndex]];
    r.marked = !r.marked;
    showRows();
    // showRows may have moved the selection, so it is put back on the toggled row.
    Grid->setCurrentRow(shownIndex);
}

// The button's caption holds its state. Marking affects only the rows shown, while unmarking
// clears every row, hidden ones included.
void TFrmAxPed::BtnTodosClick() {
    const bool mark = BtnTodos->text() == QLatin1String("&Todos");
    for (int i : m_shown) m_rows[i].marked = mark;
    if (!mark)
        for (QueueRow& r : m_rows) r.marked = false;
    BtnTodos->setText(mark ? QStringLiteral("&Desm.") : QStringLiteral("&Todos"));
    showRows();
}

void TFrmAxPed::BtnFiltrarClick() {
    // With both fields empty the current filter stays. When no row passes the new filter, the
    // warning is shown and the filter is dropped, so the full list returns.
    if (EdtEdit->isEmpty() && EdtSecao->isEmpty()) return;
    m_filterCode = EdtEdit->code();
    m_filterSection = m_filterCode.isEmpty() ? EdtSecao->code() : QString();
    showRows();
    if (m_shown.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Não existem itens com estes critérios"));
        m_filterCode.clear();
        m_filterSection.clear();
        showRows();
    }
}

void TFrmAxPed::BtnLimparClick() {
    EdtEdit->clear();
    EdtSecao->clear();
    LblEditora->setText(QStringLiteral("Todas as Editoras/Fornecedores"));
    m_filterCode.clear();
    m_filterSection.clear();
    showRows();
}

void TFrmAxPed::Pesquisar() {
    QString code = EdtCod->text().trimmed();
    // "GERAR", in any case, from a user with the "cadliv" right registers a new product and uses
    // its code. An empty code from that registration ends the search.
    if (code.toUpper() == QLatin1String("GERAR") &&
        core::UserHasRight(m_ctx.db(), m_ctx.session().vUsuario, QStringLiteral("cadliv"))) {
        code = catalog::RegisterProductForCounter(m_ctx, this);
        EdtCod->setText(code);
        if (code.isEmpty()) return;
    }
    m_found = stock::SearchAndPickProduct(m_ctx, this, code, EdtAutor->text().trimmed(), EdtTit->text().trimmed(), QString());
    // When nothing is picked, m_found stays empty and the focus goes back to the code.
    if (!m_found) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(m_found->nbook);
    EdtAutor->setText(m_found->author);
    EdtTit->setText(m_found->title);
    // The price field is filled from the found product's list price, discount and currency, and it
    // can still be edited before inclusion.
    EdtPrUnit->setValue(QueueTypedPrice(m_ctx, m_found->list, m_found->disc, m_found->moeda));
    EdtQtde->setFocus();
}

void TFrmAxPed::BtnIncluirClick() {
    const QString typed = EdtCod->text().trimmed();
    if (typed.isEmpty()) return;
    // The typed code must be the found product's nbook or ISBN. Otherwise the search runs again,
    // so a code edited after a search cannot be saved with another product's data.
    if (!m_found || (typed != m_found->nbook && typed != m_found->isbn1)) {
        // A code typed without a search: look it up now, so the row is always a product that exists.
        Pesquisar();
        if (!m_found) return;
    }
    QueueEntry e;
    e.nbook = m_found->nbook;
    e.publisher = m_found->publisher;
    e.moeda = m_found->moeda;
    e.list = m_found->list;
    e.filial = EdtFilial->code();
    e.qtde = EdtQtde->value();
    e.prunit = EdtPrUnit->value();
    e.typedCode = typed;
    AddSupplierOrderQueueRow(m_ctx, e);
    // After the row is added, the queue is reread, which clears the marks. The entry fields are
    // then reset. m_found is cleared, so the next inclusion needs a new search.
    Reler();
    EdtCod->clear();
    EdtTit->clear();
    EdtAutor->clear();
    EdtQtde->setValue(1);
    EdtPrUnit->setValue(Money());
    m_found.reset();
    EdtCod->setFocus();
}

void TFrmAxPed::BtnExcluirClick() {
    const QueueRow* r = currentQueueRow();
    if (!r) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Confirma a exclusão deste ítem?"))) return;
    // The row is copied first, because removing it from m_rows would leave the pointer invalid.
    const QueueRow row = *r;
    DeleteSupplierOrderQueueRow(m_ctx, row.nreg, row.nbook, row.qtde);
    // Only the local copy with that nreg is removed, and the queue is not reread, so the marks on
    // the other rows stay.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].nreg == row.nreg) {
            m_rows.removeAt(i);
            break;
        }
    showRows();
}

void TFrmAxPed::BtnPedidoClick() {
    // Nothing happens while no row is marked.
    if (totalQtde() == 0) return;
    const bool branchMode = m_op == QLatin1String("X");
    core::LookupField* party = branchMode ? EdtFil : EdtForn;
    if (!party->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"),
                          branchMode ? QStringLiteral("Selecione a filial antes de continuar")
                                     : QStringLiteral("Selecione o fornecedor antes de continuar"));
        party->codeEdit()->setFocus();
        return;
    }
    SupplierOrderRequest req;
    req.branchOrder = branchMode;
    req.party = party->code();
    req.origin = QStringLiteral("ItSemPed");
    req.loadStoredLines = true;
    // A negative answer from AskOpenOrder stops the order. Otherwise its value goes into openNped,
    // with the open order's date when there is one.
    const int open = AskOpenOrder(m_ctx, this, req.party, m_op, QStringLiteral("Este fornecedor/filial possui pedido aberto"), &req.openDate);
    if (open < 0) return;
    req.openNped = open;
    // Lines are built in the order of m_rows from every marked row, including marked rows the
    // filter hides.
    for (const QueueRow& r : m_rows)
        if (r.marked) req.lines.push_back(QueueOrderLine(m_ctx, r, branchMode));
    const bool saved = RunSupplierOrder(m_ctx, this, openOrder, req);
    // Only a saved order rereads the queue and clears the party. The filter is dropped in either
    // case.
    if (saved) {
        Reler();
        EdtForn->clear();
        EdtFil->clear();
        LblForn->clear();
        LblFatMin->clear();
    }
    m_filterCode.clear();
    m_filterSection.clear();
    showRows();
}

}  // namespace zc::purchasing
