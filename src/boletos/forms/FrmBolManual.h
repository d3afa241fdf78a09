#pragma once
// "Numeração Manual": the slip number given by the bank for one receivable ("Nr Boleto", at most 12
// characters); OK closes only when a number was typed.

#include "core/forms/FrmPerg.h"

class QLabel;
class QLineEdit;

namespace zc::boletos {

class TFrmBolManual : public core::TFrmPerg {
    Q_OBJECT
public:
    TFrmBolManual(core::AppContext& ctx, QWidget* parent = nullptr);
    void setReceivable(const QString& cliente, const QString& vencimento, const QString& valor, const QString& nf);
    QString numero() const;

    QLabel* LblCliente;
    QLabel* LblDados;
    QLineEdit* EdtNumero;

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace zc::boletos
