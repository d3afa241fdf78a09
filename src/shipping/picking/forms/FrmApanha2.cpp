/*
 * Builds and runs the dialog for the newest numbered picking list. reload keeps that list's number
 * in m_number and its rows in m_rows, and the grid shows the rows filtered by the publisher code
 * taken when Filtrar is pressed. Novo Rel builds a new numbered list and reloads. Ed/Título and
 * Local print the list, and Exclui Ap, for admins only, deletes it and closes the dialog. These
 * printing and deleting actions return at once when m_number is 0.
 */
#include "shipping/picking/forms/FrmApanha2.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "shipping/picking/MatrixListings.h"
#include "shipping/picking/PickingLists.h"
#include "shipping/picking/forms/PickingFormKit.h"
#include "shipping/picking/forms/PickingReports.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::shipping {

using report::col;

TFrmApanha2::TFrmApanha2(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmApanha2"));
    setWindowTitle(QStringLiteral("Itens a Separar (Apanha)"));
    auto* main = new QVBoxLayout(this);
    Inicio = new QLabel(this);
    Inicio->setObjectName(QStringLiteral("Inicio"));
    main->addWidget(Inicio);
    Editora = new PartyBox(ctx, this, QStringLiteral("F"), QStringLiteral("&E"), QStringLiteral("Todas as Editoras"), 6);
    Editora->LblNome->setText(QStringLiteral("Todas as editoras"));
    auto* crit = new QHBoxLayout;
    crit->addWidget(new QLabel(QStringLiteral("Editora:"), this));
    crit->addWidget(Editora->Edt);
    crit->addWidget(Editora->BtnPick);
    crit->addWidget(Editora->LblNome, 1);
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), this);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    crit->addWidget(BtnFiltrar);
    crit->addWidget(BtnLimpar);
    main->addLayout(crit);
    Repescagem = new QCheckBox(QStringLiteral("Ao gerar novo relatório repassa todos os pedidos em aberto"), this);
    Repescagem->setObjectName(QStringLiteral("Repescagem"));
    main->addWidget(Repescagem);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumns({col("nomeff", "Editora", 120), col("nbook", "#Livro", 50), col("title", "Descrição"),
                      col("isbn", "ISBN", 95), col("nped", "Pedido", 55).integer(), col("qtde", "Qtde", 45).integer()});
    main->addWidget(Grid, 1);
    LblCli = new QLabel(this);
    LblCli->setObjectName(QStringLiteral("LblCli"));
    main->addWidget(LblCli);
    auto* buttons = new QHBoxLayout;
    BtnNovo = new QPushButton(QStringLiteral("&Novo Rel"), this);
    BtnNovo->setObjectName(QStringLiteral("BtnNovo"));
    BtnEdTit = new QPushButton(QStringLiteral("&Ed/Título"), this);
    BtnEdTit->setObjectName(QStringLiteral("BtnEdTit"));
    BtnLocal = new QPushButton(QStringLiteral("&Local"), this);
    BtnLocal->setObjectName(QStringLiteral("BtnLocal"));
    BtnExclui = new QPushButton(QStringLiteral("&Exclui Ap"), this);
    BtnExclui->setObjectName(QStringLiteral("BtnExclui"));
    // The admin right is read here for the button and read again on click.
    BtnExclui->setEnabled(ReadPickingRights(ctx).admin);
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), this);
    for (QPushButton* b : {BtnNovo, BtnEdTit, BtnLocal, BtnExclui, BtnSair}) buttons->addWidget(b);
    main->addLayout(buttons);

    connect(BtnFiltrar, &QPushButton::clicked, this, [this] {
        // The code is matched against the rows' publisher column, not the nomeff name the grid
        // shows.
        m_filter = Editora->code();
        applyFilter();
    });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] {
        m_filter.clear();
        Editora->clear();
        applyFilter();
    });
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmApanha2::BtnNovoClick);
    connect(BtnEdTit, &QPushButton::clicked, this, &TFrmApanha2::BtnEdTitClick);
    connect(BtnLocal, &QPushButton::clicked, this, &TFrmApanha2::BtnLocalClick);
    connect(BtnExclui, &QPushButton::clicked, this, &TFrmApanha2::BtnExcluiClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the customer of the current row, or nothing when there is none.
    connect(Grid, &core::QueryGrid::currentRowChanged, this, [this] {
        const QVariantMap r = Grid->currentRecord();
        LblCli->setText(r.isEmpty() ? QString() : PartyCaption(r.value(QStringLiteral("cliforn")).toString(), r.value(QStringLiteral("nomecli")).toString()));
    });
    NoDefaultButtons(this);
    reload();
}

