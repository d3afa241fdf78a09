#pragma once
// The save of documents that move no goods yet: customer quotes (O), reservations (R), supplier
// orders (P) and branch orders (X), header in ctrped and lines in orc, reserva, pedfor or pedfil; and
// the save of an imported school list (ctrlista / lista).
//
// A pending document is saved several times while it is edited: lines removed on screen are deleted,
// new lines added, changed lines rewritten. Everything of one save — the number, the header, the line
// rows and the stock counters — happens in ONE transaction, so a failure leaves nothing behind and the
// lines in memory unchanged.
//
// Stock: the counters follow the document as sent. When it becomes sent every line moves them; once
// sent, a later save moves only what changed (new lines, quantity differences, and removed lines are
// given back), so saving a sent document again never counts its lines twice. A quote's down payment
// is posted in the same transaction as the save that sends it.

#include "core/PaymentWorkSet.h"
#include "core/StatementCache.h"
#include "orders/OrderEngine.h"

#include <QString>
#include <functional>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

struct PendingOrderArgs {
    QString op;              // O quote, R reservation, P supplier order, X branch order
    QString fpg;             // payment method
    QString lineTable;       // orc, reserva, pedfor or pedfil
    bool travapr = false;    // price lock
    bool enviado = false;    // the counter form's vPedEnviado: the document is sent (authorised)
    Money orderValue;
    int parc = 0;            // instalments
    QString obs;
    // The down payment of a quote turned into an order (orderValue) and the seller who took it: its
    // payment lines are posted inside the save, and only by the save that sends the quote, so a later
    // save of the same quote never posts them again.
    core::AxPgto downPayment;
    QString seller;
};

// The line table of a pending operation (orc, reserva, pedfor, pedfil); empty for any other code.
QString PendingLineTable(const QString& op);

class PendingOrderSaver {
public:
    PendingOrderSaver(core::AppContext& ctx, core::Interaction& ui);

    // Saves the engine's document. vNPED (here and in the session) names it: 0 for a new document,
    // which takes its number inside the transaction. True when committed: vNPED holds the number,
    // removed lines are gone from the engine and every other line is stored ("A", NPED, NREG). False
    // on any failure: nothing is written, the engine's lines are unchanged, the message (shown to the
    // user) is in lastMessage and the step in failedStep.
    bool SavePendingOrder(OrderEngine& engine, const PendingOrderArgs& args);

    // Stores the engine's active lines as a school list of the school (customer code) and grade/class.
    // True when committed (listNumber holds the list's number); false on any error, without a message.
    bool SaveSchoolList(OrderEngine& engine, const QString& school, const QString& serie, Money value);

    int vNPED = 0;
    int listNumber = 0;
    QString failedStep;
    QString lastMessage;

    // Called after each step with its name ("ITEM DO PEDIDO - " + product for each line). Tests throw
    // from it to fail a step.
    std::function<void(const QString& step)> afterStep;

private:
    void reach(const QString& step);
    core::AppContext& m_ctx;
    core::Interaction& m_ui;
    core::StatementCache m_cache;
};

}  // namespace zc::orders
