/*
 * Works on the session's register and branch. AvailableForWithdrawal totals what the register
 * holds by method, and PostCashMove checks a withdrawal against that total before writing one
 * sgrsup row. RefundCredit pays back a credit document returned by FindCreditDocument, writing two
 * caixa rows, one negative movfin row and the credit consumption. Every check throws
 * core::UserMessageError through cwRefuse before anything is written, and each write sequence
 * commits only after its last step.
 */
#include "finance/CashWithdrawals.h"

#include "core/AppContext.h"
#include "core/CustomerCredit.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

namespace {

// Wraps Money in a QVariant so it can be bound as a statement parameter.
QVariant cwMoney(Money m) { return QVariant::fromValue(m); }

void cwRefuse(const char* text) { throw core::UserMessageError(QString::fromUtf8(text)); }

// Sums per method of a statement that returns (fpg, total).
void cwAddSums(db::Connection& db, const QString& sql, const db::Params& p, int sign, CashAvailable* out) {
    db::Query q(db, sql);
    q.bind(p).exec();
    while (q.next()) {
        // Only 'R$' and 'CH' totals are kept, compared after trimming the method; a sign above
        // zero adds and any other sign subtracts.
        const QString fpg = q.str(QStringLiteral("fpg")).trimmed();
        const Money v = q.money(QStringLiteral("total"));
        if (fpg == QLatin1String("CH")) out->cheques += sign > 0 ? v : -v;
        else if (fpg == QLatin1String("R$")) out->cash += sign > 0 ? v : -v;
    }
}

}  // namespace

CashAvailable AvailableForWithdrawal(core::AppContext& ctx) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    db::Params p{{QStringLiteral(":c"), s.vNCaixa}, {QStringLiteral(":f"), s.vFilial}};
    // The period starts at the register's last opening; a register never opened has no start.
    const QVariant start = db.scalar(QStringLiteral("SELECT MAX(data) FROM movcx WHERE caixa = :c AND filial = :f"), p);
    // :s is bound only when an opening exists, matching since(), which otherwise adds no date
    // condition; a register never opened counts all its movement that is in no closing.
    if (!start.isNull()) p.emplace_back(QStringLiteral(":s"), db::Query::toDate(start));
    auto since = [&](const QString& column) {
        return start.isNull() ? QString() : QStringLiteral(" AND ") + column + QStringLiteral(" >= :s");
    };
    CashAvailable a;
    cwAddSums(db,
              QStringLiteral("SELECT fpg, SUM(vlpgto) AS total FROM movfin WHERE caixa = :c AND filial = :f AND fpg IN ('R$', 'CH') "
                             "AND nfecha IS NULL") + since(QStringLiteral("dtlcto")) + QStringLiteral(" GROUP BY fpg"),
              p, +1, &a);
    cwAddSums(db,
              QStringLiteral("SELECT fpg, SUM(valor) AS total FROM sgrsup WHERE caixa = :c AND filial = :f AND tipo = 'G' "
                             "AND nfecha IS NULL") + since(QStringLiteral("data")) + QStringLiteral(" GROUP BY fpg"),
              p, -1, &a);
    // Supplies add to the cash only, taken by method rather than by the order the groups come in.
    CashAvailable supplies;
    cwAddSums(db,
              QStringLiteral("SELECT fpg, SUM(valor) AS total FROM sgrsup WHERE caixa = :c AND filial = :f AND tipo = 'P' "
                             "AND nfecha IS NULL") + since(QStringLiteral("data")) + QStringLiteral(" GROUP BY fpg"),
              p, +1, &supplies);
    // Example: receipts of R$ 300 and CH 200, withdrawals of R$ 50 and supplies of R$ 100 give
    // cash 350 and cheques 200; a supply in cheques adds nothing.
    a.cash += supplies.cash;
    return a;
}

