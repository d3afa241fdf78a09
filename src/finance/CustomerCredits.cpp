/*
 * Keeps the customer credits of the credcl table: a filtered list, a tidy-up that settles credits,
 * manual credits behind an administrator check with an audit event, and the commitment of a credit
 * as a discount on an open movfin receivable. Every function that reads or changes a single credit
 * first loads it through ccRead into a CcRow snapshot. CommitCredit links a credit to an entry
 * through nregfin and vlbaixa and may split off a remainder row. SettleZeroedCredits later settles
 * entries that such discounts brought to zero and books the credit in cash.
 */
#include "finance/CustomerCredits.h"

#include "core/AppContext.h"
#include "core/CustomerCredit.h"
#include "core/NumberCounter.h"
#include "core/OperationLogs.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

namespace {

// Shared by ccRead and ListCredits, which append their own WHERE and ORDER BY, so it must end at
// the FROM clause.
const QString kCcCols = QStringLiteral(
    "SELECT nreg, dtped, filial, cliforn, nped, nf, vlnf, descricao, usuario, credito, vlbaixa, baixa, nregfin, nregcx, tipo "
    "FROM credcl");

struct CcRow {
    int nreg = 0, nped = 0, nf = 0, nregfin = 0, nregcx = 0;
    QString cliforn, baixa, descricao, usuario, filial, tipo;
    QDate dtped;
    Money vlnf, credito, vlbaixa;
    bool found = false;
};

// Reads credcl by nreg and fills the snapshot from the first row. cliforn, baixa and tipo are
// trimmed so that comparisons with "N" and "O" hold whatever padding the column stores. descricao,
// usuario and filial are copied as stored.
CcRow ccRead(db::Connection& db, int nreg) {
    CcRow r;
    db::Query q(db, kCcCols + QStringLiteral(" WHERE nreg = :n"));
    q.bind(QStringLiteral(":n"), nreg).exec();
    if (!q.next()) return r;
    r.found = true;
    r.nreg = nreg;
    r.nped = q.toInt(QStringLiteral("nped"));
    r.nf = q.toInt(QStringLiteral("nf"));
    r.nregfin = q.toInt(QStringLiteral("nregfin"));
    r.nregcx = q.toInt(QStringLiteral("nregcx"));
    r.cliforn = q.str(QStringLiteral("cliforn")).trimmed();
    r.baixa = q.str(QStringLiteral("baixa")).trimmed();
    r.descricao = q.str(QStringLiteral("descricao"));
    r.usuario = q.str(QStringLiteral("usuario"));
    r.filial = q.str(QStringLiteral("filial"));
    r.tipo = q.str(QStringLiteral("tipo")).trimmed();
    r.dtped = q.date(QStringLiteral("dtped"));
    r.vlnf = q.money(QStringLiteral("vlnf"));
    r.credito = q.money(QStringLiteral("credito"));
    r.vlbaixa = q.money(QStringLiteral("vlbaixa"));
    return r;
}

QVariant ccMoney(Money m) { return QVariant::fromValue(m); }

}  // namespace

// Each non-empty filter field adds one clause with one bound parameter, joined by AND. nf counts
// only when it parses as an int. Example: customer " 000123 ", nf "abc", no dates and showSettled
// false give "... WHERE cliforn = :c AND baixa = 'N' ORDER BY dtped, nreg", with :c bound to
// "000123".
report::RowSet ListCredits(core::AppContext& ctx, const CreditFilter& f) {
    QStringList where;
    db::Params p;
    if (!f.customer.trimmed().isEmpty()) {
        where << QStringLiteral("cliforn = :c");
        p.push_back({QStringLiteral(":c"), f.customer.trimmed()});
    }
    bool nfOk = false;
    const int nf = f.nf.trimmed().toInt(&nfOk);
    if (nfOk) {
        where << QStringLiteral("nf = :nf");
        p.push_back({QStringLiteral(":nf"), nf});
    }
    if (!f.filial.trimmed().isEmpty()) {
        where << QStringLiteral("filial = :f");
        p.push_back({QStringLiteral(":f"), f.filial.trimmed()});
    }
    if (f.from.isValid()) {
        where << QStringLiteral("dtped >= :d1");
        p.push_back({QStringLiteral(":d1"), f.from});
    }
    if (f.to.isValid()) {
        where << QStringLiteral("dtped <= :d2");
        p.push_back({QStringLiteral(":d2"), f.to});
    }
    if (!f.showSettled) where << QStringLiteral("baixa = 'N'");
    const QString sql = kCcCols + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))) +
                        QStringLiteral(" ORDER BY dtped, nreg");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

