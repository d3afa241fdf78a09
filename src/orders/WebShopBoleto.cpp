/*
 * Confirms a web-shop order paid by boleto. It finds the single pending boleto row from the
 * document number. Inside one transaction it posts the cash entry (once per web-shop number) and
 * the settled receivable, logs the status, authorises each row of the same purchase not yet at
 * status 3, and turns their quote items into reservations. After the commit it compares what was
 * received with the orders' value plus the company's VLBOLSITE.
 */
#include "orders/WebShopBoleto.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/OperationLogs.h"
#include "core/StockRows.h"
#include "orders/OrderError.h"
#include "orders/PaymentInstalments.h"
#include "orders/SessionPartyKind.h"
#include "orders/StockCounters.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <vector>

namespace zc::orders {

namespace {

struct SitePendingRow {
    int nped = 0;
    QString cliforn, fpg, hora, vendedor, usuario;
    QDate dtped;
    int stsite = 0;
};

struct QuoteItemToReserve {
    QString nbook, di;
    int qtde = 0;
};

}  // namespace

SiteBoletoResult ConfirmSiteOrderBoletoPayment(core::AppContext& ctx, core::Interaction& ui, const QString& documentNumber,
                                               Money paidValue, const QDate& creditDate, const QDate& paymentDate) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    SiteBoletoResult r;
    bool ok = false;
    // For example, a document number "XYZ00001234..." gives characters 4 to 11, "00001234", which
    // reads as 1234.
    const qint64 nsite = documentNumber.mid(3, 8).trimmed().toLongLong(&ok);
    // An unreadable or non-positive number returns NotFound with nsite 0, before any transaction
    // is opened.
    if (!ok || nsite <= 0) return r;
    r.nsite = nsite;

    // The posting routines name the party by the session's party kind: here it is always a customer.
    SessionPartyKind customer(ctx.session(), QStringLiteral("C"));
    db::Transaction tx(db);
    std::vector<SitePendingRow> found;
    {
        // The dialect's row-lock clause is appended, so the pending row is locked within this
        // transaction while the payment is recorded.
        db::Query q(db, QStringLiteral("SELECT nped, cliforn, fpg, dtped, hora, vendedor, usuario, stsite FROM ctrped "
                                       "WHERE nsite = :s AND fpg IN ('BS', 'BR')") +
                            db::DialectSql::forUpdate(db.dialect()));
        q.bind(QStringLiteral(":s"), nsite).exec();
        while (q.next()) {
            SitePendingRow row;
            row.nped = q.toInt(QStringLiteral("nped"));
            row.cliforn = q.str(QStringLiteral("cliforn"));
            row.fpg = q.str(QStringLiteral("fpg"));
            row.dtped = q.date(QStringLiteral("dtped"));
            row.hora = q.str(QStringLiteral("hora"));
            row.vendedor = q.str(QStringLiteral("vendedor"));
            row.usuario = q.str(QStringLiteral("usuario"));
            row.stsite = q.toInt(QStringLiteral("stsite"));
            found.push_back(row);
        }
    }
    // No match, or more than one row with that web-shop number, is reported as NotFound and
    // nothing is written.
    if (found.size() != 1) return r;
    const SitePendingRow& site = found.front();
    if (site.stsite != 1) {
        r.status = SiteBoletoResult::Status::AlreadyAuthorised;
        return r;
    }
    // One web-shop purchase may be stored as several pending rows: those of the same customer, date and time.
    const db::Params group = {{QStringLiteral(":c"), site.cliforn},
                              {QStringLiteral(":d"), site.dtped},
                              {QStringLiteral(":h"), site.hora}};
    // The value is summed over every row of the purchase, whatever its status, and before those
    // rows are changed below.
    const Money ordersValue = Money::fromVariant(
        db.scalar(QStringLiteral("SELECT SUM(vlped) FROM ctrped WHERE cliforn = :c AND dtped = :d AND hora = :h"), group));

    OrderFinance f;
    // No single order number applies. The cash-entry check and the received sum below look the
    // postings up by nsite.
    f.nped = 0;
    f.nsite = int(nsite);
    f.party = site.cliforn;
    f.total = paidValue;
    f.op = QStringLiteral("2");
    f.orderFpg = site.fpg;
    f.settled = QStringLiteral("S");
    f.seller = site.vendedor;
    f.partyKind = QStringLiteral("C");
    const core::AxPgto payment = BuildPaymentInstalments(ctx, site.cliforn, site.fpg, documentNumber, paymentDate, paidValue, 1);

