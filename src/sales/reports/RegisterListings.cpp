/*
 * Runs the register listings straight into RowSets. These are the customers of a seller with their
 * last quote and last sale, the publishers with their terms and last purchase, plain
 * code/name/value listings, and the sellers' commission bands. Each function builds a single
 * SELECT. The first two share activity(), which filters on the alias cf, so it only suits queries
 * that alias cliforn that way.
 */
#include "sales/reports/RegisterListings.h"

#include "core/AppContext.h"
#include "sales/reports/SalesSql.h"

namespace zc::sales {

namespace {
// Ambos adds no condition.
QString activity(Activity a) {
    switch (a) {
    case Activity::Ativos: return QStringLiteral(" AND cf.ativo = 'S'");
    case Activity::Inativos: return QStringLiteral(" AND cf.ativo = 'N'");
    case Activity::Ambos: break;
    }
    return {};
}
}  // namespace

// The sales date column name is put into the correlated subquery with arg, and the seller is bound
// as :v. ultorc is the latest ctrped date with op 'O' and ultvenda is the latest ctr date with op
// '2', 'I' or 'L'. Each is null when there is none, since MAX over no rows is NULL.
report::RowSet CustomersOfSeller(core::AppContext& ctx, const QString& seller, Activity a) {
    const QString date = SalesDateColumn(ctx.db());
    return report::RowSet::fromSql(
        ctx.db(),
        QStringLiteral("SELECT cf.codigo, cf.nome, cf.contato, cf.telres, cf.endereco, cf.bairro, cf.cidade, cf.estado, cf.cep, "
                       "(SELECT MAX(p.dtped) FROM ctrped p WHERE p.cliforn = cf.codigo AND p.op = 'O') AS ultorc, "
                       "(SELECT MAX(c.%1) FROM ctr c WHERE c.cliforn = cf.codigo AND c.op IN ('2','I','L')) AS ultvenda "
                       "FROM cliforn cf WHERE cf.vendedor = :v")
                .arg(date) +
            activity(a) + QStringLiteral(" ORDER BY cf.nome"),
        {{QStringLiteral(":v"), seller}});
}

report::RowSet PublisherList(core::AppContext& ctx, const QString& supplier, Activity a) {
    QString sql = QStringLiteral("SELECT cf.codigo, cf.nome, cf.distrib, cf.descn, cf.fpg, cf.condpg, cf.fatmin, "
                                 "(SELECT MAX(c.dtped) FROM ctr c WHERE c.cliforn = cf.codigo AND c.op IN ('6','M')) AS ultcompra "
                                 "FROM cliforn cf WHERE cf.tipo = 'F'");
    db::Params p;
    // Only a trimmed code longer than five characters filters by distributor; "12345" or an empty
    // code lists every publisher, while "123456" filters.
    if (supplier.trimmed().size() > 5) {
        sql += QStringLiteral(" AND cf.distrib = :d");
        p.push_back({QStringLiteral(":d"), supplier.trimmed()});
    }
    sql += activity(a) + QStringLiteral(" ORDER BY cf.nome");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

report::RowSet RegisterRows(core::AppContext& ctx, Register r, bool byName, PublisherStatus status) {
    QString sql;
    switch (r) {
    case Register::Clientes: sql = QStringLiteral("SELECT codigo, nome, telres AS valor FROM cliforn WHERE tipo = 'C'"); break;
    case Register::Editoras:
        // valor is descn when every status is listed and desccli when one status is chosen.
        sql = status == PublisherStatus::Todas ? QStringLiteral("SELECT codigo, nome, descn AS valor FROM cliforn WHERE tipo = 'F'")
                                               : QStringLiteral("SELECT codigo, nome, desccli AS valor FROM cliforn WHERE tipo = 'F'");
        if (status == PublisherStatus::Distribuidas) sql += QStringLiteral(" AND status = 'D'");
        if (status == PublisherStatus::Comercializadas) sql += QStringLiteral(" AND status = 'C'");
        // Not-traded publishers also match a null or blank status.
        if (status == PublisherStatus::NaoComercializadas) sql += QStringLiteral(" AND (status = 'N' OR status IS NULL OR status = '')");
        break;
    case Register::Especialidades: sql = QStringLiteral("SELECT codigo, nome, NULL AS valor FROM espec"); break;
    case Register::Status: sql = QStringLiteral("SELECT codigo, nome, NULL AS valor FROM status"); break;
    case Register::Vendedores: sql = QStringLiteral("SELECT codigo, nome, comissao AS valor FROM vendedor"); break;
    }
    // Both orders are appended after the register's WHERE, if any, so every branch of the switch
    // must leave the text ready for ORDER BY.
    sql += byName ? QStringLiteral(" ORDER BY nome") : QStringLiteral(" ORDER BY codigo");
    return report::RowSet::fromSql(ctx.db(), sql);
}

// Joins publisher bands (tipo "E", grupo is the publisher code) with section bands (tipo "S",
// grupo is the section) through UNION ALL. The union takes its column names from the first SELECT,
// and ORDER BY sorts by them. Sellers with no band are absent because of the inner joins. Bands
// whose publisher or section has no register row keep a null nomegrupo.
report::RowSet SellerCommissionRows(core::AppContext& ctx, bool byName) {
    return report::RowSet::fromSql(
        ctx.db(),
        QStringLiteral("SELECT vd.codigo AS codigo, vd.nome AS nome, 'E' AS tipo, vd.comissao AS geral, cs.editora AS grupo, ed.nome AS nomegrupo, "
                       "cs.descmin AS descmin, cs.descmax AS descmax, cs.comissao AS comissao FROM comeditora cs INNER JOIN vendedor vd ON cs.vendedor = vd.codigo "
                       "LEFT JOIN cliforn ed ON (ed.codigo = cs.editora AND ed.tipo = 'F') "
                       "UNION ALL SELECT vd.codigo, vd.nome, 'S' AS tipo, vd.comissao AS geral, cs.secao AS grupo, sc.nome AS nomegrupo, cs.descmin, "
                       "cs.descmax, cs.comissao FROM comsecao cs INNER JOIN vendedor vd ON cs.vendedor = vd.codigo "
                       "LEFT JOIN secao sc ON sc.codigo = cs.secao") +
            (byName ? QStringLiteral(" ORDER BY nome, codigo, tipo, grupo, descmax") : QStringLiteral(" ORDER BY codigo, tipo, grupo, descmax")));
}

}  // namespace zc::sales
