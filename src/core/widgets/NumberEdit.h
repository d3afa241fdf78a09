#pragma once
// Common part of the money and quantity edits: pt-BR text ("." thousands, "," decimals),
// right-aligned, committed on Enter or when the field is left. See MoneyEdit and QuantityEdit for
// the contract each one offers.

#include "platform/types/Money.h"

#include <QLineEdit>

namespace zc::core {

class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(int decimals, QWidget* parent = nullptr);

    int decimals() const { return m_decimals; }
    bool allowEmpty() const { return m_allowEmpty; }
    void setAllowEmpty(bool on);
    bool allowNegative() const { return m_allowNegative; }
    void setAllowNegative(bool on);
    // True when the field is empty (only possible with allowEmpty).
    bool isNull() const { return m_null; }

    // The exact value of a pt-BR text ("1.234,5", "-0,01", "12"); false when it is not a number.
    static bool parseText(const QString& text, Money* out);

protected:
    void setDecimals(int d);
    Money committed() const { return m_value; }
    void setCommitted(Money v, bool null);
    void focusOutEvent(QFocusEvent* e) override;
    // Emits the subclass's own signal.
    virtual void emitChanged() = 0;

private:
    void commit();
    void showValue();
    void updateValidator();
    Money m_value;
    bool m_null = false;
    int m_decimals;
    bool m_allowEmpty = false;
    bool m_allowNegative = true;
};

}  // namespace zc::core
