/*
 * Runs the product history card. A product is searched and picked, and BtnFiltrarClick then loads
 * a HistoryCard through ProductHistory and spreads it over four tabs: movements with per-kind
 * counters and filter toggles, pending supplier and branch orders, reservations, and a sales
 * history. Limpar resets the card and every view before each load, so nothing from an earlier
 * product stays on screen. showMovements rebuilds the movement grid from the loaded rows under the
 * chosen filter, and makeReport prints whichever tab is current. The two open functions show the
 * card either empty or with a product already loaded.
 */
#include "stock/forms/FrmFichaLv.h"

#include "stock/forms/ProductPick.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/ProductSearch.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/RowSetModel.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::stock {

namespace {

using report::col;

// Formats an integer with Brazilian digit grouping; for example, 1500 becomes "1.500".
QString qty(int v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v); }

// One movement kind with a counter and a filter toggle on the movements tab: the toggle's object
// name, the caption beside the counter, and the report heading used while that kind is filtered.
struct KindButton {
    MoveKind kind;
    const char* object;
    const char* caption;
    const char* heading;
};
// The order of this table is the order of the counter rows on screen.
const KindButton kKinds[] = {
    {MoveKind::Compra, "FiltraCompra", "Compras:", "Histórico/Ficha de Produtos Comprados"},
    {MoveKind::OutE, "FiltraOutE", "Entr/Dev Vd:", "Histórico/Ficha de Produtos - Outras Entradas"},
    {MoveKind::Venda, "FiltraVenda", "Vendas:", "Histórico/Ficha de Produtos Vendidos"},
    {MoveKind::OutS, "FiltraOutS", "Out. Saídas:", "Histórico/Ficha de Produtos - Outras Saídas"},
    {MoveKind::Doacao, "FiltraDoacao", "Doações:", "Histórico/Ficha de Doados"},
    {MoveKind::Exame, "FiltraExa", "Em Exame:", "Histórico/Ficha de Produtos - Em Exame"},
    {MoveKind::Cgr, "FiltraEv", "Congresso:", "Histórico/Ficha de Produtos em Congresso"},
    {MoveKind::Consig, "FiltraCsg", "Consignados:", "Histórico/Ficha de Produtos - Consignados"},
};

// A read-only grid that selects whole rows, hides row numbers and stretches its last column to the
// width.
QTableView* grid(QWidget* parent, const char* name, core::RowSetModel* model) {
    auto* v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
    return v;
}

}  // namespace

