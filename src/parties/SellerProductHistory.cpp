/*
 * Builds one seller's movement history for one product in one branch, plus the seller's monthly
 * credit sales. LoadSellerHistory reads the product's ctr/movcli rows whose customer is the
 * seller's account or whose seller is the seller. It keeps the rows OpVendedor accepts, labels
 * them, sorts them by document and runs the balance from the opening amount. SellerBalanceBefore
 * reads that running balance back for a start date.
 */
#include "parties/SellerProductHistory.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace zc::parties {

namespace {
bool is(const QString& s, const char* v) { return s == QLatin1String(v); }
}

bool OpVendedor(const QString& op, const QString& opant, const QString& cliforn, const QString& account,
                const QString& docSeller, const QString& seller) {
    // Exam movements are op 1 or 3, a cancellation (op 0) of an op 1, or any row with opant 3.
    // They count only on the seller's own account; for example, op 0 with opant 1 and cliforn
    // equal to account gives true.
    const bool exam = is(op, "1") || is(op, "3") || (is(op, "0") && is(opant, "1")) || is(opant, "3");
    if (exam && cliforn == account) return true;
    // Credit sales and their cancellations pass regardless of customer or document seller; the
    // query has already limited rows to the account or the seller.
    if (is(op, "N") || (is(op, "0") && is(opant, "N"))) return true;
    return (is(op, "K") || (is(op, "0") && is(opant, "K"))) && docSeller == seller;
}

