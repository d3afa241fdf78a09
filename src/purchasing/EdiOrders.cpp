/*
 * Handles purchase orders exchanged with suppliers by EDI, together with the branch's EDI login
 * accounts. Orders are read from ctrped and pedfor for suppliers that have an EDI code. Cancelling
 * one undoes the on-order stock of a sent order and then closes its header and lines, all in one
 * transaction. Account passwords and tokens are encrypted with a SecretBox keyed from the data
 * directory before they are stored, and decrypted on reading, while values that are not encrypted
 * are passed through as stored.
 */
#include "purchasing/EdiOrders.h"

#include "core/AppContext.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::purchasing {

// Eight status texts in a fixed order, built once on first use and shared by every call.
const QStringList& EdiStatusTexts() {
    static const QStringList t = {QStringLiteral("Pedido Gravado"),
                                  QStringLiteral("Pedido Enviado - Aguardando retorno"),
                                  QStringLiteral("Pedido recebido pelo Fornecedor"),
                                  QStringLiteral("Pedido aceito parcialmente"),
                                  QStringLiteral("Pedido aceito OK"),
                                  QStringLiteral("Pedido Recusado"),
                                  QStringLiteral("Pedido Faturado/Nota Emitida"),
                                  QStringLiteral("Pedido Concluído")};
    return t;
}

// Orders dated from start are listed, and so is any order whose status is below 4 whatever its
// date. Orders without a status, and suppliers without an EDI code, are left out.
report::RowSet ReadEdiOrders(core::AppContext& ctx, const QDate& start) {
    return report::RowSet::fromSql(
        ctx.db(),
        QStringLiteral("SELECT ctr.nped, ctr.dtped, ctr.cliforn, cf.nome, ctr.env, ctr.stsite, ctr.vlped, ctr.vendedor, ctr.cod_mktplace, "
                       "ctr.obs1, SUM(mov.qtde) AS tqtde, SUM(mov.qtbaixa) AS tqtbaixa FROM ctrped ctr "
                       "INNER JOIN pedfor mov ON mov.nped = ctr.nped "
                       "INNER JOIN cliforn cf ON ctr.cliforn = cf.codigo AND cf.tipo = 'F' "
                       "WHERE (ctr.dtped >= :de OR ctr.stsite < 4) AND ctr.stsite IS NOT NULL AND cf.edi IS NOT NULL "
                       "GROUP BY ctr.nped, ctr.dtped, ctr.cliforn, cf.nome, ctr.env, ctr.stsite, ctr.vlped, ctr.vendedor, "
                       "ctr.cod_mktplace, ctr.obs1 ORDER BY ctr.nped"),
        {{QStringLiteral(":de"), start}});
}

