#pragma once
// The picking work table axitsep of a branch: the list by customer (rebuilt as a whole), the numbered
// picking lists ("apanhas") built one after another from what became servable, and the audit of what
// was separated. Every build writes in one transaction: a failure leaves the old rows as they were.

#include "platform/report/RowSet.h"
#include "shipping/picking/PickingCommon.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace zc::shipping {

inline const QString kMsgApanhaVinteAbertas =
    QStringLiteral("Existem atualmente 20 apanhas em aberto.\rTermine a Apanha %1 para criar uma nova");
inline const QString kMsgNadaSeparado = QStringLiteral("Não existem produtos separados com estes critérios");
// The oldest date a "Repescagem" goes back to, per kind of list.
inline const QDate kRepescagemPorCliente(2012, 1, 1);
inline const QDate kRepescagemApanha(2023, 1, 1);
// At most this many numbered lists of a branch are open at a time.
inline constexpr int kMaxApanhasAbertas = 20;

// A line of an order that the branch can serve now.
struct PickCandidate {
    int nped = 0, nreg = 0, qtde = 0, qtbaixa = 0, qtsep = 0, disp = 0;
    QString filial, nbook, cliforn, locest;
    QDate dtped;
    QDateTime dtautoriza;
};

// Progress of a build: rows walked of the total.
using BuildProgress = std::function<void(int walked, int total)>;

class PickingLists {
public:
    explicit PickingLists(core::AppContext& ctx) : m_ctx(ctx) {}

    // --- List by customer ---
    // Time of the branch's current list (largest hora); invalid when there is none.
    QDateTime CurrentListTime();
    // The branch's rows ordered by customer name, publisher name and title.
    report::RowSet CustomerRows();
    // Replaces the branch's rows (numbered lists included) by the lines servable now.
    BuildResult BuildCustomerList(bool repescagem, const BuildProgress& progress = {});

    // --- Numbered lists ---
    struct Newest {
        int number = 0;        // 0: the branch has no list
        QDateTime time;
    };
    Newest NewestList();
    // The oldest list with a line still waiting; 0 when none is open.
    int OldestOpenList();
    // Rows of one list ordered by publisher name and title (by shelf location and title with byLocation).
    report::RowSet ListRows(int number, bool byLocation = false);
    BuildResult BuildNumberedList(bool repescagem, const BuildProgress& progress = {});
    // Deletes the rows of one list of the branch; the number of rows deleted.
    int DeleteList(int number);
    // Marks every waiting line of the list separated; the number of lines closed.
    int CloseList(int number);

    // --- Audit of separated products ---
    struct AuditFilter {
        QString nbook;      // empty: every product
        QString cliforn;    // empty: every party
    };
    // Separated order lines of the branch (quotes "C", orders addressed to it "F") with product and
    // party, ordered by party name and title; VALOR is the unit price in local currency.
    report::RowSet AuditRows(const AuditFilter& filter);

    // The candidates of a build: quote and branch-order lines authorised after the threshold, with
    // stock in the branch, ordered by product and authorisation time. numbered: the conditions of the
    // numbered lists (authorised quotes only).
    QList<PickCandidate> Candidates(const QDateTime& threshold, bool numbered);

private:
    // Allocates the branch's available stock to the candidates, product by product, in order;
    // heldSince gives the reference time of what earlier orders hold for a candidate.
    QList<std::pair<PickCandidate, int>> Allocate(const QList<PickCandidate>& candidates,
                                                  const std::function<QDateTime(const PickCandidate&)>& heldSince,
                                                  const BuildProgress& progress);
    core::AppContext& m_ctx;
};

}  // namespace zc::shipping
