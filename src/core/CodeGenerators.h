#pragma once
// New keys for products (nbook), customers and other parties (cliforn.codigo, with the branch number
// as prefix) and internal EAN-13 barcodes in the 979 range. What users see stays "the highest code in
// use plus one"; each code handed out is also reserved in codreserva, so two workstations asking at
// the same moment get different codes even before either writes its row. A reservation made inside
// the caller's transaction goes away with a rollback; otherwise it is kept (and is purged after
// kCodeReservationDays).
//
// Codes with letters in the numeric part (made by hand or by other programs) are passed over, not
// counted as the highest.

#include <QString>

namespace zc::core {

class AppContext;
class Interaction;

inline constexpr int kCodeReservationDays = 30;

// One prefix digit and five digits: the first prefix whose highest code does not end in 99999.
QString NewProductCode(AppContext& ctx);
// The branch number followed by five digits (7 characters for branches 10 to 99); when the next code
// of the branch belongs to a customer already, the next code of the reserve range 99xxxxx.
QString NewCustomerCode(AppContext& ctx);
// The same rule for any party type ("C", "F", "X"); when the branch's range is full, the highest
// code of the type at or below "9" plus one.
QString NewPartyCode(AppContext& ctx, const QString& type);
// "979", the installation code (base.codigo, four digits), a five-digit sequence and the check digit;
// empty when the user declines the question or the range is exhausted (after a message). The 979
// prefix belongs to the ISBN range: internal codes are only for products without a barcode of their
// own, and a code already in the catalogue is never handed out.
QString NewIsbn979(AppContext& ctx, Interaction& ui);
// "Orvandel" when the third character of the code is a digit (or a character before ":"), else
// "Livraria" (codes shorter than three characters too).
QString ProductCodeOrigin(const QString& code);

}  // namespace zc::core
