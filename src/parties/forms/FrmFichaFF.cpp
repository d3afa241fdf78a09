/*
 * Builds a supplier history screen around one SupplierCard, which LoadSupplierCard loads for the
 * code in DBCF from a start date. BtnFiltrarClick loads the card and fills three tabs: product
 * lines, open payables and open order items; the last two tabs show only when they have rows.
 * showLines redraws the product lines from m_card.lines under two optional narrowings, the product
 * filter in m_productFilter and the consigned-only toggle FiltraCsg, while showTotals shows
 * m_card.totals. Typing another found supplier calls Limpar, which clears the card and m_filled
 * until the next load. makeReport picks one of three report classes by the current tab.
 */
#include "parties/forms/FrmFichaFF.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/RowSetModel.h"
#include "parties/forms/FrmForn.h"
#include "parties/forms/ProductChooser.h"
#include "platform/db/Query.h"
#include "platform/report/ReportDocument.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace zc::parties {

namespace {

using report::col;

// Formats a whole number with Brazilian Portuguese grouping, so 12345 becomes "12.345".
QString ffQty(int v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v); }

// Read-only, whole-row, single-selection grid whose last column takes the spare width.
QTableView* ffGrid(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* v = new QTableView(parent);
    v->setObjectName(QLatin1String(name));
    v->setModel(model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
    return v;
}

// autoDefault is off so focusing one of these buttons does not make it the dialog's target for
// Enter.
QPushButton* ffButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* ffLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The supplier block under the letterhead of every page's report.
void supplierBand(report::ReportSpec& spec, const QStringList& lines) {
    // Draws at most the first three block lines, 15 points apart, in a 48-point first-page header
    // band; any further lines are dropped.
    spec.firstPageHeader = report::Band{48, [lines](report::BandPainter& p) {
        for (int i = 0; i < lines.size() && i < 3; ++i) p.text(0, 15.0 * i, p.width(), 15, lines[i]);
    }};
}

void summaryLines(report::ReportSpec& spec, const QStringList& lines) {
    // The band grows with the number of lines, 16 points each plus 4, so two lines need 36 points;
    // each line is right-aligned.
    spec.summaryBand = report::Band{16.0 * lines.size() + 4, [lines](report::BandPainter& p) {
        const report::FontSpec bold = p.font(0, true);
        for (int i = 0; i < lines.size(); ++i)
            p.text(0, 2 + 16.0 * i, p.width(), 15, lines[i], Qt::AlignRight | Qt::AlignVCenter, &bold);
    }};
}

// Report of the product-lines tab. The Ped/NF column reads the nf field, and the summary repeats
// the consigned and purchase quantities and values of the totals it is given.
class TFrmRFichaFF : public core::TFrmModRel {
public:
    TFrmRFichaFF(core::AppContext& ctx, const QString& title, const QStringList& block, const SupplierCardTotals& t)
        : core::TFrmModRel(ctx) {
        QR().title = title;
        supplierBand(QR(), block);
        QR().columns = {col("data", "Data", 55).date(), col("nbook", "#Livro", 50), col("nome", "Autor/Título/Edição"),
                        col("nf", "Ped/NF", 50).integer(), col("op", "Operação", 65), col("qtde", "Qtde", 40).quantity(),
                        col("usuario", "Operador", 60)};
        summaryLines(QR(), {QStringLiteral("Consignados: ") + ffQty(t.qtConsig) + QStringLiteral("   ") + t.vConsig.toDisplay(2),
                            QStringLiteral("Compras: ") + ffQty(t.qtCompras) + QStringLiteral("   ") + t.vCompras.toDisplay(2)});
    }
};

// Report of the payables tab, closed by the balance passed in.
class TFrmRFichaPg : public core::TFrmModRel {
public:
    TFrmRFichaPg(core::AppContext& ctx, const QStringList& block, Money saldo) : core::TFrmModRel(ctx) {
        QR().title = QStringLiteral("Ficha de Fornecedor - Contas a Pagar");
        supplierBand(QR(), block);
        QR().columns = {col("dtpgto", "DtVencto", 60).date(), col("nped", "Pedido", 50).integer(), col("nf", "NFiscal", 50).integer(),
                        col("descricao", "Descrição"), col("fpg", "Pg", 30), col("vlpgto", "Valor", 70).money()};
        summaryLines(QR(), {QStringLiteral("Total a Pagar: ") + saldo.toDisplay(2)});
    }
};

// Report of the order-items tab, closed by the ordered quantity and value passed in.
class TFrmRFichaPF : public core::TFrmModRel {
public:
    TFrmRFichaPF(core::AppContext& ctx, const QStringList& block, int qt, Money valor) : core::TFrmModRel(ctx) {
        QR().title = QStringLiteral("Ficha de Fornecedor - Livros Pedidos");
        supplierBand(QR(), block);
        QR().columns = {col("dtped", "Data", 55).date(), col("nped", "Pedido", 50).integer(), col("nbook", "#Livro", 50),
                        col("title", "Autor/Título/Edição"), col("qtde", "Qtde", 40).quantity(), col("usuario", "Operador", 60)};
        summaryLines(QR(), {QStringLiteral("Livros Pedidos ") + ffQty(qt) + QStringLiteral("   ") + valor.toDisplay(2)});
    }
};

}  // namespace

