/*
 * Shows the products a search found in a four-column grid, where each cell holds four text lines.
 * Marks live in m_marks, one flag per row of m_found.rows, and Qtmarcados keeps their count; each
 * change rewrites only the mark cell and the counters. Double clicks and Enter in the grid flip a
 * mark. Incluir sends the marked rows through ProductInclusion into the target order and closes
 * the dialog, and Imprimir prints them. Pesquisar runs a new search with the same order and target
 * and replaces the list.
 */
#include "catalog/forms/FrmCons.h"

#include "catalog/forms/FrmPedOrc.h"
#include "catalog/forms/FrmPesq.h"
#include "catalog/forms/FrmPosEst.h"
#include "catalog/forms/FrmRCons.h"
#include "catalog/forms/FrmVisProduto.h"
#include "catalog/forms/SearchFormWidgets.h"
#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/GridTexts.h"
#include "core/PartyLookups.h"
#include "core/StockRows.h"
#include "core/forms/FrmStatus.h"
#include "orders/OrderEngine.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportOutput.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {
// Grid column indexes; RCount is the number of columns.
enum Col { RAuthor, RTitle, RPrice, RMarca, RCount };
const QString kMarcaTodos = QStringLiteral("&Marca todos");
const QString kDesmarca = QStringLiteral("Des&marca");
const QString kTick = QStringLiteral("\u2714");
const QColor kResultCream(255, 251, 240);
}  // namespace

