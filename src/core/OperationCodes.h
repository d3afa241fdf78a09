#pragma once
// The operation codes of the order headers (ctr.op, ctrped.op): their names on screens and reports,
// the names of movement-history lines, the item table of a party kind, and which return-type
// operation refers to the fiscal note of which earlier operation. Codes are one character and
// compared exactly ("l" is not "L"). Pending documents in ctrped also use "O" quote, "R" reservation,
// "P" supplier order and "X" branch order, which have no names here.

#include <QString>
#include <QStringView>
#include <span>

namespace zc::db { class Connection; }

namespace zc::core {

struct OperationInfo {
    QStringView code;
    QStringView name;          // OperationName
    QStringView historyName;   // HistoryOperationName without an earlier operation
    QStringView partyKind;     // vTipoCF set by the menu action: "CL", "FF", "FI" or empty
    QStringView direction;     // vES set by the menu action: "S", "E" or empty
    QStringView referencedOp;  // operation whose note this one refers to, or empty
};

// Every named operation code, in the order of the names lookup.
std::span<const OperationInfo> Operations();
// The row of a code, or nullptr.
const OperationInfo* FindOperation(QStringView code);

// Display name of a document's operation. cancelMark is the document's bx ("0": cancelled), paymentForm
// its fpg, noteStatus the status of its fiscal note (9: not authorised; 0 when there is none), baseObs
// the system row's OBS (its second character above "A" names a purchase without payment form "Vale").
QString OperationName(QStringView code, QStringView cancelMark, QStringView paymentForm, int noteStatus,
                      QStringView baseObs);
// TPOP.NOME of the code; empty when the table has no such row.
QString OperationTypeName(db::Connection& db, const QString& code);
// The system row's OBS (switch characters), empty when there is no system row.
QString ReadBaseObs(db::Connection& db);
// True when purchases without a payment form are named "Vale" (second character of OBS above "A").
bool PurchaseNamedVale(QStringView baseObs);

// Name of a line of a customer, product or supplier movement history. earlierCode is the line's
// opant (or, for cancelled lines, its settlement mark), paymentForm may be empty.
QString HistoryOperationName(QStringView code, QStringView earlierCode, QStringView paymentForm, QStringView baseObs);

// "movcli" for "C"/"CL", "movfor" for "F"/"FF", "movfil" for anything else.
QString ItemTableOfPartyType(QStringView partyKindOrType);
// cliforn.tipo of a party kind: "C" for "CL", "F" for "FF", "X" for anything else.
QString PartyTypeOfKind(QStringView partyKind);
// True when the fiscal note of the operation refers to an earlier fiscal note (0 3 4 7 8 F J L M Q S T).
bool OpRefersToEarlierInvoice(QStringView code);
// The operation whose note a return-type operation refers to: 3/L/T give 1, 4/S 2, 7/M/Q 5, 8 6, F E,
// J I; anything else (code 0 included) empty.
QString ReferencedOpOfReturn(QStringView code);

}  // namespace zc::core
