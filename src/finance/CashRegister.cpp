/*
 * Reads a register's cash movement and runs its closings over the movfin, sgrsup and ctrcx tables.
 * crConditions turns a MovementQuery into matching WHERE fragments and parameters for the finance
 * select and the withdrawal/supply select. Movimento splits those into its five sets and sums the
 * balance. GenerateClosing inserts a pending ctrcx row, stamps its number into the open entries
 * and stores the balance that Movimento computes over that number. ConfirmClosing and
 * CancelClosing act only on a pending closing, and each of the three runs in one transaction.
 */
#include "finance/CashRegister.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

namespace {

// An entry whose method is missing from the table still counts, under its own code, as a cash entry.
const QString kCrFinSelect = QStringLiteral(
    "SELECT COALESCE(p.nome, f.fpg) AS nome, f.dtlcto, f.fpg, f.caixa, f.nfecha, f.nped, f.ndocto, f.nf, f.descricao, "
    "f.dtvencto, f.vlpgto FROM movfin f LEFT JOIN fpg p ON p.codigo = f.fpg WHERE f.filial = :filial");
// Withdrawals and supplies share sgrsup and are told apart by tipo. As in the finance select, a
// method missing from fpg falls back to its code as the name.
const QString kCrSgrSelect = QStringLiteral(
    "SELECT COALESCE(p.nome, s.fpg) AS nome, s.data, s.caixa, s.nfecha, s.fpg, s.valor, s.obs FROM sgrsup s "
    "LEFT JOIN fpg p ON p.codigo = s.fpg WHERE s.filial = :filial");
// The finance sets take only rows whose dc and tipo are 'C' and whose baixa is not 'E'; a null
// baixa passes through COALESCE.
const QString kCrCustomer = QStringLiteral(" AND f.dc = 'C' AND COALESCE(f.baixa, '') <> 'E' AND f.tipo = 'C'");

// Each condition is written twice, with alias f for movfin and s for sgrsup. The parameter lists
// are kept apart because the event condition goes to the finance side only.
struct CrCondition {
    QString fin, sgr;
    db::Params finParams, sgrParams;
    void both(const QString& name, const QVariant& v) {
        finParams.emplace_back(name, v);
        sgrParams.emplace_back(name, v);
    }
};

CrCondition crConditions(core::AppContext& ctx, const MovementQuery& q) {
    CrCondition c;
    c.both(QStringLiteral(":filial"), ctx.session().vFilial);
    // A closing number replaces the date, event and open conditions, so exactly the rows stamped
    // with that number are taken.
    if (q.nfecha > 0) {
        c.fin += QStringLiteral(" AND f.nfecha = :nfecha");
        c.sgr += QStringLiteral(" AND s.nfecha = :nfecha");
        c.both(QStringLiteral(":nfecha"), q.nfecha);
    } else {
        if (q.date.isValid()) {
            // upToDate takes every entry dated on or before the day; otherwise only entries of
            // that day are taken.
            const QString op = q.upToDate ? QStringLiteral(" <= ") : QStringLiteral(" = ");
            c.fin += QStringLiteral(" AND f.dtlcto") + op + QStringLiteral(":dia");
            c.sgr += QStringLiteral(" AND s.data") + op + QStringLiteral(":dia");
            c.both(QStringLiteral(":dia"), q.date);
        }
        // Only finance entries are filtered by event; withdrawals and supplies of every event are
        // taken.
        if (!q.cgr.isEmpty()) {
            c.fin += QStringLiteral(" AND f.cgr = :cgr");
            c.finParams.emplace_back(QStringLiteral(":cgr"), q.cgr);
        }
        if (q.openOnly) {
            c.fin += QStringLiteral(" AND f.nfecha IS NULL");
            c.sgr += QStringLiteral(" AND s.nfecha IS NULL");
        }
    }
    // The register filter applies both with and without a closing number.
    if (!q.caixa.isEmpty()) {
        c.fin += QStringLiteral(" AND f.caixa = :caixa");
        c.sgr += QStringLiteral(" AND s.caixa = :caixa");
        c.both(QStringLiteral(":caixa"), q.caixa);
    }
    return c;
}

Money crSum(const report::RowSet& rows, const QString& column) {
    Money total;
    for (int r = 0; r < rows.rowCount(); ++r) total += Money::fromVariant(rows.value(r, column));
    return total;
}

CashClosing crReadClosing(db::Query& q) {
    CashClosing c;
    // With no row, found stays false and every other field keeps its default.
    if (!q.next()) return c;
    c.found = true;
    c.filial = q.str(QStringLiteral("filial"));
    c.caixa = q.str(QStringLiteral("caixa"));
    c.nfecha = q.toInt(QStringLiteral("nfecha"));
    c.data = q.date(QStringLiteral("data"));
    c.horaFim = q.dateTime(QStringLiteral("horafim")).time();
    c.operador = q.str(QStringLiteral("operador"));
    c.conferente = q.str(QStringLiteral("conferente"));
    c.fechado = q.flag(QStringLiteral("fechado"));
    c.valor = q.money(QStringLiteral("valor"));
    return c;
}

const QString kCrClosingCols =
    QStringLiteral("SELECT filial, caixa, nfecha, data, horafim, operador, conferente, fechado, valor FROM ctrcx ");

}  // namespace

