#pragma once
// The banded reports of the picking lists and of the order service.

#include "core/forms/FrmModRel.h"

namespace zc::shipping {

// "Itens a Separar por Cliente": the by-customer list, grouped by party with its address.
class TFrmRApanha : public core::TFrmModRel {
public:
    TFrmRApanha(core::AppContext& ctx, const QString& title);
};

// "Itens a Separar (Apanha)": a numbered list by publisher, or by shelf location.
class TFrmRApanha2 : public core::TFrmModRel {
public:
    TFrmRApanha2(core::AppContext& ctx, const QString& title, bool byLocation);
};

// "Auditoria de Produtos Separados": separated lines by party.
class TFrmRAudSep : public core::TFrmModRel {
public:
    TFrmRAudSep(core::AppContext& ctx, const QString& title);
};

// "Itens a Separar": the order-service queue by customer (with the delivery address) or by publisher.
class TFrmRExpedOrc : public core::TFrmModRel {
public:
    TFrmRExpedOrc(core::AppContext& ctx, bool byPublisher);
};

// "Resumo de Atendimento de Pedidos - Analítico": the order list by service class.
class TFrmResAtPed : public core::TFrmModRel {
public:
    TFrmResAtPed(core::AppContext& ctx, const QString& subtitle);
};

// The party line and address of a picking group: "ESTOQUE", a branch (code of three characters or
// fewer, no address) or a customer with the address of its delivery when one is given.
QString PickingPartyHeader(core::AppContext& ctx, const QString& cliforn, int entrega = 0);

}  // namespace zc::shipping
