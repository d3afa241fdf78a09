/*
 * Builds the printed commercial invoice in the invoice currency. PrintedFigures converts each
 * remaining line, plus freight and other expenses, from reais. The report constructor lays those
 * figures out as item rows. It adds a two-column first-page header filled from the customer,
 * delivery and carrier tables, and a closing summary band. The constructor passes PrintedFigures
 * the same lines it iterates, so the converted prices and totals are indexed by the count of lines
 * not removed.
 */
#include "commercial/forms/InvoicePrint.h"

#include "core/AppContext.h"
#include "core/Calendar.h"
#include "platform/db/Query.h"

namespace zc::commercial {

namespace {
// A zero exchange rate yields an empty Money instead of a division by zero. Otherwise the amount
// is divided by the rate and rounded to two places, so 100.00 at rate 4 gives 25.00.
Money inCurrency(Money reais, double rate) { return rate == 0 ? Money() : reais.divBy(rate).rounded(2); }
}  // namespace

PrintedInvoiceFigures PrintedFigures(const InvoiceHeader& h, const QList<InvoiceLine>& lines) {
    PrintedInvoiceFigures f;
    for (const InvoiceLine& l : lines) {
        // Removed lines are skipped here and in the constructor's row loop, which keeps prices[i]
        // and totals[i] aligned with the i-th printed row.
        if (l.removed()) continue;
        f.prices << inCurrency(l.PRLISTA, h.TXCAMBIO);
        f.totals << inCurrency(l.VALOR, h.TXCAMBIO);
        // The subtotal sums the already rounded line totals, so it matches the printed TOTAL
        // column to the cent.
        f.subtotal += f.totals.last();
    }
    // Freight and other expenses are added in reais before a single conversion, giving one rounded
    // figure.
    f.freightOther = inCurrency(h.VLFRETE + h.VLOUTROS, h.TXCAMBIO);
    f.total = f.subtotal + f.freightOther;
    return f;
}

TFrmRInvoic::TFrmRInvoic(core::AppContext& ctx, const QString& title, const InvoiceHeader& h, const QList<InvoiceLine>& lines,
                         const InvoiceTotals& totals)
    : core::TFrmModRel(ctx) {
    db::Connection& db = ctx.db();
    QR().title = title;
    const PrintedInvoiceFigures fig = PrintedFigures(h, lines);
    QR().columns = {report::col(QStringLiteral("qty"), QStringLiteral("QTY"), 40).integer(),
                    report::col(QStringLiteral("description"), QStringLiteral("DESCRIPTION")),
                    report::col(QStringLiteral("price"), QStringLiteral("PRICE"), 70).money(),
                    report::col(QStringLiteral("disc"), QStringLiteral("DISC"), 45),
                    report::col(QStringLiteral("total"), QStringLiteral("TOTAL"), 80).money()};
    report::RowSet rows({QStringLiteral("qty"), QStringLiteral("description"), QStringLiteral("price"), QStringLiteral("disc"),
                         QStringLiteral("total")});
    // Counts printed rows only, to index fig's lists, which were filled under the same removed()
    // rule.
    int i = 0;
    for (const InvoiceLine& l : lines) {
        if (l.removed()) continue;
        // The percentage by which the unit price falls short of the list price, computed in reais.
        // A unit-to-list ratio of 0.85 gives 15, printed as 15%. A zero list price prints 0%
        // instead of dividing by zero.
        const double disc = l.PRLISTA == Money() ? 0.0 : (1.0 - l.PRUNIT.ratio(l.PRLISTA)) * 100.0;
        rows.addRow(QVector<QVariant>{l.QTDE, l.TITULO, QVariant::fromValue(fig.prices[i]), QString::number(qRound(disc)) + QLatin1Char('%'),
                                      QVariant::fromValue(fig.totals[i])});
        ++i;
    }
    setRows(rows);

    // These texts stay empty when the customer has no cliforn row of type C.
    QString billName, billAddress, billCity, shipAddress, shipContact, shipCity, shipPhone, calls;
    {
        db::Query q(db, QStringLiteral("SELECT razsocial, nome, endereco, num, complemento, cidade, contato, telres, telcom "
                                       "FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
        q.bind(QStringLiteral(":c"), h.CLIFORN).exec();
        if (q.next()) {
            // Falls back to nome when razsocial is blank after trimming.
            billName = q.str(QStringLiteral("razsocial")).trimmed().isEmpty() ? q.str(QStringLiteral("nome")) : q.str(QStringLiteral("razsocial"));
            billAddress = QStringList{q.str(QStringLiteral("endereco")), q.str(QStringLiteral("num")), q.str(QStringLiteral("complemento"))}
                              .join(QLatin1Char(' '));
            billCity = q.str(QStringLiteral("cidade"));
            // Shipping starts as the billing address and city and is overridden below when a
            // delivery row exists.
            shipAddress = billAddress;
            shipContact = q.str(QStringLiteral("contato"));
            shipCity = billCity;
            shipPhone = q.str(QStringLiteral("telres"));
            calls = q.str(QStringLiteral("telres")) + QStringLiteral("  ") + q.str(QStringLiteral("telcom"));
        }
    }
    {
        // Only the delivery address with the lowest nreg is used.
        db::Query q(db, QStringLiteral("SELECT ende, nume, comple, contatoe, cide, tele FROM entrega WHERE codigo = :c AND tipo = 'C' "
                                       "ORDER BY nreg LIMIT 1"));
        q.bind(QStringLiteral(":c"), h.CLIFORN).exec();
        if (q.next()) {
            shipAddress = QStringList{q.str(QStringLiteral("ende")), q.str(QStringLiteral("nume")), q.str(QStringLiteral("comple"))}
                              .join(QLatin1Char(' '));
            shipContact = q.str(QStringLiteral("contatoe"));
            shipCity = q.str(QStringLiteral("cide"));
            shipPhone = q.str(QStringLiteral("tele"));
        }
    }
    const QString carrier =
        db.scalar(QStringLiteral("SELECT nome FROM transp WHERE codigo = :c"), {{QStringLiteral(":c"), h.TRANSP}}).toString();
    // Reads as English month name, two-digit day, a comma and four-digit year; an invalid due date
    // leaves the terms blank.
    const QString terms = h.DTVENCTO.isValid() ? core::EnglishMonthName(h.DTVENCTO) + QLatin1Char(' ') + h.DTVENCTO.toString(QStringLiteral("dd")) +
                                                     QStringLiteral(", ") + h.DTVENCTO.toString(QStringLiteral("yyyy"))
                                               : QString();
    const QStringList left{QStringLiteral("BILL TO: ") + billName, billAddress, billCity, QStringLiteral("Account No: ") + h.CLIFORN,
                           QStringLiteral("SHIP TO: ") + billName, shipAddress + QStringLiteral("  ") + shipContact,
                           shipCity + QStringLiteral("  ") + shipPhone, QStringLiteral("Call: ") + calls};
    const QStringList right{QStringLiteral("INVOICE"), QStringLiteral("NUMBER: ") + QString::number(h.NPED),
                            QStringLiteral("INV. DATE: ") + h.DTPED.toString(QStringLiteral("MM/dd/yy")), QStringLiteral("Terms: ") + terms,
                            QStringLiteral("Ship Via: ") + h.VIA, QStringLiteral("Air Dest: ") + carrier, h.MOEDA,
                            h.TIPO + QLatin1Char(':') + h.MOEDA};
    // Eight text rows of 14 units on each side, plus 6 of padding.
    QR().firstPageHeader.height = 14 * 8 + 6;
    // The texts are captured by value because the band is drawn after the constructor returns. The
    // left column takes 60% of the width and the right column 40%.
    QR().firstPageHeader.draw = [left, right](report::BandPainter& p) {
        for (int i = 0; i < left.size(); ++i) p.text(0, 14 * i, p.width() * 0.6, 14, left[i]);
        for (int i = 0; i < right.size(); ++i) p.text(p.width() * 0.6, 14 * i, p.width() * 0.4, 14, right[i]);
    };
    const QStringList summary{QStringLiteral("Total: ") + QString::number(totals.Qtde),
                              QStringLiteral("Gross Weigth: ") + h.PESO,
                              QStringLiteral("Net Weigth: ") + h.PESOLIQ,
                              QStringLiteral("Quantity: ") + QString::number(h.QTCOMPL),
                              QStringLiteral("Kind of Vol: ") + h.ESPECIE,
                              QStringLiteral("Subtotal: ") + fig.subtotal.toDisplay(2),
                              QStringLiteral("Freight/Other: ") + fig.freightOther.toDisplay(2),
                              QStringLiteral("Total of Invoice no. ") + QString::number(h.NPED) + QStringLiteral(": ") + fig.total.toDisplay(2)};
    // Grows with the summary lines, 14 units each plus 6.
    QR().summaryBand.height = 14 * summary.size() + 6;
    QR().summaryBand.draw = [summary](report::BandPainter& p) {
        for (int i = 0; i < summary.size(); ++i) p.text(0, 14 * i, p.width(), 14, summary[i]);
    };
}

}  // namespace zc::commercial
