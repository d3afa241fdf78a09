/*
 * Builds the collection-attendant reports and the bonus adjustments on one join of customers to
 * receivables (kFrom), filtered by a Where that collects SQL conditions and their bound values.
 * CollectionByAttendant and ListAdjustable read receivables matching a CollectionFilter, and
 * CollectionByAttendant adds student contacts through a per-customer cache. SaveAdjustments writes
 * back the rows the user changed. AttendantBonus lists settled instalments with their bonus, and
 * AttendantBonusSummary folds that list, which must stay ordered by attendant, into one total per
 * attendant.
 */
#include "finance/collection/AttendantFollowUp.h"

#include "core/AppContext.h"
#include "core/OperationLogs.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::finance {

namespace {

// Ends in WHERE, so each query must append at least one condition; period and tail always add
// some, so Where::sql is never empty here.
const char* const kFrom = " FROM cliforn cl JOIN movfin fin ON cl.codigo = fin.cliforn AND cl.tipo = 'C' WHERE ";

// Conditions built from fixed fragments, each value bound.
struct Where {
    QString sql;
    db::Params params;
    // Joins conditions with AND and binds a value only when a parameter name is given, so fixed
    // fragments such as the form-of-payment list carry no parameter.
    void add(const QString& cond, const char* name = nullptr, const QVariant& v = {}) {
        sql += (sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + cond;
        if (name) params.emplace_back(QString::fromLatin1(name), v);
    }
    // The period on a date column; a date-time column takes the whole last day.
    void period(const QString& column, const CollectionFilter& f, bool dateTime = false) {
        // For a date-time column the bounds become midnight of the first day and, below, strictly
        // before midnight of the day after the last, so a link stamped in the afternoon of the
        // last day still counts.
        add(column + QStringLiteral(" >= :ini"), ":ini", dateTime ? QVariant(QDateTime(f.from, QTime(0, 0))) : QVariant(f.from));
        if (dateTime)
            add(column + QStringLiteral(" < :fim"), ":fim", QDateTime(f.to.addDays(1), QTime(0, 0)));
        else
            add(column + QStringLiteral(" <= :fim"), ":fim", f.to);
    }
    // Filters every query shares: show 1 keeps open instalments, 2 keeps settled ones, any other
    // value keeps both; a positive amount must match vlpgto exactly; and the session branch is
    // always required. COALESCE keeps rows whose baixa is null while excluding 'E'.
    void tail(core::AppContext& ctx, const CollectionFilter& f) {
        if (f.show == 1) add(QStringLiteral("fin.dtbaixa IS NULL"));
        if (f.show == 2) add(QStringLiteral("fin.dtbaixa IS NOT NULL"));
        if (f.amount > Money()) add(QStringLiteral("fin.vlpgto = :valor"), ":valor", QVariant::fromValue(f.amount));
        add(QStringLiteral("fin.filial = :filial AND COALESCE(fin.baixa, '') <> 'E'"), ":filial", ctx.session().vFilial);
    }
};

// Copies each row and appends the student's name, mobile and e-mail in the order of the three
// extra columns of the output. The hash reads the contacts once per customer code, however many
// instalments that customer has.
void addStudents(core::AppContext& ctx, report::RowSet& rows, report::RowSet& out) {
    QHash<QString, CustomerContacts> seen;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString code = rows.value(r, QStringLiteral("codigo")).toString();
        if (!seen.contains(code)) seen.insert(code, ReadCustomerContacts(ctx, code));
        const CustomerContacts& c = seen[code];
        QVector<QVariant> v = rows.row(r);
        v << c.aluno << c.celularAluno << c.emailAluno;
        out.addRow(std::move(v));
    }
}

}  // namespace

