#pragma once
// Amounts as the slip screens and slip messages show them ("###,##0.00", pt-BR).

#include "platform/types/Money.h"

#include <QLocale>
#include <QString>

namespace zc::boletos {

inline QString SlipAmount(const Money& v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2); }

}  // namespace zc::boletos
