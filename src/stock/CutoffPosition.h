#pragma once
// Hand corrections of the cut-off position of the session's branch: the available quantity and the
// value of a product, and the quantity of each exam or consignment detail behind it.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QString>

namespace zc::core {
class AppContext;
}

namespace zc::stock {

// The details of a product: filial, nbook, op, cliforn, qtde, operacao ("Exame" or "Consig") and
// nome (the customer's or supplier's name).
report::RowSet CutoffDetails(core::AppContext& ctx, const QString& nbook);

// Sets the quantity of one detail; throws core::UserMessageError when the text is not a whole number.
void SaveCutoffDetailQty(core::AppContext& ctx, const QString& nbook, const QString& op, const QString& cliforn, const QString& qtde);
// Deletes one detail.
void DeleteCutoffDetail(core::AppContext& ctx, const QString& nbook, const QString& op, const QString& cliforn);

// Stores the product's available quantity and value, with the exam and consignment figures summed
// from its details and the own stock recomputed as the inventory computes it, in one transaction.
void ConfirmCutoffRow(core::AppContext& ctx, const QString& nbook, int disp, double preco);

}  // namespace zc::stock
