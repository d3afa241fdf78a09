/*
 * Pads, cuts and formats the values of the agency's fixed-width records. Zeros, Spaces and Cents
 * refuse an overlong value with a core::UserMessageError that names the field, while Cut and Ymd
 * never throw.
 */
#include "finance/collection/CollectionFields.h"

#include "core/UserMessageError.h"

namespace zc::finance::collection {

namespace {

[[noreturn]] void tooLong(const QString& what, const QString& text, int width) {
    throw core::UserMessageError(QStringLiteral("O campo %1 (\"%2\") tem mais de %3 caracteres e não cabe no arquivo de remessa. "
                                                "Corrija o cadastro e gere o arquivo novamente.")
                                     .arg(what, text)
                                     .arg(width));
}

}  // namespace

QString Zeros(const QString& text, int width, const QString& what) {
    if (text.size() > width) tooLong(what, text, width);
    return text.rightJustified(width, QLatin1Char('0'));
}

QString Spaces(const QString& text, int width, const QString& what) {
    if (text.size() > width) tooLong(what, text, width);
    return text.leftJustified(width, QLatin1Char(' '));
}

QString Cut(const QString& text, int width) { return text.left(width).leftJustified(width, QLatin1Char(' ')); }

QString Ymd(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000"); }

QString Cents(const Money& m, int width, const QString& what) {
    // The amount is rounded to two places, and dividing the raw scaled value by kScale/100 gives
    // whole cents: 12.345 becomes 1235, which at width 10 reads 0000001235. A negative amount is
    // refused with the same message as an overlong one.
    const qint64 cents = m.rounded(2).raw() / (Money::kScale / 100);
    if (cents < 0) tooLong(what, m.toDisplay(), width);
    return Zeros(QString::number(cents), width, what);
}

}  // namespace zc::finance::collection
