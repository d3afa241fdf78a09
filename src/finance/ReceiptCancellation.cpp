/*
 * Lists, labels and cancels settlement receipts. FindReceipts queries ctrrec, joined to its
 * customer, within the session branch. ReceiptNumberLabel formats the number that is shown.
 * CancelReceipt checks the receipt, its link to the payment rows, the closing of the register and
 * a reason, in that order, and writes nothing until all of them pass. It then reads the receipt's
 * recibos lines and reverses each one inside one transaction: payment lines (dc 'C') put money
 * back out of the cash, credit lines are spent again, and instalment lines are reopened.
 */
#include "finance/ReceiptCancellation.h"

#include "core/AppContext.h"
#include "core/Interaction.h"
#include "core/NumberCounter.h"
#include "core/OperationLogs.h"
#include "finance/CashRegister.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/types/Money.h"

namespace zc::finance {

namespace {

// Caption of the confirmation and the closing message; the other warnings use "Atenção!".
const QString kRcCaption = QStringLiteral("Cancelamento de Recibo");

// One recibos row as the cancellation reads it; nregFin names the movfin row, or the credcl row
// for a CL line that is not a payment line.
struct RcLine {
    QString dc, tipo, ndocto, filial, cliente;
    Money valor, valorpg, juros, desconto;
    int nregFin = 0;
};

}  // namespace

// A receipt number above zero is the only filter besides the branch; otherwise the customer is
// optional and the dates are an inclusive range on dtcad. Only customers (k.tipo 'C') are listed.
report::RowSet FindReceipts(core::AppContext& ctx, const ReceiptFilter& f) {
    QString sql = QStringLiteral(
        "SELECT r.recibo, r.dtcad, r.cliente, r.descricao, k.nome, r.valor, r.usuario, r.dtcanc, r.uscanc "
        "FROM ctrrec r JOIN cliforn k ON r.cliente = k.codigo AND k.tipo = 'C' WHERE r.filial = :f");
    // The branch is always the session's, whatever the filter holds.
    db::Params p{{QStringLiteral(":f"), ctx.session().vFilial}};
    if (f.recibo > 0) {
        sql += QStringLiteral(" AND r.recibo = :r");
        p.emplace_back(QStringLiteral(":r"), f.recibo);
    } else {
        if (!f.customer.isEmpty()) {
            sql += QStringLiteral(" AND r.cliente = :c");
            p.emplace_back(QStringLiteral(":c"), f.customer);
        }
        sql += QStringLiteral(" AND r.dtcad >= :a AND r.dtcad <= :b");
        p.emplace_back(QStringLiteral(":a"), f.from);
        p.emplace_back(QStringLiteral(":b"), f.to);
    }
    sql += QStringLiteral(" ORDER BY r.recibo");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

QString ReceiptNumberLabel(int recibo, bool cancelled) {
    // Pads to four digits with zeros, so 7 gives "Número: 0007"; a number with more digits is
    // shown whole.
    const QString n = QStringLiteral("Número: ") + QStringLiteral("%1").arg(recibo, 4, 10, QLatin1Char('0'));
    return cancelled ? QStringLiteral("RECIBO CANCELADO!          ") + n : n;
}

CancelOutcome CancelReceipt(core::AppContext& ctx, int recibo, core::Interaction& ui,
                            const std::function<QString()>& askReason) {
    db::Connection& db = ctx.db();
    const core::Session& s = ctx.session();
    db::Query h(db, QStringLiteral("SELECT cliente, descricao, uscanc FROM ctrrec WHERE recibo = :r"));
    h.bind(QStringLiteral(":r"), recibo).exec();
    // A number not found in ctrrec ends as OldReceipt with no message.
    if (!h.next()) return CancelOutcome::OldReceipt;
    const QString customer = h.str(QStringLiteral("cliente")).trimmed();
    const QString description = h.str(QStringLiteral("descricao"));
    // A non-empty uscanc marks the receipt as cancelled; the update at the end sets it.
    if (!h.str(QStringLiteral("uscanc")).trimmed().isEmpty()) {
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("Recibo já cancelado!"));
        return CancelOutcome::AlreadyCancelled;
    }
    const db::Params byReceipt{{QStringLiteral(":r"), recibo}};
    // The first payment line's nreg_fin. A missing or null value converts to 0, so the receipt is
    // refused as too old to be reversed.
    const int firstLink = db.scalar(QStringLiteral("SELECT nreg_fin FROM recibos WHERE recibo = :r AND dc = 'C' "
                                                   "ORDER BY nreg LIMIT 1"),
                                    byReceipt)
                              .toInt();
    if (firstLink <= 0) {
        ui.inform(QStringLiteral("Atenção!"), QStringLiteral("Recibo criado antes da versão 4.01.60 não pode ser cancelado!"));
        return CancelOutcome::OldReceipt;
    }
    if (!ui.ask(kRcCaption, QStringLiteral("Você irá cancelar este recibo, estornando todas as baixas. Continuar?")))
        return CancelOutcome::Declined;

    // The closing that took the payments in: a confirmed one is changed only by an administrator who
    // says so (a pending one is still open to changes).
    db::Query c(db, QStringLiteral("SELECT m.nfecha, m.caixa, m.filial FROM movfin m WHERE m.nfecha > 0 AND m.nreg IN "
                                   "(SELECT nreg_fin FROM recibos WHERE recibo = :r AND dc = 'C') ORDER BY m.nfecha LIMIT 1"));
    // Takes the lowest closing number above zero among the receipt's payment rows; when none of
    // them is in a closing, the register check is skipped.
    c.bind(byReceipt).exec();
    if (c.next()) {
        const bool closed = db.exists(QStringLiteral("SELECT 1 FROM ctrcx WHERE filial = :f AND caixa = :c AND nfecha = :n "
                                                     "AND fechado = 1"),
                                      {{QStringLiteral(":f"), c.str(QStringLiteral("filial"))},
                                       {QStringLiteral(":c"), c.str(QStringLiteral("caixa"))},
                                       {QStringLiteral(":n"), c.toInt(QStringLiteral("nfecha"))}});
        if (closed) {
            // Without administrator rights a confirmed closing stops the cancellation; an
            // administrator must still confirm.
            if (!UserIsAdmin(ctx)) {
                ui.inform(QStringLiteral("Atenção!"),
                          QStringLiteral("O Caixa que inclui este pedido já foi fechado e não pode mais ser alterado"),
                          core::Interaction::Icon::Error);
                return CancelOutcome::ClosedRegister;
            }
            if (!ui.ask(QStringLiteral("Atenção!"), QStringLiteral("O Caixa deste pedido já foi fechado. Continuar a operação?")))
                return CancelOutcome::ClosedRegister;
        }
    }
    // A missing callback or a blank answer returns NoReason before any write.
    const QString reason = askReason ? askReason().trimmed() : QString();
    if (reason.isEmpty()) return CancelOutcome::NoReason;

    QList<RcLine> lines;
    {
        // Lines come grouped by dc and by nreg within each group, so the reversals run in that
        // order.
        db::Query q(db, QStringLiteral("SELECT dc, tipo, ndocto, filial, cliente, valor, valorpg, juros, desconto, nreg_fin "
                                       "FROM recibos WHERE recibo = :r ORDER BY dc, nreg"));
        q.bind(byReceipt).exec();
        while (q.next()) {
            RcLine l;
            l.dc = q.str(QStringLiteral("dc"));
            l.tipo = q.str(QStringLiteral("tipo"));
            l.ndocto = q.str(QStringLiteral("ndocto"));
            l.filial = q.str(QStringLiteral("filial"));
            l.cliente = q.str(QStringLiteral("cliente"));
            l.valor = q.money(QStringLiteral("valor"));
            l.valorpg = q.money(QStringLiteral("valorpg"));
            l.juros = q.money(QStringLiteral("juros"));
            l.desconto = q.money(QStringLiteral("desconto"));
            l.nregFin = q.toInt(QStringLiteral("nreg_fin"));
            lines << l;
        }
    }

    const QDate today = ctx.clock().pegaData();
    // Every write below is made through tx and is kept only by the commit at the end.
    db::Transaction tx(db);
    // Writes one cash entry dated today (also as its due date) for the session's register, with
    // the line's form, document, customer and branch; the text is cut to 70 characters.
    auto cash = [&](const RcLine& l, const QString& dc, const QString& text, Money value) {
        db.execute(QStringLiteral("INSERT INTO caixa (dc, data, dtvencto, fpg, descricao, ndocto, valor, cliforn, caixa, filial) "
                                  "VALUES (:dc, :d, :dv, :fpg, :desc, :doc, :v, :c, :cx, :f)"),
                   {{QStringLiteral(":dc"), dc}, {QStringLiteral(":d"), today}, {QStringLiteral(":dv"), today},
                    {QStringLiteral(":fpg"), l.tipo}, {QStringLiteral(":desc"), text.left(70)},
                    {QStringLiteral(":doc"), l.ndocto}, {QStringLiteral(":v"), QVariant::fromValue(value)},
                    {QStringLiteral(":c"), l.cliente}, {QStringLiteral(":cx"), s.vNCaixa}, {QStringLiteral(":f"), l.filial}});
    };
    for (const RcLine& l : lines) {
        if (l.dc == QLatin1String("C")) {
            // The amount the payment brought in goes out of the cash as a debit.
            cash(l, QStringLiteral("D"), QStringLiteral("Cancelamento ") + description, l.valor);
            // The payment row goes: the money it stood for was given back.
            db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E' WHERE nreg = :n"), {{QStringLiteral(":n"), l.nregFin}});
            // A payment made with customer credit gives that credit back as a new open credcl row,
            // numbered from the credcl counter, with nothing yet used.
            if (l.tipo == QLatin1String("CL")) {
                const int nreg = core::TakeNextNumber(db, QStringLiteral("credcl"), QStringLiteral("credcl"), QStringLiteral("nreg"));
                db.execute(QStringLiteral("INSERT INTO credcl (nreg, cliforn, dtped, credito, vlbaixa, descricao, baixa, usuario, "
                                          "filial) VALUES (:n, :c, :d, :v, 0, :desc, 'N', :u, :f)"),
                           {{QStringLiteral(":n"), nreg}, {QStringLiteral(":c"), l.cliente}, {QStringLiteral(":d"), today},
                            {QStringLiteral(":v"), QVariant::fromValue(l.valor)},
                            {QStringLiteral(":desc"), QStringLiteral("Ref. Cancelamento do Recibo ") + QString::number(recibo)},
                            {QStringLiteral(":u"), s.vUsuario}, {QStringLiteral(":f"), s.vFilial}});
            }
        } else if (l.tipo == QLatin1String("CL")) {
            // A credit line that is not a payment marks its credcl row as fully used: vlbaixa
            // becomes the whole credit.
            db.execute(QStringLiteral("UPDATE credcl SET baixa = 'S', vlbaixa = credito WHERE nreg = :n"),
                       {{QStringLiteral(":n"), l.nregFin}});
        } else {
            // Interest is reversed as a credit entry and discount as a debit entry, each only when
            // above zero. For example, a partly paid instalment with 60 still open and 40 paid now
            // holds 100 again and is open.
            if (l.juros > Money()) cash(l, QStringLiteral("C"), QStringLiteral("Cancelamento de Juros"), l.juros);
            if (l.desconto > Money()) cash(l, QStringLiteral("D"), QStringLiteral("Cancelamento de Desconto"), l.desconto);
            // A partly paid instalment stayed open with the rest: the part paid is owed again. A settled
            // one is simply reopened with its amounts.
            db.execute(QStringLiteral("UPDATE movfin SET vlvencto = CASE WHEN baixa = 'N' THEN vlvencto + :p ELSE vlvencto END, "
                                      "vlpgto = CASE WHEN baixa = 'N' THEN vlpgto + :p2 ELSE vlpgto END, baixa = 'N' "
                                      "WHERE nreg = :n"),
                       {{QStringLiteral(":p"), QVariant::fromValue(l.valorpg)},
                        {QStringLiteral(":p2"), QVariant::fromValue(l.valorpg)}, {QStringLiteral(":n"), l.nregFin}});
        }
    }
    // Stamping the date and user is what makes a later attempt stop as already cancelled.
    db.execute(QStringLiteral("UPDATE ctrrec SET dtcanc = :d, uscanc = :u WHERE recibo = :r"),
               {{QStringLiteral(":d"), today}, {QStringLiteral(":u"), s.vUsuario}, {QStringLiteral(":r"), recibo}});
    // The reason fills both text fields of the audit event, with the receipt number and the
    // customer.
    core::WriteAuditEvent(ctx, QStringLiteral("CANCREC"), QStringLiteral("C"), customer, reason, reason, recibo, QString(),
                          QString());
    tx.commit();
    // The success message comes only after the commit.
    ui.inform(kRcCaption, QStringLiteral("Recibo Cancelado e Baixas estornadas!"), core::Interaction::Icon::Information);
    return CancelOutcome::Done;
}

}  // namespace zc::finance
