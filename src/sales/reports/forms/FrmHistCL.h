#pragma once
// "Histórico por Cliente": the value a customer bought per month over up to five years; with the
// customer box disabled ("Histórico de Vendas"), every customer together.

#include "core/forms/FrmModFiltro.h"

class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmHistCL : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmHistCL(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::LookupField* EdtCF;
    QLabel* LblCF;
};

}  // namespace zc::sales
