#pragma once
// The customer picker of the order screens.
//
//   std::optional<QString> code = zc::parties::PickCustomer(ctx, this, eventCustomers, current);
//
// Opens the customer register ("Cadastro de Clientes") or, with eventCustomers, the event-customer
// register ("Cadastro de Clientes em Eventos") in pick mode with Incluir allowed. When current is not
// empty the register opens straight on that customer and only lets the user change it (OK saves and
// chooses it, Cancelar gives nothing). Returns the chosen customer's code, or nothing on Cancel.

#include <QString>
#include <optional>

class QWidget;

namespace zc::core { class AppContext; }

namespace zc::parties {

std::optional<QString> PickCustomer(core::AppContext& ctx, QWidget* parent, bool eventCustomers, const QString& current);

// The same, with the delivery address confirmed during the visit (0 when none).
struct PickedCustomer {
    QString codigo;
    int vEntrega = 0;
};
std::optional<PickedCustomer> PickCustomerWithDelivery(core::AppContext& ctx, QWidget* parent, bool eventCustomers,
                                                       const QString& current);

}  // namespace zc::parties

namespace zc::parties {

// The customer register in pick mode without Incluir (the pick buttons of the customer card and of the
// customer merge). Returns the chosen customer's code, or nothing on Cancel.
std::optional<QString> PickExistingCustomer(core::AppContext& ctx, QWidget* parent);

}  // namespace zc::parties
