/*
 * Keeps the seller register and its commission rule tables: deleting a seller when no movements
 * reference it, listing a seller's rules with the name of each key, and saving or deleting single
 * rules. Each rule table is described by an orders::CommissionRuleTable whose table name, key
 * column, key width and name query are spliced into the SQL, while typed values are bound.
 */
#include "parties/SellerRegister.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "platform/db/Transaction.h"

namespace zc::parties {

bool SellerHasMovements(core::AppContext& ctx, const QString& codigo) {
    // A seller referenced in either ctr or movfin counts as having movements.
    const db::Params p{{QStringLiteral(":v"), codigo}};
    return ctx.db().exists(QStringLiteral("SELECT 1 FROM ctr WHERE vendedor = :v"), p) ||
           ctx.db().exists(QStringLiteral("SELECT 1 FROM movfin WHERE vendedor = :v"), p);
}

void DeleteSeller(core::AppContext& ctx, const QString& codigo) {
    // The check runs before the transaction. The rules go first, then the seller row, and all
    // deletes commit together or not at all.
    if (SellerHasMovements(ctx, codigo)) throw core::UserMessageError(kSellerHasMovements);
    db::Transaction tx(ctx.db());
    // Every table listed by CommissionRuleTables loses this seller's rules.
    for (const orders::CommissionRuleTable& t : orders::CommissionRuleTables())
        ctx.db().execute(QStringLiteral("DELETE FROM %1 WHERE vendedor = :v").arg(QLatin1String(t.table)), {{QStringLiteral(":v"), codigo}});
    ctx.db().execute(QStringLiteral("DELETE FROM vendedor WHERE codigo = :v"), {{QStringLiteral(":v"), codigo}});
    tx.commit();
}

report::RowSet SellerRules(core::AppContext& ctx, const orders::CommissionRuleTable& table, const QString& vendedor) {
    const QString key = QLatin1String(table.keyColumn);
    report::RowSet raw = report::RowSet::fromSql(
        ctx.db(),
        QStringLiteral("SELECT nreg, vendedor, %1 AS chave, descmin, descmax, comissao FROM %2 WHERE vendedor = :v ORDER BY %1, descmax")
            .arg(key, QLatin1String(table.table)),
        {{QStringLiteral(":v"), vendedor}});
    // The output adds a nome column after chave, filled row by row through RuleKeyName, so one
    // name query runs per rule.
    report::RowSet out(QStringList{QStringLiteral("nreg"), QStringLiteral("vendedor"), QStringLiteral("chave"), QStringLiteral("nome"),
                                   QStringLiteral("descmin"), QStringLiteral("descmax"), QStringLiteral("comissao")});
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVariantMap m = raw.rowMap(r);
        m.insert(QStringLiteral("nome"), RuleKeyName(ctx, table, m.value(QStringLiteral("chave")).toString()));
        out.addRow(m);
    }
    return out;
}

QString RuleKeyName(core::AppContext& ctx, const orders::CommissionRuleTable& table, const QString& key) {
    // A blank key has no name. A found name is trimmed and cut to 50 characters, and the key is
    // trimmed before it is bound.
    if (key.trimmed().isEmpty()) return {};
    return ctx.db().scalar(QString::fromLatin1(table.nameSql), {{QStringLiteral(":k"), key.trimmed()}}).toString().trimmed().left(50);
}

int SaveRule(core::AppContext& ctx, const orders::CommissionRuleTable& table, const CommissionRule& rule) {
    // Key, maximum discount and commission are required, while descmin may be 0. The key is cut to
    // the table's key width below.
    if (rule.key.trimmed().isEmpty() || rule.descmax == 0 || rule.comissao == 0) throw core::UserMessageError(kRuleRequired);
    if (rule.vendedor.trimmed().isEmpty()) throw core::UserMessageError(kRuleNeedsSeller);
    const db::Params p{{QStringLiteral(":v"), rule.vendedor.trimmed()},
                       {QStringLiteral(":k"), rule.key.trimmed().left(table.keyWidth)},
                       {QStringLiteral(":mi"), rule.descmin},
                       {QStringLiteral(":ma"), rule.descmax},
                       {QStringLiteral(":c"), rule.comissao}};
    const QString t = QLatin1String(table.table), k = QLatin1String(table.keyColumn);
    // A positive nreg updates that rule in place, outside a transaction, and returns the same
    // nreg.
    if (rule.nreg > 0) {
        db::Params up = p;
        up.push_back({QStringLiteral(":n"), rule.nreg});
        ctx.db().execute(QStringLiteral("UPDATE %1 SET vendedor = :v, %2 = :k, descmin = :mi, descmax = :ma, comissao = :c WHERE nreg = :n")
                             .arg(t, k),
                         up);
        return rule.nreg;
    }
    db::Transaction tx(ctx.db());
    ctx.db().execute(QStringLiteral("INSERT INTO %1 (vendedor, %2, descmin, descmax, comissao) VALUES (:v, :k, :mi, :ma, :c)").arg(t, k), p);
    // The new nreg is read back as this seller's highest nreg, inside the same transaction as the
    // insert; p[0] is the seller parameter.
    const int nreg = ctx.db().scalar(QStringLiteral("SELECT MAX(nreg) FROM %1 WHERE vendedor = :v").arg(t), {p[0]}).toInt();
    tx.commit();
    return nreg;
}

void DeleteRule(core::AppContext& ctx, const orders::CommissionRuleTable& table, int nreg) {
    // Deletes by nreg alone, whatever seller the rule belongs to.
    ctx.db().execute(QStringLiteral("DELETE FROM %1 WHERE nreg = :n").arg(QLatin1String(table.table)), {{QStringLiteral(":n"), nreg}});
}

}  // namespace zc::parties
