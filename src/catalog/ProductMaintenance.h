#pragma once
// The two catalogue maintenance lists that change products in memory and write them in one save
// step: promotions (sale prices below the list price, status "P") and active products. Both filter
// by code or ISBN, or by title, author, publisher, status and speciality.

#include "core/ProductSearch.h"

#include <QList>
#include <QString>

namespace zc::core { class AppContext; class Interaction; }

namespace zc::catalog {

struct MaintenanceFilter {
    QString code;        // product code or ISBN; when given the other fields are ignored
    QString title, author, publisher, status, espec;
    bool empty() const;
};

// A filter's WHERE clause (empty sql when nothing is given).
core::SqlClause MaintenanceClause(const MaintenanceFilter& f);

enum class PromoStock { ComEstoque, EstoqueProprio, Consignado, Distribuidoras };
// "(disp + dp)", "(disp + dp - consig)", "consig", "disp_ff".
QString PromoStockExpression(PromoStock s);

inline const QString kMsgNenhumProdutoMin = QStringLiteral("Não existem produtos com estes critérios");

class PromotionList {
public:
    // Lists the products; a code ignores the stock filter, the other fields list only products with
    // a positive value of the stock expression. False (after the message) when nothing matches.
    bool filter(core::AppContext& ctx, core::Interaction& ui, const MaintenanceFilter& f, PromoStock stock);
    QList<core::ProductSearchRow>& rows() { return m_rows; }
    const QList<core::ProductSearchRow>& rows() const { return m_rows; }
    bool isOpen() const { return m_open; }

    // Every product: sale price = list price less the discount, rounded to the decimals (halves to
    // even), status "P".
    void applyDiscount(double discount, int decimals);
    // Every product on promotion goes back to its list price without status.
    void removePromotions();
    // One product's prices from the dialog; status "P".
    void changeOne(int row, Money list, Money sellpr);
    // Writes the products whose prices changed, in one transaction; returns how many were written.
    int save(core::AppContext& ctx);
    void clear();

private:
    QList<core::ProductSearchRow> m_rows;
    bool m_open = false;
};

// The discount of a sale price against a list price, in percent; 0 for a list price of 0.
double DiscountPercent(Money list, Money sellpr);

enum class ActiveShow { Todos, Ativos, Inativos };

class ActiveProducts {
public:
    bool filter(core::AppContext& ctx, core::Interaction& ui, const MaintenanceFilter& f, ActiveShow show);
    const QList<core::ProductSearchRow>& rows() const { return m_rows; }
    bool isOpen() const { return m_open; }
    void toggle(int row);
    // Writes the products whose flag differs from the stored one, in one transaction.
    int save(core::AppContext& ctx);
    void clear();

private:
    QList<core::ProductSearchRow> m_rows;
    bool m_open = false;
};

}  // namespace zc::catalog