TFrmFichaFF::TFrmFichaFF(core::AppContext& ctx, QWidget* parent) : core::TFrmModFiltro(ctx, parent) {
    setObjectName(QStringLiteral("FrmFichaFF"));
    setWindowTitle(QStringLiteral("Histórico/Ficha de Fornecedor"));

    auto* host = new QWidget(this);
    auto* lay = new QVBoxLayout(host);
    lay->setContentsMargins(0, 0, 0, 0);
    criteria()->addRow(host);

    auto* top = new QHBoxLayout;
    DBCF = new QLineEdit(host);
    DBCF->setObjectName(QStringLiteral("DBCF"));
    // Codes hold up to 8 characters; DBCFChange starts a lookup only once more than 5 are typed.
    DBCF->setMaxLength(8);
    DBCF->setMaximumWidth(90);
    BtnCF = ffButton(host, "BtnCF", QStringLiteral("&F"));
    LblCF = ffLabel(host, "LblCF", QString());
    EdtInicio = new core::DateEdit(host);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    BtnFiltrar = ffButton(host, "BtnFiltrar", QStringLiteral("Fil&trar"));
    top->addWidget(new QLabel(QStringLiteral("Fornecedor:"), host));
    top->addWidget(DBCF);
    top->addWidget(BtnCF);
    top->addWidget(LblCF, 1);
    top->addWidget(new QLabel(QStringLiteral("Dt Inicial:"), host));
    top->addWidget(EdtInicio);
    top->addWidget(BtnFiltrar);
    lay->addLayout(top);

    PG = new QTabWidget(host);
    PG->setObjectName(QStringLiteral("PG"));
    lay->addWidget(PG, 1);

    // Product lines.
    TabLv = new QWidget(PG);
    auto* ll = new QVBoxLayout(TabLv);
    auto* search = new QHBoxLayout;
    // Each search edit gets the form's event filter so that Enter in any of them runs the product
    // search.
    auto edit = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit(TabLv);
        e->setObjectName(QLatin1String(name));
        search->addWidget(new QLabel(caption, TabLv));
        search->addWidget(e);
        e->installEventFilter(this);
        return e;
    };
    EdtCod = edit("EdtCod", QStringLiteral("Código/ISBN"));
    EdtAutor = edit("EdtAutor", QStringLiteral("Autor"));
    EdtTit = edit("EdtTit", QStringLiteral("Título"));
    BtnPesq = ffButton(TabLv, "BtnPesq", QStringLiteral("Pesquisar"));
    BtnFiltrarLv = ffButton(TabLv, "BtnFiltrarLv", QStringLiteral("Filt&rar"));
    BtnFiltrarLv->setToolTip(QStringLiteral("Filtra os lançamentos"));
    search->addWidget(BtnPesq);
    search->addWidget(BtnFiltrarLv);
    ll->addLayout(search);
    m_lv = new core::RowSetModel(this);
    GridLv = ffGrid(TabLv, "GridLv", m_lv);
    ll->addWidget(GridLv, 1);
    auto* tot = new QHBoxLayout;
    LblQtConsig = ffLabel(TabLv, "LblQtConsig", QStringLiteral("0"));
    FiltraCsg = ffButton(TabLv, "FiltraCsg", QStringLiteral("..."));
    FiltraCsg->setToolTip(QStringLiteral("Filtra Livros consignados"));
    // The consigned toggle is checkable and drawn flat while off; it stays disabled until
    // showTotals finds a consigned quantity.
    FiltraCsg->setCheckable(true);
    FiltraCsg->setFlat(true);
    FiltraCsg->setEnabled(false);
    LblVlConsig = ffLabel(TabLv, "LblVlConsig", QStringLiteral("0,00"));
    LblQtCompras = ffLabel(TabLv, "LblQtCompras", QStringLiteral("0"));
    LblVlCompras = ffLabel(TabLv, "LblVlCompras", QStringLiteral("0,00"));
    tot->addWidget(new QLabel(QStringLiteral("Consignado:"), TabLv));
    tot->addWidget(LblQtConsig);
    tot->addWidget(FiltraCsg);
    tot->addWidget(LblVlConsig);
    tot->addSpacing(20);
    tot->addWidget(new QLabel(QStringLiteral("Compras:"), TabLv));
    tot->addWidget(LblQtCompras);
    tot->addWidget(LblVlCompras);
    tot->addStretch();
    ll->addLayout(tot);
    PG->addTab(TabLv, QStringLiteral("&Livros"));

    // Open payables.
    TabPagar = new QWidget(PG);
    auto* pl = new QVBoxLayout(TabPagar);
    m_pagar = new core::RowSetModel(this);
    m_pagar->setColumns({col("dtpgto", "Vencto", 70).date(), col("nped", "Pedido", 60).integer(), col("nf", "N.Fiscal", 60).integer(),
                         col("descricao", "Descrição"), col("fpg", "Pg", 30), col("vlpgto", "Valor", 80).money()});
    GridPagar = ffGrid(TabPagar, "GridPagar", m_pagar);
    pl->addWidget(GridPagar);
    auto* pt = new QHBoxLayout;
    pt->addStretch();
    pt->addWidget(new QLabel(QStringLiteral("Saldo:"), TabPagar));
    LblSaldo = ffLabel(TabPagar, "LblSaldo", QStringLiteral("0,00"));
    pt->addWidget(LblSaldo);
    pl->addLayout(pt);
    PG->addTab(TabPagar, QStringLiteral("A Pagar"));

    // Open supplier-order items.
    TabPed = new QWidget(PG);
    auto* dl = new QVBoxLayout(TabPed);
    m_ped = new core::RowSetModel(this);
    m_ped->setColumns({col("dtped", "Data", 70).date(), col("nped", "Pedido", 60).integer(), col("nbook", "#Livro", 60),
                       col("title", "Título"), col("qtde", "Qtde", 50).quantity(), col("usuario", "Operador", 80)});
    GridPed = ffGrid(TabPed, "GridPed", m_ped);
    dl->addWidget(GridPed);
    auto* dt = new QHBoxLayout;
    dt->addStretch();
    dt->addWidget(new QLabel(QStringLiteral("Total:"), TabPed));
    LblQtPed = ffLabel(TabPed, "LblQtPed", QStringLiteral("0"));
    LblVlPed = ffLabel(TabPed, "LblVlPed", QStringLiteral("0,00"));
    dt->addWidget(LblQtPed);
    dt->addWidget(LblVlPed);
    dl->addLayout(dt);
    PG->addTab(TabPed, QStringLiteral("Pedidos"));

    // The payables and orders tabs stay hidden until a load finds rows for them.
    for (QWidget* w : {TabPagar, TabPed}) PG->setTabVisible(PG->indexOf(w), false);
    PG->setCurrentWidget(TabLv);
    // The start date defaults to one year before today.
    EdtInicio->setDate(QDate::currentDate().addDays(-365));
    // With no card loaded this only sets the product-line columns, so the empty grid still shows
    // its headers.
    showLines();

    // Every change of the code text goes through DBCFChange, including the text that BtnCFClick
    // sets.
    connect(DBCF, &QLineEdit::textChanged, this, [this] { DBCFChange(); });
    DBCF->installEventFilter(this);
    connect(BtnCF, &QPushButton::clicked, this, [this] { BtnCFClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnFiltrarLv, &QPushButton::clicked, this, [this] { BtnFiltrarLvClick(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    // Before a load the toggle is forced back off; after one, a checked button is drawn raised and
    // the grid is redrawn with or without the consigned-only narrowing.
    connect(FiltraCsg, &QPushButton::clicked, this, [this] {
        if (!m_filled) {
            FiltraCsg->setChecked(false);
            return;
        }
        FiltraCsg->setFlat(!FiltraCsg->isChecked());
        showLines();
    });
    resize(960, 600);
}

bool TFrmFichaFF::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (obj == DBCF) {
                // Enter in the code field looks the supplier up and moves focus to Filtrar only
                // when one is found; the key is consumed either way so it never reaches the
                // dialog.
                if (core::OpenPartyByCode(m_ctx.db(), QStringLiteral("F"), DBCF->text().trimmed())) BtnFiltrar->setFocus();
                return true;
            }
            if (obj == EdtCod || obj == EdtAutor || obj == EdtTit) {
                BtnPesqClick();
                return true;
            }
        }
    }
    return core::TFrmModFiltro::eventFilter(obj, e);
}

