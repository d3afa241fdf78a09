#pragma once
// The price lists of the product list screen: "Consulta de Produtos" with the sale price, and, for
// promotions, "Livros em Promoção" with the former ("De:") and promotional ("Por:") prices. Prices
// are shown in reais, converted by the rate of the product's currency.

#include "catalog/ProductLists.h"
#include "core/forms/FrmModRel.h"

namespace zc::catalog {

class TFrmRLista : public core::TFrmModRel {
public:
    explicit TFrmRLista(core::AppContext& ctx, bool promotion = false);
    // The listed products and the title line of the criteria.
    void setList(const ProductList& list);

private:
    bool m_promotion;
};

// The promotion layout.
class TFrmRListaP : public TFrmRLista {
public:
    explicit TFrmRListaP(core::AppContext& ctx) : TFrmRLista(ctx, true) {}
};

}  // namespace zc::catalog
