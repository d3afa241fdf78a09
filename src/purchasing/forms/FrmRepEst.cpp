/*
 * Shows minimum-stock replenishment suggestions, which ReadReplenishment reads once when the form
 * opens. The user can filter them by publisher or supplier, mark rows, print them, and turn the
 * marked rows into a supplier order through RunSupplierOrder and openOrder. m_rows holds every
 * suggestion with its mark. m_shown holds, in grid order, the indexes into m_rows of the rows that
 * pass m_filter, so every grid row number goes through m_shown. showRows rebuilds the grid and the
 * totals after each change, and the totals count marked rows even when the filter hides them.
 */
#include "purchasing/forms/FrmRepEst.h"

#include "catalog/forms/FrmPosEst.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "platform/report/ReportDocument.h"
#include "stock/forms/FrmFichaLv.h"
#include "stock/forms/ProductPick.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::purchasing {

namespace {

// Makes a named button that is not auto-default, so Enter does not click it just because it had
// focus.
QPushButton* repEstButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

class TFrmRRepEst : public core::TFrmModRel {
public:
    TFrmRRepEst(core::AppContext& ctx, const QString& caption) : core::TFrmModRel(ctx) {
        using report::col;
        QR().title = caption;
        // The first page and every later page share the same heading band.
        QR().firstPageHeader = report::Band{20, [](report::BandPainter& p) { p.text(0, 2, p.width(), 16, QStringLiteral("Reposição de Estoque Mínimo")); }};
        QR().pageHeader = QR().firstPageHeader;
        // The four quantity columns are summed, and their totals print on the line labelled
        // "Totais:".
        QR().columns = {col(QStringLiteral("nbook"), QStringLiteral("Código"), 55),
                        col(QStringLiteral("title"), QStringLiteral("Descrição")),
                        col(QStringLiteral("prunit"), QStringLiteral("Preço"), 70).money(),
                        col(QStringLiteral("disp"), QStringLiteral("Disp"), 50).integer().sum(),
                        col(QStringLiteral("qtped"), QStringLiteral("QtPed"), 50).integer().sum(),
                        col(QStringLiteral("estmin"), QStringLiteral("EstMin"), 50).integer().sum(),
                        col(QStringLiteral("qtde"), QStringLiteral("Pedir"), 50).integer().sum()};
        QR().summary = QStringLiteral("Totais:");
    }
};

}  // namespace

