/*
 * Keeps the branch's service queue in axatped and reads it back. BuildQueue replaces the branch's
 * rows from its open quote lines and from lines of orders other branches placed with it. OrderList
 * sums each order against that queue and classifies it, Filter narrows the list, and QueueRows
 * feeds the printouts. CheckInvoicing and AfterInvoiced bracket an invoice, the second removing
 * the order's queue rows. Every query is scoped to the session's branch vFilial except
 * AfterInvoiced's delete.
 */
#include "shipping/picking/OrderService.h"

#include "core/AppContext.h"
#include "core/Edition.h"
#include "core/PartyLookups.h"
#include "core/WebOrderRoutines.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <optional>

#include <QSqlRecord>

namespace zc::shipping {

namespace {

// Quote lines and lines of orders other branches placed with this one; %1 is the line condition.
const char* kQueueCandidatesSql =
    "SELECT res.*, est.cod_ff, est.disp_ff, COALESCE(est.disp, 0) + COALESCE(est.dp, 0) AS disp, est.locest FROM ("
    "SELECT o.nped, o.nreg, o.nbook, o.shortn, o.qtde, COALESCE(o.qtbaixa, 0) AS qtbaixa, COALESCE(o.qtsep, 0) AS qtsep, "
    "c.entrega, c.dtped, c.cliforn, c.filial, c.dtautoriza, c.conf, c.transp FROM orc o INNER JOIN ctrped c ON o.nped = c.nped "
    "WHERE o.env = 1 AND o.baixa = 'R' AND c.filial = :f1 %1 "
    "UNION ALL "
    "SELECT p.nped, p.nreg, p.nbook, p.shortn, p.qtde, COALESCE(p.qtbaixa, 0), COALESCE(p.qtsep, 0), "
    "c.entrega, c.dtped, c.cliforn, c.filial, c.dtautoriza, c.conf, c.transp FROM pedfil p INNER JOIN ctrped c ON p.nped = c.nped "
    "WHERE c.env = 'E' AND (p.baixa IS NULL OR p.baixa = '') AND c.cliforn = :f2 %2"
    ") res LEFT JOIN estoque est ON res.nbook = est.nbook AND est.filial = :f3 ORDER BY res.nbook, res.dtautoriza, res.nreg";

// Lists this branch's open quotes (env P) and, under the branch's code as cliforn, the orders
// other branches placed with it. tqtsep sums the order's queue quantity, and conf is the MIN over
// its queue rows. tqtnat is the quote quantity left unsold on lines with baixa E or C, and branch
// orders carry 0. ORDER BY 1 sorts by nped.
const char* kServiceOrdersSql =
    "SELECT ctr.nped, ctr.dtped, ctr.cliforn, cl.nome, cl.fj, ctr.vendedor, ctr.nsite, ctr.stsite, ctr.instituicao, ctr.vlped, "
    "ctr.fpg, ctr.entrega, ctr.autoriza, ctr.transp, ctr.aluno, SUM(o.qtde) AS tqtde, "
    "(SELECT SUM(x.qtbaixa) FROM orc x WHERE x.nped = ctr.nped) AS tqtbaixa, "
    "(SELECT SUM(x.qtde - COALESCE(x.qtbaixa, 0)) FROM orc x WHERE x.nped = ctr.nped AND x.baixa IN ('E', 'C')) AS tqtnat, "
    "(SELECT SUM(a.qtde) FROM axatped a WHERE a.nped = ctr.nped AND a.filial = :f1) AS tqtsep, "
    "(SELECT MIN(a.conf) FROM axatped a WHERE a.nped = ctr.nped AND a.filial = :f2) AS conf "
    "FROM ctrped ctr INNER JOIN orc o ON ctr.nped = o.nped LEFT JOIN cliforn cl ON ctr.cliforn = cl.codigo AND cl.tipo = 'C' "
    "WHERE ctr.env = 'P' AND o.env = 1 AND ctr.filial = :f3 "
    "GROUP BY ctr.nped, ctr.dtped, ctr.cliforn, cl.nome, cl.fj, ctr.vendedor, ctr.nsite, ctr.stsite, ctr.instituicao, ctr.vlped, "
    "ctr.fpg, ctr.entrega, ctr.autoriza, ctr.transp, ctr.aluno "
    "UNION ALL "
    "SELECT ctr.nped, ctr.dtped, ctr.filial, cl.nome, cl.fj, ctr.vendedor, ctr.nsite, ctr.stsite, ctr.instituicao, ctr.vlped, "
    "ctr.fpg, ctr.entrega, ctr.autoriza, ctr.transp, ctr.aluno, SUM(p.qtde), "
    "(SELECT SUM(x.qtbaixa) FROM pedfil x WHERE x.nped = ctr.nped), 0, "
    "(SELECT SUM(a.qtde) FROM axatped a WHERE a.nped = ctr.nped AND a.filial = :f4), "
    "(SELECT MIN(a.conf) FROM axatped a WHERE a.nped = ctr.nped AND a.filial = :f5) "
    "FROM ctrped ctr INNER JOIN pedfil p ON ctr.nped = p.nped INNER JOIN cliforn cl ON ctr.filial = cl.codigo AND cl.tipo = 'X' "
    "WHERE ctr.env = 'E' AND ctr.cliforn = :f6 "
    "GROUP BY ctr.nped, ctr.dtped, ctr.filial, cl.nome, cl.fj, ctr.vendedor, ctr.nsite, ctr.stsite, ctr.instituicao, ctr.vlped, "
    "ctr.fpg, ctr.entrega, ctr.autoriza, ctr.transp, ctr.aluno "
    "ORDER BY 1";

}  // namespace

QString FilterPeriodText(const OrderListFilter& f) {
    // Dates print as dd/MM/yy; an invalid bound prints empty.
    return QStringLiteral("Período: %1 a %2")
        .arg(f.start.toString(QStringLiteral("dd/MM/yy")), f.end.toString(QStringLiteral("dd/MM/yy")));
}

QDateTime OrderService::QueueTime() {
    // BuildQueue stamps all rows with one time, so the newest hora of the branch is when its queue
    // was last built.
    return db::Query::toDateTime(m_ctx.db().scalar(QStringLiteral("SELECT MAX(hora) FROM axatped WHERE filial = :f"),
                                                   {{":f", m_ctx.session().vFilial}}));
}

bool OrderService::usesSupplierStock(const QString& codFF) {
    // A blank supplier code means no supplier stock and skips the query.
    if (codFF.trimmed().isEmpty()) return false;
    return db::Query::toFlag(m_ctx.db().scalar(QStringLiteral("SELECT usar_estff FROM ffext WHERE codigo = :c AND filial = :f"),
                                               {{":c", codFF}, {":f", m_ctx.session().vFilial}}));
}

BuildResult OrderService::BuildQueue() {
    db::Connection& db = m_ctx.db();
    const QString& f = m_ctx.session().vFilial;
    // In the Tamblor edition the queue holds only lines with separated quantity, each at its
    // qtsep. Otherwise it holds lines with quantity not yet sold, served from stock.
    const bool separatedOnly = core::Edition(m_ctx.session().vSfw).is(core::EditionId::Tamblor);
    const QString lineCond = separatedOnly ? QStringLiteral("AND COALESCE(%1.qtsep, 0) > 0") : QStringLiteral("AND %1.qtde > COALESCE(%1.qtbaixa, 0)");
    // lineCond's %1 becomes the alias o or p, and the two results fill the statement's %1 and %2
    // for the quote and branch-order halves.
    db::Query q(db, QString::fromLatin1(kQueueCandidatesSql).arg(lineCond.arg(QLatin1String("o")), lineCond.arg(QLatin1String("p"))));
    q.bind({{":f1", f}, {":f2", f}, {":f3", f}}).exec();
    QList<QVariantMap> rows;
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord rec = q.record();
        // Field names are lowered so lookups by lowercase names work whatever case the driver
        // reports.
        for (int i = 0; i < rec.count(); ++i) m.insert(rec.fieldName(i).toLower(), q.value(i));
        rows << m;
    }
    BuildResult r;
    // With no candidate the old queue is left as it is.
    if (rows.isEmpty()) {
        r.outcome = BuildOutcome::NoCandidates;
        r.message = kMsgNadaAtender;
        return r;
    }
    QList<std::pair<QVariantMap, int>> served;
    if (separatedOnly) {
        for (const QVariantMap& m : rows) served.append({m, m.value("qtsep").toInt()});
    } else {
        // Rows arrive grouped by nbook and, within a product, by dtautoriza then nreg, so the
        // earliest authorized lines are served first. Example: disp 5 with lines needing 3, 4 and
        // 2 serves 3 and 2, and the third line gets no queue row.
        int i = 0;
        while (i < rows.size()) {
            const QString nbook = rows[i].value("nbook").toString();
            int available = rows[i].value("disp").toInt();
            // Stock and supplier fields come from the branch's estoque row for the product, which
            // is the same on every row of the group, so the first row's values serve for all.
            if (usesSupplierStock(rows[i].value("cod_ff").toString())) available += rows[i].value("disp_ff").toInt();
            for (; i < rows.size() && rows[i].value("nbook").toString() == nbook; ++i) {
                if (available <= 0) continue;
                const int need = rows[i].value("qtde").toInt() - rows[i].value("qtbaixa").toInt();
                if (need <= 0) continue;
                const int give = std::min(available, need);
                served.append({rows[i], give});
                available -= give;
            }
        }
    }
    // Another workstation building the same branch's table holds it: the lock wait fails here.
    std::optional<db::Transaction> tx;
    try {
        tx.emplace(db);
        // The branch's whole queue is replaced. If the transaction start or the delete fails, Busy
        // is returned with nothing written.
        db.execute(QStringLiteral("DELETE FROM axatped WHERE filial = :f"), {{":f", f}});
    } catch (const db::DbError&) {
        r.outcome = BuildOutcome::Busy;
        r.message = kMsgOutroUsuario;
        return r;
    }
    // One timestamp for every inserted row.
    const QDateTime now = m_ctx.clock().pegaDataHora();
    for (const auto& [m, qty] : served) {
        // When livros has no row for the product, publisher, isbn and title are stored empty.
        db::Query lv(db, QStringLiteral("SELECT publisher, isbn1, title, author, edition, ano FROM livros WHERE nbook = :b"));
        lv.bind(QStringLiteral(":b"), m.value("nbook")).exec();
        const bool found = lv.next();
        // A cliforn of exactly two characters is replaced by the row's filial.
        const QString cliforn = m.value("cliforn").toString().trimmed().size() == 2 ? m.value("filial").toString() : m.value("cliforn").toString();
        // entrega is stored only when positive, otherwise NULL. qtde is the served quantity, not
        // the line's.
        db.execute(QStringLiteral("INSERT INTO axatped (filial, nreg, nped, dtped, cliforn, nbook, publisher, shortn, isbn, title, qtde, "
                                  "entrega, locest, conf, hora) VALUES (:filial, :nreg, :nped, :dtped, :cliforn, :nbook, :publisher, :shortn, "
                                  ":isbn, :title, :qtde, :entrega, :locest, :conf, :hora)"),
                   {{":filial", f}, {":nreg", m.value("nreg")}, {":nped", m.value("nped")}, {":dtped", db::Query::toDate(m.value("dtped"))},
                    {":cliforn", cliforn}, {":nbook", m.value("nbook")},
                    {":publisher", found ? lv.str(QStringLiteral("publisher")) : QString()}, {":shortn", m.value("shortn")},
                    {":isbn", found ? lv.str(QStringLiteral("isbn1")) : QString()},
                    {":title", found ? QueueTitle(lv.str(QStringLiteral("title")), lv.str(QStringLiteral("author")),
                                                  lv.str(QStringLiteral("edition")), lv.str(QStringLiteral("ano")))
                                     : QString()},
                    {":qtde", qty}, {":entrega", m.value("entrega").toInt() > 0 ? m.value("entrega") : QVariant()},
                    {":locest", m.value("locest")}, {":conf", m.value("conf")}, {":hora", now}});
        // r.rows counts the inserted queue rows.
        ++r.rows;
    }
    tx->commit();
    return r;
}

