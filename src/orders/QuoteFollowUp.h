#pragma once
// The follow-up of a customer quote that becomes an order: its items with their state, what the branch
// can serve of each now (after the earlier rows of the same product and, with the queue, after the
// orders authorised before this one), the counters shown on the screen, the views, and every write the
// follow-up makes: the result of the quote (accepted items, header, reservations, supplier demand,
// down payment), items declared not served or reserved again, the freight, the queue reset and the
// final state of the header when the screen closes. Each write runs in one transaction.
//
//   QuoteFollowUp f(ctx, nped);   // reads the header
//   f.load();                     // items, availability and counters
//   f.notServed(i, {...});        // ...
//   f.close();                    // final state of the header

#include "core/PaymentWorkSet.h"
#include "platform/types/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::orders {

// Item states.
namespace ItemState {
inline const QString Reserved = QStringLiteral("R");
inline const QString Invoiced = QStringLiteral("F");
inline const QString Cancelled = QStringLiteral("C");
inline const QString SoldOut = QStringLiteral("E");
}

struct FollowUpItem {
    int nreg = 0;
    QString nbook, shortn, di, filial, baixa, tpprod, isbn1, descricao, author, title, edition;
    Money prlista, prunit, prcusto;
    double desconto = 0;
    bool env = false;      // accepted by the customer (marked)
    int qtde = 0, qtbaixa = 0, qtsep = 0;
    int disp = 0, dp = 0;  // branch counters as loaded
    int qtdisp = 0;        // what the branch can serve now
    bool inView = true;

    int out() const { return qtde - qtbaixa; }
    bool notServed() const { return baixa == ItemState::Cancelled || baixa == ItemState::SoldOut; }
    // Quantity times the unit price, rounded to cents.
    Money value(int qty) const;
};

struct FollowUpTotals {
    int MarkedQty = 0, ReservedQty = 0, ToInvoiceQty = 0, InvoicedQty = 0, NotServedQty = 0, ToSeparateQty = 0;
    Money MarkedValue, ReservedValue, ToInvoiceValue, InvoicedValue, NotServedValue, ToSeparateValue;
    bool InvoicedNow = false;
    QString NotServedReason;   // "C", "E" or "A" (both)
    int LastInvoiceNumber = 0;
    QString LastInvoiceSeries, LastInvoiceType;
};

// The order header as the follow-up uses it.
struct FollowUpHeader {
    int nped = 0;
    QString cliforn, nome, env, fpg, transp, usuario, vendedor, ndocto, autoriza, instituicao, obs, complemento, validade, conf;
    int parc = 0, nsite = 0, stsite = 0, narq = 0, entrega = 0, aluno = 0;
    Money vlped, vloutros, vlacess;
    QDate dtped;
    QDateTime dtautoriza;
    bool webShop() const { return nsite > 0; }
};

// The views of the item list.
enum class FollowUpView { All = 0, Reserved = 1, ToInvoice = 2, Invoiced = 3, NotServed = 4 };
// The views where orders are served by picking: what was separated is what can be invoiced.
enum class SeparationView { All = 0, Reserved = 1, ToSeparate = 2, ToInvoice = 3, Invoiced = 4, NotServed = 5 };

// What the result of a quote records besides the marked items.
struct QuoteResult {
    // Down payment of an ordinary order: method, instalments and amount, with the payment lines the
    // checkout filled (empty when nothing was paid).
    QString fpg;
    int parc = 0;
    Money sinal;
    core::AxPgto payments;   // posted when sinal is above 0
    // Web-shop order: the payment authorisation or slip number typed (only with confirmation on).
    QString autoriza;
    // False (picking follow-up answered No): items and header are recorded as sent ("E"), nothing is
    // reserved nor asked of the supplier, and the quote stays in result entry.
    bool reserve = true;
};

// One product run of the listed items, as the e-mail of the follow-up sends it.
struct FollowUpSummaryRow {
    QString nbook, titulo, shortn, isbn, st;
    int qtde = 0, qtbaixa = 0;
    int qtsep = 0;   // separation: what is still to separate
    Money prlista, prunit;
};

