#pragma once
// Closing every party's goods on exam at once: for each party that still holds exam goods in the
// branch up to a limit date, one exam-return order (operation "3", CFOP "1904") is saved through the
// order save, then given the first free order number of a chosen range and the limit date.

#include <QDate>
#include <QList>
#include <QString>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::heldgoods {

struct HoldingParty {
    QString cliforn;
    int qtde = 0, qtbaixa = 0;
};

// The parties with unsettled exam lines (operation "1") in the user's branch dated up to the limit.
QList<HoldingParty> ExamHoldingParties(core::AppContext& ctx, const QDate& limit);

// The first order number at or after `from` that no order has (or that is `own`, the order being
// renumbered).
int FirstFreeOrderNumber(core::AppContext& ctx, int from, int own = 0);

// Saves the return of the party's exam lines and renumbers it to the first free number at or after
// `from`, dated at the limit. Returns that number, or 0 when the party has nothing to return. Throws
// a message when the save fails (nothing of that party's order remains).
int ReturnPartyExams(core::AppContext& ctx, core::Interaction& ui, const QString& party, const QDate& limit, int from);

}  // namespace zc::heldgoods
