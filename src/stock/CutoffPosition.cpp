/*
 * Edits the cut-off position of the session's branch, where est_corte holds one row per product
 * and est_corte_csg holds that product's exam (op "1") and consignment details for each customer
 * or supplier. The detail functions read, change or delete single detail rows. ConfirmCutoffRow
 * re-sums the details when it stores a product's figures, so it is the call that carries detail
 * edits into est_corte.
 */
#include "stock/CutoffPosition.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::stock {

report::RowSet CutoffDetails(core::AppContext& ctx, const QString& nbook) {
    // The name comes from the customer record (tipo 'C') for op "1" and from the supplier record
    // ('F') otherwise. Because of the LEFT JOIN, a detail without a registered party still
    // appears, with an empty name.
    db::Query q(ctx.db(), QStringLiteral("SELECT c.filial, c.nbook, c.op, c.cliforn, c.qtde, cf.nome FROM est_corte_csg c "
                                         "LEFT JOIN cliforn cf ON cf.codigo = c.cliforn AND cf.tipo = CASE WHEN c.op = '1' THEN 'C' ELSE 'F' END "
                                         "WHERE c.filial = :f AND c.nbook = :b ORDER BY c.op, c.cliforn"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).bind(QStringLiteral(":b"), nbook).exec();
    report::RowSet out({QStringLiteral("filial"), QStringLiteral("nbook"), QStringLiteral("op"), QStringLiteral("cliforn"),
                        QStringLiteral("qtde"), QStringLiteral("operacao"), QStringLiteral("nome")});
    while (q.next()) {
        const QString op = q.str(QStringLiteral("op"));
        out.addRow(QVector<QVariant>{q.str(QStringLiteral("filial")), q.str(QStringLiteral("nbook")), op, q.str(QStringLiteral("cliforn")),
                                     q.toInt(QStringLiteral("qtde")),
                                     op == QLatin1String("1") ? QStringLiteral("Exame") : QStringLiteral("Consig"),
                                     q.str(QStringLiteral("nome")).left(50)});
    }
    return out;
}

void SaveCutoffDetailQty(core::AppContext& ctx, const QString& nbook, const QString& op, const QString& cliforn, const QString& qtde) {
    bool ok = false;
    const int n = qtde.trimmed().toInt(&ok);
    if (!ok) throw core::UserMessageError(QStringLiteral("Quantidade inválida: ") + qtde.trimmed());
    // The detail is found by branch, product, party and op. When none matches, nothing changes and
    // no error is raised.
    ctx.db().execute(QStringLiteral("UPDATE est_corte_csg SET qtde = :q WHERE filial = :f AND nbook = :b AND cliforn = :c AND op = :op"),
                     {{QStringLiteral(":q"), n},
                      {QStringLiteral(":f"), ctx.session().vFilial},
                      {QStringLiteral(":b"), nbook},
                      {QStringLiteral(":c"), cliforn},
                      {QStringLiteral(":op"), op}});
}

void DeleteCutoffDetail(core::AppContext& ctx, const QString& nbook, const QString& op, const QString& cliforn) {
    ctx.db().execute(QStringLiteral("DELETE FROM est_corte_csg WHERE filial = :f AND nbook = :b AND cliforn = :c AND op = :op"),
                     {{QStringLiteral(":f"), ctx.session().vFilial},
                      {QStringLiteral(":b"), nbook},
                      {QStringLiteral(":c"), cliforn},
                      {QStringLiteral(":op"), op}});
}

void ConfirmCutoffRow(core::AppContext& ctx, const QString& nbook, int disp, double preco) {
    db::Connection& db = ctx.db();
    const db::Params key{{QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":b"), nbook}};
    db::Transaction tx(db);
    // Sums one op's detail quantities, giving 0 when the product has none. Only op "1" and "2" are
    // summed below.
    auto sum = [&](const char* op) {
        db::Params p = key;
        p.emplace_back(QStringLiteral(":op"), QLatin1String(op));
        return db.scalar(QStringLiteral("SELECT COALESCE(SUM(qtde), 0) FROM est_corte_csg WHERE filial = :f AND nbook = :b AND op = :op"), p)
            .toInt();
    };
    const int exame = sum("1"), consig = sum("2");
    const int outs = db.scalar(QStringLiteral("SELECT COALESCE(outs, 0) FROM est_corte WHERE filial = :f AND nbook = :b"), key).toInt();
    // Own stock as every inventory computes it, so later inventories start from the same figure.
    db::Params p = key;
    p.emplace_back(QStringLiteral(":disp"), disp);
    p.emplace_back(QStringLiteral(":preco"), preco);
    p.emplace_back(QStringLiteral(":ex"), exame);
    p.emplace_back(QStringLiteral(":cs"), consig);
    // For example, disp 10, outs 2, exame 3 and consig 4 give sdant 10 + 2 + 3 − 4 = 11.
    p.emplace_back(QStringLiteral(":sd"), disp + outs + exame - consig);
    db.execute(QStringLiteral("UPDATE est_corte SET disp = :disp, preco = :preco, exame = :ex, consig = :cs, sdant = :sd "
                              "WHERE filial = :f AND nbook = :b"),
               p);
    tx.commit();
}

}  // namespace zc::stock
