/*
 * Shows one product's stock movements and sales history for a seller, or for a product or seller
 * alone, as loaded by LoadSellerHistory. BtnFiltrarClick builds a SellerHistoryQuery from the
 * product code, the seller and, after a first load, the date range, then fills the Mov. Estoque
 * grid, the counters and, when there are sales, the Hist Vendas tab. Four mutually exclusive
 * toggle buttons described by kFilters narrow the movement grid to one line type through m_filter,
 * and showLines redraws it. Limpar resets the loaded state and runs before every search and load.
 * makeReport prints whichever tab is current.
 */
#include "parties/forms/FrmFichaVd.h"

#include "core/AppContext.h"
#include "core/forms/FrmModRel.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/RowSetModel.h"
#include "parties/forms/ProductChooser.h"
#include "platform/report/ReportDocument.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::parties {

namespace {

using report::col;

// Whole numbers with Brazilian grouping, as in the counters: 2500 shows as "2.500".
QString vdQty(int v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v); }

// One movement type the grid can be narrowed to: the toggle's object name, its counter caption and
// tooltip, the tipo value that lines must carry, and the printed heading.
struct LineFilter {
    const char* object;
    const char* caption;
    const char* hint;
    const char* tipo;
    bool openOnly;       // settled lines are left out
    const char* heading;
};
// In the order the printout tests them for its heading.
const LineFilter kFilters[] = {
    {"FiltraExa", "Exames:", "Filtra Livros em exame", "Exame", false, "Produtos Exame: "},
    {"FiltraVenda", "Vendas:", "Filtra Livros vendidos", "Venda", true, "Produtos Vendidos: "},
    {"FiltraDoacao", "Doações:", "Filtra Livros doados", "Doacao", true, "Produtos Doados: "},
    {"FiltraDev", "Devoluções:", "Filtra Outras Entradas", "Dev", false, "Produtos Devolvidos: "},
};

