#pragma once
// "Cadastro de Conta Corrente": the company's bank accounts, with the bank's name shown beside its code.

#include "core/forms/FrmManPageControl.h"

class QLineEdit;

namespace zc::core { class CodeTableLookup; }

namespace zc::finance {

class TFrmConta : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmConta(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;

    QLineEdit* DBCodigo;
    core::CodeTableLookup* DBNumBco;
    QLineEdit* DBNumAge;
    QLineEdit* DBNomeAge;
    QLineEdit* DBNome;
};

}  // namespace zc::finance