void TFrmApanha2::reload() {
    PickingLists lists(m_ctx);
    const PickingLists::Newest n = lists.NewestList();
    // Stays 0 when there is no list; the button handlers test it before using the list.
    m_number = n.number;
    Inicio->setText(n.number > 0 ? QStringLiteral("Apanha: %1 - %2").arg(n.number).arg(n.time.toString(QStringLiteral("dd/MM/yy hh:mm:ss")))
                                 : QString());
    // With no list the row set is empty, so the grid is cleared.
    m_rows = n.number > 0 ? lists.ListRows(n.number) : report::RowSet();
    applyFilter();
}

void TFrmApanha2::applyFilter() {
    // Only the grid changes here; LblCli waits for the grid's current-row signal.
    Grid->setRows(FilterRows(m_rows, QStringLiteral("publisher"), m_filter));
}

void TFrmApanha2::BtnNovoClick() {
    if (!core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Você criará um novo relatório com os produtos a separar.\rContinuar?")))
        return;
    // Repescagem goes to the builder; its caption says a new report then goes over every open
    // order again.
    const BuildResult r = PickingLists(m_ctx).BuildNumberedList(Repescagem->isChecked());
    if (r.outcome != BuildOutcome::Built) core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), r.message);
    reload();
}

void TFrmApanha2::BtnEdTitClick() {
    const report::RowSet rows = Grid->visibleRows();
    // Needs both visible rows and a list, so a filter that matches nothing prints nothing.
    if (rows.isEmpty() || m_number == 0) return;
    // Reread from the database, but used only when no filter is set; otherwise the visible rows
    // print.
    report::RowSet sorted = PickingLists(m_ctx).ListRows(m_number);
    if (UsesTextListings(m_ctx)) {
        PrintListing(m_ctx, this, NumberedPickingListing(m_filter.isEmpty() ? sorted : rows, ListingHeading(m_ctx, Inicio->text())));
        return;
    }
    // The third argument chooses the layout: false here, true for the location listing.
    TFrmRApanha2 rel(m_ctx, windowTitle(), false);
    rel.setRows(m_filter.isEmpty() ? sorted : rows);
    rel.preview(this);
}

void TFrmApanha2::BtnLocalClick() {
    if (Grid->rows().isEmpty() || m_number == 0) return;
    TFrmRApanha2 rel(m_ctx, windowTitle(), true);
    // The location listing ignores the publisher filter and rereads the whole list with the second
    // argument true.
    rel.setRows(PickingLists(m_ctx).ListRows(m_number, true));
    rel.preview(this);
}

void TFrmApanha2::BtnExcluiClick() {
    // The right is read again on click, in addition to the button being disabled.
    if (m_number == 0 || !ReadPickingRights(m_ctx).admin) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Você irá excluir a apanha atual. Continuar?"))) return;
    // The dialog then closes with accept, so the deleted list is never shown again.
    PickingLists(m_ctx).DeleteList(m_number);
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção"), QStringLiteral("A apanha atual foi excluida"));
    accept();
}

void OpenNumberedPicking(core::AppContext& ctx, QWidget* parent) {
    // Runs the dialog modally; it is destroyed when exec returns.
    TFrmApanha2 f(ctx, parent);
    f.exec();
}

}  // namespace zc::shipping
