/*
 * Finds and corrects products bought from one party whose type or NCM on the purchase item rows
 * differs from the product's registered type and that type's fiscal classification. The first
 * function lists each distinct mismatch, and the second writes a chosen type and NCM back onto the
 * rows.
 */
#include "invoicing/ProductTypeAudit.h"

#include "platform/db/Query.h"

namespace zc::invoicing {

// Each distinct combination of product, type and NCM found on the party's movfor rows is listed
// once. A product whose type has no row in tipo_produto is left out by the inner join.
report::RowSet DiferencasTipoProduto(db::Connection& db, const QString& cliforn) {
    // A line without type or NCM differs from a product that has them.
    return report::RowSet::fromSql(
        db,
        QStringLiteral("SELECT lv.nbook, lv.title, lv.tpprod, lv.unid, tp.nome, tp.classfisc AS ncm, mov.tpprod AS mov_tipo, mov.ncm AS mov_ncm "
                       "FROM (SELECT DISTINCT m.nbook, m.tpprod, m.ncm FROM movfor m INNER JOIN ctr c ON m.nped = c.nped WHERE c.cliforn = :c) mov "
                       "INNER JOIN livros lv ON mov.nbook = lv.nbook "
                       "INNER JOIN tipo_produto tp ON lv.tpprod = tp.codigo "
                       "WHERE COALESCE(mov.tpprod, '') <> COALESCE(lv.tpprod, '') OR COALESCE(mov.ncm, '') <> COALESCE(tp.classfisc, '') "
                       "ORDER BY lv.nbook, mov.tpprod, mov.ncm"),
        {{QStringLiteral(":c"), cliforn}});
}

// The update reaches every movfor row of the product in every order of the party, not only the
// rows that differ. Returns the number of rows changed, which is 0 when none match.
int CorrigeTipoProduto(db::Connection& db, const QString& cliforn, const QString& nbook, const QString& tpprod, const QString& ncm) {
    db::Query q(db, QStringLiteral("UPDATE movfor SET tpprod = :t, ncm = :n WHERE nbook = :b AND nped IN (SELECT nped FROM ctr WHERE cliforn = :c)"));
    q.bind({{QStringLiteral(":t"), tpprod}, {QStringLiteral(":n"), ncm}, {QStringLiteral(":b"), nbook}, {QStringLiteral(":c"), cliforn}}).exec();
    return q.numRowsAffected();
}

}  // namespace zc::invoicing