// Read-only whole-row grid whose last column takes the spare width; the selection mode is left at
// its default.
QTableView* vdGrid(QWidget* parent, const char* name, QAbstractItemModel* model) {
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

TFrmFichaVd::TFrmFichaVd(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmFichaVd"));
    setWindowTitle(QStringLiteral("Histórico/Ficha do Produto por Vendedor"));
    auto* host = new QWidget(this);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    criteria()->addRow(host);
    auto button = [](QWidget* owner, const char* name, const QString& text) {
        auto* b = new QPushButton(text, owner);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };

    auto* top = new QHBoxLayout;
    // The lookup's own name label is hidden; LblVend shows the name instead and is set only when
    // the lookup becomes valid.
    EdtVend = new core::SellerLookup(ctx.db(), host);
    EdtVend->setObjectName(QStringLiteral("EdtVend"));
    LblVend = new QLabel(host);
    LblVend->setObjectName(QStringLiteral("LblVend"));
    EdtVend->nameLabel()->hide();
    EdtInicio = new core::DateEdit(host);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(host);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    top->addWidget(new QLabel(QStringLiteral("Vendedor:"), host));
    top->addWidget(EdtVend);
    top->addWidget(LblVend, 1);
    top->addWidget(new QLabel(QStringLiteral("Período:"), host));
    top->addWidget(EdtInicio);
    top->addWidget(new QLabel(QStringLiteral("a"), host));
    top->addWidget(EdtFim);
    lay->addLayout(top);

    auto* search = new QHBoxLayout;
    auto edit = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit(host);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        search->addWidget(new QLabel(caption, host));
        search->addWidget(e);
        return e;
    };
    EdtCod = edit("EdtCod", QStringLiteral("Código/ISBN"));
    EdtCod->setToolTip(QStringLiteral("Digite o código/ISBN e tecle ENTER ou utilize o scanner/leitora de código de barras"));
    // Upper-cases what the user types and puts the cursor back, because setText moves it to the
    // end; setText does not emit textEdited, so the handler does not call itself.
    connect(EdtCod, &QLineEdit::textEdited, EdtCod, [this](const QString& t) {
        const int pos = EdtCod->cursorPosition();
        EdtCod->setText(t.toUpper());
        EdtCod->setCursorPosition(pos);
    });
    EdtAutor = edit("EdtAutor", QStringLiteral("Autor"));
    EdtTit = edit("EdtTit", QStringLiteral("Título"));
    BtnPesq = button(host, "BtnPesq", QStringLiteral("Pesquisar"));
    BtnFiltrar = button(host, "BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnLimpar = button(host, "BtnLimpar", QStringLiteral("&Limpar"));
    BtnLimpar->setToolTip(QStringLiteral("Limpa o conteúdo dos critérios de pesquisa"));
    search->addWidget(BtnPesq);
    search->addWidget(BtnFiltrar);
    search->addWidget(BtnLimpar);
    lay->addLayout(search);

    PG = new QTabWidget(host);
    PG->setObjectName(QStringLiteral("PG"));
    lay->addWidget(PG, 1);
    MovEst = new QWidget(PG);
    auto* ml = new QVBoxLayout(MovEst);
    auto* ant = new QHBoxLayout;
    ant->addStretch();
    ant->addWidget(new QLabel(QStringLiteral("Saldo Anterior:"), MovEst));
    LblSdoAnt = new QLabel(QStringLiteral("0"), MovEst);
    LblSdoAnt->setObjectName(QStringLiteral("LblSdoAnt"));
    ant->addWidget(LblSdoAnt);
    ml->addLayout(ant);
    m_mov = new core::RowSetModel(this);
    GridMov = vdGrid(MovEst, "GridMov", m_mov);
    ml->addWidget(GridMov, 1);
    auto* counters = new QHBoxLayout;
    // labels and buttons follow kFilters order, so index i pairs each counter and button with its
    // filter. A label's name takes what follows "Filtra" in the object name: "FiltraVenda" gives
    // "LblVenda".
    QLabel** labels[] = {&LblExame, &LblVendas, &LblDoacao, &LblDev};
    QPushButton** buttons[] = {&FiltraExa, &FiltraVenda, &FiltraDoacao, &FiltraDev};
    for (int i = 0; i < 4; ++i) {
        const LineFilter& f = kFilters[i];
        *labels[i] = new QLabel(QStringLiteral("0"), MovEst);
        (*labels[i])->setObjectName(QStringLiteral("Lbl") + QLatin1String(f.object).mid(6));
        QPushButton* b = button(MovEst, f.object, QStringLiteral("..."));
        b->setToolTip(QString::fromUtf8(f.hint));
        b->setCheckable(true);
        b->setFlat(true);
        *buttons[i] = b;
        counters->addWidget(new QLabel(QString::fromUtf8(f.caption), MovEst));
        counters->addWidget(*labels[i]);
        counters->addWidget(b);
        counters->addSpacing(12);
        // Each button passes itself so that filterClicked knows which one was pressed.
        connect(b, &QPushButton::clicked, this, [this, b] { filterClicked(b); });
    }
    counters->addStretch();
    ml->addLayout(counters);
    PG->addTab(MovEst, QStringLiteral("Mov. Estoque"));
    Histvd = new QWidget(PG);
    auto* hl = new QVBoxLayout(Histvd);
    m_hist = new core::RowSetModel(this);
    GridHist = vdGrid(Histvd, "GridHist", m_hist);
    hl->addWidget(GridHist);
    PG->addTab(Histvd, QStringLiteral("Hist Vendas"));

    LblSaldo = new QLabel(QStringLiteral("0"), Panel1);
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    // The current balance goes at the start of the shared button panel, and only when that panel
    // has a box layout.
    if (auto* pl = qobject_cast<QBoxLayout*>(Panel1->layout())) {
        pl->insertWidget(0, new QLabel(QStringLiteral("Saldo Atual"), Panel1));
        pl->insertWidget(1, LblSaldo);
    }

    connect(EdtVend, &core::LookupField::changed, this, [this] {
        if (EdtVend->isValid()) LblVend->setText(EdtVend->name());
    });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    resize(980, 620);
    // Starts cleared: counters at zero, filter buttons and dates disabled.
    Limpar();
}

bool TFrmFichaVd::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (obj == EdtCod || obj == EdtAutor || obj == EdtTit)) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnPesqClick();
            return true;
        }
    }
    return core::TFrmModFiltro::eventFilter(obj, e);
}

// Drops the loaded history and its view. The dates are emptied and disabled, so the next load runs
// without a period until a load enables them again; the product and seller fields are left
// untouched.
void TFrmFichaVd::Limpar() {
    m_built = false;
    m_filter.clear();
    m_history = SellerHistory{};
    m_mov->setRows(report::RowSet());
    m_hist->setRows(report::RowSet());
    for (QLabel* l : {LblVendas, LblExame, LblDev, LblDoacao, LblSaldo, LblSdoAnt}) l->setText(QStringLiteral("0"));
    for (QPushButton* b : {FiltraExa, FiltraDev, FiltraVenda, FiltraDoacao}) {
        b->setChecked(false);
        b->setFlat(true);
        b->setEnabled(false);
    }
    EdtInicio->clear();
    EdtFim->clear();
    EdtInicio->setEnabled(false);
    EdtFim->setEnabled(false);
}

