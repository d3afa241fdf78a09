/*
 * Fills a fixed-width record field by field and formats amounts and dates for it. Every writer
 * ends in put, which checks position, width and length together. num and text pad to the width and
 * refuse a longer value with a user message naming the field. cut shortens the value instead.
 */
#include "boletos/BankFileRecord.h"

#include "core/UserMessageError.h"

#include <cmath>
#include <stdexcept>

namespace zc::boletos {

namespace {

[[noreturn]] void tooLong(const QString& field, const QString& value, int width) {
    throw core::UserMessageError(QStringLiteral("O valor \"%1\" do campo %2 não cabe nas %3 posições do arquivo do banco.")
                                     .arg(value, field)
                                     .arg(width));
}

}  // namespace

BankRecord& BankRecord::put(int from, int width, const QString& text) {
    // from is 1-based and the field must end inside the record: in a 400-wide record, from 395
    // with width 6 ends at 400 and passes, while width 7 is refused. The text must already be
    // exactly width long.
    if (from < 1 || width < 0 || from - 1 + width > m_text.size() || text.size() != width)
        throw std::logic_error("bank file field outside its record or of the wrong width");
    m_text.replace(from - 1, width, text);
    return *this;
}

BankRecord& BankRecord::num(int from, int width, const QString& digits, const QString& field) {
    const QString v = digits.trimmed();
    // Surrounding blanks are trimmed before measuring, so they never count against the width.
    if (v.size() > width) tooLong(field, v, width);
    return put(from, width, QString(width - v.size(), u'0') + v);
}

BankRecord& BankRecord::num(int from, int width, qint64 value, const QString& field) {
    // A negative value is refused with the same message, so no minus sign reaches the digits.
    if (value < 0) tooLong(field, QString::number(value), width);
    return num(from, width, QString::number(value), field);
}

BankRecord& BankRecord::text(int from, int width, const QString& value, const QString& field) {
    if (value.size() > width) tooLong(field, value, width);
    return put(from, width, value + QString(width - value.size(), u' '));
}

BankRecord& BankRecord::cut(int from, int width, const QString& value) {
    const QString v = value.left(width);
    return put(from, width, v + QString(width - v.size(), u' '));
}

// raw() counts units of 1/kScale, so dividing by kScale/100 gives hundredths, which llround rounds
// half away from zero.
qint64 Cents(Money value) { return std::llround(double(value.raw()) / double(Money::kScale / 100)); }

// The percent rate times the amount in currency gives cents: 2 × 10.00 = 20 cents, which is 2% of
// 10.00.
qint64 DailyInterest(double juros, Money value) { return std::llround(juros * value.toDouble()); }

// A null or invalid date gives zeros of the same width, so the field keeps its size.
QString Ddmmyy(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000"); }
QString Ddmmyyyy(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000"); }

}  // namespace zc::boletos
