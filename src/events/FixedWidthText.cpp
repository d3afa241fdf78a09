/*
 * Parses the fields of fixed-width lines and reads a whole text file into lines. Each field reader
 * checks the trimmed text against a pattern before converting it. Every function writes its output
 * only on success, so a failed read leaves the caller's value as it was.
 */
#include "events/FixedWidthText.h"

#include <QFile>
#include <QRegularExpression>

namespace zc::events {

bool ReadInt(const QString& text, int* out) {
    const QString t = text.trimmed();
    static const QRegularExpression re(QStringLiteral("^-?\\d+$"));
    if (!re.match(t).hasMatch()) return false;
    bool ok = false;
    const int v = t.toInt(&ok);
    // A value beyond int's range matches the pattern but fails toInt, so the read fails.
    if (ok) *out = v;
    return ok;
}

bool ReadScaled(const QString& text, int scale, Money* out, bool blankIsZero) {
    const QString t = text.trimmed();
    if (t.isEmpty() && blankIsZero) {
        *out = Money();
        return true;
    }
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,15}$"));
    if (!re.match(t).hasMatch()) return false;
    qint64 v = t.toLongLong();
    // Money keeps four decimals: value x10^scale -> raw x10^4.
    for (int s = scale; s < 4; ++s) v *= 10;
    for (int s = 4; s < scale; ++s) v /= 10;
    *out = Money::fromRaw(v);
    return true;
}

bool ReadShortDate(const QString& text, QDate* out) {
    static const QRegularExpression re(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d)$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    // Two-digit years always land in 2000-2099. An impossible day such as 31/02 fails isValid, so
    // the read fails.
    const QDate d(2000 + m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!d.isValid()) return false;
    *out = d;
    return true;
}

bool ReadYmdDate(const QString& text, QDate* out) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})(\\d\\d)(\\d\\d)$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return false;
    *out = d;
    return true;
}

bool ReadDecimal(const QString& text, double* out) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // After the comma swap, digits are required on both sides of the point, so "1." and ".5" are
    // refused.
    static const QRegularExpression re(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (!re.match(t).hasMatch()) return false;
    *out = t.toDouble();
    return true;
}

bool ReadTextLines(const QString& path, QStringList* lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    QString text = QString::fromLatin1(bytes);
    // Every CR is removed, not only those before an LF, and the text is then split on LF. An empty
    // file gives an empty list.
    text.remove(QLatin1Char('\r'));
    QStringList out = text.split(QLatin1Char('\n'));
    // The final line end leaves one empty piece behind.
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    *lines = out;
    return true;
}

}  // namespace zc::events
