/*
 * Lists the session branch's products with stock on hand whose last sale, the latest op '2'
 * customer document of the branch, falls on or before the given day, optionally for one publisher,
 * oldest sale first.
 */
#include "stock/StockAgeing.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::stock {

report::RowSet StockAgeingRows(core::AppContext& ctx, const QDate& lastSale, const QString& publisher) {
    const QString branch = ctx.session().vFilial;
    db::Params p{{QStringLiteral(":f1"), branch}, {QStringLiteral(":f2"), branch}, {QStringLiteral(":d"), lastSale}};
    // A product never sold in the branch has no row in uv, so it is left out of the list.
    QString sql = QStringLiteral(
        "SELECT est.nbook, lv.title, est.disp, uv.ultdata FROM (SELECT mov.nbook, MAX(ctr.dtped) AS ultdata FROM ctr "
        "JOIN movcli mov ON ctr.nped = mov.nped WHERE ctr.op = '2' AND ctr.filial = :f1 GROUP BY mov.nbook) uv "
        "JOIN estoque est ON uv.nbook = est.nbook JOIN livros lv ON est.nbook = lv.nbook "
        "WHERE est.disp > 0 AND uv.ultdata <= :d AND est.filial = :f2");
    if (!publisher.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND lv.publisher = :p");
        p.emplace_back(QStringLiteral(":p"), publisher.trimmed());
    }
    sql += QStringLiteral(" ORDER BY uv.ultdata, est.nbook");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

}  // namespace zc::stock
