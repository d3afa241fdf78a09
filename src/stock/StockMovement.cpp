/*
 * Builds the stock movement report in memory. For the selected products it reads the supplier,
 * customer and branch movement lines joined to their document headers in two passes: documents
 * before the period start give the opening balance, and documents inside the period give the
 * movements. Lines are grouped by product and by the document's codes. Each group goes to one of
 * four classifiers (full or own-stock mode, balance or period), which add its quantity into a
 * per-product array of named columns. The arrays are filtered, closed with the derived balance,
 * joined to the catalog row, sorted and returned as a RowSet, which WriteStockMovementSheet lays
 * out as a spreadsheet.
 */
#include "stock/StockMovement.h"

#include "stock/InventoryEngine.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "parties/SheetExport.h"
#include "platform/db/Query.h"
#include "platform/types/Money.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace zc::stock {

namespace {

// Column order of the per-product figures and of the report: SDANT is the opening balance, COMPRA
// through OUTS are the period movements (summed to decide whether a product is listed), and DISP
// is derived at the end; kMovCols (15) sizes the arrays.
enum MovCol { SDANT, COMPRA, CONSIG, DEVCPR, DEVCSG, VENDA, EXAME, DOACAO, DEVVDA, DEVEXA, TRFE, TRFS, OUTE, OUTS, DISP, kMovCols };
// Output column names, one per MovCol in the same order; the RowSet columns and the sheet's
// lookups by name rely on this pairing.
const char* const kMovNames[kMovCols] = {"sdant", "compra", "consig", "devcpr", "devcsg", "venda", "exame", "doacao",
                                         "devvda", "devexa", "trfe", "trfs", "oute", "outs", "disp"};

// Which movement table a group came from: movfor, movcli or movfil, in that order in
// StockMovementRows.
enum class MovTable { For, Cli, Fil };

// One grouped movement of a product: the document's operation, direction, settlement mark, and the
// line's settlement and earlier operation.
struct MovGroup {
    // op, es and bx come from the document header, baixa and opant from the line; qtde is the sum
    // over every line sharing the same product and codes.
    QString op, es, bx, baixa, opant;
    int qtde = 0;
};

// Zero-initialised counters indexed by MovCol, so a product looked up for the first time starts at
// all zeros.
struct MovFigures {
    int v[kMovCols] = {};
};

// The operation or its cancellation (op "0" carrying the cancelled code in opant).
bool isOp(const MovGroup& g, const char* code) {
    return g.op == QLatin1String(code) || (g.op == QLatin1String("0") && g.opant == QLatin1String(code));
}
bool isOpAny(const MovGroup& g, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return isOp(g, c); });
}
// Own-stock mode: the code is the document's operation or its settlement mark.
bool isOwn(const MovGroup& g, std::initializer_list<const char*> codes) {
    // Unlike isOp, this does not follow a cancellation through opant; op "C" and bx "C" both match
    // "C".
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return g.op == QLatin1String(c) || g.bx == QLatin1String(c); });
}
// "E" adds the quantity; any other value, including an empty one, subtracts it.
int signedQty(const MovGroup& g) { return g.es == QLatin1String("E") ? g.qtde : -g.qtde; }