// n adds up the rows each execute reports as changed, all in one transaction. Example for the
// first update: credito 50.00 with vlbaixa 50.00 leaves 0.00, which is below 0.01, so the credit
// is settled. A NULL vlbaixa counts as 0.
int TidyCredits(core::AppContext& ctx, const QList<int>& listed) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // A credit committed in full to an open receivable stays open until that receivable is settled
    // (here, by "Bx Zerado" or by a settlement), which also books it in cash.
    int n = db.execute(QStringLiteral("UPDATE credcl SET baixa = 'S' WHERE credito > 0 AND credito - COALESCE(vlbaixa, 0) < 0.01 "
                                      "AND baixa = 'N' AND COALESCE(nregfin, 0) = 0"));
    // A row settled by the first update has nregfin 0 and cannot match here, so no credit is
    // counted twice.
    for (int nreg : listed)
        n += db.execute(QStringLiteral("UPDATE credcl SET baixa = 'S' WHERE nreg = :n AND baixa = 'N' AND nregfin > 0 AND "
                                       "EXISTS (SELECT 1 FROM movfin m WHERE m.nreg = credcl.nregfin AND m.baixa = 'S')"),
                        {{QStringLiteral(":n"), nreg}});
    tx.commit();
    return n;
}

// True only when the session user has a row in us with admin = 1. An unknown name gives false.
bool MayKeepManualCredits(core::AppContext& ctx) {
    return ctx.db().exists(QStringLiteral("SELECT 1 FROM us WHERE nome = :n AND admin = 1"),
                           {{QStringLiteral(":n"), ctx.session().vUsuario}});
}

// Permission is checked before the transaction opens, so a refused user takes no number. The value
// is stored both as vlnf and as credito, with vlbaixa 0 and baixa 'N'. nped is left unset, which
// is what the change and delete checks accept as manual. An nf of 0 becomes NULL.
int AddManualCredit(core::AppContext& ctx, const ManualCredit& c) {
    if (!MayKeepManualCredits(ctx)) throw CreditRefused(QStringLiteral("Usuário sem permissão para incluir crédito manual"));
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    const int nreg = core::TakeNextNumber(db, QStringLiteral("credcl"), QStringLiteral("credcl"), QStringLiteral("nreg"));
    db.execute(QStringLiteral("INSERT INTO credcl (nreg, cliforn, nf, dtped, vlnf, credito, vlbaixa, baixa, descricao, usuario, "
                              "filial) VALUES (:n, :c, :nf, :d, :v, :v2, 0, 'N', :desc, :u, :f)"),
               {{QStringLiteral(":n"), nreg}, {QStringLiteral(":c"), c.customer},
                {QStringLiteral(":nf"), c.nf ? QVariant(c.nf) : QVariant()}, {QStringLiteral(":d"), c.date},
                {QStringLiteral(":v"), ccMoney(c.value)}, {QStringLiteral(":v2"), ccMoney(c.value)},
                {QStringLiteral(":desc"), c.description.left(70)}, {QStringLiteral(":u"), ctx.session().vUsuario},
                {QStringLiteral(":f"), c.filial}});
    core::WriteAuditEvent(ctx, QStringLiteral("CREDMANUAL"), QStringLiteral("C"), c.customer, QString(),
                          QStringLiteral("Inclusão de crédito manual ") + c.value.toDisplay(), 0, QString(), QString());
    tx.commit();
    return nreg;
}

