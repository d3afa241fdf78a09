/*
 * Gathers a customer's open quotes in the session's branch and then pays them in one pass.
 * GatherOpenQuotes lists the quotes in number order and sums their sale and list values, or stops
 * with an error. PayOpenQuotes takes that result and, inside one transaction, books the optional
 * down payment, reprices and reserves every line, and rewrites each quote header. The numbers list
 * must come from GatherOpenQuotes, because its first number serves as the finance number and the
 * shared ndocto, and its last quote absorbs any rounding remainder.
 */
#include "orders/QuotePayment.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/StockRows.h"
#include "core/TextRoutines.h"
#include "orders/PaymentInstalments.h"
#include "orders/SaveValues.h"
#include "orders/StockCounters.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace zc::orders {

namespace {

// The bind name for nped, shared by every statement here that filters on a quote number.
const QString kPayNped = QStringLiteral(":n");
const QString kPaidQuotesObs = QStringLiteral("PAGTO REFERENTE AOS ORÇAMENTOS: ");

// One orc row carried from the read to the price write; vlvenda is recomputed here, never read.
struct PaidQuoteLine {
    int nreg = 0, qtde = 0;
    QString nbook, di;
    Money prlista, prunit, vlvenda;
};

// The discount is the gap to the list price as a percent of it: a list price of 20.00 sold at
// 15.00 gives 25.
double paidLineDiscount(Money prlista, Money prunit) {
    return prlista.isZero() ? 0.0 : (prlista - prunit).ratio(prlista) * 100.0;
}

// Used both by the scaling loop and by the remainder step, so the stored discount always follows
// the new unit price.
void writePaidLinePrice(db::Connection& db, const PaidQuoteLine& l) {
    db.execute(QStringLiteral("UPDATE orc SET prunit = :pu, vlvenda = :v, desconto = :d WHERE nreg = :r"),
               {{QStringLiteral(":pu"), MoneyValue(l.prunit)},
                {QStringLiteral(":v"), MoneyValue(l.vlvenda)},
                {QStringLiteral(":d"), paidLineDiscount(l.prlista, l.prunit)},
                {QStringLiteral(":r"), l.nreg}});
}

}  // namespace

OpenQuotes GatherOpenQuotes(core::AppContext& ctx, const QString& party) {
    OpenQuotes out;
    db::Connection& db = ctx.db();
    db::Query q(db, QStringLiteral("SELECT nped, vlped FROM ctrped WHERE (cliforn = :cf) AND (op = 'O') AND (env IS NULL OR "
                                   "env = '') AND ((fpg IS NULL) OR (fpg = '')) AND (filial = :fil) ORDER BY nped"));
    q.bind({{QStringLiteral(":cf"), party}, {QStringLiteral(":fil"), ctx.session().vFilial}}).exec();
    while (q.next()) {
        const int nped = q.toInt(QStringLiteral("nped"));
        const QVariant total = db.scalar(QStringLiteral("SELECT SUM(qtde * prlista) FROM orc WHERE nped = :n"), {{kPayNped, nped}});
        // SUM gives NULL when the quote has no lines with both qtde and prlista set; the result
        // then keeps the quotes gathered before this one, but error is set.
        if (total.isNull()) {
            out.error = QStringLiteral("Foram encontrados valores nulos no orçamento ") + QString::number(nped) +
                        QStringLiteral(". Verifique o preço de lista dos produtos");
            return out;
        }
        out.numbers.append(nped);
        out.listTotal += Money::fromVariant(total);
        out.saleTotal += q.money(QStringLiteral("vlped"));
        out.numbersText += QString::number(nped) + QLatin1Char(' ');
    }
    return out;
}

