#pragma once
// Fixed-width records of the bank files the program writes and reads itself: every field has its
// position and width, and a value that does not fit is refused rather than shifting the fields that
// follow it.

#include "platform/types/Money.h"

#include <QDate>
#include <QString>

namespace zc::boletos {

class BankRecord {
public:
    explicit BankRecord(int width) : m_text(width, u' ') {}
    // Puts text at the 1-based position from; its length must be the field's width.
    BankRecord& put(int from, int width, const QString& text);
    // Digits zero-padded on the left; a longer value is refused naming the field.
    BankRecord& num(int from, int width, const QString& digits, const QString& field);
    BankRecord& num(int from, int width, qint64 value, const QString& field);
    // Text filled with blanks on the right; a longer value is refused naming the field.
    BankRecord& text(int from, int width, const QString& value, const QString& field);
    // The first width characters of the text, filled with blanks on the right.
    BankRecord& cut(int from, int width, const QString& value);
    BankRecord& blanks(int from, int width) { return put(from, width, QString(width, u' ')); }
    BankRecord& zeros(int from, int width) { return put(from, width, QString(width, u'0')); }
    const QString& str() const { return m_text; }

private:
    QString m_text;
};

// The amount in cents, rounded.
qint64 Cents(Money value);
// The daily interest of a slip: the account's daily rate (percent) applied to the amount, which
// gives cents, rounded.
qint64 DailyInterest(double juros, Money value);
// "ddMMyy" / "ddMMyyyy"; zeros for an empty date.
QString Ddmmyy(const QDate& d);
QString Ddmmyyyy(const QDate& d);

// Reading: the characters from..to (1-based, inclusive) of a line.
inline QString Field(const QString& line, int from, int to) { return line.mid(from - 1, to - from + 1); }

}  // namespace zc::boletos
