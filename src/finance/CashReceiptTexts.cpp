/*
 * Builds the cash listings as lists of text lines for a receipt printer of width W. Small helpers
 * pad, centre and rule lines and read row values as text, money or dates. rtHeading and
 * rtListHeading build the headings, and rtSection prints one set of the movement grouped by
 * payment method name, with subtotals. The layouts are measured for 64 columns, and rtShrink takes
 * a narrower printer's shortfall out of the description or name column. Each public routine only
 * reads its arguments and returns the lines.
 */
#include "finance/CashReceiptTexts.h"

#include "core/TextRoutines.h"
#include "platform/db/Query.h"

#include <functional>

namespace zc::finance {

namespace {

QString rtLeft(const QString& s, int n) { return core::PadRight(s, n); }
QString rtRight(const QString& s, int n) { return core::PadLeft(s, n); }
QString rtRule(QChar c, int n) { return QString(std::max(0, n), c); }
QString rtMoney(Money v) { return v.toDisplay(2); }
Money rtMoneyOf(const report::RowSet& rows, int r, const char* c) {
    return Money::fromVariant(rows.value(r, QString::fromLatin1(c)));
}
QString rtText(const report::RowSet& rows, int r, const char* c) {
    const QVariant v = rows.value(r, QString::fromLatin1(c));
    // Null becomes empty and text is trimmed, so padded values compare equal in the grouping
    // loops.
    return v.isNull() ? QString() : v.toString().trimmed();
}
QString rtDate(const report::RowSet& rows, int r, const char* c) {
    return db::Query::toDate(rows.value(r, QString::fromLatin1(c))).toString(QStringLiteral("dd/MM/yy"));
}
// A left piece and a right piece, the right one ending at column W when the left leaves room.
QString rtSpread(const QString& left, const QString& right, int W) {
    // The gap never goes below zero. With W 48, a left part of 20 and a right part of 10
    // characters get 18 spaces; when both together fill W or more they simply touch.
    return left + QString(std::max(0, W - int(left.size()) - int(right.size())), u' ') + right;
}
void rtHeading(QStringList& L, int W, const QString& company, const QString& title, const QString& subtitle, bool subtitleAlways) {
    L << QString() << rtRule(u'=', W) << CashCompanyLine(company, W) << rtRule(u'=', W) << core::PadCenter(title, W);
    // The cash printout passes subtitleAlways, so its details line keeps its place even when
    // empty; the listings drop an empty subtitle.
    if (subtitleAlways || !subtitle.isEmpty()) L << core::PadCenter(subtitle, W);
}
// The heading of a listing: company, title, subtitle when given, and its column line between rules.
void rtListHeading(QStringList& L, int W, const QString& company, const QString& title, const QString& subtitle,
                   const QString& columns) {
    rtHeading(L, W, company, title, subtitle, false);
    L << rtRule(u'-', W) << columns << rtRule(u'-', W);
}
// The document a line refers to: the invoice, else the order, else the quote.
QString rtDocument(const report::RowSet& rows, int r) {
    // A number that is missing or not above 0 counts as absent; the quote number is returned as it
    // stands, even when empty.
    if (rtText(rows, r, "nf").toInt() > 0) return rtText(rows, r, "nf");
    if (rtText(rows, r, "nped").toInt() > 0) return rtText(rows, r, "nped");
    return rtText(rows, r, "norc");
}

// One section of the movement: its heading, the column line shown only in detail mode, the
// grand-total caption, the money column summed and the routine that formats one detail row.
struct RtSection {
    QString heading, columns, totalCaption;
    const char* value;
    std::function<QString(const report::RowSet&, int)> line;
};

void rtSection(QStringList& L, int W, bool detail, const report::RowSet& rows, const RtSection& s) {
    // An empty set prints nothing, not even its heading.
    if (rows.isEmpty()) return;
    L << QString() << s.heading << rtRule(u'-', W);
    if (detail) L << s.columns;
    Money total;
    // Rows must come grouped by nome, which the movement queries order first. Each outer pass
    // takes one run of equal names while the inner loop advances r, which is why the outer loop
    // has no increment.
    for (int r = 0; r < rows.rowCount();) {
        const QString name = rtText(rows, r, "nome");
        Money run;
        if (detail) L << rtRule(u'-', W);
        for (; r < rows.rowCount() && rtText(rows, r, "nome") == name; ++r) {
            if (detail) L << s.line(rows, r);
            run += rtMoneyOf(rows, r, s.value);
        }
        total += run;
        // Detail mode writes "Total em " (9 characters) plus the name, with the subtotal
        // right-aligned to end at W. For example, W 48 and name "DINHEIRO" leave 48-9-8=31 columns
        // for the value. Summary mode writes only the name and the value.
        L << (detail ? QStringLiteral("Total em ") + name + rtRight(rtMoney(run), W - 9 - int(name.size()))
                     : name + rtRight(rtMoney(run), W - int(name.size())));
    }
    L << rtRule(u'-', W) << s.totalCaption + rtRight(rtMoney(total), W - int(s.totalCaption.size())) << rtRule(u'=', W);
}

// The layouts are drawn for 64 columns; a narrower printer takes the difference from the description,
// so that no line runs past the paper and wraps into the next.
int rtShrink(int W) { return std::max(0, 64 - W); }

QString rtFinanceLine(const report::RowSet& rows, int r, bool withDate, int W) {
    // At 64 columns the description gets 25, so 3+1+7+1+6+1+25+1, plus 9 for the date, plus 10 for
    // the value, makes exactly 64. At 48 it gets 9 and the line is 48.
    const int d = std::max(0, 25 - rtShrink(W));
    QString l = rtLeft(rtText(rows, r, "caixa"), 3) + u' ' + rtLeft(rtText(rows, r, "nped"), 7) + u' ' +
                rtLeft(rtText(rows, r, "nf"), 6) + u' ' + rtLeft(rtText(rows, r, "descricao").left(d), d) + u' ';
    if (withDate) l += rtDate(rows, r, "dtvencto") + u' ';
    return l + rtRight(rtMoney(rtMoneyOf(rows, r, "vlpgto")), 10);
}

QString rtMoveLine(const report::RowSet& rows, int r, int W) {
    // 3+1+49+1+10 fills 64 columns; at 48 the observation gets 33.
    const int d = std::max(0, 49 - rtShrink(W));
    return rtLeft(rtText(rows, r, "caixa"), 3) + u' ' + rtLeft(rtText(rows, r, "obs").left(d), d) + u' ' +
           rtRight(rtMoney(rtMoneyOf(rows, r, "valor")), 10);
}

}  // namespace

QString CashCompanyLine(const QString& companyName, int W) {
    return core::PadCenter(core::PlainUpperText(companyName).left(W), W);
}

QStringList ImpMiniFCaixa(int W, const QString& companyName, const CashPrintout& p, const CashMovement& m) {
    QStringList L;
    rtHeading(L, W, companyName, p.title, p.details, true);
    // The sales map prints only the heading and the totals line.
    if (!p.salesMap) {
        const int k = rtShrink(W);
        // The captions shrink by the same k as the lines, so each caption stays over its column.
        const QString finCols = QStringLiteral("Cx  Pedido  NF     ") + rtLeft(QStringLiteral("Descricao"), 26 - k) +
                                QStringLiteral("DtVencto      Valor");
        const QString moveCols = QStringLiteral("Cx  ") + rtLeft(QStringLiteral("Descricao"), 50 - k) + QStringLiteral("     Valor");
        auto fin = [W](const report::RowSet& rows, int r) { return rtFinanceLine(rows, r, true, W); };
        auto move = [W](const report::RowSet& rows, int r) { return rtMoveLine(rows, r, W); };
        rtSection(L, W, p.detailed, m.recebimentos,
                  {QStringLiteral("VENDA VISTA/RECEBIMENTOS"), finCols, QStringLiteral("Total Vendas a Vista/Recebimentos:"),
                   "vlpgto", fin});
        rtSection(L, W, p.detailed, m.vendasPrazo,
                  {QStringLiteral("VENDAS A PRAZO"), finCols, QStringLiteral("Total Vendas a Prazo:"), "vlpgto", fin});
        rtSection(L, W, p.detailed, m.suprimentos,
                  {QStringLiteral("SUPRIMENTOS"), moveCols, QStringLiteral("Total Suprimentos:"), "valor", move});
        rtSection(L, W, p.detailed, m.sangrias,
                  {QStringLiteral("SANGRIAS"), moveCols, QStringLiteral("Total Sangrias:"), "valor", move});
        rtSection(L, W, p.detailed, m.credCliente,
                  {QStringLiteral("CREDITO CLIENTE"), finCols, QStringLiteral("Total Credito Cliente:"), "vlpgto",
                   [W](const report::RowSet& rows, int r) { return rtFinanceLine(rows, r, false, W); }});
    }
    QString totals;
    // A pair is shown when either its caption or its value is given. With both pairs, the entries
    // pair ends at column W; an entries pair alone is still pushed to the right edge.
    if (!p.totalCaption.isEmpty() || !p.totalValue.isEmpty()) totals = p.totalCaption + u' ' + p.totalValue;
    if (!p.entriesCaption.isEmpty() || !p.entriesValue.isEmpty())
        totals = rtSpread(totals, p.entriesCaption + u' ' + p.entriesValue, W);
    L << totals << rtRule(u'=', W);
    return L;
}

QStringList ImpMiniResumo(const QString& companyName, const QString& title, const report::RowSet& rows) {
    // Fixed at 48 columns: an 8-character date plus a 40-column value fills one line, as do
    // "Total: " plus 41.
    const int W = 48;
    QStringList L;
    L << QString() << rtRule(u'=', W) << CashCompanyLine(companyName, W) << rtRule(u'=', W) << title << rtRule(u'-', W)
      << QStringLiteral("Data                 Vendas a Vista/Recebimentos") << rtRule(u'-', W);
    Money total;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const Money v = rtMoneyOf(rows, r, "valor");
        total += v;
        L << rtDate(rows, r, "dtlcto") + rtRight(rtMoney(v), 40);
    }
    L << rtRule(u'-', W) << QStringLiteral("Total: ") + rtRight(rtMoney(total), 41) << rtRule(u'=', W);
    return L;
}