int PostCashMove(core::AppContext& ctx, CashMoveKind kind, const QString& fpg, const QString& obs, Money value) {
    // The value must be above Money(); 'R$' is allowed for both kinds, 'CH' only for a withdrawal.
    if (value <= Money()) cwRefuse(cash_msg::kNoValue);
    const bool withdrawal = kind == CashMoveKind::Sangria;
    if (fpg != QLatin1String("R$") && !(withdrawal && fpg == QLatin1String("CH"))) cwRefuse(cash_msg::kMethod);
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    db::Transaction tx(db);
    if (withdrawal) {
        // Availability is read inside the same transaction as the insert; a cheque withdrawal is
        // compared with the cheques total, any other with cash.
        const CashAvailable a = AvailableForWithdrawal(ctx);
        if (value > (fpg == QLatin1String("CH") ? a.cheques : a.cash)) cwRefuse(cash_msg::kAboveAvailable);
    }
    const QDateTime now = ctx.clock().pegaDataHora();
    // When the user has no row in us, the session's user name is stored instead; it is cut to 50
    // characters, as obs is to 200.
    const QString operador =
        db.scalar(QStringLiteral("SELECT nome FROM us WHERE nome = :n"), {{QStringLiteral(":n"), s.vUsuario}}).toString();
    db::Query q(db, QStringLiteral("INSERT INTO sgrsup (data, hora, tipo, fpg, operador, caixa, obs, valor, filial) "
                                   "VALUES (:d, :h, :t, :fpg, :op, :c, :obs, :v, :f) RETURNING nreg"));
    q.bind({{QStringLiteral(":d"), now.date()}, {QStringLiteral(":h"), now}, {QStringLiteral(":t"), withdrawal ? QStringLiteral("G") : QStringLiteral("P")},
            {QStringLiteral(":fpg"), fpg}, {QStringLiteral(":op"), (operador.isEmpty() ? s.vUsuario : operador).left(50)},
            {QStringLiteral(":c"), s.vNCaixa}, {QStringLiteral(":obs"), obs.left(200)}, {QStringLiteral(":v"), cwMoney(value)},
            {QStringLiteral(":f"), s.vFilial}})
        .exec();
    // nreg is 0 when RETURNING yields no row, and the query is finished before the commit.
    const int nreg = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    tx.commit();
    return nreg;
}

CreditDocument FindCreditDocument(core::AppContext& ctx, bool quote, int number) {
    CreditDocument d;
    d.quote = quote;
    d.number = number;
    db::Query q(ctx.db(), QStringLiteral("SELECT c.cliforn, c.nf, c.vlnf, c.credito, p.nome FROM credcl c "
                                         "LEFT JOIN cliforn p ON p.codigo = c.cliforn AND p.tipo = 'C' "
                                         "WHERE c.nped = :n AND c.baixa = 'N' AND c.vlbaixa = 0 AND ") +
                              (quote ? QStringLiteral("c.tipo = 'O'") : QStringLiteral("c.tipo IS NULL")) +
                              QStringLiteral(" ORDER BY c.nreg LIMIT 1"));
    q.bind(QStringLiteral(":n"), number).exec();
    // With no open, untouched credit, the document comes back with found false but keeps quote and
    // number, and RefundCredit refuses it. When several rows match, the lowest nreg wins.
    if (!q.next()) return d;
    d.found = true;
    d.cliforn = q.str(QStringLiteral("cliforn"));
    d.nome = q.str(QStringLiteral("nome"));
    d.nf = q.toInt(QStringLiteral("nf"));
    d.vlnf = q.money(QStringLiteral("vlnf"));
    d.credito = q.money(QStringLiteral("credito"));
    return d;
}

QStringList RefundMethods(core::AppContext& ctx) {
    // Only the codes are returned; RefundCredit accepts a method only if it appears in this list.
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo FROM fpg WHERE COALESCE(ctarec, 0) = 0 AND dc = 'C' AND ativo = 1 "
                                         "AND codigo NOT IN ('OU', 'CL') ORDER BY codigo"));
    q.exec();
    QStringList out;
    while (q.next()) out << q.str(QStringLiteral("codigo"));
    return out;
}