// What a not-served action chose.
struct NotServedChoice {
    QString reason;          // "C" or "E"
    int ediStatus = -1;      // EDI channel: the status index sent to the platform
    QString ediStatusText;
};

class QuoteFollowUp {
public:
    QuoteFollowUp(core::AppContext& ctx, int nped);

    FollowUpHeader& header() { return m_h; }
    const FollowUpHeader& header() const { return m_h; }
    std::vector<FollowUpItem>& items() { return m_items; }
    FollowUpTotals& totals() { return m_t; }
    const FollowUpTotals& totals() const { return m_t; }

    // Orders served by picking: availability always after the queue, counters and views by the
    // separated quantity, not-served only for what is neither invoiced nor separated. Set before load().
    bool separation = false;

    // Result state: empty (quote), "P", "F" or "C".
    QString vTipoEnv;
    Money vFrete, vAcess, vSinal;
    QString vFPG, vAutoriza;
    int vParc = 0;
    QDateTime vDtAutoriza;
    // Value of the items declared not served while open, less what was reserved again.
    Money VlEstornoParcial;

    // An order ("P", "F" or "C"); a quote, open or sent, is still in result entry.
    bool followUp() const {
        return vTipoEnv == QLatin1String("P") || vTipoEnv == QLatin1String("F") || vTipoEnv == QLatin1String("C");
    }
    bool ediChannel() const { return m_h.usuario == QLatin1String("BOOKINFO"); }

    // Reads the items again with the branch's counters; availability and counters follow.
    void load();
    // Availability of one item: the branch's available and deposit counters less the open quantity
    // of earlier rows of the product in this order and, with the queue, of orders authorised earlier.
    void computeAvailability(FollowUpItem& it, bool queue);
    // Every item's availability, then every counter (marked items only). Freight is not included.
    void calculate(bool queue);
    // Marks or unmarks an item in result entry; false (nothing changed) for reserved or invoiced items.
    bool toggleMark(int index);
    void markAll(bool on);
    // Sets the in-view flags of the items for a view.
    void applyView(FollowUpView view);
    // The listed items (in view), one row per run of consecutive items of one product, ordered by
    // publisher and title. In the view of items to invoice a reserved item counts what can be served.
    std::vector<FollowUpSummaryRow> summary(FollowUpView view) const;
    // Separation: the in-view flags for a view, and the e-mail and print summary of the view (in
    // "Separar" the marked items by product with what is still to separate).
    void applySeparationView(SeparationView view);
    std::vector<FollowUpSummaryRow> separationSummary(SeparationView view);
    // Separation: the refusal of a not-served action on an item wholly invoiced or separated, empty
    // when it may go on.
    QString separatedRefusal(int index) const;
    // Separation: where the company invoices only conferred orders, whether this one was conferred.
    bool conferredForInvoice() const;

    // Records the result: marked items accepted with their quantities, header authorised, items
    // reserved and uncovered demand queued for the supplier, the down payment or web payment posted.
    // One transaction; throws with nothing written.
    void record(const QuoteResult& r, core::Interaction& ui);

    // Declares an item not served; a partly invoiced item is split. Returns false when the item's
    // state does not allow it. One transaction.
    bool notServed(int index, const NotServedChoice& choice);
    // The message that refuses a new reservation of the item, empty when it may be made.
    QString newReservationRefusal(int index) const;
    // Reserves again an item declared not served. One transaction.
    void newReservation(int index);
    // Carrier and freight of the order; the order value follows.
    void setFreight(const QString& transp, Money frete);
    // Clears the branch's service queue and recomputes availability without it. False when the queue
    // could not be cleared.
    bool jumpQueue();
    // Final state of the header when the screen closes; nothing for a quote whose result was never
    // recorded.
    void close();

    // The state the header takes on closing ("C", "F" or "P").
    static QString closingState(const FollowUpTotals& t);
    // The web status the closing of a web-shop order records, 0 for none.
    static int closingSiteStatus(const FollowUpTotals& t);

private:
    void readHeader();
    void stampHeader(const QString& env, int stsite);
    QString cutNdocto() const;

    core::AppContext& m_ctx;
    FollowUpHeader m_h;
    std::vector<FollowUpItem> m_items;
    FollowUpTotals m_t;
};

}  // namespace zc::orders
