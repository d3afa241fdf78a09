#pragma once
// The rows of the stock reports: the stock position of a branch (or of its deposit) valued at sale
// price or cost, the negative stock list and the adjustments made in a period. The same rows feed the
// screens' printouts.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

enum class PositionOrder { Code, Author, Title, Location };
enum class PositionGroup { None, Publisher, Speciality };

struct StockPositionFilter {
    QString filial;          // a branch, or "DP" for the deposit of the session's branch
    QString publisher;       // 6 characters, or empty
    bool showZero = false;   // with a publisher: its products without stock too
    QString espec, secao;
    PositionOrder order = PositionOrder::Code;
    PositionGroup group = PositionGroup::None;
    bool atCost = false;     // value at average cost instead of the current sale price
};

// nbook, disp, dp, exame, consig, locest, isbn1, author, title, ano, edition, sellpr, prcusto, moeda,
// publisher, subj1, editora, especialidade, valor (money, in reais), descricao, qtd (the quantity the
// report shows: dp for the deposit, disp otherwise) and total (qtd x valor).
report::RowSet StockPosition(core::AppContext& ctx, const StockPositionFilter& f);
// Products of the session's branch with a negative available, exam or consigned counter.
report::RowSet NegativeStock(core::AppContext& ctx);
// Adjustment documents ("G" and "H") of the period: dtped, nped, nbook, author, title, edition, qtde,
// es, usuario, obs, entradas, saidas.
report::RowSet AdjustmentsMade(core::AppContext& ctx, const QDate& from, const QDate& to);

}  // namespace zc::stock