report::RowSet OrderService::OrderList() {
    const QString& f = m_ctx.session().vFilial;
    report::RowSet raw = report::RowSet::fromSql(m_ctx.db(), QString::fromLatin1(kServiceOrdersSql),
                                                 {{":f1", f}, {":f2", f}, {":f3", f}, {":f4", f}, {":f5", f}, {":f6", f}});
    QStringList cols;
    // Column names are lowered, and a perc column is appended for the service class.
    for (const QString& c : raw.columns()) cols << c.toLower();
    cols << QStringLiteral("perc");
    report::RowSet out(cols);
    const int iQt = raw.indexOf(QStringLiteral("tqtde")), iBx = raw.indexOf(QStringLiteral("tqtbaixa")),
              iNat = raw.indexOf(QStringLiteral("tqtnat")), iSep = raw.indexOf(QStringLiteral("tqtsep"));
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVector<QVariant> row = raw.row(r);
        // Sums are turned to long long, so a NULL sum such as a missing tqtsep becomes 0.
        for (int i : {iQt, iBx, iNat, iSep}) row[i] = row[i].toLongLong();
        // ServiceClass receives the ordered total, the quantity sold or not attended, and the
        // queue quantity.
        row << ServiceClass(row[iQt].toLongLong(), row[iBx].toLongLong() + row[iNat].toLongLong(), row[iSep].toLongLong());
        out.addRow(row);
    }
    return out;
}

