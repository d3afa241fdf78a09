#pragma once
// Quantity edit, "#,##0".
//
// Contract:
// - value() is the committed quantity as a double, rounded to decimals() (0 by default: whole
//   units); text typed is committed on Enter or when the field is left.
// - valueChanged(value) is emitted whenever the committed value changes, by the user or setValue().
// - Empty: not allowed by default, an emptied field commits 0. With setAllowEmpty(true) an empty
//   field commits "no value": isNull() is true and value() is 0.
// - A text that is not a number is not committed; the field shows the last value again.
// - Negative quantities are accepted unless setAllowNegative(false).

#include "core/widgets/NumberEdit.h"

namespace zc::core {

class QuantityEdit : public NumberEdit {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit QuantityEdit(QWidget* parent = nullptr) : NumberEdit(0, parent) {}

    double value() const { return committed().toDouble(); }
    void setValue(double v) { setCommitted(Money::fromDouble(v), false); }
    void clearValue() { setCommitted(Money(), allowEmpty()); }
    using NumberEdit::setDecimals;

signals:
    void valueChanged(double value);

protected:
    void emitChanged() override { emit valueChanged(value()); }
};

}  // namespace zc::core
