#pragma once
// "Clientes por Vendedor": the parties one seller attends, with their last quote and last sale.

#include "core/forms/FrmModFiltro.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmClipVend : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmClipVend(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::LookupField* EdtVend;
    QLabel* LblVend;
    QComboBox* Tipo;
    QCheckBox* MostrarEndereco;
};

}  // namespace zc::sales