void TFrmFichaFF::DBCFChange() {
    const QString code = DBCF->text().trimmed();
    // Short codes are skipped: with "12345" nothing happens, with "123456" the lookup runs. A
    // found supplier clears everything loaded for the previous one, and an unknown code leaves the
    // screen unchanged.
    if (code.size() <= 5) return;
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("F"), code);
    if (!party) return;
    LblCF->setText(party->nome);
    Limpar();
}

// Returns the screen to its unloaded state: m_filled false, product filter off, card emptied,
// toggle off and flat, and every total zeroed. showLines then lists no rows because m_filled is
// false, and showTotals disables the toggle because the emptied totals show no consigned quantity.
void TFrmFichaFF::Limpar() {
    m_filled = false;
    m_productFilter.clear();
    m_card = SupplierCard{};
    m_pagar->setRows(report::RowSet());
    m_ped->setRows(report::RowSet());
    FiltraCsg->setChecked(false);
    FiltraCsg->setFlat(true);
    BtnFiltrarLv->setText(QStringLiteral("Filt&rar"));
    BtnFiltrarLv->setToolTip(QStringLiteral("Filtra os lançamentos"));
    showLines();
    showTotals();
    LblSaldo->setText(QStringLiteral("0,00"));
    LblQtPed->setText(QStringLiteral("0"));
    LblVlPed->setText(QStringLiteral("0,00"));
    BtnFiltrar->setFocus();
}

