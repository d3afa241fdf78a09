/*
 * Drives the separation of picked goods against quote lines (customer mode) or branch-order lines
 * (branch mode). A load call fills the header and the cached product lines. include then moves the
 * separated quantity in the database and mirrors it in that cache, and mayInvoice judges the
 * loaded totals. The mode picks the item table, party column and filters, so every query depends
 * on it. Load calls reset first, and include refuses until one of them succeeds.
 */
#include "shipping/picking/OrderSeparation.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::shipping {

// Clearing is needed because lines loaded under one mode come from a different item table than the
// new mode would query.
void OrderSeparation::setMode(Mode m) {
    m_mode = m;
    reset();
}

void OrderSeparation::reset() {
    m_loaded = false;
    m_header = Header{};
    m_lines.clear();
    m_included = 0;
}

// Only lines that pass the mode's baixa condition are kept. Ordering by nbook then nreg fixes the
// order in which include later spreads a quantity over a product's lines. Missing qtsep and
// qtbaixa read as zero.
void OrderSeparation::readLines(const QString& where, const QString& key, const QVariant& value) {
    m_lines.clear();
    db::Query q(m_ctx.db(), QStringLiteral("SELECT it.nreg, it.nped, it.nbook, it.qtde, COALESCE(it.qtsep, 0) AS qtsep, "
                                           "COALESCE(it.qtbaixa, 0) AS qtbaixa, ctrped.nsite, ctrped.conf FROM %1 it "
                                           "INNER JOIN ctrped ON it.nped = ctrped.nped WHERE %2 AND %3 ORDER BY it.nbook, it.nreg")
                                .arg(itemTable(), where, baixaCondition()));
    q.bind(key, value);
    // Only the party condition carries :op and :env, so they are bound just for it; the
    // single-order condition binds :n alone.
    if (where.contains(QLatin1String(":op"))) q.bind({{":op", operation()}, {":env", openState()}});
    q.exec();
    while (q.next()) {
        Line l;
        l.nreg = q.toInt(QStringLiteral("nreg"));
        l.nped = q.toInt(QStringLiteral("nped"));
        l.nbook = q.str(QStringLiteral("nbook"));
        l.qtde = q.toInt(QStringLiteral("qtde"));
        l.qtsep = q.toInt(QStringLiteral("qtsep"));
        l.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
        l.nsite = q.toInt(QStringLiteral("nsite"));
        l.conf = q.str(QStringLiteral("conf")).trimmed();
        m_lines << l;
    }
}

QString OrderSeparation::loadOrder(int nped) {
    reset();
    const QString t = itemTable();
    db::Query q(m_ctx.db(),
                QStringLiteral("SELECT ctr.nped, ctr.env, ctr.nsite, ctr.%1 AS party, ctr.vendedor, ctr.conf, ctr.fpg, ctr.parc, cl.nome, "
                               "(SELECT SUM(qtde) FROM %2 it WHERE it.nped = ctr.nped) AS qtde, "
                               "(SELECT SUM(qtsep) FROM %2 it WHERE it.nped = ctr.nped) AS qtsep, "
                               "(SELECT SUM(qtbaixa) FROM %2 it WHERE it.nped = ctr.nped) AS qtbaixa "
                               "FROM ctrped ctr INNER JOIN cliforn cl ON ctr.%1 = cl.codigo AND cl.tipo = :k "
                               "WHERE ctr.nped = :n AND ctr.op = :op")
                    .arg(partyColumn(), t));
    q.bind({{":k", partyKind()}, {":n", nped}, {":op", operation()}}).exec();
    // No row means the order does not exist, is not of this mode's operation, or its party has no
    // cliforn row of the mode's kind.
    if (!q.next()) return kMsgPedidoNaoEncontrado;
    const QString env = q.str(QStringLiteral("env")).trimmed();
    // An empty env or F refuses before any header field is set, so m_loaded stays false.
    if (env.isEmpty() || env == QLatin1String("F")) return kMsgPedidoAbertoFinalizado;
    const QString conf = q.str(QStringLiteral("conf")).trimmed();
    if (ReadCompanyFlags(m_ctx).fatConf && conf == QLatin1String("S")) return kMsgPedidoConferido;
    m_header.nped = nped;
    m_header.env = env;
    m_header.nsite = q.toInt(QStringLiteral("nsite"));
    m_header.cliforn = q.str(QStringLiteral("party"));
    m_header.vendedor = q.str(QStringLiteral("vendedor"));
    m_header.conf = conf;
    m_header.fpg = q.str(QStringLiteral("fpg")).trimmed();
    m_header.parc = q.toInt(QStringLiteral("parc"));
    m_header.nome = q.str(QStringLiteral("nome"));
    m_header.qtde = q.toLong(QStringLiteral("qtde"));
    m_header.qtsep = q.toLong(QStringLiteral("qtsep"));
    m_header.qtbaixa = q.toLong(QStringLiteral("qtbaixa"));
    // The header sums cover every line of the order, while m_lines keeps only lines passing the
    // baixa condition.
    readLines(QStringLiteral("ctrped.nped = :n"), QStringLiteral(":n"), nped);
    m_loaded = true;
    return {};
}

