/*
 * A search screen for changing the payment plan of a sale, purchase or quote. The filter fields
 * (order number, invoice number, period, customer or supplier) go into a PlanOrderFilter, and
 * FindPlanOrders returns the matching orders for the grid. Choosing a row with Alterar, or
 * activating it, loads that order through OpenPlanChange. The loaded plan is handed to a
 * TFrmAltFpg2 through runChange, and the search runs again afterwards so the grid shows the new
 * state. The operation combo decides the PlanMode, which party lookup is shown, and whether the
 * invoice field applies.
 */
#include "finance/forms/FrmAltPgRec.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "finance/forms/FrmAltFpg2.h"
#include "parties/forms/CustomerLookup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::finance {

// Builds the filter panel, the result grid and the button wiring. The period starts as the seven
// days ending at the context clock's date, not the machine's date.
TFrmAltPgRec::TFrmAltPgRec(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmAltPgRec"));
    setWindowTitle(QStringLiteral("Alteração de Recebimento/Pagamento"));
    auto* lay = new QVBoxLayout(content());
    auto* form = new QFormLayout;
    OD = new QComboBox(content());
    OD->setObjectName(QStringLiteral("OD"));
    OD->setToolTip(QStringLiteral("Selecione o tipo de operação"));
    // The item order matters: mode() casts the combo index straight to PlanMode, so index 1 is
    // taken as Compras and index 2 as Orcamentos.
    OD->addItems({QStringLiteral("Vendas"), QStringLiteral("Compras"), QStringLiteral("Orçamentos")});
    form->addRow(QStringLiteral("Operação"), OD);
    Ped = new QLineEdit(content());
    Ped->setObjectName(QStringLiteral("Ped"));
    form->addRow(QStringLiteral("Pedido"), Ped);
    NF = new QLineEdit(content());
    NF->setObjectName(QStringLiteral("NF"));
    form->addRow(QStringLiteral("NF"), NF);
    TitCF = new QLabel(QStringLiteral("Cliente"), content());
    DBCF = new parties::CustomerLookup(ctx, content());
    DBCF->setObjectName(QStringLiteral("DBCF"));
    DBCF->nameLabel()->setText(QStringLiteral("Todos os clientes"));
    // Suppliers get a plain PartyLookup of kind "F", while customers get the CustomerLookup. Only
    // one of the two is visible at a time, and party() picks the one that matches the mode.
    DBFF = new core::PartyLookup(ctx.db(), QStringLiteral("F"), content());
    DBFF->setObjectName(QStringLiteral("DBFF"));
    DBFF->nameLabel()->setText(QStringLiteral("Todos os fornecedores"));
    auto* partyRow = new QHBoxLayout;
    partyRow->addWidget(DBCF);
    partyRow->addWidget(DBFF);
    form->addRow(TitCF, partyRow);
    const QDate today = ctx.clock().pegaData();
    dtInicio = new core::DateEdit(content());
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtInicio->setDate(today.addDays(-7));
    dtFim = new core::DateEdit(content());
    dtFim->setObjectName(QStringLiteral("dtFim"));
    dtFim->setDate(today);
    form->addRow(QStringLiteral("Período"), dtInicio);
    form->addRow(QStringLiteral("até"), dtFim);
    lay->addLayout(form);
    auto* buttons = new QHBoxLayout;
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), content());
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), content());
    BtnLimpar->setObjectName(QStringLiteral("BtnLimpar"));
    // Auto-default is off so neither button becomes the default button when it takes focus. Enter
    // in Ped or NF filters through returnPressed instead.
    for (QPushButton* b : {BtnFiltrar, BtnLimpar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    lay->addLayout(buttons);
    Grd = new core::QueryGrid(content());
    Grd->setObjectName(QStringLiteral("Grd"));
    // BtnOKClick reads the "nped" column of the selected row, so this column must stay in the
    // query results.
    Grd->setColumns({report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 60).date(),
                     report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                     report::col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60).integer(),
                     report::col(QStringLiteral("tpnf"), QStringLiteral("Tp"), 30),
                     report::col(QStringLiteral("nf"), QStringLiteral("NFiscal"), 60),
                     report::col(QStringLiteral("serie"), QStringLiteral("Série"), 35),
                     report::col(QStringLiteral("operacao"), QStringLiteral("Operação"), 110),
                     report::col(QStringLiteral("fpg"), QStringLiteral("Fpg"), 30),
                     report::col(QStringLiteral("vlped"), QStringLiteral("Valor"), 80).money()});
    lay->addWidget(Grd, 1);
    BtnOK->setText(QStringLiteral("&Alterar"));
    BtnCancelar->setText(QStringLiteral("&Sair"));
    // By default the change form runs modally. Tests replace runChange to drive the form without
    // blocking.
    runChange = [](TFrmAltFpg2& f) { f.exec(); };
    connect(OD, &QComboBox::currentIndexChanged, this, [this] { ODClick(); });
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    // Activating a row, for example by double-click or Enter, does the same as the Alterar button.
    connect(Grd, &core::QueryGrid::activated, this, [this](int) { BtnOKClick(); });
    for (QLineEdit* e : {Ped, NF}) connect(e, &QLineEdit::returnPressed, this, [this] { BtnFiltrarClick(); });
    // The connection above only fires on a change of index, so this call sets the visibility and
    // the label for the initial mode, Vendas.
    ODClick();
    resize(760, 520);
}

