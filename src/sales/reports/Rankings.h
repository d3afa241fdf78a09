#pragma once
// Rankings of a period's sales by product, customer and publisher: each entry's share of the period,
// the cumulative share and the share the first N positions hold.

#include "sales/reports/ProductSales.h"

namespace zc::sales {

enum class RankOrder { Valor, Quantidade };

struct RankingTotals {
    double periodValue = 0;   // every ranked entry
    double periodQty = 0;
    double rankedValue = 0;   // the entries shown (the first N)
    double rankedQty = 0;
    int lines = 0;            // entries before the position limit
    double charges = 0;
    double percRank() const { return Ratio(rankedValue, periodValue) * 100; }
    double periodSales() const;   // period's value plus the charges, in whole cents
};

struct ProductRankingFilter {
    Period period;
    QString publisher, customer, seller, branch, event;
    PersonKind person = PersonKind::Todos;
    RankOrder order = RankOrder::Valor;
    int limit = 0;   // positions shown; 0 all
};
struct Ranking {
    report::RowSet rows;   // the entries shown, largest first
    RankingTotals totals;
};
// Rows: pos, nbook, isbn1, author, publisher, shortn, title, edition, ano, disp, vdlista, vendas, qtde,
// acumqt, acumvl (cumulative quantity and value up to the row), rankac (position over lines, %),
// perc and acumulado (value and cumulative value over the period's, %).
Ranking ProductRanking(core::AppContext& ctx, const ProductRankingFilter& f);
// Workbook: the title and company line, then "#", "ISBN", "TITULO", "QTDE", "PREÇO MÉDIO" of the shown rows whose quantity is not 0.
report::ReportDocument ProductRankingSheet(const Ranking& r, const QString& title, const QString& company);

struct CustomerRankingFilter {
    Period period;
    QString product, branch;
    int limit = 0;
};
// Rows: num, nome, cgc, qtde, valor, perc.
Ranking CustomerRanking(core::AppContext& ctx, const CustomerRankingFilter& f);
report::ReportDocument CustomerRankingSheet(const Ranking& r, const QString& title, const QString& company);

struct PublisherRankingFilter {
    Period period;
    QString branch;
    PersonKind person = PersonKind::Todos;
    RankOrder order = RankOrder::Valor;
    int limit = 0;
};
// Rows: pos, publisher, nome, vendas, qtde, perc.
Ranking PublisherRanking(core::AppContext& ctx, const PublisherRankingFilter& f);

}  // namespace zc::sales
