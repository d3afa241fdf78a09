/*
 * Lists and fixes web orders that lack a school or a student. tablesOf maps the kind to its header
 * and item tables, and these are spliced into the SQL text with arg while every value stays a
 * bound parameter. OrdersWithoutSchool lists the candidate headers and OrderItemsWithTitles shows
 * one order's lines. AssignSchoolToWebOrder writes the chosen school and student back, matching by
 * site number and customer.
 */
#include "schools/OrdersWithoutSchool.h"

#include "core/AppContext.h"
#include "platform/db/Transaction.h"

namespace zc::schools {

namespace {
struct Tables {
    QString header, items;
};
// Orcamento reads ctrped/orc, and Venda reads ctr/movcli.
Tables tablesOf(SchoolOrderKind kind) {
    return kind == SchoolOrderKind::Orcamento ? Tables{QStringLiteral("ctrped"), QStringLiteral("orc")}
                                              : Tables{QStringLiteral("ctr"), QStringLiteral("movcli")};
}
}  // namespace

// A header lacks a school when instituicao is null, '000000' or empty, or when aluno is null or 0.
// An order without items makes the first-item subquery null, so the EXISTS fails and the order is
// not listed.
report::RowSet OrdersWithoutSchool(core::AppContext& ctx, SchoolOrderKind kind, const QDate& from) {
    const Tables t = tablesOf(kind);
    // Only the order's first item decides whether it came from a school list.
    const QString sql =
        QStringLiteral("SELECT h.nped, h.dtped, h.nsite, cf.nome, h.cliforn, h.vlped, h.instituicao, h.aluno, h.vloutros, h.obs "
                       "FROM %1 h INNER JOIN cliforn cf ON cf.codigo = h.cliforn AND cf.tipo = 'C' "
                       "WHERE h.dtped >= :de AND h.nsite > 0 AND h.filial = :fil AND h.vendedor = 'SITE' "
                       "AND (h.instituicao IS NULL OR h.instituicao = '000000' OR h.instituicao = '' OR h.aluno IS NULL OR h.aluno = 0) "
                       "AND EXISTS (SELECT 1 FROM lista l WHERE l.nbook = "
                       "(SELECT i.nbook FROM %2 i WHERE i.nped = h.nped ORDER BY i.nreg LIMIT 1)) "
                       "ORDER BY h.nped")
            .arg(t.header, t.items);
    return report::RowSet::fromSql(ctx.db(), sql, {{QStringLiteral(":de"), from}, {QStringLiteral(":fil"), ctx.session().vFilial}});
}

report::RowSet OrderItemsWithTitles(db::Connection& db, SchoolOrderKind kind, int nped) {
    const QString sql = QStringLiteral("SELECT mov.nbook, lv.title, mov.prunit, mov.qtde, mov.prunit * mov.qtde AS total FROM %1 mov "
                                       "INNER JOIN livros lv ON mov.nbook = lv.nbook WHERE mov.nped = :n ORDER BY mov.nreg")
                            .arg(tablesOf(kind).items);
    return report::RowSet::fromSql(db, sql, {{QStringLiteral(":n"), nped}});
}

// Only the non-empty parts go into SET: school "X" with student 0 yields "SET instituicao =
// :inst". ctr is updated for both kinds and ctrped only for Orcamento. Every header with that
// nsite and cliforn changes.
bool AssignSchoolToWebOrder(db::Connection& db, SchoolOrderKind kind, int nsite, const QString& cliforn, const QString& school,
                            int student) {
    QStringList sets;
    db::Params p{{QStringLiteral(":site"), nsite}, {QStringLiteral(":cf"), cliforn}};
    if (!school.trimmed().isEmpty()) {
        sets << QStringLiteral("instituicao = :inst");
        p.push_back({QStringLiteral(":inst"), school.trimmed()});
    }
    if (student > 0) {
        sets << QStringLiteral("aluno = :aluno");
        p.push_back({QStringLiteral(":aluno"), student});
    }
    if (sets.isEmpty()) return false;
    const QString tail = QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE nsite = :site AND cliforn = :cf");
    db::Transaction tx(db);
    if (kind == SchoolOrderKind::Orcamento) db.execute(QStringLiteral("UPDATE ctrped") + tail, p);
    db.execute(QStringLiteral("UPDATE ctr") + tail, p);
    tx.commit();
    return true;
}

}  // namespace zc::schools
