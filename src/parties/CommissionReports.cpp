/*
 * Totals seller commission for a period in one of three ways chosen by CommissionBasis.
 * CommissionSummaryOf feeds every fetched row through one accumulator that makes returns negative,
 * then sorts sellers by net sales and names them from the active seller list. CommissionDetailOf
 * runs one of three queries whose columns share aliases, so a single loop builds the rows before
 * they are sorted by date and number. The SQL fragments below are spliced into the queries of both
 * functions with arg.
 */
#include "parties/CommissionReports.h"

#include "core/AppContext.h"
#include "core/DataModule.h"
#include "platform/db/Query.h"

#include <QHash>
#include <algorithm>

namespace zc::parties {

namespace {

// Operation codes counted as sales; kSalesAndReturns adds the return code '4'. Both are
// parenthesised SQL lists ready to follow IN.
const QString kSales = QStringLiteral("('2', 'I', 'L', 'N')");
const QString kSalesAndReturns = QStringLiteral("('2', 'I', 'L', '4', 'N')");
// The explicit IS NULL test is needed because c.bx <> '0' is unknown for a NULL bx, which would
// drop every order whose bx was never set.
const QString kNotCancelled = QStringLiteral("(c.bx IS NULL OR c.bx <> '0')");

bool isReturn(const QString& op) { return op.trimmed() == QLatin1String("4"); }

struct SellerSums {
    double net = 0, commission = 0;
};

}  // namespace

// Codes are trimmed first; any unlisted code, including an empty one, falls through to
// "CancVenda".
QString CommissionOperationName(const QString& op) {
    const QString o = op.trimmed();
    if (o == QLatin1String("2") || o == QLatin1String("L")) return QStringLiteral("Venda");
    if (o == QLatin1String("N")) return QStringLiteral("VendaCred");
    if (o == QLatin1String("I")) return QStringLiteral("VendaEF");
    if (o == QLatin1String("4")) return QStringLiteral("Dev Venda");
    return QStringLiteral("CancVenda");
}

QString CommissionBasisHeading(CommissionBasis basis) {
    switch (basis) {
    case CommissionBasis::Recebimento: return QStringLiteral("Relatório por Recebimento");
    case CommissionBasis::Faturamento: return QStringLiteral("Relatório por Faturamento");
    case CommissionBasis::EmissaoNF: return QStringLiteral("Relatório por Emissão de NF");
    }
    // Reached only for a value outside the three enumerators, which the switch has no case for.
    return {};
}

CommissionSummary CommissionSummaryOf(core::AppContext& ctx, const QDate& start, const QDate& end, CommissionBasis basis) {
    db::Connection& db = ctx.db();
    const db::Params period{{QStringLiteral(":i"), start}, {QStringLiteral(":f"), end}};
    CommissionSummary out;
    // QHash iteration order is unspecified, so this list keeps the first-seen order that the
    // stable sort below falls back on when net sales are equal.
    QStringList order;   // sellers in the order they first appear
    QHash<QString, SellerSums> sums;
    // Returns reduce both net and commission, while countFigures only decides whether the period
    // totals get the unsigned amount. Example: a return of 100 at 5% gives net -100, commission -5
    // and out.returns +100.
    auto add = [&](const QString& seller, const QString& op, double total, double perc, bool countFigures) {
        const QString v = seller.trimmed();
        if (!sums.contains(v)) order << v;
        SellerSums& s = sums[v];
        const double sign = isReturn(op) ? -1 : 1;
        s.net += sign * total;
        s.commission += sign * perc / 100.0 * total;
        if (countFigures) (isReturn(op) ? out.returns : out.sales) += total;
    };

    if (basis == CommissionBasis::Recebimento) {
        // Instalments settled in the period.
        db::Query q(db, QStringLiteral("SELECT c.vendedor, c.op, mf.vlpgto AS total, mf.comissao AS perc FROM movfin mf "
                                       "JOIN cliforn cl ON cl.codigo = mf.cliforn AND cl.tipo = 'C' JOIN ctr c ON c.nped = mf.nped "
                                       "WHERE mf.dtbaixa BETWEEN :i AND :f AND (c.op IN %1 OR c.bx IN ('2', 'I', 'L')) AND %2 "
                                       "ORDER BY c.vendedor, mf.nped, mf.compl")
                                .arg(kSalesAndReturns, kNotCancelled));
        // Instalments qualify by their order's operation or by a bx of '2', 'I' or 'L', and are
        // dated by dtbaixa.
        q.bind(period).exec();
        while (q.next())
            add(q.str(QStringLiteral("vendedor")), q.str(QStringLiteral("op")), q.toDouble(QStringLiteral("total")),
                q.toDouble(QStringLiteral("perc")), true);
        // Sales received in cash in the period (not by slip), cancelled orders left out.
        db::Query cx(db, QStringLiteral("SELECT c.vendedor, c.op, cx.valor AS total, c.comissao AS perc FROM ctr c "
                                        "JOIN caixa cx ON cx.nped = c.nped JOIN cliforn cl ON cl.codigo = c.cliforn AND cl.tipo = 'C' "
                                        "WHERE c.op IN %1 AND cx.dc = 'C' AND cx.fpg NOT IN ('BR', 'RR', 'DC') "
                                        "AND cx.dtvencto BETWEEN :i AND :f AND %2 ORDER BY c.vendedor, c.nped")
                                 .arg(kSales, kNotCancelled));
        cx.bind(period).exec();
        // Cash receipts pass false, so they raise each seller's net and commission but not
        // out.sales; this query takes only kSales, so no return reaches it.
        while (cx.next())
            add(cx.str(QStringLiteral("vendedor")), cx.str(QStringLiteral("op")), cx.toDouble(QStringLiteral("total")),
                cx.toDouble(QStringLiteral("perc")), false);
    } else {
        // Faturamento keeps orders by operation or bx with no cancellation filter. EmissaoNF needs
        // a positive fiscal number and excludes bx '0'.
        const QString extra = basis == CommissionBasis::Faturamento
                                  ? QStringLiteral("(c.op IN %1 OR c.bx IN ('2', 'I', 'L', 'N'))").arg(kSalesAndReturns)
                                  : QStringLiteral("c.op IN %1 AND c.nf IS NOT NULL AND c.nf > 0 AND %2").arg(kSalesAndReturns, kNotCancelled);
        // Grouping by seller, operation and rate gives one summed total per rate, so applying perc
        // to the sum equals summing the commission per order.
        db::Query q(db, QStringLiteral("SELECT c.vendedor, c.op, c.comissao AS perc, SUM(c.vlped) AS total FROM ctr c "
                                       "WHERE c.dtped BETWEEN :i AND :f AND %1 GROUP BY c.vendedor, c.op, c.comissao "
                                       "ORDER BY c.vendedor, c.op, c.comissao")
                                .arg(extra));
        q.bind(period).exec();
        while (q.next())
            add(q.str(QStringLiteral("vendedor")), q.str(QStringLiteral("op")), q.toDouble(QStringLiteral("total")),
                q.toDouble(QStringLiteral("perc")), true);
    }

    QHash<QString, QString> names;
    core::TDM dm(ctx);
    // Only sellers from AbreVendedor(true) get a name; names.value(v, v) shows any other seller by
    // its code.
    for (const core::Vendedor& v : dm.AbreVendedor(true)) names.insert(v.codigo.trimmed(), v.nome.trimmed());
    std::stable_sort(order.begin(), order.end(), [&sums](const QString& a, const QString& b) { return sums[a].net > sums[b].net; });
    out.rows = report::RowSet(QStringList{QStringLiteral("vendedor"), QStringLiteral("vendas"), QStringLiteral("comis")});
    for (const QString& v : order)
        out.rows.addRow(QVector<QVariant>{names.value(v, v), sums[v].net, sums[v].commission});
    return out;
}

report::RowSet CommissionDetailOf(core::AppContext& ctx, const QString& vendedor, const QDate& start, const QDate& end,
                                  CommissionBasis basis) {
    db::Connection& db = ctx.db();
    QString sql;
    switch (basis) {
    case CommissionBasis::Recebimento:
        // Dated by mf.dtpgto and limited to baixa 'S', unlike the summary, which uses dtbaixa. The
        // aliases compl, dtped and vlped match the other two queries so the loop below reads all
        // three alike.
        sql = QStringLiteral("SELECT mf.nped, mf.compl, mf.dtpgto AS dtped, c.op, cl.nome, mf.comissao AS perc, mf.nrobanco, mf.nf, "
                             "mf.dtvencto, mf.vlpgto AS vlped FROM movfin mf "
                             "JOIN cliforn cl ON cl.codigo = mf.cliforn AND cl.tipo = 'C' JOIN ctr c ON c.nped = mf.nped "
                             "WHERE mf.dtpgto BETWEEN :i AND :f AND c.vendedor = :v AND mf.baixa = 'S' "
                             "AND (c.op IN %1 OR c.bx IN ('2', 'I', 'L', '4'))")
                  .arg(kSalesAndReturns);
        break;
    case CommissionBasis::Faturamento:
        // With no instalment, compl shows the operation code, and nrobanco and dtvencto are NULL.
        // The LEFT JOIN keeps orders with no client row, leaving the name empty.
        sql = QStringLiteral("SELECT c.nped, c.op AS compl, c.dtped, c.op, cl.nome, c.comissao AS perc, NULL AS nrobanco, c.nf, "
                             "NULL AS dtvencto, c.vlped FROM ctr c LEFT JOIN cliforn cl ON cl.codigo = c.cliforn AND cl.tipo = 'C' "
                             "WHERE c.dtped BETWEEN :i AND :f AND c.vendedor = :v AND (c.op IN %1 OR c.bx IN ('2', 'I', 'L'))")
                  .arg(kSalesAndReturns);
        break;
    case CommissionBasis::EmissaoNF:
        // The document number and date are the fiscal document's; cancelled orders are left out.
        sql = QStringLiteral("SELECT nf.nf AS nped, c.op AS compl, nf.dtemissao AS dtped, c.op, cl.nome, c.comissao AS perc, "
                             "NULL AS nrobanco, nf.nf, NULL AS dtvencto, nf.vlcontabil AS vlped FROM nfiscal nf "
                             "JOIN ctr c ON c.nped = nf.nped LEFT JOIN cliforn cl ON cl.codigo = nf.cliforn AND cl.tipo = 'C' "
                             "WHERE nf.dtemissao >= :i AND nf.dtemissao < :f1 AND c.vendedor = :v AND c.op IN %1 AND %2")
                  .arg(kSalesAndReturns, kNotCancelled);
        break;
    }
    db::Params p{{QStringLiteral(":i"), start}, {QStringLiteral(":v"), vendedor}};
    // The fiscal date is compared half-open against the start of the next day, so a time on the
    // end day still counts. Example: end 31 March binds 1 April 00:00, and 31 March 18:00 is
    // included.
    if (basis == CommissionBasis::EmissaoNF) p.push_back({QStringLiteral(":f1"), QDateTime(end.addDays(1), QTime(0, 0))});
    else p.push_back({QStringLiteral(":f"), end});
    db::Query q(db, sql);
    q.bind(p).exec();
    struct Line {
        QDate dt;
        int nped;
        QVector<QVariant> values;
    };
    std::vector<Line> lines;
    while (q.next()) {
        const QString op = q.str(QStringLiteral("op")).trimmed();
        const double perc = q.toDouble(QStringLiteral("perc"));
        // Returns are negated before the commission is derived, so both come out negative.
        // Example: a return of 200 at 3% gives valor -200 and comissao -6.
        const double value = (isReturn(op) ? -1 : 1) * q.toDouble(QStringLiteral("vlped"));
        const QDate dt = q.date(QStringLiteral("dtped"));
        const int nped = q.toInt(QStringLiteral("nped"));
        lines.push_back({dt, nped,
                         QVector<QVariant>{nped, q.str(QStringLiteral("compl")).trimmed(), dt, op, CommissionOperationName(op),
                                           q.str(QStringLiteral("nome")).trimmed(), perc, q.value(QStringLiteral("nrobanco")),
                                           q.value(QStringLiteral("nf")), q.date(QStringLiteral("dtvencto")), value,
                                           value * perc / 100.0}});
    }
    // None of the three queries has ORDER BY; rows that tie on date and number keep the order they
    // were read.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.dt != b.dt ? a.dt < b.dt : a.nped < b.nped; });
    report::RowSet out(QStringList{QStringLiteral("nped"), QStringLiteral("compl"), QStringLiteral("dtped"), QStringLiteral("op"),
                                   QStringLiteral("operacao"), QStringLiteral("cliente"), QStringLiteral("perc"),
                                   QStringLiteral("nrobanco"), QStringLiteral("nf"), QStringLiteral("dtvencto"),
                                   QStringLiteral("valor"), QStringLiteral("comissao")});
    for (Line& l : lines) out.addRow(std::move(l.values));
    return out;
}

}  // namespace zc::parties
