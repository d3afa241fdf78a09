#include "catalog/forms/FrmPesqTit.h"

#include "catalog/SearchScreenSettings.h"
#include "catalog/forms/FrmPosEst.h"
#include "catalog/forms/FrmVisProduto.h"
#include "catalog/forms/SearchFormWidgets.h"
#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/PartyLookups.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {
enum PickCol { PNbook, PIsbn, PAuthor, PTitle, PSt, PEd, PAno, PShortn, PDisp, PPreco, PTp, PCount };
const QColor kNavy(0, 0, 128);
const QColor kPickCream(255, 251, 240);
}  // namespace

// Compares the trimmed code, so " X" and "X " both give "Esgotado"; any code not listed, blank
// included, gives an empty cell.
QString TfrmPesqTit::StatusText(const QString& statcd) {
    const QString s = statcd.trimmed();
    if (s == QLatin1String("X") || s == QLatin1String("D")) return QStringLiteral("Esgotado");
    if (s == QLatin1String("A")) return QStringLiteral("PreVd");
    if (s == QLatin1String("U")) return QStringLiteral("Usado");
    if (s == QLatin1String("S")) return QStringLiteral("Semi");
    return {};
}

// A blank or non-numeric ano fails toInt, so ok is false and the row is never treated as a new
// release.
bool TfrmPesqTit::IsNewRelease(const QString& ano, int currentYear) {
    bool ok = false;
    const int y = ano.trimmed().toInt(&ok);
    return ok && y >= currentYear;
}

TfrmPesqTit::TfrmPesqTit(core::AppContext& ctx, QList<core::ProductSearchRow> rows, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_rows(std::move(rows)) {
    setObjectName(QStringLiteral("TfrmPesqTit"));
    setWindowTitle(QStringLiteral("Pesquisa de Produtos"));
    const SearchScreenSettings settings = ReadSearchScreenSettings(ctx);
    auto* v = new QVBoxLayout(this);
    Grd = new QTableWidget(this);
    Grd->setObjectName(QStringLiteral("Grd"));
    Grd->setColumnCount(PCount);
    // When the session's vTipoNF is "Outros", the author and publisher columns are captioned
    // "Grupo" and "Fornec"; the data they show stays the same.
    const bool outros = ctx.session().vTipoNF == QLatin1String("Outros");
    Grd->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("ISBN"),
                                    outros ? QStringLiteral("Grupo") : QStringLiteral("Autor"), QStringLiteral("Título"),
                                    QStringLiteral("St"), QStringLiteral("Ed"), QStringLiteral("Ano"),
                                    outros ? QStringLiteral("Fornec") : QStringLiteral("Editora"), QStringLiteral("Disp"),
                                    QStringLiteral("Preço R$"), QStringLiteral("Tp")});
    Grd->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd->verticalHeader()->hide();
    const bool tamblor = ctx.session().vSfw == QLatin1String("Tamblor");
    // Tp is visible only when vSfw is "Tamblor" and the settings' obs does not begin with "7".
    Grd->setColumnHidden(PTp, !(tamblor && settings.obs.left(1) != QLatin1String("7")));
    Grd->setColumnWidth(PAuthor, 76);
    // The title column takes the 17 pixels that a hidden Tp column frees.
    Grd->setColumnWidth(PTitle, Grd->isColumnHidden(PTp) ? 364 : 347);
    v->addWidget(Grd);
    PnConservacao = new QLabel(this);
    PnConservacao->setObjectName(QStringLiteral("PnConservacao"));
    PnConservacao->hide();
    v->addWidget(PnConservacao);

    auto* h = new QHBoxLayout;
    BtnOK = AddButton(this, h, "BtnOK", QStringLiteral("&OK"));
    BtnCancelar = AddButton(this, h, "BtnCancelar", QStringLiteral("&Cancelar"));
    BtnEstoque = AddButton(this, h, "BtnEstoque", QStringLiteral("Est &Filiais"));
    BtnTodos = AddButton(this, h, "BtnTodos", QStringLiteral("&Todos"));
    BtnFicha = AddButton(this, h, "BtnFicha", QStringLiteral("&Ficha"));
    BtnEstFFExt = AddButton(this, h, "BtnEstFFExt", QStringLiteral("E&st Fornec"));
    v->addLayout(h);
    BtnOK->setDefault(true);
    BtnEstoque->setVisible(settings.branchStockButtons());
    BtnTodos->setVisible(false);
    BtnEstFFExt->setVisible(ctx.session().UsaEstFornecedor);
    // The outside suppliers' stock service is not part of this build.
    BtnEstFFExt->setEnabled(false);

    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnTodos, &QPushButton::clicked, this, [this] {
        IncluirTodos = true;
        accept();
    });
    // A double click has already made the clicked row current, so accepting returns that row
    // through currentIndex().
    connect(Grd, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept(); });
    connect(BtnEstoque, &QPushButton::clicked, this, [this] {
        // currentIndex() returns -1 when no row is highlighted, and the button then does nothing.
        if (const int i = currentIndex(); i >= 0) ShowBranchStock(m_ctx, m_rows.at(i), this);
    });
    connect(BtnFicha, &QPushButton::clicked, this, [this] {
        if (const int i = currentIndex(); i >= 0) OpenCardFromPicker(m_ctx, this, m_rows.at(i).nbook);
    });
    connect(Grd, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // The row is bounds-checked because Qt passes -1 when the current cell is cleared.
        PnConservacao->setText(row >= 0 && row < m_rows.size() ? m_rows.at(row).conservacao : QString());
    });
    fill();
    resize(980, 460);
}

// Calls fill() again so the price column switches at once; setRowCount keeps the same count, so
// the highlighted row stays where it was.
void TfrmPesqTit::setListPriceColumn(bool on) {
    m_listPrice = on;
    fill();
}

int TfrmPesqTit::currentIndex() const {
    const int r = Grd->currentRow();
    // Guards against a grid row that has no entry in m_rows, so callers can use at() without
    // checking.
    return r >= 0 && r < m_rows.size() ? r : -1;
}

void TfrmPesqTit::fill() {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const int year = m_ctx.clock().pegaData().year();
    Grd->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const core::ProductSearchRow& p = m_rows.at(r);
        // Converts the chosen price from the row's currency (moeda) into the local currency before
        // display. Example: with m_listPrice set, list is converted instead of sellpr.
        const Money price = core::PriceInLocalCurrency(m_ctx.db(), p.moeda, m_listPrice ? p.list : p.sellpr);
        const QString texts[PCount] = {p.nbook, p.isbn1, p.author, p.title, StatusText(p.statcd), p.edition, p.ano,
                                       core::PublisherShortName(m_ctx.db(), p.publisher),
                                       p.disp < 1 ? QString() : br.toString(p.disp), price.toDisplay(), p.di};
        const bool fresh = IsNewRelease(p.ano, year);
        for (int c = 0; c < PCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c == PDisp || c == PPreco) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A new-release row is navy on cream in every cell. The status cell's red foreground
            // is set afterwards, so it overrides the navy.
            if (fresh) {
                item->setForeground(kNavy);
                item->setBackground(kPickCream);
            }
            if (c == PSt) item->setForeground(Qt::red);
            Grd->setItem(r, c, item);
        }
    }
    // Highlights the first row only when nothing is current yet, so a refill does not move the
    // user's selection back to the top.
    if (!m_rows.isEmpty() && Grd->currentRow() < 0) Grd->setCurrentCell(0, 0);
}

}  // namespace zc::catalog
