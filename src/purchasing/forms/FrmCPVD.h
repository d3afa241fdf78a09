#pragma once
// "Compras x Vendas": each product's purchases and sales in the branch for a period, grouped by
// publisher or by supplier, with the margin; optionally only the group totals.

#include "core/forms/FrmModFiltro.h"

class QCheckBox;
class QLabel;
class QProgressBar;

namespace zc::core {
class DateEdit;
class PartyLookup;
}

namespace zc::purchasing {

class TFrmCPVD : public core::TFrmModFiltro {
    Q_OBJECT
public:
    explicit TFrmCPVD(core::AppContext& ctx, QWidget* parent = nullptr);
    std::unique_ptr<core::TFrmModRel> makeReport() override;

    core::DateEdit *dtInicio, *dtFim;
    QCheckBox *CBEditora, *CBFornecedor, *CBResumido;
    core::PartyLookup* EdtEdit;
    QLabel *LblEditora, *Etapa;
};

}  // namespace zc::purchasing
