/*
 * Builds the rows of the branch pendency listing from one query over branch orders (op 'X'), their
 * open items, the products and their publishers. The origin decides which branch is the order's
 * issuer and which is its recipient; the available stock always comes from this branch. Each row
 * is copied column by column, and a built descricao text is added at the end.
 */
#include "stock/BranchPendencies.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"

namespace zc::stock {

report::RowSet BranchPendencyRows(core::AppContext& ctx, const QString& otherBranch, PendencyOrigin origin, const QDate& limit,
                                  bool onlyAvailable) {
    const QString branch = ctx.session().vFilial;
    // ToBranch binds this branch as the issuer and the other branch as the recipient; FromBranch
    // swaps them, and :here stays this branch either way.
    const bool toBranch = origin == PendencyOrigin::ToBranch;
    db::Query q(ctx.db(),
                QStringLiteral("SELECT ctr.dtped, ctr.nped, ctr.op, ctr.cliforn, ff.nome, res.nreg, res.nbook, res.qtde, res.prunit, "
                               "res.prlista, lv.isbn1, lv.author, lv.title, lv.edition, lv.ano, lv.publisher, "
                               "(SELECT disp FROM estoque WHERE filial = :here AND nbook = res.nbook) AS disp "
                               "FROM ctrped ctr JOIN pedfil res ON ctr.nped = res.nped JOIN livros lv ON res.nbook = lv.nbook "
                               "JOIN cliforn ff ON lv.publisher = ff.codigo AND ff.tipo = 'F' "
                               "WHERE ctr.op = 'X' AND (res.baixa = '' OR res.baixa IS NULL) AND ctr.filial = :from "
                               "AND COALESCE(res.env, 0) = 0 AND ctr.dtped <= :d AND ctr.cliforn = :to ORDER BY ff.nome, lv.title, ctr.nped"));
    q.bind(QStringLiteral(":here"), branch)
        .bind(QStringLiteral(":from"), toBranch ? branch : otherBranch)
        .bind(QStringLiteral(":to"), toBranch ? otherBranch : branch)
        .bind(QStringLiteral(":d"), limit)
        .exec();
    // descricao is not a query column: the loop copies the first 17 names and the description is
    // appended after them.
    const QStringList cols{"dtped", "nped", "op", "cliforn", "nome", "nreg", "nbook", "qtde", "prunit", "prlista", "isbn1",
                           "author", "title", "edition", "ano", "publisher", "disp", "descricao"};
    report::RowSet out(cols);
    while (q.next()) {
        const int disp = q.toInt(QStringLiteral("disp"));
        // Rows with 0 or less available are dropped only when onlyAvailable is set; otherwise
        // every open item is kept.
        if (onlyAvailable && disp <= 0) continue;
        QVector<QVariant> v;
        for (int i = 0; i < cols.size() - 1; ++i) v << q.value(cols[i]);
        const QString ed = q.str(QStringLiteral("edition")).trimmed();
        // For example, "TITLE - AUTHOR  3 ed"; a blank edition leaves out the suffix.
        v << q.str(QStringLiteral("title")).trimmed() + QStringLiteral(" - ") + q.str(QStringLiteral("author")).trimmed() +
                 (ed.isEmpty() ? QString() : QStringLiteral("  ") + ed + QStringLiteral(" ed"));
        out.addRow(v);
    }
    return out;
}

}  // namespace zc::stock
