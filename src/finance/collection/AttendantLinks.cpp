/*
 * Links customers to collection attendants. ListLinkCustomers totals each customer's open
 * receivables per seller, DistributeMarked hands the marked rows out in turn over the list from
 * ActiveAttendants, and SaveLinks stamps the chosen attendant and link day on the customer record.
 * The distribution works only in memory until SaveLinks writes it in one transaction.
 * ReadCustomerContacts supplies phones and the first student's contacts to the follow-up reports.
 */
#include "finance/collection/AttendantLinks.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace zc::finance {

// The codigo order set here is the rotation order DistributeMarked follows.
QList<Attendant> ActiveAttendants(core::AppContext& ctx) {
    QList<Attendant> out;
    db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome, bonus FROM atendente WHERE ativo = 1 ORDER BY codigo"));
    q.exec();
    while (q.next()) out << Attendant{q.str(QStringLiteral("codigo")), q.str(QStringLiteral("nome")), q.toDouble(QStringLiteral("bonus"))};
    return out;
}

// One row per customer and seller, with the sum of open (baixa 'N') instalments of the session
// branch in the period. dateKind 1 filters the posting date, any other value the due date. The
// period condition comes first, so each later fragment can start with AND.
QList<LinkRow> ListLinkCustomers(core::AppContext& ctx, const CollectionFilter& f) {
    QString sql = QStringLiteral(
        "SELECT cl.codigo, cl.nome, cl.cidade, cl.estado, cl.fj, cl.at_cobranca, fin.vendedor, SUM(fin.vlpgto) AS valor "
        "FROM cliforn cl JOIN movfin fin ON cl.codigo = fin.cliforn AND cl.tipo = 'C' WHERE ");
    db::Params p{{QStringLiteral(":ini"), f.from}, {QStringLiteral(":fim"), f.to}};
    sql += f.dateKind == 1 ? QStringLiteral("fin.dtlcto >= :ini AND fin.dtlcto <= :fim") : QStringLiteral("fin.dtpgto >= :ini AND fin.dtpgto <= :fim");
    auto add = [&](const QString& cond, const char* name, const QVariant& v) {
        sql += QStringLiteral(" AND ") + cond;
        p.emplace_back(QString::fromLatin1(name), v);
    };
    if (!f.customer.isEmpty()) add(QStringLiteral("cl.codigo = :cf"), ":cf", f.customer);
    if (!f.fpg.isEmpty()) add(QStringLiteral("fin.fpg = :fpg"), ":fpg", f.fpg);
    else sql += QStringLiteral(" AND fin.fpg IN ('BR', 'RR', 'DC')");
    if (f.person == PersonKind::Natural) sql += QStringLiteral(" AND cl.fj = 'F'");
    if (f.person == PersonKind::Legal) sql += QStringLiteral(" AND cl.fj = 'J'");
    if (!f.state.isEmpty()) add(QStringLiteral("cl.estado = :uf"), ":uf", f.state);
    if (!f.city.isEmpty()) add(QStringLiteral("cl.cidade = :cid"), ":cid", f.city);
    if (!f.seller.isEmpty()) add(QStringLiteral("fin.vendedor = :vend"), ":vend", f.seller);
    // Without a chosen attendant, already linked customers are left out unless showLinked is set.
    if (!f.attendant.isEmpty()) add(QStringLiteral("cl.at_cobranca = :at"), ":at", f.attendant);
    else if (!f.showLinked) sql += QStringLiteral(" AND (cl.at_cobranca IS NULL OR cl.at_cobranca = '')");
    add(QStringLiteral("fin.filial = :filial AND fin.baixa = 'N'"), ":filial", ctx.session().vFilial);
    sql += QStringLiteral(" GROUP BY cl.codigo, cl.nome, cl.cidade, cl.estado, cl.fj, cl.at_cobranca, fin.vendedor "
                          "ORDER BY cl.nome, cl.codigo, fin.vendedor");
    db::Query q(ctx.db(), sql);
    q.bind(p).exec();
    QList<LinkRow> out;
    while (q.next()) {
        LinkRow r;
        r.codigo = q.str(QStringLiteral("codigo"));
        r.nome = q.str(QStringLiteral("nome"));
        r.cidade = q.str(QStringLiteral("cidade"));
        r.estado = q.str(QStringLiteral("estado"));
        r.fj = q.str(QStringLiteral("fj"));
        r.vendedor = q.str(QStringLiteral("vendedor"));
        r.atendente = q.str(QStringLiteral("at_cobranca"));
        r.valor = q.money(QStringLiteral("valor"));
        out << r;
    }
    return out;
}