TFrmCons::TFrmCons(core::AppContext& ctx, orders::OrderEngine& order, InclusionTarget target, FoundProducts found,
                   QWidget* parent)
    : QDialog(parent),
      m_ctx(ctx),
      m_order(order),
      m_ui(std::make_unique<core::WidgetInteraction>(this)),
      m_target(std::move(target)),
      m_settings(ReadSearchScreenSettings(ctx)),
      m_found(std::move(found)) {
    setObjectName(QStringLiteral("TFrmCons"));
    setWindowTitle(QStringLiteral("Livros Encontrados"));
    // Must be set before fill() runs at the end of the constructor, because cellTexts reads it for
    // the stock line.
    MostraEstoque = m_settings.showStock();
    auto* v = new QVBoxLayout(this);
    Grd = new QTableWidget(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setColumnCount(RCount);
    Grd->setHorizontalHeaderLabels({QStringLiteral("Autor/Cod/ISBN"), QStringLiteral("Título/Descrição"),
                                    QStringLiteral("Preço/Encad"), QStringLiteral("Marca")});
    Grd->horizontalHeaderItem(RPrice)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Grd->setColumnWidth(RAuthor, 90);
    Grd->setColumnWidth(RTitle, 601);
    Grd->setColumnWidth(RPrice, 80);
    Grd->setColumnWidth(RMarca, 35);
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd->verticalHeader()->hide();
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    Grd->setFont(f);
    Grd->installEventFilter(this);
    v->addWidget(Grd);

    auto* counts = new QHBoxLayout;
    LblQtde = new QLabel(this);
    LblQtMarcados = new QLabel(this);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblQtMarcados->setObjectName(QStringLiteral("LblQtMarcados"));
    counts->addWidget(new QLabel(QStringLiteral("Encontrados:"), this));
    counts->addWidget(LblQtde);
    counts->addWidget(new QLabel(QStringLiteral("Marcados:"), this));
    counts->addWidget(LblQtMarcados);
    counts->addStretch();
    v->addLayout(counts);
    auto* h = new QHBoxLayout;
    BtnFicha = AddButton(this, h, "BtnFicha", QStringLiteral("&Ficha"));
    BtnIncluir = AddButton(this, h, "BtnIncluir", QStringLiteral("&Incluir"));
    BtnMTodos = AddButton(this, h, "BtnMTodos", kMarcaTodos);
    BtnPesq = AddButton(this, h, "BtnPesq", QStringLiteral("&Pesquisar"));
    BtnImprimir = AddButton(this, h, "BtnImprimir", QStringLiteral("Imprimi&r"));
    BtnSair = AddButton(this, h, "BtnSair", QStringLiteral("&Sair"));
    BtnEstoque = AddButton(this, h, "BtnEstoque", QStringLiteral("&Est Filiais"));
    BtnEstFFExt = AddButton(this, h, "BtnEstFFExt", QStringLiteral("E&st Fornec"));
    v->addLayout(h);
    BtnEstoque->setVisible(m_settings.branchStockButtons());
    BtnEstFFExt->setVisible(ctx.session().UsaEstFornecedor);
    // The outside suppliers' stock service is not part of this build.
    BtnEstFFExt->setEnabled(false);
    BtnIncluir->setEnabled(m_settings.mayInclude());

    // A double click on any column flips the mark of that row.
    connect(Grd, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { toggleMark(row); });
    connect(BtnMTodos, &QPushButton::clicked, this, [this] { BtnMTodosClick(); });
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Opens the product card for the current row. The row is bounds-checked because currentRow()
    // is -1 on an empty grid. The stock line is passed only when MostraEstoque is set.
    connect(BtnFicha, &QPushButton::clicked, this, [this] {
        const int r = Grd->currentRow();
        if (r < 0 || r >= m_found.rows.size()) return;
        const core::ProductSearchRow& p = m_found.rows.at(r);
        OpenCardFromResults(m_ctx, this, p,
                            MostraEstoque ? core::StockInfoLine(StockInfoOf(p), m_settings.sodisp, m_settings.mostrarCsg) : QString());
    });
    connect(BtnEstoque, &QPushButton::clicked, this, [this] {
        const int r = Grd->currentRow();
        if (r >= 0 && r < m_found.rows.size()) ShowBranchStock(m_ctx, m_found.rows.at(r), this);
    });
    fill();
    resize(880, 520);
}

TFrmCons::~TFrmCons() = default;

void TFrmCons::setListPriceColumn(bool on) {
    m_listPrice = on;
    fill();
}

// Return and Enter in the grid flip the current row's mark. Returning true filters the key out, so
// neither the grid nor the dialog handles it.
bool TFrmCons::eventFilter(QObject* obj, QEvent* e) {
    if (obj == Grd && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            toggleMark(Grd->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

// Builds all four cells of a row, running name lookups for specialities and suppliers. Callers
// that need only the mark column still pay for the whole row.
QStringList TFrmCons::cellTexts(int row) const {
    const core::ProductSearchRow& p = m_found.rows.at(row);
    db::Connection& db = m_ctx.db();
    // Blank speciality codes skip the section lookup and give an empty name.
    auto espec = [&db](const QString& code) { return code.trimmed().isEmpty() ? QString() : core::SectionName(db, code); };
    // Author, book number, ISBN and weight, one per line. The weight line is blank unless peso > 0
    // (250 becomes "250 g").
    const QString author = QStringList{p.author, p.nbook, p.isbn1,
                                       p.peso > 0 ? QString::number(p.peso) + QStringLiteral(" g") : QString()}
                               .join(QLatin1Char('\n'));
    QString line2;
    // Edition, year and volume are added only when not blank. Edition "3", ano "2020" and an empty
    // volume give "3 ed 2020".
    if (!p.edition.trimmed().isEmpty()) line2 += p.edition + QStringLiteral(" ed");
    if (!p.ano.trimmed().isEmpty()) line2 += QLatin1Char(' ') + p.ano;
    if (!p.volume.trimmed().isEmpty()) line2 += QStringLiteral("   Vol: ") + p.volume;
    const QString e1 = espec(p.subj1), e2 = espec(p.subj2), e3 = espec(p.subj3);
    if (!e1.isEmpty()) line2 += QStringLiteral("  ") + e1;
    if (!e2.isEmpty()) line2 += QLatin1Char('/') + e2;
    if (!e3.isEmpty()) line2 += QLatin1Char('/') + e3;
    if (p.di == QLatin1String("I")) line2 += QStringLiteral("   Importado");
    // The supplier's name is appended after " / " only when its code differs from the publisher's
    // and the name lookup returns something.
    QString line3 = p.publisher.trimmed().isEmpty() ? QString() : core::SupplierName(db, p.publisher);
    if (p.supplier != p.publisher && !p.supplier.trimmed().isEmpty()) {
        const QString s = core::SupplierName(db, p.supplier);
        if (!s.isEmpty()) line3 += QStringLiteral(" / ") + s;
    }
    QString line4;
    if (MostraEstoque) line4 = core::StockInfoLine(StockInfoOf(p), m_settings.sodisp, m_settings.mostrarCsg);
    QString flags;
    if (!p.ativo) flags += QStringLiteral("INATIVO! ");
    if (!p.statcd.trimmed().isEmpty()) flags += core::PromotionPriceText(db, p.statcd.trimmed(), p);
    // The four spaces separate the flags from the stock text only when a stock text exists.
    if (!flags.isEmpty()) line4 += (line4.isEmpty() ? QString() : QStringLiteral("    ")) + flags;
    const QString title = QStringList{p.title, line2, line3, line4}.join(QLatin1Char('\n'));
    // The price is converted from the product's currency, using the list price when
    // setListPriceColumn(true) was called and the selling price otherwise.
    const Money price = core::PriceInLocalCurrency(db, p.moeda, m_listPrice ? p.list : p.sellpr);
    const QString priceCell = QStringList{QStringLiteral("R$ ") + price.toDisplay(), QString(), core::BindingName(p.binding.trimmed()),
                                          p.qtpag > 0 ? QString::number(p.qtpag) + QStringLiteral(" p") : QString()}
                                  .join(QLatin1Char('\n'));
    // The tick sits on the fourth line so it lines up with the last text line of the other cells.
    const QString mark = QStringList{QString(), QString(), QString(), marked(row) ? kTick : QString()}.join(QLatin1Char('\n'));
    return {author, title, priceCell, mark};
}

// Rebuilds every grid item from m_found. resize keeps the existing marks for rows that remain and
// adds unmarked ones, so Qtmarcados stays valid when only the price column changes.
void TFrmCons::fill() {
    m_marks.resize(m_found.rows.size());
    Grd->setRowCount(int(m_found.rows.size()));
    const int year = m_ctx.clock().pegaData().year();
    const int rowHeight = m_settings.compact() ? 48 : 64;
    for (int r = 0; r < m_found.rows.size(); ++r) {
        const QStringList texts = cellTexts(r);
        bool ok = false;
        const int ano = m_found.rows.at(r).ano.trimmed().toInt(&ok);
        // A year that fails to parse, such as a blank one, never highlights the row. Otherwise a
        // row whose year is the clock's current year or later is drawn in red on cream.
        const bool fresh = ok && ano >= year;
        for (int c = 0; c < RCount; ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            if (c == RPrice) item->setTextAlignment(Qt::AlignRight | Qt::AlignTop);
            else item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (fresh) {
                item->setForeground(Qt::red);
                item->setBackground(kResultCream);
            }
            Grd->setItem(r, c, item);
        }
        Grd->setRowHeight(r, rowHeight);
    }
    // Selects the first row so Enter and Ficha act on a row at once.
    if (!m_found.rows.isEmpty()) Grd->setCurrentCell(0, 0);
    showCounts();
}

void TFrmCons::showCounts() {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The found total uses the Brazilian locale, so 1234 shows as "1.234".
    LblQtde->setText(br.toString(m_found.count));
    LblQtMarcados->setText(QString::number(Qtmarcados));
}

void TFrmCons::toggleMark(int row) {
    // The bounds check covers the -1 row that currentRow() gives on an empty grid.
    if (row < 0 || row >= m_marks.size()) return;
    m_marks[row] = !m_marks[row];
    Qtmarcados += m_marks[row] ? 1 : -1;
    Grd->item(row, RMarca)->setText(cellTexts(row).at(RMarca));
    showCounts();
}

void TFrmCons::BtnMTodosClick() {
    const bool markAll = BtnMTodos->text() == kMarcaTodos;
    {
        // The wait cursor is scoped to the loop, so it is restored before the counters update.
        WaitCursor busy;
        for (int r = 0; r < m_marks.size(); ++r) {
            m_marks[r] = markAll;
            Grd->item(r, RMarca)->setText(cellTexts(r).at(RMarca));
        }
    }
    Qtmarcados = markAll ? int(m_marks.size()) : 0;
    BtnMTodos->setText(markAll ? kDesmarca : kMarcaTodos);
    if (!m_found.rows.isEmpty()) Grd->setCurrentCell(0, 0);
    showCounts();
}

void TFrmCons::BtnPesqClick() {
    TFrmPesq pesq(m_ctx, m_order, m_target, this);
    pesq.lineAdded = lineAdded;
    pesq.exec();
    // When the new search did not leave several products, this dialog closes with accept instead
    // of showing a list.
    if (!pesq.severalFound()) {
        // The new search left no list to show (a single product was handled there, or it was left).
        accept();
        return;
    }
    m_found = pesq.found();
    // fill(false, n) resizes and clears every mark, so no mark from the old list carries over to
    // the new one.
    m_marks.fill(false, m_found.rows.size());
    Qtmarcados = 0;
    BtnMTodos->setText(kMarcaTodos);
    fill();
}

QList<core::ProductSearchRow> TFrmCons::markedRows() const {
    QList<core::ProductSearchRow> out;
    for (int r = 0; r < m_found.rows.size(); ++r)
        if (m_marks.value(r)) out << m_found.rows.at(r);
    return out;
}

void TFrmCons::BtnIncluirClick() {
    const QList<core::ProductSearchRow> rows = markedRows();
    if (rows.isEmpty()) {
        m_ui->inform(QStringLiteral("Atenção"), QStringLiteral("Não existem produtos marcados para inclusão\n"
                                                                  "Dê um clique duplo ou ENTER sobre os produtos desejados"));
        return;
    }
    // A cancelled document choice stops before anything is included and leaves the dialog open.
    if (!ChooseDocument(m_ctx, m_settings, this)) return;
    ProductInclusion inclusion(m_ctx, *m_ui, m_order, m_target);
    for (const core::ProductSearchRow& p : rows) {
        // Rows that are not Included are skipped without a message here. The dialog still closes
        // after the loop, however many rows went in.
        if (inclusion.include(p, InclusionStyle::Named) != InclusionResult::Included) continue;
        // The callback runs once per included line, and only when the target is not pesqDir and a
        // callback is set.
        if (!m_target.pesqDir && lineAdded) lineAdded();
    }
    accept();
}

void TFrmCons::BtnImprimirClick() {
    const QList<core::ProductSearchRow> rows = markedRows();
    if (rows.isEmpty()) {
        m_ui->inform(QStringLiteral("Atenção"), QStringLiteral("Não existem produtos marcados para impressão\n"
                                                                  "Dê um clique duplo ou ENTER sobre os produtos desejados"));
        return;
    }
    // The dialog's printer lives outside the branch, so the pointer to it stays valid while
    // printing.
    QPrinter dialogPrinter(QPrinter::HighResolution);
    QPrinter* printer = printerOverride;
    if (!printer) {
        QPrintDialog dlg(&dialogPrinter, this);
        if (dlg.exec() != QDialog::Accepted) return;
        printer = &dialogPrinter;
    }
    QString failure;
    // The report is built and printed inside this scope so the wait cursor is gone before any
    // failure message appears.
    try {
        WaitCursor busy;
        TFrmRCons rel(m_ctx);
        rel.setProducts(rows);
        report::printDocument(rel.prepare(), *printer);
    } catch (const report::ReportError& e) {
        failure = e.message();
    }
    if (!failure.isEmpty()) m_ui->inform(QStringLiteral("Atenção"), failure);
}

}  // namespace zc::catalog