// A missing row returns silently. The refusals come in a fixed order: not manual (nped of 1 or
// more), not open, no permission.
void ChangeManualCredit(core::AppContext& ctx, int nreg, const ManualCredit& c) {
    db::Connection& db = ctx.db();
    const CcRow r = ccRead(db, nreg);
    if (!r.found) return;
    if (r.nped >= 1) throw CreditRefused(QStringLiteral("Só é possível alterar crédito manual"));
    if (r.baixa != QLatin1String("N")) throw CreditRefused(QStringLiteral("Só é possível alterar crédito em aberto"));
    if (!MayKeepManualCredits(ctx)) throw CreditRefused(QStringLiteral("Usuário sem permissão para alterar crédito manual"));
    // Example: a credit of 100.00 with 30.00 already committed, changed to 120.00, gets vlnf
    // 120.00 but keeps credito 100.00. With vlbaixa 0 both fields become 120.00. cliforn and
    // filial are never changed here.
    db::Transaction tx(db);
    // An untouched credit follows its new value; one already committed keeps what it holds.
    db.execute(QStringLiteral("UPDATE credcl SET nf = :nf, dtped = :d, vlnf = :v, descricao = :desc, "
                              "credito = CASE WHEN COALESCE(vlbaixa, 0) = 0 THEN :v2 ELSE credito END WHERE nreg = :n"),
               {{QStringLiteral(":nf"), c.nf ? QVariant(c.nf) : QVariant()}, {QStringLiteral(":d"), c.date},
                {QStringLiteral(":v"), ccMoney(c.value)}, {QStringLiteral(":desc"), c.description.left(70)},
                {QStringLiteral(":v2"), ccMoney(c.value)}, {QStringLiteral(":n"), nreg}});
    core::WriteAuditEvent(ctx, QStringLiteral("CREDMANUAL"), QStringLiteral("C"), r.cliforn, QString(),
                          QStringLiteral("Alteração de crédito manual ") + r.vlnf.toDisplay() + QStringLiteral(" para ") +
                              c.value.toDisplay(),
                          0, QString(), QString());
    tx.commit();
}

// Returns normally when the credit may be deleted, and also when the row is missing. Otherwise it
// throws CreditRefused.
void CheckManualCreditDeletable(core::AppContext& ctx, int nreg) {
    db::Connection& db = ctx.db();
    const CcRow r = ccRead(db, nreg);
    if (!r.found) return;
    if (r.nped >= 1) throw CreditRefused(QStringLiteral("Só é possível excluir crédito manual"));
    if (r.baixa != QLatin1String("N")) throw CreditRefused(QStringLiteral("Só é possível excluir crédito em aberto"));
    if (!MayKeepManualCredits(ctx)) throw CreditRefused(QStringLiteral("Usuário sem permissão para excluir crédito manual"));
    // Every credit that shares the cash entry through nregcx is taken together; the remainders
    // CommitCredit splits off copy it. Example: two rows on one nregcx with vlbaixa 0 and 25.00
    // give used 25.00, so deletion is refused with the plural message.
    if (r.nregcx > 0) {
        const int sharing = db.scalar(QStringLiteral("SELECT COUNT(*) FROM credcl WHERE nregcx = :x"), {{QStringLiteral(":x"), r.nregcx}})
                                .toInt();
        const Money used = Money::fromVariant(
            db.scalar(QStringLiteral("SELECT SUM(vlbaixa) FROM credcl WHERE nregcx = :x"), {{QStringLiteral(":x"), r.nregcx}}));
        if (used > Money())
            throw CreditRefused(QStringLiteral("Atenção: Crédito Desdobrado!\n") +
                                (sharing > 1 ? QStringLiteral("Zere todos os créditos na Movimentação Financeira para fazer a exclusão")
                                             : QStringLiteral("Zere os créditos na Movimentação Financeira para fazer a exclusão")));
    }
}

// The checks run first, then the row is read again to find its cash entry. That entry goes before
// the credit, in the same transaction. The audit records credito, not vlnf.
void DeleteManualCredit(core::AppContext& ctx, int nreg) {
    CheckManualCreditDeletable(ctx, nreg);
    db::Connection& db = ctx.db();
    const CcRow r = ccRead(db, nreg);
    db::Transaction tx(db);
    if (r.nregcx > 0) db.execute(QStringLiteral("DELETE FROM caixa WHERE nreg = :x"), {{QStringLiteral(":x"), r.nregcx}});
    db.execute(QStringLiteral("DELETE FROM credcl WHERE nreg = :n"), {{QStringLiteral(":n"), nreg}});
    core::WriteAuditEvent(ctx, QStringLiteral("CREDMANUAL"), QStringLiteral("C"), r.cliforn, QString(),
                          QStringLiteral("Exclusão de crédito manual ") + r.credito.toDisplay(), 0, QString(), QString());
    tx.commit();
}

