#pragma once
// "Consulta de Livros": the marked products of the results grid with their sale price in reais.

#include "core/ProductSearch.h"
#include "core/forms/FrmModRel.h"

namespace zc::catalog {

class TFrmRCons : public core::TFrmModRel {
public:
    explicit TFrmRCons(core::AppContext& ctx);
    void setProducts(const QList<core::ProductSearchRow>& rows);
};

}  // namespace zc::catalog
