#pragma once
// Small value helpers shared by the save steps.

#include "platform/types/Money.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace zc::orders {

// True when the one-character code is one of the characters of set ("2ILN").
inline bool CodeIn(const QString& code, const char* set) {
    return code.size() == 1 && QByteArray(set).contains(code.at(0).toLatin1());
}
// Empty text is stored as NULL.
inline QVariant NullIfEmpty(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
inline QVariant MoneyValue(Money m) { return QVariant::fromValue(m); }

}  // namespace zc::orders