report::RowSet OrderService::Filter(const report::RowSet& list, const OrderListFilter& f) {
    report::RowSet out(list.columns());
    for (int r = 0; r < list.rowCount(); ++r) {
        auto v = [&](const char* c) { return list.value(r, QLatin1String(c)); };
        // siteOnly drops orders without a web number.
        if (f.siteOnly && v("nsite").toInt() <= 0) continue;
        // Without filtered, only orders with queue quantity remain; with it, mostraTodos also
        // keeps those with none. Empty or invalid criteria are skipped: a valid start with an
        // invalid end keeps every order from start on.
        if (f.filtered) {
            const QDate d = db::Query::toDate(v("dtped"));
            if (f.start.isValid() && d < f.start) continue;
            if (f.end.isValid() && d > f.end) continue;
            if (!f.cliforn.isEmpty() && v("cliforn").toString() != f.cliforn) continue;
            if (!f.vendedor.isEmpty() && v("vendedor").toString() != f.vendedor) continue;
            if (!f.escola.isEmpty() && v("instituicao").toString() != f.escola) continue;
            if (!f.fj.isEmpty() && v("fj").toString().trimmed() != f.fj) continue;
            if (!f.mostraTodos && v("tqtsep").toLongLong() <= 0) continue;
        } else if (v("tqtsep").toLongLong() <= 0) {
            continue;
        }
        out.addRow(list.row(r));
    }
    return out;
}

