/*
 * Loads every servable reservation line once into m_all, and applyFilter copies the lines that
 * match the customer and product filter into m_shown, the only source of the grid's rows, so grid
 * row i is always m_shown[i]. Moving the current row shows that line's customer name and contacts
 * below the grid. "Venda", "Exame" and a double click all go through Atende, which sets session
 * fields and opens the counter form, where prepareOrder loads every shown line of the same
 * customer. After a saved order, Reload reads the list again and keeps the current filter. The
 * destructor sets the session's vNPED back to 0.
 */
#include "sales/forms/FrmAtRes.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/ServerClock.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmPed.h"
#include "sales/forms/SalesFormParts.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::sales {

TFrmAtRes::TFrmAtRes(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmAtRes"));
    setWindowTitle(QStringLiteral("Atendimento de Reservas"));
    resize(820, 560);
    // The wait cursor covers the Reload query run at the end of the constructor and is restored on
    // both the normal and the throwing path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EdtCF = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("Todos os clientes"), false);
    Products = new ProductBoxes(ctx, this, QStringLiteral("H"));
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setDefault(true);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    BtnLimpar->setAutoDefault(false);
    // Stays hidden until a filter is applied. BtnFiltrarClick shows it and BtnLimparClick hides it
    // again.
    BtnLimpar->hide();
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    // The column keys must match the names of the RowSet built in applyFilter.
    Grid->setColumns({report::col(QStringLiteral("dtped"), QStringLiteral("DtReserva"), 70).date(),
                      report::col(QStringLiteral("cliforn"), QStringLiteral("Cliente"), 70),
                      report::col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60),
                      report::col(QStringLiteral("title"), QStringLiteral("Título")),
                      report::col(QStringLiteral("edition"), QStringLiteral("Ed"), 40),
                      report::col(QStringLiteral("prunit"), QStringLiteral("Pr Unit"), 70).money(),
                      report::col(QStringLiteral("qtres"), QStringLiteral("Res"), 45).integer(),
                      report::col(QStringLiteral("disp"), QStringLiteral("Disp"), 45).integer()});
    LblNome = new QLabel(this);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    LblContato = new QLabel(this);
    LblContato->setObjectName(QStringLiteral("LblContato"));
    BtnVenda = new QPushButton(QStringLiteral("&Venda"), this);
    BtnVenda->setObjectName(QStringLiteral("BtnVenda"));
    BtnExame = new QPushButton(QStringLiteral("&Exame"), this);
    BtnExame->setObjectName(QStringLiteral("BtnExame"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    // Only BtnFiltrar is the default button, so Enter applies the filter rather than serving a
    // line.
    for (QPushButton* b : {BtnVenda, BtnExame, BtnSair}) b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Cliente:"), EdtCF->row);
    form->addRow(Products->row);
    auto* filterRow = new QHBoxLayout;
    filterRow->addStretch(1);
    filterRow->addWidget(BtnFiltrar);
    filterRow->addWidget(BtnLimpar);
    form->addRow(filterRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnVenda);
    buttons->addWidget(BtnExame);
    buttons->addStretch(1);
    buttons->addWidget(BtnSair);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(Grid, 1);
    lay->addWidget(LblNome);
    lay->addWidget(LblContato);
    lay->addLayout(buttons);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmAtRes::BtnFiltrarClick);
    connect(BtnLimpar, &QPushButton::clicked, this, &TFrmAtRes::BtnLimparClick);
    // Once a product is found, focus moves to Filtrar so the next Enter applies the filter.
    connect(Products, &ProductBoxes::found, BtnFiltrar, [this] { BtnFiltrar->setFocus(); });
    connect(Grid, &core::QueryGrid::currentRowChanged, this, &TFrmAtRes::showCurrent);
    // A double click sells like "&Venda". Atende checks the sale right itself, so this path does
    // nothing for a user without it even though it has no button to disable.
    connect(Grid, &core::QueryGrid::activated, this, [this] { Atende(true); });
    connect(BtnVenda, &QPushButton::clicked, this, [this] { Atende(true); });
    connect(BtnExame, &QPushButton::clicked, this, [this] { Atende(false); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    // Rights are read once. The buttons reflect them, and Atende checks them again for the
    // double-click path.
    m_rights = ReadServeRights(ctx);
    BtnVenda->setEnabled(m_rights.sale);
    BtnExame->setEnabled(m_rights.exam);
    // Reload may throw. The cursor is restored before the exception is rethrown so the override
    // cursor does not stay on screen.
    try {
        Reload();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

TFrmAtRes::~TFrmAtRes() { m_ctx.session().vNPED = 0; }

// The filter members are left untouched, so after a save the same filter is applied to the fresh
// lines.
void TFrmAtRes::Reload() {
    m_all = ListServableReservations(m_ctx);
    applyFilter();
}

void TFrmAtRes::applyFilter() {
    m_shown.clear();
    for (const ServableReservation& r : m_all) {
        // An empty filter value matches every line, and with m_filtered false nothing is dropped.
        // Example: customer "123" with no product keeps only the lines whose cliforn is "123".
        if (m_filtered && !m_filterCustomer.isEmpty() && r.cliforn != m_filterCustomer) continue;
        if (m_filtered && !m_filterProduct.isEmpty() && r.nbook != m_filterProduct) continue;
        m_shown << r;
    }
    report::RowSet rs({QStringLiteral("dtped"), QStringLiteral("cliforn"), QStringLiteral("nbook"), QStringLiteral("title"),
                       QStringLiteral("edition"), QStringLiteral("prunit"), QStringLiteral("qtres"), QStringLiteral("disp")});
    for (const ServableReservation& r : m_shown)
        rs.addRow(QVector<QVariant>{r.dtped, r.cliforn, r.nbook, r.title, r.edition, QVariant::fromValue(r.prunit), r.qtres, r.disp});
    Grid->setRows(rs);
    // The labels are refreshed for whichever row is current after the rows are replaced. An
    // out-of-range row clears them.
    showCurrent(Grid->currentRow());
}

void TFrmAtRes::showCurrent(int row) {
    if (row < 0 || row >= m_shown.size()) {
        LblNome->clear();
        LblContato->clear();
        return;
    }
    // The customer is looked up each time the row changes. When no party is found for the code,
    // both labels are cleared.
    const std::optional<core::Party> p = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), m_shown[row].cliforn);
    if (!p) {
        LblNome->clear();
        LblContato->clear();
        return;
    }
    LblNome->setText(p->nome);
    const QString two = QStringLiteral("  ");
    // Example: contato "Ana", telres "1111", telcom "2222" gives "Ana  1111  2222". With an empty
    // contato it gives "1111  2222".
    LblContato->setText(p->contato.isEmpty() ? p->telres + two + p->telcom : p->contato + two + p->telres + two + p->telcom);
}

void TFrmAtRes::BtnFiltrarClick() {
    const QString customer = EdtCF->code();
    const QString product = Products->EdtCod->text().trimmed();
    // With both fields empty nothing changes and any earlier filter stays in force. Only Limpar
    // removes it.
    if (customer.isEmpty() && product.isEmpty()) return;
    m_filtered = true;
    m_filterCustomer = customer;
    m_filterProduct = product;
    applyFilter();
    BtnLimpar->show();
}

void TFrmAtRes::BtnLimparClick() {
    EdtCF->reset();
    Products->clear();
    m_filtered = false;
    m_filterCustomer.clear();
    m_filterProduct.clear();
    applyFilter();
    BtnLimpar->hide();
}

bool TFrmAtRes::prepareOrder(orders::TFrmPed& f, const ServableReservation& row) {
    // The emission date comes from the server clock, not the local one.
    f.vDtEmissao = m_ctx.clock().pegaData();
    f.vCF = row.cliforn;
    f.engine().SetOrderParty(QStringLiteral("1"), row.cliforn, QStringLiteral("C"), row.entrega, 0, QString(), QString(),
                             row.vendedor);
    // When the customer check refuses the customer, save is disabled and false stops Atende from
    // showing the form.
    if (!f.SelecionaCli(QStringLiteral("CHECAR"))) {
        f.BtnGravar->setEnabled(false);
        return false;
    }
    // Every listed line of the customer (within the filter) goes into the one order.
    for (const ServableReservation& r : m_shown)
        if (r.cliforn == row.cliforn) f.engine().AddItem(ReservationOrderLine(m_ctx, r));
    f.BtnGravar->setEnabled(true);
    f.refreshGrid();
    f.MostraTotais();
    return true;
}

void TFrmAtRes::Atende(bool sale) {
    if (sale ? !m_rights.sale : !m_rights.exam) return;
    const int current = Grid->currentRow();
    if (current < 0 || current >= m_shown.size()) return;
    // The row is copied so the prepare lambda holds its own value instead of a reference into
    // m_shown.
    const ServableReservation row = m_shown[current];
    core::Session& s = m_ctx.session();
    // These session fields are set before either path creates or opens the counter form.
    s.vNPED = 0;
    s.vTipoCF = QStringLiteral("CL");
    s.vES = QStringLiteral("S");
    s.Op = sale ? QStringLiteral("Venda") : QStringLiteral("Exame");
    const Prepare prepare = [this, row](orders::TFrmPed& f) { return prepareOrder(f, row); };
    bool saved = false;
    // The openOrder hook, when set, opens and prepares the form itself. Otherwise a local modal
    // TFrmPed is used, shown only if prepare succeeds, and saved reflects savedOnClose.
    if (openOrder) {
        saved = openOrder(prepare);
    } else {
        orders::TFrmPed form(m_ctx, this);
        if (prepare(form)) {
            form.exec();
            saved = form.savedOnClose();
        }
    }
    // The list is read again only after a saved order. Cancelled or refused attempts leave it as
    // it was.
    if (saved) Reload();
}

}  // namespace zc::sales
