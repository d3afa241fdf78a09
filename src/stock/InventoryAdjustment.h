#pragma once
// The last step of a physical inventory: the stock counters of the session's branch made equal to
// count 1 or 2, for the store (available counter, documents "B" entry and "C" exit, party the branch)
// or the deposit (counter DP, documents "G" and "H", party "DP"), within the inventory's scope. A
// product counted with no stock row in the scope gets its whole count as an entry; a stock row with a
// counter but no count is brought to zero. "Incluir contagem" posts every counted store product's count
// as an entry without comparing. The whole run, documents and counters, is one transaction.

#include <QString>
#include <functional>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

enum class CountPlace;

enum class AdjustmentOperation { AjustarEstoque, IncluirContagem };

struct InventoryAdjustmentResult {
    bool posted = false;   // false: nothing to adjust, nothing written
    int entrada = 0;       // number of the entry document
    int saida = 0;         // number of the exit document; 0 when none was written
    int entradaItens = 0, saidaItens = 0;
};

inline const QString kMsgSemAjusteLoja = QStringLiteral("Não existem ajustes a serem efetuados no estoque da LOJA");
inline const QString kMsgSemAjusteDep = QStringLiteral("Não existem ajustes a serem efetuados no estoque do Depósito");

// count is 1 or 2. The operation matters for the store only. Sets the session's vNPED to the exit
// document written (when one was).
InventoryAdjustmentResult PostInventoryAdjustment(core::AppContext& ctx, CountPlace place, int count, AdjustmentOperation op,
                                                  const std::function<void(int done, int total)>& progress = {});

}  // namespace zc::stock
