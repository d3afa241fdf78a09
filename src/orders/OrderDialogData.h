#pragma once
// The rows and checks behind the small order dialogs: the party's delivery addresses, the states
// of the export place of shipment and the buyer's document on a consumer document.

#include "core/LookupRows.h"

#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::orders {

// Delivery addresses of the party (entrega, by kind "C"/"F"/"X" and code), in entry order.
QList<core::Delivery> DeliveryAddresses(core::AppContext& ctx, const QString& tipo, const QString& codigo);

struct StateRow { QString codigo, nome; };
// The state list (tabicms), ordered by code.
QList<StateRow> StateList(core::AppContext& ctx);
// The state's name when the code has two characters and exists; empty otherwise.
QString StateName(core::AppContext& ctx, const QString& uf);

inline const QString kMsgExpCampos = QStringLiteral("Os 2 campos devem ser preenchidos para continuar");
// Both the state and the place of shipment are needed; returns kMsgExpCampos or empty.
QString CheckExportShipment(const QString& uf, const QString& place);

// The buyer's CPF/CNPJ on a consumer document (a Brazilian party without person type); empty when
// valid, else the message of the check.
QString CheckBuyerDocument(const QString& document);

}  // namespace zc::orders
