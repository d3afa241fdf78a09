#pragma once
// The inventory, at a date, of what customers hold on exam and what is out at events, recomputed from
// the whole movement history (settled and unsettled lines alike): per product for one party, or per
// holder (customer or event) for one product.

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::heldgoods {

struct InventoryRow {
    QString code;      // product code, or the holder's code when a product is given
    QString titulo;    // product description, or the holder's name
    double preco = 0;  // the product's cost price
    int exame = 0, consig = 0;
    int disp() const { return exame + consig; }
};

// How a movement of `qtde` units changes a row: the document's operation, the line's earlier
// operation and its settling operation (baixa). A cancellation (op "0") counts as its opant.
struct InventoryEffect {
    int exame = 0, consig = 0;   // -1, 0 or +1
};
InventoryEffect InventoryEffectOf(const QString& op, const QString& opant, const QString& baixa);

// Rows whose total is not 0, by code or (byName) by description. Throws a message when neither a
// party nor a product is given.
QList<InventoryRow> ExamInventory(core::AppContext& ctx, const QDate& date, const QString& party, const QString& product, bool byName);

}  // namespace zc::heldgoods