SellerHistory LoadSellerHistory(core::AppContext& ctx, const SellerHistoryQuery& in) {
    db::Connection& db = ctx.db();
    const QString baseObs = core::ReadBaseObs(db);
    SellerHistory h;
    h.opening = in.opening;
    QString sql = QStringLiteral(
        "SELECT ctr.dt_docto, ctr.op, ctr.es, ctr.nped, ctr.cliforn, ctr.usuario, ctr.vendedor, ctr.nf, ctr.bx, ctr.fpg, "
        "cl.nome, mov.qtde, mov.opant, mov.baixa, mov.qtbaixa "
        "FROM (ctr INNER JOIN movcli mov ON ctr.nped = mov.nped) LEFT JOIN cliforn cl ON (ctr.cliforn = cl.codigo AND cl.tipo = 'C') "
        "WHERE mov.nbook = :p AND ctr.tipo = 'C' AND (ctr.cliforn = :a OR ctr.vendedor = :v) AND ctr.filial = :f");
    db::Params p{{QStringLiteral(":p"), in.nbook}, {QStringLiteral(":a"), in.account}, {QStringLiteral(":v"), in.vendedor},
                 {QStringLiteral(":f"), in.filial}};
    if (in.period) {
        // The end day counts whole, whatever the time of the documents.
        sql += QStringLiteral(" AND ctr.dt_docto >= :d1 AND ctr.dt_docto < :d2");
        // The upper bound is the day after the end, at midnight, and is exclusive. A period from 1
        // to 31 March therefore covers documents up to, but not including, 1 April 00:00.
        p.emplace_back(QStringLiteral(":d1"), QDateTime(in.period->first, QTime(0, 0)));
        p.emplace_back(QStringLiteral(":d2"), QDateTime(in.period->second.addDays(1), QTime(0, 0)));
    }
    sql += QStringLiteral(" ORDER BY ctr.nped, mov.nreg");
    db::Query q(db, sql);
    q.bind(p).exec();
    auto t = [&q](const char* c) { return q.str(QLatin1String(c)).trimmed(); };
    while (q.next()) {
        const QString op = t("op"), opant = t("opant"), baixa = t("baixa"), bx = t("bx"), fpg = t("fpg");
        if (!OpVendedor(op, opant, t("cliforn"), in.account, t("vendedor"), in.vendedor)) continue;
        SellerHistoryLine l;
        l.data = db::Query::toDateTime(q.value(QStringLiteral("dt_docto"))).date();
        l.nome = t("nome").isEmpty() ? t("cliforn") : t("nome");
        l.nped = q.toInt(QStringLiteral("nped"));
        // A negative invoice number is shown as 0.
        l.nf = std::max(0, q.toInt(QStringLiteral("nf")));
        l.usuario = t("usuario");
        l.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
        // A cancellation (op 0) is named from its opant with a "Canc" prefix, and a document with
        // bx "0" gets "Canc" appended. The cut to 10 characters can drop part of that suffix.
        if (is(op, "0")) l.op = QStringLiteral("Canc") + core::HistoryOperationName(opant, baixa, fpg, baseObs);
        else if (is(bx, "0")) l.op = core::HistoryOperationName(op, opant, fpg, baseObs) + QStringLiteral("Canc");
        else l.op = core::HistoryOperationName(op, opant, fpg, baseObs);
        l.op = l.op.left(10);
        const int qtde = q.toInt(QStringLiteral("qtde"));
        // Only exam entries (op 1 and their cancellations) go in; everything else goes out. A
        // donation is put on both sides, so a donation of 5 has entra 5, saida 5 and delta 0.
        const bool examIn = is(op, "1") || (is(op, "0") && is(opant, "1"));
        const bool donation = is(op, "K") || (is(op, "0") && is(opant, "K"));
        if (examIn) l.entra = qtde;
        else l.saida = qtde;
        if (donation) l.entra = qtde;   // a donation leaves the balance as it was
        l.delta = l.entra.value_or(0) - l.saida.value_or(0);
        // The settled mark is shown for rows not op 4 whose baixa is set and is not "4".
        l.baixa = !is(op, "4") && !baixa.isEmpty() && !is(baixa, "4");
        // Totals skip rows with baixa "0". Dev collects any row with es E that is not exam, sale
        // or donation, including cancellations stored as E.
        const bool counts = !is(baixa, "0");
        int* counter = nullptr;
        if (is(op, "1")) l.tipo = QStringLiteral("Exame"), counter = &h.exame;
        else if (is(op, "N")) l.tipo = QStringLiteral("Venda"), counter = &h.vendas;
        else if (is(op, "K")) l.tipo = QStringLiteral("Doacao"), counter = &h.doacao;
        else if (is(t("es"), "E")) l.tipo = QStringLiteral("Dev"), counter = &h.dev;
        if (counter && counts) *counter += qtde;
        h.lines.push_back(std::move(l));
    }
    // The sort is stable, so lines of one document keep the nreg order the query returned.
    std::stable_sort(h.lines.begin(), h.lines.end(),
                     [](const SellerHistoryLine& a, const SellerHistoryLine& b) { return a.nped < b.nped; });
    int saldo = in.opening;
    for (SellerHistoryLine& l : h.lines) {
        saldo += l.delta;
        l.saldo = saldo;
        // The balance uses the stored delta before the sides are swapped. entra -3 with no saida
        // becomes saida 3 and an empty entra, while delta stays -3.
        if (l.entra.value_or(0) < 0 || l.saida.value_or(0) < 0) {
            // Shown with its sides exchanged and positive; an empty side stays empty.
            const std::optional<int> e = l.entra, s = l.saida;
            l.entra = s && *s != 0 ? std::optional<int>(-*s) : std::nullopt;
            l.saida = e && *e != 0 ? std::optional<int>(-*e) : std::nullopt;
        }
    }
    h.saldo = saldo;

    // The seller's credit sales of the product per month, counting documents marked "N" too.
    db::Query s(db, QStringLiteral("SELECT ctr.dt_docto, movcli.qtde FROM ctr INNER JOIN movcli ON ctr.nped = movcli.nped "
                                   "WHERE movcli.nbook = :p AND ctr.filial = :f AND ctr.vendedor = :v AND (ctr.op = 'N' OR ctr.bx = 'N')"));
    s.bind(QStringLiteral(":p"), in.nbook).bind(QStringLiteral(":f"), in.filial).bind(QStringLiteral(":v"), in.vendedor).exec();
    std::vector<std::pair<QDate, int>> sales;
    while (s.next()) {
        const QDate d = db::Query::toDateTime(s.value(QStringLiteral("dt_docto"))).date();
        if (d.isValid()) sales.push_back({d, s.toInt(QStringLiteral("qtde"))});
    }
    h.sales = stock::FoldMonthlySales(sales);
    return h;
}

// Lines must be in balance order. Lines on day 1 (saldo 10) and day 5 (delta -2, saldo 8) with
// start on day 3 give 8 - (-2) = 10.
int SellerBalanceBefore(const std::vector<SellerHistoryLine>& lines, const QDate& start) {
    for (const SellerHistoryLine& l : lines)
        if (l.data >= start) return l.saldo - l.delta;
    return lines.empty() ? 0 : lines.back().saldo;
}

}  // namespace zc::parties
