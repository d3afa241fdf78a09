/*
 * Maintains promotional prices. TFrmPromocao filters products into m_list, shows them in a grid
 * and applies, removes or changes promotions on that list. Nothing is written to the database
 * until "&Gravar", which saves the list and then clears the screen. Double-clicking a row opens
 * TFrmAltPromocao, which shows the product's branch stock and keeps list price, discount and sale
 * price consistent with each other. On OK, the row's list and sale prices are passed back to
 * m_list.changeOne(). Every action except filtering and clearing needs an open list.
 */
#include "catalog/forms/FrmPromocao.h"

#include "catalog/ProductInclusion.h"
#include "catalog/forms/MaintenanceFilterPanel.h"
#include "catalog/forms/SearchFormWidgets.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {

enum PromoCol { MNbook, MIsbn, MEditora, MAuthor, MTitle, MEd, MAno, MSt, MMoeda, MList, MDesc, MSell, MColCount };

// Creates a money box with two decimals, the Brazilian locale and thousands grouping. The range
// starts at 0; the discount boxes pass 100 as the maximum.
QDoubleSpinBox* moneyBox(QWidget* parent, double max = 9999999.99) {
    auto* b = new QDoubleSpinBox(parent);
    b->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    b->setDecimals(2);
    b->setRange(0, max);
    b->setGroupSeparatorShown(true);
    return b;
}

}  // namespace

