/*
 * Holds the state of the payment step of an order and validates it before the order closes.
 * configure is called first: it reads the payment method's terms, resolves the seller, picks the
 * Cash, Single or Lines page and may pre-build instalments from the customer's payment condition.
 * The confirm methods then build or check the list of payment lines (m_lines) and return an
 * OkResult telling the UI to refuse, review the lines, confirm a receipt or close. The line
 * editors change m_lines in place and keep the change amount current through updateTotals.
 */
#include "orders/PaymentEntry.h"

#include "core/AppContext.h"
#include "core/Calendar.h"
#include "core/Interaction.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace zc::orders {

using core::AxPgto;
using core::AxPgtoRow;

namespace {

const QString kAttention = QStringLiteral("Atenção!");
const QString kOverPayment = QStringLiteral("Valor do pagamento maior do que o valor do pedido/nota. Corrija");
const QString kChequeDigits = QStringLiteral("Digite o número do cheque (somente números)");

bool isSinglePaymentLine(const AxPgtoRow& r) { return r.NDOCTO == core::kParcelaUnica(); }

// Example: " 0042 " gives true and 42; "12a" and "" give false. The output is written only on
// success.
bool readsAsWholeNumber(const QString& text, qlonglong* out = nullptr) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (ok && out) *out = v;
    return ok && !text.trimmed().isEmpty();
}

// Next cheque number keeping the width of the first one ("0099" gives "0100").
QString nextChequeNumber(const QString& previous) {
    qlonglong v = 0;
    readsAsWholeNumber(previous, &v);
    return QString::number(v + 1).rightJustified(previous.trimmed().size(), QLatin1Char('0'));
}

// A null column gives nullopt, so CardBaseDate can tell an unset prazo1 from zero days.
std::optional<int> optionalInt(const db::Query& q, const QString& column) {
    if (q.isNull(column)) return std::nullopt;
    return q.toInt(column);
}

}  // namespace

// When no fpg row matches, only codigo is set and found stays false, so callers must test found.
PaymentMethodTerms ReadPaymentMethod(db::Connection& db, const QString& code) {
    PaymentMethodTerms m;
    m.codigo = code;
    db::Query q(db, QStringLiteral("SELECT tipopg, parc, ctarec, prazo1, prazo2 FROM fpg WHERE codigo = :c"));
    q.bind(QStringLiteral(":c"), code).exec();
    if (!q.next()) return m;
    m.found = true;
    m.tipopg = q.str(QStringLiteral("tipopg")).trimmed();
    m.parc = q.str(QStringLiteral("parc")).trimmed();
    m.ctarec = q.flag(QStringLiteral("ctarec"));
    m.prazo1 = optionalInt(q, QStringLiteral("prazo1"));
    m.prazo2 = optionalInt(q, QStringLiteral("prazo2"));
    return m;
}

bool IsTermMethod(const QString& method) {
    static const QStringList term = {QStringLiteral("BR"), QStringLiteral("DC"), QStringLiteral("RR"),
                                     QStringLiteral("BS"), QStringLiteral("BX")};
    return term.contains(method);
}

// The ST amount is taken out before dividing because it is added whole to the first instalment.
// Example: due 1000, ST 100, 3 instalments gives 900 / 3 = 300. A single instalment keeps the
// whole value, ST included.
Money PlanInstalmentValue(Money due, Money st, int instalments) {
    if (instalments <= 1) return due;
    const Money base = st > Money() ? due - st : due;
    return base.divBy(instalments).rounded(2);
}

QDate CardBaseDate(const PaymentMethodTerms& m, const QDate& issue) {
    // With no prazo1, a method with parc "S" starts 31 days after issue, any other 1 day after.
    if (m.prazo1) return issue.addDays(*m.prazo1);
    return issue.addDays(m.parc == QLatin1String("S") ? 31 : 1);
}

QString MoneyWithSymbol(Money m) { return QStringLiteral("R$") + m.toDisplay(); }

PaymentEntry::PaymentEntry(core::AppContext& ctx) : m_ctx(ctx) { m_issue = ctx.clock().pegaData(); }

bool PaymentEntry::isConsumer() const { return m_party == QLatin1String("000001"); }

