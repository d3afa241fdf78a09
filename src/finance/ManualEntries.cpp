/*
 * Records receivables typed by hand and reschedules a customer's open ones. PostManualReceivable
 * writes a debit cash entry and an open 'C' movfin instalment with the same value, due date and
 * document, in one transaction. LoadOpenReceivables gives the rows a screen edits, and
 * ApplyDueDateChanges writes back those marked changed.
 */
#include "finance/ManualEntries.h"

#include "core/AppContext.h"
#include "orders/SystemRow.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

// Runs the same query once per side. Debits of 300.00 and credits of 120.00 give 180.00.
Money CustomerCashBalance(db::Connection& db, const QString& customer) {
    const QString sql = QStringLiteral("SELECT SUM(valor) AS vl FROM caixa WHERE cliforn = :c AND dc = :dc");
    const Money d = Money::fromVariant(db.scalar(sql, {{QStringLiteral(":c"), customer}, {QStringLiteral(":dc"), QStringLiteral("D")}}));
    const Money c = Money::fromVariant(db.scalar(sql, {{QStringLiteral(":c"), customer}, {QStringLiteral(":dc"), QStringLiteral("C")}}));
    return d - c;
}

// The description is the typed text plus the customer's name, cut to 70 characters. The name is
// looked up only among tipo 'C' parties. The account comes from the method's fpg row and is stored
// as NULL when blank. The cost centre depends on the third character of BaseObs being 'S'.
int PostManualReceivable(core::AppContext& ctx, const ManualReceivable& in) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    const QDate today = ctx.clock().pegaData();
    const QString name =
        db.scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = 'C'"), {{QStringLiteral(":c"), in.customer}})
            .toString();
    const QString desc = (in.description.trimmed() + QStringLiteral(" ") + name).left(70);
    const QString conta =
        db.scalar(QStringLiteral("SELECT conta FROM fpg WHERE codigo = :c"), {{QStringLiteral(":c"), in.kind}}).toString().trimmed();
    const QString obs = orders::BaseObs(db);
    const QString ccusto = obs.size() > 2 && obs.at(2) == QLatin1Char('S') ? QStringLiteral("03.012") : QStringLiteral("00.01");
    // Only a bank slip gets ret 0; any other method stores ret as NULL.
    const bool slip = in.kind == QLatin1String("BR");

    db::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO caixa (dc, data, dtvencto, fpg, descricao, ndocto, valor, cliforn, caixa, filial) "
                              "VALUES ('D', :d, :dv, :fpg, :desc, :doc, :v, :c, :cx, :f)"),
               {{QStringLiteral(":d"), today}, {QStringLiteral(":dv"), in.due}, {QStringLiteral(":fpg"), in.kind},
                {QStringLiteral(":desc"), desc}, {QStringLiteral(":doc"), in.ndocto.left(16)},
                {QStringLiteral(":v"), QVariant::fromValue(in.value)}, {QStringLiteral(":c"), in.customer},
                {QStringLiteral(":cx"), s.vNCaixa}, {QStringLiteral(":f"), s.vFilial}});
    // Both rows carry the session's register and branch. The instalment is dated today, with its
    // due and payment dates both set to in.due.
    db::Query q(db, QStringLiteral("INSERT INTO movfin (dtlcto, dt_docto, dtpgto, dtvencto, fpg, dc, vlpgto, vlvencto, baixa, "
                                   "ndocto, tipo, cliforn, descricao, filial, conta, ccusto, rem, ret, caixa) VALUES (:d, :d2, "
                                   ":dv, :dv2, :fpg, 'C', :v, :v2, 'N', :doc, 'C', :c, :desc, :f, :conta, :cc, 0, :ret, :cx) "
                                   "RETURNING nreg"));
    q.bind({{QStringLiteral(":d"), today}, {QStringLiteral(":d2"), today}, {QStringLiteral(":dv"), in.due},
            {QStringLiteral(":dv2"), in.due}, {QStringLiteral(":fpg"), in.kind},
            {QStringLiteral(":v"), QVariant::fromValue(in.value)}, {QStringLiteral(":v2"), QVariant::fromValue(in.value)},
            {QStringLiteral(":doc"), in.ndocto.left(16)}, {QStringLiteral(":c"), in.customer}, {QStringLiteral(":desc"), desc},
            {QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":conta"), conta.isEmpty() ? QVariant() : QVariant(conta)},
            {QStringLiteral(":cc"), ccusto}, {QStringLiteral(":ret"), slip ? QVariant(0) : QVariant()},
            {QStringLiteral(":cx"), s.vNCaixa}})
        .exec();
    // Gives 0 when RETURNING yields no row. The result set is finished before the commit.
    const int nreg = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    tx.commit();
    return nreg;
}

// vlpgto must be above zero, so an instalment discounted down to 0 is left out.
QList<DueDateRow> LoadOpenReceivables(core::AppContext& ctx, const QString& customer) {
    db::Query q(ctx.db(), QStringLiteral("SELECT nreg, nped, dtlcto, fpg, ndocto, nrobanco, nf, vlpgto, dtpgto FROM movfin "
                                         "WHERE cliforn = :c AND tipo = 'C' AND baixa = 'N' AND filial = :f AND vlpgto > 0 "
                                         "ORDER BY dtpgto, nreg"));
    q.bind({{QStringLiteral(":c"), customer}, {QStringLiteral(":f"), ctx.session().vFilial}}).exec();
    QList<DueDateRow> rows;
    while (q.next()) {
        DueDateRow r;
        r.nreg = q.toInt(QStringLiteral("nreg"));
        r.nped = q.toInt(QStringLiteral("nped"));
        r.dtlcto = q.date(QStringLiteral("dtlcto"));
        r.fpg = q.str(QStringLiteral("fpg"));
        r.ndocto = q.str(QStringLiteral("ndocto"));
        r.nrobanco = q.str(QStringLiteral("nrobanco"));
        r.nf = q.toInt(QStringLiteral("nf"));
        r.vlpgto = q.money(QStringLiteral("vlpgto"));
        r.dtpgto = q.date(QStringLiteral("dtpgto"));
        rows << r;
    }
    return rows;
}

// Skips rows not marked changed or with an invalid date. dtvencto and dtpgto both take the new
// date, and the remittance and return marks go back to 0. The commit runs even when nothing was
// written, returning 0.
int ApplyDueDateChanges(core::AppContext& ctx, const QList<DueDateRow>& rows) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    int written = 0;
    for (const DueDateRow& r : rows) {
        if (!r.changed || !r.dtpgto.isValid()) continue;
        db.execute(QStringLiteral("UPDATE movfin SET dtvencto = :d, dtpgto = :d2, ret = 0, rem = 0 WHERE nreg = :n"),
                   {{QStringLiteral(":d"), r.dtpgto}, {QStringLiteral(":d2"), r.dtpgto}, {QStringLiteral(":n"), r.nreg}});
        ++written;
    }
    tx.commit();
    return written;
}

}  // namespace zc::finance
