/*
 * Builds the SQL behind the branch's cash listings and runs it through report::RowSet or a scalar
 * read, binding the session's branch to most statements. Optional filters are appended through
 * rpAdd, which keeps each SQL fragment and its bound value together. Most functions only read.
 * RunBalanceAudit is the one writer: it rebuilds sdcli inside a transaction from three
 * per-customer sums, and BalanceAuditRows reads that table back, so it shows whatever the last
 * audit run left there.
 */
#include "finance/CashReports.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QHash>

namespace zc::finance {

namespace {

// The sales operation codes as a literal SQL list, spliced into the text rather than bound;
// MapaVendas uses it in both its rows and its count, so the two agree on what a sale is.
const QString kRpSalesOps = QStringLiteral("('2', 'I', 'L', '4', 'N', '0')");

// A statement over a period (:a to :b) of the session's branch (:f).
report::RowSet rpPeriodRows(core::AppContext& ctx, const QString& sql, const QDate& from, const QDate& to) {
    // Binds the period to :a and :b and the session's branch to :f, so each statement passed here
    // has to name its placeholders that way.
    return report::RowSet::fromSql(ctx.db(), sql,
                                   {{QStringLiteral(":a"), from}, {QStringLiteral(":b"), to}, {QStringLiteral(":f"), ctx.session().vFilial}});
}

// Appends the condition and pushes its parameter in one call, so a placeholder never appears
// without its value and a skipped filter leaves neither behind.
void rpAdd(QString* sql, db::Params* p, const QString& fragment, const QString& name, const QVariant& value) {
    *sql += fragment;
    p->emplace_back(name, value);
}

}  // namespace

// Each filter is added only when set, so an invalid date, an empty register or group, or a closing
// of zero or less widens the sum; with no valid date, every posting date is summed.
Money Faturamento(core::AppContext& ctx, const QDate& date, const QString& caixa, int nfecha, const QString& cgr) {
    // Only the branch's own orders: the daily movement of one branch shows its own billing.
    QString sql = QStringLiteral("SELECT SUM(f.vlpgto) FROM movfin f JOIN ctr c ON c.nped = f.nped WHERE f.dc = 'C' "
                                 "AND COALESCE(f.baixa, '') <> 'E' AND f.filial = :filial");
    db::Params p{{QStringLiteral(":filial"), ctx.session().vFilial}};
    if (date.isValid()) rpAdd(&sql, &p, QStringLiteral(" AND f.dtlcto = :d"), QStringLiteral(":d"), date);
    if (!caixa.isEmpty()) rpAdd(&sql, &p, QStringLiteral(" AND c.caixa = :c"), QStringLiteral(":c"), caixa);
    if (!cgr.isEmpty()) rpAdd(&sql, &p, QStringLiteral(" AND c.cgr = :g"), QStringLiteral(":g"), cgr);
    if (nfecha > 0) rpAdd(&sql, &p, QStringLiteral(" AND f.nfecha = :n"), QStringLiteral(":n"), nfecha);
    return Money::fromVariant(ctx.db().scalar(sql, p));
}

SalesMap MapaVendas(core::AppContext& ctx, const QDate& date, const QString& caixa, const QString& cgr) {
    // The shared WHERE text, built once for the rows and the count below; the same Params serve
    // both statements because cond holds every placeholder either one uses.
    QString cond = QStringLiteral(" WHERE c.dtped = :d AND c.op IN ") + kRpSalesOps + QStringLiteral(" AND c.filial = :filial");
    db::Params p{{QStringLiteral(":d"), date}, {QStringLiteral(":filial"), ctx.session().vFilial}};
    if (!caixa.isEmpty()) rpAdd(&cond, &p, QStringLiteral(" AND c.caixa = :c"), QStringLiteral(":c"), caixa);
    if (!cgr.isEmpty()) rpAdd(&cond, &p, QStringLiteral(" AND c.cgr = :g"), QStringLiteral(":g"), cgr);
    SalesMap m;
    m.rows = report::RowSet::fromSql(
        ctx.db(),
        QStringLiteral("SELECT c.nped, f.fpg, COALESCE(p.nome, f.fpg) AS nomefpg, f.tpnf, f.ndocto, f.nrobanco, f.nf, f.vlpgto, "
                       "f.dtvencto, c.vlped, c.dtped, c.op, k.codigo, k.nome FROM ctr c "
                       "JOIN cliforn k ON k.codigo = c.cliforn AND k.tipo = 'C' JOIN movfin f ON f.nped = c.nped "
                       "LEFT JOIN fpg p ON p.codigo = f.fpg") +
            cond + QStringLiteral(" AND COALESCE(f.baixa, '') <> 'E' ORDER BY c.nped, f.nreg"),
        p);
    // Counts order headers from ctr alone with no bx set, so an order without finance entries is
    // counted even though it is missing from rows.
    m.count = ctx.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ctr c") + cond + QStringLiteral(" AND c.bx IS NULL"), p).toInt();
    return m;
}

report::RowSet ResumoMovimento(core::AppContext& ctx, const QDate& from, const QDate& to) {
    // Groups the branch's credit entries per posting date, leaving out the listed methods and
    // keeping 'CL' entries only when their value is above zero.
    return rpPeriodRows(ctx,
                        QStringLiteral("SELECT dtlcto, SUM(vlpgto) AS valor FROM movfin WHERE dtlcto >= :a AND dtlcto <= :b "
                                       "AND dc = 'C' AND COALESCE(baixa, '') <> 'E' AND filial = :f "
                                       "AND fpg NOT IN ('BR', 'RR', 'DC', 'BS', 'BX') AND (vlpgto > 0 OR fpg <> 'CL') "
                                       "GROUP BY dtlcto ORDER BY dtlcto"),
                        from, to);
}

report::RowSet ChequeRows(core::AppContext& ctx, const ChequeFilter& f) {
    QString sql = QStringLiteral("SELECT m.dtpgto, m.cliforn, k.nome, k.telres, m.descricao, m.fpg, m.nf, m.nped, m.norc, "
                                 "m.ndocto, m.compl, m.vlpgto, ");
    db::Params p{{QStringLiteral(":filial"), ctx.session().vFilial}};
    // The register listing filters only by posting date, register and closing. Customer, seller,
    // cheque, period and baixa are not applied, and vendedor comes back empty because ctr is not
    // joined.
    if (f.registerListing) {
        sql += QStringLiteral("'' AS vendedor FROM movfin m JOIN cliforn k ON k.codigo = m.cliforn AND k.tipo = 'C' "
                              "WHERE COALESCE(m.baixa, '') <> 'E'");
        if (f.issue.isValid()) rpAdd(&sql, &p, QStringLiteral(" AND m.dtlcto = :i"), QStringLiteral(":i"), f.issue);
    } else {
        sql += QStringLiteral("c.vendedor FROM movfin m JOIN cliforn k ON k.codigo = m.cliforn AND k.tipo = 'C' "
                              "LEFT JOIN ctr c ON c.nped = m.nped WHERE 1 = 1");
        // A valid issue date overrides the due-date period, and to is applied only together with
        // from.
        if (f.issue.isValid()) {
            rpAdd(&sql, &p, QStringLiteral(" AND m.dtlcto = :i"), QStringLiteral(":i"), f.issue);
        } else if (f.from.isValid()) {
            rpAdd(&sql, &p, QStringLiteral(" AND m.dtpgto >= :a"), QStringLiteral(":a"), f.from);
            if (f.to.isValid()) rpAdd(&sql, &p, QStringLiteral(" AND m.dtpgto <= :b"), QStringLiteral(":b"), f.to);
        }
        if (!f.customer.isEmpty()) rpAdd(&sql, &p, QStringLiteral(" AND m.cliforn = :cf"), QStringLiteral(":cf"), f.customer);
        if (!f.seller.isEmpty()) rpAdd(&sql, &p, QStringLiteral(" AND c.vendedor = :v"), QStringLiteral(":v"), f.seller);
        if (!f.cheque.isEmpty()) rpAdd(&sql, &p, QStringLiteral(" AND m.ndocto = :ch"), QStringLiteral(":ch"), f.cheque);
        // baixa 1 keeps only 'N' and 2 only 'S'; any other value, 0 included, keeps every entry
        // not marked 'E'.
        sql += f.baixa == 1   ? QStringLiteral(" AND m.baixa = 'N'")
               : f.baixa == 2 ? QStringLiteral(" AND m.baixa = 'S'")
                              : QStringLiteral(" AND COALESCE(m.baixa, '') <> 'E'");
    }
    if (!f.caixa.isEmpty()) rpAdd(&sql, &p, QStringLiteral(" AND m.caixa = :cx"), QStringLiteral(":cx"), f.caixa);
    if (f.nfecha > 0) rpAdd(&sql, &p, QStringLiteral(" AND m.nfecha = :n"), QStringLiteral(":n"), f.nfecha);
    // Ends both listings with the cheque method and the branch, so the register and closing
    // filters above apply to either listing.
    sql += QStringLiteral(" AND m.fpg = 'CH' AND m.filial = :filial ORDER BY m.dtpgto, m.nreg");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

QString ChequeSubtitle(const QString& seller, const QString& caixa, int nfecha) {
    // Picks by precedence: register with closing, register alone, closing alone, then seller. For
    // example, caixa "02" with nfecha 7 gives "Caixa: 02 - Fechamento: 7", and the seller is
    // dropped.
    if (!caixa.isEmpty() && nfecha > 0)
        return QStringLiteral("Caixa: ") + caixa + QStringLiteral(" - Fechamento: ") + QString::number(nfecha);
    if (!caixa.isEmpty()) return QStringLiteral("Caixa: ") + caixa;
    if (nfecha > 0) return QStringLiteral("Fechamento: ") + QString::number(nfecha);
    return seller.isEmpty() ? QString() : QStringLiteral("Vendedor: ") + seller;
}

const QList<QPair<QString, QString>>& AuditEvents() {
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid.
    static const QList<QPair<QString, QString>> e = {
        {QStringLiteral("Todos os eventos"), QString()},
        {QStringLiteral("Cancelamento de Pedido/Nota Fiscal"), QStringLiteral("CANCPED")},
        {QStringLiteral("Cancelamento de Orçamento"), QStringLiteral("CANCORC")},
        {QStringLiteral("Cancelamento de Reserva"), QStringLiteral("CANCRESERVA")},
        {QStringLiteral("Cancelamento de Ped Fornecedor"), QStringLiteral("CANCPEDFOR")},
        {QStringLiteral("Cancelamento de Ped Filial"), QStringLiteral("CANCPEDFIL")},
        {QStringLiteral("Alteração de Forma de Pagamento"), QStringLiteral("ALTFPG")},
        {QStringLiteral("Cancelamento de Recibo"), QStringLiteral("CANCREC")},
        {QStringLiteral("Cancelamento de Baixa de Boleto"), QStringLiteral("CANCBXBOL")},
    };
    return e;
}

report::RowSet AuditRows(core::AppContext& ctx, const AuditFilter& f) {
    // The party's name only when exactly one party has the code and kind.
    QString sql = QStringLiteral(
        "SELECT a.dtev, a.tpev, a.nped, a.norc, a.nf, a.cliforn, a.tipo, a.usuario, a.motivo, a.descricao, a.caixa, "
        "CASE WHEN (SELECT COUNT(*) FROM cliforn k WHERE k.codigo = a.cliforn AND k.tipo = a.tipo) = 1 "
        "THEN (SELECT MAX(k.nome) FROM cliforn k WHERE k.codigo = a.cliforn AND k.tipo = a.tipo) ELSE '' END AS nome "
        "FROM auditoria a WHERE ");
    db::Params p;
    // With a closing, the period, the event type and the audit row's branch are not applied; rows
    // are chosen only through the closing's finance entries.
    if (f.nfecha > 0) {
        // Closing numbers are counted per register and branch, so the closing's entries are taken there.
        QString fin = QStringLiteral("SELECT %1 FROM movfin m WHERE m.nfecha = :n AND m.filial = :f");
        p = {{QStringLiteral(":n"), f.nfecha}, {QStringLiteral(":f"), ctx.session().vFilial}};
        if (!f.caixa.isEmpty()) {
            fin += QStringLiteral(" AND m.caixa = :c");
            p.emplace_back(QStringLiteral(":c"), f.caixa);
        }
        // arg fills both %1 markers at once, so the first subquery reads "SELECT m.nped ... AND
        // m.nped IS NOT NULL"; a.nped is matched against both the order numbers and the quote
        // numbers.
        fin += QStringLiteral(" AND %1 IS NOT NULL");
        sql += QStringLiteral("(a.nped IN (") + fin.arg(QStringLiteral("m.nped")) + QStringLiteral(") OR a.nped IN (") +
               fin.arg(QStringLiteral("m.norc")) + QStringLiteral("))");
    } else {
        // Half-open range from midnight of from to the midnight after to, so when from equals to,
        // events at any time on that day are included.
        sql += QStringLiteral("a.dtev >= :a AND a.dtev < :b AND a.filial = :f");
        p = {{QStringLiteral(":a"), QDateTime(f.from, QTime(0, 0))},
             {QStringLiteral(":b"), QDateTime(f.to.addDays(1), QTime(0, 0))},
             {QStringLiteral(":f"), ctx.session().vFilial}};
        if (!f.tpev.isEmpty()) rpAdd(&sql, &p, QStringLiteral(" AND a.tpev = :t"), QStringLiteral(":t"), f.tpev);
        if (!f.caixa.isEmpty()) rpAdd(&sql, &p, QStringLiteral(" AND a.caixa = :c"), QStringLiteral(":c"), f.caixa);
    }
    sql += QStringLiteral(" ORDER BY a.dtev, a.nped");
    return report::RowSet::fromSql(ctx.db(), sql, p);
}

QString AuditTitle(const QString& eventCaption, const QString& from, const QString& to) {
    return QStringLiteral("Auditoria: ") + eventCaption + QStringLiteral(" - ") +
           (from == to ? to : from + QStringLiteral(" a ") + to);
}

QString AuditSubtitle(const QString& caixa, int nfecha) { return ChequeSubtitle(QString(), caixa, nfecha); }

int RunBalanceAudit(core::AppContext& ctx, const QString& filial, const QDate& start,
                    const std::function<void(int, int)>& progress) {
    db::Connection& db = ctx.db();
    // The fragment and the :f parameter exist only for a non-empty filial, so an empty filial
    // audits every branch.
    const QString branch = filial.isEmpty() ? QString() : QStringLiteral(" AND filial = :f");
    db::Params p;
    if (!filial.isEmpty()) p.emplace_back(QStringLiteral(":f"), filial);
    // The three sums per customer, read once each instead of three statements per customer.
    auto sums = [&](const QString& sql) {
        QHash<QString, Money> out;
        db::Query q(db, sql);
        q.bind(p).exec();
        while (q.next()) out.insert(q.str(QStringLiteral("cliforn")), q.money(QStringLiteral("total")));
        return out;
    };
    // Each sum is one grouped statement over every customer, mapping cliforn to its total, instead
    // of one statement per examined customer.
    const QHash<QString, Money> deb = sums(QStringLiteral("SELECT cliforn, SUM(valor) AS total FROM caixa WHERE dc = 'D'") + branch +
                                           QStringLiteral(" GROUP BY cliforn"));
    const QHash<QString, Money> cred = sums(QStringLiteral("SELECT cliforn, SUM(valor) AS total FROM caixa WHERE dc = 'C'") + branch +
                                            QStringLiteral(" GROUP BY cliforn"));
    const QHash<QString, Money> fin =
        sums(QStringLiteral("SELECT cliforn, SUM(vlvencto) AS total FROM movfin WHERE tipo = 'C' AND baixa = 'N' "
                            "AND fpg IN ('BR', 'DC', 'RR') AND nominal IS NULL") +
             branch + QStringLiteral(" GROUP BY cliforn"));
    db::Params cp = p;
    cp.emplace_back(QStringLiteral(":s"), start);
    // cp adds :s for this statement only; p keeps just the branch parameter the three sums need.
    const report::RowSet customers = report::RowSet::fromSql(
        db,
        QStringLiteral("SELECT DISTINCT k.codigo, k.nome FROM caixa x JOIN cliforn k ON k.codigo = x.cliforn AND k.tipo = 'C' "
                       "WHERE x.dc = 'D' AND x.data >= :s") +
            (filial.isEmpty() ? QString() : QStringLiteral(" AND x.filial = :f")) + QStringLiteral(" ORDER BY k.codigo"),
        cp);
    // All of sdcli is cleared, whichever branch is audited, and the delete and the inserts commit
    // together.
    db::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM sdcli"));
    int written = 0;
    const Money cent = Money::fromRaw(100);
    for (int r = 0; r < customers.rowCount(); ++r) {
        const QString code = customers.value(r, QStringLiteral("codigo")).toString();
        // A customer missing from a hash gets a default-constructed Money from QHash::value.
        const Money d = deb.value(code), c = cred.value(code), f = fin.value(code);
        // Example: debits 500, credits 200 and receivables 300 give 0, so nothing is written.
        // Receivables of 250 give -50, which is written because its size exceeds cent in either
        // sign.
        const Money diff = f - (d - c);
        if (diff > cent || -diff > cent) {
            db.execute(QStringLiteral("INSERT INTO sdcli (cliforn, nome, deb, cred, sdfin) VALUES (:c, :n, :d, :k, :f)"),
                       {{QStringLiteral(":c"), code}, {QStringLiteral(":n"), customers.value(r, QStringLiteral("nome")).toString().left(60)},
                        {QStringLiteral(":d"), d.toDouble()}, {QStringLiteral(":k"), c.toDouble()}, {QStringLiteral(":f"), f.toDouble()}});
            ++written;
        }
        if (progress) progress(r + 1, customers.rowCount());
    }
    tx.commit();
    return written;
}

report::RowSet BalanceAuditRows(core::AppContext& ctx) {
    // saldocx and diferenca are recomputed from the stored columns with the same formula the audit
    // used to choose the rows.
    return report::RowSet::fromSql(ctx.db(), QStringLiteral("SELECT cliforn, nome, sdfin AS saldofin, deb - cred AS saldocx, "
                                                            "sdfin - (deb - cred) AS diferenca FROM sdcli ORDER BY nome"));
}

report::RowSet BalancePerCustomer(core::AppContext& ctx, const QDate& from, const QDate& to) {
    // Uses the same receivable conditions as the audit's third sum, but limited to the session's
    // branch and to dtpgto within the period.
    return rpPeriodRows(ctx,
                        QStringLiteral("SELECT k.codigo, k.nome, SUM(m.vlpgto) AS valor FROM movfin m JOIN cliforn k "
                                       "ON k.codigo = m.cliforn AND k.tipo = 'C' WHERE m.dtpgto >= :a AND m.dtpgto <= :b "
                                       "AND m.filial = :f AND m.baixa = 'N' AND m.nominal IS NULL "
                                       "AND m.fpg IN ('BR', 'DC', 'RR') GROUP BY k.codigo, k.nome ORDER BY k.nome"),
                        from, to);
}

}  // namespace zc::finance