QStringList ImpMiniCheques(int W, const QString& companyName, const QString& title, const QString& subtitle,
                           const report::RowSet& rows) {
    QStringList L;
    // A narrow printer drops the customer's name before anything else.
    const int nameWidth = std::max(0, 16 - rtShrink(W));
    rtListHeading(L, W, companyName, title, subtitle,
                  QStringLiteral("Vencto   Código   ") + (nameWidth ? rtLeft(QStringLiteral("Cliente"), nameWidth + 1) : QString()) +
                      QStringLiteral("NF/Ped  Bco Cheque      Valor"));
    Money running;
    // Rows are grouped by runs of equal printed due dates, so they must come ordered by dtpgto.
    // Each group ends with its day total and the running total so far.
    for (int r = 0; r < rows.rowCount();) {
        const QString due = rtDate(rows, r, "dtpgto");
        Money day;
        for (; r < rows.rowCount() && rtDate(rows, r, "dtpgto") == due; ++r) {
            const Money v = rtMoneyOf(rows, r, "vlpgto");
            day += v;
            // At 48 columns rtShrink gives 16, so nameWidth is 0 and both the name and its
            // separating space vanish, matching the heading.
            const QString name = nameWidth ? rtLeft(rtText(rows, r, "nome").left(nameWidth), nameWidth) + u' ' : QString();
            L << due + u' ' + rtLeft(rtText(rows, r, "cliforn"), 8) + u' ' + name + rtLeft(rtDocument(rows, r), 7) + u' ' + rtLeft(rtText(rows, r, "compl"), 3) + u' ' +
                     rtLeft(rtText(rows, r, "ndocto"), 6) + u' ' + rtRight(rtMoney(v), 10);
        }
        running += day;
        L << rtSpread(QStringLiteral("Total do dia: ") + rtMoney(day), QStringLiteral("Acumulado: ") + rtMoney(running), W)
          << rtRule(u'-', W);
    }
    L << rtSpread(QStringLiteral("Qtde Cheques: ") + Money::fromUnits(rows.rowCount()).toDisplay(0),
                  QStringLiteral("Total Período: ") + rtMoney(running), W)
      << rtRule(u'=', W);
    return L;
}