bool CashMovement::isEmpty() const {
    // Empty only when all five sets are empty, which GenerateClosing treats as nothing to close.
    return recebimentos.isEmpty() && vendasPrazo.isEmpty() && credCliente.isEmpty() && suprimentos.isEmpty() &&
           sangrias.isEmpty();
}

CashMovement Movimento(core::AppContext& ctx, const MovementQuery& q) {
    db::Connection& db = ctx.db();
    const CrCondition c = crConditions(ctx, q);
    // ORDER BY 1 sorts by the method name, which rtSection needs to group its rows; nreg keeps
    // entry order within a name.
    const QString finOrder = QStringLiteral(" ORDER BY 1, f.descricao, f.nreg");
    const QString sgrOrder = QStringLiteral(" ORDER BY 1, s.nreg");
    // CL entries with a payment of 0 or less stay out of the sales sets. Since customer credit
    // takes only negative CL payments, a CL entry of exactly 0 falls in neither set.
    const QString notCredit = QStringLiteral(" AND (f.vlpgto > 0 OR f.fpg <> 'CL')");
    CashMovement m;
    // Methods with ctarec 1 go to credit sales; every other method, including a code missing from
    // fpg, goes to cash sales and receipts.
    m.vendasPrazo = report::RowSet::fromSql(
        db, kCrFinSelect + c.fin + kCrCustomer + QStringLiteral(" AND COALESCE(p.ctarec, 0) = 1") + notCredit + finOrder, c.finParams);
    m.recebimentos = report::RowSet::fromSql(
        db, kCrFinSelect + c.fin + kCrCustomer + QStringLiteral(" AND COALESCE(p.ctarec, 0) = 0") + notCredit + finOrder, c.finParams);
    m.sangrias = report::RowSet::fromSql(db, kCrSgrSelect + c.sgr + QStringLiteral(" AND s.tipo = 'G'") + sgrOrder, c.sgrParams);
    m.suprimentos = report::RowSet::fromSql(db, kCrSgrSelect + c.sgr + QStringLiteral(" AND s.tipo = 'P'") + sgrOrder, c.sgrParams);
    m.credCliente = report::RowSet::fromSql(
        db, kCrFinSelect + c.fin + kCrCustomer + QStringLiteral(" AND f.vlpgto < 0 AND f.fpg = 'CL'") + finOrder, c.finParams);
    // Credit sales and customer credit stay out of the balance. For example, receipts 500,
    // supplies 100 and withdrawals 150 give 450.
    m.saldo = crSum(m.recebimentos, QStringLiteral("vlpgto")) + crSum(m.suprimentos, QStringLiteral("valor")) -
              crSum(m.sangrias, QStringLiteral("valor"));
    return m;
}

CashClosing NewestClosing(core::AppContext& ctx, const QString& caixa) {
    // The highest number comes first; a register with no closing returns no row, so found stays
    // false.
    db::Query q(ctx.db(), kCrClosingCols + QStringLiteral("WHERE filial = :f AND caixa = :c ORDER BY nfecha DESC LIMIT 1"));
    q.bind({{QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":c"), caixa}}).exec();
    return crReadClosing(q);
}

CashClosing LoadClosing(core::AppContext& ctx, const QString& caixa, int nfecha) {
    db::Query q(ctx.db(), kCrClosingCols + QStringLiteral("WHERE filial = :f AND caixa = :c AND nfecha = :n"));
    q.bind({{QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":c"), caixa}, {QStringLiteral(":n"), nfecha}}).exec();
    return crReadClosing(q);
}

