#pragma once
// The payment terms code of a party (cliforn.condpg): "0" cash; otherwise the number of instalments,
// the way the first due date counts ("D" running days, "S" after the week, "Q" after the fortnight,
// "M" after the month) and three digits of day count per instalment: 2D030060.

#include <QString>
#include <array>

namespace zc::parties {

struct PaymentTerms {
    bool parcelado = false;          // "Parc/Faturado"; false: "A Vista"
    QChar forma = QLatin1Char('D');  // D, S, Q or M
    std::array<int, 4> dias{0, 0, 0, 0};

    bool operator==(const PaymentTerms&) const = default;
};

// The first instalment is always written; the others only when their day count is above 0.
QString EncodeCondPg(const PaymentTerms& t);
// An empty code or one beginning with "0" is cash; a letter other than D, S or Q counts as "M".
PaymentTerms DecodeCondPg(const QString& code);

}  // namespace zc::parties
