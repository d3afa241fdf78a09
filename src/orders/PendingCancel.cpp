/*
 * Cancels pending documents (quotes, reservations, supplier orders and branch orders) and books
 * partial refunds of quotes. CancelPendingDocuments opens one transaction and sends quotes to
 * cancelQuote and every other kind to cancelOther. Each of these gives back reserved stock, marks
 * or deletes the lines, and releases pedfor demand through releaseSupplierDemand. Each then stamps
 * the ctrped header with the status that cancelFinalStatus derives from the lines. Refunds are
 * written by IncluiEstorno (quotes) or directRefund (other kinds) as caixa entries, plus a party
 * credit, a movfin write-off or a negative movfin row. An exception thrown before tx.commit()
 * leaves the transaction uncommitted.
 */
#include "orders/PendingCancel.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/OperationCodes.h"
#include "core/OperationLogs.h"
#include "core/StockRows.h"
#include "core/TextRoutines.h"
#include "orders/PartyCredit.h"
#include "orders/SaveValues.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace zc::orders {

namespace {


// Placeholder shared by every statement keyed by the order number, including the norc column of
// the cash and movfin inserts.
const QString kCancelNped = QStringLiteral(":n");

// Cuts a description to n characters; callers pass 70, so a long list of quote numbers appended to
// a refund text is cut off.
QString cutCancelText(const QString& s, int n) { return s.left(n); }

// The outside document number when it is set and numeric.
bool numericOutsideDocument(const PendingRow& row, qint64* out) {
    // out is written only on a successful parse, so the caller's default key (the nped) stays when
    // ndocto is not numeric; for example, "4512" gives 4512 and true, while "A12" leaves out
    // untouched and returns false.
    bool ok = false;
    const qint64 v = row.ndocto.toLongLong(&ok);
    if (ok && out) *out = v;
    return ok && !row.ndocto.isEmpty();
}

// One caixa row dated today (also its due date): dc "D" is money out and "C" money in. nsite is
// stored as null when it is not positive, and the cash register is null when the session has none.
void insertRefundCash(db::Connection& db, core::AppContext& ctx, const PendingRow& row, const QString& dc, const QString& text,
                Money value) {
    const QDate today = ctx.clock().pegaData();
    db.execute(QStringLiteral("INSERT INTO caixa (dc, data, dtvencto, fpg, norc, nsite, descricao, valor, cliforn, caixa, "
                              "filial) VALUES (:dc, :d, :d, :fpg, :n, :site, :txt, :v, :cf, :cx, :fil)"),
               {{QStringLiteral(":dc"), dc},
                {QStringLiteral(":d"), today},
                {QStringLiteral(":fpg"), row.fpg},
                {kCancelNped, row.nped},
                {QStringLiteral(":site"), row.nsite > 0 ? QVariant(row.nsite) : QVariant()},
                {QStringLiteral(":txt"), cutCancelText(text, 70)},
                {QStringLiteral(":v"), MoneyValue(value)},
                {QStringLiteral(":cf"), row.cliforn},
                {QStringLiteral(":cx"), NullIfEmpty(ctx.session().vNCaixa)},
                {QStringLiteral(":fil"), ctx.session().vFilial}});
}

// The refund of a quote: a cash entry out, and the customer's credit (own quotes) or the write-off of
// the site order's open receivables (site orders).
void IncluiEstorno(core::AppContext& ctx, core::Interaction& ui, const PendingRow& row, const QString& tipo,
                   const QString& lista, Money value) {
    // The text depends on tipo: "Parcial" selects the partial-cancel wording, and any other value
    // selects the full-cancel wording. The quote numbers in lista are appended after it.
    db::Connection& db = ctx.db();
    const QString text = (tipo == QLatin1String("Parcial") ? QStringLiteral("Estorno Ref Canc Parcial Orçamento ")
                                                           : QStringLiteral("Estorno Ref Cancelamento Orçamento ")) +
                         lista;
    // The debit entry is written in both branches; only what balances it differs.
    insertRefundCash(db, ctx, row, QStringLiteral("D"), text, value);
    if (row.nsite < 1) {
        // Own quotes (nsite below 1) become customer credit of kind "O". A false return throws, so
        // the caller's transaction is never committed.
        if (!PostPartyCredit(ctx, ui, row.nped, row.cliforn, text, value, QStringLiteral("O")))
            throw std::runtime_error("credit");
    } else {
        // Site orders get a matching credit entry, and every open (baixa 'N') receivable of the
        // customer and site order is set to 'E' with rem and ret zeroed. ObtemSaldoEstorno skips
        // rows marked 'E', so these no longer count as paid.
        insertRefundCash(db, ctx, row, QStringLiteral("C"), text, value);
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E', rem = 0, ret = 0 WHERE cliforn = :cf AND nsite = :s "
                                  "AND baixa = 'N'"),
                   {{QStringLiteral(":cf"), row.cliforn}, {QStringLiteral(":s"), row.nsite}});
    }
}

