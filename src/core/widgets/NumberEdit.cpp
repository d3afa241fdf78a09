/*
 * Keeps a committed Money value and a null flag apart from the text being typed. The validator
 * limits keystrokes, and commit() parses the text on editingFinished or focus-out. setCommitted()
 * rounds and stores the value, redraws the text and calls the subclass's emitChanged() only on a
 * real change. showValue() always rewrites the text from the committed state, so a rejected entry
 * reverts.
 */
#include "core/widgets/NumberEdit.h"

#include <QRegularExpressionValidator>

namespace zc::core {

NumberEdit::NumberEdit(int decimals, QWidget* parent) : QLineEdit(parent), m_decimals(decimals) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    updateValidator();
    connect(this, &QLineEdit::editingFinished, this, &NumberEdit::commit);
    showValue();
}

// Removes the "." separators, turns "," into "." and pads a bare point. For example, "1.234,5"
// becomes "1234.5", ",5" becomes "0.5", "-,5" becomes "-0.5" and "12," becomes "12". A lone "-",
// "," or "-," fails.
bool NumberEdit::parseText(const QString& text, Money* out) {
    QString t = text.trimmed();
    if (t.isEmpty()) return false;
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression re(QStringLiteral("^-?\\d*(\\.\\d*)?$"));
    if (!re.match(t).hasMatch() || t == QLatin1String("-") || t == QLatin1String(".") || t == QLatin1String("-.")) return false;
    if (t.startsWith(QLatin1Char('.')) || t.startsWith(QLatin1String("-."))) t.insert(t.indexOf(QLatin1Char('.')), QLatin1Char('0'));
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return Money::parse(t, out);
}

void NumberEdit::setAllowEmpty(bool on) {
    m_allowEmpty = on;
    // Switching empty off while null commits zero, so isNull() is only true under allowEmpty.
    if (!on && m_null) setCommitted(Money(), false);
}

void NumberEdit::setAllowNegative(bool on) {
    m_allowNegative = on;
    updateValidator();
    // A negative committed value becomes zero when negatives are switched off, and the null flag
    // is kept.
    if (!on && m_value < Money()) setCommitted(Money(), m_null);
}

void NumberEdit::setDecimals(int d) {
    // 6 becomes 4 and -1 becomes 0; the text is redrawn, but the stored value is not re-rounded
    // until the next commit.
    m_decimals = std::clamp(d, 0, 4);
    updateValidator();
    showValue();
}

void NumberEdit::updateValidator() {
    const QString sign = m_allowNegative ? QStringLiteral("-?") : QString();
    const QString frac = m_decimals > 0 ? QStringLiteral("(,\\d{0,%1})?").arg(m_decimals) : QString();
    // Digits and "." are accepted freely, plus at most decimals() digits after one ",". With 2
    // decimals, "1.234,56" passes and a third digit after the comma is refused.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^%1[\\d.]*%2$").arg(sign, frac)), this));
}

void NumberEdit::setCommitted(Money v, bool null) {
    v = v.rounded(m_decimals);
    // Rounding comes before the comparison, so committing 1,004 over 1,00 with 2 decimals changes
    // nothing and emits nothing.
    const bool changed = v != m_value || null != m_null;
    m_value = v;
    m_null = null;
    showValue();
    if (changed) emitChanged();
}

void NumberEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    commit();
}

void NumberEdit::commit() {
    Money v;
    if (text().trimmed().isEmpty()) {
        setCommitted(Money(), m_allowEmpty);
        return;
    }
    // A non-number, or a negative when negatives are off, leaves the committed value as it was.
    if (!parseText(text(), &v) || (!m_allowNegative && v < Money())) {
        showValue();  // not a number: back to the last good value
        return;
    }
    setCommitted(v, false);
}

void NumberEdit::showValue() {
    setText(m_null ? QString() : m_value.toDisplay(m_decimals));
}

}  // namespace zc::core
