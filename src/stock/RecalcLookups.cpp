/*
 * Looks up one value per call on the context's connection: each function binds its parameters,
 * runs one statement, or up to three in OrderPartyName, and turns the first row, if any, into a
 * result. No state is kept between calls, so they can be called in any order.
 */
#include "stock/RecalcLookups.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::stock {

// Returns nullopt when no livros row has the code; only the first matching row is read.
std::optional<ProductSummary> FindProduct(core::AppContext& ctx, const QString& nbook) {
    db::Query q(ctx.db(), QStringLiteral("SELECT nbook, isbn1, author, title, edition, ano, sellpr FROM livros WHERE nbook = :b"));
    q.bind(QStringLiteral(":b"), nbook).exec();
    if (!q.next()) return std::nullopt;
    return ProductSummary{q.str(QStringLiteral("nbook")), q.str(QStringLiteral("isbn1")), q.str(QStringLiteral("author")),
                          q.str(QStringLiteral("title")), q.str(QStringLiteral("edition")), q.str(QStringLiteral("ano")),
                          q.money(QStringLiteral("sellpr"))};
}

QString OrderPartyName(core::AppContext& ctx, int nped) {
    // The party of the document by its kind: a customer, a supplier or a branch document.
    for (const auto& [table, tipo] : {std::pair{"movcli", "C"}, std::pair{"movfor", "F"}, std::pair{"movfil", "X"}}) {
        // The item table only decides which kind of document matches: the join needs the document
        // to have a line in that table, and cl.tipo must be that kind's party type, so a code that
        // exists both as customer and supplier resolves to the right entry.
        db::Query q(ctx.db(), QStringLiteral("SELECT cl.nome FROM ctr JOIN %1 m ON m.nped = ctr.nped JOIN cliforn cl ON "
                                             "cl.codigo = ctr.cliforn AND cl.tipo = :t WHERE ctr.nped = :n LIMIT 1")
                                  .arg(QLatin1String(table)));
        q.bind({{QStringLiteral(":t"), QLatin1String(tipo)}, {QStringLiteral(":n"), nped}}).exec();
        // The first kind that yields a row wins. A party with an empty name comes back as a single
        // space, which keeps the empty string for the case where no kind matched.
        if (q.next()) return q.value(0).toString().isEmpty() ? QStringLiteral(" ") : q.value(0).toString();
    }
    return {};
}

QString SupplierNameOf(core::AppContext& ctx, const QString& code) {
    // Only supplier entries (tipo 'F') of cliforn are searched.
    return ctx.db().scalar(QStringLiteral("SELECT nome FROM cliforn WHERE codigo = :c AND tipo = 'F'"), {{QStringLiteral(":c"), code}})
        .toString();
}

QString EventName(core::AppContext& ctx, const QString& code, const QString& filial) {
    return ctx.db()
        .scalar(QStringLiteral("SELECT cl.nome FROM ctr JOIN cliforn cl ON cl.codigo = ctr.cliforn AND cl.tipo = 'C' "
                               "WHERE ctr.cliforn = :c AND ctr.op = 'E' AND ctr.filial = :f LIMIT 1"),
                {{QStringLiteral(":c"), code}, {QStringLiteral(":f"), filial}})
        .toString();
}

// Any non-zero admin value of the session user counts as administrator.
bool UserIsAdmin(core::AppContext& ctx) {
    return ctx.db()
               .scalar(QStringLiteral("SELECT admin FROM us WHERE nome = :u"), {{QStringLiteral(":u"), ctx.session().vUsuario}})
               .toInt() != 0;
}

}  // namespace zc::stock
