#pragma once
// "Lista de Editoras": the publishers, optionally those bought through one supplier, with their terms
// and last purchase.

#include "core/forms/FrmModFiltro.h"

class QComboBox;
class QLabel;

namespace zc::core { class LookupField; }

namespace zc::sales {

class TFrmListaEd : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmListaEd(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::LookupField* EdtForn;
    QLabel* LblForn;
    QComboBox* Tipo;
};

}  // namespace zc::sales