void PaymentEntry::warn(core::Interaction& ui, const QString& text) {
    ui.inform(kAttention, text, core::Interaction::Icon::Warning);
}

// Typed text wins unless it is blank or the placeholder "Vendedor". Otherwise the party's own
// seller is used if the vendedor table knows it, then the session user if that is a seller code;
// if neither matches, the seller stays empty.
void PaymentEntry::resolveSeller(const QString& text) {
    m_seller.clear();
    const QString t = text.trimmed();
    if (!t.isEmpty() && t != QLatin1String("Vendedor")) {
        m_seller = t;
        return;
    }
    auto known = [&](const QString& code) {
        return !code.isEmpty() &&
               m_ctx.db()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM vendedor WHERE codigo = :c"), {{QStringLiteral(":c"), code}})
                   .toInt() > 0;
    };
    const QString partySeller = m_ctx.db()
                                    .scalar(QStringLiteral("SELECT vendedor FROM cliforn WHERE codigo = :c"),
                                            {{QStringLiteral(":c"), m_party}})
                                    .toString()
                                    .trimmed();
    if (known(partySeller)) m_seller = partySeller;
    else if (known(m_ctx.session().vUsuario.trimmed())) m_seller = m_ctx.session().vUsuario.trimmed();
}

// Every run starts from a clean state, so calling it again for another order leaves no lines,
// review flag or change behind.
void PaymentEntry::configure(const PaymentSetup& s) {
    m_lines.clear();
    m_reviewing = false;
    m_singlePaymentLeads = false;
    m_change = Money();
    if (s.issueDate.isValid()) m_issue = s.issueDate;
    m_party = s.party;
    m_method = s.method;
    m_parc = std::max(1, s.instalments);
    m_st = s.st;
    // From here on the amount to pay is the sale value less the down payment; every check and
    // split below uses this balance.
    m_total = s.saleValue - s.downPayment;
    m_terms = ReadPaymentMethod(m_ctx.db(), m_method);
    resolveSeller(s.seller);
    m_ndocto.clear();
    m_compl.clear();
    if (s.webOrder > 0) {
        m_ndocto = s.webNdocto.left(16);
        m_compl = s.webCompl;
    }

    m_valueLabel = QStringLiteral("Valor: ") + s.saleValue.toDisplay();
    if (s.downPayment > Money())
        m_valueLabel += QStringLiteral(" - Sinal: ") + s.downPayment.toDisplay() + QStringLiteral(" = Saldo: ") +
                        m_total.toDisplay();
    m_methodLabel = QStringLiteral("Forma Pgto: ") + QString::number(m_parc) + QLatin1Char(' ') + m_method;

    const Money d = m_total;
    if (m_method == QLatin1String("R$")) {
        m_page = PaymentPage::Cash;
        m_methodLabel = QStringLiteral("Forma Pgto: Reais");
    } else if (m_method == QLatin1String("OU")) {
        m_page = PaymentPage::Lines;
    } else {
        m_page = PaymentPage::Single;
        const QString condpg = m_ctx.db()
                                   .scalar(QStringLiteral("SELECT condpg FROM cliforn WHERE codigo = :c"),
                                           {{QStringLiteral(":c"), m_party}})
                                   .toString()
                                   .trimmed();
        // Instalments are pre-built only when the method posts to receivables and the customer's
        // condition starts with the same instalment count. Example: 3 instalments and condpg "3X"
        // qualify; "3" alone does not.
        if (m_terms.ctarec && condpg.size() > 1 && condpg.left(1) == QString::number(m_parc)) {
            const int n = m_parc;
            const bool withSt = m_st > Money() && n > 1;
            // Shares are truncated, not rounded, so they never add up to more than the total; the
            // cents left over go onto the first line below. Example: 100 in 3 gives 33.33 each.
            const Money share = (withSt ? d - m_st : d).divBy(n).truncated(2);
            AxPgto plan;
            try {
                for (int i = 1; i <= n; ++i) {
                    AxPgtoRow r;
                    r.TIPO = m_method;
                    r.DATA = core::DueDateForInstallment(m_ctx.db(), condpg, m_terms.codigo, i, m_issue);
                    r.DIAS = int(m_issue.daysTo(r.DATA));
                    // With ST, the first instalment also carries the whole ST amount. Example:
                    // 1000 with ST 100 in 3 gives 400, 300, 300.
                    r.VALOR = share + (i == 1 && withSt ? m_st : Money());
                    plan.append(r);
                }
            } catch (const std::invalid_argument&) {
                plan.clear();   // a condition without the days of every instalment: typed by hand
            }
            if (!plan.isEmpty()) {
                m_lines = plan;
                m_page = PaymentPage::Lines;
                m_reviewing = true;
            }
        }
    }
    if (!m_lines.isEmpty()) {
        Money sum;
        for (const auto& r : m_lines) sum += r.VALOR;
        // Example: 33.33 × 3 = 99.99 against 100, so the first line becomes 33.34.
        if (sum != d) m_lines[0].VALOR += d - sum;
    }

    m_firstDue = m_issue;
    if (m_terms.tipopg == QLatin1String("CC")) {
        m_cardDate = CardBaseDate(m_terms, m_issue);
        // A card payment first falls due on the next business day after the card base date.
        m_firstDue = core::NextBusinessDay(m_ctx.db(), m_cardDate);
    } else if (m_terms.tipopg != QLatin1String("CH") && m_method == QLatin1String("BR")) {
        // A non-cheque "BR" falls due on the same day one month after issue.
        m_firstDue = core::EncodeDateSafe(m_issue.day(), m_issue.month() + 1, m_issue.year());
    }
    // The per-instalment value is computed from the balance even when lines were pre-built.
    m_instalmentValue = PlanInstalmentValue(d, m_st, m_parc);
}