// Whether a customer line moves the stock: not for the codes I, L, N, S, T, nor for a sale ("2") that
// settles an exam or event line.
bool customerMovesStock(const MovGroup& g) {
    // For a cancellation the codes shift by one field: the cancelled operation sits in opant and
    // its settlement in baixa. Example: op "0", opant "2", baixa "E" is read as a sale settling an
    // event line and is excluded.
    const bool cancel = g.op == QLatin1String("0");
    const QString code = cancel ? g.opant : g.op;
    const QString second = cancel ? g.baixa : g.opant;
    static const QStringList none = {QStringLiteral("I"), QStringLiteral("L"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("T")};
    if (none.contains(code)) return false;
    return !(code == QLatin1String("2") && (second == QLatin1String("1") || second == QLatin1String("E")));
}

// Adds the group's signed quantity to the opening balance unless its table's rule excludes it:
// supplier groups with M, Q or U in op or opant, and customer groups rejected by
// customerMovesStock; branch groups always count.
void balanceFull(MovTable t, const MovGroup& g, MovFigures& f) {
    switch (t) {
    case MovTable::For:
        for (const char* c : {"M", "Q", "U"})
            if (g.op == QLatin1String(c) || g.opant == QLatin1String(c)) return;
        break;
    case MovTable::Cli:
        if (!customerMovesStock(g)) return;
        break;
    case MovTable::Fil: break;
    }
    f.v[SDANT] += signedQty(g);
}

// Adds the unsigned group quantity to every column whose rule matches, so one group can feed
// several columns: a supplier "M" goes to both COMPRA and DEVCSG, a customer "L" or "N" to both
// VENDA and DEVEXA.
void periodFull(MovTable t, const MovGroup& g, MovFigures& f) {
    int* v = f.v;
    const int q = g.qtde;
    switch (t) {
    case MovTable::For:
        if (isOp(g, "5")) v[CONSIG] += q;
        if (isOpAny(g, {"6", "M"})) v[COMPRA] += q;
        if (isOpAny(g, {"7", "M"})) v[DEVCSG] += q;
        if (isOp(g, "8")) v[DEVCPR] += q;
        if (isOp(g, "B")) v[OUTE] += q;
        if (isOp(g, "C")) v[OUTS] += q;
        break;
    case MovTable::Cli:
        if (isOp(g, "1")) v[EXAME] += q;
        if (isOpAny(g, {"2", "I", "L", "N"})) v[VENDA] += q;
        // A sale settling an exam line, or the cancellation of such a sale, also counts as an exam
        // return.
        if (isOpAny(g, {"3", "L", "N"}) || (g.op == QLatin1String("2") && g.opant == QLatin1String("1")) ||
            (g.op == QLatin1String("0") && g.opant == QLatin1String("2") && g.baixa == QLatin1String("1")))
            v[DEVEXA] += q;
        if (isOp(g, "4")) v[DEVVDA] += q;
        if (isOpAny(g, {"B", "G"})) v[OUTE] += q;
        if (isOpAny(g, {"C", "H"})) v[OUTS] += q;
        if (isOp(g, "K")) v[DOACAO] += q;
        if (isOp(g, "E")) v[TRFS] += q;
        // Likewise, a sale settling an event line, or its cancellation, counts as a transfer in.
        if (isOp(g, "F") || (g.op == QLatin1String("2") && g.opant == QLatin1String("E")) ||
            (g.op == QLatin1String("0") && g.opant == QLatin1String("2") && g.baixa == QLatin1String("E")))
            v[TRFE] += q;
        break;
    case MovTable::Fil:
        // Branch transfers: op 9 goes out and op A comes in; B/G and C/H are other entries and
        // exits, as in the customer table.
        if (isOp(g, "9")) v[TRFS] += q;
        if (isOp(g, "A")) v[TRFE] += q;
        if (isOpAny(g, {"B", "G"})) v[OUTE] += q;
        if (isOpAny(g, {"C", "H"})) v[OUTS] += q;
        break;
    }
}

// Own-stock opening balance: supplier groups count only through isOwn, adding for 6, M and B and
// subtracting for 8 and C; every other supplier group is ignored instead of falling through to the
// signed sum. Customer groups skip exam, event and the other listed codes.
void balanceOwn(MovTable t, const MovGroup& g, MovFigures& f) {
    switch (t) {
    case MovTable::For:
        if (isOwn(g, {"6", "M", "B"})) f.v[SDANT] += g.qtde;
        else if (isOwn(g, {"8", "C"})) f.v[SDANT] -= g.qtde;
        return;
    case MovTable::Cli:
        for (const char* c : {"1", "3", "E", "F", "I", "T", "S"})
            if (isOp(g, c)) return;
        break;
    case MovTable::Fil: break;
    }
    f.v[SDANT] += signedQty(g);
}

// Own-stock period columns use isOwn (operation or settlement mark) and leave the consignment,
// exam and transfer columns at zero; branch groups go to OUTE or OUTS by direction alone.
void periodOwn(MovTable t, const MovGroup& g, MovFigures& f) {
    int* v = f.v;
    const int q = g.qtde;
    switch (t) {
    case MovTable::For:
        if (isOwn(g, {"6", "M"})) v[COMPRA] += q;
        if (isOwn(g, {"8"})) v[DEVCPR] += q;
        if (isOwn(g, {"C"})) v[OUTS] += q;
        if (isOwn(g, {"B"})) v[OUTE] += q;
        break;
    case MovTable::Cli:
        if (isOwn(g, {"2", "J", "L", "N"})) v[VENDA] += q;
        if (isOwn(g, {"4"})) v[DEVVDA] += q;
        if (isOwn(g, {"K"})) v[DOACAO] += q;
        if (isOwn(g, {"C"})) v[OUTS] += q;
        if (isOwn(g, {"B"})) v[OUTE] += q;
        break;
    case MovTable::Fil: (g.es == QLatin1String("E") ? v[OUTE] : v[OUTS]) += q; break;
    }
}

}  // namespace

