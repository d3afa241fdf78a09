#pragma once
// The goods a seller holds on exam, booked to the seller's own customer account (vendedor.cod_cliente),
// product by product or converted into complete kits of the school lists assigned to the seller
// (vd_listas).

#include <QList>
#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }

namespace zc::heldgoods {

struct SellerStockRow {
    QString nbook;        // product code, or the list number of a kit row
    QString isbn, title;  // title, or the list name of a kit row
    double preco = 0;     // the product's sale price
    int qtde = 0;
    int codprod_ff = 1;   // 1 single product, 0 complete kit
};

struct SellerList {
    int nped = 0;         // the school list (ctrlista.nped)
    QString nome;
    int ordem = 0;
};

// The seller's customer account; empty when the seller has none.
QString SellerAccount(core::AppContext& ctx, const QString& seller);

// The lists assigned to the seller, by position.
QList<SellerList> SellerLists(core::AppContext& ctx, const QString& seller);
// Assigns a school list at the next position, named by its class; false when it is already assigned.
// Throws when the list does not exist.
bool AddSellerList(core::AppContext& ctx, const QString& seller, int nped);
void RemoveSellerList(core::AppContext& ctx, const QString& seller, int nped);

// The unsettled exam lines (operation "1") of the account in the user's branch, one row per product
// (codprod_ff 1), by product code.
QList<SellerStockRow> SellerExamProducts(core::AppContext& ctx, const QString& account);

struct KitList {
    SellerList list;
    QStringList products;   // the products of the list
};
struct KitResult {
    QList<SellerStockRow> rows;   // kit rows first (by list number), then the single products left
    int total = 0;                // units held
    int kits = 0;                 // complete kits formed
};
// Forms complete kits in the order of the lists: a list forms as many kits as its scarcest product
// allows, and those units leave the single products, so earlier lists take shared products first.
// A list without products forms no kit.
KitResult GroupIntoKits(QList<SellerStockRow> products, const QList<KitList>& lists);

// The products of each list, in the order given.
QList<KitList> KitListsOf(core::AppContext& ctx, const QList<SellerList>& lists);

}  // namespace zc::heldgoods