// Reservations and branch orders: the refund as a cash entry out and a negative receivable.
void directRefund(core::AppContext& ctx, const PendingRow& row, Money refund) {
    // Unlike IncluiEstorno, no credit and no cash entry in; the balancing side is a negative
    // movfin row.
    db::Connection& db = ctx.db();
    const QString text = QStringLiteral("Estorno Ref Cancelamento Orçamento ") + QString::number(row.nped);
    insertRefundCash(db, ctx, row, QStringLiteral("D"), text, refund);
    // Name and account of the payment method; both stay empty when the method is not in fpg, and
    // the empty account is stored as null.
    QString fpgName, conta;
    {
        db::Query q(db, QStringLiteral("SELECT nome, conta FROM fpg WHERE codigo = :c"));
        q.bind(QStringLiteral(":c"), row.fpg).exec();
        if (q.next()) {
            fpgName = q.str(QStringLiteral("nome")).trimmed();
            conta = q.str(QStringLiteral("conta")).trimmed();
        }
    }
    const QDate today = ctx.clock().pegaData();
    const QString obs = core::ReadBaseObs(db);
    // Only method "BR" gets rem and ret set to 0; every other method stores them as null.
    const bool boleto = row.fpg == QLatin1String("BR");
    // Credit-side movfin with negative values and baixa 'N'; for example, a refund of 50.00 is
    // stored as vlpgto and vlvencto of -50.00. The cost centre is one of two fixed codes, chosen
    // by whether the third character of the base obs is "S".
    db.execute(QStringLiteral("INSERT INTO movfin (norc, dtlcto, dtpgto, dtvencto, fpg, dc, vlpgto, vlvencto, baixa, tipo, "
                              "cliforn, descricao, filial, conta, ccusto, rem, ret, caixa) VALUES (:n, :d, :d, :d, :fpg, "
                              "'C', :v, :v, 'N', 'C', :cf, :txt, :fil, :conta, :cc, :rem, :ret, :cx)"),
               {{kCancelNped, row.nped},
                {QStringLiteral(":d"), today},
                {QStringLiteral(":fpg"), row.fpg},
                {QStringLiteral(":v"), MoneyValue(-refund)},
                {QStringLiteral(":cf"), row.cliforn},
                {QStringLiteral(":txt"), cutCancelText(QStringLiteral("ESTORNO REF CANC ORÇAMENTO ") + row.fpg + QLatin1Char(' ') + fpgName, 70)},
                {QStringLiteral(":fil"), ctx.session().vFilial},
                {QStringLiteral(":conta"), NullIfEmpty(conta)},
                {QStringLiteral(":cc"), obs.mid(2, 1) == QLatin1String("S") ? QStringLiteral("03.012") : QStringLiteral("00.01")},
                {QStringLiteral(":rem"), boleto ? QVariant(0) : QVariant()},
                {QStringLiteral(":ret"), boleto ? QVariant(0) : QVariant()},
                {QStringLiteral(":cx"), NullIfEmpty(ctx.session().vNCaixa)}});
}

// qtsep is filled only when the lines come from orc; the other line tables leave it 0.
struct CancelLine {
    int nreg = 0, qtde = 0, qtbaixa = 0, qtsep = 0;
    QString nbook, filial, di, shortn;
    Money prlista, prunit;
};

// table and condition are spliced into the SQL text, so callers pass only fixed strings. Lines
// come in nreg order.
QList<CancelLine> readCancelLines(db::Connection& db, const QString& table, int nped, const QString& condition) {
    db::Query q(db, QStringLiteral("SELECT * FROM %1 WHERE nped = :n AND %2 ORDER BY nreg").arg(table, condition));
    q.bind(kCancelNped, nped).exec();
    QList<CancelLine> out;
    while (q.next()) {
        CancelLine l;
        l.nreg = q.toInt(QStringLiteral("nreg"));
        l.qtde = q.toInt(QStringLiteral("qtde"));
        l.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
        if (table == QLatin1String("orc")) l.qtsep = q.toInt(QStringLiteral("qtsep"));
        l.nbook = q.str(QStringLiteral("nbook"));
        l.filial = q.str(QStringLiteral("filial")).trimmed();
        l.di = q.str(QStringLiteral("di"));
        l.shortn = q.str(QStringLiteral("shortn"));
        l.prlista = q.money(QStringLiteral("prlista"));
        l.prunit = q.money(QStringLiteral("prunit"));
        out.append(l);
    }
    return out;
}

