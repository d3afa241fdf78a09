#pragma once
// "Diferença Pedido x Recebido": the criteria of the report of differences between supplier orders
// and the goods received against them (supplier, period, operation).

#include "core/forms/FrmModFiltro.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace zc::core {
class DateEdit;
class LookupField;
}

namespace zc::purchasing {

class TFrmDifPed : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmDifPed(core::AppContext& ctx, QWidget* parent = nullptr);

    core::LookupField* DBCF;
    QLabel* LblCF;
    core::DateEdit *dtInicio, *dtFim;
    QButtonGroup* RGOp;   // "Todas", "Compra", "Consignação", "Acerto Consig"

protected:
    std::unique_ptr<core::TFrmModRel> makeReport() override;
};

}  // namespace zc::purchasing