QString OrderSeparation::loadParty(const QString& code) {
    reset();
    const QString where = QStringLiteral("ctrped.%1 = :c AND ctrped.op = :op AND ctrped.env = :env").arg(partyColumn());
    db::Query q(m_ctx.db(), QStringLiteral("SELECT ctrped.vendedor, cl.nome, SUM(it.qtde) AS qtde, SUM(it.qtsep) AS qtsep, "
                                           "SUM(it.qtbaixa) AS qtbaixa FROM %1 it INNER JOIN ctrped ON it.nped = ctrped.nped "
                                           "INNER JOIN cliforn cl ON ctrped.%2 = cl.codigo AND cl.tipo = :k WHERE %3 AND %4 "
                                           "GROUP BY ctrped.vendedor, cl.nome")
                                .arg(itemTable(), partyColumn(), where, baixaCondition()));
    q.bind({{":c", code}, {":op", operation()}, {":env", openState()}, {":k", partyKind()}}).exec();
    if (!q.next()) return kMsgSemPendencias;
    m_header.cliforn = code;
    m_header.vendedor = q.str(QStringLiteral("vendedor"));
    m_header.nome = q.str(QStringLiteral("nome"));
    // The grouping yields several rows when the party's orders name different sellers; their sums
    // are added while seller and name keep the first row's values. nped stays zero, so byOrder and
    // mayInvoice see a party load.
    do {
        m_header.qtde += q.toLong(QStringLiteral("qtde"));
        m_header.qtsep += q.toLong(QStringLiteral("qtsep"));
        m_header.qtbaixa += q.toLong(QStringLiteral("qtbaixa"));
    } while (q.next());
    readLines(where, QStringLiteral(":c"), code);
    m_loaded = true;
    return {};
}