QString PaymentEntry::ndoctoCaption() const {
    if (m_terms.tipopg == QLatin1String("CH")) return QStringLiteral("Num 1º Cheque:");
    if (m_terms.tipopg == QLatin1String("CC")) return QStringLiteral("Num.Cartão:");
    return QStringLiteral("N.Docto:");
}

QString PaymentEntry::complCaption() const {
    return m_terms.tipopg == QLatin1String("CH") ? QStringLiteral("Banco") : QStringLiteral("Compl.:");
}

bool PaymentEntry::offersSinglePayment() const {
    // The single-payment option needs method "BR", more than one instalment and a base row with
    // parc_unica = 1.
    return m_method == QLatin1String("BR") && m_parc > 1 &&
           m_ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM base WHERE parc_unica = 1")).toInt() > 0;
}

std::optional<Money> PaymentEntry::addInstalments(const QString& method, const PaymentMethodTerms& terms,
                                                  const QString& ndocto, int n, Money total, Money value,
                                                  const QDate& firstDate, const QString& complement, core::Interaction& ui) {
    n = std::max(1, n);
    const bool cheque = method == QLatin1String("CH");
    // Cheque numbers must be numeric only when more than one cheque is made, because the later
    // numbers are counted up from the first.
    if (cheque && n > 1 && !readsAsWholeNumber(ndocto)) {
        warn(ui, kChequeDigits);
        return std::nullopt;
    }
    // The first row added by this call is remembered, so the cents adjustment below lands on this
    // batch and not on lines already there.
    const int firstRow = int(m_lines.size());
    const QDate cardBase = CardBaseDate(terms, m_issue);
    QString number = ndocto;
    Money s;
    for (int k = 1; k <= n; ++k) {
        AxPgtoRow r;
        r.TIPO = method;
        r.COMPL = complement;
        if (k == 1) {
            r.DATA = firstDate;
        } else {
            if (cheque) number = nextChequeNumber(number);
            if (terms.tipopg == QLatin1String("CC"))
                r.DATA = core::NextBusinessDay(m_ctx.db(), cardBase.addDays((k - 1) * terms.prazo2.value_or(30)));
            else
                r.DATA = core::EncodeDateSafe(firstDate.day(), firstDate.month() + (k - 1), firstDate.year());
        }
        r.NDOCTO = number;
        r.DIAS = int(m_issue.daysTo(r.DATA));
        // ST is added only to the first of several instalments, matching PlanInstalmentValue.
        r.VALOR = value + (k == 1 && n > 1 && m_st > Money() ? m_st : Money());
        s += r.VALOR;
        m_lines.append(r);
    }
    if (n > 1 && s != total) {
        int target = firstRow;
        // When a single-payment line leads the list, the adjustment goes to the first real
        // instalment, because paid() leaves that leading line out.
        if (m_singlePaymentLeads && firstRow == 0 && m_lines.size() > 1 && isSinglePaymentLine(m_lines[0])) target = 1;
        m_lines[target].VALOR += total - s;
    }
    updateTotals();
    // The returned sum is taken before the cents adjustment, so it is what the typed values add up
    // to.
    return s;
}

