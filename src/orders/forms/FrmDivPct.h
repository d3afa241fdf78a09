#pragma once
// "Importação XML - Divisão de Caixas/Pacotes": how many units a box or pack of an XML item holds.
// The caller fills the labels; on OK DBQtde holds the divisor (a whole number, at least 1).

#include "core/forms/FrmPerg.h"

class QLabel;
class QSpinBox;

namespace zc::orders {

class TFrmDivPct : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmDivPct(core::AppContext& ctx, QWidget* parent = nullptr);
    QLabel *Titulo, *LblPrunit, *LblQtde, *LblDesc, *LblValor, *InfAdicional;
    QSpinBox* DBQtde;
};

}  // namespace zc::orders