QDate OldestOpenEntryDate(core::AppContext& ctx, const QString& caixa) {
    return db::Query::toDate(ctx.db().scalar(
        QStringLiteral("SELECT MIN(dtlcto) FROM movfin WHERE caixa = :c AND filial = :f AND nfecha IS NULL"),
        {{QStringLiteral(":c"), caixa}, {QStringLiteral(":f"), ctx.session().vFilial}}));
}

bool UserIsAdmin(core::AppContext& ctx) {
    return ctx.db().exists(QStringLiteral("SELECT 1 FROM us WHERE nome = :n AND admin = 1"),
                           {{QStringLiteral(":n"), ctx.session().vUsuario}});
}

int GenerateClosing(core::AppContext& ctx, const QString& caixa, const QDate& date, const QString& operador) {
    const core::Session& s = ctx.session();
    // Only the session's own register can be closed.
    if (caixa != s.vNCaixa) throw core::UserMessageError(QString::fromUtf8(closing_msg::kOwnRegister));
    db::Connection& db = ctx.db();
    // The checks and the writes share one transaction, and every refusal throws before the commit.
    db::Transaction tx(db);
    const CashClosing newest = NewestClosing(ctx, caixa);
    // A pending closing blocks a new one until it is confirmed or cancelled.
    if (newest.found && !newest.fechado) throw core::UserMessageError(QString::fromUtf8(closing_msg::kPending));
    const db::Params key{{QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":c"), caixa}};
    db::Params dayKey = key;
    dayKey.emplace_back(QStringLiteral(":d"), date);
    db::Params sameDay = key;
    // The insert below writes data as the day at midnight, so the same-day check builds that same
    // value.
    sameDay.emplace_back(QStringLiteral(":d"), QDateTime(date, QTime(0, 0)));
    if (db.exists(QStringLiteral("SELECT 1 FROM ctrcx WHERE filial = :f AND caixa = :c AND data = :d"), sameDay))
        throw core::UserMessageError(QString::fromUtf8(closing_msg::kSameDay));
    MovementQuery open;
    open.date = date;
    open.upToDate = true;
    open.openOnly = true;
    open.caixa = caixa;
    // Only open entries up to the day count; a movement with all five sets empty is refused.
    if (Movimento(ctx, open).isEmpty()) throw core::UserMessageError(QString::fromUtf8(closing_msg::kNoMovement));

    // A past day ends at its last counter sale; today ends now.
    const QDateTime now = ctx.clock().pegaDataHora();
    QTime end = now.time();
    // For a past day, the end is the latest counter-sale hora (text "HH:mm") up to that day. If
    // none parses, the current time is kept.
    if (now.date() > date) {
        const QString last = db.scalar(QStringLiteral("SELECT MAX(hora) FROM ctr WHERE dtped <= :d AND caixa = :c AND tipo = 'C' "
                                                      "AND filial = :f"),
                                       dayKey)
                                 .toString()
                                 .trimmed();
        const QTime t = QTime::fromString(last, QStringLiteral("HH:mm"));
        if (t.isValid()) end = t;
    }
    // Numbers run per branch and register: the first closing is 1, through COALESCE over an empty
    // MAX, and each later one is the highest plus one.
    const int nfecha = db.scalar(QStringLiteral("SELECT COALESCE(MAX(nfecha), 0) + 1 FROM ctrcx WHERE filial = :f AND caixa = :c"),
                                 key)
                           .toInt();
    db::Params stamp = dayKey;
    stamp.emplace_back(QStringLiteral(":n"), nfecha);
    // The row starts pending (fechado 0) with no value. The operator is cut to 20 characters, and
    // horafim keeps only hours and minutes.
    db.execute(QStringLiteral("INSERT INTO ctrcx (filial, caixa, nfecha, data, operador, horafim, fechado) "
                              "VALUES (:f, :c, :n, :d, :op, :hf, 0)"),
               {{QStringLiteral(":f"), s.vFilial}, {QStringLiteral(":c"), caixa}, {QStringLiteral(":n"), nfecha},
                {QStringLiteral(":d"), QDateTime(date, QTime(0, 0))}, {QStringLiteral(":op"), operador.left(20)},
                {QStringLiteral(":hf"), QDateTime(date, QTime(end.hour(), end.minute()))}});
    // Every customer entry of the register up to the day is stamped, whatever its side, state or method.
    db.execute(QStringLiteral("UPDATE movfin SET nfecha = :n WHERE nfecha IS NULL AND caixa = :c AND dtlcto <= :d AND tipo = 'C' "
                              "AND filial = :f"),
               stamp);
    // Null discounts of the register's entries at the branch become 0, whatever their date or
    // closing.
    db.execute(QStringLiteral("UPDATE movfin SET vldesc = 0 WHERE vldesc IS NULL AND caixa = :c AND filial = :f"), key);
    // Withdrawals and supplies are stamped over the same range of days as the finance entries.
    db.execute(QStringLiteral("UPDATE sgrsup SET nfecha = :n WHERE nfecha IS NULL AND caixa = :c AND data <= :d AND filial = :f"),
               stamp);
    // The balance is recomputed over exactly the rows just stamped, then stored on the closing.
    MovementQuery closed;
    closed.nfecha = nfecha;
    closed.caixa = caixa;
    const Money saldo = Movimento(ctx, closed).saldo;
    db::Params val = key;
    val.emplace_back(QStringLiteral(":n"), nfecha);
    val.emplace_back(QStringLiteral(":v"), QVariant::fromValue(saldo));
    db.execute(QStringLiteral("UPDATE ctrcx SET valor = :v WHERE filial = :f AND caixa = :c AND nfecha = :n"), val);
    tx.commit();
    return nfecha;
}