// A linked credit lists only its own entry, whatever that entry's state. Otherwise the query lists
// the customer's open 'C' receivables at the given branch with method BR, DC or RR. A missing
// credit has an empty cliforn and nregfin 0.
report::RowSet CreditCandidates(core::AppContext& ctx, int creditNreg, const QString& filial) {
    db::Connection& db = ctx.db();
    const CcRow r = ccRead(db, creditNreg);
    const QString cols = QStringLiteral("SELECT nreg, fpg, descricao, dtpgto, nf, vlvencto, vlacresc, vldesc, vlpgto FROM movfin ");
    if (r.nregfin > 0)
        return report::RowSet::fromSql(db, cols + QStringLiteral("WHERE nreg = :n"), {{QStringLiteral(":n"), r.nregfin}});
    return report::RowSet::fromSql(db,
                                   cols + QStringLiteral("WHERE cliforn = :c AND tipo = 'C' AND baixa = 'N' AND fpg IN ('BR', "
                                                         "'DC', 'RR') AND filial = :f ORDER BY dtpgto, nreg"),
                                   {{QStringLiteral(":c"), r.cliforn}, {QStringLiteral(":f"), filial}});
}

// Example: 100.00 + 5.00 - 20.00 = 85.00.
Money NetValue(Money vlvencto, Money vlacresc, Money vldesc) { return vlvencto + vlacresc - vldesc; }

// The second check subtracts r.vlbaixa because the entry's vldesc already holds this credit's
// earlier commitment. Example: vlvencto 100.00 and vldesc 30.00, all of it from this credit.
// Amount 80.00 gives 80 + 30 - 30 = 80 and passes; 110.00 fails. A missing entry skips the second
// check.
void CheckCommitAmount(core::AppContext& ctx, int creditNreg, int finNreg, Money amount) {
    db::Connection& db = ctx.db();
    const CcRow r = ccRead(db, creditNreg);
    if (amount > r.credito)
        throw CreditRefused(QStringLiteral("O Crédito utilizado não pode ser maior que o Crédito Disponível"));
    db::Query q(db, QStringLiteral("SELECT vlvencto, vldesc FROM movfin WHERE nreg = :n"));
    q.bind(QStringLiteral(":n"), finNreg).exec();
    if (q.next() && amount + q.money(QStringLiteral("vldesc")) - r.vlbaixa > q.money(QStringLiteral("vlvencto")))
        throw CreditRefused(QStringLiteral("O Crédito utilizado não pode ser maior que o valor do Pagamento"));
}

