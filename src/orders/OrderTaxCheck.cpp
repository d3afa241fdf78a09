/*
 * Prepares an order in memory for its fiscal document. CheckOrderTaxes clears the header totals,
 * recomputes each active line's taxes, and sorts the failing lines into lists by kind of problem.
 * It also rewrites usable barcodes as EAN-13 and adds each line back into the header totals.
 * ProrateOrderCosts spreads the header freight, insurance and other costs over the lines by value,
 * but only when no line already carries a share.
 */
#include "orders/OrderTaxCheck.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/ProductDataRoutines.h"
#include "orders/OrderEngine.h"

namespace zc::orders {

namespace {

using i128 = __int128;

// share = value / total x amount, rounded to cents (halves to the even cent); total != 0.
Money shareOf(Money value, Money total, Money amount) {
    // Money raws are four-decimal fixed point. Value 1, total 3 and amount 10 give num 1e9 and den
    // 3e6, so q is 333 with remainder 1e6. Twice the remainder is below den, so the share is 3.33.
    const i128 num = i128(value.raw()) * amount.raw();
    const i128 den = i128(total.raw()) * 100;  // result in cents
    const bool neg = (num < 0) != (den < 0);
    const i128 a = num < 0 ? -num : num;
    const i128 d = den < 0 ? -den : den;
    i128 q = a / d;
    const i128 r2 = (a % d) * 2;
    // Rounds half to even: an exact half is rounded up only when q is odd.
    if (r2 > d || (r2 == d && (q & 1))) ++q;
    return Money::fromRaw(int64_t(neg ? -q : q) * 100);
}

}  // namespace

OrderTaxCheckResult CheckOrderTaxes(OrderEngine& order, OrderItemTaxes& taxes, ItemTaxContext ctx, bool showMessage,
                                    core::Interaction* ui) {
    OrderTaxCheckResult r;
    if (ctx.direction.isEmpty()) ctx.direction = order.context().session().vES;
    // The totals are cleared here and each line is added back at the end of the loop, so the
    // header holds the sums of the freshly taxed lines.
    order.ClearOrderTotals();
    for (AuxPed* l : order.activeLines()) {
        const QString code = taxes.ComputeItemTaxes(*l, ctx);
        if (code != kTaxOk) {
            const TipoProdutoRow* tp = taxes.tables().tipoProduto(l->TPPROD.trimmed());
            const QString entry = l->NBOOK + QLatin1Char(' ') + l->TITULO + QStringLiteral(" - Tipo: ") + l->TPPROD +
                                  QLatin1Char(' ') + (tp ? tp->NOME : QString()) + QLatin1Char('\r');
            if (code == kTaxTpProd) r.productTypeIssues += entry;
            else if (code == kTaxCest) r.cestIssues += entry;
            else r.taxErrors += entry;
        }
        if (core::IsPlausibleIsbn(l->ISBN)) {
            const QString isbn = l->ISBN.trimmed();
            // A 13-character code is kept as it is, and any other length gets "978" in front
            // before its check digit is completed.
            l->ISBN = core::CompleteEan13(isbn.size() == 13 ? isbn : QStringLiteral("978") + isbn);
        } else {
            r.barcodeIssues += l->NBOOK + QLatin1Char(' ') + l->TITULO + QLatin1Char('\r');
        }
        order.AddItemToOrderTotals(*l);
    }

    const bool anyList = !r.taxErrors.isEmpty() || !r.productTypeIssues.isEmpty() || !r.barcodeIssues.isEmpty() ||
                         !r.cestIssues.isEmpty();
    if (anyList) {
        const QString gap = QStringLiteral("\r\r");
        if (!r.taxErrors.isEmpty())
            r.message += QStringLiteral("Itens com erro no cálculo dos impostos:") + gap + r.taxErrors + gap;
        if (!r.productTypeIssues.isEmpty())
            r.message += QStringLiteral("Itens faltando informações no Tipo de Produto:") + gap + r.productTypeIssues + gap;
        if (!r.barcodeIssues.isEmpty())
            r.message += QStringLiteral("Itens com Código de Barra/ISBN vazio ou inválido:") + gap + r.barcodeIssues + gap;
        if (!r.cestIssues.isEmpty())
            r.message += QStringLiteral("Itens com Substuição Tributária faltando CEST no Tipo de Produto:") + gap +
                         r.cestIssues + gap;
        if (showMessage && ui) ui->inform(QStringLiteral("Atenção!"), r.message, core::Interaction::Icon::Error);
        // Barcode issues are shown to the user but never make ok false.
        r.ok = r.taxErrors.isEmpty() && r.productTypeIssues.isEmpty() && r.cestIssues.isEmpty();
        if (!r.ok) return r;
    }
    const AuxCtr& h = order.header();
    // The new total is announced only when nothing was listed and IPI plus ST is positive.
    if (!anyList && showMessage && ui && h.VLIPI + h.VLICMSST > Money())
        ui->inform(QStringLiteral("Atenção!"),
                   QStringLiteral("Novo total da Nota, com impostos: ") + h.TOTALNF.toDisplay(2),
                   core::Interaction::Icon::Warning);
    return r;
}

void ProrateOrderCosts(OrderEngine& order) {
    for (const AuxPed* l : order.activeLines())
        if (l->VFRETE + l->VSEG + l->VOUTRO > Money()) return;
    ProrateOrderCostsToItems(order);
}

void ProrateOrderCostsToItems(OrderEngine& order) {
    const std::vector<AuxPed*> lines = order.activeLines();
    Money total;
    AuxPed* largest = nullptr;
    for (AuxPed* l : lines) {
        total += l->VALOR;
        if (!largest || l->VALOR > largest->VALOR) largest = l;
    }
    // Without a value to weigh the lines by, the costs stay on the header.
    if (total.isZero() || !largest) return;

    AuxCtr& h = order.header();
    const Money before = h.TOTALOUTROS;
    struct Cost { Money AuxCtr::* header; Money AuxPed::* share; };
    const Cost costs[] = {{&AuxCtr::VLFRETE, &AuxPed::VFRETE}, {&AuxCtr::VLSEG, &AuxPed::VSEG}, {&AuxCtr::VLACESS, &AuxPed::VOUTRO}};
    for (const Cost& c : costs) {
        const Money amount = h.*c.header;
        Money sum;
        for (AuxPed* l : lines) {
            l->*c.share = amount > Money() ? shareOf(l->VALOR, total, amount) : Money();
            sum += l->*c.share;
        }
        if (amount > Money() && sum != amount) largest->*c.share += amount - sum;
        // A negative header cost becomes zero, matching the zero shares its lines got.
        h.*c.header = amount > Money() ? amount : Money();
    }
    // The header costs are now the sums of the line shares.
    h.TOTALOUTROS = h.VLFRETE + h.VLSEG + h.VLACESS;
    // TOTALNF moves by the change in TOTALOUTROS, so other parts of the total stay untouched.
    h.TOTALNF += h.TOTALOUTROS - before;
}

}  // namespace zc::orders