// dateKind 2 filters the link date-time on cliforn, 1 the posting date, and any other value the
// due date.
report::RowSet CollectionByAttendant(core::AppContext& ctx, const CollectionFilter& f) {
    Where w;
    if (f.dateKind == 2) w.period(QStringLiteral("cl.dt_cobranca"), f, true);
    else w.period(f.dateKind == 1 ? QStringLiteral("fin.dtlcto") : QStringLiteral("fin.dtpgto"), f);
    if (!f.customer.isEmpty()) w.add(QStringLiteral("cl.codigo = :cf"), ":cf", f.customer);
    if (f.person == PersonKind::Natural) w.add(QStringLiteral("cl.fj = 'F'"));
    if (f.person == PersonKind::Legal) w.add(QStringLiteral("cl.fj = 'J'"));
    if (!f.state.isEmpty()) w.add(QStringLiteral("cl.estado = :uf"), ":uf", f.state);
    if (!f.city.isEmpty()) w.add(QStringLiteral("cl.cidade = :cid"), ":cid", f.city);
    // With no attendant chosen, only customers already linked to some attendant are listed.
    if (!f.attendant.isEmpty()) w.add(QStringLiteral("cl.at_cobranca = :at"), ":at", f.attendant);
    else w.add(QStringLiteral("cl.at_cobranca IS NOT NULL AND cl.at_cobranca <> ''"));
    // With no form of payment chosen, only BR, RR and DC instalments are listed.
    if (!f.fpg.isEmpty()) w.add(QStringLiteral("fin.fpg = :fpg"), ":fpg", f.fpg);
    else w.add(QStringLiteral("fin.fpg IN ('BR', 'RR', 'DC')"));
    if (!f.seller.isEmpty()) w.add(QStringLiteral("fin.vendedor = :vend"), ":vend", f.seller);
    w.tail(ctx, f);
    const QString sql = QStringLiteral(
        "SELECT cl.codigo, cl.nome, cl.telres, cl.celular, cl.telcom, cl.tel2, cl.contato, cl.email, cl.endereco, cl.num, "
        "cl.complemento, cl.bairro, cl.cidade, cl.estado, cl.cep, cl.at_cobranca AS atendente, cl.dt_cobranca, fin.dtpgto, "
        "fin.nped, fin.vendedor, fin.fpg, fin.nf, fin.compl, fin.nrobanco, fin.vlpgto, fin.baixa, fin.at_cobranca AS atd_acordo, "
        "cl.tp_cobranca, cl.spc") + QString::fromLatin1(kFrom) + w.sql +
        QStringLiteral(" ORDER BY cl.nome, cl.codigo, fin.dtpgto, fin.compl, fin.nreg");
    report::RowSet rows = report::RowSet::fromSql(ctx.db(), sql, w.params);
    // Output columns are the query's columns plus the three student columns that addStudents
    // appends in the same order.
    report::RowSet out(rows.columns() + QStringList{QStringLiteral("nome_aluno"), QStringLiteral("tel_aluno"), QStringLiteral("email_aluno")});
    addStudents(ctx, rows, out);
    return out;
}

// dateKind 1 filters the due date, 2 the posting date, and any other value the settlement date.
// Only credit (dc 'C') instalments are listed.
QList<AdjustRow> ListAdjustable(core::AppContext& ctx, const CollectionFilter& f) {
    Where w;
    w.period(f.dateKind == 1 ? QStringLiteral("fin.dtpgto") : f.dateKind == 2 ? QStringLiteral("fin.dtlcto") : QStringLiteral("fin.dtbaixa"), f);
    if (!f.customer.isEmpty()) w.add(QStringLiteral("cl.codigo = :cf"), ":cf", f.customer);
    if (!f.attendant.isEmpty()) w.add(QStringLiteral("cl.at_cobranca = :at"), ":at", f.attendant);
    w.add(QStringLiteral("fin.dc = 'C'"));
    if (!f.seller.isEmpty()) w.add(QStringLiteral("fin.vendedor = :vend"), ":vend", f.seller);
    w.tail(ctx, f);
    db::Query q(ctx.db(), QStringLiteral(
        "SELECT cl.codigo, cl.nome, cl.at_cobranca, fin.nreg, fin.dtpgto, fin.vendedor, fin.fpg, fin.compl, fin.nrobanco, "
        "fin.vlpgto, fin.at_cobranca AS atd_acordo, fin.bonus_cobranca") + QString::fromLatin1(kFrom) + w.sql +
        QStringLiteral(" ORDER BY cl.nome, cl.codigo, fin.dtpgto, fin.compl, fin.nreg"));
    q.bind(w.params).exec();
    QList<AdjustRow> out;
    while (q.next()) {
        AdjustRow r;
        r.nreg = q.toInt(QStringLiteral("nreg"));
        r.codigo = q.str(QStringLiteral("codigo"));
        r.nome = q.str(QStringLiteral("nome"));
        r.vendedor = q.str(QStringLiteral("vendedor"));
        r.atendente = q.str(QStringLiteral("at_cobranca"));
        r.nrobanco = q.str(QStringLiteral("nrobanco"));
        r.parcela = q.str(QStringLiteral("compl"));
        r.fpg = q.str(QStringLiteral("fpg"));
        r.atdAcordo = q.str(QStringLiteral("atd_acordo"));
        r.dtpgto = q.date(QStringLiteral("dtpgto"));
        r.vlpgto = q.money(QStringLiteral("vlpgto"));
        r.hasBonus = !q.isNull(QStringLiteral("bonus_cobranca"));
        r.bonus = q.toDouble(QStringLiteral("bonus_cobranca"));
        out << r;
    }
    return out;
}

