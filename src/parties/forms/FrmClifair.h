#pragma once
// The event-customer register ("Cadastro de Clientes em Eventos"): the customer register reduced to
// "Cadastro", "Alunos" and "Observações", with the customer's school or event institution, the
// company's complete-record setting and the state registration checked in every state.

#include "parties/forms/FrmCliforn.h"

namespace zc::parties {

class TFrmClifair : public TFrmCliforn {
    Q_OBJECT
public:
    explicit TFrmClifair(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;

    core::PartyLookup* LkEscola;

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace zc::parties
