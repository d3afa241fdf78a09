#pragma once
// The history card of a product in a branch: every item line of firm documents that moved it
// (customer, branch and supplier documents), each classified into a movement kind with a running
// balance; the totals per kind; the pending supplier and branch orders; the open reservations; and the
// monthly sales of the last five years with sales. It only reads the database.

#include "platform/report/ReportSpec.h"
#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

// The movement kinds the card filters by.
enum class MoveKind { None, Exame, Cgr, VdEF, Venda, Doacao, Consig, Compra, OutE, OutS };
QString MoveKindCode(MoveKind k);   // "Exame", "Cgr", ... ("" for None)

struct HistoryRow {
    QDate data;
    QString nome, op, usuario;
    bool baixa = false;
    int qtbaixa = 0;
    int nped = 0;
    MoveKind tipo = MoveKind::None;
    std::optional<int> entra, saida;   // empty cells when none
    int saldo = 0;
    int nf = 0;                        // 0: none
};

struct HistoryCounters {
    int exame = 0, congr = 0, csg = 0, vendas = 0, vendaEF = 0, compras = 0, outE = 0, outS = 0, doacao = 0;
    int of(MoveKind k) const;
};

// One item line with its header, as the card reads it.
struct HistoryLine {
    QDate dtped;
    QString op, es, cliforn, nome, cgr, usuario, vendedor, obs, bx, fpg, opant, baixa;
    int nped = 0, nf = 0, qtde = 0, qtbaixa = 0;
};

// The classification rules of each item table; they add to the counters.
HistoryRow ClassifyCustomerLine(const HistoryLine& l, HistoryCounters& c, const QString& baseObs);
HistoryRow ClassifyBranchLine(const HistoryLine& l, HistoryCounters& c, const QString& baseObs);
HistoryRow ClassifySupplierLine(const HistoryLine& l, HistoryCounters& c, const QString& baseObs);
// Sorts by date and document and walks the balance from the opening one; a negative quantity is shown
// positive in the other column. Returns the final balance.
int WalkBalance(std::vector<HistoryRow>& rows, int opening);
// The balance before a day, from the full list: that after the last row dated earlier.
int BalanceBefore(const std::vector<HistoryRow>& rows, const QDate& start);

struct SalesTable {
    bool any = false;
    int firstYear = 0;                              // the year of column 1
    std::array<std::array<int, 5>, 12> qty{};       // [month - 1][year column]
    std::array<bool, 12> monthPresent{};
    std::array<int, 5> totals{};
};

// Folds dated quantities into the table of the last five years with sales (counted back from the
// latest year that has one).
SalesTable FoldMonthlySales(const std::vector<std::pair<QDate, int>>& sales);
// The twelve month rows (nmes, ano1..ano5) and a last row of the year totals under totalCaption, and
// the columns to show: the first year always, the others when their total is not zero.
report::RowSet SalesTableRows(const SalesTable& s, const QString& totalCaption);
std::vector<report::ReportColumn> SalesTableColumns(const SalesTable& s);

struct HistoryCard {
    std::vector<HistoryRow> rows;
    HistoryCounters counters;
    int opening = 0, final = 0;
    report::RowSet pending;        // dtped, op, nped, env, cliforn, usuario, nreg, nbook, filial, qtde, nome
    int pendingTotal = 0;          // branch orders counted only once sent
    report::RowSet reservations;   // dtped, op, nped, cliforn, usuario, dtautoriza, nome, nreg, nbook, qtde, qtsep, origem
    int reservedTotal = 0, separatedTotal = 0;
    Money reservedValue, separatedValue;
    SalesTable sales;
};

class ProductHistory {
public:
    explicit ProductHistory(core::AppContext& ctx);
    // The card of the product in the branch; with a period only the documents dated within it, starting
    // from the given opening balance.
    HistoryCard Load(const QString& nbook, const QString& filial, const std::optional<std::pair<QDate, QDate>>& period = {},
                     int opening = 0);

private:
    core::AppContext& m_ctx;
};

}  // namespace zc::stock

namespace zc::stock {
// Every stock row of the product (all branches): filial, locest, disp, exame, ev, dp, reserva, qtped, consig.
report::RowSet StockByBranch(core::AppContext& ctx, const QString& nbook);
}  // namespace zc::stock