// Runs one grouped query per table in each pass, then one catalog lookup for each product that
// survives the filter.
report::RowSet StockMovementRows(core::AppContext& ctx, const StockMovementFilter& f) {
    db::Connection& db = ctx.db();
    // The selection of products, as a condition on a column holding the product code.
    QString sel;
    db::Params selParams;
    // A product code takes precedence over a publisher; with neither, a catalog larger than
    // kMovementMaxProducts stops the run before any movement is read.
    if (!f.nbook.trimmed().isEmpty()) {
        sel = QStringLiteral(" = :sel_b");
        selParams.emplace_back(QStringLiteral(":sel_b"), f.nbook.trimmed());
    } else if (!f.publisher.trimmed().isEmpty()) {
        sel = QStringLiteral(" IN (SELECT nbook FROM livros WHERE publisher = :sel_p)");
        selParams.emplace_back(QStringLiteral(":sel_p"), f.publisher.trimmed());
    } else if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM livros")).toInt() > kMovementMaxProducts) {
        throw core::UserMessageError(kMsgSelecioneEditora);
    }

    // Figures keyed by product code, accumulated over both passes and all three tables.
    QHash<QString, MovFigures> figures;
    const struct {
        const char* table;
        MovTable kind;
    } tables[] = {{"movfor", MovTable::For}, {"movcli", MovTable::Cli}, {"movfil", MovTable::Fil}};
    // The false pass fills SDANT from documents dated before from; the true pass fills the period
    // columns from from to to, both bounds inclusive.
    for (const bool period : {false, true}) {
        for (const auto& t : tables) {
            // Each query gets a fresh copy of the selection parameters, plus only the dates and
            // branch that its text names.
            db::Params p = selParams;
            p.emplace_back(QStringLiteral(":d1"), f.from);
            if (period) p.emplace_back(QStringLiteral(":d2"), f.to);
            QString where = period ? QStringLiteral("ctr.dtped >= :d1 AND ctr.dtped <= :d2") : QStringLiteral("ctr.dtped < :d1");
            if (!f.filial.trimmed().isEmpty()) {
                where += QStringLiteral(" AND ctr.filial = :fil");
                p.emplace_back(QStringLiteral(":fil"), f.filial.trimmed());
            }
            if (!sel.isEmpty()) where += QStringLiteral(" AND mov.nbook") + sel;
            // Grouping by product and all five codes lets the classifiers see each code
            // combination once, with its summed quantity.
            db::Query q(db, QStringLiteral("SELECT mov.nbook, ctr.op, ctr.es, ctr.bx, mov.baixa, mov.opant, SUM(mov.qtde) AS qtde FROM %1 mov "
                                           "JOIN ctr ON mov.nped = ctr.nped WHERE %2 GROUP BY mov.nbook, ctr.op, ctr.es, ctr.bx, "
                                           "mov.baixa, mov.opant")
                                .arg(QLatin1String(t.table), where));
            q.bind(p).exec();
            while (q.next()) {
                MovGroup g{q.str(QStringLiteral("op")),    q.str(QStringLiteral("es")),    q.str(QStringLiteral("bx")),
                           q.str(QStringLiteral("baixa")), q.str(QStringLiteral("opant")), q.toInt(QStringLiteral("qtde"))};
                // operator[] inserts a zeroed MovFigures for a product seen for the first time.
                MovFigures& fig = figures[q.str(QStringLiteral("nbook"))];
                if (f.ownStock)
                    period ? periodOwn(t.kind, g, fig) : balanceOwn(t.kind, g, fig);
                else
                    period ? periodFull(t.kind, g, fig) : balanceFull(t.kind, g, fig);
            }
        }
    }

    struct Out {
        QString nbook, titulo, editora, isbn1;
        MovFigures fig;
        Money preco;
    };
    std::vector<Out> rows;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
        // Works on a copy, so DISP is set only on the figures that go into the output row.
        MovFigures fig = it.value();
        int* v = fig.v;
        int moved = 0;
        for (int c = COMPRA; c <= OUTS; ++c) moved += v[c];
        // Drops products with no positive opening balance and no positive movement total. Example:
        // sdant 0 with compra 3 is kept; sdant -2 with nothing moved is dropped.
        if (v[SDANT] < 1 && moved < 1) continue;
        // Closing balance = opening − exits + entries, over the columns the mode fills. Example
        // (own stock): sdant 10, compra 5, venda 3, outs 1 gives 10 − 4 + 5 = 11.
        if (f.ownStock)
            v[DISP] = v[SDANT] - (v[DEVCPR] + v[VENDA] + v[DOACAO] + v[OUTS]) + (v[COMPRA] + v[DEVVDA] + v[OUTE]);
        else
            v[DISP] = v[SDANT] - (v[DEVCPR] + v[DEVCSG] + v[VENDA] + v[DOACAO] + v[EXAME] + v[TRFS] + v[OUTS]) +
                      (v[COMPRA] + v[CONSIG] + v[DEVVDA] + v[DEVEXA] + v[TRFE] + v[OUTE]);
        db::Query lv(db, QStringLiteral("SELECT title, author, ano, edition, publisher, isbn1, prcusto FROM livros WHERE nbook = :b"));
        lv.bind(QStringLiteral(":b"), it.key()).exec();
        // A product code with no catalog row is left out of the report.
        if (!lv.next()) continue;
        // The title text is built with the chosen order, so sorting by titulo follows whatever
        // text InventoryTitle produced for that order.
        const QString titulo = InventoryTitle(lv.str(QStringLiteral("title")), lv.str(QStringLiteral("author")), lv.str(QStringLiteral("ano")),
                                              lv.str(QStringLiteral("edition")), f.order);
        rows.push_back({it.key(), titulo.left(60), lv.str(QStringLiteral("publisher")), lv.str(QStringLiteral("isbn1")), fig,
                        lv.money(QStringLiteral("prcusto"))});
    }
    // Codigo order sorts by code; the other orders sort by titulo, with the code breaking ties so
    // equal titles keep a fixed order.
    std::sort(rows.begin(), rows.end(), [&](const Out& a, const Out& b) {
        if (f.order == MovementOrder::Codigo) return a.nbook < b.nbook;
        return a.titulo != b.titulo ? a.titulo < b.titulo : a.nbook < b.nbook;
    });

    // Columns: four text columns, the 15 figures in MovCol order, then preco and total.
    QStringList cols{QStringLiteral("nbook"), QStringLiteral("titulo"), QStringLiteral("editora"), QStringLiteral("isbn1")};
    for (const char* n : kMovNames) cols << QString::fromLatin1(n);
    cols << QStringLiteral("preco") << QStringLiteral("total");
    report::RowSet out(cols);
    for (const Out& o : rows) {
        QVector<QVariant> v{o.nbook, o.titulo, o.editora, o.isbn1};
        for (int c = 0; c < kMovCols; ++c) v << o.fig.v[c];
        // preco is output as stored, while total multiplies the cost truncated to two decimals by
        // the closing balance.
        const Money cost = o.preco.truncated(2);
        v << QVariant::fromValue(o.preco) << QVariant::fromValue(cost * int64_t(o.fig.v[DISP]));
        out.addRow(v);
    }
    return out;
}

