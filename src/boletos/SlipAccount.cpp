/*
 * Loads a branch's configbol rows into SlipAccount values. Both lookups share one select filtered
 * by branch and one row reader. SlipAccountsOfBranch orders the select by code and reads every
 * row. SlipAccountByCode narrows it to one code and gives nullopt when nothing matches.
 */
#include "boletos/SlipAccount.h"

#include "platform/db/Query.h"

namespace zc::boletos {

namespace {

// This ends in a WHERE condition, so callers append either " AND ..." or " ORDER BY ...".
const QString kSelect = QStringLiteral("SELECT * FROM configbol WHERE filial = :f");

// Only some text columns are trimmed, among them agencia, conta, convenio and carteira, which feed
// fixed-width fields. Others, variacao included, keep their stored blanks, so callers trim them
// where needed.
SlipAccount readAccount(const db::Query& q) {
    SlipAccount a;
    a.filial = q.str(QStringLiteral("filial"));
    a.codigo = q.str(QStringLiteral("codigo"));
    a.nome = q.str(QStringLiteral("nome"));
    a.agencia = q.str(QStringLiteral("agencia")).trimmed();
    a.conta = q.str(QStringLiteral("conta")).trimmed();
    a.convenio = q.str(QStringLiteral("convenio")).trimmed();
    a.carteira = q.str(QStringLiteral("carteira")).trimmed();
    a.variacao = q.str(QStringLiteral("variacao"));
    a.localpg = q.str(QStringLiteral("localpg"));
    a.tdias = q.str(QStringLiteral("tdias"));
    a.tipoimp = q.str(QStringLiteral("tipoimp"));
    a.impbol = q.str(QStringLiteral("impbol"));
    a.benef = q.str(QStringLiteral("benef")).trimmed();
    a.chave_pix = q.str(QStringLiteral("chave_pix"));
    a.cli_id = q.str(QStringLiteral("cli_id"));
    a.cli_secret = q.str(QStringLiteral("cli_secret"));
    a.key_user = q.str(QStringLiteral("key_user"));
    a.arq_crt = q.str(QStringLiteral("arq_crt"));
    a.arq_key = q.str(QStringLiteral("arq_key"));
    a.url_ws = q.str(QStringLiteral("url_ws")).trimmed();
    a.multa = q.toDouble(QStringLiteral("multa"));
    a.juros = q.toDouble(QStringLiteral("juros"));
    a.seq = q.toDouble(QStringLiteral("seq"));
    a.cob_reg = q.flag(QStringLiteral("cob_reg"));
    a.protestar = q.flag(QStringLiteral("protestar"));
    a.pix = q.flag(QStringLiteral("pix"));
    a.diasprot = q.toInt(QStringLiteral("diasprot"));
    a.tipo_pix = q.toInt(QStringLiteral("tipo_pix"));
    // A NULL ambiente reads as 1, the same default the struct declares; any stored number is kept
    // as it is.
    a.ambiente = q.isNull(QStringLiteral("ambiente")) ? 1 : q.toInt(QStringLiteral("ambiente"));
    return a;
}

}  // namespace

QList<SlipAccount> SlipAccountsOfBranch(db::Connection& db, const QString& filial) {
    db::Query q(db, kSelect + QStringLiteral(" ORDER BY codigo"));
    q.bind(QStringLiteral(":f"), filial).exec();
    QList<SlipAccount> out;
    while (q.next()) out << readAccount(q);
    return out;
}

std::optional<SlipAccount> SlipAccountByCode(db::Connection& db, const QString& filial, const QString& codigo) {
    // Appending to the shared filter keeps the branch condition, so a code from another branch is
    // not found.
    db::Query q(db, kSelect + QStringLiteral(" AND codigo = :c"));
    q.bind(QStringLiteral(":f"), filial).bind(QStringLiteral(":c"), codigo).exec();
    if (!q.next()) return std::nullopt;
    return readAccount(q);
}

}  // namespace zc::boletos
