#pragma once
// The earlier documents an incoming document may settle, loaded when its header is confirmed: open
// consignments and symbolic returns of the supplier, the customer's sales and exams, open supplier
// and branch orders, open "Vale" purchases and the outgoing document of a deposit return. Also the
// copy of symbolic-return lines into the order, the link of returned lines to the customer's open
// exam lines and the order of the sale of exam goods that follows a symbolic return.

#include "orders/IncomingNote.h"

#include <functional>

namespace zc::orders {

class OrderEngine;

// Where the header puts the cursor after a refusal.
enum class IncomingFocus { None, ReferencedNote, PartyCode };

struct IncomingPending {
    QString message, notice;   // message stops the entry; notice is shown and the entry goes on
    IncomingFocus focus = IncomingFocus::None;
    bool clearPurchaseKind = false;
    QList<core::AxDevFFRow> devFF;      // consignment, symbolic-return or voucher lines
    QList<core::AxExameRow> exame;      // the customer's returnable lines
    QList<core::AxReservaRow> reserva;  // open supplier or branch orders
    QList<core::AxExameRow> movFil;     // lines of the outgoing document of a deposit return
};

// Asks a Yes/No question; true for Yes.
using IncomingQuestion = std::function<bool(const QString& text)>;

// Checks the party and loads what the document may settle. dtLimite: the start date of the customer
// returns (invalid: none). ask is put the question about a supplier's open symbolic returns.
IncomingPending LoadIncomingPending(core::AppContext& ctx, const IncomingNoteInput& in, const QDate& dtLimite,
                                   const IncomingQuestion& ask);

// The supplier's open symbolic returns ("NF n " or "Ped n " each), as the question lists them.
QString OpenSymbolicReturns(core::AppContext& ctx, const QString& supplier, const QString& filial);

// A symbolic-return line still open: the product and its quantities.
struct SymbolicLine {
    QString nbook;
    int qtde = 0, qtbaixa = 0;
};
// Takes out of the consignment lines what the open symbolic lines already cover (the symbolic lines
// are a scratch copy; nothing is written).
void TakeOutCoveredLines(QList<core::AxDevFFRow>& consigned, QList<SymbolicLine> symbolic);

// Copies the symbolic-return lines into the order (each line settles its earlier line, operation "Q")
// and empties the list.
void IncluiNFDevSimb(core::AppContext& ctx, OrderEngine& engine, QList<core::AxDevFFRow>& devFF);

// Links the order lines that settle nothing yet to the customer's open exam lines of their product:
// the oldest line is the one settled, the order number goes after the title, and a line larger than
// all the open exam quantities together is marked (STATUS 1). kind "L" (a sale of the exam goods)
// also records the earlier operation "1".
void Inclui_NRegAntDevSimbExame(core::AppContext& ctx, OrderEngine& engine, const QString& kind, const QString& customer);

// The customer's exam documents (operation "1") of the given note numbers, with their open lines.
QList<core::AxExameRow> ExamLinesOfNotes(core::AppContext& ctx, const QString& customer, const QList<int>& notes);

// The observation of the sale that follows a symbolic return.
QString ExamSaleObservation(int returnNote);

}  // namespace zc::orders