// Relies on OD's item order matching PlanMode's enumerators, since the index is cast without a
// check. An index of -1 would give an out-of-range value.
PlanMode TFrmAltPgRec::mode() const { return PlanMode(OD->currentIndex()); }

core::PartyLookup* TFrmAltPgRec::party() const { return mode() == PlanMode::Compras ? DBFF : DBCF; }

// Results found under the previous mode no longer match the operation, so the grid is emptied.
// Quotes have no invoice number, so NF is hidden for them, and BtnFiltrarClick then leaves it out
// of the filter.
void TFrmAltPgRec::ODClick() {
    const bool purchase = mode() == PlanMode::Compras;
    DBCF->setVisible(!purchase);
    DBFF->setVisible(purchase);
    TitCF->setText(purchase ? QStringLiteral("Fornec") : QStringLiteral("Cliente"));
    NF->setVisible(mode() != PlanMode::Orcamentos);
    Grd->setRows(report::RowSet());
}

// Resetting OD to index 0 runs ODClick only when the index actually changes. If the mode was
// already Vendas, the grid keeps its rows.
void TFrmAltPgRec::BtnLimparClick() {
    Ped->clear();
    NF->clear();
    DBCF->clear();
    DBFF->clear();
    OD->setCurrentIndex(0);
    const QDate today = m_ctx.clock().pegaData();
    dtInicio->setDate(today.addDays(-7));
    dtFim->setDate(today);
}

void TFrmAltPgRec::BtnFiltrarClick() {
    PlanOrderFilter f;
    // An empty or non-numeric order number turns into 0 through toInt.
    f.nped = Ped->text().trimmed().toInt();
    if (mode() != PlanMode::Orcamentos) f.nf = NF->text().trimmed();
    f.from = dtInicio->date();
    f.to = dtFim->date();
    // The party is added to the filter only when the visible lookup holds a valid code. Otherwise
    // no party is set.
    if (party()->isValid()) f.party = party()->code();
    report::RowSet rows = FindPlanOrders(m_ctx, mode(), f);
    // Emptiness is read before the rows are moved into the grid, because the local is left
    // moved-from after the move.
    const bool none = rows.isEmpty();
    Grd->setRows(std::move(rows));
    if (none)
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Não existem notas/pedidos com estes critérios"));
}

// Does nothing without a selected row inside the grid's row count. The order number of that row is
// used to open the plan in the current mode.
void TFrmAltPgRec::BtnOKClick() {
    const int row = Grd->currentRow();
    if (row < 0 || row >= Grd->rows().rowCount()) return;
    const int nped = Grd->rows().value(row, QStringLiteral("nped")).toInt();
    core::WidgetInteraction ui(this);
    // The WidgetInteraction lets OpenPlanChange ask and warn through this window. An empty
    // optional means the plan could not be opened or was declined, and nothing else happens.
    std::optional<PlanChange> plan = OpenPlanChange(m_ctx, mode(), nped, ui);
    if (!plan) return;
    // Nothing to rewrite but the settled part: the user says whether to go on.
    bool open = false;
    // The plan counts as open when at least one of its lines reports shown(). With none, the user
    // must confirm before the editor opens.
    for (const PlanLine& l : plan->lines) open = open || l.shown();
    if (!open && !ui.ask(QStringLiteral("CUIDADO!"), QStringLiteral("Não existem valores ligados a este pedido.\nProvavelmente foi pago em Carteira.\nContinuar?")))
        return;
    // The plan is moved into the change form, so it no longer lives here.
    TFrmAltFpg2 f(m_ctx, std::move(*plan), this);
    runChange(f);
    // Searches again with the same filter so the grid reflects the rewritten plan. This also shows
    // the "no orders" warning if nothing matches any more.
    BtnFiltrarClick();
}

}  // namespace zc::finance
