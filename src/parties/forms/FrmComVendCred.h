#pragma once
// "Comissão por Vendedor" of credit-sale installations: the instalments and cash entries of one seller
// due or received in a period, with what was received on time, early, late or not at all.

#include "core/forms/FrmModFiltro.h"

class QComboBox;
class QLabel;

namespace zc::core { class DateEdit; }

namespace zc::parties {

class TFrmComVendCred : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmComVendCred(core::AppContext& ctx, QWidget* parent = nullptr);
    // nullptr after "Selecione o vendedor antes de continuar" or "Não há movimentação com estas informações. ".
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    QComboBox* CbVendedor;
    QLabel* LblNome;
    core::DateEdit *DtInicio, *DtFim;
};

}  // namespace zc::parties
