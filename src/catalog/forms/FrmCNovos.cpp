/*
 * Collects search criteria for products registered or changed since a date, runs the search
 * through RunNewProducts and opens the rows in a TFrmCons results grid. TFrmCons works on the same
 * OrderEngine held by this dialog, so lines added from the grid stay in the order after it closes.
 * This dialog closes with accept only when that order has active lines once the grid returns.
 */
#include "catalog/forms/FrmCNovos.h"

#include "catalog/forms/SearchFormWidgets.h"
#include "catalog/forms/FrmCons.h"
#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "orders/OrderEngine.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {
const QString kTodasAsEditoras = QStringLiteral("Todas as editoras");

}  // namespace

TFrmCNovos::TFrmCNovos(core::AppContext& ctx, orders::OrderEngine& order, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_order(order) {
    setObjectName(QStringLiteral("TFrmCNovos"));
    setWindowTitle(QStringLiteral("Produtos Novos/Alterados"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    m_pickers = new PublisherSpecialityFields(
        ctx, this, f, {QStringLiteral("Editora:"), kTodasAsEditoras, QStringLiteral("Espec:"), QStringLiteral("&S"), true});
    EdtEdit = m_pickers->EdtEdit;
    EdtEspec = m_pickers->EdtEspec;
    dtInicio = new core::DateEdit(this);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    // The start date defaults to the bdatual column of the base table, read once when the dialog
    // is built.
    dtInicio->setDate(db::Query::toDate(ctx.db().scalar(QStringLiteral("SELECT bdatual FROM base"))));
    f->addRow(QStringLiteral("Data:"), dtInicio);
    v->addLayout(f);
    v->addWidget(RadioGroup(this, QStringLiteral("Mostrar:"), {&RBLancamentos, &RBAlterados, &RBIncluidos, &RBTodos},
                        {"Lançamentos", "Alterados", "Incluídos", "Todos"}));
    v->addWidget(RadioGroup(this, QStringLiteral("Classificação:"), {&RBOrdCodigo, &RBOrdAutor, &RBOrdTitulo}, {"Código", "Autor", "Título"}));
    v->addWidget(RadioGroup(this, QStringLiteral("Origem:"), {&RBAmbos, &RBNacional, &RBImportado}, {"Ambos", "Nacional", "Importado"}));
    auto* h = new QHBoxLayout;
    BtnPesq = new QPushButton(QStringLiteral("&Pesquisar"), this);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    BtnSair = new QPushButton(QStringLiteral("S&air"), this);
    BtnPesq->setDefault(true);
    for (QPushButton* b : {BtnPesq, BtnLimpar, BtnSair}) h->addWidget(b);
    v->addLayout(h);
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

NewProductsCriteria TFrmCNovos::criteria() const {
    NewProductsCriteria c;
    c.publisher = m_pickers->publisher();
    c.espec = m_pickers->espec();
    c.since = dtInicio->date();
    // Each radio group reads as a fallback chain: when none of the other buttons in the group is
    // checked, the first option applies (here Lancamentos, below Codigo and Ambos), even if no
    // button is checked at all.
    c.kind = RBAlterados->isChecked() ? NewKind::Alterados
             : RBIncluidos->isChecked() ? NewKind::Incluidos
             : RBTodos->isChecked()     ? NewKind::Todos
                                        : NewKind::Lancamentos;
    c.order = RBOrdAutor->isChecked() ? SearchOrder::Autor : RBOrdTitulo->isChecked() ? SearchOrder::Titulo : SearchOrder::Codigo;
    c.origin = RBNacional->isChecked() ? Origin::Nacional : RBImportado->isChecked() ? Origin::Importado : Origin::Ambos;
    return c;
}

void TFrmCNovos::BtnPesqClick() {
    core::WidgetInteraction ui(this);
    const NewProductsCriteria c = criteria();
    // An invalid date stops before any query runs and returns focus to the date field.
    if (!c.since.isValid()) {
        ui.inform(kAtencao, QStringLiteral("Data inválida !!!"), core::Interaction::Icon::Warning);
        dtInicio->setFocus();
        return;
    }
    FoundProducts found = RunNewProducts(m_ctx, ui, c);
    // When the search opened nothing, no grid is shown and the dialog stays open.
    if (!found.opened) return;
    InclusionTarget target;
    target.partyKind = QStringLiteral("CL");
    target.pesqDir = true;
    // The found rows are moved into the grid and are not read here afterwards.
    TFrmCons cons(m_ctx, m_order, target, std::move(found), this);
    cons.setWindowTitle(NewProductsCaption(c));
    // The hook runs before the modal exec, so a caller can inspect or drive the grid while it is
    // still open.
    if (beforeResults) beforeResults(cons);
    cons.exec();
    // With an empty order, the dialog stays open for another search.
    if (!m_order.activeLines().empty()) accept();
}

void TFrmCNovos::BtnLimparClick() {
    m_pickers->clear();
    // Clearing resets the pickers and the Mostrar group to Incluídos; the ordering and origin
    // groups keep their choice.
    RBIncluidos->setChecked(true);
    EdtEdit->setFocus();
}

}  // namespace zc::catalog
