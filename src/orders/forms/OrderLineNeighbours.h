#pragma once
// What the order-line dialog's information buttons need from other subsystems: the stock of the
// product in every branch (stock), its stock at outside suppliers (integrations) and the product
// card (catalogue). Those subsystems implement this; until one is given the dialog hides the buttons.

#include <QString>
#include <QStringList>

class QWidget;

namespace zc::orders {

struct ProductCardRequest {
    QString nbook, isbn, statcd;
    bool used = false;                       // product marked as used
    QString publisherText, subjectText, statusText, stockText;
    QString priceText;                       // sale price in reais, "###,##0.00"
};

class OrderLineNeighbours {
public:
    virtual ~OrderLineNeighbours() = default;
    // "Posição de Estoque - Detalhado por Filial": the three heading lines and every stock row of the
    // product.
    virtual void showBranchStock(QWidget* parent, const QStringList& headings, const QString& nbook) = 0;
    // The product's stock at each active outside supplier of the branch; empty when none answers.
    virtual QString outsideSupplierStock(const QString& isbn) = 0;
    // The product card with cover and synopsis; false when nothing could be fetched.
    virtual bool showProductCard(QWidget* parent, const ProductCardRequest& request) = 0;
};

}  // namespace zc::orders