// Sorts the caller's list by name, keeping the order of rows with equal names, then assigns the
// marked rows round-robin and unmarks them. With attendants A and B, marked rows in the 1st, 3rd
// and 4th places get A, B, A. Unmarked rows keep their attendant. An empty attendant list throws
// before anything changes.
void DistributeMarked(QList<LinkRow>& rows, const QList<Attendant>& attendants) {
    if (attendants.isEmpty())
        throw core::UserMessageError(QStringLiteral("Não há atendentes de cobrança ativos para distribuir os clientes."));
    std::stable_sort(rows.begin(), rows.end(), [](const LinkRow& a, const LinkRow& b) { return a.nome < b.nome; });
    int turn = 0;
    for (LinkRow& r : rows) {
        if (!r.marca) continue;
        r.atendente = attendants[turn].codigo;
        r.marca = false;
        turn = (turn + 1) % int(attendants.size());
    }
}

// Writes every row that has an attendant, including rows that were linked already, and resets
// their link date to midnight of day. A customer listed under several sellers is updated once per
// row, and the last row written wins. Returns the number of rows written, not customers.
int SaveLinks(core::AppContext& ctx, const QList<LinkRow>& rows, const QDate& day) {
    db::Transaction tx(ctx.db());
    db::Query q(ctx.db(), QStringLiteral("UPDATE cliforn SET at_cobranca = :at, dt_cobranca = :dt WHERE codigo = :c AND tipo = 'C'"));
    int n = 0;
    for (const LinkRow& r : rows) {
        if (r.atendente.isEmpty()) continue;
        q.bind(QStringLiteral(":at"), r.atendente).bind(QStringLiteral(":dt"), QDateTime(day, QTime(0, 0)))
            .bind(QStringLiteral(":c"), r.codigo).exec();
        ++n;
    }
    tx.commit();
    return n;
}

CustomerContacts ReadCustomerContacts(core::AppContext& ctx, const QString& codigo) {
    CustomerContacts c;
    db::Query q(ctx.db(), QStringLiteral("SELECT telres, celular, telcom, tel2, contato FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    q.bind(QStringLiteral(":c"), codigo).exec();
    // A customer code that is not found leaves the phone fields as CustomerContacts sets them.
    if (q.next()) {
        c.telres = q.str(QStringLiteral("telres"));
        c.celular = q.str(QStringLiteral("celular"));
        c.telcom = q.str(QStringLiteral("telcom"));
        c.tel2 = q.str(QStringLiteral("tel2"));
        c.contato = q.str(QStringLiteral("contato"));
    }
    // Only the student with the lowest nreg is used, and hasStudent is set only when a student
    // exists.
    db::Query a(ctx.db(), QStringLiteral("SELECT nome, celular, email FROM alunos WHERE codigo = :c ORDER BY nreg"));
    a.bind(QStringLiteral(":c"), codigo).exec();
    if (a.next()) {
        c.hasStudent = true;
        c.aluno = a.str(QStringLiteral("nome"));
        c.celularAluno = a.str(QStringLiteral("celular"));
        c.emailAluno = a.str(QStringLiteral("email"));
    }
    return c;
}

}  // namespace zc::finance