// counter is a column name spliced into the SQL. A negative delta gives stock back, and COALESCE
// lets a null counter start from 0. qtsep is touched only when qtsepDelta is non-zero.
void giveBackStock(core::AppContext& ctx, const QString& nbook, const QString& filial, const QString& counter, int delta,
                int qtsepDelta = 0) {
    db::Connection& db = ctx.db();
    // Counters come from code, never from data.
    QString sql = QStringLiteral("UPDATE estoque SET %1 = COALESCE(%1, 0) + :q").arg(counter);
    db::Params params = {{QStringLiteral(":q"), delta}, {QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}};
    if (qtsepDelta != 0) {
        sql += QStringLiteral(", qtsep = COALESCE(qtsep, 0) + :s");
        params.push_back({QStringLiteral(":s"), qtsepDelta});
    }
    db.execute(sql + QStringLiteral(" WHERE nbook = :b AND filial = :f"), params);
    core::TouchStockRow(ctx, nbook, filial);
}

// "F" when any line of the document has baixa 'F', otherwise "C".
QString cancelFinalStatus(db::Connection& db, const QString& table, int nped) {
    return db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE nped = :n AND baixa = 'F'").arg(table), {{kCancelNped, nped}})
               ? QStringLiteral("F")
               : QStringLiteral("C");
}

// Also stamps dtatual with the current date and time.
void closeCancelledHeader(core::AppContext& ctx, int nped, const QString& status) {
    ctx.db().execute(QStringLiteral("UPDATE ctrped SET env = :e, dtatual = :d WHERE nped = :n"),
                     {{QStringLiteral(":e"), status}, {QStringLiteral(":d"), ctx.clock().pegaDataHora()}, {kCancelNped, nped}});
}

// An open quote is deleted outright (header and lines) and listed in result.deleted, with no
// status. It gets no stock release and no refund text of its own.
void cancelQuote(core::AppContext& ctx, const PendingRow& doc, PendingCancelResult& result) {
    db::Connection& db = ctx.db();
    const QString branch = ctx.session().vFilial;
    if (doc.open()) {
        db.execute(QStringLiteral("DELETE FROM ctrped WHERE nped = :n"), {{kCancelNped, doc.nped}});
        db.execute(QStringLiteral("DELETE FROM orc WHERE nped = :n"), {{kCancelNped, doc.nped}});
        result.deleted.append(doc.nped);
        return;
    }
    // Only reserved lines ('R') are processed; lines already cancelled or finished are left as
    // they are.
    for (const CancelLine& l : readCancelLines(db, QStringLiteral("orc"), doc.nped, QStringLiteral("baixa = 'R'"))) {
        // Example: qtde 10 with qtbaixa 4 gives rest 6, so reserva drops by 6; qtsep 2 also lowers
        // the stock qtsep by 2.
        const int rest = l.qtde - l.qtbaixa;
        giveBackStock(ctx, l.nbook, branch, QStringLiteral("reserva"), -rest, l.qtsep > 0 ? -l.qtsep : 0);
        if (l.qtbaixa > 0) {
            // The invoiced part stays as an invoiced line; the remainder becomes a cancelled line.
            const Money value = core::RoundValue(l.prunit * int64_t(rest), -2);
            // Discount percent against list price; for example, prlista 20 and prunit 15 give
            // 25.0. A zero list price gives 0 instead of dividing by zero.
            const double desconto = l.prlista.isZero() ? 0.0 : (l.prlista - l.prunit).ratio(l.prlista) * 100.0;
            db.execute(QStringLiteral("INSERT INTO orc (nped, nbook, prlista, prunit, di, filial, shortn, baixa, env, qtde, "
                                      "qtbaixa, qtsep, vlvenda, desconto) VALUES (:n, :b, :pl, :pu, :di, :fil, :sh, 'C', 1, "
                                      ":q, 0, 0, :v, :d)"),
                       {{kCancelNped, doc.nped},
                        {QStringLiteral(":b"), l.nbook},
                        {QStringLiteral(":pl"), MoneyValue(l.prlista)},
                        {QStringLiteral(":pu"), MoneyValue(l.prunit)},
                        {QStringLiteral(":di"), NullIfEmpty(l.di)},
                        {QStringLiteral(":fil"), NullIfEmpty(l.filial)},
                        {QStringLiteral(":sh"), NullIfEmpty(l.shortn)},
                        {QStringLiteral(":q"), rest},
                        {QStringLiteral(":v"), MoneyValue(value)},
                        {QStringLiteral(":d"), desconto}});
            // The original line shrinks to its invoiced quantity and becomes 'F'; this is what
            // makes cancelFinalStatus return "F".
            db.execute(QStringLiteral("UPDATE orc SET baixa = 'F', qtde = qtbaixa WHERE nreg = :r"), {{QStringLiteral(":r"), l.nreg}});
        } else {
            // Nothing invoiced: the whole line is marked cancelled in place.
            db.execute(QStringLiteral("UPDATE orc SET baixa = 'C' WHERE nreg = :r"), {{QStringLiteral(":r"), l.nreg}});
        }
        // Demand is released for the remainder only, in the session branch.
        releaseSupplierDemand(db, l.nbook, branch, rest);
    }
    // Taken after the lines: a partly invoiced line counts as invoiced.
    const QString status = cancelFinalStatus(db, QStringLiteral("orc"), doc.nped);
    closeCancelledHeader(ctx, doc.nped, status);
    result.status.insert(doc.nped, status);
}