TFrmAltPromocao::TFrmAltPromocao(core::AppContext& ctx, const core::ProductSearchRow& p, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    setObjectName(QStringLiteral("TFrmAltPromocao"));
    setWindowTitle(QStringLiteral("Alteração de Preço Promocional"));
    auto* f = new QFormLayout(this);
    LbTitulo = new QLabel(p.title, this);
    LbNbook = new QLabel(p.nbook, this);
    LbISBN = new QLabel(p.isbn1, this);
    LbAutor = new QLabel(p.author, this);
    LbEdicao = new QLabel(p.edition, this);
    LbAno = new QLabel(p.ano, this);
    f->addRow(LbTitulo);
    f->addRow(QStringLiteral("Código:"), LbNbook);
    f->addRow(QStringLiteral("ISBN:"), LbISBN);
    f->addRow(QStringLiteral("Autor:"), LbAutor);
    f->addRow(QStringLiteral("Edição:"), LbEdicao);
    f->addRow(QStringLiteral("Ano:"), LbAno);
    // The product's stock at the branch.
    int disp = 0, dp = 0, consig = 0, dispFF = 0;
    db::Query q(ctx.db(), QStringLiteral("SELECT disp, dp, consig, disp_ff FROM estoque WHERE nbook = :b AND filial = :f"));
    q.bind(QStringLiteral(":b"), p.nbook).bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    if (q.next()) {
        disp = q.value(0).toInt();
        dp = q.value(1).toInt();
        consig = q.value(2).toInt();
        dispFF = q.value(3).toInt();
    }
    // Estoque is disp plus dp, and Próprio subtracts the consigned units. Example: disp 5, dp 3,
    // consig 2 show 8 and 6.
    LbDisp = new QLabel(QString::number(disp + dp), this);
    LbProprio = new QLabel(QString::number(disp + dp - consig), this);
    LbConsig = new QLabel(QString::number(consig), this);
    LbDispFF = new QLabel(QString::number(dispFF), this);
    f->addRow(QStringLiteral("Estoque:"), LbDisp);
    f->addRow(QStringLiteral("Próprio:"), LbProprio);
    f->addRow(QStringLiteral("Consig:"), LbConsig);
    f->addRow(QStringLiteral("Distr:"), LbDispFF);
    DBPrLista = moneyBox(this);
    DBDesc = moneyBox(this, 100);
    DBPrUnit = moneyBox(this);
    DBPrLista->setObjectName(QStringLiteral("DBPrLista"));
    DBDesc->setObjectName(QStringLiteral("DBDesc"));
    DBPrUnit->setObjectName(QStringLiteral("DBPrUnit"));
    f->addRow(QStringLiteral("Preço Lista:"), DBPrLista);
    f->addRow(QStringLiteral("Desc %"), DBDesc);
    f->addRow(QStringLiteral("Preço Venda"), DBPrUnit);
    auto* h = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // With neither button auto-default, Enter in a price box only ends editing, which
    // recalculates, and does not accept or close the dialog.
    BtnOK->setAutoDefault(false);
    BtnCancelar->setAutoDefault(false);
    h->addWidget(BtnOK);
    h->addWidget(BtnCancelar);
    f->addRow(h);
    // These are the values at opening. CalcTotais compares against them, and they are never
    // updated afterwards.
    vPrLista = p.list.toDouble();
    vPrunit = p.sellpr.toDouble();
    vDesc = DiscountPercent(p.list, p.sellpr);
    DBPrLista->setValue(vPrLista);
    DBPrUnit->setValue(vPrunit);
    DBDesc->setValue(vDesc);
    connect(DBPrLista, &QDoubleSpinBox::editingFinished, this, [this] { CalcTotais(Field::PrLista); });
    connect(DBDesc, &QDoubleSpinBox::editingFinished, this, [this] { CalcTotais(Field::Desc); });
    connect(DBPrUnit, &QDoubleSpinBox::editingFinished, this, [this] { CalcTotais(Field::PrUnit); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

Money TFrmAltPromocao::prLista() const { return Money::fromDouble(DBPrLista->value()); }
Money TFrmAltPromocao::prUnit() const { return Money::fromDouble(DBPrUnit->value()); }

// Runs after the user finishes editing one box and recalculates another. setValue does not emit
// editingFinished, so the recalculated box does not start another round.
void TFrmAltPromocao::CalcTotais(Field changed) {
    const double lista = DBPrLista->value(), unit = DBPrUnit->value(), desc = DBDesc->value();
    // A zero list or sale price only shows a warning and leaves all three boxes as they are.
    if (unit == 0 || lista == 0) {
        m_ui->inform(kAtencao, QStringLiteral("Não são permitidos valores zerados. Corrija o cadastro antes de continuar"),
                     core::Interaction::Icon::Warning);
        return;
    }
    switch (changed) {
    case Field::PrLista:
        if (lista == vPrLista) return;
        // If the product opened with no discount, the sale price is kept and the discount is
        // recomputed; otherwise the discount is kept and the sale price follows. Example: list 50
        // with sale 40 gives desc 20; list 50 with desc 10 gives sale 45.
        if (vDesc <= 0) DBDesc->setValue((lista - unit) / lista * 100);
        else DBPrUnit->setValue(lista * (1 - desc / 100));
        break;
    case Field::Desc:
        // Compared with the opening discount, so typing the original value back changes nothing.
        if (desc != vDesc) DBPrUnit->setValue(lista * (1 - desc / 100));
        break;
    case Field::PrUnit:
        if (unit != vPrunit) DBDesc->setValue((lista - unit) / lista * 100);
        break;
    }
}

TFrmPromocao::TFrmPromocao(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    setObjectName(QStringLiteral("TFrmPromocao"));
    setWindowTitle(QStringLiteral("Cadastro de Promoções"));
    auto* v = new QVBoxLayout(this);
    Filtro = new MaintenanceFilterPanel(ctx, QStringLiteral("Espec:"), this);
    SitEstoque = new QComboBox(this);
    // The item index is cast straight to PromoStock in BtnFiltrarClick, so this order is what
    // selects the stock filter.
    SitEstoque->addItems({QStringLiteral("Com Estoque"), QStringLiteral("Estoque Próprio"), QStringLiteral("Consignado"),
                          QStringLiteral("Distribuidoras")});
    Filtro->form()->addRow(QStringLiteral("Estoque:"), SitEstoque);
    v->addWidget(Filtro);
    GrdManutencao = new QTableWidget(this);
    GrdManutencao->setObjectName(QStringLiteral("GrdManutencao"));
    GrdManutencao->setColumnCount(MColCount);
    GrdManutencao->setHorizontalHeaderLabels({QStringLiteral("nbook"), QStringLiteral("isbn1"), QStringLiteral("Editora"),
                                              QStringLiteral("author"), QStringLiteral("title"), QStringLiteral("Ed"),
                                              QStringLiteral("ano"), QStringLiteral("St"), QStringLiteral("$"),
                                              QStringLiteral("Pr Lista"), QStringLiteral("Desc%"), QStringLiteral("sellpr")});
    GrdManutencao->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdManutencao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdManutencao->setToolTip(QStringLiteral("Clique 2 vezes para alterar o preço do produto."));
    GrdManutencao->verticalHeader()->hide();
    v->addWidget(GrdManutencao, 1);
    auto* actions = new QHBoxLayout;
    DBDesc = moneyBox(this, 100);
    DBDesc->setObjectName(QStringLiteral("DBDesc"));
    DBDesc->setToolTip(QStringLiteral("Digite o desconto desejado"));
    DBCasas = new QSpinBox(this);
    // Limits the decimal places passed to applyDiscount to between 0 and 2.
    DBCasas->setRange(0, 2);
    DBCasas->setValue(2);
    Qtde = new QLabel(QStringLiteral("Qtde: 0"), this);
    actions->addWidget(new QLabel(QStringLiteral("Desc %"), this));
    actions->addWidget(DBDesc);
    actions->addWidget(new QLabel(QStringLiteral("Casas Dec"), this));
    actions->addWidget(DBCasas);
    actions->addWidget(Qtde);
    actions->addStretch();
    auto button = [this, actions](const char* name, const QString& caption, const QString& hint) {
        QPushButton* b = AddButton(this, actions, name, caption);
        b->setToolTip(hint);
        return b;
    };
    BtnFiltrar = button("BtnFiltrar", QStringLiteral("&Filtrar"), QString());
    BtnLimpar = button("BtnLimpar", QStringLiteral("&Limpar"), QString());
    BtnImp = button("BtnImp", QStringLiteral("&Aplicar"), QStringLiteral("Aplica desconto promocional em todos os produtos"));
    BtnRetirar = button("BtnRetirar", QStringLiteral("&Retirar"), QStringLiteral("Retira promoção de todos os produtos"));
    BtnVis = button("BtnVis", QStringLiteral("&Gravar"), QStringLiteral("Grava as alterações efetuadas"));
    BtnSair = button("BtnSair", QStringLiteral("&Sair"), QString());
    v->addLayout(actions);
    // Enter in any of the three filter text boxes runs the filter (see eventFilter).
    for (QLineEdit* e : {Filtro->EdtPesquisa, Filtro->EdtTit, Filtro->EdtAutor}) e->installEventFilter(this);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnRetirar, &QPushButton::clicked, this, [this] { BtnRetirarClick(); });
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(GrdManutencao, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GrdManutencaoDblClick(row); });
    resize(1000, 600);
}

TFrmPromocao::~TFrmPromocao() = default;

bool TFrmPromocao::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The key is consumed, so the dialog never receives it and it cannot trigger a default
        // button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnFiltrarClick();
            return true;
        }
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmPromocao::fillGrid() {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto& rows = m_list.rows();
    GrdManutencao->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const core::ProductSearchRow& p = rows.at(r);
        // The discount shown is the one the prices make whenever the sale price is below the list price.
        const bool discounted = p.sellpr > Money() && p.sellpr < p.list;
        // When the sale price is positive and below the list price, the discount is computed from
        // the two prices. Otherwise, for example with a zero sale price or one at or above the
        // list price, the stored desccli is shown.
        const QString desc = br.toString(discounted ? DiscountPercent(p.list, p.sellpr) : p.desccli, 'f', 2);
        const QString texts[MColCount] = {p.nbook, p.isbn1, core::PublisherShortName(m_ctx.db(), p.publisher), p.author, p.title,
                                          p.edition, p.ano, p.statcd, p.moeda, p.list.toDisplay(), desc, p.sellpr.toDisplay()};
        for (int c = 0; c < MColCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Right-aligns every column from MList onwards: list price, discount and sale price.
            if (c >= MList) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GrdManutencao->setItem(r, c, item);
        }
    }
    Qtde->setText(QStringLiteral("Qtde: ") + br.toString(int(rows.size())));
}

