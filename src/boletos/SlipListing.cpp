/*
 * Lists slip receivables for the slip listing with one SQL query built from the criteria:
 * receivables joined to their fiscal document, with the customer's name taken by a subquery. Each
 * row is read into a listing row. For each grouped slip, a second query then fills the list of
 * grouped fiscal documents. The period is half-open: rows run from c.first up to, but not
 * including, the day after c.last.
 */
#include "boletos/SlipListing.h"

#include "core/UserMessageError.h"
#include "platform/db/Query.h"

namespace zc::boletos {

QList<SlipListingRow> ListSlips(db::Connection& db, const SlipListingCriteria& c) {
    // Status 2 adds "nf IS NULL OR nf = 0", so the LEFT JOIN finds no fiscal document and
    // n.dtemissao is null, which a date-of-issue filter can never match. With withoutSlip the date
    // column is always fin.dtlcto, so the refusal does not apply there.
    if (c.status == 2 && c.dateKind == 2 && !c.withoutSlip) throw core::UserMessageError(kMsgStatus2PorNF);
    // The period's last day is taken whole, also for the fiscal document's date and time of issue.
    QString sql = QStringLiteral(
        "SELECT fin.*, n.dtemissao, (SELECT nome FROM cliforn WHERE codigo = fin.cliforn AND tipo = 'C') AS nome "
        "FROM movfin fin ");
    // Status 1 drops receivables without a matching fiscal document. Statuses 0 and 2 keep them,
    // with n.dtemissao null.
    sql += c.status == 1 ? QStringLiteral("INNER JOIN nfiscal n ON (fin.nf = n.nf AND fin.nped = n.nped) ")
                         : QStringLiteral("LEFT JOIN nfiscal n ON (fin.nf = n.nf AND fin.nped = n.nped) ");
    if (c.withoutSlip) {
        sql += QStringLiteral("WHERE fin.dtlcto >= :a AND fin.dtlcto < :b AND fin.fpg = 'BR' AND COALESCE(fin.nrobanco, '') = '' ");
    } else {
        // dateKind is clamped to 0..2, so for example 5 filters on n.dtemissao and -1 on
        // fin.dt_docto.
        static const char* const kColumns[] = {"fin.dt_docto", "fin.dtlcto", "n.dtemissao"};
        sql += QStringLiteral("WHERE ") + QString::fromLatin1(kColumns[qBound(0, c.dateKind, 2)]) +
               QStringLiteral(" >= :a AND ") +
               QString::fromLatin1(kColumns[qBound(0, c.dateKind, 2)]) + QStringLiteral(" < :b AND fin.fpg = 'BR' AND COALESCE(fin.nrobanco, '') <> '' ");
    }
    sql += QStringLiteral("AND fin.baixa <> 'E' AND fin.filial = :fil ");
    // If c.last is the 31st, :b is the next day, and "< :b" keeps every time of the 31st.
    db::Params p{{QStringLiteral(":a"), c.first}, {QStringLiteral(":b"), c.last.addDays(1)}, {QStringLiteral(":fil"), c.filial}};
    if (!c.cliente.trimmed().isEmpty()) {
        sql += QStringLiteral("AND fin.cliforn = :cf ");
        p.push_back({QStringLiteral(":cf"), c.cliente.trimmed()});
    }
    // Status 2 is ordered by posting date; the others by customer name, then slip number.
    sql += c.status == 2 ? QStringLiteral("AND (fin.nf IS NULL OR fin.nf = 0) ORDER BY fin.dtlcto, fin.nreg")
                         : QStringLiteral("ORDER BY nome, fin.nrobanco, fin.nreg");
    db::Query q(db, sql);
    q.bind(p).exec();
    QList<SlipListingRow> out;
    while (q.next()) {
        SlipListingRow r;
        r.slip = ReadSlipRow(q, true);
        r.vlvencto = q.money(QStringLiteral("vlvencto"));
        out << r;
    }
    // The main query is finished before the per-row group queries open on the same connection.
    q.finish();
    for (SlipListingRow& r : out) {
        // A grupo of zero or less means the slip is not grouped, and groupNfs stays empty.
        if (r.slip.grupo <= 0) continue;
        db::Query g(db, QStringLiteral("SELECT nf FROM agrfin WHERE grupo = :g ORDER BY nreg"));
        g.bind(QStringLiteral(":g"), r.slip.grupo).exec();
        QStringList nfs;
        while (g.next()) nfs << g.str(QStringLiteral("nf"));
        r.groupNfs = QStringLiteral("NFs Agrupadas: ") + nfs.join(QStringLiteral(", "));
    }
    return out;
}

}  // namespace zc::boletos
