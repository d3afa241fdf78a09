/*
 * Builds and runs the by-customer picking dialog. The grid shows the customer rows from
 * PickingLists, narrowed in memory by the customer code taken when Filtrar is pressed. Novo Rel
 * rebuilds the list through BuildCustomerList while a gauge shows progress. Every path that
 * changes data ends in reload, which rereads the list time and rows and then refilters. Printing
 * uses only the visible rows, either as a text listing or as a report whose rows carry a party
 * header.
 */
#include "shipping/picking/forms/FrmApanha.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "shipping/picking/MatrixListings.h"
#include "shipping/picking/PickingLists.h"
#include "shipping/picking/forms/PickingFormKit.h"
#include "shipping/picking/forms/PickingReports.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::shipping {

using report::col;

TFrmApanha::TFrmApanha(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmApanha"));
    setWindowTitle(QStringLiteral("Itens a Separar por Cliente"));
    auto* main = new QVBoxLayout(this);
    Inicio = new QLabel(this);
    Inicio->setObjectName(QStringLiteral("Inicio"));
    main->addWidget(Inicio);
    Cliente = new PartyBox(ctx, this, QStringLiteral("C"), QStringLiteral("&C"), QStringLiteral("Todos os clientes"), 6);
    auto* crit = new QHBoxLayout;
    crit->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    crit->addWidget(Cliente->Edt);
    crit->addWidget(Cliente->BtnPick);
    crit->addWidget(Cliente->LblNome, 1);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    crit->addWidget(BtnFiltrar);
    crit->addWidget(BtnLimpar);
    main->addLayout(crit);
    Repescagem = new QCheckBox(QStringLiteral("Repescagem"), this);
    Repescagem->setObjectName(QStringLiteral("Repescagem"));
    main->addWidget(Repescagem);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumns({col("cliforn", "Cliente", 60), col("shortn", "Editora", 60), col("nped", "Pedido", 55).integer(),
                      col("dtped", "Data", 65).date(), col("nbook", "#Livro", 50), col("isbn", "ISBN", 95),
                      col("title", "Descrição"), col("qtde", "Qtde", 45).integer()});
    main->addWidget(Grid, 1);
    LblCli = new QLabel(this);
    LblCli->setObjectName(QStringLiteral("LblCli"));
    Gauge = new QProgressBar(this);
    Gauge->setVisible(false);
    main->addWidget(LblCli);
    main->addWidget(Gauge);
    auto* buttons = new QHBoxLayout;
    BtnVis = new QPushButton(QStringLiteral("&Novo Rel"), this);
    BtnVis->setObjectName(QStringLiteral("BtnVis"));
    BtnImp = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImp->setObjectName(QStringLiteral("BtnImp"));
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    for (QPushButton* b : {BtnVis, BtnImp, BtnSair}) buttons->addWidget(b);
    main->addLayout(buttons);

    // The filter holds the code at click time; later edits to the box change nothing until Filtrar
    // is pressed again.
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] {
        m_filter = Cliente->code();
        applyFilter();
    });
    // Clears both the stored filter and the box, so the grid shows all customers again.
    connect(BtnLimpar, &QPushButton::clicked, this, [this] {
        m_filter.clear();
        Cliente->clear();
        applyFilter();
    });
    connect(BtnVis, &QPushButton::clicked, this, &TFrmApanha::BtnVisClick);
    connect(BtnImp, &QPushButton::clicked, this, &TFrmApanha::BtnImpClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &core::QueryGrid::currentRowChanged, this, [this] { showCurrent(); });
    NoDefaultButtons(this);
    // Loads at once so the dialog opens on the current list.
    reload();
}

void TFrmApanha::reload() {
    PickingLists lists(m_ctx);
    const QDateTime t = lists.CurrentListTime();
    // An invalid time leaves the heading blank.
    Inicio->setText(t.isValid() ? t.toString(QStringLiteral("dd/MM/yy hh:mm:ss")) : QString());
    // m_rows keeps the unfiltered set; filtering never rereads the database.
    m_rows = lists.CustomerRows();
    applyFilter();
}

void TFrmApanha::applyFilter() {
    Grid->setRows(FilterRows(m_rows, QStringLiteral("cliforn"), m_filter));
    // LblCli is refreshed because the current row may have changed or vanished with the new row
    // set.
    showCurrent();
}

void TFrmApanha::showCurrent() {
    const QVariantMap r = Grid->currentRecord();
    // Blank when the grid has no current row.
    LblCli->setText(r.isEmpty() ? QString() : PartyCaption(r.value(QStringLiteral("cliforn")).toString(), r.value(QStringLiteral("nomecli")).toString()));
}

void TFrmApanha::BtnVisClick() {
    if (!core::askYesNo(this, QStringLiteral("Atenção"),
                        QStringLiteral("Você irá zerar o relatório e criar um novo\rcom os produtos a separar.\rContinuar?")))
        return;
    // The gauge takes the label's place during the build, and the label returns afterwards
    // whatever the outcome.
    Gauge->setVisible(true);
    LblCli->setVisible(false);
    // The range is set on every step, so walked 30 of total 120 shows a quarter. processEvents
    // repaints without handling clicks or keys, so the dialog cannot be used mid-build.
    const BuildResult r = PickingLists(m_ctx).BuildCustomerList(Repescagem->isChecked(), [this](int walked, int total) {
        Gauge->setMaximum(total);
        Gauge->setValue(walked);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    Gauge->setVisible(false);
    LblCli->setVisible(true);
    // Any outcome other than Built is shown with the builder's own message; the grid reloads
    // either way.
    if (r.outcome != BuildOutcome::Built) core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), r.message);
    reload();
}

void TFrmApanha::BtnImpClick() {
    // Only the visible rows print, so an active customer filter narrows the printout.
    const report::RowSet shown = Grid->visibleRows();
    if (shown.isEmpty()) return;
    if (UsesTextListings(m_ctx)) {
        PrintListing(m_ctx, this, CustomerPickingListing(shown, ListingHeading(m_ctx, Inicio->text())));
        return;
    }
    // The rows go grouped by party, each group headed by its name and address.
    report::RowSet rows(QStringList(shown.columns()) << QStringLiteral("partyheader"));
    // Each row is copied with one extra value, the header for its cliforn, which fills the added
    // partyheader column.
    for (int r = 0; r < shown.rowCount(); ++r) {
        QVector<QVariant> v = shown.row(r);
        v << PickingPartyHeader(m_ctx, shown.value(r, QStringLiteral("cliforn")).toString());
        rows.addRow(v);
    }
    TFrmRApanha rel(m_ctx, windowTitle());
    rel.setRows(rows);
    rel.preview(this);
}

void OpenPickingByCustomer(core::AppContext& ctx, QWidget* parent) {
    // Runs the dialog modally; it is destroyed when exec returns.
    TFrmApanha f(ctx, parent);
    f.exec();
}

}  // namespace zc::shipping
