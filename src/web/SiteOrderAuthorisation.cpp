/*
 * Carries out the operator's decisions on web-shop orders by rewriting the order header (ctrped)
 * and, where needed, its lines (orc), then recording a status history row. Each public operation
 * opens a transaction, re-reads the order through readOrder and checks its state before writing.
 * It commits only at the end, so an early return leaves the transaction uncommitted. Autorizar
 * also reserves stock for each line and posts the cash entry and instalments through the
 * order-finance routines, so those writes share the same transaction. Refusals reach the operator
 * either through the public message or through the Interaction prompts.
 */
#include "web/SiteOrderAuthorisation.h"

#include "core/Interaction.h"
#include "core/AppContext.h"
#include "core/OperationLogs.h"
#include "core/ServerClock.h"
#include "core/StockRows.h"
#include "orders/PaymentInstalments.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace zc::web {

namespace {

// Holds the ctrped columns the operations need. env is trimmed on read, so a blank value counts as
// empty; Autorizar later sets it to 'P' and Cancelar to 'C'.
struct SiteOrderRow {
    int nped = 0, stsite = 0, parc = 0;
    qint64 nsite = 0;
    QString env, fpg, cliforn, vendedor, usuario, ndocto;
    Money vlped;
};

std::optional<SiteOrderRow> readOrder(db::Connection& db, int nped) {
    db::Query q(db, QStringLiteral("SELECT nped, stsite, parc, nsite, env, fpg, cliforn, vendedor, usuario, ndocto, vlped "
                                   "FROM ctrped WHERE nped = :n"));
    q.bind(QStringLiteral(":n"), nped).exec();
    // Stays empty when no ctrped row has this number, and every caller then refuses to change
    // anything.
    std::optional<SiteOrderRow> r;
    if (q.next())
        r = SiteOrderRow{q.toInt("nped"), q.toInt("stsite"), q.toInt("parc"), q.toLong("nsite"), q.str("env").trimmed(),
                         q.str("fpg"), q.str("cliforn"), q.str("vendedor"), q.str("usuario"), q.str("ndocto"), q.money("vlped")};
    q.finish();
    return r;
}

const QString kAutAttention = QStringLiteral("Atenção!");

}  // namespace

bool IsSlipMethod(const QString& fpg) { return fpg == QLatin1String("BR") || fpg == QLatin1String("BS"); }

SiteOrderAuthoriser::SiteOrderAuthoriser(core::AppContext& ctx, core::Interaction& ui) : m_ctx(ctx), m_ui(ui) {}

bool SiteOrderAuthoriser::TrocarPagamento(int nped, const QString& fpg, int parc, const QString& ndocto, const QString& complement,
                                          const QString& validade) {
    message.clear();
    auto& db = m_ctx.db();
    db::Transaction tx(db);
    const auto o = readOrder(db, nped);
    // The autoriza column is read separately because readOrder does not fetch it. Any non-blank
    // value means the order was already authorised.
    const QString autoriza = db.scalar(QStringLiteral("SELECT autoriza FROM ctrped WHERE nped = :n"), {{QStringLiteral(":n"), nped}}).toString();
    if (!o || !autoriza.trimmed().isEmpty()) {
        message = QStringLiteral("Este pedido já foi autorizado/recebido e não pode ser alterado");
        return false;
    }
    core::WriteUserLog(m_ctx, QStringLiteral("TrocaFPG"), o->cliforn, {}, {}, nped);
    core::WriteSiteStatusLog(m_ctx, 11, o->nsite, nped, o->usuario, o->vendedor, {}, {}, 0);
    // Values are cut to the widths used here: 16 characters for the document, and 4 each for the
    // complement and the validity.
    db.execute(QStringLiteral("UPDATE ctrped SET fpg = :fpg, parc = :parc, ndocto = :doc, compl = :compl, validade = :val, stsite = 11 "
                              "WHERE nped = :n"),
               {{QStringLiteral(":fpg"), fpg}, {QStringLiteral(":parc"), parc}, {QStringLiteral(":doc"), ndocto.left(16)},
                {QStringLiteral(":compl"), complement.left(4)}, {QStringLiteral(":val"), validade.left(4)}, {QStringLiteral(":n"), nped}});
    tx.commit();
    return true;
}

Money SiteOrderAuthoriser::SlipFee() {
    return Money::fromVariant(m_ctx.db().scalar(QStringLiteral("SELECT vlbolsite FROM empresa WHERE filial = :f"),
                                                {{QStringLiteral(":f"), m_ctx.session().vFilial}}));
}