TFrmFichaLv::TFrmFichaLv(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setWindowTitle(QStringLiteral("Histórico/Ficha do Produto"));
    auto* host = new QWidget(this);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    criteria()->addRow(host);

    auto* search = new QHBoxLayout;
    // Each call adds a caption and an upper-case edit to the search row and returns the edit.
    auto edit = [&](const char* name, const QString& caption) {
        QLineEdit* e = UpperCaseEdit(host, name);
        search->addWidget(new QLabel(caption, host));
        search->addWidget(e);
        return e;
    };
    // Every button made here has auto-default turned off, so Enter in an edit is not taken as a
    // button press.
    auto button = [&](const char* name, const QString& text, QWidget* owner) {
        auto* b = new QPushButton(text, owner);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    EdtCod = edit("EdtCod", QStringLiteral("Código/ISBN"));
    EdtAutor = edit("EdtAutor", QStringLiteral("Autor"));
    EdtTit = edit("EdtTit", QStringLiteral("Título"));
    BtnPesq = button("BtnPesq", QStringLiteral("Pesquisar"), host);
    BtnFiltrar = button("BtnFiltrar", QStringLiteral("&Filtrar"), host);
    BtnLimpar = button("BtnLimpar", QStringLiteral("&Limpar"), host);
    for (QWidget* w : {static_cast<QWidget*>(BtnPesq), static_cast<QWidget*>(BtnFiltrar), static_cast<QWidget*>(BtnLimpar)})
        search->addWidget(w);
    lay->addLayout(search);
    auto* isbnRow = new QHBoxLayout;
    LblISBN = new QLabel(host);
    LblISBN->setObjectName(QStringLiteral("LblISBN"));
    BtnCopiaISBN = button("BtnCopiaISBN", QStringLiteral("Copiar"), host);
    BtnCopiaISBN->setToolTip(QStringLiteral("Copia ISBN para área de transferência (Ctrl + C)"));
    isbnRow->addWidget(LblISBN);
    isbnRow->addWidget(BtnCopiaISBN);
    isbnRow->addStretch();
    lay->addLayout(isbnRow);
    // The barcode line stays hidden until a searched product has a barcode.
    LblISBN->hide();
    BtnCopiaISBN->hide();

    PG = new QTabWidget(host);
    PG->setObjectName(QStringLiteral("PG"));
    lay->addWidget(PG, 1);

    // Movements.
    MovEst = new QWidget(PG);
    auto* mv = new QGridLayout(MovEst);
    EdtInicio = new core::DateEdit(MovEst);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(MovEst);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    BtnFiltrar2 = button("BtnFiltrar2", QStringLiteral("F&iltrar"), MovEst);
    LblSdoAnt = new QLabel(QStringLiteral("0"), MovEst);
    LblSdoAnt->setObjectName(QStringLiteral("LblSdoAnt"));
    auto* period = new QHBoxLayout;
    period->addWidget(EdtInicio);
    period->addWidget(EdtFim);
    period->addWidget(BtnFiltrar2);
    period->addStretch();
    period->addWidget(new QLabel(QStringLiteral("Saldo Anterior:"), MovEst));
    period->addWidget(LblSdoAnt);
    mv->addLayout(period, 0, 0, 1, 2);
    m_mov = new core::RowSetModel(this);
    GridMov = grid(MovEst, "GridMov", m_mov);
    mv->addWidget(GridMov, 1, 0);
    auto* counters = new QGridLayout;
    int r = 0;
    for (const KindButton& k : kKinds) {
        auto* lbl = new QLabel(QStringLiteral("0"), MovEst);
        // The counter's name is "Lbl" plus the toggle's name without its first six characters; for
        // example, FiltraCompra gives LblCompra and FiltraExa gives LblExa.
        lbl->setObjectName(QStringLiteral("Lbl") + QLatin1String(k.object).mid(6));
        auto* b = button(k.object, QStringLiteral("..."), MovEst);
        // Checkable so that the toggle shows the active filter; kindClicked keeps at most one kind
        // toggle checked.
        b->setCheckable(true);
        counters->addWidget(new QLabel(QString::fromUtf8(k.caption), MovEst), r, 0);
        counters->addWidget(lbl, r, 1);
        counters->addWidget(b, r, 2);
        // Both maps are keyed by kind, so Limpar, BtnFiltrarClick and kindClicked can reach each
        // kind's toggle and counter.
        m_filters.insert(k.kind, b);
        m_counts.insert(k.kind, lbl);
        const MoveKind kind = k.kind;
        connect(b, &QPushButton::clicked, this, [this, kind] { kindClicked(kind); });
        ++r;
    }
    mv->addLayout(counters, 1, 1);
    PG->addTab(MovEst, QStringLiteral("Mov. Estoque"));

    Pedidos = new QWidget(PG);
    auto* pl = new QVBoxLayout(Pedidos);
    m_ped = new core::RowSetModel(this);
    m_ped->setColumns({col("dtped", "Data", 70).date(), col("nome", "Fornecedor"), col("nped", "Pedido", 60).integer(),
                       col("filial", "Fi", 30), col("qtde", "Qtde", 50).quantity(), col("usuario", "Usuário", 70),
                       col("env", "St", 25)});
    GridPed = grid(Pedidos, "GridPed", m_ped);
    pl->addWidget(GridPed);
    LblTotalPed = new QLabel(Pedidos);
    LblTotalPed->setObjectName(QStringLiteral("LblTotalPed"));
    pl->addWidget(LblTotalPed);
    PG->addTab(Pedidos, QStringLiteral("Pedidos Fornecedor/Filial"));

    ResOrc = new QWidget(PG);
    auto* rl = new QVBoxLayout(ResOrc);
    m_res = new core::RowSetModel(this);
    m_res->setColumns({col("dtautoriza", "Dt Pedido", 70).date(), col("nome", "Nome"), col("origem", "Orig", 35),
                       col("nped", "Pedido", 60).integer(), col("qtde", "Qtde", 50).quantity(), col("usuario", "Usuário", 70)});
    GridRes = grid(ResOrc, "GridRes", m_res);
    rl->addWidget(GridRes);
    LblReservado = new QLabel(ResOrc);
    LblReservado->setObjectName(QStringLiteral("LblReservado"));
    LblSeparado = new QLabel(ResOrc);
    LblSeparado->setObjectName(QStringLiteral("LblSeparado"));
    rl->addWidget(LblReservado);
    rl->addWidget(LblSeparado);
    // The separated line is shown only when the session's vSfw equals "Tamblor".
    LblSeparado->setVisible(ctx.session().vSfw == QLatin1String("Tamblor"));
    PG->addTab(ResOrc, QStringLiteral("Reservas"));

    Histvd = new QWidget(PG);
    auto* hl = new QVBoxLayout(Histvd);
    m_hist = new core::RowSetModel(this);
    GridHist = grid(Histvd, "GridHist", m_hist);
    hl->addWidget(GridHist);
    PG->addTab(Histvd, QStringLiteral("Hist Vendas"));

    auto* bottom = new QHBoxLayout;
    TitEF = new QLabel(QStringLiteral("Vd E.Futura:"), host);
    LblVendaEF = new QLabel(QStringLiteral("0"), host);
    LblVendaEF->setObjectName(QStringLiteral("LblVendaEF"));
    FiltraEF = button("FiltraEF", QStringLiteral("..."), host);
    FiltraEF->setCheckable(true);
    BtnEstoque = button("BtnEstoque", QStringLiteral("Est &Filiais"), host);
    BtnEstoque->setToolTip(QStringLiteral("Estoque detalhado por filial"));
    LblDisp = new QLabel(QStringLiteral("0"), host);
    LblDisp->setObjectName(QStringLiteral("LblDisp"));
    bottom->addWidget(TitEF);
    bottom->addWidget(LblVendaEF);
    bottom->addWidget(FiltraEF);
    bottom->addStretch();
    bottom->addWidget(BtnEstoque);
    bottom->addWidget(new QLabel(QStringLiteral("Disponível"), host));
    bottom->addWidget(LblDisp);
    lay->addLayout(bottom);

    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(BtnFiltrar); });
    connect(BtnFiltrar2, &QPushButton::clicked, this, [this] { BtnFiltrarClick(BtnFiltrar2); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnEstoque, &QPushButton::clicked, this, [this] { BtnEstoqueClick(); });
    connect(BtnCopiaISBN, &QPushButton::clicked, this, [this] {
        // Copies the text after the first ": " of the label, which is the barcode without its "Cod
        // Barras" prefix.
        QApplication::clipboard()->setText(LblISBN->text().section(QStringLiteral(": "), 1));
    });
    connect(FiltraEF, &QPushButton::clicked, this, [this] { kindClicked(MoveKind::VdEF); });

    const QString obs = ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
    // The per-branch stock button is shown only when the obs field read from base has four or more
    // characters.
    BtnEstoque->setVisible(obs.size() >= 4);
    // The period fields and the second Filtrar stay disabled until a product is loaded.
    EdtInicio->setEnabled(false);
    EdtFim->setEnabled(false);
    BtnFiltrar2->setEnabled(false);
    resize(980, 640);
    // Limpar sets the starting empty state here, hiding the extra tabs and the future-delivery
    // counter.
    Limpar();
}

