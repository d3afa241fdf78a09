/*
 * Keeps one set of discount figures (percentage, value and discounted total), always measured
 * against the order's list total, and shows them in the two edit fields and the total label.
 * Leaving either field with a changed number recomputes the whole set from that number. The other
 * field and the total are then rewritten. OK first commits any pending edit, then hands the
 * figures to OrderDiscount. The outcome decides whether the dialog accepts, rejects or stays open.
 */
#include "orders/forms/FrmDesc.h"

#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/OrderEngine.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::orders {

TFrmDesc::TFrmDesc(core::AppContext& ctx, OrderEngine& engine, const QString& party, QWidget* parent)
    : TFrmPerg(ctx, parent), m_discount(ctx, engine, party, ctx.session().vTipoCF) {
    setObjectName(QStringLiteral("FrmDesc"));
    setWindowTitle(QStringLiteral("Desconto Geral"));
    BtnOK->setToolTip(QStringLiteral("Confirma os dados"));
    BtnCancelar->setToolTip(QStringLiteral("Cancela os dados"));
    auto* form = new QFormLayout(content());
    LblTotalLista = new QLabel(content());
    LblTotalLista->setObjectName(QStringLiteral("LblTotalLista"));
    DescPerc = new core::MoneyEdit(content());
    DescPerc->setObjectName(QStringLiteral("DescPerc"));
    DescVl = new core::MoneyEdit(content());
    DescVl->setObjectName(QStringLiteral("DescVl"));
    LblTotal = new QLabel(content());
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    for (QLabel* l : {LblTotalLista, LblTotal}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Total:"), LblTotalLista);
    form->addRow(QStringLiteral("Desconto %:"), DescPerc);
    form->addRow(QStringLiteral("Desconto $:"), DescVl);
    form->addRow(QStringLiteral("Total c/ Desconto:"), LblTotal);

    const AuxCtr& h = engine.header();
    m_vTotalLista = h.TOTALLISTA;
    // Starts from the discount the header already holds, derived from the list and net totals, so
    // reopening the dialog shows the current discount instead of zero.
    m_figures = CurrentDiscount(h.TOTALLISTA, h.TOTALLIQ);
    LblTotalLista->setText(m_vTotalLista.toDisplay());
    showFigures();

    connect(DescPerc, &QLineEdit::editingFinished, this, &TFrmDesc::DescPercExit);
    connect(DescVl, &QLineEdit::editingFinished, this, &TFrmDesc::DescvlExit);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmDesc::BtnOKClick);
}

// While the fields are rewritten, m_showing makes both exit handlers return at once, so an
// editingFinished raised by these writes cannot recompute the figures from a half-updated pair.
void TFrmDesc::showFigures() {
    m_showing = true;
    DescPerc->setValue(Money::fromDouble(m_figures.percent));
    DescVl->setValue(m_figures.value);
    LblTotal->setText(m_figures.total.toDisplay());
    m_showing = false;
}

void TFrmDesc::DescPercExit() {
    if (m_showing) return;
    const Money typed = DescPerc->value();
    // Leaving the field without a change keeps the exact percentage a typed value gave.
    if (typed == Money::fromDouble(m_figures.percent).rounded(2)) return;
    // The typed percentage becomes the source: value and total are derived from the list total,
    // and showFigures writes all three back.
    m_figures = DiscountFromPercent(m_vTotalLista, typed.toDouble());
    showFigures();
}

void TFrmDesc::DescvlExit() {
    if (m_showing) return;
    const Money typed = DescVl->value();
    // Compared at two decimals, the form the field shows, so leaving the field untouched keeps a
    // value that was derived from a percentage unrounded.
    if (typed == m_figures.value.rounded(2)) return;
    m_figures = DiscountFromValue(m_vTotalLista, typed);
    showFigures();
}

void TFrmDesc::BtnOKClick() {
    // A field may still hold text that was typed but not confirmed when OK is clicked; running
    // both exits first folds it into m_figures before applying.
    DescPercExit();
    DescvlExit();
    core::WidgetInteraction ui(this);
    // Applied closes as Accepted; Unchanged closes as Rejected; AboveMaximum keeps the dialog open
    // with focus on the percentage; BelowMargin keeps it open without moving focus.
    switch (m_discount.apply(m_figures, ui)) {
    case DiscountOutcome::Applied:
        accept();
        break;
    case DiscountOutcome::Unchanged:
        reject();
        break;
    case DiscountOutcome::AboveMaximum:
        DescPerc->setFocus();
        break;
    case DiscountOutcome::BelowMargin:
        break;
    }
}

}  // namespace zc::orders