QStringList ImpMiniAuditoria(int W, const QString& companyName, const QString& title, const QString& subtitle,
                             const report::RowSet& rows) {
    QStringList L;
    // The name gets 21 columns at 64 and 5 at 48.
    const int nameWidth = std::max(0, 21 - rtShrink(W));
    rtListHeading(L, W, companyName, title, subtitle,
                  QStringLiteral("Data/Hora      Ped/NF  ") + rtLeft(QStringLiteral("Cliente/Fornecedor").left(nameWidth), nameWidth + 1) +
                      QStringLiteral("Evento     Operador"));
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString tpev = rtText(rows, r, "tpev");
        L << db::Query::toDateTime(rows.value(r, QStringLiteral("dtev"))).toString(QStringLiteral("dd/MM/yy HH:mm")) + u' ' +
                 rtLeft(rtDocument(rows, r), 7) + u' ' + rtLeft(rtText(rows, r, "nome").left(nameWidth), nameWidth) + u' ' + rtLeft(tpev, 10) +
                 u' ' + rtLeft(rtText(rows, r, "usuario").left(8), 8);
        L << QStringLiteral("Motivo: ") + rtText(rows, r, "motivo");
        // Cancellation events (tpev starting with "CANC") print only their reason; other events
        // also print each line of their memo.
        if (!tpev.startsWith(QLatin1String("CANC"))) {
            const QString memo = rtText(rows, r, "descricao");
            if (!memo.isEmpty()) L << memo.split(u'\n');
        }
        L << rtRule(u'-', W);
    }
    L << rtSpread(QStringLiteral("Total Operações: "), Money::fromUnits(rows.rowCount()).toDisplay(0), W) << rtRule(u'=', W);
    return L;
}

}  // namespace zc::finance
