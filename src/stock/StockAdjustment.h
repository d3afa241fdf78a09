#pragma once
// Manual stock adjustments recorded as documents: a branch header (ctr, party = the branch, kind "X")
// with one movfil line per product, and the available counter moved by the same quantity. "G" is an
// entry, "H" an exit; the negative-stock run writes one "B" entry that brings every negative available
// counter of the branch back to zero. Each run is one transaction.

#include <QString>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

class StockAdjustment {
public:
    explicit StockAdjustment(core::AppContext& ctx);

    // Adjusts the product up (entrada) or down by a positive quantity with the reason; returns the
    // document number. Refuses (core::UserMessageError) an unknown product, an empty reason or a
    // quantity that is not above zero.
    int AjustaEstoque(const QString& nbook, bool entrada, int qtde, const QString& obs);

    // For the catalogue screens that post their quantity field: a quantity of 0 or less is an exit of
    // its absolute value, a positive one an entry; the reason is "AJUSTE ESTANTE VIRTUAL". The shelf
    // location, when given, is written into the product's stock row of the branch. Returns the
    // document number, or 0 for a quantity of 0 (nothing to move).
    int AdjustFromQuantity(const QString& nbook, int quantity, const QString& locest = {});

    // Brings every negative available counter of the branch to zero in one entry document; returns its
    // number, or 0 when no product is negative.
    int ZeroNegativeStock();

private:
    core::AppContext& m_ctx;
};

inline const QString kNegativeAdjustmentNote = QStringLiteral("Ajuste de Estoque Negativo");

}  // namespace zc::stock
