/*
 * Withdraws an issued slip and builds the warning shown before a cancellation. CancelQuestion and
 * CancelSlip both treat a row with grupo of 1 or more and at least one GroupMember as grouped, and
 * every other row as a plain slip. groupReceivable reads the group's own receivable for its slip
 * number, due date, discount and document. CancelSlip runs every change in one transaction, which
 * is committed only at the end.
 */
#include "boletos/SlipCancellation.h"

#include "boletos/OrderSlips.h"
#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "boletos/SlipTexts.h"

namespace zc::boletos {

namespace {

// found stays false when the group has no receivable with this nreg, and the other fields then
// keep their defaults.
struct GroupReceivable {
    bool found = false;
    QString nrobanco, ndocto, cliforn, filial;
    QDate dtpgto;
    Money vldesc, vlpgto;
};

GroupReceivable groupReceivable(db::Connection& db, const SlipRow& row) {
    db::Query q(db, QStringLiteral("SELECT nrobanco, ndocto, cliforn, filial, dtpgto, vldesc, vlpgto FROM movfin "
                                   "WHERE grupo = :g AND nreg = :r"));
    q.bind(QStringLiteral(":g"), row.grupo).bind(QStringLiteral(":r"), row.nreg).exec();
    GroupReceivable g;
    if (!q.next()) return g;
    g.found = true;
    g.nrobanco = q.str(QStringLiteral("nrobanco"));
    g.ndocto = q.str(QStringLiteral("ndocto"));
    g.cliforn = q.str(QStringLiteral("cliforn"));
    g.filial = q.str(QStringLiteral("filial"));
    g.dtpgto = q.date(QStringLiteral("dtpgto"));
    g.vldesc = q.money(QStringLiteral("vldesc"));
    g.vlpgto = q.money(QStringLiteral("vlpgto"));
    return g;
}

}  // namespace

QList<SlipRow> FindIssuedSlips(db::Connection& db, const SlipSearch& search) {
    return FindSlips(db, search, SlipListKind::Issued, QString());
}

QString CancelQuestion(db::Connection& db, const SlipRow& row) {
    // A grouped slip returns only the group text, even when it was also sent to the bank.
    if (row.grupo >= 1) {
        const QList<GroupMember> members = GroupMembers(db, row.grupo);
        if (!members.isEmpty()) {
            QString t = QStringLiteral("\rATENÇÃO! Boleto com pedidos/notas agrupadas!\r\r");
            Money total;
            for (const GroupMember& m : members) {
                t += QStringLiteral("Pedido: %1  Nota Fiscal: %2 Valor: %3").arg(m.nped).arg(m.nf).arg(SlipAmount(m.vlpgto));
                // An instalment above zero adds "Parc" and its number; "00", blank or non-numeric
                // text adds only the line break.
                t += m.compl_.toInt() > 0 ? QStringLiteral("  Parc ") + m.compl_ + u'\r' : QStringLiteral("\r");
                total += m.vlpgto;
            }
            const GroupReceivable g = groupReceivable(db, row);
            // The value shown is the sum of the members' vlpgto, not the receivable's own value;
            // the discounted value follows only when vldesc is above zero.
            t += QStringLiteral("Boleto: %1 Vencto: %2 Valor: %3")
                     .arg(g.nrobanco, g.dtpgto.toString(QStringLiteral("dd/MM/yy")), SlipAmount(total));
            if (g.vldesc > Money())
                t += QStringLiteral(" - Desc: %1 = %2").arg(SlipAmount(g.vldesc), SlipAmount(g.vlpgto));
            t += QStringLiteral("\r\rIMPORTANTE: Será necessário gerar novo boleto com as notas acima\re cancelar o boleto "
                                "anterior no banco, se registrado.\r\r");
            return t;
        }
    }
    // A slip already sent to the bank stays registered there: cancelling it here does not stop a payment.
    if (row.remBanco)
        return QStringLiteral("Este boleto já foi enviado ao banco em arquivo de remessa. Cancele-o também junto ao banco.\r\r");
    return {};
}

void CancelSlip(core::AppContext& ctx, const SlipRow& row) {
    db::Connection& db = ctx.db();
    db::Transaction tx(db);
    const QList<GroupMember> members = row.grupo >= 1 ? GroupMembers(db, row.grupo) : QList<GroupMember>();
    if (!members.isEmpty()) {
        const QString list = SlipCopyColumns(db).join(QStringLiteral(", "));
        // The members come back as new open receivables with their stored values.
        db.execute(QStringLiteral("INSERT INTO movfin (%1) SELECT %1 FROM agrfin WHERE grupo = :g ORDER BY nreg").arg(list),
                   {{QStringLiteral(":g"), row.grupo}});
        const GroupReceivable g = groupReceivable(db, row);
        // Only the discount entries booked for this group's slip: same document, customer and branch.
        if (g.found && g.vldesc > Money() && !g.ndocto.trimmed().isEmpty())
            db.execute(QStringLiteral("DELETE FROM caixa WHERE ndocto = :d AND valor < 0 AND cliforn = :cf AND filial = :fil"),
                       {{QStringLiteral(":d"), g.ndocto}, {QStringLiteral(":cf"), g.cliforn}, {QStringLiteral(":fil"), g.filial}});
        // Only rows still open (baixa 'N') are written off, so settled rows of the group keep
        // their state.
        db.execute(QStringLiteral("UPDATE movfin SET baixa = 'E' WHERE grupo = :g AND baixa = 'N'"), {{QStringLiteral(":g"), row.grupo}});
        db.execute(QStringLiteral("DELETE FROM agrfin WHERE grupo = :g"), {{QStringLiteral(":g"), row.grupo}});
    } else {
        // The receivable loses its slip columns and stays open. With no write-off date and no
        // collection flag, it then shows again in the non-collection list of FindInstalments.
        db.execute(QStringLiteral("UPDATE movfin SET nrobanco = NULL, banco = NULL, rem_banco = NULL, ndocto = NULL WHERE nreg = :r"),
                   {{QStringLiteral(":r"), row.nreg}});
    }
    tx.commit();
}

}  // namespace zc::boletos