// table is the mode's line table in lower case ("reserva", "pedfor" or "pedfil").
void cancelOther(core::AppContext& ctx, const PendingMode& mode, const PendingRow& doc, Money refund,
                 PendingCancelResult& result) {
    db::Connection& db = ctx.db();
    const QString table = mode.lineTable.toLower();
    const QString branch = ctx.session().vFilial;
    // An open document keeps its header as 'C', and all its lines get baixa '0' with qtbaixa set
    // to qtde. Stock, demand and refund are not touched.
    if (doc.open()) {
        db.execute(QStringLiteral("UPDATE ctrped SET env = 'C' WHERE nped = :n"), {{kCancelNped, doc.nped}});
        db.execute(QStringLiteral("UPDATE %1 SET baixa = '0', qtbaixa = qtde WHERE nped = :n").arg(table), {{kCancelNped, doc.nped}});
        result.status.insert(doc.nped, QStringLiteral("C"));
        return;
    }
    // Taken before the lines are updated; those updates only set '0', so they cannot change
    // whether an 'F' line exists.
    const QString status = cancelFinalStatus(db, table, doc.nped);
    // Only lines with no baixa yet are processed.
    for (const CancelLine& l : readCancelLines(db, table, doc.nped, QStringLiteral("(baixa IS NULL OR baixa = '')"))) {
        const int rest = l.qtde - l.qtbaixa;
        if (mode.branchOrder()) {
            // A sent branch order counted its lines as ordered here and reserved them in the supplying
            // branch: both are given back.
            giveBackStock(ctx, l.nbook, branch, QStringLiteral("qtped"), -rest);
            // For branch orders, the party code (cliforn) is used as the filial of the supplying
            // branch.
            giveBackStock(ctx, l.nbook, doc.cliforn, QStringLiteral("reserva"), -rest);
        } else if (mode.reservation()) {
            giveBackStock(ctx, l.nbook, branch, QStringLiteral("reserva"), -rest);
        }
        db.execute(QStringLiteral("UPDATE %1 SET baixa = '0' WHERE nreg = :r").arg(table), {{QStringLiteral(":r"), l.nreg}});
        // Reservations release the line's whole qtde from pedfor in the session branch.
        if (mode.reservation()) releaseSupplierDemand(db, l.nbook, branch, l.qtde);
    }
    closeCancelledHeader(ctx, doc.nped, status);
    result.status.insert(doc.nped, status);
    // result.refund stays zero when no refund is booked.
    if (RefundBooked(doc, refund)) {
        directRefund(ctx, doc, refund);
        result.refund = refund;
    }
}

}  // namespace