void ConfirmClosing(core::AppContext& ctx, const QString& caixa, int nfecha) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    const CashClosing c = LoadClosing(ctx, caixa, nfecha);
    // Only an existing pending closing can be confirmed; an already confirmed one is refused the
    // same way as a missing one.
    if (!c.found || c.fechado) throw core::UserMessageError(QString::fromUtf8(closing_msg::kNotPending));
    const QString checker = ctx.session().vUsuario;
    // The checker is compared with the trimmed operator, ignoring case; an administrator may check
    // their own closing.
    if (checker.compare(c.operador.trimmed(), Qt::CaseInsensitive) == 0 && !UserIsAdmin(ctx))
        throw core::UserMessageError(QString::fromUtf8(closing_msg::kSameChecker));
    // The checker's name is cut to 10 characters.
    db.execute(QStringLiteral("UPDATE ctrcx SET conferente = :u, fechado = 1 WHERE filial = :f AND caixa = :c AND nfecha = :n"),
               {{QStringLiteral(":u"), checker.left(10)}, {QStringLiteral(":f"), ctx.session().vFilial},
                {QStringLiteral(":c"), caixa}, {QStringLiteral(":n"), nfecha}});
    tx.commit();
}

void CancelClosing(core::AppContext& ctx, const QString& caixa, int nfecha) {
    // The administrator check comes before any transaction or lookup.
    if (!UserIsAdmin(ctx)) throw core::UserMessageError(QString::fromUtf8(closing_msg::kAdminOnly));
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    const CashClosing c = LoadClosing(ctx, caixa, nfecha);
    if (!c.found || c.fechado) throw core::UserMessageError(QString::fromUtf8(closing_msg::kNotPending));
    const db::Params key{{QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":c"), caixa}, {QStringLiteral(":n"), nfecha}};
    // Entries are released before the row is deleted, so they return to the open movement and can
    // go into a later closing.
    db.execute(QStringLiteral("UPDATE movfin SET nfecha = NULL WHERE nfecha = :n AND filial = :f AND caixa = :c"), key);
    db.execute(QStringLiteral("UPDATE sgrsup SET nfecha = NULL WHERE nfecha = :n AND filial = :f AND caixa = :c"), key);
    db.execute(QStringLiteral("DELETE FROM ctrcx WHERE nfecha = :n AND filial = :f AND caixa = :c"), key);
    tx.commit();
}

QString ClosingTitle(const CashClosing& c) {
    return (c.fechado ? QStringLiteral("Fechamento de Caixa #") : QStringLiteral("Prévia do Fechamento de Caixa #")) +
           QString::number(c.nfecha) + QStringLiteral(" - ") + c.data.toString(QStringLiteral("dd/MM/yy")) + u' ' +
           c.horaFim.toString(QStringLiteral("HH:mm"));
}

QString ClosingDetails(const CashClosing& c) {
    QString d = QStringLiteral("Caixa ") + c.caixa + QStringLiteral(" - Operador ") + c.operador;
    // The checker appears only once the closing is confirmed.
    if (c.fechado) d += QStringLiteral(" - Conferente ") + c.conferente;
    return d;
}

}  // namespace zc::finance
