#pragma once
// "Resumo de Comissão por vendedor" of credit-sale installations: value received and commission per
// seller in a period, on slip instalments and cash received for sales.

#include "core/forms/FrmModFiltro.h"

namespace zc::core { class DateEdit; }

namespace zc::parties {

class TFrmResComCred : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmResComCred(core::AppContext& ctx, QWidget* parent = nullptr);
    // nullptr after "Não existem vendas neste período".
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *DtInicio, *DtFim;
};

}  // namespace zc::parties