void TFrmFichaFF::BtnCFClick() {
    // The supplier list opens modally and keeps the current code when nothing is chosen. Setting
    // DBCF fires DBCFChange, which may clear the loaded card before the name label is set from the
    // chosen record.
    TFrmForn forn(m_ctx, this);
    forn.DefinirBotoes(false);
    forn.exec();
    if (!forn.Selecionado) return;
    const QVariantMap rec = forn.selectedRecord();
    DBCF->setText(rec.value(QStringLiteral("codigo")).toString().trimmed());
    LblCF->setText(rec.value(QStringLiteral("nome")).toString().trimmed());
    DBCF->setFocus();
}

void TFrmFichaFF::BtnFiltrarClick() {
    const QString code = DBCF->text().trimmed();
    if (code.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Selecione e filtre o fornecedor antes de continuar"));
        DBCF->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SupplierCard card;
    try {
        // An empty or invalid start date falls back to 1900-01-01.
        card = LoadSupplierCard(m_ctx, code, EdtInicio->date().isValid() ? EdtInicio->date() : QDate(1900, 1, 1));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    m_card = std::move(card);
    m_filled = true;
    // makeReport names the supplier from this saved code, not from the live DBCF text.
    m_filledCode = code;
    // A fresh load turns off any product filter and the consigned-only view, so the lines and
    // totals start un-narrowed.
    m_productFilter.clear();
    FiltraCsg->setChecked(false);
    FiltraCsg->setFlat(true);
    BtnFiltrarLv->setText(QStringLiteral("Filt&rar"));
    m_pagar->setRows(m_card.payables);
    LblSaldo->setText(m_card.saldo.toDisplay(2));
    m_ped->setRows(m_card.orders);
    LblQtPed->setText(ffQty(m_card.qtPedido));
    LblVlPed->setText(m_card.vlPedido.toDisplay(2));
    showLines();
    // Selects the last line so the grid opens at the end of the list.
    if (m_lv->rowCount() > 0) GridLv->selectRow(m_lv->rowCount() - 1);
    showTotals();
    PG->setTabVisible(PG->indexOf(TabPagar), !m_card.payables.isEmpty());
    PG->setTabVisible(PG->indexOf(TabPed), !m_card.orders.isEmpty());
    QApplication::restoreOverrideCursor();
}

void TFrmFichaFF::showLines() {
    const bool consigned = FiltraCsg->isChecked();
    // The consigned-only view narrows to the typed product; otherwise only the product filter does.
    const QString product = consigned ? EdtCod->text().trimmed() : m_productFilter;
    report::RowSet rows({QStringLiteral("data"), QStringLiteral("nbook"), QStringLiteral("nome"), QStringLiteral("nped"),
                         QStringLiteral("nf"), QStringLiteral("op"), QStringLiteral("qtde"), QStringLiteral("qtbaixa"),
                         QStringLiteral("usuario")});
    // Nothing is listed until a card has been loaded.
    if (m_filled) {
        for (const SupplierCardLine& l : m_card.lines) {
            // The narrowings combine: with product "123" and the consigned view on, only lines of
            // book 123 whose op is "Consig" and whose baixa is false are kept. An nf of 0 or less
            // shows blank.
            if (!product.isEmpty() && l.nbook != product) continue;
            if (consigned && (l.op != QLatin1String("Consig") || l.baixa)) continue;
            rows.addRow({l.data, l.nbook, l.nome, l.nped, l.nf > 0 ? QVariant(l.nf) : QVariant(), l.op, l.qtde, l.qtbaixa, l.usuario});
        }
    }
    std::vector<report::ReportColumn> cols{col("data", "Data", 70).date(), col("nbook", "#Livro", 60), col("nome", "Autor/Título/Edição"),
                                           col("nped", "Pedido", 60).integer(), col("nf", "N.Fiscal", 60).integer(),
                                           col("op", "Operação", 80), col("qtde", "Qtde", 50).quantity()};
    // The Baixa column exists only in the consigned view; the columns are set again on each call
    // so the grid always matches the current view.
    if (consigned) cols.push_back(col("qtbaixa", "Baixa", 50).quantity());
    cols.push_back(col("usuario", "Operador", 80));
    m_lv->setColumns(cols);
    m_lv->setRows(std::move(rows));
}

void TFrmFichaFF::showTotals() {
    const SupplierCardTotals& t = m_card.totals;
    LblQtConsig->setText(ffQty(t.qtConsig));
    LblQtCompras->setText(ffQty(t.qtCompras));
    LblVlConsig->setText(t.vConsig.toDisplay(2));
    LblVlCompras->setText(t.vCompras.toDisplay(2));
    // While a product filter is on, the value labels are hidden and only the quantities stay
    // visible.
    const bool values = m_productFilter.isEmpty();
    LblVlConsig->setVisible(values);
    LblVlCompras->setVisible(values);
    // The consigned-only view can be turned on only when the current totals show a consigned
    // quantity, which after a product filter means a consigned quantity of that product.
    FiltraCsg->setEnabled(t.qtConsig > 0);
}

void TFrmFichaFF::BtnFiltrarLvClick() {
    if (DBCF->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Selecione e filtre o fornecedor antes de continuar"));
        DBCF->setFocus();
        return;
    }
    if (!m_filled) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Filtre o fornecedor antes de continuar"));
        BtnFiltrar->setFocus();
        return;
    }
    // The button toggles. With no filter it narrows to the product in EdtCod, saving the
    // whole-card totals in m_saved and replacing them with counts over that product's lines;
    // pressed again it clears the search fields and restores the saved totals. An empty EdtCod
    // leaves everything unchanged.
    if (m_productFilter.isEmpty()) {
        const QString product = EdtCod->text().trimmed();
        if (product.isEmpty()) return;
        m_saved = m_card.totals;
        m_productFilter = product;
        BtnFiltrarLv->setText(QStringLiteral("&Limpar"));
        BtnFiltrarLv->setToolTip(QStringLiteral("Retira o filtro aplicado"));
        m_card.totals = CountSupplierProductLines(m_card.lines, product);
    } else {
        m_productFilter.clear();
        BtnFiltrarLv->setText(QStringLiteral("Filt&rar"));
        BtnFiltrarLv->setToolTip(QStringLiteral("Filtra os lançamentos"));
        EdtCod->clear();
        EdtAutor->clear();
        EdtTit->clear();
        m_card.totals = m_saved;
    }
    // Either way the consigned-only view is switched off before the grid and totals are redrawn.
    FiltraCsg->setChecked(false);
    FiltraCsg->setFlat(true);
    showLines();
    showTotals();
}

void TFrmFichaFF::BtnPesqClick() {
    // Runs the product search on whatever is typed in the three fields; a match only fills the
    // fields, and no filter applies until BtnFiltrarLv is pressed.
    const auto found = SearchAnyProduct(m_ctx, this, EdtCod->text(), EdtAutor->text(), EdtTit->text());
    if (!found) {
        EdtCod->setFocus();
        return;
    }
    EdtCod->setText(found->nbook.trimmed());
    EdtAutor->setText(found->author.trimmed());
    EdtTit->setText(found->title.trimmed());
    BtnFiltrarLv->setFocus();
}

std::unique_ptr<core::TFrmModRel> TFrmFichaFF::makeReport() {
    // No report unless a card is loaded and it has product lines or order items; payables alone
    // are not enough.
    if (!m_filled || (m_card.lines.empty() && m_card.orders.isEmpty())) return nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // If the supplier cannot be read again, the block falls back to one line holding the saved
    // code.
    QStringList block{QStringLiteral("Nome: ") + m_filledCode};
    if (const auto f = core::OpenSupplierByCode(m_ctx.db(), m_filledCode)) {
        // Keeps only the parts that are not blank, trimmed, so {"Rua A ", "", "SP"} joined with "
        // - " gives "Rua A - SP" with no empty gap.
        auto join = [](const QStringList& parts, const QString& sep) {
            QStringList kept;
            for (const QString& p : parts)
                if (!p.trimmed().isEmpty()) kept << p.trimmed();
            return kept.join(sep);
        };
        block = {QStringLiteral("Nome: ") + f->codigo.trimmed() + QStringLiteral(" - ") + f->nome.trimmed(),
                 QStringLiteral("Endereço: ") + join({f->endereco, f->cidade, f->estado, f->cep}, QStringLiteral(" - ")),
                 QStringLiteral("Contato: ") + join({f->telcom, f->contato}, QStringLiteral("  "))};
    }
    std::unique_ptr<core::TFrmModRel> rel;
    // The report follows the tab on screen. The product-lines report takes the grid's current
    // rows, so it prints exactly the filtered or consigned view shown, and its title says which.
    QWidget* page = PG->currentWidget();
    if (page == TabPagar) {
        rel = std::make_unique<TFrmRFichaPg>(m_ctx, block, m_card.saldo);
        rel->setRows(m_card.payables);
    } else if (page == TabPed) {
        rel = std::make_unique<TFrmRFichaPF>(m_ctx, block, m_card.qtPedido, m_card.vlPedido);
        rel->setRows(m_card.orders);
    } else {
        const QString title = FiltraCsg->isChecked() ? QStringLiteral("Ficha de Fornecedor - Produtos Consignados")
                                                     : QStringLiteral("Ficha de Fornecedor - Livros");
        rel = std::make_unique<TFrmRFichaFF>(m_ctx, title, block, m_card.totals);
        rel->setRows(m_lv->rows());
    }
    QApplication::restoreOverrideCursor();
    return rel;
}

// Runs the form modally and discards it when it closes.
void OpenSupplierCard(core::AppContext& ctx, QWidget* parent) {
    TFrmFichaFF card(ctx, parent);
    card.exec();
}

}  // namespace zc::parties