// When key events of the three search edits reach this filter, Enter runs the search; every other
// case goes to the base filter.
bool TFrmFichaLv::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (obj == EdtCod || obj == EdtAutor || obj == EdtTit)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnPesqClick();
            return true;
        }
    }
    return core::TFrmModFiltro::eventFilter(obj, e);
}

// Resets to "nothing loaded": card, filters, grids, counters and extra tabs. The search edits,
// period fields and second Filtrar are left untouched, which is why BtnLimparClick clears the
// edits itself. kindClicked relies on m_loaded being false here to refuse filtering.
void TFrmFichaLv::Limpar() {
    m_loaded = false;
    m_card = HistoryCard{};
    m_kind = MoveKind::None;
    m_efOnly = false;
    m_mov->setRows(report::RowSet());
    m_ped->setRows(report::RowSet());
    m_res->setRows(report::RowSet());
    m_hist->setRows(report::RowSet());
    for (QLabel* l : m_counts) l->setText(QStringLiteral("0"));
    for (QPushButton* b : m_filters) {
        b->setChecked(false);
        b->setEnabled(false);
    }
    FiltraEF->setChecked(false);
    LblDisp->setText(QStringLiteral("0"));
    LblSdoAnt->setText(QStringLiteral("0"));
    for (QWidget* w : {static_cast<QWidget*>(TitEF), static_cast<QWidget*>(LblVendaEF), static_cast<QWidget*>(FiltraEF)})
        w->setVisible(false);
    PG->setTabVisible(PG->indexOf(Pedidos), false);
    PG->setTabVisible(PG->indexOf(ResOrc), false);
    PG->setTabVisible(PG->indexOf(Histvd), false);
}