// Lays out a fixed grid: the title in row 1, group labels in row 2, headings in row 3, products
// from row 4, and a bold Total row after them.
bool WriteStockMovementSheet(const report::RowSet& rows, bool ownStock, const QString& title, const QString& path, QString* error) {
    parties::SheetContent sheet;
    sheet.defaultColumnWidth = ownStock ? 14 : 18;
    sheet.cells << parties::SheetCell{1, 2, title, {}};
    sheet.boldRows << 1 << 2 << 3;
    // Each group label sits above the first column of its block; in full mode, for example,
    // Clientes starts at column 9 (Venda).
    const QList<QPair<int, QString>> groups =
        ownStock ? QList<QPair<int, QString>>{{5, QStringLiteral("Entradas")}, {8, QStringLiteral("Saídas")}, {12, QStringLiteral("Saldo")}}
                 : QList<QPair<int, QString>>{{5, QStringLiteral("Fornecedores")}, {9, QStringLiteral("Clientes")},
                                              {14, QStringLiteral("Fil/Congr")}, {16, QStringLiteral("Outros")}, {18, QStringLiteral("Saldo")}};
    for (const auto& [c, text] : groups) sheet.cells << parties::SheetCell{2, c, text, {}};
    const QStringList heads =
        ownStock ? QStringList{"Código", "Descrição", "Cod Barras", "Saldo Ant", "Compra", "Dev Venda", "Out Entradas", "Venda", "Doação",
                               "Dev Compra", "Out Saídas", "Qtde", "Pr Custo", "Total"}
                 : QStringList{"Código", "Descrição", "Cod Barras", "Saldo Ant", "Compra", "Consig", "Dev Compra", "Dev Csg", "Venda",
                               "Exame", "Doação", "Dev Venda", "Dev Exame", "Entrada", "Saída", "Entrada", "Saída", "Disp"};
    for (int c = 0; c < heads.size(); ++c) sheet.cells << parties::SheetCell{3, c + 1, heads[c], {}};
    sheet.textColumns << 1 << 3;
    // Figures are written from column 4 on, in the order of the headings. Own mode reorders them
    // as entries then exits and puts disp under Qtde at column 12; full mode ends with disp at
    // column 18.
    const QStringList numbers =
        ownStock ? QStringList{"sdant", "compra", "devvda", "oute", "venda", "doacao", "devcpr", "outs", "disp"}
                 : QStringList{"sdant", "compra", "consig", "devcpr", "devcsg", "venda", "exame", "doacao", "devvda", "devexa", "trfe",
                               "trfs", "oute", "outs", "disp"};
    // Indexed by sheet column, so it needs heads.size() + 1 slots: up to column 14 in own mode and
    // 18 in full mode.
    QVector<double> totals(heads.size() + 1, 0);
    int row = 4;
    for (int i = 0; i < rows.rowCount(); ++i, ++row) {
        sheet.cells << parties::SheetCell{row, 1, rows.value(i, QStringLiteral("nbook")).toString(), {}}
                    << parties::SheetCell{row, 2, rows.value(i, QStringLiteral("titulo")).toString(), {}}
                    << parties::SheetCell{row, 3, rows.value(i, QStringLiteral("isbn1")).toString(), {}};
        for (int k = 0; k < numbers.size(); ++k) {
            const double v = rows.value(i, numbers[k]).toDouble();
            sheet.cells << parties::SheetCell{row, 4 + k, {}, v};
            totals[4 + k] += v;
        }
        // Only own mode has the cost and value columns (13 and 14), and only the value is
        // totalled.
        if (ownStock) {
            const Money cost = Money::fromVariant(rows.value(i, QStringLiteral("preco"))).truncated(2);
            const Money total = Money::fromVariant(rows.value(i, QStringLiteral("total")));
            sheet.cells << parties::SheetCell{row, 13, {}, cost.toDouble()} << parties::SheetCell{row, 14, {}, total.toDouble()};
            totals[14] += total.toDouble();
        }
    }
    // row now points one past the last product row.
    sheet.cells << parties::SheetCell{row, 1, QStringLiteral("Total"), {}};
    sheet.boldRows << row;
    for (int k = 0; k < numbers.size(); ++k) sheet.cells << parties::SheetCell{row, 4 + k, {}, totals[4 + k]};
    if (ownStock) sheet.cells << parties::SheetCell{row, 14, {}, totals[14]};
    return parties::WriteSheet(sheet, path, error);
}

}  // namespace zc::stock