bool PaymentEntry::checkSeller(const QString& seller, core::Interaction& ui, OkResult* r) {
    if (seller.trimmed().isEmpty()) {
        warn(ui, QStringLiteral("Selecione o Vendedor antes de continuar"));
        // The focus name tells the UI which field to return to.
        r->focus = QStringLiteral("EdtVendedor");
        return false;
    }
    m_seller = seller.trimmed();
    return true;
}

OkResult PaymentEntry::confirmSingle(const SingleEntry& e, core::Interaction& ui) {
    OkResult r;
    if (!checkSeller(e.seller, ui, &r)) return r;
    if (e.dueDate.isValid() && e.dueDate < m_issue) {
        warn(ui, QStringLiteral("Data de vencimento inferior a data de emissão."));
        r.focus = QStringLiteral("EdtVencto");
        return r;
    }
    if (!e.dueDate.isValid()) {
        warn(ui, QStringLiteral("Data inválida !!!"));
        r.focus = QStringLiteral("EdtVencto");
        return r;
    }
    if (m_method == QLatin1String("CH") && !readsAsWholeNumber(e.ndocto)) {
        warn(ui, kChequeDigits);
        r.focus = QStringLiteral("EdtNDocto");
        return r;
    }
    const Money first = e.value + (m_parc > 1 ? m_st : Money());
    // The first instalment plus ST is compared with the balance at two truncated decimals, so a
    // difference below one cent is not refused.
    if (first.truncated(2) > m_total.truncated(2)) {
        warn(ui, kOverPayment);
        r.focus = QStringLiteral("EdtValor");
        return r;
    }
    if (e.value <= Money()) {
        warn(ui, QStringLiteral("O Valor não pode ser negativo ou zerado!"));
        r.focus = QStringLiteral("EdtValor");
        return r;
    }
    m_lines.clear();
    m_singlePaymentLeads = false;
    if (e.singlePayment && offersSinglePayment()) {
        const double disc = std::clamp(e.singleDiscount, 0.0, 100.0);
        AxPgtoRow u;
        u.TIPO = m_method;
        u.NDOCTO = core::kParcelaUnica();
        u.DATA = e.dueDate;
        u.DIAS = int(m_issue.daysTo(u.DATA));
        // The discount is clamped to 0–100 percent of the balance. Example: balance 500 and 10 %
        // give a single payment of 450. This line is an alternative to the instalments and does
        // not count in paid().
        u.VALOR = (m_total * (1.0 - disc / 100.0)).rounded(2);
        m_lines.append(u);
        m_singlePaymentLeads = true;
    }
    const QString complement = m_method == QLatin1String("CH") ? e.bank : e.complement;
    const auto s = addInstalments(m_method, m_terms, e.ndocto.left(16), m_parc, m_total, e.value, e.dueDate, complement, ui);
    if (!s) return r;
    // Lines that fail the checks are kept and the Lines page opens so the user can correct them.
    if (!checkLines(ui)) {
        m_page = PaymentPage::Lines;
        m_reviewing = true;
        return r;
    }
    if (m_parc == 1) {
        // Only one instalment can go straight to the receipt step; if that step refuses, the lines
        // are shown for review instead.
        OkResult done = checkReceipt(m_method, *s, ui);
        if (done.step != OkStep::Refused) return done;
    }
    m_page = PaymentPage::Lines;
    m_reviewing = true;
    r.step = OkStep::Review;
    return r;
}