TFrmRepEst::TFrmRepEst(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("TFrmRepEst"));
    setWindowTitle(QStringLiteral("Reposição de Estoque"));
    auto* heading = new QLabel(QStringLiteral("Reposição de Estoque Mínimo"), this);
    EdtEdit = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtEdit->setObjectName(QStringLiteral("EdtEdit"));
    EdtEdit->setToolTip(QStringLiteral("Digite o código da Editora"));
    LblEditora = new QLabel(QStringLiteral("Todas as editoras/fornecedores"), this);
    LblEditora->setObjectName(QStringLiteral("LblEditora"));
    BtnFiltrar = repEstButton(this, "BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnLimpar = repEstButton(this, "BtnLimpar", QStringLiteral("&Limpar"));
    // "Limpar" stays hidden until a filter is applied.
    BtnLimpar->hide();
    EdtForn = new core::PartyLookup(ctx.db(), QStringLiteral("F"), this);
    EdtForn->setObjectName(QStringLiteral("EdtForn"));
    LblForn = new QLabel(this);
    LblForn->setObjectName(QStringLiteral("LblForn"));
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    using report::col;
    Grid->setColumns({col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60), col(QStringLiteral("title"), QStringLiteral("Descrição")),
                      col(QStringLiteral("publisher"), QStringLiteral("Editora"), 60), col(QStringLiteral("supplier"), QStringLiteral("Fornec"), 60),
                      col(QStringLiteral("prunit"), QStringLiteral("Preço"), 70).money(), col(QStringLiteral("disp"), QStringLiteral("Disp"), 45).integer(),
                      col(QStringLiteral("qtped"), QStringLiteral("QtPed"), 45).integer(), col(QStringLiteral("estmin"), QStringLiteral("Min"), 45).integer(),
                      col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer(), col(QStringLiteral("ped"), QStringLiteral("Ped"), 30).center()});
    Qtde = new QLabel(QStringLiteral("0"), this);
    Qtde->setObjectName(QStringLiteral("Qtde"));
    Total = new QLabel(QStringLiteral("0,00"), this);
    Total->setObjectName(QStringLiteral("Total"));
    BtnLista = repEstButton(this, "BtnLista", QStringLiteral("L&ista"));
    BtnTodos = repEstButton(this, "BtnTodos", QStringLiteral("&Todos"));
    BtnPedido = repEstButton(this, "BtnPedido", QStringLiteral("&Pedido"));
    BtnSair = repEstButton(this, "BtnSair", QStringLiteral("&Sair"));
    BtnEstFiliais = repEstButton(this, "BtnEstFiliais", QStringLiteral("Est &Filiais"));
    BtnHistorico = repEstButton(this, "BtnHistorico", QStringLiteral("&Histórico"));

    auto* top = new QGridLayout;
    top->addWidget(heading, 0, 0, 1, 4);
    top->addWidget(new QLabel(QStringLiteral("Editora:"), this), 1, 0);
    top->addWidget(EdtEdit, 1, 1);
    top->addWidget(LblEditora, 1, 2);
    auto* fb = new QHBoxLayout;
    fb->addWidget(BtnFiltrar);
    fb->addWidget(BtnLimpar);
    top->addLayout(fb, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Pedir para:"), this), 2, 0);
    top->addWidget(EdtForn, 2, 1);
    top->addWidget(LblForn, 2, 2);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    totals->addWidget(Qtde);
    totals->addWidget(new QLabel(QStringLiteral("Total:"), this));
    totals->addWidget(Total);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BtnLista, BtnTodos, BtnPedido, BtnEstFiliais, BtnHistorico, BtnSair}) bar->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Grid, 1);
    lay->addLayout(totals);
    lay->addLayout(bar);
    resize(1000, 600);

    connect(EdtEdit, &core::LookupField::changed, this, [this] { LblEditora->setText(EdtEdit->isValid() ? EdtEdit->name() : QString()); });
    connect(EdtForn, &core::LookupField::changed, this, [this] { LblForn->setText(EdtForn->isValid() ? EdtForn->name() : QString()); });
    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmRepEst::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmRepEst::BtnLimparClick);
    connect(BtnTodos, &QPushButton::clicked, this, &TFrmRepEst::BtnTodosClick);
    connect(BtnPedido, &QPushButton::clicked, this, &TFrmRepEst::BtnPedidoClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    // The grid reports its own row number; ToggleMark maps it through m_shown.
    connect(Grid, &core::QueryGrid::activated, this, [this](int row) { ToggleMark(row); });
    connect(BtnLista, &QPushButton::clicked, this, [this] {
        // listReport returns null after warning when nothing is shown, and then nothing is
        // previewed.
        if (auto rel = listReport()) rel->preview(this);
    });
    // Maps the grid's current row through m_shown to its suggestion; null when no row is current.
    auto current = [this]() -> const Replenishment* {
        const int row = Grid->currentRow();
        return row >= 0 && row < m_shown.size() ? &m_rows[m_shown[row]] : nullptr;
    };
    connect(BtnEstFiliais, &QPushButton::clicked, this, [this, current] {
        const Replenishment* r = current();
        if (!r) return;
        const auto rows = stock::SearchProductRows(m_ctx, this, r->nbook, QString(), QString(), QStringLiteral("H"));
        if (!rows.isEmpty()) catalog::ShowBranchStock(m_ctx, rows.front(), this);
    });
    connect(BtnHistorico, &QPushButton::clicked, this, [this, current] {
        if (const Replenishment* r = current()) stock::OpenProductHistory(m_ctx, this, r->nbook, r->title);
    });

    // The suggestions are read only here, and each later change works on this copy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_rows = ReadReplenishment(ctx);
    QApplication::restoreOverrideCursor();
    showRows();
}

TFrmRepEst::~TFrmRepEst() { m_ctx.session().vNPED = 0; }

void TFrmRepEst::showRows() {
    // The grid row number is kept, not the product. After the filter changes, the same position
    // may show a different row.
    const int keep = Grid->currentRow();
    m_shown.clear();
    report::RowSet set(QStringList{QStringLiteral("nbook"), QStringLiteral("title"), QStringLiteral("publisher"),
                                   QStringLiteral("supplier"), QStringLiteral("prunit"), QStringLiteral("disp"),
                                   QStringLiteral("qtped"), QStringLiteral("estmin"), QStringLiteral("qtde"), QStringLiteral("ped")});
    for (int i = 0; i < m_rows.size(); ++i) {
        const Replenishment& r = m_rows[i];
        // An empty filter shows every row. Otherwise a row passes when either its publisher or its
        // supplier equals the filter.
        if (!m_filter.isEmpty() && r.publisher != m_filter && r.supplier != m_filter) continue;
        m_shown << i;
        set.addRow(QVector<QVariant>{r.nbook, r.title, r.publisher, r.supplier, QVariant::fromValue(r.prunit), r.disp, r.qtped,
                                     r.estmin, r.qtde, r.marked ? QStringLiteral("\u2714") : QString()});
    }
    Grid->setRows(set);
    if (keep >= 0 && keep < m_shown.size()) Grid->setCurrentRow(keep);
    // Brazilian number formats: a quantity of 1234 shows as "1.234", and a value of 1234.5 shows
    // as "1.234,50".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    Qtde->setText(br.toString(totalQtde()));
    Total->setText(br.toString(totalValor().toDouble(), 'f', 2));
}

