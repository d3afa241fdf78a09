#pragma once
// The credit sale ("crediário", operation "N") of a seller to a customer named by CPF or CNPJ and
// linked to a school: finding the customer by document, the schools of a seller, and the save — the
// order pipeline, the cash entry and the credit-sale columns of the header in one transaction.

#include "core/PaymentWorkSet.h"
#include "orders/OrderEngine.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

// The customer registered with this CPF/CNPJ (digits only), if any.
std::optional<QString> CustomerByDocument(core::AppContext& ctx, const QString& digits);
// Schools (customers of kind "I") of the seller, code and name, by name.
QList<QPair<QString, QString>> SellerInstitutions(core::AppContext& ctx, const QString& seller);
// True when the customer has receivables handed to collection.
bool CustomerInCollection(core::AppContext& ctx, const QString& customer);

struct CreditSaleData {
    QDate dtDocto;           // date of the sale
    double comissao = 0;     // commission typed in the payment dialog
    QString instituicao;     // school code
    QString cpfcnpj;         // buyer document on the consumer document, empty for none
    int kit = 0;             // school list added, 0 for none
    bool appOrder = false;   // an order of the sales app: no cash entry here
};

// Saves the credit sale; true when committed, with nped the new order number. On failure nothing
// remains and the pipeline has shown its step.
bool SaveCreditSale(core::AppContext& ctx, core::Interaction& ui, OrderEngine& engine, const core::AxPgto& payments,
                    const QString& cfop, const CreditSaleData& data, int& nped);

}  // namespace zc::orders
