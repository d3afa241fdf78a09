/*
 * Turns PaymentTerms into the cliforn.condpg text and back: an instalment count, a letter for how
 * due dates count, then three zero-padded digits per instalment.
 */
#include "parties/PaymentTerms.h"

namespace zc::parties {

QString EncodeCondPg(const PaymentTerms& t) {
    if (!t.parcelado) return QStringLiteral("0");
    auto days = [](int d) { return QString::number(qBound(0, d, 999)).rightJustified(3, QLatin1Char('0')); };
    QString tail = days(t.dias[0]);
    int count = 1;
    for (int i = 1; i < 4; ++i)
        if (t.dias[size_t(i)] > 0) {
            tail += days(t.dias[size_t(i)]);
            ++count;
        }
    // Example: forma D with dias {30, 60, 0, 0} gives count 2 and the text "2D030060"; with dias
    // {30, 0, 90, 0} the zero is skipped, giving "2D030090".
    return QString::number(count) + t.forma + tail;
}

PaymentTerms DecodeCondPg(const QString& code) {
    PaymentTerms t;
    const QString c = code.trimmed();
    if (c.isEmpty() || c.startsWith(QLatin1Char('0'))) return t;
    t.parcelado = true;
    const int count = c.left(1).toInt();
    const QChar letter = c.size() > 1 ? c.at(1) : QChar();
    t.forma = (letter == u'D' || letter == u'S' || letter == u'Q') ? letter : QLatin1Char('M');
    for (int n = 1; n <= 4; ++n)
        if (count >= n) t.dias[size_t(n - 1)] = c.mid(3 * n - 1, 3).toInt();
    return t;
}

}  // namespace zc::parties
