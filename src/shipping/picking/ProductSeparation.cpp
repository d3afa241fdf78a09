/*
 * Drives separation of one product within the picking list fixed at construction. load() gathers
 * the list's unseparated waiting rows for the product, and showFrom() and readLine() skip rows
 * whose order line no longer needs stock; first() and next() move among the rows that remain.
 * separate() acts only on the line currently shown: it rereads that line inside a transaction,
 * then raises the separated quantity of the order line, the branch stock and the list row
 * together. m_pos, m_line and m_shown form the cursor that these methods share, and load() must
 * succeed before separate() does anything.
 */
#include "shipping/picking/ProductSeparation.h"

#include "core/AppContext.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shipping/picking/PickingLists.h"

namespace zc::shipping {

namespace {

// Selects the still-open line of product :b in order :n. Branch orders come from pedfil with env
// 'E' and quotes from orc with baixa 'R'. Either way qtde must exceed qtsep plus qtbaixa, with
// nulls read as 0, so qtde 5, qtsep 2, qtbaixa 3 leaves nothing open and the row is skipped.
QString LineSql(bool branchTable) {
    return branchTable ? QStringLiteral("SELECT it.nped, it.nbook, it.nreg, it.qtde, COALESCE(it.qtbaixa, 0) AS qtbaixa, "
                                        "COALESCE(it.qtsep, 0) AS qtsep, ctrped.nsite, ctrped.cliforn, ctrped.vendedor, "
                                        "ctrped.dtped, ctrped.conf FROM pedfil it INNER JOIN ctrped ON it.nped = ctrped.nped "
                                        "WHERE it.nbook = :b AND it.nped = :n AND it.qtde > COALESCE(it.qtsep, 0) + "
                                        "COALESCE(it.qtbaixa, 0) AND ctrped.env = 'E' ORDER BY it.nreg")
                       : QStringLiteral("SELECT it.nped, it.nbook, it.nreg, it.qtde, COALESCE(it.qtbaixa, 0) AS qtbaixa, "
                                        "COALESCE(it.qtsep, 0) AS qtsep, ctrped.nsite, ctrped.cliforn, ctrped.vendedor, "
                                        "ctrped.dtped, ctrped.conf FROM orc it INNER JOIN ctrped ON it.nped = ctrped.nped "
                                        "WHERE it.nbook = :b AND it.nped = :n AND it.qtde > COALESCE(it.qtsep, 0) + "
                                        "COALESCE(it.qtbaixa, 0) AND it.baixa = 'R' ORDER BY it.nreg");
}

}  // namespace

ProductSeparation::ProductSeparation(core::AppContext& ctx) : m_ctx(ctx) {
    // The list number is set once per screen; load, separate and closeList all work on it.
    m_list = PickingLists(ctx).OldestOpenList();
}

ProductSeparation::LoadOutcome ProductSeparation::load(const QString& nbook) {
    // Clearing first drops the previous product's cursor, so a load that finds nothing leaves no
    // line shown.
    clear();
    m_nbook = nbook;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nped, nreg, cliforn, nomecli FROM axitsep WHERE napanha = :a AND filial = :f "
                                           "AND nbook = :b AND separado IS NULL ORDER BY nped, nreg"));
    q.bind({{":a", m_list}, {":f", m_ctx.session().vFilial}, {":b", nbook}}).exec();
    while (q.next())
        m_rows << Waiting{q.toInt(QStringLiteral("nped")), q.toInt(QStringLiteral("nreg")), q.str(QStringLiteral("cliforn")),
                          q.str(QStringLiteral("nomecli"))};
    if (m_rows.isEmpty()) return LoadOutcome::NoneWaiting;
    // AlreadySeparated means rows exist in the list but every order line they point to is already
    // fully separated or written off.
    return showFrom(0) ? LoadOutcome::Shown : LoadOutcome::AlreadySeparated;
}

bool ProductSeparation::readLine(const Waiting& w, ShownOrderLine& out) {
    // Each waiting row says whether it serves a quote or an order of another branch (a branch code
    // of two characters), so a list holding both finds every line.
    const bool branchTable = w.cliforn.trimmed().size() == 2;
    db::Query q(m_ctx.db(), LineSql(branchTable));
    q.bind({{":b", m_nbook}, {":n", w.nped}}).exec();
    // No open line: showFrom moves on to the next waiting row.
    if (!q.next()) return false;
    // Reset so that fields not read here keep their defaults.
    out = ShownOrderLine{};
    out.nped = q.toInt(QStringLiteral("nped"));
    out.nreg = q.toInt(QStringLiteral("nreg"));
    out.qtde = q.toInt(QStringLiteral("qtde"));
    out.qtsep = q.toInt(QStringLiteral("qtsep"));
    out.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
    out.nsite = q.toInt(QStringLiteral("nsite"));
    out.nbook = m_nbook;
    out.cliforn = w.cliforn;
    out.nomecli = w.nomecli;
    out.vendedor = q.str(QStringLiteral("vendedor"));
    // Trimmed because separate compares it with exactly "S".
    out.conf = q.str(QStringLiteral("conf")).trimmed();
    out.dtped = q.date(QStringLiteral("dtped"));
    out.branchOrder = branchTable;
    return true;
}