// All demand rows are read before any update or delete runs. Example: rows with qtde 3 and 5 and
// quantity 6 delete the first row and reduce the second to 2. A quantity of 0 or less changes
// nothing.
void releaseSupplierDemand(db::Connection& db, const QString& nbook, const QString& filial, int quantity) {
    db::Query q(db, QStringLiteral("SELECT nreg, qtde FROM pedfor WHERE nbook = :b AND nped = 0 AND filial = :f ORDER BY nreg"));
    q.bind({{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}}).exec();
    QList<QPair<int, int>> demand;
    while (q.next()) demand.append({q.toInt(QStringLiteral("nreg")), q.toInt(QStringLiteral("qtde"))});
    for (const auto& [nreg, qtde] : demand) {
        if (quantity <= 0) break;
        // An exact match falls through: the row is deleted, quantity becomes 0, and the next pass
        // stops.
        if (quantity < qtde) {
            db.execute(QStringLiteral("UPDATE pedfor SET qtde = qtde - :q WHERE nreg = :r"),
                       {{QStringLiteral(":q"), quantity}, {QStringLiteral(":r"), nreg}});
            break;
        }
        quantity -= qtde;
        db.execute(QStringLiteral("DELETE FROM pedfor WHERE nreg = :r"), {{QStringLiteral(":r"), nreg}});
    }
}


// Matches either the full name or its first 10 characters.
bool IsSalesAppCreator(const QString& usuario) {
    return usuario == kSalesAppCreator || usuario == kSalesAppCreator.left(10);
}

// Checks run in order and the first message wins. The separated-items check applies to open quotes
// too; the other checks apply only to documents that are no longer open.
QString PendingCancelRefusal(core::AppContext& ctx, const PendingMode& mode, const PendingRow& row) {
    if (row.env == QLatin1String("F") || row.env == QLatin1String("C"))
        return QStringLiteral("Pedidos finalizados não podem ser excluídos ou cancelados.");
    if (!row.open() && row.nsite > 0 && !IsSalesAppCreator(row.usuario))
        return QStringLiteral("Pedidos do site não podem ser excluídos ou cancelados .");
    if (!row.open() && mode.supplierOrder()) return QStringLiteral("Cancele este pedido em Pedidos ao Fornecedor/Pendências");
    if (mode.quote() && Tem_ItSeparado(ctx, row))
        return QStringLiteral("Pedidos com itens separados. Para cancelar retire os itens na expedição");
    if (mode.quote() && row.usuario == kBookInfoCreator && !row.open())
        return QStringLiteral("Entre no orçamento e cancele os itens individualmente");
    return {};
}

Money ObtemSaldoEstorno(core::AppContext& ctx, const PendingRow& row) {
    // A document without a payment method has nothing to refund.
    if (row.fpg.isEmpty()) return Money();
    db::Connection& db = ctx.db();
    // Credits received for the key that were not written off ('E').
    const QString paidSql = QStringLiteral("SELECT SUM(vlpgto) FROM movfin WHERE norc = :k AND dc = 'C' AND baixa <> 'E'");
    qint64 key = row.nped;
    // The receivables are looked up by the outside document number when it is numeric, falling
    // back to the nped when nothing is found under it.
    const bool byDocument = numericOutsideDocument(row, &key);
    QVariant paid = db.scalar(paidSql, {{QStringLiteral(":k"), key}});
    if (byDocument && paid.isNull()) paid = db.scalar(paidSql, {{QStringLiteral(":k"), row.nped}});
    if (paid.isNull()) return Money();
    // Example: 300.00 paid, with lines not cancelled worth qtbaixa × prunit = 2 × 50.00, gives
    // 200.00.
    const QVariant invoiced = db.scalar(
        QStringLiteral("SELECT SUM(qtbaixa * prunit) FROM orc WHERE (nped = :n) AND (baixa NOT IN ('C', 'E'))"), {{kCancelNped, row.nped}});
    return Money::fromVariant(paid) - Money::fromVariant(invoiced);
}

bool Tem_ItSeparado(core::AppContext& ctx, const PendingRow& row) {
    // With an outside document number, sums qtsep over every quote that shares it; a null sum
    // converts to 0 with toInt.
    const QVariant sep =
        row.ndocto.isEmpty()
            ? ctx.db().scalar(QStringLiteral("SELECT SUM(qtsep) FROM orc WHERE nped = :n"), {{kCancelNped, row.nped}})
            : ctx.db().scalar(QStringLiteral("SELECT SUM(qtsep) FROM orc WHERE nped IN (SELECT nped FROM ctrped WHERE ndocto = :d)"),
                              {{QStringLiteral(":d"), row.ndocto}});
    return sep.toInt() > 0;
}