bool PaymentEntry::checkLines(core::Interaction& ui) {
    for (const auto& l : m_lines) {
        if (!l.DATA.isValid() || l.DATA < m_issue) {
            warn(ui, QStringLiteral("Data de vencimento inferior a data do docto/emissão."));
            return false;
        }
        if (isConsumer() && IsTermMethod(l.TIPO)) {
            warn(ui, QStringLiteral("Não é possível vender a prazo para consumidor"));
            return false;
        }
        if (l.TIPO == QLatin1String("CH") && !readsAsWholeNumber(l.NDOCTO)) {
            warn(ui, kChequeDigits);
            return false;
        }
    }
    return true;
}

// Validates the lines typed or reviewed on the Lines page.
OkResult PaymentEntry::confirmLines(const QString& seller, core::Interaction& ui) {
    OkResult r;
    if (!checkSeller(seller, ui, &r)) return r;
    if (m_lines.isEmpty()) {
        warn(ui, QStringLiteral("Valor do pagamento diferente do valor do pedido/nota. Corrija"));
        return r;
    }
    if (!checkLines(ui)) return r;
    Money cash;
    for (const auto& l : m_lines)
        if (l.TIPO == QLatin1String("R$")) cash += l.VALOR;
    const Money p = paid();
    // Change is only allowed out of cash. Example: balance 100, card 80 and cash 30 pay 110, and
    // change 10 is below the 30 in cash, so it passes; card 110 alone gives change 10 against no
    // cash and is refused.
    const Money over = p > m_total ? p - m_total : Money();
    m_change = over;
    if (over > Money() && over >= cash) {
        warn(ui, kOverPayment);
        return r;
    }
    if (p < m_total) {
        warn(ui, QStringLiteral("Valor do pagamento diferente do valor do pedido/nota. Corrija"));
        return r;
    }
    return checkReceipt(m_method, p, ui);
}

// Cash payment needs the tendered amount to cover the balance; the whole tendered amount becomes
// one R$ line dated at issue.
OkResult PaymentEntry::confirmCash(const QString& seller, Money tendered, bool closeAtOnce, core::Interaction& ui) {
    OkResult r;
    if (!checkSeller(seller, ui, &r)) return r;
    if (!tenderCovers(tendered)) {
        warn(ui, QStringLiteral("Valor inferior ao total do pedido em ") + MoneyWithSymbol(m_total - tendered));
        r.focus = QStringLiteral("VlReais");
        return r;
    }
    m_lines.clear();
    AxPgtoRow l;
    l.TIPO = QStringLiteral("R$");
    l.DATA = m_issue;
    l.VALOR = tendered;
    m_lines.append(l);
    m_change = tendered > m_total ? tendered - m_total : Money();
    // closeAtOnce skips the receipt confirmation.
    if (closeAtOnce) {
        r.step = OkStep::Close;
        return r;
    }
    // The balance itself is passed, so checkReceipt does not run the change check.
    return checkReceipt(m_method, m_total, ui);
}

bool PaymentEntry::tenderCovers(Money tendered) const { return tendered.rounded(2) >= m_total.rounded(2); }

// Amounts equal to the cent pass at once; an amount below the balance is refused with the
// shortfall shown; above it, the change must not exceed the cash in the lines.
bool PaymentEntry::troco(Money paid, core::Interaction& ui) {
    if (paid.rounded(2) == m_total.rounded(2)) return true;
    if (paid < m_total) {
        warn(ui, QStringLiteral("Valor inferior ao total do pedido em ") + MoneyWithSymbol(m_total - paid));
        return false;
    }
    Money cash;
    for (const auto& l : m_lines)
        if (l.TIPO == QLatin1String("R$")) cash += l.VALOR;
    if (m_change > cash) {
        warn(ui, QStringLiteral("O troco não pode ser maior que o valor em reais"));
        return false;
    }
    return true;
}

OkResult PaymentEntry::checkReceipt(const QString& method, Money amount, core::Interaction& ui) {
    OkResult r;
    // The change check runs only when the amount differs from the balance.
    if (amount != m_total && !troco(amount, ui)) return r;
    // Term methods need no receipt and close directly; the others ask for a receipt of the
    // matching kind, anything but R$ and CH counting as card.
    if (IsTermMethod(method)) {
        r.step = OkStep::Close;
        return r;
    }
    r.step = OkStep::ConfirmReceipt;
    r.kind = method == QLatin1String("R$")   ? ReceiptKind::Cash
             : method == QLatin1String("CH") ? ReceiptKind::Cheque
                                              : ReceiptKind::Card;
    return r;
}

