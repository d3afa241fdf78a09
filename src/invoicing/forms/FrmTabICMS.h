#pragma once
// "Cadastro de ICMS": the internal and interstate ICMS rate of every state, and the button that
// refreshes them from the maker's table server.

#include "core/forms/FrmManPageControl.h"

class QLabel;
class QLineEdit;

namespace zc::core { class MoneyEdit; }

namespace zc::invoicing {

class TFrmTabICMS : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmTabICMS(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;
    bool Confirmar() override;

    // "I&CMS": asks, then refreshes the table; returns the refresh's result (0 when declined).
    int BtnCancelar2Click();

    QLabel* LblDtICMS;
    QLineEdit *DBCodigo, *DBNome;
    core::MoneyEdit *DBAliq, *DBAliqInt;

protected:
    std::vector<Problem> validar() const override;

private:
    void FormShow();
};

}  // namespace zc::invoicing
