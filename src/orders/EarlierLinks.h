#pragma once
// Linking the lines of an order built from an imported fiscal XML to the earlier operations they
// settle (returns to suppliers, reservations, branch movements, goods on exam). The import screens
// fill the work sets; each link consumes quantity from them and records the earlier line on the
// order line (PRUNITANT, NREGANT, OPANT, NF_ANT and the title's suffix).

#include "orders/OrderTypes.h"

#include <QList>
#include <QString>
#include <optional>

namespace zc::orders {

// One earlier line still available for linking.
struct EarlierLine {
    QString nbook;
    int nped = 0;
    int nreg = 0;
    int qtde = 0;        // still available
    Money prunit;
    QString op;
    int NF = 0;
};

// A work set; not open when it was never filled.
using EarlierSet = std::optional<QList<EarlierLine>>;

struct EarlierWorkSets {
    EarlierSet AxDevFF;     // supplier lines that can be returned
    EarlierSet AxReserva;   // reservation lines
    EarlierSet AxMovFil;    // branch movement lines
    EarlierSet AxExame;     // goods on exam
};

// Consumes up to q of the line's product from the set (the row first in product, order, line-key
// order), links the line to that row and removes the row once it is used up. Returns the quantity
// taken, or q when the set has no row of the product. reservationSet: the label is always the order.
int TakeFromEarlierLines(QList<EarlierLine>& set, AuxPed& line, int q, bool reservationSet = false);

// Links the line to the given earlier row (the current row of the import screen's query); returns q.
int LinkToCurrentEarlierRow(const EarlierLine& current, AuxPed& line, int q);

// Picks the work set for the operation and links the line. rotImpNFe: the XML import is running (the
// session's RotImpNFe); current: the import screen's current earlier row, when there is one. Returns
// the quantity linked (q when nothing was taken).
int MatchXmlItemToEarlierOperation(const QString& op, int q, AuxPed& line, EarlierWorkSets& sets, bool rotImpNFe,
                                   const EarlierLine* current);

}  // namespace zc::orders
