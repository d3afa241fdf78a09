#pragma once
// The quote ("Orçamento"), also the alternative order layout; the title column reads title, edition and year, with the author and the publisher's name.

#include "orders/reports/OrderLayoutBase.h"

namespace zc::orders {

class TFrmROrc : public OrderLayoutBase {
public:
    explicit TFrmROrc(core::AppContext& ctx) : OrderLayoutBase(ctx) {}
    // Writes the report as the PDF file NomeArq (to attach a quote to an e-mail).
    void CriaPDF(const QString& NomeArq) { writePdf(NomeArq); }

protected:
    Kind kind() const override { return Kind::Orcamento; }
    void defineColumns() override;
};

}  // namespace zc::orders