// ---- mixed mode ----

Money PaymentEntry::paid() const {
    Money p;
    for (const auto& l : m_lines)
        if (!isSinglePaymentLine(l)) p += l.VALOR;
    return p;
}

Money PaymentEntry::balance() const {
    const Money p = paid();
    return p >= m_total ? Money() : m_total - p;
}

void PaymentEntry::updateTotals() {
    const Money p = paid();
    m_change = p > m_total ? p - m_total : Money();
}

PaymentMethodTerms PaymentEntry::mixedMethod(const QString& code, QDate* dueDate) const {
    PaymentMethodTerms m = ReadPaymentMethod(m_ctx.db(), code);
    if (dueDate) {
        *dueDate = m_issue;
        // A non-card method defaults to the issue date; a card one to the next business day after
        // its card base date.
        if (m.tipopg == QLatin1String("CC")) *dueDate = core::NextBusinessDay(m_ctx.db(), CardBaseDate(m, m_issue));
    }
    return m;
}

bool PaymentEntry::addMixed(const MixedLine& l, core::Interaction& ui) {
    if (l.method == QLatin1String("CH") && l.ndocto.trimmed().isEmpty()) {
        warn(ui, QStringLiteral("Digite o número do cheque para continuar"));
        return false;
    }
    if (l.value <= Money()) {
        warn(ui, QStringLiteral("O Valor não pode ser negativo ou zerado!"));
        return false;
    }
    const PaymentMethodTerms terms = ReadPaymentMethod(m_ctx.db(), l.method);
    if (!terms.found) {
        warn(ui, QStringLiteral("Forma de pagamento inválida"));
        return false;
    }
    // A method with parc "N" takes one line whatever instalment count was typed.
    const int n = terms.parc == QLatin1String("N") ? 1 : std::max(1, l.instalments);
    // The ICMS-ST share belongs to the single-method plan; mixed lines are taken as typed.
    const Money st = m_st;
    // ST is cleared for the call and put back afterwards, so the first line of a mixed entry does
    // not grow by the ST amount.
    m_st = Money();
    // The typed value is both the total and the basis of each share. Example: 100 in 3 gives 33.33
    // each, and the first line is raised to 33.34.
    const auto s = addInstalments(l.method, terms, l.ndocto.left(16), n, l.value, l.value.divBy(n).rounded(2),
                                  l.dueDate.isValid() ? l.dueDate : m_issue, l.complement, ui);
    m_st = st;
    return s.has_value();
}

bool PaymentEntry::setLineValue(int row, Money value, core::Interaction& ui) {
    if (row < 0 || row >= m_lines.size()) return false;
    if (value <= Money()) {
        warn(ui, QStringLiteral("O Valor não pode ser negativo ou zerado!"));
        return false;
    }
    // The other lines are not rebalanced; only the change amount is recomputed, and a shortfall
    // surfaces at confirmation.
    m_lines[row].VALOR = value;
    updateTotals();
    return true;
}

void PaymentEntry::setLineDays(int row, int days) {
    if (row < 0 || row >= m_lines.size()) return;
    m_lines[row].DIAS = days;
    // Days and date are kept in step: days set the date here, and setLineDate sets days from the
    // date.
    m_lines[row].DATA = m_issue.addDays(days);
}

void PaymentEntry::setLineDate(int row, const QDate& date) {
    // An invalid date is ignored, so the line keeps its previous date.
    if (row < 0 || row >= m_lines.size() || !date.isValid()) return;
    m_lines[row].DATA = date;
    m_lines[row].DIAS = int(m_issue.daysTo(date));
}

void PaymentEntry::setLineText(int row, const QString& ndocto, const QString& complement) {
    if (row < 0 || row >= m_lines.size()) return;
    // Document numbers are cut to 16 characters, as everywhere else in this class.
    m_lines[row].NDOCTO = ndocto.left(16);
    m_lines[row].COMPL = complement;
}

void PaymentEntry::removeLine(int row) {
    if (row < 0 || row >= m_lines.size()) return;
    m_lines.removeAt(row);
    updateTotals();
}

}  // namespace zc::orders