QuotePaymentResult PayOpenQuotes(core::AppContext& ctx, core::Interaction& ui, const OpenQuotes& quotes,
                                 const QuotePaymentArgs& args) {
    QuotePaymentResult result;
    if (quotes.numbers.isEmpty()) return result;
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    const QDateTime now = ctx.clock().pegaDataHora();
    const int first = quotes.numbers.first();
    // A set gravar_sair_atorc flag turns the supplier-demand queuing off.
    const bool queueDemand =
        !db::Query::toFlag(db.scalar(QStringLiteral("SELECT gravar_sair_atorc FROM empresa WHERE filial = :f"),
                                     {{QStringLiteral(":f"), s.vFilial}}));
    // Only quotes paid together get the shared ndocto and the observation line.
    const bool several = quotes.numbers.size() > 1;
    // Prices follow the payment only when it falls short of the quotes by more than a cent.
    const bool scale = args.amount > Money() && quotes.saleTotal - args.amount > Money::fromRaw(100);
    // For example, with quotes worth 200.00 and a payment of 150.00 the factor is 0.75, and a unit
    // price of 10.00 becomes 7.50.
    const double factor = scale ? args.amount.ratio(quotes.saleTotal) : 1.0;

    // Any throw before commit leaves the transaction uncommitted, so the finance posting and the
    // line updates stand or fall together.
    db::Transaction tx(db);
    if (args.amount > Money()) {
        OrderFinance f;
        f.nped = first;
        f.quoteNumber = first;
        f.party = args.party;
        f.partyKind = QStringLiteral("C");
        f.op = QStringLiteral("O");
        f.orderFpg = args.fpg;
        f.settled = QStringLiteral("N");
        f.seller = args.seller;
        f.postingDate = now.date();
        if (!args.seller.isEmpty())
            f.sellerRate = db.scalar(QStringLiteral("SELECT comissao FROM vendedor WHERE codigo = :c"),
                                     {{QStringLiteral(":c"), args.seller}}).toDouble();
        // The throw happens inside the transaction, so no line is repriced when the posting fails.
        if (!PostOrderFinance(ctx, ui, f, args.payments)) throw std::runtime_error("down payment not posted");
    }
    Money grand;
    // After the loop this holds the last quote's lines with their new prices, for the remainder
    // step below.
    QList<PaidQuoteLine> lastLines;
    for (int nped : quotes.numbers) {
        QList<PaidQuoteLine> lines;
        {
            db::Query q(db, QStringLiteral("SELECT nreg, nbook, qtde, prlista, prunit, di FROM orc WHERE nped = :n ORDER BY nreg"));
            q.bind(kPayNped, nped).exec();
            while (q.next()) {
                PaidQuoteLine l;
                l.nreg = q.toInt(QStringLiteral("nreg"));
                l.nbook = q.str(QStringLiteral("nbook"));
                l.qtde = q.toInt(QStringLiteral("qtde"));
                l.prlista = q.money(QStringLiteral("prlista"));
                l.prunit = q.money(QStringLiteral("prunit"));
                l.di = q.str(QStringLiteral("di"));
                lines.append(l);
            }
        }
        Money total;
        for (PaidQuoteLine& l : lines) {
            if (scale) l.prunit = l.prunit * factor;
            // Example: 7.50 times 3 units gives a value of 22.50; the rounded values, not the
            // scaled prices, make up the quote's total.
            l.vlvenda = core::RoundValue(l.prunit * int64_t(l.qtde), -2);
            writePaidLinePrice(db, l);
            db.execute(QStringLiteral("UPDATE orc SET baixa = 'R', env = 1, qtbaixa = 0, qtsep = 0 WHERE nreg = :r"),
                       {{QStringLiteral(":r"), l.nreg}});
            // Every line is reserved, even when the amount is zero and no finance was booked.
            core::OpenStockRow(ctx, l.nbook, s.vFilial, l.di, l.qtde, QStringLiteral("reserva"));
            if (queueDemand)
                QueueSupplierShortfall(ctx, ui, QStringLiteral("O"), s.vFilial, s.vFilial, nped, l.qtde, QStringLiteral("R$"),
                                       l.nbook);
            total += l.vlvenda;
        }
        QVariant obs;
        if (several) {
            const QString stored = db.scalar(QStringLiteral("SELECT obs FROM ctrped WHERE nped = :n"), {{kPayNped, nped}}).toString();
            const QString line = kPaidQuotesObs + quotes.numbersText;
            // A blank stored observation is replaced; otherwise the list of quotes is appended on
            // a new line, and result.obs ends up with the last quote's text.
            obs = stored.trimmed().isEmpty() ? line : stored + QLatin1Char('\n') + line;
            result.obs = obs.toString();
        }
        db.execute(QStringLiteral("UPDATE ctrped SET fpg = :fpg, parc = :parc, vlped = :v, env = 'P', dtautoriza = :now, "
                                  "usautoriza = :u, dtatual = :now, atualizar = 'S', ndocto = COALESCE(:doc, ndocto), "
                                  "obs = COALESCE(:obs, obs) WHERE nped = :n"),
                   {{QStringLiteral(":fpg"), args.fpg},
                    {QStringLiteral(":parc"), args.parc},
                    {QStringLiteral(":v"), MoneyValue(total)},
                    {QStringLiteral(":now"), now},
                    {QStringLiteral(":u"), NullIfEmpty(s.vUsuario.left(10))},
                    {QStringLiteral(":doc"), several ? QVariant(QString::number(first)) : QVariant()},
                    {QStringLiteral(":obs"), obs},
                    {kPayNped, nped}});
        grand += total;
        lastLines = lines;
    }
    // Rounding left the quotes short of what was paid: the difference goes to a single-unit line of the
    // last quote, and to its total.
    const Money diff = args.amount - grand;
    // This uses the same threshold as the scaling, so a shortfall of a cent or less is left as it
    // is.
    if (diff > Money::fromRaw(100)) {
        const int last = quotes.numbers.last();
        for (PaidQuoteLine& l : lastLines) {
            // Only a line of at most one unit takes the whole difference, so its value grows by
            // exactly diff; if the last quote has no such line, only the header total grows.
            if (l.qtde > 1) continue;
            l.prunit += diff;
            l.vlvenda = core::RoundValue(l.prunit * int64_t(l.qtde), -2);
            writePaidLinePrice(db, l);
            break;
        }
        // The header is raised by diff whether or not a line was found.
        db.execute(QStringLiteral("UPDATE ctrped SET vlped = vlped + :d WHERE nped = :n"), {{QStringLiteral(":d"), MoneyValue(diff)}, {kPayNped, last}});
        grand += diff;
    }
    tx.commit();
    result.grandTotal = grand;
    return result;
}

}  // namespace zc::orders