report::RowSet OrderService::QueueRows(int nped, const QString& orderBy) {
    // Only the orderings the printouts use reach the statement.
    static const QStringList allowed{QStringLiteral("nped, nreg"), QStringLiteral("publisher, title")};
    // An unlisted orderBy falls back to nped, nreg.
    const QString order = allowed.contains(orderBy) ? orderBy : allowed.first();
    if (nped > 0)
        return report::RowSet::fromSql(m_ctx.db(), QStringLiteral("SELECT * FROM axatped WHERE filial = :f AND nped = :n ORDER BY %1").arg(order),
                                       {{":f", m_ctx.session().vFilial}, {":n", nped}});
    return report::RowSet::fromSql(m_ctx.db(), QStringLiteral("SELECT * FROM axatped WHERE filial = :f ORDER BY %1").arg(order),
                                   {{":f", m_ctx.session().vFilial}});
}

QString OrderService::CheckInvoicing(const QVariantMap& row) {
    // Checks run in order and the first failing one's message is returned. Rights come first, then
    // the form of payment, then a cliforn of three characters or fewer goes to the transfer
    // routine. Last, in the Tamblor edition with fatConf, conf must be S.
    if (!ReadPickingRights(m_ctx).vcli) return QStringLiteral("Usuário sem autorização para faturamento");
    const QString fpg = row.value(QStringLiteral("fpg")).toString().trimmed();
    if (fpg == QLatin1String("EX")) return QStringLiteral("Utilize a rotina de Exame para este orçamento");
    if (fpg == QLatin1String("EV")) return QStringLiteral("Utilize a rotina de Envio para Congressos/Evento para este orçamento");
    if (fpg == QLatin1String("DO")) return QStringLiteral("Utilize a rotina de Doação para este orçamento");
    if (row.value(QStringLiteral("cliforn")).toString().trimmed().size() <= 3)
        return QStringLiteral("Utilize a rotina de Transferência de saída para atender este pedido");
    if (core::Edition(m_ctx.session().vSfw).is(core::EditionId::Tamblor) && ReadCompanyFlags(m_ctx).fatConf &&
        row.value(QStringLiteral("conf")).toString().trimmed() != QLatin1String("S"))
        return QStringLiteral("Somente pedidos CONFERIDOS podem ser faturados!");
    return {};
}

void OrderService::AfterInvoiced(int nped, int nsite, int nf, const QString& serie, const QString& tpnf) {
    // The order's queue rows are deleted for every branch, not only the session's; only orders
    // with a web number get the picked status.
    m_ctx.db().execute(QStringLiteral("DELETE FROM axatped WHERE nped = :n"), {{":n", nped}});
    if (nsite > 0) core::SetOrderPickedStatus(m_ctx, nped, nf, serie, tpnf);
}

}  // namespace zc::shipping
