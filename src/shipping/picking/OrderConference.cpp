/*
 * Checks, product by product, that the quantities counted at conference match what was separated
 * for an order, and then marks the order as conferred. load first looks for a customer order over
 * orc, then for a branch order over pedfil, refuses orders whose env is empty or F, and reads the
 * separated quantity of each product. include then adds counted quantities, and finish compares
 * the counts with a fresh reading of the separated total. The loaded flag, the header and both
 * per-product maps are shared state: include refuses to work until a load succeeds, and every load
 * starts from reset.
 */
#include "shipping/picking/OrderConference.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shipping/picking/OrderSeparation.h"

namespace zc::shipping {

namespace {

// A customer order is an op O ctrped row joined to a C party on cliforn, with its lines in orc. A
// branch order is an op X row joined to an X party on filial, with its lines in pedfil. The three
// quantities are line sums taken in the same query; false means no such row exists.
bool ReadHeader(db::Connection& db, int nped, bool branch, OrderConference::Header& h) {
    const QString table = branch ? QStringLiteral("pedfil") : QStringLiteral("orc");
    const QString party = branch ? QStringLiteral("filial") : QStringLiteral("cliforn");
    db::Query q(db, QStringLiteral("SELECT ctr.nped, ctr.env, ctr.nsite, ctr.cliforn, ctr.vendedor, ctr.vlped, ctr.conf, ctr.fpg, cl.nome, "
                                   "(SELECT SUM(qtde) FROM %1 it WHERE it.nped = ctr.nped) AS qtde, "
                                   "(SELECT SUM(qtsep) FROM %1 it WHERE it.nped = ctr.nped) AS qtsep, "
                                   "(SELECT SUM(qtbaixa) FROM %1 it WHERE it.nped = ctr.nped) AS qtbaixa "
                                   "FROM ctrped ctr INNER JOIN cliforn cl ON ctr.%2 = cl.codigo AND cl.tipo = :k "
                                   "WHERE ctr.nped = :n AND ctr.op = :op")
                        .arg(table, party));
    q.bind({{":k", branch ? QStringLiteral("X") : QStringLiteral("C")}, {":n", nped}, {":op", branch ? QStringLiteral("X") : QStringLiteral("O")}})
        .exec();
    if (!q.next()) return false;
    h.nped = nped;
    h.env = q.str(QStringLiteral("env")).trimmed();
    h.nsite = q.toInt(QStringLiteral("nsite"));
    h.cliforn = q.str(QStringLiteral("cliforn"));
    h.vendedor = q.str(QStringLiteral("vendedor"));
    h.vlped = q.money(QStringLiteral("vlped")).toDouble();
    h.conf = q.str(QStringLiteral("conf")).trimmed();
    h.fpg = q.str(QStringLiteral("fpg")).trimmed();
    h.nome = q.str(QStringLiteral("nome"));
    h.qtde = q.toLong(QStringLiteral("qtde"));
    h.qtsep = q.toLong(QStringLiteral("qtsep"));
    h.qtbaixa = q.toLong(QStringLiteral("qtbaixa"));
    // The lines of an order of another branch name that branch (two characters) as the party.
    h.branchOrder = h.cliforn.trimmed().size() == 2;
    return true;
}

}  // namespace

void OrderConference::reset() {
    m_loaded = false;
    m_header = Header{};
    m_separated.clear();
    m_conferred.clear();
}

QString OrderConference::load(int nped, const std::function<bool(const QString&)>& askRedo) {
    reset();
    Header h;
    // The branch reading is tried only when the customer reading finds nothing.
    if (!ReadHeader(m_ctx.db(), nped, false, h) && !ReadHeader(m_ctx.db(), nped, true, h)) return kMsgPedidoNaoEncontrado;
    if (h.env.isEmpty() || h.env == QLatin1String("F")) return kMsgAbertoOuFinalizado;
    if (h.conf == QLatin1String("S")) {
        // An order already conferred is counted again only if askRedo exists and agrees. Otherwise
        // the result is empty and nothing stays loaded, because reset already ran.
        if (!askRedo || !askRedo(kMsgJaConferido)) return {};
        // The conf mark is cleared in the database at once, so it stays cleared even if the new
        // count is never finished.
        m_ctx.db().execute(QStringLiteral("UPDATE ctrped SET conf = NULL WHERE nped = :n"), {{":n", nped}});
        h.conf.clear();
    }
    m_header = h;
    readSeparated();
    m_loaded = true;
    return {};
}

void OrderConference::readSeparated() {
    m_separated.clear();
    // Only rows with a positive qtsep are summed, so products with nothing separated are absent
    // and include refuses them.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nbook, SUM(qtsep) AS qtsep FROM %1 WHERE nped = :n AND qtsep > 0 GROUP BY nbook ORDER BY nbook")
                                .arg(itemTable()));
    q.bind(QStringLiteral(":n"), m_header.nped).exec();
    while (q.next()) m_separated.insert(q.str(QStringLiteral("nbook")), q.toLong(QStringLiteral("qtsep")));
}

