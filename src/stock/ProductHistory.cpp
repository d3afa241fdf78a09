/*
 * Builds the history card of one product in one branch. The customer, branch and supplier item
 * lines are read with their headers, and each is classified into a display row (operation name,
 * in/out columns, kind) while its open quantity is added to per-kind counters. The rows are then
 * sorted by date and document and walked from the opening balance. Load also gathers pending
 * supplier and branch orders with party names and a total, open reservations with quantity and
 * value totals, and monthly sales. FoldMonthlySales turns those sales into a five-year table,
 * which SalesTableRows and SalesTableColumns render. StockByBranch lists the product's stock rows
 * in every branch.
 */
#include "stock/ProductHistory.h"

#include "stock/LinkRepair.h"

#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/PartyLookups.h"
#include "platform/db/Query.h"

#include <QLocale>
#include <algorithm>

namespace zc::stock {

namespace {

// True only for a one-character code found in the list. Empty or longer codes never match, so "B"
// matches "BC" but "BC" does not.
bool isAny(const QString& code, const char* codes) { return code.size() == 1 && QByteArray(codes).contains(code.at(0).toLatin1()); }

QString name(const QString& op, const QString& earlier, const QString& fpg, const QString& baseObs) {
    return core::HistoryOperationName(op, earlier, fpg, baseObs);
}

// Date, document, note and name shared by the three tables.
HistoryRow start(const HistoryLine& l) {
    // A negative note number is shown as 0, and the party code stands in when there is no party
    // name.
    HistoryRow r;
    r.data = l.dtped;
    r.nped = l.nped;
    r.nf = l.nf > 0 ? l.nf : 0;
    r.nome = l.nome.isEmpty() ? l.cliforn : l.nome;
    r.qtbaixa = l.qtbaixa;
    return r;
}

// Only 'E' counts as incoming; any other direction, blank included, goes to saida.
void byDirection(HistoryRow& r, const HistoryLine& l) {
    if (l.es == QLatin1String("E"))
        r.entra = l.qtde;
    else
        r.saida = l.qtde;
}

// Lines of no counted kind add their open quantity to outS when the direction is 'S' and to outE
// otherwise. Example: qtde 10, qtbaixa 4 adds 6.
void outByDirection(HistoryRow& r, const HistoryLine& l, HistoryCounters& c) {
    const int open = l.qtde - l.qtbaixa;
    if (l.es == QLatin1String("S")) {
        r.tipo = MoveKind::OutS;
        c.outS += open;
    } else {
        r.tipo = MoveKind::OutE;
        c.outE += open;
    }
}

// %1 and %2 are the cgr and fpg columns or empty literals, %3 is the item table and %4 an optional
// date range. The type is bound twice (:t, :t2) because it filters both the party lookup and the
// header.
const char* const kSelect =
    "SELECT c.dtped, c.op, c.es, c.nped, c.cliforn, %1 AS cgr, c.usuario, c.vendedor, c.nf, c.obs, c.bx, %2 AS fpg, cl.nome, "
    "m.qtde, m.opant, m.baixa, m.qtbaixa FROM ctr c JOIN %3 m ON m.nped = c.nped LEFT JOIN cliforn cl ON "
    "cl.codigo = c.cliforn AND cl.tipo = :t WHERE m.nbook = :b AND c.tipo = :t2 AND c.filial = :f%4 ORDER BY c.nped, m.nreg";

}  // namespace

QString MoveKindCode(MoveKind k) {
    switch (k) {
    case MoveKind::Exame: return QStringLiteral("Exame");
    case MoveKind::Cgr: return QStringLiteral("Cgr");
    case MoveKind::VdEF: return QStringLiteral("VdEF");
    case MoveKind::Venda: return QStringLiteral("Venda");
    case MoveKind::Doacao: return QStringLiteral("Doacao");
    case MoveKind::Consig: return QStringLiteral("Consig");
    case MoveKind::Compra: return QStringLiteral("Compra");
    case MoveKind::OutE: return QStringLiteral("OutE");
    case MoveKind::OutS: return QStringLiteral("OutS");
    // None has no code and returns the empty string.
    case MoveKind::None: break;
    }
    return {};
}

int HistoryCounters::of(MoveKind k) const {
    switch (k) {
    case MoveKind::Exame: return exame;
    case MoveKind::Cgr: return congr;
    case MoveKind::VdEF: return vendaEF;
    case MoveKind::Venda: return vendas;
    case MoveKind::Doacao: return doacao;
    case MoveKind::Consig: return csg;
    case MoveKind::Compra: return compras;
    case MoveKind::OutE: return outE;
    case MoveKind::OutS: return outS;
    // None counts nothing and returns 0.
    case MoveKind::None: break;
    }
    return 0;
}

// Operation names: op '0' cancels the line and is named after the earlier operation; a header bx
// of '0' marks the document cancelled; op 4 with baixa E is a congress sale return.
HistoryRow ClassifyCustomerLine(const HistoryLine& l, HistoryCounters& c, const QString& baseObs) {
    HistoryRow r = start(l);
    if (isAny(l.op, "BC")) r.nome += QStringLiteral(" / ") + l.obs;
    if (l.op == QLatin1String("0"))
        r.op = QStringLiteral("Canc") + name(l.opant, l.baixa, {}, baseObs);
    else if (l.bx == QLatin1String("0"))
        r.op = name(l.op, l.opant, {}, baseObs) + QStringLiteral("Canc");
    else if (l.op == QLatin1String("4") && l.baixa == QLatin1String("E"))
        r.op = QStringLiteral("DevVdaCgr");
    else
        r.op = name(l.op, l.opant, {}, baseObs);

    const bool symbolicReturn = l.obs == kSymbolicEventReturn;
    // These operations, plus symbolic event returns, show the quantity in both columns, so the
    // balance does not move.
    if (isAny(l.op, "ISTV") || (l.op == QLatin1String("0") && l.opant == QLatin1String("I")) || isAny(l.opant, "STV") ||
        symbolicReturn) {
        r.entra = r.saida = l.qtde;
        if (symbolicReturn) r.op = QStringLiteral("RetSimbCgr");
    } else {
        byDirection(r, l);
        // On these netting operations entra is set as well, so an outgoing line shows in both
        // columns and nets to zero.
        const bool nets = isAny(l.op, "LN") || (l.op == QLatin1String("0") && isAny(l.opant, "LN")) ||
                          (l.op == QLatin1String("2") && isAny(l.opant, "1E")) ||
                          (l.op == QLatin1String("H") && l.opant == QLatin1String("E")) ||
                          (l.op == QLatin1String("0") && l.opant == QLatin1String("2") && isAny(l.baixa, "1E"));
        if (nets) r.entra = l.qtde;
    }
    // The seller is shown when set, otherwise the user.
    r.usuario = l.vendedor.trimmed().isEmpty() ? l.usuario : l.vendedor;
    // Settlement marks J and 4, and op 4 with baixa E, do not flag the row as settled.
    r.baixa = !l.baixa.trimmed().isEmpty() && !isAny(l.baixa, "J4");
    if (l.op == QLatin1String("4") && l.baixa == QLatin1String("E")) r.baixa = false;

    const int open = l.qtde - l.qtbaixa;
    if (l.op == QLatin1String("1")) {
        r.tipo = MoveKind::Exame;
        c.exame += open;
    } else if (l.op == QLatin1String("E")) {
        r.tipo = MoveKind::Cgr;
        c.congr += open;
    } else if (l.op == QLatin1String("I")) {
        r.tipo = MoveKind::VdEF;
        if (l.baixa != QLatin1String("0")) c.vendaEF += open;
    } else if (isAny(l.op, "2LJN")) {
        r.tipo = MoveKind::Venda;
        if (l.baixa != QLatin1String("0")) c.vendas += l.qtde;
    } else if (l.op == QLatin1String("K")) {
        r.tipo = MoveKind::Doacao;
        c.doacao += open;
    } else if (!isAny(l.op, "03F")) {
        outByDirection(r, l, c);
    }
    return r;
}

HistoryRow ClassifyBranchLine(const HistoryLine& l, HistoryCounters& c, const QString& baseObs) {
    HistoryRow r = start(l);
    // For G and H with a party name, the note replaces the name.
    if (!l.nome.isEmpty() && isAny(l.op, "GH")) r.nome = l.obs;
    if (isAny(l.op, "BC")) r.nome += QStringLiteral(" / ") + l.obs;
    if (l.op == QLatin1String("0"))
        r.op = QStringLiteral("Canc") + name(l.opant, l.baixa, {}, baseObs);
    else if (l.bx == QLatin1String("0"))
        r.op = name(l.op, l.opant, {}, baseObs) + QStringLiteral("Canc");
    else
        r.op = name(l.op, l.opant, {}, baseObs);
    // Transfers to the deposit (DP) appear in both columns under a fixed name and leave the
    // balance unchanged.
    if (isAny(l.op, "GH") && l.cliforn == QLatin1String("DP")) {
        r.entra = r.saida = l.qtde;
        r.nome = QStringLiteral("Ajuste Estoque - Depósito");
    } else {
        byDirection(r, l);
    }
    r.baixa = !l.baixa.trimmed().isEmpty();
    r.usuario = l.usuario;
    // Every branch line except a cancelled one adds its open quantity to outS or outE.
    if (l.op != QLatin1String("0")) outByDirection(r, l, c);
    return r;
}

HistoryRow ClassifySupplierLine(const HistoryLine& l, HistoryCounters& c, const QString& baseObs) {
    HistoryRow r = start(l);
    if (l.op == QLatin1String("0"))
        r.op = QStringLiteral("Canc") + name(l.opant, l.baixa, l.fpg, baseObs);
    else if (l.op == QLatin1String("6") && l.nf > 0 && l.fpg.trimmed().isEmpty())
        r.op = QStringLiteral("CompraSimb");
    else
        r.op = name(l.op, l.opant, l.fpg, baseObs);
    // Lines with op '0' already carry the Canc prefix, so the suffix is skipped for them.
    if (l.bx == QLatin1String("0") && l.op != QLatin1String("0")) r.op += QStringLiteral("Canc");
    if (isAny(l.op, "QU") || (l.op == QLatin1String("0") && isAny(l.opant, "QU"))) {
        r.entra = r.saida = l.qtde;
    } else {
        byDirection(r, l);
        // M lines always show the quantity as out, on top of the column set by direction.
        if (l.op == QLatin1String("M") || (l.op == QLatin1String("0") && l.opant == QLatin1String("M"))) r.saida = l.qtde;
    }
    r.usuario = l.usuario;
    r.baixa = !l.baixa.isEmpty();
    // Consignments (op 5) and purchases (6, M) add their open quantity. Q is typed as a
    // consignment but not counted, and 0, 7 and 8 are not counted at all.
    const int open = l.qtde - l.qtbaixa;
    if (l.op == QLatin1String("5")) {
        r.tipo = MoveKind::Consig;
        c.csg += open;
    } else if (l.op == QLatin1String("Q")) {
        r.tipo = MoveKind::Consig;
    } else if (isAny(l.op, "6M")) {
        r.tipo = MoveKind::Compra;
        c.compras += open;
    } else if (!isAny(l.op, "078")) {
        outByDirection(r, l, c);
    }
    return r;
}

// The sort is stable, so rows with the same date and document keep their reading order: customer,
// then branch, then supplier, each by nped and nreg.
int WalkBalance(std::vector<HistoryRow>& rows, int opening) {
    std::stable_sort(rows.begin(), rows.end(), [](const HistoryRow& a, const HistoryRow& b) {
        return a.data != b.data ? a.data < b.data : a.nped < b.nped;
    });
    int balance = opening;
    for (HistoryRow& r : rows) {
        const int in = r.entra.value_or(0), out = r.saida.value_or(0);
        // The balance uses the signed quantities before any column swap below.
        balance += in - out;
        if (in < 0 || out < 0) {
            // Shown in the opposite column with the positive quantity.
            const int newIn = -out, newOut = -in;
            // A zero after the swap leaves the column empty rather than showing 0.
            r.entra = newIn == 0 ? std::nullopt : std::optional<int>(newIn);
            r.saida = newOut == 0 ? std::nullopt : std::optional<int>(newOut);
        }
        r.saldo = balance;
    }
    return balance;
}

// Needs rows already walked by WalkBalance. It undoes the first row on or after startDay, so saldo
// 12 with entra 5 gives 7. With no such row it returns the last saldo, and 0 when there are no
// rows at all, whatever the opening was.
int BalanceBefore(const std::vector<HistoryRow>& rows, const QDate& startDay) {
    for (const HistoryRow& r : rows)
        if (r.data >= startDay) return r.saldo - r.entra.value_or(0) + r.saida.value_or(0);
    return rows.empty() ? 0 : rows.back().saldo;
}

// Only a reference to the context is kept, so the context must outlive this object.
ProductHistory::ProductHistory(core::AppContext& ctx) : m_ctx(ctx) {}

HistoryCard ProductHistory::Load(const QString& nbook, const QString& filial,
                                 const std::optional<std::pair<QDate, QDate>>& period, int opening) {
    db::Connection& db = m_ctx.db();
    HistoryCard card;
    card.opening = opening;
    // The note from the base table is passed to every operation name lookup.
    const QString baseObs = db.scalar(QStringLiteral("SELECT obs FROM base")).toString();

    auto read = [&](const char* table, const char* tipo, bool withCgr, bool withFpg,
                    HistoryRow (*classify)(const HistoryLine&, HistoryCounters&, const QString&)) {
        const QString sql = QString::fromLatin1(kSelect)
                                .arg(withCgr ? QStringLiteral("c.cgr") : QStringLiteral("''"),
                                     withFpg ? QStringLiteral("c.fpg") : QStringLiteral("''"), QLatin1String(table),
                                     period ? QStringLiteral(" AND c.dtped >= :d1 AND c.dtped <= :d2") : QString());
        db::Query q(db, sql);
        q.bind({{QStringLiteral(":t"), QLatin1String(tipo)}, {QStringLiteral(":b"), nbook},
                {QStringLiteral(":t2"), QLatin1String(tipo)}, {QStringLiteral(":f"), filial}});
        if (period) q.bind({{QStringLiteral(":d1"), period->first}, {QStringLiteral(":d2"), period->second}});
        q.exec();
        while (q.next()) {
            HistoryLine l;
            l.dtped = q.date(QStringLiteral("dtped"));
            // Codes are trimmed so the one-character comparisons hold for padded columns.
            l.op = q.str(QStringLiteral("op")).trimmed();
            l.es = q.str(QStringLiteral("es")).trimmed();
            l.nped = q.toInt(QStringLiteral("nped"));
            l.cliforn = q.str(QStringLiteral("cliforn"));
            l.cgr = q.str(QStringLiteral("cgr"));
            l.usuario = q.str(QStringLiteral("usuario"));
            l.vendedor = q.str(QStringLiteral("vendedor"));
            l.nf = q.toInt(QStringLiteral("nf"));
            l.obs = q.str(QStringLiteral("obs"));
            l.bx = q.str(QStringLiteral("bx")).trimmed();
            l.fpg = q.str(QStringLiteral("fpg"));
            l.nome = q.str(QStringLiteral("nome"));
            l.qtde = q.toInt(QStringLiteral("qtde"));
            l.opant = q.str(QStringLiteral("opant")).trimmed();
            l.baixa = q.str(QStringLiteral("baixa")).trimmed();
            l.qtbaixa = q.toInt(QStringLiteral("qtbaixa"));
            // Counters build up across all three tables into one card.
            card.rows.push_back(classify(l, card.counters, baseObs));
        }
    };
    // The read order decides the order of same-date, same-document rows after the stable sort.
    read("movcli", "C", true, true, &ClassifyCustomerLine);
    read("movfil", "X", false, false, &ClassifyBranchLine);
    read("movfor", "F", false, true, &ClassifySupplierLine);
    card.final = WalkBalance(card.rows, opening);

    // Pending supplier and branch orders.
    const db::Params pp = {{QStringLiteral(":b1"), nbook}, {QStringLiteral(":f1"), filial},
                           {QStringLiteral(":b2"), nbook}, {QStringLiteral(":f2"), filial}};
    // Open supplier order lines, either without an order (nped 0, kept by the LEFT JOIN) or on
    // orders with op P not yet past sending, plus open branch order lines of this branch. Both
    // sets are sorted by date and then order number.
    card.pending = report::RowSet::fromSql(
        db,
        QStringLiteral("SELECT c.dtped, c.op, l.nped, c.env, c.cliforn, c.usuario, l.nreg, l.nbook, l.filial, "
                       "l.qtde - COALESCE(l.qtbaixa, 0) AS qtde FROM pedfor l LEFT JOIN ctrped c ON c.nped = l.nped "
                       "WHERE l.nbook = :b1 AND COALESCE(l.baixa, '') = '' AND l.filorigem = :f1 AND "
                       "(l.nped = 0 OR (c.op = 'P' AND COALESCE(c.env, '') IN ('', 'E'))) "
                       "UNION ALL SELECT c.dtped, c.op, l.nped, c.env, c.cliforn, c.usuario, l.nreg, l.nbook, l.filial, "
                       "l.qtde - COALESCE(l.qtbaixa, 0) FROM pedfil l JOIN ctrped c ON c.nped = l.nped WHERE l.nbook = :b2 "
                       "AND c.filial = :f2 AND COALESCE(c.env, '') IN ('', 'E') AND COALESCE(l.baixa, '') IN ('', 'T') "
                       "ORDER BY 1, 3"),
        pp);
    report::RowSet named({QStringLiteral("dtped"), QStringLiteral("op"), QStringLiteral("nped"), QStringLiteral("env"),
                          QStringLiteral("cliforn"), QStringLiteral("usuario"), QStringLiteral("nreg"), QStringLiteral("nbook"),
                          QStringLiteral("filial"), QStringLiteral("qtde"), QStringLiteral("nome")});
    for (int i = 0; i < card.pending.rowCount(); ++i) {
        QVector<QVariant> v = card.pending.row(i);
        const int nped = v[2].toInt();
        const QString cf = v[4].toString();
        QString nome;
        if (nped == 0)
            nome = QStringLiteral("Item sem Pedido");
        else if (auto p = core::OpenPartyByCode(db, v[1].toString() == QLatin1String("P") ? QStringLiteral("F") : QStringLiteral("X"), cf))
            nome = p->nome;
        v << nome;
        named.addRow(v);
        // The total leaves out branch orders not yet sent.
        const bool branchOrder = nped != 0 && v[1].toString() != QLatin1String("P");
        // Example: a branch order with env '' and quantity 5 is listed but adds nothing to the
        // total, while the same order with env 'E' adds 5.
        if (!branchOrder || v[3].toString() == QLatin1String("E")) card.pendingTotal += v[9].toInt();
    }
    card.pending = std::move(named);

    // Open reservations: reserved quotes, orders of other branches addressed here, reservations.
    const db::Params pr = {{QStringLiteral(":b1"), nbook}, {QStringLiteral(":f1"), filial}, {QStringLiteral(":b2"), nbook},
                           {QStringLiteral(":f2"), filial}, {QStringLiteral(":b3"), nbook}, {QStringLiteral(":f3"), filial}};
    // Open quote lines marked R, sent branch orders addressed to this branch (cliforn = filial)
    // and open reservations, sorted by authorization date and then number.
    card.reservations = report::RowSet::fromSql(
        db,
        QStringLiteral("SELECT c.dtped, c.op, c.nped, c.cliforn, c.usuario, c.dtautoriza, cl.nome, l.nreg, l.nbook, "
                       "l.qtde - COALESCE(l.qtbaixa, 0) AS qtde, COALESCE(l.qtsep, 0) AS qtsep, l.prunit FROM orc l JOIN ctrped c "
                       "ON c.nped = l.nped JOIN cliforn cl ON cl.codigo = c.cliforn AND cl.tipo = 'C' WHERE l.nbook = :b1 "
                       "AND l.baixa = 'R' AND c.filial = :f1 "
                       "UNION ALL SELECT c.dtped, c.op, c.nped, c.cliforn, c.usuario, c.dtautoriza, cl.nome, l.nreg, l.nbook, "
                       "l.qtde - COALESCE(l.qtbaixa, 0), 0, l.prunit FROM pedfil l JOIN ctrped c ON c.nped = l.nped LEFT JOIN "
                       "cliforn cl ON cl.codigo = c.filial AND cl.tipo = 'X' WHERE l.nbook = :b2 AND c.cliforn = :f2 AND "
                       "c.env = 'E' AND COALESCE(l.baixa, '') = '' "
                       "UNION ALL SELECT c.dtped, c.op, c.nped, c.cliforn, c.usuario, c.dtautoriza, cl.nome, l.nreg, l.nbook, "
                       "l.qtde - COALESCE(l.qtbaixa, 0), 0, l.prunit FROM reserva l JOIN ctrped c ON c.nped = l.nped JOIN "
                       "cliforn cl ON cl.codigo = c.cliforn AND cl.tipo = 'C' WHERE l.nbook = :b3 AND c.filial = :f3 AND "
                       "c.env = 'E' AND COALESCE(l.baixa, '') = '' ORDER BY 6, 3"),
        pr);
    report::RowSet res({QStringLiteral("dtped"), QStringLiteral("op"), QStringLiteral("nped"), QStringLiteral("cliforn"),
                        QStringLiteral("usuario"), QStringLiteral("dtautoriza"), QStringLiteral("nome"), QStringLiteral("nreg"),
                        QStringLiteral("nbook"), QStringLiteral("qtde"), QStringLiteral("qtsep"), QStringLiteral("prunit"),
                        QStringLiteral("origem")});
    for (int i = 0; i < card.reservations.rowCount(); ++i) {
        QVector<QVariant> v = card.reservations.row(i);
        const QString op = v[1].toString();
        // The origin label follows the operation. Any other op gets an empty label.
        v << (op == QLatin1String("O")   ? QStringLiteral("Orc")
              : op == QLatin1String("R") ? QStringLiteral("Res")
              : op == QLatin1String("X") ? QStringLiteral("Fil")
                                         : QString());
        // Values are the unit price times the quantity. Example: 3 reserved at 10 adds 3 to
        // reservedTotal and 30 to reservedValue.
        const int q = v[9].toInt(), sep = v[10].toInt();
        const Money pu = Money::fromVariant(v[11]);
        card.reservedTotal += q;
        card.reservedValue += pu * int64_t(q);
        card.separatedTotal += sep;
        card.separatedValue += pu * int64_t(sep);
        res.addRow(v);
    }
    card.reservations = std::move(res);

    // Monthly sales of the last five years with sales.
    const db::Params ps = {{QStringLiteral(":b"), nbook}, {QStringLiteral(":f"), filial}};
    // A line counts as a sale when either the operation or the header's bx is one of the sales
    // codes.
    db::Query s(db, QStringLiteral("SELECT c.dtped, m.qtde FROM ctr c JOIN movcli m ON m.nped = c.nped WHERE m.nbook = :b AND "
                                   "c.filial = :f AND (c.op IN ('2', 'I', 'L', 'N') OR c.bx IN ('2', 'I', 'L', 'N'))"));
    s.bind(ps).exec();
    std::vector<std::pair<QDate, int>> sales;
    while (s.next()) {
        const QDate d = s.date(QStringLiteral("dtped"));
        // Lines without a valid date are left out of the table.
        if (d.isValid()) sales.push_back({d, s.toInt(QStringLiteral("qtde"))});
    }
    card.sales = FoldMonthlySales(sales);
    return card;
}

// Only the five years ending with the latest sale year Y are kept. The first column is the
// earliest year within that window that has sales. Example: sales in Y-5, Y-2 and Y drop Y-5,
// start at Y-2 and fill columns 0 and 2. With no sales, firstYear is 0 and any stays false.
SalesTable FoldMonthlySales(const std::vector<std::pair<QDate, int>>& sales) {
    SalesTable t;
    int latest = 0;
    for (const auto& [d, q] : sales) latest = std::max(latest, d.year());
    int earliest = latest;
    for (const auto& [d, q] : sales)
        if (d.year() > latest - 5) earliest = std::min(earliest, d.year());
    for (const auto& [d, q] : sales) {
        if (d.year() <= latest - 5) continue;
        const int col = d.year() - earliest;
        t.any = true;
        // qty is indexed by month and then by year column. The column is at most 4 because earlier
        // years were skipped.
        t.qty[size_t(d.month() - 1)][size_t(col)] += q;
        t.monthPresent[size_t(d.month() - 1)] = true;
        t.totals[size_t(col)] += q;
    }
    t.firstYear = earliest;
    return t;
}

report::RowSet SalesTableRows(const SalesTable& s, const QString& totalCaption) {
    static const char* const months[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                           "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    report::RowSet rows({QStringLiteral("nmes"), QStringLiteral("ano1"), QStringLiteral("ano2"), QStringLiteral("ano3"),
                         QStringLiteral("ano4"), QStringLiteral("ano5")});
    for (int m = 0; m < 12; ++m) {
        QVector<QVariant> v{QString::fromUtf8(months[m])};
        for (int y = 0; y < 5; ++y) {
            const int q = s.qty[size_t(m)][size_t(y)];
            // A month with no sales or a zero sum shows a blank cell. Numbers are written with
            // Brazilian digit grouping.
            v << (s.monthPresent[size_t(m)] && q ? br.toString(q) : QString());
        }
        rows.addRow(v);
    }
    QVector<QVariant> total{totalCaption};
    for (int y = 0; y < 5; ++y) total << br.toString(s.totals[size_t(y)]);
    rows.addRow(total);
    return rows;
}

std::vector<report::ReportColumn> SalesTableColumns(const SalesTable& s) {
    std::vector<report::ReportColumn> cols{report::col(QStringLiteral("nmes"), QStringLiteral("Mês"), 90)};
    for (int y = 0; y < 5; ++y)
        if (y == 0 || s.totals[size_t(y)] != 0)
            cols.push_back(report::col(QStringLiteral("ano%1").arg(y + 1), QString::number(s.firstYear + y), 90).right());
    return cols;
}

}  // namespace zc::stock

namespace zc::stock {
// One row per branch that has a stock row for the product, sorted by branch.
report::RowSet StockByBranch(core::AppContext& ctx, const QString& nbook) {
    return report::RowSet::fromSql(ctx.db(),
                                   QStringLiteral("SELECT filial, locest, disp, exame, ev, dp, reserva, qtped, consig FROM estoque "
                                                  "WHERE nbook = :b ORDER BY filial"),
                                   {{QStringLiteral(":b"), nbook}});
}
}  // namespace zc::stock
