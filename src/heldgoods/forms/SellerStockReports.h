#pragma once
// The layouts of the exam stock by seller (product by product, and in kits) and of the exam inventory.

#include "core/forms/FrmModRel.h"
#include "heldgoods/ExamInventory.h"
#include "heldgoods/SellerExamStock.h"

namespace zc::heldgoods {

// "Produtos em Exame - <seller>": the products with their sale price and value.
class TFrmREstVend : public core::TFrmModRel {
public:
    TFrmREstVend(core::AppContext& ctx, const QString& seller, const QList<SellerStockRow>& rows);
};

// Complete kits and the single products left.
class TFrmRKitVend : public core::TFrmModRel {
public:
    TFrmRKitVend(core::AppContext& ctx, const QString& caption, const QString& seller, const KitResult& kits);
};

// "Inventário: <date>": held on exam, out at events and their total, valued at cost.
class TFrmRInvCli : public core::TFrmModRel {
public:
    TFrmRInvCli(core::AppContext& ctx, const QString& heading, const QList<InventoryRow>& rows);
};

// The rows of the layouts, as the report layer reads them.
report::RowSet SellerStockRows(const QList<SellerStockRow>& rows);
report::RowSet InventoryRows(const QList<InventoryRow>& rows);

}  // namespace zc::heldgoods