    // The sale's cash entry once per web-shop order, however many boletos pay it.
    if (!db.exists(QStringLiteral("SELECT nreg FROM caixa WHERE nsite = :s"), {{QStringLiteral(":s"), nsite}})) {
        // The cash entry is dated on the order date, and the receivable below on the bank's credit
        // date.
        f.postingDate = site.dtped;
        // Throwing leaves the transaction uncommitted and reaches the caller, as the header
        // requires.
        if (!PostOrderCashEntry(ctx, f)) throw OrderError(QStringLiteral("Erro ao gravar tabela CAIXA"));
    }
    f.postingDate = creditDate;
    if (!PostOrderFinance(ctx, ui, f, payment)) throw OrderError(QStringLiteral("Erro ao gravar tabela MOVFIN"));
    // Includes earlier boletos of the same web-shop order, so partial payments add up across
    // calls.
    r.received = Money::fromVariant(
        db.scalar(QStringLiteral("SELECT SUM(vlpgto) FROM movfin WHERE nsite = :s"), {{QStringLiteral(":s"), nsite}}));

    core::WriteSiteStatusLog(ctx, 3, nsite, site.nped, site.usuario, site.vendedor, QString(), QString(), 0);

    std::vector<int> rows;
    {
        // Rows already authorised had their items reserved then; reserving them again would count twice.
        db::Query q(db, QStringLiteral("SELECT nped FROM ctrped WHERE cliforn = :c AND dtped = :d AND hora = :h AND "
                                       "COALESCE(stsite, 0) <> 3 ORDER BY nped"));
        // Binds the same customer, date and time as the value sum, so the updated rows are the
        // ones whose value was counted.
        q.bind(group).exec();
        while (q.next()) rows.push_back(q.toInt(QStringLiteral("nped")));
    }
    // One timestamp is taken for every row authorised in this call.
    const QDateTime now = ctx.clock().pegaDataHora();
    for (int nped : rows) {
        // Only the first 16 characters of the document number are stored, both as document and as
        // authorisation.
        db.execute(QStringLiteral("UPDATE ctrped SET env = 'P', stsite = 3, ndocto = :doc, autoriza = :aut, dtautoriza = :dt, "
                                  "usautoriza = :u WHERE nped = :n"),
                   {{QStringLiteral(":doc"), documentNumber.left(16)},
                    {QStringLiteral(":aut"), documentNumber.left(16)},
                    {QStringLiteral(":dt"), now},
                    {QStringLiteral(":u"), s.vUsuario},
                    {QStringLiteral(":n"), nped}});
        db.execute(QStringLiteral("UPDATE orc SET env = 1, baixa = 'R', qtbaixa = 0, qtsep = 0 WHERE nped = :n"),
                   {{QStringLiteral(":n"), nped}});
        // The items are collected first, so the reading query is finished before the stock
        // routines run their own statements.
        std::vector<QuoteItemToReserve> items;
        {
            db::Query q(db, QStringLiteral("SELECT nbook, di, qtde FROM orc WHERE nped = :n ORDER BY nreg"));
            q.bind(QStringLiteral(":n"), nped).exec();
            while (q.next())
                items.push_back({q.str(QStringLiteral("nbook")), q.str(QStringLiteral("di")), q.toInt(QStringLiteral("qtde"))});
        }
        for (const QuoteItemToReserve& it : items) {
            // Each quote item adds its quantity to the reservation counter of this branch's stock
            // row for its product and DI.
            core::OpenStockRow(ctx, it.nbook, s.vFilial, it.di, it.qtde, QStringLiteral("reserva"));
            QueueSupplierShortfall(ctx, ui, QStringLiteral("O"), s.vFilial, s.vFilial, nped, it.qtde, QStringLiteral("R$"),
                                   it.nbook);
        }
    }
    // Only after the commit is the payment recorded. The checks below do not undo it.
    tx.commit();

    Money vlbolsite = Money::fromVariant(
        db.scalar(QStringLiteral("SELECT vlbolsite FROM empresa WHERE filial = :f"), {{QStringLiteral(":f"), s.vFilial}}));
    // For example, orders of 100.00 plus a VLBOLSITE of 3.50 give 103.50 due. A received 103.50
    // gives Paid, and a received 100.00 gives Underpaid.
    r.due = (vlbolsite + ordersValue).rounded(2);
    // Both sides are compared at two decimals, so sub-cent differences in the sums do not make an
    // order Underpaid.
    r.status = r.due > r.received.rounded(2) ? SiteBoletoResult::Status::Underpaid : SiteBoletoResult::Status::Paid;
    return r;
}

}  // namespace zc::orders
