#pragma once
// Customer credits (credcl) as the credit-control screen keeps them: the list and its filter, the
// tidy-up of credits used up or whose receivable was settled, manual credits, the commitment of a
// credit as a discount on an open receivable (with a remainder row), and the settlement of
// receivables that credit covers in full. Every change of several rows runs in one transaction.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

namespace zc::core { class AppContext; }

namespace zc::finance {

struct CreditFilter {
    QString customer;
    QString nf;            // used only when it is a whole number
    QString filial;
    QDate from, to;        // each only when valid
    bool showSettled = false;
};

// Rows of credcl (nreg, dtped, filial, cliforn, nped, nf, vlnf, descricao, usuario, credito, vlbaixa,
// baixa, nregfin, nregcx, tipo) by date and number.
report::RowSet ListCredits(core::AppContext& ctx, const CreditFilter& f);

// Settles credits used up (less than a cent left, not committed to an open receivable) and the listed
// credits whose receivable has been settled. Returns the credits settled.
int TidyCredits(core::AppContext& ctx, const QList<int>& listed);

struct ManualCredit {
    QString customer;
    int nf = 0;
    QDate date;
    Money value;
    QString description;
    QString filial;
};
// Messages of the refusals below are the screen's; each throws CreditRefused with it.
class CreditRefused : public std::runtime_error {
public:
    explicit CreditRefused(const QString& text) : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

// Manual credits need the administrator right (they can be paid out in cash) and are audited.
bool MayKeepManualCredits(core::AppContext& ctx);
int AddManualCredit(core::AppContext& ctx, const ManualCredit& c);
void ChangeManualCredit(core::AppContext& ctx, int nreg, const ManualCredit& c);
// Refusals: not manual, not open, or split over a cash entry already used.
void CheckManualCreditDeletable(core::AppContext& ctx, int nreg);
void DeleteManualCredit(core::AppContext& ctx, int nreg);

// Open receivables in portfolio a credit may be committed to: its linked entry, else the customer's
// open "BR", "DC" and "RR" receivables at the branch.
report::RowSet CreditCandidates(core::AppContext& ctx, int creditNreg, const QString& filial);
// "Vl Líquido" of an entry: principal + increase - discount.
Money NetValue(Money vlvencto, Money vlacresc, Money vldesc);
// Checks a new committed amount: not above the credit, not above the entry's principal.
void CheckCommitAmount(core::AppContext& ctx, int creditNreg, int finNreg, Money amount);
// Commits amount of the credit as a discount on the entry (0 unlinks it). A partial amount cuts the
// credit and keeps the rest as a new open credit "SALDO - ..."; returns that row's nreg (0 when none).
int CommitCredit(core::AppContext& ctx, int creditNreg, int finNreg, Money amount);

// For each listed open credit whose entry's net value is 0: the entry settled, the credit booked in
// cash ("CL") and settled. Credits already settled are passed over. Returns the credits settled.
int SettleZeroedCredits(core::AppContext& ctx, const QList<int>& listed);

}  // namespace zc::finance
