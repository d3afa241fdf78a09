/*
 * Answers payment and status questions about web-shop and quote orders with parameterised SQL
 * through the connection held by AppContext. SitePaymentTotal runs a fixed cascade of SUM lookups
 * on movfin, each limited to one party, and stops at the first one that returns a non-NULL sum.
 * DropImportedOrder, SetOrderPickedStatus and MarkQuoteItemsSent write the ctrped header and the
 * orc lines of one order. FlagMercosFinanceReturn marks a movfin receivable. No state is kept
 * between calls; the routines share only the database.
 */
#include "core/WebOrderRoutines.h"

#include "core/AppContext.h"
#include "core/OperationLogs.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWebOrder, "zc.weborder")

namespace zc::core {

namespace {

// Every sum in the cascade starts from this text and adds a condition that begins with " AND". SUM
// over no matching rows is NULL, and the cascade checks for that.
const QString kSumBase = QStringLiteral("SELECT SUM(vlpgto) AS valor FROM movfin WHERE cliforn = :cliforn");

// params is taken by value, so :cliforn is added to this copy and the caller's list is left as it
// was.
QVariant paidSum(AppContext& ctx, const QString& condition, db::Params params, const QString& cliforn) {
    params.push_back({QStringLiteral(":cliforn"), cliforn});
    return ctx.db().scalar(kSumBase + condition, params);
}

}  // namespace

double SitePaymentTotal(AppContext& ctx, qint64 nsite, int nped, const QString& ndocto, const QDate& date,
                        const QString& fpg, const QString& cliforn) {
    bool docIsNumber = false;
    // An empty or non-numeric document gives docIsNumber false. Then the order number nped is used
    // instead: "  123 " looks up norc 123, while "A12" looks up norc = nped.
    const qint64 docNumber = ndocto.trimmed().toLongLong(&docIsNumber);
    QVariant sum;
    if (nsite > 0) sum = paidSum(ctx, QStringLiteral(" AND nsite = :n"), {{QStringLiteral(":n"), nsite}}, cliforn);
    else if (docIsNumber) sum = paidSum(ctx, QStringLiteral(" AND norc = :n"), {{QStringLiteral(":n"), docNumber}}, cliforn);
    else sum = paidSum(ctx, QStringLiteral(" AND norc = :n"), {{QStringLiteral(":n"), nped}}, cliforn);

    // Only web orders with a document fall back to ndocto. A sum that was found stops the cascade
    // even when it is 0.
    if (sum.isNull() && nsite > 0 && !ndocto.trimmed().isEmpty())
        sum = paidSum(ctx, QStringLiteral(" AND ndocto = :d"), {{QStringLiteral(":d"), ndocto}}, cliforn);
    // The date and payment-form fallback runs for every kind of order, web or not.
    if (sum.isNull())
        sum = paidSum(ctx, QStringLiteral(" AND dtlcto = :dt AND fpg = :fpg"),
                      {{QStringLiteral(":dt"), date}, {QStringLiteral(":fpg"), fpg}}, cliforn);
    // Last fallback, for web orders only: the sum for the party's lowest nsite in ctrped with the
    // same date and payment form. MIN is NULL when there is no such order, and then the sum stays
    // NULL.
    if (sum.isNull() && nsite > 0) {
        const QVariant first = ctx.db().scalar(QStringLiteral("SELECT MIN(nsite) AS pedsite FROM ctrped WHERE cliforn = :cliforn "
                                                              "AND dtped = :dt AND fpg = :fpg"),
                                               {{QStringLiteral(":cliforn"), cliforn}, {QStringLiteral(":dt"), date},
                                                {QStringLiteral(":fpg"), fpg}});
        if (!first.isNull())
            sum = paidSum(ctx, QStringLiteral(" AND nsite = :n"), {{QStringLiteral(":n"), first.toLongLong()}}, cliforn);
    }
    return sum.isNull() ? 0.0 : sum.toDouble();
}

QString DropImportedOrder(AppContext& ctx, int nped, int position, const QString& product, const QString& kind) {
    try {
        // Commit is reached only when both deletes succeed. The returned message does not depend
        // on whether they did.
        db::Transaction tx(ctx.db());
        const db::Params p = {{QStringLiteral(":nped"), nped}};
        ctx.db().execute(QStringLiteral("DELETE FROM ctrped WHERE nped = :nped"), p);
        ctx.db().execute(QStringLiteral("DELETE FROM orc WHERE nped = :nped"), p);
        tx.commit();
    } catch (const std::exception& e) {
        // The message about the item is what the import shows; the order stays whole for a retry.
        qCWarning(lcWebOrder) << "imported order" << nped << "could not be dropped:" << e.what();
    }
    // The comparison is exact and case-sensitive. The message breaks its line with \r, and the
    // product fills %1 and the position %2.
    if (kind == QLatin1String("Cadastro"))
        return QStringLiteral("O item %1 do pedido %2 não consta no cadastro.\rFaça a inclusão do produto para continuar.")
            .arg(product)
            .arg(position);
    return QStringLiteral("Ocorreu um erro ao gravar item %1 do pedido %2").arg(product).arg(position);
}

// The same order number is bound twice, once for each placeholder.
void MarkQuoteItemsSent(AppContext& ctx, int nped) {
    // One statement: the test and the marking cannot be split by another workstation.
    ctx.db().execute(QStringLiteral("UPDATE orc SET env = 1, baixa = 'R' WHERE nped = :nped AND EXISTS "
                                    "(SELECT 1 FROM orc o2 WHERE o2.nped = :nped2 AND ((o2.env IS NULL) OR (o2.env = 0)))"),
                     {{QStringLiteral(":nped"), nped}, {QStringLiteral(":nped2"), nped}});
}

void SetOrderPickedStatus(AppContext& ctx, int nped, int nf, const QString& serie, const QString& tpnf) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    // The forUpdate suffix for the connection's dialect locks the header row until the transaction
    // ends. Another workstation cannot change env between this read and the update.
    db::Query q(db, QStringLiteral("SELECT env, nsite, usuario, vendedor FROM ctrped WHERE nped = :nped") +
                        db::DialectSql::forUpdate(db.dialect()));
    q.bind(QStringLiteral(":nped"), nped).exec();
    if (!q.next()) return;
    // env "F" gives 99. Any other value, blank or NULL included, gives 97.
    const int status = q.str(QStringLiteral("env")) == QLatin1String("F") ? 99 : 97;
    const qint64 nsite = q.toLong(QStringLiteral("nsite"));
    const QString usuario = q.str(QStringLiteral("usuario"));
    const QString vendedor = q.str(QStringLiteral("vendedor"));
    db.execute(QStringLiteral("UPDATE ctrped SET stsite = :st, atualizar = 'S' WHERE nped = :nped"),
               {{QStringLiteral(":st"), status}, {QStringLiteral(":nped"), nped}});
    // The log is written inside the same transaction, so the status and its log entry are
    // committed together.
    WriteSiteStatusLog(ctx, status, nsite, nped, usuario, vendedor, tpnf, serie, nf);
    tx.commit();
}

bool FlagMercosFinanceReturn(AppContext& ctx, int nreg, const QString& mercosInstallation) {
    // With no code configured, no query is run.
    if (mercosInstallation.isEmpty()) return false;
    const QString installation = ctx.db().scalar(QStringLiteral("SELECT codigo FROM base")).toString();
    if (installation != mercosInstallation) return false;
    // Rows are counted instead of only tested. If several ctrped rows share the receivable's
    // nsite, the join yields more than one row and nothing is flagged; no row also flags nothing.
    db::Query q(ctx.db(), QStringLiteral("SELECT fin.nreg FROM movfin fin INNER JOIN ctrped ctr ON fin.nsite = ctr.nsite "
                                         "WHERE (fin.nreg = :nreg) AND (fin.nsite > 0) AND (ctr.usuario = 'MERCOS')"));
    q.bind(QStringLiteral(":nreg"), nreg).exec();
    int n = 0;
    while (q.next()) ++n;
    if (n != 1) return false;
    ctx.db().execute(QStringLiteral("UPDATE movfin SET bdev = 1 WHERE nreg = :nreg"), {{QStringLiteral(":nreg"), nreg}});
    return true;
}

}  // namespace zc::core