void RefundCredit(core::AppContext& ctx, const CreditDocument& doc, const QString& fpg, Money value) {
    // The checks run in this order before any write: found, positive value, at most vlnf plus
    // cent, at most credito plus cent, and an allowed method.
    if (!doc.found) cwRefuse(refund_msg::kNotFound);
    if (value <= Money()) cwRefuse(refund_msg::kNoValue);
    const Money cent = Money::fromRaw(100);
    if (value > doc.vlnf + cent) cwRefuse(refund_msg::kAboveOriginal);
    if (value > doc.credito + cent) cwRefuse(refund_msg::kAboveCredit);
    if (!RefundMethods(ctx).contains(fpg)) cwRefuse(cash_msg::kMethod);

    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    const QString N = QString::number(doc.number), F = QString::number(doc.nf), C = doc.nome.trimmed();
    const bool cash = fpg == QLatin1String("R$");
    // A sale with an NF number of 1 or more cites the NF in its texts and carries it in ndocto;
    // otherwise the order number is cited and ndocto is null.
    const bool invoice = !doc.quote && doc.nf >= 1;
    QString descCredit, descPay, descFin;
    if (doc.quote) {
        descCredit = QStringLiteral("ESTORNO/DEV REF CANCELAMENTO ORÇAMENTO ") + N;
        descPay = QStringLiteral("Estorno Ref Cancelamento Orçamento ") + N;
        descFin = QStringLiteral("ESTORNO REF CANC ORÇAMENTO ") + N + u' ' + C;
    } else {
        const QString ref = invoice ? QStringLiteral("NF DEV VENDA ") + F : QStringLiteral("DEV VENDA ") + N;
        const QString refMixed = invoice ? QStringLiteral("NF Dev Venda ") + F : QStringLiteral("Dev Venda ") + N;
        descCredit = QStringLiteral("ESTORNO/DEVOLUÇÃO REF ") + ref;
        descPay = cash ? QStringLiteral("Devolução R$ Ref ") + refMixed : QStringLiteral("Estorno ") + fpg + QStringLiteral(" Ref ") + refMixed;
        descFin = (cash ? QStringLiteral("DEVOLUÇÃO R$ REF ") : QStringLiteral("ESTORNO ") + fpg + QStringLiteral(" REF ")) + ref +
                  u' ' + C;
    }
    const QDate today = ctx.clock().pegaData();
    // Exactly one of nped and norc holds the document number. In caixa a quote's nped is bound as
    // 0, while movfin gets null.
    const QVariant nped = doc.quote ? QVariant() : QVariant(doc.number);
    const QVariant norc = doc.quote ? QVariant(doc.number) : QVariant();
    const QVariant ndocto = invoice ? QVariant(F) : QVariant();

    db::Transaction tx(db);
    const QString cashSql = QStringLiteral("INSERT INTO caixa (dc, data, dtvencto, fpg, valor, cliforn, caixa, filial, nped, norc, "
                                           "ndocto, descricao) VALUES (:dc, :d, :dv, :fpg, :v, :cf, :cx, :f, :np, :no, :nd, :ds) "
                                           "RETURNING nreg");
    auto cashRow = [&](const char* dc, const QString& method, const QString& desc) {
        db::Query q(db, cashSql);
        q.bind({{QStringLiteral(":dc"), QString::fromLatin1(dc)}, {QStringLiteral(":d"), today}, {QStringLiteral(":dv"), today},
                {QStringLiteral(":fpg"), method}, {QStringLiteral(":v"), cwMoney(value)}, {QStringLiteral(":cf"), doc.cliforn},
                {QStringLiteral(":cx"), s.vNCaixa}, {QStringLiteral(":f"), s.vFilial},
                {QStringLiteral(":np"), doc.quote ? QVariant(0) : nped}, {QStringLiteral(":no"), norc},
                {QStringLiteral(":nd"), ndocto}, {QStringLiteral(":ds"), desc.left(70)}})
            .exec();
        const int n = q.next() ? q.value(0).toInt() : 0;
        q.finish();
        return n;
    };
    // Two caixa rows of the same value: a credit in 'CL' for the credit used, whose nreg goes to
    // the credit consumption, and a debit in the refund method.
    const int nregCx = cashRow("C", QStringLiteral("CL"), descCredit);
    cashRow("D", fpg, descPay);
    // An empty account from fpg is stored as null in movfin.
    const QString conta =
        db.scalar(QStringLiteral("SELECT conta FROM fpg WHERE codigo = :c"), {{QStringLiteral(":c"), fpg}}).toString().trimmed();
    db::Query m(db, QStringLiteral("INSERT INTO movfin (nped, norc, dtlcto, dtpgto, dtvencto, fpg, dc, vlpgto, vlvencto, baixa, "
                                   "tipo, cliforn, descricao, ndocto, filial, conta, ccusto, rem, caixa) VALUES (:np, :no, :d, "
                                   ":d2, :d3, :fpg, 'C', :v, :v2, 'N', 'C', :cf, :ds, :nd, :f, :conta, '00.01', 0, :cx) "
                                   "RETURNING nreg"));
    // The finance entry carries the value negated in both vlpgto and vlvencto, at the session's
    // register and branch.
    m.bind({{QStringLiteral(":np"), nped}, {QStringLiteral(":no"), norc}, {QStringLiteral(":d"), today},
            {QStringLiteral(":d2"), today}, {QStringLiteral(":d3"), today}, {QStringLiteral(":fpg"), fpg},
            {QStringLiteral(":v"), cwMoney(-value)}, {QStringLiteral(":v2"), cwMoney(-value)},
            {QStringLiteral(":cf"), doc.cliforn}, {QStringLiteral(":ds"), descFin.left(70)}, {QStringLiteral(":nd"), ndocto},
            {QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":conta"), conta.isEmpty() ? QVariant() : QVariant(conta)},
            {QStringLiteral(":cx"), s.vNCaixa}})
        .exec();
    const int nregFin = m.next() ? m.value(0).toInt() : 0;
    m.finish();
    // The one-cent tolerance of the checks may leave the value above the credit: only what the credit
    // holds is consumed, so the consumption never fails over a rounding remainder.
    const Money consumed = value > doc.credito ? doc.credito : value;
    // A quote passes tipo "O" and a sale an empty tipo, matching FindCreditDocument's filter,
    // together with both new nregs.
    core::ApplyCustomerCredit(ctx, doc.cliforn, doc.number, doc.quote ? QStringLiteral("O") : QString(), consumed, nregCx,
                              nregFin);
    tx.commit();
}

}  // namespace zc::finance
