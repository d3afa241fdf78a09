#pragma once
// The printouts of the customer card's pages: products, receivables, reservations (landscape with the
// separated quantities in the edition that separates goods) and finance lines. Each carries the
// customer block (code and name, address, phones and contact) under the letterhead.

#include "core/forms/FrmModRel.h"
#include "parties/CustomerCard.h"

namespace zc::parties {

struct CardCustomerBlock {
    QString cliente, endereco, contato;   // the three lines, captions included
};
CardCustomerBlock ReadCardCustomerBlock(core::AppContext& ctx, const QString& code);

class TFrmRFichacl : public core::TFrmModRel {
public:
    // values: false while the product filter is on (only quantities are known then).
    TFrmRFichacl(core::AppContext& ctx, const QString& title, const CardCustomerBlock& block, const CardTotals& t, bool values);
};

class TFrmRFicharec : public core::TFrmModRel {
public:
    TFrmRFicharec(core::AppContext& ctx, const CardCustomerBlock& block, Money total);
};

class TFrmRFichaRe : public core::TFrmModRel {
public:
    TFrmRFichaRe(core::AppContext& ctx, const CardCustomerBlock& block, const CustomerCard& card);

protected:
    TFrmRFichaRe(core::AppContext& ctx, const CardCustomerBlock& block, const CustomerCard& card, bool separated);
};

class TFrmRFichaRe1 : public TFrmRFichaRe {
public:
    TFrmRFichaRe1(core::AppContext& ctx, const CardCustomerBlock& block, const CustomerCard& card);
};

class TFrmRFichacf : public core::TFrmModRel {
public:
    TFrmRFichacf(core::AppContext& ctx, const CardCustomerBlock& block, Money saldo);
};

}  // namespace zc::parties
