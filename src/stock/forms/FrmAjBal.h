#pragma once
// "Balanço - Ajuste de Estoque": the stock counters of the store or the deposit made equal to count 1
// or 2 by an entry and an exit document, or the store's counts posted as entries ("Incluir contagem").

#include "core/forms/FrmPerg.h"

class QButtonGroup;
class QLabel;
class QProgressBar;

namespace zc::stock {

class TFrmAjBal : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmAjBal(core::AppContext& ctx, QWidget* parent = nullptr);

private:
    void BtnOKClick();
    QButtonGroup *Local, *Contagem, *Op;
    QProgressBar* Barra1;
    QLabel* LblOK;
};

}  // namespace zc::stock