bool ProductSeparation::showFrom(int pos) {
    // Scans forward from pos and stops at the first row whose line is still open; the cursor
    // changes only on a hit.
    for (int i = pos; i < m_rows.size(); ++i) {
        ShownOrderLine l;
        if (readLine(m_rows[i], l)) {
            m_pos = i;
            m_line = l;
            m_shown = true;
            return true;
        }
    }
    return false;
}

bool ProductSeparation::first() {
    if (m_rows.isEmpty()) return false;
    // If no row is open from the start, hasLine turns false and separate refuses.
    m_shown = false;
    return showFrom(0);
}

bool ProductSeparation::next() {
    const int keep = m_pos;
    const ShownOrderLine shown = m_line;
    if (m_pos + 1 < m_rows.size() && showFrom(m_pos + 1)) return true;
    m_pos = keep;
    m_line = shown;
    return false;
}

void ProductSeparation::clear() {
    m_rows.clear();
    m_pos = 0;
    m_shown = false;
    m_line = ShownOrderLine{};
}

ProductSeparation::SeparateResult ProductSeparation::separate(int q) {
    SeparateResult r;
    // Nothing shown: the result comes back with done false and no message.
    if (!m_shown) return r;
    db::Connection& db = m_ctx.db();
    const CompanyFlags flags = ReadCompanyFlags(m_ctx);
    db::Transaction tx(db);
    // Read again inside the transaction: another workstation may have separated meanwhile.
    ShownOrderLine now;
    // The waiting row keys the axitsep update below, while m_line keys the order-line table.
    const Waiting& w = m_rows[m_pos];
    const QString table = m_line.branchOrder ? QStringLiteral("pedfil") : QStringLiteral("orc");
    // Only the quantities are reread, by nreg alone, from the table the shown line came from.
    db::Query cur(db, QStringLiteral("SELECT qtde, COALESCE(qtsep, 0) AS qtsep, COALESCE(qtbaixa, 0) AS qtbaixa FROM %1 WHERE nreg = :r").arg(table));
    cur.bind(QStringLiteral(":r"), m_line.nreg).exec();
    if (!cur.next()) {
        r.message = kMsgItemJaSeparado;
        return r;
    }
    m_line.qtde = cur.toInt(QStringLiteral("qtde"));
    m_line.qtsep = cur.toInt(QStringLiteral("qtsep"));
    m_line.qtbaixa = cur.toInt(QStringLiteral("qtbaixa"));
    // With fatConf set, an order marked conferred must be invoiced first; conf is not reread here.
    if (flags.fatConf && m_line.conf == QLatin1String("S")) {
        r.message = kMsgConferidoFature;
        return r;
    }
    // q may range from undoing everything separated up to what remains open: with qtde 10, qtsep 3
    // and qtbaixa 2, q may run from -3 to 5.
    if (q > m_line.qtde - m_line.qtsep - m_line.qtbaixa || m_line.qtsep + q < 0) {
        r.message = kMsgQtdeMaior;
        return r;
    }
    // All three updates add the same q, so the order line, the branch's stock row for the product
    // and the list row move together.
    db.execute(QStringLiteral("UPDATE %1 SET qtsep = COALESCE(qtsep, 0) + :q WHERE nreg = :r").arg(table),
               {{":q", q}, {":r", m_line.nreg}});
    db.execute(QStringLiteral("UPDATE estoque SET qtsep = COALESCE(qtsep, 0) + :q WHERE nbook = :b AND filial = :f"),
               {{":q", q}, {":b", m_nbook}, {":f", m_ctx.session().vFilial}});
    // separado turns 'S' once the row's new separated total reaches qtde, and back to NULL when an
    // undo drops it below, so load stops or resumes offering the row.
    db.execute(QStringLiteral("UPDATE axitsep SET qtsep = COALESCE(qtsep, 0) + :q, separado = CASE WHEN COALESCE(qtsep, 0) + :q2 >= qtde "
                              "THEN 'S' ELSE NULL END WHERE napanha = :a AND filial = :f AND nreg = :r AND nped = :n AND nbook = :b"),
               {{":q", q}, {":q2", q}, {":a", m_list}, {":f", m_ctx.session().vFilial}, {":r", w.nreg}, {":n", w.nped}, {":b", m_nbook}});
    if (flags.expedOnline) {
        // Compares the order's total quantity with its total separated in the same table the line
        // came from.
        db::Query s(db, QStringLiteral("SELECT SUM(qtde) AS qt, SUM(qtsep) AS sep FROM %1 WHERE nped = :n").arg(table));
        s.bind(QStringLiteral(":n"), m_line.nped).exec();
        if (s.next()) r.orderComplete = s.toLong(QStringLiteral("qt")) == s.toLong(QStringLiteral("sep"));
    }
    tx.commit();
    // The local copy follows the database only after commit, so a refused call leaves it as
    // reread.
    m_line.qtsep += q;
    r.done = true;
    return r;
}

ProductSeparation::CloseResult ProductSeparation::closeList(int typed) {
    CloseResult r;
    // The typed number must match the list in use, which acts as a confirmation before closing.
    if (typed != m_list) {
        r.message = kMsgNrDiferente;
        return r;
    }
    PickingLists(m_ctx).CloseList(m_list);
    r.closed = true;
    r.message = QStringLiteral("A apanha %1 foi fechada").arg(m_list);
    return r;
}

}  // namespace zc::shipping
