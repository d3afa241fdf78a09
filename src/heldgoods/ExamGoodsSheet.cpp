/*
 * Lays out the per-line held-goods rows as sheet cells: a heading block whose shape depends on
 * whether a branch was chosen, one sheet row per RowSet row, and a bold total row. Across branches
 * two extra leading columns (branch and party) shift everything right, which `first` tracks.
 */
#include "heldgoods/ExamGoodsSheet.h"

namespace zc::heldgoods {

parties::SheetContent ExamGoodsSheet(const ExamSheetHeading& h, const report::RowSet& rows, const QStringList& descriptions) {
    parties::SheetContent s;
    const auto text = [&s](int row, int col, const QString& t) { s.cells.append({row, col, t, std::nullopt}); };
    const auto number = [&s](int row, int col, double v) { s.cells.append({row, col, QString(), v}); };
    const QStringList headings{QStringLiteral("#LIVRO"), QStringLiteral("ISBN"), QStringLiteral("EDITORA"), QStringLiteral("DESCRICAO"),
                               QStringLiteral("DATA"), QStringLiteral("PEDIDO"), QStringLiteral("NFISCAL"), QStringLiteral("QTDE"),
                               QStringLiteral("VALOR")};
    // first is the column of #LIVRO: 1 with a branch chosen, 3 across branches, where FILIAL and
    // CLIENTE take columns 1 and 2.
    int row = 0, first = 1;
    if (h.branchChosen) {
        text(1, 4, h.company + QStringLiteral(" - Produtos Consignados até ") + h.end.toString(QStringLiteral("dd/MM/yy")));
        text(2, 4, QStringLiteral("Cliente: ") + h.party + QStringLiteral(" - ") + h.partyName);
        for (int c = 0; c < headings.size(); ++c) text(4, c + 1, headings[c]);
        s.boldRows = {1, 2, 3, 4};
        row = 5;
    } else {
        text(1, 2, h.title);
        text(3, 1, QStringLiteral("FILIAL"));
        text(3, 2, QStringLiteral("CLIENTE"));
        for (int c = 0; c < headings.size(); ++c) text(3, c + 3, headings[c]);
        s.boldRows = {1, 2, 3};
        row = 4;
        first = 3;
    }
    // The ISBN lands in column 2 with a branch chosen and in column 4 across branches.
    s.textColumns = {first + 1};   // the ISBN stays text
    double qtde = 0, valor = 0;
    for (int r = 0; r < rows.rowCount(); ++r, ++row) {
        if (!h.branchChosen) {
            text(row, 1, rows.value(r, QStringLiteral("filial")).toString());
            text(row, 2, rows.value(r, QStringLiteral("cliforn")).toString() + QStringLiteral(" - ") + rows.value(r, QStringLiteral("nome")).toString());
        }
        const double q = rows.value(r, QStringLiteral("qtde")).toDouble(), v = rows.value(r, QStringLiteral("prunit")).toDouble();
        text(row, first, rows.value(r, QStringLiteral("nbook")).toString());
        text(row, first + 1, rows.value(r, QStringLiteral("isbn1")).toString());
        text(row, first + 2, rows.value(r, QStringLiteral("shortn")).toString());
        // descriptions is matched to rows by index; a shorter list leaves the remaining
        // descriptions blank.
        text(row, first + 3, r < descriptions.size() ? descriptions[r] : QString());
        text(row, first + 4, rows.value(r, QStringLiteral("dtped")).toDate().toString(QStringLiteral("dd/MM/yy")));
        number(row, first + 5, rows.value(r, QStringLiteral("nped")).toDouble());
        // An nf of 0 or empty leaves the cell out instead of writing 0.
        if (rows.value(r, QStringLiteral("nf")).toInt() > 0) number(row, first + 6, rows.value(r, QStringLiteral("nf")).toDouble());
        number(row, first + 7, q);
        number(row, first + 8, v);
        qtde += q;
        valor += v;
    }
    // The total row is the row after the last data row, e.g. row 5 with a branch chosen and no
    // rows, or row 7 with two rows; its last two cells hold the sums of the qtde and prunit
    // columns.
    text(row, first + 6, QStringLiteral("Total:"));
    number(row, first + 7, qtde);
    number(row, first + 8, valor);
    s.boldRows.insert(row);
    return s;
}

}  // namespace zc::heldgoods
