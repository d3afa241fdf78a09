#pragma once
// "Resumo de Vendas - Faturamento": value, commission, orders and items per seller in a period.

#include "core/forms/FrmModFiltro.h"

namespace zc::core { class DateEdit; }

namespace zc::parties {

class TFrmResVendaCred : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmResVendaCred(core::AppContext& ctx, QWidget* parent = nullptr);
    // nullptr after "Data inválida" or "Não há registros com estas informações.".
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *DtInicio, *DtFim;
};

}  // namespace zc::parties