bool CancelEdiOrder(core::AppContext& ctx, int nped) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    db::Query h(db, QStringLiteral("SELECT stsite, env, filial FROM ctrped WHERE nped = :n"));
    h.bind(QStringLiteral(":n"), nped).exec();
    // A missing order or a status above 4 returns false before anything is written, and the
    // transaction is never committed.
    if (!h.next() || h.toInt(QStringLiteral("stsite")) > 4) return false;
    if (h.str(QStringLiteral("env")) == QLatin1String("E")) {
        // A sent order counted its open lines as "on order" in the branch's stock.
        db::Query l(db, QStringLiteral("SELECT nbook, qtde - COALESCE(qtbaixa, 0) AS pend FROM pedfor WHERE nped = :n "
                                       "AND COALESCE(baixa, '') = ''"));
        l.bind(QStringLiteral(":n"), nped).exec();
        const QString filial = h.str(QStringLiteral("filial"));
        while (l.next()) {
            const int pend = l.toInt(QStringLiteral("pend"));
            if (pend <= 0) continue;
            // The CASE keeps qtped from going negative. For example, 3 on order less a pending 5
            // gives 0.
            db.execute(QStringLiteral("UPDATE estoque SET qtped = CASE WHEN qtped > :q1 THEN qtped - :q2 ELSE 0 END "
                                      "WHERE nbook = :b AND filial = :f"),
                       {{QStringLiteral(":q1"), pend}, {QStringLiteral(":q2"), pend}, {QStringLiteral(":b"), l.str(QStringLiteral("nbook"))},
                        {QStringLiteral(":f"), filial}});
        }
    }
    // The header is marked 'C', and each line is marked settled with qtbaixa = qtde, so its open
    // quantity becomes zero. Both updates run whether or not the order was sent.
    db.execute(QStringLiteral("UPDATE ctrped SET env = 'C' WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    db.execute(QStringLiteral("UPDATE pedfor SET baixa = '0', qtbaixa = qtde WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    tx.commit();
    return true;
}

namespace {

// The key file is found under the session's data directory, so every account of one installation
// shares it.
crypto::SecretBox ediSecretBox(core::AppContext& ctx) {
    return crypto::SecretBox(crypto::SecretBox::defaultKeyFile(ctx.session().Dirdados));
}

}  // namespace

QList<EdiAccount> ReadEdiAccounts(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT cod_edi, login, senha, token, comprador, vendedor, filial FROM edi "
                                         "WHERE filial = :f ORDER BY cod_edi"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    QList<EdiAccount> out;
    const crypto::SecretBox box = ediSecretBox(ctx);
    while (q.next()) {
        EdiAccount a;
        a.codEdi = q.str(QStringLiteral("cod_edi"));
        a.login = q.str(QStringLiteral("login"));
        const QString senha = q.str(QStringLiteral("senha")), token = q.str(QStringLiteral("token"));
        a.senha = crypto::SecretBox::isEncrypted(senha) ? box.decrypt(senha) : senha;
        a.token = crypto::SecretBox::isEncrypted(token) ? box.decrypt(token) : token;
        // The flags are stored as integers, and any non-zero value reads as true.
        a.comprador = q.toInt(QStringLiteral("comprador")) != 0;
        a.vendedor = q.toInt(QStringLiteral("vendedor")) != 0;
        a.filial = q.str(QStringLiteral("filial"));
        out << a;
    }
    return out;
}

void SaveEdiAccount(core::AppContext& ctx, const EdiAccount& a) {
    db::Connection& db = ctx.db();
    const crypto::SecretBox box = ediSecretBox(ctx);
    // Empty secrets are stored as a null string instead of being encrypted.
    const db::Params p = {{QStringLiteral(":f"), ctx.session().vFilial},
                          {QStringLiteral(":c"), a.codEdi},
                          {QStringLiteral(":l"), a.login},
                          {QStringLiteral(":s"), a.senha.isEmpty() ? QString() : box.encrypt(a.senha)},
                          {QStringLiteral(":t"), a.token.isEmpty() ? QString() : box.encrypt(a.token)},
                          {QStringLiteral(":comp"), a.comprador ? 1 : 0},
                          {QStringLiteral(":vend"), a.vendedor ? 1 : 0}};
    db::Transaction tx(db);
    // Updates the account first and inserts it only when no row matched. This runs inside one
    // transaction, so one save never yields two rows for the same key.
    const int n = db.execute(QStringLiteral("UPDATE edi SET login = :l, senha = :s, token = :t, comprador = :comp, vendedor = :vend "
                                            "WHERE filial = :f AND cod_edi = :c"),
                             p);
    if (n == 0)
        db.execute(QStringLiteral("INSERT INTO edi (filial, cod_edi, login, senha, token, comprador, vendedor) "
                                  "VALUES (:f, :c, :l, :s, :t, :comp, :vend)"),
                   p);
    tx.commit();
}

// The delete is limited to the session branch, so an account code of another branch stays
// untouched.
void DeleteEdiAccount(core::AppContext& ctx, const QString& codEdi) {
    ctx.db().execute(QStringLiteral("DELETE FROM edi WHERE filial = :f AND cod_edi = :c"),
                     {{QStringLiteral(":f"), ctx.session().vFilial}, {QStringLiteral(":c"), codEdi}});
}

}  // namespace zc::purchasing
