/*
 * Rebuilds exam and event holdings from every customer movement up to a date. The query sums
 * quantities per party, product and operation triple, InventoryEffectOf turns each triple into a
 * sign for the exam and event counters, and the signed sums are folded into one row per product or
 * per holder. Rows netting to zero are dropped before sorting.
 */
#include "heldgoods/ExamInventory.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "sales/reports/SalesSql.h"

#include <QHash>
#include <algorithm>

namespace zc::heldgoods {

// The first matching rule decides: a cancellation is classified by opant, so op "0" with opant "3"
// gives exame -1; op "2" or "N" over an exam line gives exame -1; a cancelled op "2" is signed by
// its baixa. Any other combination counts nothing.
InventoryEffect InventoryEffectOf(const QString& op, const QString& opant, const QString& baixa) {
    const bool cancel = op == QLatin1String("0");
    const QString as = cancel ? opant : op;
    if (as == QLatin1String("1")) return {1, 0};
    if (as == QLatin1String("E")) return {0, 1};
    if (as == QLatin1String("3") || as == QLatin1String("L")) return {-1, 0};
    if (as == QLatin1String("F")) return {0, -1};
    if (!cancel && (op == QLatin1String("2") || op == QLatin1String("N")) && opant == QLatin1String("1")) return {-1, 0};
    if (!cancel && op == QLatin1String("2") && opant == QLatin1String("E")) return {0, -1};
    if (cancel && opant == QLatin1String("2") && baixa == QLatin1String("1")) return {-1, 0};
    if (cancel && opant == QLatin1String("2") && baixa == QLatin1String("E")) return {0, -1};
    return {};
}

QList<InventoryRow> ExamInventory(core::AppContext& ctx, const QDate& date, const QString& party, const QString& product, bool byName) {
    // Without either filter the query would span every movement, so the call is refused with a
    // user message.
    if (party.isEmpty() && product.isEmpty()) throw core::UserMessageError(QStringLiteral("Preencha o código do cliente ou do produto"));
    db::Connection& db = ctx.db();
    sales::SqlText s;
    s << QStringLiteral("SELECT ctr.cliforn, ctr.cgr, mov.nbook, ctr.op, mov.opant, mov.baixa, SUM(mov.qtde) AS qtde, "
                        "lv.author, lv.title, lv.ano, lv.edition, lv.prcusto FROM movcli mov INNER JOIN ctr ON mov.nped = ctr.nped "
                        "INNER JOIN livros lv ON mov.nbook = lv.nbook WHERE ctr.dtped <= ")
      << s.bind(date);
    // A party matches either as the document's customer or as its cgr.
    if (!party.isEmpty()) s << QStringLiteral(" AND (ctr.cliforn = ") << s.bind(party) << QStringLiteral(" OR ctr.cgr = ") << s.bind(party) << QStringLiteral(")");
    if (!product.isEmpty()) s << QStringLiteral(" AND mov.nbook = ") << s.bind(product);
    s << QStringLiteral(" GROUP BY ctr.cliforn, ctr.cgr, mov.nbook, ctr.op, mov.opant, mov.baixa, lv.author, lv.title, lv.ano, lv.edition, lv.prcusto");
    db::Query q(db, s.sql);
    q.bind(s.params).exec();
    QList<InventoryRow> rows;
    QHash<QString, int> at;
    while (q.next()) {
        const InventoryEffect e = InventoryEffectOf(q.str(QStringLiteral("op")).trimmed(), q.str(QStringLiteral("opant")).trimmed(),
                                                    q.str(QStringLiteral("baixa")).trimmed());
        // Movements with no effect create no row, so a key seen only in them never appears.
        if (e.exame == 0 && e.consig == 0) continue;
        QString key;
        if (!product.isEmpty()) {
            const QString cgr = q.str(QStringLiteral("cgr")).trimmed();
            // With a product given, rows are per holder: the cgr when it has at least two
            // characters, otherwise the customer code.
            key = cgr.size() >= 2 ? cgr : q.str(QStringLiteral("cliforn"));
        } else {
            key = q.str(QStringLiteral("nbook"));
        }
        if (!at.contains(key)) {
            InventoryRow r;
            r.code = key;
            // Price and description come from the first movement row seen for the key.
            r.preco = q.toDouble(QStringLiteral("prcusto"));
            if (product.isEmpty()) {
                r.titulo = q.str(QStringLiteral("author")).trimmed() + QStringLiteral(" - ") + q.str(QStringLiteral("title")).trimmed();
                const QString ano = q.str(QStringLiteral("ano")).trimmed(), ed = q.str(QStringLiteral("edition")).trimmed();
                if (!ano.isEmpty()) r.titulo += QLatin1Char(' ') + ano;
                if (!ed.isEmpty()) r.titulo += QLatin1Char(' ') + ed + QStringLiteral(" Ed");
            }
            at.insert(key, int(rows.size()));
            rows.append(r);
        }
        InventoryRow& r = rows[at.value(key)];
        const int qt = q.toInt(QStringLiteral("qtde"));
        // Each grouped row adds its summed quantity with the rule's sign; e.g. 5 units under op
        // "1" and 2 under op "3" for one product leave exame 3.
        r.exame += e.exame * qt;
        r.consig += e.consig * qt;
    }
    // Holder names are looked up after folding, one lookup per resulting row.
    if (!product.isEmpty())
        for (InventoryRow& r : rows)
            r.titulo = sales::PartyName(db, r.code, QStringLiteral("C"));
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const InventoryRow& r) { return r.disp() == 0; }), rows.end());
    std::sort(rows.begin(), rows.end(), [byName](const InventoryRow& a, const InventoryRow& b) {
        return byName ? a.titulo < b.titulo : a.code < b.code;
    });
    return rows;
}

}  // namespace zc::heldgoods