// Returns the remainder row's nreg, or 0 when no remainder is made. The missing, settled and
// unchanged cases return before the transaction opens.
int CommitCredit(core::AppContext& ctx, int creditNreg, int finNreg, Money amount) {
    db::Connection& db = ctx.db();
    const CcRow r = ccRead(db, creditNreg);
    if (!r.found) return 0;
    if (r.baixa != QLatin1String("N")) throw CreditRefused(QStringLiteral("Créditos baixados não podem ser alterados"));
    CheckCommitAmount(ctx, creditNreg, finNreg, amount);
    if (amount == r.vlbaixa) return 0;
    db::Transaction tx(db);
    // The discount moves by the difference. Example: vldesc 50.00 holding this credit's 30.00, new
    // amount 45.00, gives 65.00. vlpgto is then recomputed as vlvencto - vldesc, without vlacresc.
    db.execute(QStringLiteral("UPDATE movfin SET vldesc = COALESCE(vldesc, 0) - :old + :new WHERE nreg = :n"),
               {{QStringLiteral(":old"), ccMoney(r.vlbaixa)}, {QStringLiteral(":new"), ccMoney(amount)},
                {QStringLiteral(":n"), finNreg}});
    db.execute(QStringLiteral("UPDATE movfin SET vlpgto = vlvencto - vldesc WHERE nreg = :n"), {{QStringLiteral(":n"), finNreg}});
    // Zero or a negative amount unlinks the credit and leaves credito as it was, so the whole
    // credit is free again.
    if (amount <= Money()) {
        db.execute(QStringLiteral("UPDATE credcl SET nregfin = 0, vlbaixa = 0 WHERE nreg = :n"), {{QStringLiteral(":n"), creditNreg}});
        tx.commit();
        return 0;
    }
    db.execute(QStringLiteral("UPDATE credcl SET nregfin = :f, vlbaixa = :v WHERE nreg = :n"),
               {{QStringLiteral(":f"), finNreg}, {QStringLiteral(":v"), ccMoney(amount)}, {QStringLiteral(":n"), creditNreg}});
    int rest = 0;
    // Example: credito 100.00 committed at 60.00 leaves this row with credito and vlbaixa both
    // 60.00. A new open row gets credito 40.00, vlbaixa 0, no nregfin, and the "SALDO - " prefix
    // only once.
    if (amount < r.credito) {
        db.execute(QStringLiteral("UPDATE credcl SET credito = :v WHERE nreg = :n"),
                   {{QStringLiteral(":v"), ccMoney(amount)}, {QStringLiteral(":n"), creditNreg}});
        rest = core::TakeNextNumber(db, QStringLiteral("credcl"), QStringLiteral("credcl"), QStringLiteral("nreg"));
        const QString desc = r.descricao.startsWith(QLatin1String("SALDO")) ? r.descricao : QStringLiteral("SALDO - ") + r.descricao;
        // The remainder copies customer, order, date, nf, vlnf, user, branch and cash entry. Zero
        // numbers become NULL, and tipo is kept only when it is "O".
        db.execute(QStringLiteral("INSERT INTO credcl (nreg, cliforn, nped, dtped, nf, vlnf, usuario, filial, nregcx, tipo, credito, "
                                  "vlbaixa, baixa, descricao) VALUES (:n, :c, :p, :d, :nf, :vlnf, :u, :f, :cx, :t, :cr, 0, 'N', "
                                  ":desc)"),
                   {{QStringLiteral(":n"), rest}, {QStringLiteral(":c"), r.cliforn},
                    {QStringLiteral(":p"), r.nped > 0 ? QVariant(r.nped) : QVariant()}, {QStringLiteral(":d"), r.dtped},
                    {QStringLiteral(":nf"), r.nf ? QVariant(r.nf) : QVariant()}, {QStringLiteral(":vlnf"), ccMoney(r.vlnf)},
                    {QStringLiteral(":u"), r.usuario}, {QStringLiteral(":f"), r.filial},
                    {QStringLiteral(":cx"), r.nregcx ? QVariant(r.nregcx) : QVariant()},
                    {QStringLiteral(":t"), r.tipo == QLatin1String("O") ? QVariant(QStringLiteral("O")) : QVariant()},
                    {QStringLiteral(":cr"), ccMoney(r.credito - amount)}, {QStringLiteral(":desc"), desc.left(70)}});
    }
    tx.commit();
    return rest;
}

// Each listed credit must exist, be open and be linked. Its entry must exist, have vlpgto exactly
// zero and not yet be settled. Any other credit is passed over without error. Every settlement
// takes the clock's date.
int SettleZeroedCredits(core::AppContext& ctx, const QList<int>& listed) {
    db::Connection& db = ctx.db();
    const QDate today = ctx.clock().pegaData();
    db::Transaction tx(db);
    int n = 0;
    for (int nreg : listed) {
        const CcRow r = ccRead(db, nreg);
        if (!r.found || r.baixa != QLatin1String("N") || r.nregfin <= 0) continue;
        db::Query q(db, QStringLiteral("SELECT vlpgto, baixa FROM movfin WHERE nreg = :n"));
        q.bind(QStringLiteral(":n"), r.nregfin).exec();
        if (!q.next() || !q.money(QStringLiteral("vlpgto")).isZero() || q.str(QStringLiteral("baixa")).trimmed() == QLatin1String("S"))
            continue;
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'S', dtpgto = :d, dtbanco = :d2, dtbaixa = :d3, ret = 0, rem = 0 "
                                  "WHERE nreg = :n"),
                   {{QStringLiteral(":d"), today}, {QStringLiteral(":d2"), today}, {QStringLiteral(":d3"), today},
                    {QStringLiteral(":n"), r.nregfin}});
        // Books vlbaixa, not credito. The new cash entry's nreg replaces the credit's nregcx as
        // the credit is settled.
        const int cx = core::InsertCashCreditEntry(ctx, r.nped, r.cliforn, r.nf ? QString::number(r.nf) : QString(), r.vlbaixa,
                                                   r.filial, r.descricao);
        db.execute(QStringLiteral("UPDATE credcl SET nregcx = :x, baixa = 'S' WHERE nreg = :n"),
                   {{QStringLiteral(":x"), cx}, {QStringLiteral(":n"), nreg}});
        ++n;
    }
    tx.commit();
    return n;
}

}  // namespace zc::finance
