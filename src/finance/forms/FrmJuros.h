#pragma once
// "Cálculo de Multa e Juros": the fine and interest due on a late instalment. The opener sets the base
// date, the value and the rates, shows it modally and, after OK, reads the value, Juros and Multa.

#include "core/forms/FrmPerg.h"
#include "finance/FineInterest.h"

class QLabel;

namespace zc::core {
class DateEdit;
class MoneyEdit;
}

namespace zc::finance {

class TFrmJuros : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmJuros(core::AppContext& ctx, QWidget* parent = nullptr);

    // Recomputes the three amounts from the five fields.
    void Calc();
    // Daily interest and fine rates (percent).
    void setRates(double dailyRate, double fineRate);

    Money Juros() const { return m_result.juros; }
    Money Multa() const { return m_result.multa; }
    Money vlPgto() const { return m_result.vlPgto; }

    core::DateEdit* DBData;
    QLabel* LblValor;
    core::DateEdit* DBDtBaixa;
    core::MoneyEdit* DBValor;
    core::MoneyEdit* DBJuros;
    core::MoneyEdit* DBMulta;
    QLabel* LblJuros;
    QLabel* LblMulta;
    QLabel* LblTotal;

protected:
    void showEvent(QShowEvent* e) override;

private:
    FineInterest m_result;
};

}  // namespace zc::finance
