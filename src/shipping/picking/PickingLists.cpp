/*
 * Maintains the branch's rows of axitsep. Candidates reads servable order lines ordered by
 * product, and Allocate splits the branch's stock among them. The two builds then, in one
 * transaction, clear the old rows, write one row per served line with product and party data, and
 * commit. Every row of a build gets the same hora, and the largest hora (with the largest napanha
 * for numbered lists) sets the threshold of the next build. The remaining methods read, delete or
 * close numbered lists, and AuditRows joins separated lines with product, party and local-currency
 * price.
 */
#include "shipping/picking/PickingLists.h"

#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/PartyLookups.h"
#include "core/ProductChecks.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <optional>

namespace zc::shipping {

namespace {

// Quote lines and lines of orders other branches placed with this one; %1 holds the extra condition
// of the quotes of numbered lists.
const char* kPickCandidatesSql =
    "SELECT o.nped, c.filial, o.nbook, o.nreg, o.qtde, COALESCE(o.qtbaixa, 0) AS qtbaixa, COALESCE(o.qtsep, 0) AS qtsep, "
    "c.cliforn, c.dtped, c.dtautoriza, e.disp, e.locest FROM orc o INNER JOIN ctrped c ON o.nped = c.nped "
    "INNER JOIN estoque e ON e.nbook = o.nbook AND e.filial = :f1 "
    "WHERE c.dtautoriza > :t1 AND o.env = 1 AND o.baixa = 'R' AND e.disp > 0 "
    "AND o.qtde > COALESCE(o.qtsep, 0) + COALESCE(o.qtbaixa, 0) AND c.filial = :f2 %1"
    "UNION ALL "
    "SELECT p.nped, c.filial, p.nbook, p.nreg, p.qtde, COALESCE(p.qtbaixa, 0), COALESCE(p.qtsep, 0), "
    "c.cliforn, c.dtped, c.dtautoriza, e.disp, e.locest FROM pedfil p INNER JOIN ctrped c ON p.nped = c.nped "
    "INNER JOIN estoque e ON e.nbook = p.nbook AND e.filial = :f3 "
    "WHERE c.dtautoriza > :t2 AND c.env = 'E' AND (p.baixa IS NULL OR p.baixa = '') AND e.disp > 0 "
    "AND p.qtde > COALESCE(p.qtsep, 0) + COALESCE(p.qtbaixa, 0) AND c.cliforn = :f4 "
    "ORDER BY 3, 10, 4";

// New rows start with qtsep 0 and separado NULL; OldestOpenList and CloseList treat separado IS
// NULL as a waiting line.
const char* kPickInsertSql =
    "INSERT INTO axitsep (filial, napanha, nreg, nped, dtped, cliforn, nomecli, nbook, isbn, title, publisher, "
    "shortn, nomeff, qtde, qtsep, separado, locest, hora) VALUES (:filial, :napanha, :nreg, :nped, :dtped, :cliforn, "
    ":nomecli, :nbook, :isbn, :title, :publisher, :shortn, :nomeff, :qtde, 0, NULL, :locest, :hora)";

struct ProductData {
    QString publisher, isbn, title, shortn, nomeff;
};

// When livros has no row, publisher, isbn and title stay empty. shortn and nomeff are set only
// when the supplier lookup returns a value, and nomeff is cut to 50.
ProductData ReadProduct(db::Connection& db, const QString& nbook) {
    ProductData p;
    db::Query q(db, QStringLiteral("SELECT publisher, isbn1, title, edition FROM livros WHERE nbook = :b"));
    q.bind(QStringLiteral(":b"), nbook).exec();
    if (q.next()) {
        p.publisher = q.str(QStringLiteral("publisher"));
        p.isbn = q.str(QStringLiteral("isbn1"));
        p.title = PickingTitle(q.str(QStringLiteral("title")), q.str(QStringLiteral("edition")));
    }
    if (const auto f = core::OpenSupplierByCode(db, p.publisher)) {
        p.shortn = f->shortn;
        p.nomeff = f->nome.left(50);
    }
    return p;
}

}  // namespace

// The maximum covers every row of the branch, numbered lists included, so it is the hora of the
// latest build of either kind.
QDateTime PickingLists::CurrentListTime() {
    return db::Query::toDateTime(m_ctx.db().scalar(QStringLiteral("SELECT MAX(hora) FROM axitsep WHERE filial = :f"),
                                                   {{":f", m_ctx.session().vFilial}}));
}

report::RowSet PickingLists::CustomerRows() {
    return report::RowSet::fromSql(m_ctx.db(),
                                   QStringLiteral("SELECT * FROM axitsep WHERE filial = :f ORDER BY nomecli, nomeff, title"),
                                   {{":f", m_ctx.session().vFilial}});
}

// Each union branch needs its own named parameters, so the branch and threshold are bound under
// separate names. The numbered condition lands after c.filial = :f2 and so restricts only the
// quote branch. ORDER BY 3, 10, 4 sorts by nbook, dtautoriza, nreg, which keeps each product's
// rows adjacent for Allocate. Columns are read by position because the second branch leaves them
// unnamed.
QList<PickCandidate> PickingLists::Candidates(const QDateTime& threshold, bool numbered) {
    const QString& f = m_ctx.session().vFilial;
    db::Query q(m_ctx.db(), QString::fromLatin1(kPickCandidatesSql).arg(numbered ? QStringLiteral("AND c.env = 'P' ") : QString()));
    q.bind({{":f1", f}, {":f2", f}, {":f3", f}, {":f4", f}, {":t1", threshold}, {":t2", threshold}}).exec();
    QList<PickCandidate> out;
    while (q.next()) {
        PickCandidate c;
        c.nped = q.value(0).toInt();
        c.filial = q.value(1).toString();
        c.nbook = q.value(2).toString();
        c.nreg = q.value(3).toInt();
        c.qtde = q.value(4).toInt();
        c.qtbaixa = q.value(5).toInt();
        c.qtsep = q.value(6).toInt();
        c.cliforn = q.value(7).toString();
        c.dtped = db::Query::toDate(q.value(8));
        c.dtautoriza = db::Query::toDateTime(q.value(9));
        c.disp = q.value(10).toInt();
        c.locest = q.value(11).toString();
        out << c;
    }
    return out;
}

// Rows are taken one product at a time. Held stock is computed only until one row finds disp above
// it; from that row on, each row takes min(available, qtde - qtbaixa - qtsep). For example, disp
// 5: row 1 has held 6 and is skipped, row 2 has held 2 so available is 3; row 2 needs 2 and gets
// 2, row 3 needs 4 and gets 1, row 4 gets nothing. Progress is reported after every row.
QList<std::pair<PickCandidate, int>> PickingLists::Allocate(const QList<PickCandidate>& rows,
                                                            const std::function<QDateTime(const PickCandidate&)>& heldSince,
                                                            const BuildProgress& progress) {
    QList<std::pair<PickCandidate, int>> served;
    int i = 0;
    const int n = int(rows.size());
    while (i < n) {
        const QString nbook = rows[i].nbook;
        // Until a row of the product finds stock not held by earlier orders, each row is weighed alone.
        int available = 0;
        while (i < n && rows[i].nbook == nbook) {
            const int held = core::PendingQtyAheadOfOrder(m_ctx, nbook, rows[i].nped, heldSince(rows[i]));
            if (rows[i].disp > held) {
                available = rows[i].disp - held;
                // Breaking without advancing i lets the row that found stock be served by the next
                // loop.
                break;
            }
            ++i;
            if (progress) progress(i, n);
        }
        // Once available reaches 0, the remaining rows of the product are walked only to advance i
        // and report progress.
        while (i < n && rows[i].nbook == nbook) {
            if (available >= 1) {
                const int need = rows[i].qtde - rows[i].qtbaixa - rows[i].qtsep;
                const int q = std::min(available, need);
                if (q > 0) {
                    served.append({rows[i], q});
                    available -= q;
                }
            }
            ++i;
            if (progress) progress(i, n);
        }
    }
    return served;
}

// The threshold is chosen this way. Repescagem always goes back to kRepescagemPorCliente.
// Otherwise it is yesterday at midnight when the branch has no rows, and the previous build's hora
// when it has, so only lines authorised since the last build are read.
BuildResult PickingLists::BuildCustomerList(bool repescagem, const BuildProgress& progress) {
    const QDateTime previous = CurrentListTime();
    QDateTime threshold;
    if (!previous.isValid())
        threshold = repescagem ? QDateTime(kRepescagemPorCliente, QTime(0, 0))
                               : QDateTime(m_ctx.clock().pegaData().addDays(-1), QTime(0, 0));
    else
        threshold = repescagem ? QDateTime(kRepescagemPorCliente, QTime(0, 0)) : previous;
    BuildResult r;
    const QList<PickCandidate> candidates = Candidates(threshold, false);
    // Returning before the transaction leaves the existing rows untouched.
    if (candidates.isEmpty()) {
        r.outcome = BuildOutcome::NoCandidates;
        r.message = kMsgNadaSeparar;
        return r;
    }
    // Without an earlier list the threshold is the reference of what earlier orders hold.
    const QDateTime heldSince = previous.isValid() ? previous : threshold;
    // Every candidate uses the same reference time, so held quantities do not vary with each
    // order's own authorisation.
    const auto served = Allocate(candidates, [&](const PickCandidate&) { return heldSince; }, progress);
    db::Connection& db = m_ctx.db();
    const QString& f = m_ctx.session().vFilial;
    // Another workstation building the same branch's table holds it: the lock wait fails here.
    std::optional<db::Transaction> tx;
    // The transaction sits in an optional so that a failure starting it, or in the delete, can be
    // caught and reported as Busy.
    try {
        tx.emplace(db);
        db.execute(QStringLiteral("DELETE FROM axitsep WHERE filial = :f"), {{":f", f}});
    } catch (const db::DbError&) {
        r.outcome = BuildOutcome::Busy;
        r.message = kMsgOutroUsuario;
        return r;
    }
    const QDateTime now = m_ctx.clock().pegaDataHora();
    for (const auto& [c, qty] : served) {
        const ProductData p = ReadProduct(db, c.nbook);
        // A two-character cliforn is looked up as an "X" party by the line's filial; any other is
        // looked up as a "C" party by the code itself.
        const auto party = c.cliforn.trimmed().size() == 2 ? core::OpenCustomerByCode(db, QStringLiteral("X"), c.filial)
                                                           : core::OpenCustomerByCode(db, QStringLiteral("C"), c.cliforn);
        // A NULL napanha marks these as customer-list rows, which the numbered-list queries skip.
        db.execute(QString::fromLatin1(kPickInsertSql),
                   {{":filial", f}, {":napanha", QVariant()}, {":nreg", c.nreg}, {":nped", c.nped}, {":dtped", c.dtped},
                    {":cliforn", c.cliforn}, {":nomecli", party ? party->nome.left(50) : QString()}, {":nbook", c.nbook},
                    {":isbn", p.isbn}, {":title", p.title}, {":publisher", p.publisher}, {":shortn", p.shortn},
                    {":nomeff", p.nomeff}, {":qtde", qty}, {":locest", c.locest}, {":hora", now}});
        ++r.rows;
    }
    tx->commit();
    return r;
}

// Both maxima come from one query over all the branch's rows. The time can therefore come from a
// customer-list build, while the number only counts numbered rows.
PickingLists::Newest PickingLists::NewestList() {
    Newest n;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT MAX(hora) AS datarel, MAX(napanha) AS maxapanha FROM axitsep WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    if (q.next()) {
        n.number = q.toInt(QStringLiteral("maxapanha"));
        n.time = q.dateTime(QStringLiteral("datarel"));
    }
    return n;
}

// A NULL minimum, when no numbered line is waiting, reads as 0.
int PickingLists::OldestOpenList() {
    return m_ctx.db()
        .scalar(QStringLiteral("SELECT MIN(napanha) FROM axitsep WHERE filial = :f AND separado IS NULL AND napanha IS NOT NULL"),
                {{":f", m_ctx.session().vFilial}})
        .toInt();
}

report::RowSet PickingLists::ListRows(int number, bool byLocation) {
    return report::RowSet::fromSql(m_ctx.db(),
                                   byLocation ? QStringLiteral("SELECT * FROM axitsep WHERE napanha = :n AND filial = :f ORDER BY locest, title")
                                              : QStringLiteral("SELECT * FROM axitsep WHERE napanha = :n AND filial = :f ORDER BY nomeff, title"),
                                   {{":n", number}, {":f", m_ctx.session().vFilial}});
}

// The no-op UPDATE locks the rows of the newest list before its number is read, so a second
// workstation fails here with Busy. If the oldest open list is 6 and the newest is 25, then 25 - 6
// = 19 reaches kMaxApanhasAbertas - 1 and the build is refused. With the newest at 24 the build
// goes ahead and creates 25, making 20 open lists.
BuildResult PickingLists::BuildNumberedList(bool repescagem, const BuildProgress& progress) {
    db::Connection& db = m_ctx.db();
    const QString& f = m_ctx.session().vFilial;
    BuildResult r;
    // The newest rows of the branch are locked first, so two workstations never build the same number.
    std::optional<db::Transaction> tx;
    try {
        tx.emplace(db);
        db.execute(QStringLiteral("UPDATE axitsep SET filial = filial WHERE filial = :f AND napanha = "
                                  "(SELECT MAX(napanha) FROM axitsep WHERE filial = :g)"),
                   {{":f", f}, {":g", f}});
    } catch (const db::DbError&) {
        r.outcome = BuildOutcome::Busy;
        r.message = kMsgOutroUsuario;
        return r;
    }
    const Newest newest = NewestList();
    const int open = OldestOpenList();
    // With no open list, the newest number stands in for the oldest open one, so the difference is
    // 0 and the limit cannot trip.
    const int oldestOpen = open > 0 ? open : newest.number;
    if (newest.number - oldestOpen >= kMaxApanhasAbertas - 1) {
        r.outcome = BuildOutcome::Refused;
        r.message = kMsgApanhaVinteAbertas.arg(oldestOpen);
        return r;
    }
    const QDateTime base(kRepescagemApanha, QTime(0, 0));
    // The first list, a newest list without a valid time, or a repescagem all start from
    // kRepescagemApanha. Otherwise the threshold is the newest list's hora.
    const QDateTime threshold = newest.number == 0 || !newest.time.isValid() || repescagem ? base : newest.time;
    const QList<PickCandidate> candidates = Candidates(threshold, true);
    if (candidates.isEmpty()) {
        r.outcome = BuildOutcome::NoCandidates;
        r.message = kMsgNadaSeparar;
        return r;
    }
    r.number = newest.number + 1;
    // Closed lists numbered below the oldest open one are purged. Customer-list rows have a NULL
    // napanha, which never compares less, so they stay.
    db.execute(QStringLiteral("DELETE FROM axitsep WHERE napanha < :a AND filial = :f"), {{":a", oldestOpen}, {":f", f}});
    const auto served = Allocate(candidates, [&](const PickCandidate&) { return threshold; }, progress);
    const QDateTime now = m_ctx.clock().pegaDataHora();
    for (const auto& [c, qty] : served) {
        const ProductData p = ReadProduct(db, c.nbook);
        // Here the test is length above 3, not exactly 2. When the party is found, its codigo
        // replaces the line's cliforn in the row.
        const auto party = c.cliforn.trimmed().size() > 3 ? core::OpenCustomerByCode(db, QStringLiteral("C"), c.cliforn)
                                                          : core::OpenCustomerByCode(db, QStringLiteral("X"), c.filial);
        db.execute(QString::fromLatin1(kPickInsertSql),
                   {{":filial", f}, {":napanha", r.number}, {":nreg", c.nreg}, {":nped", c.nped}, {":dtped", c.dtped},
                    {":cliforn", party ? party->codigo : c.cliforn}, {":nomecli", party ? party->nome.left(50) : QString()},
                    {":nbook", c.nbook}, {":isbn", p.isbn}, {":title", p.title}, {":publisher", p.publisher},
                    {":shortn", p.shortn}, {":nomeff", p.nomeff}, {":qtde", qty}, {":locest", c.locest}, {":hora", now}});
        ++r.rows;
    }
    tx->commit();
    return r;
}

// Returns the row count reported by execute; 0 when the list does not exist.
int PickingLists::DeleteList(int number) {
    return m_ctx.db().execute(QStringLiteral("DELETE FROM axitsep WHERE napanha = :n AND filial = :f"),
                              {{":n", number}, {":f", m_ctx.session().vFilial}});
}

// Only waiting lines are touched, so closing the same list again returns 0.
int PickingLists::CloseList(int number) {
    return m_ctx.db().execute(
        QStringLiteral("UPDATE axitsep SET separado = 'S' WHERE napanha = :n AND separado IS NULL AND filial = :f"),
        {{":n", number}, {":f", m_ctx.session().vFilial}});
}

report::RowSet PickingLists::AuditRows(const AuditFilter& filter) {
    QString cond = QStringLiteral(" WHERE it.qtsep > 0");
    db::Params params{{":f1", m_ctx.session().vFilial}, {":f2", m_ctx.session().vFilial}};
    if (!filter.nbook.isEmpty()) {
        cond += QStringLiteral(" AND it.nbook = %1");
        params.push_back({":b1", filter.nbook});
        params.push_back({":b2", filter.nbook});
    }
    if (!filter.cliforn.isEmpty()) {
        cond += QStringLiteral(" AND ctr.cliforn = %2");
        params.push_back({":c1", filter.cliforn});
        params.push_back({":c2", filter.cliforn});
    }
    auto part = [&](const char* table, const char* branchColumn, const char* tipo, const char* n) {
        QString c = cond;
        c.replace(QLatin1String("%1"), QStringLiteral(":b") + QLatin1String(n));
        c.replace(QLatin1String("%2"), QStringLiteral(":c") + QLatin1String(n));
        return QStringLiteral("SELECT it.nreg, it.nped, it.nbook, it.qtsep, it.prunit, it.di, ctr.cliforn, '%1' AS tipo "
                              "FROM %2 it INNER JOIN ctrped ctr ON it.nped = ctr.nped%3 AND ctr.%4 = :f%5")
            .arg(QLatin1String(tipo), QLatin1String(table), c, QLatin1String(branchColumn), QLatin1String(n));
    };
    // The tipo literal of each branch ('C' for orc, 'F' for pedfil) picks which cliforn record
    // names the party.
    const QString sql =
        QStringLiteral("SELECT u.*, lv.isbn1, lv.title, lv.moeda, lv.author, lv.edition, lv.ano, cl.nome, ff.shortn "
                       "FROM (%1 UNION ALL %2) u INNER JOIN livros lv ON lv.nbook = u.nbook "
                       "LEFT JOIN cliforn cl ON cl.codigo = u.cliforn AND cl.tipo = u.tipo "
                       "LEFT JOIN cliforn ff ON ff.codigo = lv.publisher AND ff.tipo = 'F' ORDER BY cl.nome, lv.title")
            .arg(part("orc", "filial", "C", "1"), part("pedfil", "cliforn", "F", "2"));
    report::RowSet raw = report::RowSet::fromSql(m_ctx.db(), sql, params);
    QStringList cols = raw.columns();
    cols << QStringLiteral("valor");
    report::RowSet out(cols);
    const int iMoeda = raw.indexOf(QStringLiteral("moeda")), iPrunit = raw.indexOf(QStringLiteral("prunit"));
    // Each row gets a valor column: prunit converted from the product's moeda, appended as a
    // double after the query's own columns.
    for (int r = 0; r < raw.rowCount(); ++r) {
        QVector<QVariant> row = raw.row(r);
        const Money valor = core::PriceInLocalCurrency(m_ctx.db(), row[iMoeda].toString(), Money::fromVariant(row[iPrunit]));
        row << QVariant::fromValue(valor.toDouble());
        out.addRow(row);
    }
    return out;
}

}  // namespace zc::shipping
