/*
 * Turns a typed discount into the dialog's figures and applies it to the order held by an
 * OrderEngine. The free functions derive the percentage, value and net total from the list total.
 * apply first checks the company maximum and, for customers, every line's margin. Only then does
 * it rewrite each active line and have the engine swap that line's contribution in the header
 * totals.
 */
#include "orders/OrderDiscount.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "orders/OrderEngine.h"

namespace zc::orders {

namespace {
const QString kDiscountCaption = QStringLiteral("Atenção!");

// Unit price after a percentage off the list price, kept to four decimals.
Money discountedUnit(Money prlista, double percent) { return prlista * (1 - percent / 100); }
}  // namespace

DiscountFigures CurrentDiscount(Money totalLista, Money totalLiq) {
    DiscountFigures f;
    f.total = totalLiq;
    f.value = totalLista - totalLiq;
    f.percent = DiscountPercent(totalLista, totalLiq);
    return f;
}

DiscountFigures DiscountFromPercent(Money totalLista, double percent) {
    DiscountFigures f;
    if (percent <= 0) {
        f.total = totalLista;
        return f;
    }
    f.percent = percent;
    // E.g. a list total of 200 at 15% gives a value of 30 and a total of 170.
    f.value = totalLista * (percent / 100);
    f.total = totalLista - f.value;
    return f;
}

DiscountFigures DiscountFromValue(Money totalLista, Money value) {
    DiscountFigures f;
    if (value <= Money()) {
        f.total = totalLista;
        return f;
    }
    f.value = value;
    f.percent = PercentOf(value, totalLista);
    // E.g. a value of 30 on a list total of 200 leaves a total of 170.
    f.total = totalLista - value;
    return f;
}

OrderDiscount::OrderDiscount(core::AppContext& ctx, OrderEngine& engine, const QString& party, const QString& partyKind)
    : m_ctx(ctx), m_engine(engine), m_party(party), m_partyKind(partyKind), m_limits(PriceLimits::read(ctx)) {}

bool OrderDiscount::MargemOK(const QString& nbook, Money unit, core::Interaction& ui) {
    const ProductCostFacts f = ReadProductCostFacts(m_ctx.db(), nbook);
    const double factor = MarginFactor(unit, f.prcusto, f.list, f.disc, f.publisherDescn);
    // A factor of 0 or less, or one at or above the minimum margin, passes without asking; only a
    // factor below it reaches the question or the refusal.
    if (factor <= 0 || factor >= m_limits.margem) return true;
    if (m_limits.admin) return ui.ask(kDiscountCaption, kMsgMargemContinuar);
    ui.inform(kDiscountCaption, kMsgMargemAcima, core::Interaction::Icon::Error);
    return false;
}

DiscountOutcome OrderDiscount::apply(const DiscountFigures& figures, core::Interaction& ui) {
    const bool customer = m_partyKind == QLatin1String("CL");
    const double percent = figures.percent;
    // The maximum is checked first, so an over-limit percentage is refused before any margin
    // question is asked.
    if (MaxDiscountApplies(m_limits, m_partyKind, m_party, CustomerOwnDiscount(m_ctx.db(), m_party)) &&
        percent > m_limits.descmax) {
        ui.inform(kDiscountCaption, kMsgDescontoAcima, core::Interaction::Icon::Error);
        return DiscountOutcome::AboveMaximum;
    }

    AuxCtr& h = m_engine.header();
    // Comparing the would-be net total with the current one lets a dialog confirmed with unchanged
    // figures leave the lines untouched.
    if (h.TOTALLISTA - figures.value == h.TOTALLIQ) return DiscountOutcome::Unchanged;

    std::vector<AuxPed*> lines = m_engine.activeLines();
    // Every line is checked before any is changed, so a refusal on the third line leaves the first
    // two as they were.
    if (customer && m_limits.margem > 0) {
        for (AuxPed* l : lines)
            if (!MargemOK(l->NBOOK, discountedUnit(l->PRLISTA, percent), ui)) return DiscountOutcome::BelowMargin;
    }

    // Each line's contribution is replaced, so the product and discount totals of list-price
    // documents follow the net total as well.
    for (AuxPed* l : lines) {
        // The copy keeps the old contribution, so the engine can subtract it after the fields are
        // overwritten.
        const AuxPed before = *l;
        l->DESCONTO = percent;
        l->PRUNIT = discountedUnit(l->PRLISTA, percent);
        l->VALOR = OrderEngine::lineValue(l->PRUNIT, l->QTDE);
        m_engine.ReplaceItemInOrderTotals(before, *l);
    }
    return DiscountOutcome::Applied;
}

}  // namespace zc::orders