long long OrderConference::conferredTotal() const {
    long long t = 0;
    for (long long v : m_conferred) t += v;
    return t;
}

QString OrderConference::include(const QString& nbook, int q) {
    if (!m_loaded) return kMsgSelecionePedido;
    if (nbook.trimmed().isEmpty()) return kMsgSelecioneProduto;
    if (!m_separated.contains(nbook)) return kMsgNaoSeparado;
    const long long c = m_conferred.value(nbook, 0), s = m_separated.value(nbook);
    // q may be negative. With 5 separated and 3 counted, q = 3 is refused because only 2 are left,
    // q = -2 leaves 1, and q = -4 is refused by the next test because it would go below zero.
    if (s - c < q) return kMsgMaiorQueSeparada;
    // A negative quantity corrects a count, never below nothing conferred.
    if (c + q < 0) return kMsgMaiorQueSeparada;
    m_conferred[nbook] = c + q;
    return {};
}

OrderConference::FinishResult OrderConference::finish() {
    FinishResult r;
    db::Connection& db = m_ctx.db();
    // Commit is reached only on a full match, so conf is set to 'S' only then.
    db::Transaction tx(db);
    const long long now = db.scalar(QStringLiteral("SELECT SUM(qtsep) FROM %1 WHERE nped = :n").arg(itemTable()), {{":n", m_header.nped}}).toLongLong();
    // When more has been separated since load, the map and the header total are refreshed and the
    // person has to count again, with nothing compared; a lower total goes on to the comparison.
    if (now > m_header.qtsep) {
        readSeparated();
        m_header.qtsep = now;
        r.outcome = Outcome::MoreSeparated;
        r.message = kMsgMaisSeparados;
        return r;
    }
    // Every product is compared, not only the totals: two differences may cancel out in a sum.
    QString text;
    bool differs = now != conferredTotal();
    for (auto it = m_separated.cbegin(); it != m_separated.cend(); ++it) {
        const long long c = m_conferred.value(it.key(), 0);
        if (c == it.value()) continue;
        differs = true;
        // A product counted over its separated quantity still marks a difference but gets no text
        // line; only shortfalls are listed.
        if (c > it.value()) continue;
        db::Query lv(db, QStringLiteral("SELECT isbn1, title FROM livros WHERE nbook = :b"));
        lv.bind(QStringLiteral(":b"), it.key()).exec();
        // A product missing from livros still gets a line with its separated and counted
        // quantities.
        if (lv.next())
            text += QStringLiteral("%1 %2 - %3\rSeparado: %4   Conferido: %5\r")
                        .arg(it.key(), lv.str(QStringLiteral("isbn1")), lv.str(QStringLiteral("title")))
                        .arg(it.value())
                        .arg(c);
        else
            text += QStringLiteral("%1 Titulo órfao - Chamar suporte\rSeparado: %2   Conferido: %3\r").arg(it.key()).arg(it.value()).arg(c);
    }
    if (differs) {
        r.outcome = Outcome::Differs;
        r.message = QStringLiteral("A Quantidade conferida difere da quantidade separada:\r\r") + text;
        return r;
    }
    db.execute(QStringLiteral("UPDATE ctrped SET conf = 'S' WHERE nped = :n"), {{":n", m_header.nped}});
    tx.commit();
    r.outcome = Outcome::Conferred;
    return r;
}

}  // namespace zc::shipping
