#pragma once
// Serving reservations whose goods arrived: the open reservation lines of the branch that the
// branch's available stock covers in full, and the order line each becomes when the customer takes
// them as a sale or an exam shipment. The line keeps its link to the reservation (operation "R" and
// its line id), through which saving the order settles it.

#include "orders/OrderTypes.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::sales {

struct ServableReservation {
    QDate dtped;
    int nped = 0;
    QString cliforn, op, vendedor;
    int entrega = 0;
    int nreg = 0;
    QString nbook;
    int qtres = 0;           // open quantity
    Money prlista, prunit;   // prices agreed at reservation time
    QString di, shortn;
    QString author, title, edition;
    int disp = 0;            // available in the branch
};

// Open lines of the branch's reservations whose open quantity the branch's available stock covers;
// products without a stock row in the branch are not listed. Ordered by reservation.
QList<ServableReservation> ListServableReservations(core::AppContext& ctx);

// The order line of a reservation line: its open quantity at the agreed prices. A product priced in
// another currency keeps the agreed discount but takes today's price and rate. A zero list price
// gives no discount.
orders::AuxPed ReservationOrderLine(core::AppContext& ctx, const ServableReservation& r);

// Whether the user may serve reservations as a sale (VCLI) or as an exam shipment (EXAME).
struct ServeRights {
    bool sale = false;
    bool exam = false;
};
ServeRights ReadServeRights(core::AppContext& ctx);

}  // namespace zc::sales
