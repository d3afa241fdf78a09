#pragma once
// "Substituição de Nota Fiscal/Pedido": cancels the selected order with every order of its note
// (through the cancellation service) and opens the counter form with a new, editable order of the
// same party holding the header of the first order and the lines of all of them, stored fiscal
// values kept. An order already cancelled is offered again without cancelling anything.

#include "invoicing/forms/FrmCancNF.h"

#include <functional>

class QLabel;

namespace zc::orders { class TFrmPed; }

namespace zc::invoicing {

class TFrmTrocaNF : public TFrmCancNF {
    Q_OBJECT
public:
    TFrmTrocaNF(core::AppContext& ctx, QWidget* parent = nullptr);

    void BtnVisClick() override;

    // Connects the counter form's pickers before it shows (the program's wiring).
    std::function<void(orders::TFrmPed&)> wireCounter;

    QLabel* LblObs;

protected:
    void done(int r) override;

private:
    // The orders of the selected order's note, in order: only the order itself when it has no note.
    QList<int> pedidosDaNota(const PedidoCancelar& c);
};

}  // namespace zc::invoicing