PendingListQuery RelatedQuotesQuery(core::AppContext& ctx, const PendingRow& row) {
    PendingListQuery q;
    // Same columns as the pending list, but with an inner join and customers only (cf.tipo 'C').
    q.sql = QStringLiteral(
        "SELECT ped.nped, ped.op, ped.travapr, ped.cliforn, cf.nome, cf.estado, ped.fpg, ped.dtped, ped.vlped, ped.env, "
        "ped.narq, ped.vendedor, ped.usuario, ped.transp, ped.conf, ped.parc, ped.vloutros, ped.vlacess, ped.nsite, "
        "ped.stsite, ped.ndocto, ped.compl, ped.validade, ped.autoriza, ped.dtautoriza, ped.entrega, ped.instituicao, "
        "ped.aluno, ped.priori FROM ctrped ped INNER JOIN cliforn cf ON ped.cliforn = cf.codigo");
    if (row.ndocto.isEmpty()) {
        q.sql += QStringLiteral(" WHERE ped.nped = :n AND cf.tipo = 'C'");
        q.params = {{kCancelNped, row.nped}};
    } else {
        q.sql += QStringLiteral(" WHERE ped.ndocto = :d AND ped.cliforn = :cf AND cf.tipo = 'C' AND ped.filial = :fil "
                                "ORDER BY ped.nped");
        q.params = {{QStringLiteral(":d"), row.ndocto}, {QStringLiteral(":cf"), row.cliforn}, {QStringLiteral(":fil"), ctx.session().vFilial}};
    }
    return q;
}

bool RefundBooked(const PendingRow& row, Money refund) {
    // Zero or negative refunds are never booked.
    return refund > Money() && row.fpg != QLatin1String("EV") && row.fpg != QLatin1String("EX");
}

void WritePendingCancelAudit(core::AppContext& ctx, const PendingMode& mode, const PendingRow& row, const QString& reason) {
    // The event is "CANC" plus the line table in upper case, for example "CANCORC" for quotes.
    core::WriteAuditEvent(ctx, QStringLiteral("CANC") + mode.lineTable.toUpper(), QStringLiteral("C"), row.cliforn, QString(),
                          reason, row.nped, QString(), QString());
}

PendingCancelResult CancelPendingDocuments(core::AppContext& ctx, core::Interaction& ui, const PendingMode& mode,
                                           const PendingRow& row, const QList<PendingRow>& documents, Money refund) {
    PendingCancelResult result;
    // Commit happens only when every step below returns; any exception skips it.
    db::Transaction tx(ctx.db());
    if (mode.quote()) {
        QStringList numbers;
        bool anySent = false;
        for (const PendingRow& doc : documents) {
            numbers << QString::number(doc.nped);
            // A refund is considered only when at least one quote was sent. It uses the selected
            // row's data for every document, and the numbers are listed as, for example,
            // "101,102".
            anySent = anySent || !doc.open();
            cancelQuote(ctx, doc, result);
        }
        if (anySent && RefundBooked(row, refund)) {
            IncluiEstorno(ctx, ui, row, QStringLiteral("Total"), numbers.join(QLatin1Char(',')), refund);
            result.refund = refund;
        }
    } else {
        // Other kinds cancel just the row; documents is not used.
        cancelOther(ctx, mode, row, refund, result);
    }
    tx.commit();
    return result;
}

Money EstornoParcial(core::AppContext& ctx, core::Interaction& ui, const PendingRow& row, Money requested) {
    // Example: a balance of 200.00 minus reserved goods still to invoice (3 × 40.00 = 120.00)
    // leaves 80.00; a request of 100.00 then books 80.00.
    Money balance = ObtemSaldoEstorno(ctx, row);
    if (balance > Money()) {
        const QVariant toInvoice = ctx.db().scalar(
            QStringLiteral("SELECT SUM((qtde - qtbaixa) * prunit) FROM orc WHERE (nped = :n) AND (baixa = 'R')"), {{kCancelNped, row.nped}});
        balance -= Money::fromVariant(toInvoice);
    }
    if (balance <= Money()) return Money();
    const Money amount = std::min(balance, requested);
    // Methods "EV" and "EX" book nothing and return 0.
    if (!RefundBooked(row, amount)) return Money();
    {
        // The transaction covers only the booking; the audit row is written after the commit.
        db::Transaction tx(ctx.db());
        IncluiEstorno(ctx, ui, row, QStringLiteral("Parcial"), QString::number(row.nped), amount);
        tx.commit();
    }
    WritePendingCancelAudit(ctx, PendingModeOf(QStringLiteral("Orçamento")), row,
                            QStringLiteral("Estorno Ref Canc Parcial Orçamento ") + QString::number(row.nped));
    return amount;
}

}  // namespace zc::orders