// Sums QTDE over marked rows of m_rows, hidden ones included.
int TFrmRepEst::totalQtde() const {
    int n = 0;
    for (const Replenishment& r : m_rows)
        if (r.marked) n += r.qtde;
    return n;
}

// For example, marked rows at 12.50 × 4 and 8.00 × 3 give 74.00.
Money TFrmRepEst::totalValor() const {
    Money v;
    for (const Replenishment& r : m_rows)
        if (r.marked) v += r.prunit * int64_t(r.qtde);
    return v;
}

// Takes a grid row number. After the rebuild, the same row is made current again.
void TFrmRepEst::ToggleMark(int shownIndex) {
    if (shownIndex < 0 || shownIndex >= m_shown.size()) return;
    Replenishment& r = m_rows[m_shown[shownIndex]];
    r.marked = !r.marked;
    showRows();
    Grid->setCurrentRow(shownIndex);
}

// The caption tells which way to go. Marking affects only the rows shown now, while clearing
// removes the marks from every row, hidden ones too.
void TFrmRepEst::BtnTodosClick() {
    if (m_rows.isEmpty()) return;
    const bool mark = BtnTodos->text() == QLatin1String("&Todos");
    if (mark) {
        for (int i : m_shown) m_rows[i].marked = true;
    } else {
        for (Replenishment& r : m_rows) r.marked = false;
    }
    BtnTodos->setText(mark ? QStringLiteral("&Desm.") : QStringLiteral("&Todos"));
    showRows();
}

// An empty field does nothing. A valid code filters by PublisherShortName of that code; otherwise
// the typed text itself is the filter.
void TFrmRepEst::BtnFiltrarClick() {
    if (EdtEdit->isEmpty()) return;
    m_filter = EdtEdit->isValid() ? core::PublisherShortName(m_ctx.db(), EdtEdit->code()) : EdtEdit->code();
    BtnLimpar->show();
    showRows();
}

void TFrmRepEst::BtnLimparClick() {
    EdtEdit->clear();
    LblEditora->setText(QStringLiteral("Todas as Editoras/Fornecedores"));
    m_filter.clear();
    BtnLimpar->hide();
    showRows();
}

// Prints the grid's visible rows, marked or not, with the totals of the report's summed columns.
std::unique_ptr<core::TFrmModRel> TFrmRepEst::listReport() {
    if (m_shown.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Não existem registros selecionados"));
        return nullptr;
    }
    auto rel = std::make_unique<TFrmRRepEst>(m_ctx, windowTitle());
    rel->setRows(Grid->visibleRows());
    return rel;
}

// Needs a marked quantity above zero and a valid supplier in "Pedir para".
void TFrmRepEst::BtnPedidoClick() {
    if (totalQtde() == 0) return;
    if (!EdtForn->isValid()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Selecione o fornecedor antes de continuar"));
        EdtForn->codeEdit()->setFocus();
        return;
    }
    SupplierOrderRequest req;
    req.party = EdtForn->code();
    req.origin = QStringLiteral("RepEst");
    // The open order's stored lines come along: its value is the total of every line it holds.
    req.loadStoredLines = true;
    const int open = AskOpenOrder(m_ctx, this, req.party, QStringLiteral("P"), QStringLiteral("Este fornecedor possui pedido(s) aberto(s)"),
                                  &req.openDate);
    // A negative answer cancels; any other value is passed on as the open order number.
    if (open < 0) return;
    req.openNped = open;
    // The lines come from every marked row in m_rows, including rows hidden by the filter.
    for (const Replenishment& r : m_rows)
        if (r.marked) req.lines.push_back(ReplenishmentOrderLine(m_ctx, r));
    if (RunSupplierOrder(m_ctx, this, openOrder, req)) {
        // The suggestions were computed once; what was ordered is gone until the form opens again.
        m_rows.clear();
        EdtForn->clear();
        LblForn->clear();
    }
    // The grid is rebuilt in both cases; after a saved order it comes up empty.
    showRows();
}

}  // namespace zc::purchasing
