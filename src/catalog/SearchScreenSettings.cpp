/*
 * Gathers the search screen's switches from base, from the session's branch in empresa and from
 * the session's user in us. It also turns a search row's stock figures into the product page's
 * text, with the switches deciding which figures appear.
 */
#include "catalog/SearchScreenSettings.h"

#include "core/AppContext.h"
#include "core/ProductSearch.h"
#include "core/StockRows.h"
#include "platform/db/Query.h"

#include <QLocale>

namespace zc::catalog {

// If the empresa or us row is missing, those fields keep the struct's default values.
SearchScreenSettings ReadSearchScreenSettings(core::AppContext& ctx) {
    SearchScreenSettings s;
    db::Connection& db = ctx.db();
    s.obs = db.scalar(QStringLiteral("SELECT obs FROM base")).toString();
    {
        db::Query q(db, QStringLiteral("SELECT sodisp, mostrarcsg FROM empresa WHERE filial = :f"));
        q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
        if (q.next()) {
            s.sodisp = db::Query::toFlag(q.value(0));
            s.mostrarCsg = db::Query::toFlag(q.value(1));
        }
    }
    db::Query u(db, QStringLiteral("SELECT vcli, reserva, orc FROM us WHERE nome = :u"));
    u.bind(QStringLiteral(":u"), ctx.session().vUsuario).exec();
    if (u.next()) {
        s.vcli = db::Query::toFlag(u.value(0));
        s.reserva = db::Query::toFlag(u.value(1));
        s.orc = db::Query::toFlag(u.value(2));
    }
    return s;
}

core::StockInfoRow StockInfoOf(const core::ProductSearchRow& row) {
    core::StockInfoRow r;
    r.locest = row.locest;
    r.disp = row.disp;
    r.exame = row.exame;
    r.ev = row.ev;
    r.reserva = row.reserva;
    r.qtped = row.qtped;
    r.consig = row.consig;
    r.dp = row.dp;
    return r;
}

// Numbers use Brazilian grouping, so 1500 prints as "1.500". With sodisp, only available minus
// reserved is shown, and only when it is positive: disp 5 and reserva 2 give " Disp:3". Otherwise
// each non-zero figure is shown with its caption, and Csg only when mostrarCsg is set.
QString ProductPageStockText(const core::ProductSearchRow& row, const SearchScreenSettings& s) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    auto num = [&br](int v) { return br.toString(v); };
    QString t;
    if (s.sodisp) {
        if (row.disp - row.reserva > 0) t = QStringLiteral(" Disp:") + num(row.disp - row.reserva);
    } else {
        auto add = [&](const char* caption, int v) {
            if (v != 0) t += QLatin1String(caption) + num(v);
        };
        add(" Disp:", row.disp);
        add(" Exa:", row.exame);
        add(" Cgr:", row.ev);
        add(" Res:", row.reserva);
        add(" Ped:", row.qtped);
        if (s.mostrarCsg) add(" Csg:", row.consig);
        add(" Dp:", row.dp);
    }
    // The location is added on a new line, as stored and untrimmed, whenever it has any non-blank
    // character.
    if (!row.locest.trimmed().isEmpty()) t += QStringLiteral("\nLocal: ") + row.locest;
    return t;
}

}  // namespace zc::catalog
