#pragma once
// "Inclusão de Frete para Orçamento": the carrier and the freight of a quote that becomes an order.
// On OK, Transp holds the carrier's code (empty for none) and Vlfrete the freight.

#include "core/forms/FrmPerg.h"
#include "platform/types/Money.h"

class QLabel;
class QPushButton;

namespace zc::core {
class CodeTableLookup;
class MoneyEdit;
}

namespace zc::orders {

class TFrmFreteOrc : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmFreteOrc(core::AppContext& ctx, QWidget* parent = nullptr);

    // The carrier and freight the document has now.
    void setValues(const QString& transp, Money frete);
    QString transp() const;
    Money frete() const;

    core::CodeTableLookup* Transp;
    QPushButton* BtnTransp;
    QLabel* LblTransp;
    core::MoneyEdit* Vlfrete;

    void BtnTranspClick();
    void TranspChange();
    void BtnOKClick();
};

}  // namespace zc::orders