void TFrmPromocao::BtnFiltrarClick() {
    bool found;
    {
        // The wait cursor is scoped to the filter call, so it is restored before the grid is
        // redrawn.
        WaitCursor busy;
        found = m_list.filter(m_ctx, *m_ui, Filtro->filter(), PromoStock(SitEstoque->currentIndex()));
    }
    // The grid is refilled even when nothing was found, so old results do not stay on screen;
    // focus then returns to the search box.
    fillGrid();
    if (!found) Filtro->EdtPesquisa->setFocus();
}

void TFrmPromocao::BtnLimparClick() {
    m_list.clear();
    fillGrid();
    Filtro->clear();
    DBDesc->setValue(0);
}

void TFrmPromocao::BtnImpClick() {
    if (!m_list.isOpen()) return;
    // Applies the typed discount to every row in the list with the chosen number of decimals; the
    // change lives only in m_list until saved.
    m_list.applyDiscount(DBDesc->value(), DBCasas->value());
    fillGrid();
}

void TFrmPromocao::BtnRetirarClick() {
    if (!m_list.isOpen()) return;
    m_list.removePromotions();
    fillGrid();
}

void TFrmPromocao::GrdManutencaoDblClick(int row) {
    // Ignores a double click when no list is open or the row is out of range.
    if (!m_list.isOpen() || row < 0 || row >= m_list.rows().size()) return;
    TFrmAltPromocao dlg(m_ctx, m_list.rows().at(row), this);
    if (dlg.exec() != QDialog::Accepted) return;
    // Only an accepted dialog changes the row; Cancel leaves the list as it was.
    m_list.changeOne(row, dlg.prLista(), dlg.prUnit());
    fillGrid();
}

void TFrmPromocao::BtnVisClick() {
    if (!m_list.isOpen()) return;
    {
        WaitCursor busy;
        m_list.save(m_ctx);
    }
    // After saving, clears the list, the grid, the filter and the discount, ready for the next
    // selection.
    BtnLimparClick();
}

}  // namespace zc::catalog