QString OrderSeparation::include(const QString& nbook, int q) {
    if (!m_loaded) return kMsgSelecionePedidoCliente;
    if (nbook.trimmed().isEmpty()) return kMsgSelecioneProduto;
    QList<Line> product;
    for (const Line& l : m_lines)
        if (l.nbook == nbook) product << l;
    if (product.isEmpty()) return kMsgProdutoNaoReservado;
    if (ReadCompanyFlags(m_ctx).fatConf && product.first().conf == QLatin1String("S"))
        return QStringLiteral("Pedido conferido pra despachar. Fature antes de fazer esta separação");
    db::Connection& db = m_ctx.db();
    const QString& filial = m_ctx.session().vFilial;
    db::Transaction tx(db);
    // The lines are read again inside the transaction: another workstation may have separated meanwhile.
    for (Line& l : product) {
        db::Query cur(db, QStringLiteral("SELECT qtde, COALESCE(qtsep, 0) AS qtsep, COALESCE(qtbaixa, 0) AS qtbaixa FROM %1 WHERE nreg = :r")
                              .arg(itemTable()));
        cur.bind(QStringLiteral(":r"), l.nreg).exec();
        if (cur.next()) {
            l.qtde = cur.toInt(QStringLiteral("qtde"));
            l.qtsep = cur.toInt(QStringLiteral("qtsep"));
            l.qtbaixa = cur.toInt(QStringLiteral("qtbaixa"));
        }
    }
    // Example: a product on two lines with qtde 5 and 3, qtsep 2 and 0, qtbaixa 1 and 0 gives
    // pending 5 and separated 2. q from -2 to 5 passes; 6 or -3 is refused.
    long long pending = 0, separated = 0;
    for (const Line& l : product) {
        pending += l.qtde - l.qtsep - l.qtbaixa;
        separated += l.qtsep;
    }
    if (pending < q || separated + q < 0)
        return QStringLiteral("Código: %1  Pedido: %2  Separado: %3  Vendido: %4\rNão foi possível separar o produto. Verifique.")
            .arg(nbook)
            .arg(product.first().qtde)
            .arg(product.first().qtsep)
            .arg(product.first().qtbaixa);
    const int disp = db.scalar(QStringLiteral("SELECT disp FROM estoque WHERE nbook = :b AND filial = :f"), {{":b", nbook}, {":f", filial}}).toInt();
    if (product.first().qtsep + q > disp) return kMsgQtdeEstoque;

    const QString t = itemTable();
    // Worked case: q 4 over lines needing 3 and 3 takes 3 from the first and 1 from the second,
    // skipping lines with nothing pending. Each taken amount also raises the first open picking
    // row of that order and product, by napanha then nreg, which is marked S once its qtsep
    // reaches its qtde.
    if (q > 0) {
        int remaining = q;
        for (const Line& l : product) {
            if (remaining <= 0) break;
            const int need = l.qtde - l.qtsep - l.qtbaixa;
            if (need <= 0) continue;
            const int take = std::min(remaining, need);
            db.execute(QStringLiteral("UPDATE %1 SET qtsep = COALESCE(qtsep, 0) + :t WHERE nreg = :r").arg(t), {{":t", take}, {":r", l.nreg}});
            db::Query ax(db, QStringLiteral("SELECT nreg, napanha FROM axitsep WHERE filial = :f AND nped = :n AND nbook = :b "
                                            "AND separado IS NULL ORDER BY napanha, nreg LIMIT 1"));
            ax.bind({{":f", filial}, {":n", l.nped}, {":b", nbook}}).exec();
            if (ax.next())
                db.execute(QStringLiteral("UPDATE axitsep SET qtsep = COALESCE(qtsep, 0) + :t, separado = CASE WHEN COALESCE(qtsep, 0) + :t2 >= qtde "
                                          "THEN 'S' ELSE NULL END WHERE filial = :f AND nped = :n AND nbook = :b AND nreg = :r "
                                          "AND COALESCE(napanha, 0) = :a AND separado IS NULL"),
                           {{":t", take}, {":t2", take}, {":f", filial}, {":n", l.nped}, {":b", nbook},
                            {":r", ax.toInt(QStringLiteral("nreg"))}, {":a", ax.toInt(QStringLiteral("napanha"))}});
            remaining -= take;
        }
    } else if (q < 0) {
        // Take-back drains lines in the same order, each giving at most its own qtsep, and reopens
        // every picking row of that order and product.
        int remaining = -q;
        for (const Line& l : product) {
            if (remaining <= 0) break;
            if (l.qtsep <= 0) continue;
            const int give = std::min(remaining, l.qtsep);
            db.execute(QStringLiteral("UPDATE %1 SET qtsep = COALESCE(qtsep, 0) - :g WHERE nreg = :r").arg(t), {{":g", give}, {":r", l.nreg}});
            // Picking rows never go below nothing separated.
            db.execute(QStringLiteral("UPDATE axitsep SET separado = NULL, qtsep = CASE WHEN COALESCE(qtsep, 0) > :g THEN qtsep - :g2 ELSE 0 END "
                                      "WHERE filial = :f AND nped = :n AND nbook = :b"),
                       {{":g", give}, {":g2", give}, {":f", filial}, {":n", l.nped}, {":b", nbook}});
            remaining -= give;
        }
    }
    // q keeps its sign, so the branch's stock counter rises on inclusion and falls on take-back.
    db.execute(QStringLiteral("UPDATE estoque SET qtsep = COALESCE(qtsep, 0) + :q WHERE nbook = :b AND filial = :f"),
               {{":q", q}, {":b", nbook}, {":f", filial}});
    tx.commit();
    // The product copies hold the values re-read in the transaction before this call's updates.
    // Copying them over the cache and then spreading q again brings the cache to what the database
    // now holds.
    for (Line& l : m_lines) {
        for (const Line& p : product) {
            if (p.nreg != l.nreg) continue;
            l = p;
        }
    }
    // Spread q over the in-memory copy the same way.
    int remaining = q;
    // product was filtered from m_lines in the same order, so this loop gives each line the same
    // share as the database loop did.
    for (Line& l : m_lines) {
        if (l.nbook != nbook || remaining == 0) continue;
        if (remaining > 0) {
            const int take = std::min(remaining, std::max(0, l.qtde - l.qtsep - l.qtbaixa));
            l.qtsep += take;
            remaining -= take;
        } else {
            const int give = std::min(-remaining, l.qtsep);
            l.qtsep -= give;
            remaining += give;
        }
    }
    m_header.qtsep += q;
    // included is the net of this screen's inclusions, with take-backs subtracting.
    m_included += q;
    return {};
}

bool OrderSeparation::mayInvoice(QString* refusal) const {
    // A party load or nothing loaded returns false without a message.
    if (!m_loaded || m_header.nped <= 0) return false;
    // Example: qtde 10 with qtbaixa 4 and qtsep 6 passes; any shortfall or excess refuses
    // silently.
    if (m_header.qtbaixa + m_header.qtsep != m_header.qtde) return false;
    if (m_mode == Mode::Filial) {
        if (refusal) *refusal = kMsgUseTransfSaida;
        return false;
    }
    if (m_header.fpg == QLatin1String("EX")) {
        if (refusal) *refusal = kMsgUseExame;
        return false;
    }
    return true;
}

}  // namespace zc::shipping
