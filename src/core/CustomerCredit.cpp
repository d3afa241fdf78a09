/*
 * Reads and writes customer credits in credcl and the cash rows in caixa that book their use.
 * Balances are single SUM queries. ApplyCustomerCredit locks the matching unused credits and
 * consumes them in order, either settling a whole row or cutting one and inserting its remainder
 * as a new open credit. InsertCashCreditEntry and SettleCreditEntry book a consumed value in caixa
 * and point the credit at that entry. Statements may be reused through an optional StatementCache,
 * and nothing here commits, so the caller's transaction decides what is kept.
 */
#include "core/CustomerCredit.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/NumberCounter.h"
#include "core/StatementCache.h"
#include "core/TextRoutines.h"

#include <stdexcept>

namespace zc::core {

namespace {
// The same text is shown by the coverage check and carried by the exception of
// ApplyCustomerCredit.
const QString kNoCredit = QStringLiteral("Não existe crédito do cliente suficiente para esta operação");
}

// Only rows with baixa 'N' count, and a partly used row adds credito minus vlbaixa (a null vlbaixa
// counts as 0).
Money CustomerCreditBalance(AppContext& ctx, const QString& customer) {
    const QVariant v = ctx.db().scalar(
        QStringLiteral("SELECT SUM(credito - COALESCE(vlbaixa, 0)) AS saldo FROM credcl WHERE cliforn = :c AND baixa = 'N'"),
        {{QStringLiteral(":c"), customer}});
    return Money::fromVariant(v);
}

Money CustomerOpenReceivables(AppContext& ctx, const QString& customer) {
    const QVariant v = ctx.db().scalar(
        QStringLiteral("SELECT SUM(vlpgto) AS saldo FROM movfin WHERE cliforn = :c AND tipo = 'C' AND baixa = 'N' "
                       "AND fpg IN ('BR', 'RR', 'DC', 'BS', 'BX')"),
        {{QStringLiteral(":c"), customer}});
    return Money::fromVariant(v);
}

// Example: totalNF 100.00 with exam rows 2 x 15.00 and 1 x 5.00 gives 135.00.
Money OrderTotalWithExamItems(Money totalNF, const QList<AxExameRow>& examRows) {
    Money total = totalNF;
    for (const AxExameRow& r : examRows) total += r.prunit * int64_t(r.qtde);
    return total;
}

bool CheckCreditPaymentCovered(const AxPgto& payments, Money creditAvailable, Interaction& ui) {
    for (const AxPgtoRow& p : payments) {
        // Each "CL" line is compared on its own against the whole creditAvailable; the lines are
        // not summed.
        if (p.TIPO == QLatin1String("CL") && p.VALOR - creditAvailable > Money::fromRaw(100)) {
            ui.inform(QStringLiteral("Atenção!"), kNoCredit, Interaction::Icon::Error);
            return false;
        }
    }
    return true;
}

void ApplyCustomerCredit(AppContext& ctx, const QString& customer, int nped, const QString& kind, Money amount,
                         int nregCx, int nregFin, StatementCache* cache) {
    db::Connection& db = ctx.db();
    // The dialect's row-lock suffix ends each query, so another save consuming the same credits
    // waits until this transaction ends.
    const QString lock = db::DialectSql::forUpdate(db.dialect());
    const QString cols = QStringLiteral("SELECT nreg, cliforn, nped, dtped, nf, vlnf, credito, descricao, usuario, filial "
                                        "FROM credcl WHERE ");
    // A loop over rows: a statement of its own, not a cached one.
    std::unique_ptr<db::Query> sel;
    // Three selections: all of the customer's unused credits ordered by order and nreg, an order's
    // "O" credits, or an order's credits with a null tipo.
    if (nped == 0) {
        sel = std::make_unique<db::Query>(
            db, cols + QStringLiteral("cliforn = :c AND COALESCE(vlbaixa, 0) = 0 ORDER BY nped, nreg") + lock);
        sel->bind(QStringLiteral(":c"), customer);
    } else if (kind == QLatin1String("O")) {
        sel = std::make_unique<db::Query>(
            db, cols + QStringLiteral("nped = :n AND COALESCE(vlbaixa, 0) = 0 AND tipo = 'O' ORDER BY nreg") + lock);
        sel->bind(QStringLiteral(":n"), nped);
    } else {
        sel = std::make_unique<db::Query>(
            db, cols + QStringLiteral("nped = :n AND COALESCE(vlbaixa, 0) = 0 AND tipo IS NULL ORDER BY nreg") + lock);
        sel->bind(QStringLiteral(":n"), nped);
    }
    sel->exec();

    // Rounding to cents stops the loop on sub-cent residue; it also stops when the rows run out.
    while (RoundValue(amount, -2) > Money() && sel->next()) {
        const int nreg = sel->toInt(QStringLiteral("nreg"));
        const Money credito = sel->money(QStringLiteral("credito"));
        // Example: amount 150 with credits 100 and 80. The first row is settled whole and the
        // amount falls to 50; the second is cut to credito 50, vlbaixa 50, and a new open row of
        // 30 is inserted.
        if (RoundValue(amount, -2) >= RoundValue(credito, -2)) {
            Stmt up(db, cache, QStringLiteral("UPDATE credcl SET nregfin = :f, nregcx = :x, baixa = 'S', vlbaixa = credito "
                                              "WHERE nreg = :r"));
            up->bind({{QStringLiteral(":f"), nregFin}, {QStringLiteral(":x"), nregCx}, {QStringLiteral(":r"), nreg}}).exec();
            amount -= credito;
            continue;
        }
        // The cut row keeps its nreg, and its credito is lowered to the part consumed, so it
        // records exactly the value used.
        Stmt cut(db, cache, QStringLiteral("UPDATE credcl SET credito = :v, vlbaixa = :v2, nregfin = :f, nregcx = :x, "
                                           "baixa = 'S' WHERE nreg = :r"));
        cut->bind({{QStringLiteral(":v"), QVariant::fromValue(amount)},
                   {QStringLiteral(":v2"), QVariant::fromValue(amount)},
                   {QStringLiteral(":f"), nregFin},
                   {QStringLiteral(":x"), nregCx},
                   {QStringLiteral(":r"), nreg}})
            .exec();
        QString desc = sel->str(QStringLiteral("descricao"));
        // The prefix is added only once, so a remainder that is cut again does not become "SALDO -
        // SALDO - ...".
        if (!desc.startsWith(QLatin1String("SALDO"))) desc = QStringLiteral("SALDO - ") + desc;
        const QVariant nf = sel->value(QStringLiteral("nf"));
        const QVariant dtped = sel->value(QStringLiteral("dtped"));
        const QVariant rowNped = sel->value(QStringLiteral("nped"));
        Stmt ins(db, cache, QStringLiteral("INSERT INTO credcl (nreg, cliforn, nped, dtped, nf, vlnf, credito, vlbaixa, "
                                           "descricao, baixa, usuario, filial, tipo) VALUES (:r, :c, :n, :d, :nf, :vlnf, "
                                           ":cr, 0, :desc, 'N', :u, :fil, :t)"));
        // The remainder gets a fresh nreg from TakeNextNumber. With an empty customer it takes the
        // row's cliforn, a null or zero nf is stored as 0, and tipo stays "O" only for quote
        // credits.
        ins->bind({{QStringLiteral(":r"), TakeNextNumber(db, QStringLiteral("credcl"), QStringLiteral("credcl"),
                                                         QStringLiteral("nreg"))},
                   {QStringLiteral(":c"), customer.isEmpty() ? sel->str(QStringLiteral("cliforn")) : customer},
                   {QStringLiteral(":n"), rowNped},
                   {QStringLiteral(":d"), db::Query::toDate(dtped)},
                   {QStringLiteral(":nf"), (nf.isNull() || nf.toInt() == 0) ? 0 : nf.toInt()},
                   {QStringLiteral(":vlnf"), QVariant::fromValue(sel->money(QStringLiteral("vlnf")))},
                   {QStringLiteral(":cr"), QVariant::fromValue(credito - amount)},
                   {QStringLiteral(":desc"), desc.left(70)},
                   {QStringLiteral(":u"), sel->value(QStringLiteral("usuario"))},
                   {QStringLiteral(":fil"), sel->value(QStringLiteral("filial"))},
                   {QStringLiteral(":t"), kind == QLatin1String("O") ? QVariant(QStringLiteral("O")) : QVariant()}})
            .exec();
        // Zeroing the amount ends the loop after a cut, since a cut always covers the rest.
        amount = Money();
    }
    // Updates already made stay pending; only the caller's rollback removes them.
    if (RoundValue(amount, -2) > Money()) throw std::runtime_error(kNoCredit.toStdString());
}

int InsertCashCreditEntry(AppContext& ctx, int nped, const QString& customer, const QString& nf, Money value,
                          const QString& filial, const QString& descricao, StatementCache* cache) {
    const QDate today = ctx.clock().pegaData();
    bool hasNf = false;
    // nf is written only when its trimmed text is a number: " 12 " stores nf 12 and ndocto "12",
    // while "A12" leaves both null.
    const int nfNumber = nf.trimmed().toInt(&hasNf);
    Stmt q(ctx.db(), cache,
           QStringLiteral("INSERT INTO caixa (nped, dc, data, dtvencto, fpg, cliforn, nf, ndocto, descricao, filial, valor, "
                          "caixa) VALUES (:n, 'C', :d, :d2, 'CL', :c, :nf, :doc, :desc, :fil, :v, :cx) RETURNING nreg"));
    q->bind({{QStringLiteral(":n"), nped},
             {QStringLiteral(":d"), today},
             {QStringLiteral(":d2"), today},
             {QStringLiteral(":c"), customer},
             {QStringLiteral(":nf"), hasNf ? QVariant(nfNumber) : QVariant()},
             {QStringLiteral(":doc"), hasNf ? QVariant(nf.trimmed()) : QVariant()},
             {QStringLiteral(":desc"), descricao.left(70)},
             {QStringLiteral(":fil"), filial},
             {QStringLiteral(":v"), QVariant::fromValue(value)},
             {QStringLiteral(":cx"), ctx.session().vNCaixa}})
        .exec();
    // The key comes from RETURNING nreg.
    if (!q->next()) throw std::runtime_error("caixa insert returned no key");
    return q->value(0).toInt();
}

void SettleCreditEntry(AppContext& ctx, int nregFin, Money value) {
    db::Connection& db = ctx.db();
    // Finds the credit consumed by an instalment through its nregfin and a vlbaixa equal to value.
    // Only the first row by nreg is booked, and no match does nothing.
    db::Query q(db, QStringLiteral("SELECT nreg, nped, cliforn, nf, vlbaixa, filial, descricao FROM credcl "
                                   "WHERE nregfin = :f AND vlbaixa = :v ORDER BY nreg"));
    q.bind({{QStringLiteral(":f"), nregFin}, {QStringLiteral(":v"), QVariant::fromValue(value)}}).exec();
    if (!q.next()) return;
    const QVariant nf = q.value(QStringLiteral("nf"));
    // The cash value is the row's vlbaixa, and a null nf is passed as an empty string, so no nf is
    // written.
    const int cx = InsertCashCreditEntry(ctx, q.toInt(QStringLiteral("nped")), q.str(QStringLiteral("cliforn")),
                                         nf.isNull() ? QString() : nf.toString(), q.money(QStringLiteral("vlbaixa")),
                                         q.str(QStringLiteral("filial")), q.str(QStringLiteral("descricao")));
    db.execute(QStringLiteral("UPDATE credcl SET nregcx = :x, baixa = 'S' WHERE nreg = :r"),
               {{QStringLiteral(":x"), cx}, {QStringLiteral(":r"), q.toInt(QStringLiteral("nreg"))}});
}

void CancelOpenBoletos(AppContext& ctx, int nped, bool noNominal) {
    // Either the instalments with a null nominal or those marked 'UNICA' are chosen, never both.
    // Matching open 'BR' rows get baixa 'E' and ret 0.
    const QString cond = noNominal ? QStringLiteral(" AND nominal IS NULL") : QStringLiteral(" AND nominal = 'UNICA'");
    ctx.db().execute(QStringLiteral("UPDATE movfin SET baixa = 'E', ret = 0 WHERE nped = :n AND baixa = 'N' AND fpg = 'BR'") +
                         cond,
                     {{QStringLiteral(":n"), nped}});
}

}  // namespace zc::core