void TFrmFichaVd::BtnPesqClick() {
    // Clears any loaded history first. A match fills the fields and moves focus to Filtrar, but
    // nothing loads until Filtrar is pressed.
    Limpar();
    const auto found = SearchAnyProduct(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    if (!found) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(found->nbook.trimmed());
    EdtAutor->setText(found->author.trimmed());
    EdtTit->setText(found->title.trimmed());
    BtnFiltrar->setFocus();
}

void TFrmFichaVd::BtnFiltrarClick() {
    const QString nbook = EdtCod->text().trimmed(), seller = EdtVend->code();
    // Needs a product or a seller; with both empty nothing happens.
    if (nbook.isEmpty() && seller.isEmpty()) return;
    SellerHistoryQuery q;
    q.nbook = nbook;
    q.vendedor = seller;
    q.filial = m_ctx.session().vFilial;
    // q.account is the trimmed cod_cliente of the seller's row in vendedor.
    q.account = m_ctx.db()
                    .scalar(QStringLiteral("SELECT cod_cliente FROM vendedor WHERE codigo = :v"), {{QStringLiteral(":v"), seller}})
                    .toString()
                    .trimmed();
    // The period applies only once a previous load has enabled the dates and both are valid. The
    // opening balance is worked out from that previous load's lines, so it must be taken before
    // Limpar clears m_history.
    if (EdtInicio->isEnabled() && EdtInicio->date().isValid() && EdtFim->date().isValid()) {
        q.period = std::make_pair(EdtInicio->date(), EdtFim->date());
        q.opening = SellerBalanceBefore(m_history.lines, EdtInicio->date());
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Limpar();
    // If the load throws, the cursor is restored and the exception passed on, with the form left
    // cleared because Limpar already ran.
    try {
        m_history = LoadSellerHistory(m_ctx, q);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    m_built = true;
    LblSdoAnt->setText(vdQty(q.opening));
    const stock::SalesTable& s = m_history.sales;
    // The sales tab shows only when the history has sales, and its columns and totals row come
    // from the sales table itself.
    PG->setTabVisible(PG->indexOf(Histvd), s.any);
    if (s.any) {
        m_hist->setColumns(stock::SalesTableColumns(s));
        m_hist->setRows(stock::SalesTableRows(s, QStringLiteral("Totais:")));
    }
    showLines();
    // The date fields then show the span of the loaded lines, first to last, or the requested
    // period when no line came back; they are enabled for the next load.
    if (!m_history.lines.empty()) {
        EdtInicio->setDate(m_history.lines.front().data);
        EdtFim->setDate(m_history.lines.back().data);
    } else if (q.period) {
        EdtInicio->setDate(q.period->first);
        EdtFim->setDate(q.period->second);
    }
    EdtInicio->setEnabled(true);
    EdtFim->setEnabled(true);
    const SellerHistory& h = m_history;
    LblExame->setText(vdQty(h.exame));
    LblDev->setText(vdQty(h.dev));
    LblVendas->setText(vdQty(h.vendas));
    LblDoacao->setText(vdQty(h.doacao));
    LblSaldo->setText(vdQty(h.saldo));
    // A filter button is usable only when its counter is above zero.
    FiltraExa->setEnabled(h.exame > 0);
    FiltraDev->setEnabled(h.dev > 0);
    FiltraVenda->setEnabled(h.vendas > 0);
    FiltraDoacao->setEnabled(h.doacao > 0);
    QApplication::restoreOverrideCursor();
}

void TFrmFichaVd::showLines() {
    // m_filter holds a tipo from kFilters or is empty; when it is empty or matches none, filter
    // stays null and every line is listed.
    const LineFilter* filter = nullptr;
    for (const LineFilter& f : kFilters)
        if (m_filter == QLatin1String(f.tipo)) filter = &f;
    report::RowSet rows({QStringLiteral("data"), QStringLiteral("nome"), QStringLiteral("nped"), QStringLiteral("nf"),
                         QStringLiteral("op"), QStringLiteral("entra"), QStringLiteral("saida"), QStringLiteral("saldo"),
                         QStringLiteral("usuario"), QStringLiteral("tipo")});
    for (const SellerHistoryLine& l : m_history.lines) {
        // Under a filter only lines of that tipo stay, and for Venda and Doacao settled lines are
        // dropped as well. The last quantity column then shows qtbaixa instead of the running
        // saldo, under the header Baixa; a missing entra or saida and an nf of 0 show blank.
        if (filter && (l.tipo != QLatin1String(filter->tipo) || (filter->openOnly && l.baixa))) continue;
        rows.addRow({l.data, l.nome, l.nped, l.nf > 0 ? QVariant(l.nf) : QVariant(), l.op,
                     l.entra ? QVariant(*l.entra) : QVariant(), l.saida ? QVariant(*l.saida) : QVariant(),
                     filter ? l.qtbaixa : l.saldo, l.usuario, l.tipo});
    }
    m_mov->setColumns({col("data", "Data", 70).date(), col("nome", "Cliente/Fornecedor/Descrição"), col("nped", "Pedido", 60).integer(),
                       col("nf", "Nota Fiscal", 60).integer(), col("op", "Operação", 80), col("entra", "Entrada", 55).quantity(),
                       col("saida", "Saída", 55).quantity(), col("saldo", filter ? "Baixa" : "Saldo", 55).quantity(),
                       col("usuario", "Operador", 70)});
    m_mov->setRows(std::move(rows));
}

void TFrmFichaVd::filterClicked(QPushButton* pressed) {
    // Before a load a press is undone so that no button stays checked.
    if (!m_built) {
        pressed->setChecked(false);
        return;
    }
    m_filter.clear();
    // Keeps at most one button checked: the others are unchecked, a checked one is drawn raised,
    // and m_filter takes its tipo. Pressing the checked button again unchecks it, which leaves
    // m_filter empty and the full list shown. Buttons are found by their kFilters object names.
    for (const LineFilter& f : kFilters) {
        auto* b = findChild<QPushButton*>(QLatin1String(f.object));
        if (b != pressed) b->setChecked(false);
        b->setFlat(!b->isChecked());
        if (b->isChecked()) m_filter = QLatin1String(f.tipo);
    }
    showLines();
}

// Clears every criterion and the loaded data, then puts focus in the seller code.
void TFrmFichaVd::BtnLimparClick() {
    EdtVend->clear();
    LblVend->clear();
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    Limpar();
    EdtVend->codeEdit()->setFocus();
}

std::unique_ptr<core::TFrmModRel> TFrmFichaVd::makeReport() {
    auto rel = std::make_unique<core::TFrmModRel>(m_ctx);
    report::ReportSpec& r = rel->QR();
    const QString seller = QStringLiteral("Vendedor: ") + EdtVend->code() + QLatin1Char(' ') + LblVend->text();
    const QString product = QStringLiteral("Produto: ") + EdtCod->text().trimmed() + QLatin1Char(' ') + EdtTit->text().trimmed();
    QStringList heading;
    if (PG->currentWidget() == MovEst) {
        // The movement report needs a loaded history with at least one line.
        if (!m_built || m_history.lines.empty()) return nullptr;
        QString tit = QStringLiteral("Histórico/Ficha de Produto: ");
        // The title starts with the active filter's heading, or with the general heading when no
        // filter is active, followed by the text of the two date fields.
        for (const LineFilter& f : kFilters)
            if (m_filter == QLatin1String(f.tipo)) tit = QString::fromUtf8(f.heading);
        const bool filtered = !m_filter.isEmpty();
        heading = {tit + EdtInicio->text() + QStringLiteral(" a ") + EdtFim->text(), seller, product,
                   QStringLiteral("Saldo Anterior: ") + LblSdoAnt->text()};
        r.title = windowTitle();
        r.landscape = true;
        r.columns = {col("data", "Data", 60).date(), col("nome", "Nome"), col("nped", "Pedido", 55).integer(),
                     col("nf", "NFiscal", 55).integer(), col("op", "Operação", 80), col("entra", "Entr", 45).quantity(),
                     col("saida", "Saída", 45).quantity(), col("saldo", filtered ? " " : "Saldo", 45).quantity(),
                     col("usuario", "Operador", 70)};
        // Under a filter the eighth column, the Saldo/Baixa one, prints blank under a blank
        // header.
        if (filtered) r.columns[7].compute = [](const report::RowRef&) { return QString(); };
        const SellerHistory& h = m_history;
        const QString totals = QStringLiteral("Exame: %1   Devoluções: %2   Vendas: %3   Doações: %4   Saldo: %5")
                                   .arg(vdQty(h.exame), vdQty(h.dev), vdQty(h.vendas), vdQty(h.doacao), vdQty(h.saldo));
        // The summary line repeats the four counters and the balance.
        r.summaryBand = report::Band{20, [totals](report::BandPainter& p) { p.text(0, 2, p.width(), 16, totals); }};
        rel->setRows(m_mov->rows());
    } else {
        r.title = windowTitle();
        heading = {product, seller};
        // The sales report reuses the grid's columns and rows as they are.
        r.columns = m_hist->columns();
        rel->setRows(m_hist->rows());
    }
    // Heading lines are 16 points apart, so the band is 16 per line plus 2: 66 points for the four
    // lines of the movement report, 34 for the two lines of the sales report.
    r.firstPageHeader = report::Band{16.0 * heading.size() + 2, [heading](report::BandPainter& p) {
        for (int i = 0; i < heading.size(); ++i) p.text(0, 16.0 * i, p.width(), 15, heading[i]);
    }};
    return rel;
}

// Runs the form modally and discards it when it closes.
void OpenSellerProductHistory(core::AppContext& ctx, QWidget* parent) {
    TFrmFichaVd form(ctx, parent);
    form.exec();
}

}  // namespace zc::parties