// A search only fills the edits and the barcode line; the history is loaded afterwards by Filtrar,
// which receives focus.
void TFrmFichaLv::BtnPesqClick() {
    Limpar();
    LblISBN->hide();
    BtnCopiaISBN->hide();
    const auto found = SearchAndPickProduct(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    // No match or a cancelled pick leaves the card cleared, with focus on the code field.
    if (!found) {
        EdtCod->setFocus();
        return;
    }
    const core::ProductSearchRow& p = *found;
    EdtCod->setText(p.nbook);
    EdtAutor->setText(p.author);
    EdtTit->setText(p.title);
    if (!p.isbn1.trimmed().isEmpty()) {
        LblISBN->setText(QStringLiteral("Cod Barras: ") + p.isbn1);
        LblISBN->show();
        BtnCopiaISBN->show();
    }
    BtnFiltrar->setFocus();
}

// Fills in the product and loads its whole history at once; a null sender always means a full
// load, never a period load.
void TFrmFichaLv::setProduct(const QString& nbook, const QString& title, const QString& author) {
    EdtCod->setText(nbook);
    EdtTit->setText(title);
    EdtAutor->setText(author);
    BtnFiltrarClick(nullptr);
}

// Switches to Reservas only when that tab is visible, that is, when the loaded product has
// reservations, so it has to follow setProduct.
void TFrmFichaLv::showReservationsTab() {
    if (PG->isTabVisible(PG->indexOf(ResOrc))) PG->setCurrentWidget(ResOrc);
}

void TFrmFichaLv::BtnFiltrarClick(QObject* sender) {
    const QString code = EdtCod->text().trimmed();
    if (code.isEmpty()) return;
    // BtnFiltrar2 toggles between two actions. While it reads F&iltrar, a press reloads only the
    // period; after that its caption becomes &Limpar, and the next press counts as a full load.
    // Any other sender loads the full history.
    const bool periodLoad = sender == BtnFiltrar2 && BtnFiltrar2->text() == QLatin1String("F&iltrar");
    std::optional<std::pair<QDate, QDate>> period;
    int opening = 0;
    if (periodLoad) {
        if (!EdtInicio->isValid() || !EdtFim->isValid() || EdtInicio->isEmpty() || EdtFim->isEmpty()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Data inválida !!!"));
            return;
        }
        period = std::make_pair(EdtInicio->date(), EdtFim->date());
        // The opening balance is taken from the rows still held from the previous load, which is
        // why this comes before Limpar empties m_card; it is then passed to Load with the period.
        opening = BalanceBefore(m_card.rows, EdtInicio->date());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Limpar();
    try {
        // If Load fails, the cursor is restored and the error rethrown, leaving the card cleared
        // with m_loaded false.
        m_card = ProductHistory(m_ctx).Load(code, m_ctx.session().vFilial, period, opening);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    m_loaded = true;
    m_loadedCode = code;
    LblSdoAnt->setText(QString::number(opening));
    showMovements();
    // After a full load the period fields get the first and last movement dates, so the period
    // starts from the whole span; a period load keeps the typed dates, and no rows clears them.
    if (!m_card.rows.empty() && !periodLoad) {
        EdtInicio->setDate(m_card.rows.front().data);
        EdtFim->setDate(m_card.rows.back().data);
    } else if (m_card.rows.empty()) {
        EdtInicio->clear();
        EdtFim->clear();
    }
    const HistoryCounters& c = m_card.counters;
    for (auto it = m_counts.begin(); it != m_counts.end(); ++it) it.value()->setText(qty(c.of(it.key())));
    // A kind toggle is enabled only when its counter is above zero.
    for (auto it = m_filters.begin(); it != m_filters.end(); ++it) it.value()->setEnabled(c.of(it.key()) > 0);
    LblVendaEF->setText(qty(c.vendaEF));
    for (QWidget* w : {static_cast<QWidget*>(TitEF), static_cast<QWidget*>(LblVendaEF), static_cast<QWidget*>(FiltraEF)})
        w->setVisible(c.vendaEF > 0);
    LblDisp->setText(qty(m_card.final));

    m_ped->setRows(m_card.pending);
    LblTotalPed->setText(QStringLiteral("Total Pedido: ") + qty(m_card.pendingTotal));
    m_res->setRows(m_card.reservations);
    LblReservado->setText(QStringLiteral("Reservado: ") + qty(m_card.reservedTotal) + QStringLiteral("   ") +
                          m_card.reservedValue.toString(2));
    LblSeparado->setText(QStringLiteral("Separado: ") + qty(m_card.separatedTotal) + QStringLiteral("   ") +
                         m_card.separatedValue.toString(2));
    // The reservations and orders tabs are shown only when they have rows; fillSales does the same
    // for the sales history.
    PG->setTabVisible(PG->indexOf(ResOrc), m_card.reservations.rowCount() > 0);
    PG->setTabVisible(PG->indexOf(Pedidos), m_card.pending.rowCount() > 0);
    fillSales();

    // After a period load the dates are locked until &Limpar brings back the full history.
    EdtInicio->setEnabled(!periodLoad);
    EdtFim->setEnabled(!periodLoad);
    BtnFiltrar2->setEnabled(true);
    BtnFiltrar2->setText(periodLoad ? QStringLiteral("&Limpar") : QStringLiteral("F&iltrar"));
    QApplication::restoreOverrideCursor();
}

// Rebuilds the grid from m_card.rows on every call, so filters change without a reload. Under any
// filter the balance column carries qtbaixa and is headed Baixa instead of Saldo; an invoice
// number of 0 and a missing entry or exit quantity give empty cells.
void TFrmFichaLv::showMovements() {
    const bool filtered = m_kind != MoveKind::None || m_efOnly;
    report::RowSet rows({QStringLiteral("data"), QStringLiteral("nome"), QStringLiteral("nped"), QStringLiteral("nf"),
                         QStringLiteral("op"), QStringLiteral("entra"), QStringLiteral("saida"), QStringLiteral("saldo"),
                         QStringLiteral("usuario"), QStringLiteral("tipo")});
    for (const HistoryRow& r : m_card.rows) {
        if (m_efOnly && r.tipo != MoveKind::VdEF) continue;
        // The kind filter also drops rows marked baixa; since a kind toggle leaves m_efOnly as it
        // is, a row must pass both filters when both are set.
        if (m_kind != MoveKind::None && (r.tipo != m_kind || r.baixa)) continue;
        rows.addRow({r.data, r.nome, r.nped, r.nf > 0 ? QVariant(r.nf) : QVariant(), r.op,
                     r.entra ? QVariant(*r.entra) : QVariant(), r.saida ? QVariant(*r.saida) : QVariant(),
                     filtered ? r.qtbaixa : r.saldo, r.usuario, MoveKindCode(r.tipo)});
    }
    m_mov->setColumns({col("data", "Data", 70).date(), col("nome", "Cliente/Fornecedor/Descrição"),
                       col("nped", "Pedido", 60).integer(), col("nf", "Nota Fiscal", 60).integer(), col("op", "Operação", 80),
                       col("entra", "Entrada", 55).quantity(), col("saida", "Saída", 55).quantity(),
                       col("saldo", filtered ? "Baixa" : "Saldo", 55).quantity(), col("usuario", "Operador", 70)});
    m_mov->setRows(std::move(rows));
}

void TFrmFichaLv::kindClicked(MoveKind kind) {
    // Before any load, a press is undone by unchecking every toggle.
    if (!m_loaded) {
        for (QPushButton* b : m_filters) b->setChecked(false);
        FiltraEF->setChecked(false);
        return;
    }
    if (kind == MoveKind::VdEF) {
        // The future-delivery toggle sets its own filter from its checked state, and clears the
        // kind filter and every kind toggle.
        m_efOnly = FiltraEF->isChecked();
        m_kind = MoveKind::None;
        for (QPushButton* b : m_filters) b->setChecked(false);
    } else {
        QPushButton* pressed = m_filters.value(kind);
        // Pressing the checked kind again unchecks it and removes the kind filter; pressing
        // another kind replaces the filter and unchecks the rest.
        m_kind = pressed->isChecked() ? kind : MoveKind::None;
        for (QPushButton* b : m_filters)
            if (b != pressed) b->setChecked(false);
        // A kind button leaves the future-delivery filter as it is, as the card always did.
    }
    showMovements();
}

void TFrmFichaLv::fillSales() {
    const SalesTable& s = m_card.sales;
    PG->setTabVisible(PG->indexOf(Histvd), s.any);
    if (!s.any) return;
    // Columns come from the sales table itself, and the rows end with a "Total:" line.
    m_hist->setColumns(SalesTableColumns(s));
    m_hist->setRows(SalesTableRows(s, QStringLiteral("Total:")));
}

void TFrmFichaLv::BtnLimparClick() {
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    Limpar();
    EdtCod->setFocus();
}

void TFrmFichaLv::BtnEstoqueClick() {
    // Requires a loaded product with movements. The modal grid shows StockByBranch for
    // m_loadedCode, the code last loaded, rather than the edit's text, which may have changed
    // since.
    if (!m_loaded || m_card.rows.empty()) return;
    QDialog d(this);
    d.setObjectName(QStringLiteral("FrmPosEst"));
    d.setWindowTitle(QStringLiteral("Posição de Estoque - Detalhado por Filial"));
    auto* l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QStringLiteral("Código: ") + m_loadedCode + QStringLiteral("   Autor: ") + EdtAutor->text(), &d));
    l->addWidget(new QLabel(EdtTit->text(), &d));
    auto* model = new core::RowSetModel(&d);
    model->setColumns({col("filial", "Filial", 40), col("locest", "Local", 80), col("disp", "Disp", 50).quantity(),
                       col("exame", "Exame", 50).quantity(), col("ev", "Ev/Congr", 50).quantity(), col("dp", "Depósito", 50).quantity(),
                       col("reserva", "Reserva", 50).quantity(), col("qtped", "Ped Forn", 50).quantity(),
                       col("consig", "Consig", 50).quantity()});
    model->setRows(StockByBranch(m_ctx, m_loadedCode));
    l->addWidget(grid(&d, "PosEst", model));
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    l->addWidget(ok);
    d.exec();
}

std::unique_ptr<core::TFrmModRel> TFrmFichaLv::makeReport() {
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    const QString product = QStringLiteral("Produto: ") + m_loadedCode + QLatin1Char(' ') + EdtAutor->text() +
                            QStringLiteral(" - ") + EdtTit->text();
    QWidget* tab = PG->currentWidget();
    if (tab == MovEst) {
        // The movements tab prints only when a loaded card has rows; the other tabs print what
        // they currently hold.
        if (!m_loaded || m_card.rows.empty()) return nullptr;
        QString heading = QStringLiteral("Histórico/Ficha de Produto");
        // The heading is that of the filtered kind; with no kind filter, including when only the
        // future-delivery filter is on, the general heading stays.
        for (const KindButton& k : kKinds)
            if (k.kind == m_kind) heading = QString::fromUtf8(k.heading);
        const bool filtered = m_kind != MoveKind::None;
        r.title = heading + QStringLiteral(": ") + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text();
        r.landscape = true;
        r.columns = {col("data", "Data", 60).date(), col("nome", "Nome"), col("nf", "NFiscal", 55).integer(),
                     col("op", "Operação", 80), col("entra", "Entr", 45).quantity(), col("saida", "Saída", 45).quantity(),
                     col("saldo", filtered ? "" : "Saldo", 45).quantity(), col("usuario", "Operador", 70),
                     col("nped", "Pedido", 55).integer()};
        // Under a kind filter the balance column prints blank, instead of the Baixa values the
        // grid shows.
        if (filtered) r.columns[6].compute = [](const report::RowRef&) { return QString(); };
        const HistoryCounters& c = m_card.counters;
        r.summary = QStringLiteral("Compras: %1  Outras Entr: %2  Vendas: %3  Outr. Saídas: %4  Em Exame: %5  Congresso: %6  "
                                   "Consignados; %7  Doações: %8  Saldo Anterior: %9  Disponível: %10")
                        .arg(c.compras).arg(c.outE).arg(qty(c.vendas)).arg(c.outS).arg(c.exame).arg(c.congr).arg(c.csg)
                        .arg(c.doacao).arg(LblSdoAnt->text(), qty(m_card.final));
        // The report prints the movement rows exactly as filtered on screen.
        rel->setRows(m_mov->rows());
    } else if (tab == Pedidos) {
        r.title = QStringLiteral("Pedidos Fornecedor/Filial - ") + product;
        r.columns = {col("dtped", "Data", 60).date(), col("nped", "Pedido", 55).integer(), col("nome", "Fornecedor"),
                     col("usuario", "Operador", 70), col("qtde", "Qtde", 50).quantity().sum(), col("filial", "Filial", 40)};
        r.summary = QStringLiteral("Total");
        rel->setRows(m_card.pending);
    } else if (tab == ResOrc) {
        r.title = QStringLiteral("Reservas - ") + product;
        r.columns = {col("dtautoriza", "Data", 60).date(), col("nped", "Pedido", 55).integer(), col("nome", "Cliente"),
                     col("usuario", "Vendedor", 70), col("qtde", "Qtde", 50).quantity().sum()};
        r.summary = QStringLiteral("Total");
        rel->setRows(m_card.reservations);
    } else {
        r.title = QStringLiteral("Histórico de Vendas - ") + product;
        // The sales report reuses the grid's columns and rows, renaming only the first column's
        // caption.
        r.columns = m_hist->columns();
        r.columns[0].caption = QStringLiteral("Mês - Ano");
        rel->setRows(m_hist->rows());
    }
    return rel;
}

// The product is loaded before exec, so the card opens already filled; reservationsTab selects
// Reservas only if that tab has rows.
void OpenProductHistory(core::AppContext& ctx, QWidget* parent, const QString& nbook, const QString& title,
                        const QString& author, bool reservationsTab) {
    TFrmFichaLv card(ctx, parent);
    card.setProduct(nbook, title, author);
    if (reservationsTab) card.showReservationsTab();
    card.exec();
}

// Opens an empty card for a search.
void OpenProductHistory(core::AppContext& ctx, QWidget* parent) {
    TFrmFichaLv card(ctx, parent);
    card.exec();
}

}  // namespace zc::stock