int SaveAdjustments(core::AppContext& ctx, const QList<AdjustRow>& rows) {
    db::Transaction tx(ctx.db());
    // One prepared statement is rebound for each row; rows not flagged adjusted are skipped and
    // not counted.
    db::Query q(ctx.db(), QStringLiteral("UPDATE movfin SET at_cobranca = :at, bonus_cobranca = :b WHERE nreg = :n"));
    int n = 0;
    for (const AdjustRow& r : rows) {
        if (!r.adjusted) continue;
        // An empty agreement attendant is bound as a typed null, so the column is cleared rather
        // than set to an empty string.
        q.bind(QStringLiteral(":at"), r.atdAcordo.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(r.atdAcordo))
            .bind(QStringLiteral(":b"), r.bonus).bind(QStringLiteral(":n"), r.nreg).exec();
        // A bonus is money owed to an attendant: every change is audited with the user who made it.
        core::WriteAuditEvent(ctx, QStringLiteral("AJCOBR"), QStringLiteral("C"), r.codigo, QString(),
                              QStringLiteral("Parcela %1: atendente %2, bônus %3%").arg(r.nreg).arg(r.atdAcordo).arg(r.bonus), 0, QString(),
                              QString());
        ++n;
    }
    // The commit comes only after every adjusted row and its audit event have been written.
    tx.commit();
    return n;
}

// Selects instalments settled in the period that carry an agreement attendant. vlbonus is the
// bonus percentage applied to the amount: a bonus of 5 on 200.00 gives 10.00. A null bonus gives a
// null vlbonus.
report::RowSet AttendantBonus(core::AppContext& ctx, const CollectionFilter& f) {
    Where w;
    w.period(QStringLiteral("fin.dtbaixa"), f);
    if (!f.attendant.isEmpty()) w.add(QStringLiteral("fin.at_cobranca = :at"), ":at", f.attendant);
    else w.add(QStringLiteral("fin.at_cobranca IS NOT NULL AND fin.at_cobranca <> ''"));
    if (!f.fpg.isEmpty()) w.add(QStringLiteral("fin.fpg = :fpg"), ":fpg", f.fpg);
    // tail receives a filter built from only f.from and f.to, so the other members of f take their
    // defaults there instead of f's values.
    w.tail(ctx, CollectionFilter{f.from, f.to});
    return report::RowSet::fromSql(ctx.db(), QStringLiteral(
        "SELECT fin.at_cobranca AS atd_acordo, cl.codigo, cl.nome, fin.dtbaixa, fin.dtpgto, fin.fpg, fin.nf, fin.nrobanco AS nrdocto, "
        "fin.compl AS parc, fin.vlpgto, fin.bonus_cobranca AS bonus, (fin.bonus_cobranca * fin.vlpgto / 100) AS vlbonus") +
        QString::fromLatin1(kFrom) + w.sql + QStringLiteral(" ORDER BY fin.at_cobranca, fin.dtpgto, cl.nome, fin.compl, fin.nreg"),
        w.params);
}

// Relies on detail being ordered by atd_acordo, as AttendantBonus returns it. Each run of equal
// attendants becomes one row, so an unsorted list would give the same attendant several rows. For
// A(100, 5), A(200, null), B(50, 2.5) it yields A: 2, 300, 5 and B: 1, 50, 2.5. An empty detail
// yields no rows.
report::RowSet AttendantBonusSummary(const report::RowSet& detail) {
    report::RowSet out({QStringLiteral("atd_acordo"), QStringLiteral("qtde"), QStringLiteral("vlpgto"), QStringLiteral("vlbonus")});
    int start = 0;
    while (start < detail.rowCount()) {
        const QString at = detail.value(start, QStringLiteral("atd_acordo")).toString();
        int n = 0;
        Money amount, bonus;
        int r = start;
        for (; r < detail.rowCount() && detail.value(r, QStringLiteral("atd_acordo")).toString() == at; ++r) {
            ++n;
            amount += Money::fromVariant(detail.value(r, QStringLiteral("vlpgto")));
            const QVariant b = detail.value(r, QStringLiteral("vlbonus"));
            // Null bonuses are skipped, so they add to qtde and vlpgto but not to vlbonus.
            if (!b.isNull()) bonus += Money::fromDouble(b.toDouble());
        }
        out.addRow({at, n, QVariant::fromValue(amount), QVariant::fromValue(bonus)});
        start = r;
    }
    return out;
}

}  // namespace zc::finance
