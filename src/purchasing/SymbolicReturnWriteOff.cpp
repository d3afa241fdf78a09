/*
 * Lists the symbolic-return documents (operation "Q") of the session's branch that still have an
 * unsettled movfor line, and settles documents by number. DISTINCT folds the lines of a document
 * into one row. WriteOffSymbolicReturns settles every movfor line of each number in one
 * transaction and counts the lines it changed.
 */
#include "purchasing/SymbolicReturnWriteOff.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::purchasing {

report::RowSet PendingSymbolicReturns(core::AppContext& ctx, const QString& supplier) {
    QString sql = QStringLiteral(
        "SELECT DISTINCT ctr.dtped, ctr.nped, ff.nome, ctr.nf, ctr.vlped, ctr.bx AS baixa "
        "FROM (ctr INNER JOIN movfor mov ON ctr.nped = mov.nped) "
        "INNER JOIN cliforn ff ON ctr.cliforn = ff.codigo AND ff.tipo = 'F' WHERE ");
    db::Params p{{QStringLiteral(":f"), ctx.session().vFilial}};
    // The supplier clause goes before the fixed conditions, so the WHERE stays valid with or
    // without it.
    if (!supplier.isEmpty()) {
        sql += QStringLiteral("ctr.cliforn = :c AND ");
        p.emplace_back(QStringLiteral(":c"), supplier);
    }
    sql += QStringLiteral("ctr.op = 'Q' AND ctr.filial = :f AND (mov.baixa IS NULL OR mov.baixa = '') ORDER BY ctr.dtped, ctr.nped");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

int WriteOffSymbolicReturns(core::AppContext& ctx, const std::vector<int>& nped) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    int lines = 0;
    for (int n : nped) {
        // The EXISTS test leaves alone any number that is not a "Q" document of this branch. Such
        // a number adds 0 to the count.
        db::Query q(db, QStringLiteral("UPDATE movfor SET baixa = 'C', qtbaixa = qtde WHERE nped = :n AND EXISTS "
                                       "(SELECT 1 FROM ctr WHERE ctr.nped = movfor.nped AND ctr.op = 'Q' AND ctr.filial = :f)"));
        q.bind({{QStringLiteral(":n"), n}, {QStringLiteral(":f"), ctx.session().vFilial}}).exec();
        lines += q.numRowsAffected();
    }
    tx.commit();
    return lines;
}

}  // namespace zc::purchasing
