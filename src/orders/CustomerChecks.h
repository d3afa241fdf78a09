#pragma once
// The checks a customer passes before an order may be entered for it at the counter (credit-bureau
// flag, overdue receivables, pending future deliveries, credit limit), and the customer's defaults
// and balances the counter form shows afterwards. Questions and refusals go through Interaction, so
// the rules run without widgets.

#include "core/LookupRows.h"
#include "core/WorkSets.h"
#include "orders/CounterModes.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zc::core {
class AppContext;
class Interaction;
}
namespace zc::db { class Query; }

namespace zc::orders {

inline const QString kConsumidor = QStringLiteral("000001");

struct CustomerCheckInput {
    QString customer;
    QString vOp;               // operation code of the document
    QString modeWord;          // the menu's mode word (Op)
    bool check = true;         // "CHECAR"; false: "VISUALIZAR" (a stored order only shown)
    int aluno = 0;             // header ALUNO
    Money orderTotal;          // header TOTALNF
    QList<core::AxExameRow> examRows;   // the exam list already loaded for the order
};

struct CustomerCheckOutcome {
    bool accepted = false;
    std::optional<core::Party> party;
    std::optional<core::Student> student;
    QString schoolName;
    Money overdue, saldoAberto, saldoExame, credCliente;
    bool examLoaded = false;             // the customer's exam shipments were read (sales)
    QList<core::AxExameRow> examShipments;
    QString vendedor;                    // default seller found in the sellers list
    bool nfeAllowed = false;
    bool paymentDefaults = false;        // fpg and parc come from the customer's condition
    QString fpg;
    int parc = 1;
    QString transp, fretecta;
    QDate lastSaleDate;
    Money lastSaleValue;
    QString vUF, vFJ;
    bool contribuinte = false;
};

// The day before which an open instalment counts as overdue: today less the tolerance (today itself
// when the tolerance is below 1).
QDate OverdueReferenceDate(const QDate& today, int toleranceDays);
// Open customer instalments of the slip, cheque and card methods due before the reference date.
Money OverdueReceivables(core::AppContext& ctx, const QString& customer, const QDate& before);
// Future-delivery sale lines of the customer not yet delivered.
int PendingFutureDeliveryLines(core::AppContext& ctx, const QString& customer);
// The anonymous consumer may only buy and return a sale.
bool ConsumerAllowed(const QString& vOp);

// The customer checks, in their order; accepted is false where a step stops.
CustomerCheckOutcome SelecionaCli(core::AppContext& ctx, core::Interaction& ui, const CounterSettings& settings,
                                  const CustomerCheckInput& in);

// An earlier document read from a ctr row (nped, op, filial, vendedor, dt_docto or dtped, nf), as the
// work-set fillers take it; its party type is "C".
core::ExamHeader ExamHeaderFromRow(const db::Query& q);
// A pending-document header (ctrped) from a row of its columns.
core::PendingHeader PendingHeaderFromRow(const db::Query& q);

// The customer's earlier documents of the session's branch whose lines the operation settles: exam
// shipments for an exam return ("3"), sales without a consumer document for a sale return ("4"),
// future-delivery sales for their shipment ("J"), event shipments for their return ("F"); oldest first.
QList<core::ExamHeader> CustomerEarlierDocuments(core::AppContext& ctx, const QString& customer, const QString& vOp);
// The customer's pending quotes (authorised) and reservations (sent) of the branch whose payment method
// is empty, "EX", "EV" or "DO", oldest first.
QList<core::PendingHeader> CustomerReservedDocuments(core::AppContext& ctx, const QString& customer);
// The supplier's purchases ("8": operations 6 and M) or consignments ("7": operation 5) of the branch
// dated after the given date, which a return to the supplier may refer to.
QList<core::ExamHeader> SupplierReturnableDocuments(core::AppContext& ctx, const QString& supplier, const QString& vOp,
                                                    const QDate& after);
// The sent branch orders of that branch addressed to this one whose lines are neither served nor
// written off, oldest first.
QList<core::PendingHeader> BranchOrdersToServe(core::AppContext& ctx, const QString& branch);
// True when nped is an order of this party with this operation (cancelled ones included).
bool IsEarlierOrderOf(core::AppContext& ctx, int nped, const QString& party, const QString& op);
// Products, titles and quantities of the supplier lines (movfor) of an order.
struct ReturnOrderLine {
    QString nbook, title;
    int qtde = 0;
};
QList<ReturnOrderLine> SupplierOrderProducts(core::AppContext& ctx, int nped);

// The students of a customer, by name.
QList<core::Student> CustomerStudents(core::AppContext& ctx, const QString& customer);
// The customer's kind (cliforn.tipo_cli); "I" is a school with students.
QString CustomerKind(core::AppContext& ctx, const QString& customer);

// A party for the pickers: code, name, city and state.
struct PartyChoice {
    QString codigo, nome, cidade, estado;
};
// Parties of a type ("F" suppliers, "X" branches, "C" customers) whose code or name contains the text,
// by name; the excluded code is left out.
QList<PartyChoice> ListParties(core::AppContext& ctx, const QString& type, const QString& text,
                               const QString& excluded = QString());

// Delivery addresses of a party (type letter "C" for customers).
QList<core::Delivery> PartyDeliveries(core::AppContext& ctx, const QString& code, const QString& type);

}  // namespace zc::orders
