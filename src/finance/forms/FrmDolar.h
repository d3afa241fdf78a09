#pragma once
// "Tabela de Moedas": the currencies and their rates in reais. A currency that prices a product is
// never deleted.

#include "core/forms/FrmManPageControl.h"

class QLabel;
class QLineEdit;

namespace zc::core {
class DateEdit;
class MoneyEdit;
}

namespace zc::finance {

class TFrmDolar : public core::TFrmManPageControl {
    Q_OBJECT
public:
    explicit TFrmDolar(core::AppContext& ctx, QWidget* parent = nullptr);

    bool Incluir() override;
    bool Alterar() override;
    bool Confirmar() override;
    bool Excluir() override;

    QLineEdit* DBCodigo;
    QLineEdit* DBNome;
    core::DateEdit* DBData;
    QLabel* LblDsemana;
    core::MoneyEdit* DBValor;
};

}  // namespace zc::finance
