#pragma once
// What an event sale or return does to the event's shipments and to the branch stock.

#include <QString>

namespace zc::core { class AppContext; }

namespace zc::events {

// The shipment line a sale was written off against: its NREG (0 when the event has no open line of
// the product) and the NF number of its shipment (0 when none).
struct ShipmentWriteOff {
    int nreg = 0;
    int nf = 0;
};

// Writes a quantity off against the event's open shipment lines of the product in the session's
// branch, oldest shipment first. A line whose write-off reaches what was sent is closed (BAIXA "2",
// QTBAIXA = QTDE) and what is left of a sale goes on to the next open line, so a sale spread over
// two shipments leaves neither of them open with goods that were sold. A negative quantity (a return)
// lowers the write-off of the oldest line. Returns the first line touched. Runs in the caller's
// transaction.
ShipmentWriteOff AchaEnvCgr(core::AppContext& ctx, const QString& event, const QString& nbook, int quantity);

// The stock counters of an imported event order line in the session's branch: DISP by the
// operation's direction (not for a sale after an exam or an event shipment, a purchase after a
// consignment, nor for the pending and reservation operations), EXAME, CONSIG, QTPED and RESERVA by
// the operation and the earlier operation (QTPED and RESERVA never below 0). The event counter EV is
// left alone: the goods left the stock when they were shipped. Stamps the row as changed.
void CtrEstoque(core::AppContext& ctx, const QString& nbook, const QString& op, int quantity, const QString& di,
                const QString& opant);

}  // namespace zc::events