bool SiteOrderAuthoriser::Autorizar(int nped, const QString& number, const QDate& date) {
    message.clear();
    if (number.trimmed().isEmpty()) return false;
    auto& db = m_ctx.db();
    try {
        db::Transaction tx(db);
        const auto o = readOrder(db, nped);
        // Only an order still at status 1 and with no env mark may be authorised. A second
        // workstation trying to authorise the same order therefore gets this message.
        if (!o || o->stsite != 1 || !o->env.isEmpty()) {
            message = QStringLiteral("Pedido já autorizado. Verifique");
            return false;
        }
        const bool slip = IsSlipMethod(o->fpg);
        const int status = slip ? 3 : 2;
        // Only the last four digits of a full card number are kept.
        QString ndocto = o->ndocto;
        // A card number stored in full, such as "1234567890123456", is cut to "3456" (characters
        // 13 to 16). Other lengths are kept as stored.
        if (ndocto.trimmed().size() == 16) ndocto = ndocto.trimmed().mid(12, 4);
        const QDateTime now = m_ctx.clock().pegaDataHora();
        db.execute(QStringLiteral("UPDATE ctrped SET autoriza = :a, dtautoriza = :d, usautoriza = :u, ndocto = :doc, env = 'P', "
                                  "stsite = :s WHERE nped = :n"),
                   {{QStringLiteral(":a"), number.trimmed()}, {QStringLiteral(":d"), now}, {QStringLiteral(":u"), m_ctx.session().vUsuario},
                    {QStringLiteral(":doc"), ndocto}, {QStringLiteral(":s"), status}, {QStringLiteral(":n"), nped}});
        // Marks the lines as sent and sets their write-off to 'R'; Cancelar sets the same pair
        // with 'C'.
        db.execute(QStringLiteral("UPDATE orc SET env = :t, baixa = 'R' WHERE nped = :n"), {{QStringLiteral(":t"), true}, {QStringLiteral(":n"), nped}});
        struct L { QString nbook, di; int q; };
        // The lines are gathered and the query finished before OpenStockRow runs, so no result set
        // is open while the reservations write.
        QList<L> lines;
        {
            db::Query q(db, QStringLiteral("SELECT nbook, di, qtde FROM orc WHERE nped = :n"));
            q.bind(QStringLiteral(":n"), nped).exec();
            while (q.next()) lines << L{q.str("nbook"), q.str("di"), q.toInt("qtde")};
            q.finish();
        }
        // Each line reserves its own quantity in the session's branch.
        for (const L& l : lines) core::OpenStockRow(m_ctx, l.nbook, m_ctx.session().vFilial, l.di, l.q, QStringLiteral("reserva"));
        core::WriteSiteStatusLog(m_ctx, status, o->nsite, nped, o->usuario, o->vendedor, {}, {}, 0);

        // A slip order is charged the branch's slip fee on top of the order value, while a card
        // order uses the value alone.
        const Money amount = o->vlped + (slip ? SlipFee() : Money());
        const core::AxPgto payments = orders::BuildPaymentInstalments(m_ctx, o->cliforn, o->fpg, number.trimmed(), date, amount, o->parc);
        orders::OrderFinance f;
        f.nsite = int(o->nsite);
        f.party = o->cliforn;
        f.total = amount;
        f.partyKind = QStringLiteral("C");
        f.op = QStringLiteral("2");
        f.orderFpg = o->fpg;
        f.settled = QStringLiteral("S");
        f.seller = o->vendedor;
        f.postingDate = date;
        // The cash entry is posted before the instalments. If either fails, nothing is committed
        // and the message names the order.
        if (!orders::PostOrderCashEntry(m_ctx, f) || !orders::PostOrderFinance(m_ctx, m_ui, f, payments)) {
            message = QStringLiteral("Não foi possível lançar o pagamento do pedido %1.").arg(nped);
            return false;
        }
        tx.commit();
        return true;
    } catch (const std::exception& e) {
        message = QStringLiteral("Não foi possível autorizar o pedido %1.\n%2").arg(nped).arg(QString::fromUtf8(e.what()));
        return false;
    }
}

bool SiteOrderAuthoriser::NaoAutorizar(int nped) {
    message.clear();
    auto& db = m_ctx.db();
    db::Transaction tx(db);
    const auto o = readOrder(db, nped);
    if (!o) return false;
    if (!o->env.isEmpty()) {
        m_ui.inform(kAutAttention, QStringLiteral("Pedidos com status não podem ser alterados."));
        return false;
    }
    if (IsSlipMethod(o->fpg)) {
        m_ui.inform(kAutAttention, QStringLiteral("Esta operação deve ser utilizada somente com cartões."));
        return false;
    }
    // The status changes only after the operator confirms. Declining returns false and leaves the
    // message empty.
    if (!m_ui.ask(QStringLiteral("Atenção"), QStringLiteral("Confirma a NÃO autorização do cartão?"))) return false;
    db.execute(QStringLiteral("UPDATE ctrped SET stsite = 4 WHERE nped = :n"), {{QStringLiteral(":n"), nped}});
    core::WriteSiteStatusLog(m_ctx, 4, o->nsite, nped, o->usuario, o->vendedor, {}, {}, 0);
    tx.commit();
    return true;
}

bool SiteOrderAuthoriser::Cancelar(int nped, bool byCustomer) {
    message.clear();
    auto& db = m_ctx.db();
    db::Transaction tx(db);
    const auto o = readOrder(db, nped);
    if (!o) return false;
    if (!o->env.isEmpty()) {
        m_ui.inform(kAutAttention, QStringLiteral("Pedidos com status não podem ser cancelados."));
        return false;
    }
    const int status = byCustomer ? 10 : 5;
    // A customer cancellation also sets estorno; both kinds of cancellation mark the order's env
    // as 'C'.
    db.execute(byCustomer ? QStringLiteral("UPDATE ctrped SET estorno = 1, env = 'C', stsite = 10 WHERE nped = :n")
                          : QStringLiteral("UPDATE ctrped SET env = 'C', stsite = 5 WHERE nped = :n"),
               {{QStringLiteral(":n"), nped}});
    db.execute(QStringLiteral("UPDATE orc SET env = :t, baixa = 'C' WHERE nped = :n"), {{QStringLiteral(":t"), true}, {QStringLiteral(":n"), nped}});
    core::WriteSiteStatusLog(m_ctx, status, o->nsite, nped, o->usuario, o->vendedor, {}, {}, 0);
    tx.commit();
    return true;
}

}  // namespace zc::web
