#pragma once
// One product replaced by another in every open line of the pending documents that still wait for
// it: customer reservations (reserva), authorised quote lines (orc), supplier-order lines (pedfor) and
// branch-order lines (pedfil); then the reservation and on-order counters (estoque.reserva,
// estoque.qtped) of both products rebuilt from the open lines in every branch. Everything runs in
// one transaction: a failure leaves the database as it was.

#include "platform/types/Money.h"

#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::orders {

// The price the substituted lines take (the radio group "Preço").
enum class SubstitutionPrice {
    KeepOriginal = 0,   // "Manter preço original"
    NewProduct = 1,     // "Utilizar preço do novo produto"
};

// logus.op of a substitution.
inline const QString kUserLogSubstLv = QStringLiteral("SubstLv");

struct SubstitutionRequest {
    QString oldNbook;                 // product taken out
    QString newNbook;                 // product put in
    SubstitutionPrice price = SubstitutionPrice::KeepOriginal;
    QString cliforn;                  // party of the opener (logged); empty from the menu
};

// Lines changed per table.
struct SubstitutionResult {
    int reservations = 0, quotes = 0, supplierLines = 0, branchLines = 0;
    int total() const { return reservations + quotes + supplierLines + branchLines; }
};

// An open line is one with qtbaixa 0 and baixa empty (reserva, pedfor, pedfil) or "R" (orc). With
// the new product's price P (its sellpr in reais), each line keeps its discount ratio: unit price
// P x (unit price / list price), list price P, line value unit price x quantity, and the value of its
// order (ctrped.vlped) becomes the sum over the order's lines of that table. A line whose list price
// is 0 has no ratio and keeps its prices. Quote lines of web-shop orders (ctrped.nsite > 0) change
// product only when the original price is kept. Throws std::invalid_argument for an empty or equal
// pair of codes or a new product that does not exist, and the database error on failure.
SubstitutionResult SubstituteProduct(core::AppContext& ctx, const SubstitutionRequest& request);

// Sets the product's reserva and qtped in every branch from the open lines of sent documents:
// reserved = open reservation lines and authorised quote lines of the branch's orders plus open
// branch-order lines whose order's party is the branch; on order = open supplier-order lines of the
// branch's orders plus branch-order lines of the branch's orders that are open or transferred ("T").
// Each quantity is qtde - qtbaixa; a branch without lines gets 0. Creates the stock rows it needs and
// stamps the rows as changed. Runs in the caller's transaction when there is one.
void RebuildOrderCounters(core::AppContext& ctx, const QString& nbook);

// A product of the search of the product to take out.
struct SubstitutionCandidate {
    QString nbook, isbn1, author, title, edition, ano;
    Money sellpr;
};
struct SubstitutionSearch {
    QString cliforn;   // with a party: only products of its open, sent supplier orders
    QString code;      // product code (up to 6 characters) or ISBN/EAN (more than 6)
    QString author;
    QString title;
};
// Empty when code, author and title are all empty. A 13-character code also finds the ISBN-10 of its
// characters 4 to 12, a shorter one the EAN-13 of "978" + code. Ordered by author and title (by title
// for the edition "Tamblor").
QList<SubstitutionCandidate> SearchSubstitutionCandidates(core::AppContext& ctx, const SubstitutionSearch& search);

}  // namespace zc::orders
