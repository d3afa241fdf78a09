#pragma once
// Money edit, "###,##0.00".
//
// Contract:
// - value() is the committed amount (zc::Money, rounded half away from zero to decimals(), 2 by
//   default); text typed is committed on Enter or when the field is left.
// - valueChanged(value) is emitted whenever the committed value changes, by the user or setValue().
// - Empty: not allowed by default, an emptied field commits 0,00. With setAllowEmpty(true) an empty
//   field commits "no value": isNull() is true and value() is zero.
// - A text that is not a number is not committed; the field shows the last value again.
// - Negative amounts are accepted unless setAllowNegative(false).

#include "core/widgets/NumberEdit.h"

namespace zc::core {

class MoneyEdit : public NumberEdit {
    Q_OBJECT
    Q_PROPERTY(zc::Money value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit MoneyEdit(QWidget* parent = nullptr) : NumberEdit(2, parent) {}

    Money value() const { return committed(); }
    void setValue(Money v) { setCommitted(v, false); }
    void clearValue() { setCommitted(Money(), allowEmpty()); }
    using NumberEdit::setDecimals;

signals:
    void valueChanged(zc::Money value);

protected:
    void emitChanged() override { emit valueChanged(value()); }
};

}  // namespace zc::core
