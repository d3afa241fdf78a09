#pragma once
// The payment of a customer sale as the seller settles it before the order is saved: one method in n
// instalments, a list of lines of several methods ("OU"), or cash with change. The rules live here,
// without widgets; the dialog "Finalização da Venda" (orders/forms/FrmFat) only collects and shows.
//
//   PaymentEntry pay(ctx);
//   pay.configure({method, party, st, downPayment, saleValue, instalments, ...});
//   switch (pay.page()) { ... }                     // which page to show
//   OkResult r = pay.confirmSingle(entry, ui);      // or confirmLines / confirmCash
//   if (r.step == OkStep::ConfirmReceipt) ...       // ask for the receipt, then close
//   pay.lines(), pay.change(), pay.seller()         // what the caller reads after OK
//
// Amounts are zc::Money; the amount due is the sale value less the down payment. A plan never divides
// by zero: fewer than one instalment counts as one.

#include "core/PaymentWorkSet.h"
#include "platform/types/Money.h"

#include <QDate>
#include <QString>
#include <optional>

namespace zc::core {
class AppContext;
class Interaction;
}
namespace zc::db { class Connection; }

namespace zc::orders {

// The columns of a payment-forms row (fpg) the payment uses; found is false for an unknown code.
struct PaymentMethodTerms {
    QString codigo;
    QString tipopg;          // "CH" cheque, "CC" card, ...
    QString parc;            // "N" no instalments, "S" instalments
    bool ctarec = false;     // the method creates receivables
    std::optional<int> prazo1, prazo2;   // days to the first card instalment, days between them
    bool found = false;
};
PaymentMethodTerms ReadPaymentMethod(db::Connection& db, const QString& code);

// Methods paid on term: they need no receipt at the counter and are refused for the consumer.
bool IsTermMethod(const QString& method);
// The value of each instalment shown for a plan: the amount due for one instalment; with an ICMS-ST
// value above 0 the rest after it, split; each rounded to cents.
Money PlanInstalmentValue(Money due, Money st, int instalments);
// Base date of card instalments: issue + prazo1, else + 31 days for a method with instalments, else + 1.
QDate CardBaseDate(const PaymentMethodTerms& m, const QDate& issue);
// "R$1.234,56": the shortfall text of the cash checks.
QString MoneyWithSymbol(Money m);

enum class PaymentPage { Single, Lines, Cash };
enum class ReceiptKind { Cash, Cheque, Card };
enum class OkStep {
    Refused,          // a message was given; the dialog stays open
    Review,           // the plan was generated: show the lines for review, OK again
    Close,            // done
    ConfirmReceipt,   // done once the receipt is confirmed (ReceiptKind says which picture)
};
struct OkResult {
    OkStep step = OkStep::Refused;
    ReceiptKind kind = ReceiptKind::Cash;
    QString focus;    // object name of the field to focus after a refusal
};

struct PaymentSetup {
    QString method;              // "R$", "OU", "CH", "BR", ...
    QString party;
    Money st;                    // ICMS-ST value of the note
    Money downPayment;
    Money saleValue;
    int instalments = 1;
    int webOrder = 0;            // web-shop order number; above 0 the order's document and complement are offered
    QString webNdocto, webCompl;
    QString seller;              // the order's seller text ("Vendedor" or empty: none)
    QDate issueDate;
};

// What the single-entry page holds when OK is pressed.
struct SingleEntry {
    QString seller;
    QString ndocto;
    QDate dueDate;
    Money value;                 // instalment value
    QString complement;
    QString bank;                // the cheque's bank
    bool singlePayment = false;  // "Parc. Única com Desconto:"
    double singleDiscount = 10;  // percentage
};

// One addition of the mixed mode.
struct MixedLine {
    QString method;
    QString ndocto;
    int instalments = 1;
    Money value;
    QDate dueDate;
    QString complement;
};

class PaymentEntry {
public:
    explicit PaymentEntry(core::AppContext& ctx);

    // Prepares a payment: seller, amount due, labels, page and (for a party's payment condition that
    // matches the instalments) the generated lines. Empties the lines.
    void configure(const PaymentSetup& s);

    PaymentPage page() const { return m_page; }
    bool reviewing() const { return m_reviewing; }       // the lines page without the add-line controls
    const core::AxPgto& lines() const { return m_lines; }
    const QString& method() const { return m_method; }
    const QString& party() const { return m_party; }
    const PaymentMethodTerms& terms() const { return m_terms; }
    Money totalNF() const { return m_total; }
    Money st() const { return m_st; }
    int instalments() const { return m_parc; }
    QDate issueDate() const { return m_issue; }
    QDate cardDate() const { return m_cardDate; }
    const QString& seller() const { return m_seller; }
    bool isConsumer() const;

    // The single-entry proposal.
    QDate firstDueDate() const { return m_firstDue; }
    int firstDays() const { return int(m_issue.daysTo(m_firstDue)); }
    Money instalmentValue() const { return m_instalmentValue; }
    const QString& ndocto() const { return m_ndocto; }
    const QString& complementText() const { return m_compl; }
    QString ndoctoCaption() const;      // "Num 1º Cheque:", "Num.Cartão:" or "N.Docto:"
    QString complCaption() const;       // "Banco" for a cheque, else "Compl.:"
    bool offersSinglePayment() const;   // "Parc. Única com Desconto:" is shown
    QString valueLabel() const { return m_valueLabel; }
    QString methodLabel() const { return m_methodLabel; }

    // Appends a plan of n lines (cheque numbers consecutive, card dates from the card base date, other
    // dates monthly from the first) and puts the rounding rest on the first instalment (the second when
    // a single-payment line leads). Returns the sum before that correction, or nothing (and adds
    // nothing) when a cheque plan's first number is not a whole number.
    std::optional<Money> addInstalments(const QString& method, const PaymentMethodTerms& terms, const QString& ndocto,
                                        int n, Money total, Money value, const QDate& firstDate, const QString& complement,
                                        core::Interaction& ui);

    // OK on each page.
    OkResult confirmSingle(const SingleEntry& e, core::Interaction& ui);
    OkResult confirmLines(const QString& seller, core::Interaction& ui);
    OkResult confirmCash(const QString& seller, Money tendered, bool closeAtOnce, core::Interaction& ui);
    // The last check before closing: refused on a wrong amount or change, otherwise closed for a method
    // paid on term and closed after a receipt confirmation for the others.
    OkResult checkReceipt(const QString& method, Money amount, core::Interaction& ui);
    // The change check; false with a message.
    bool troco(Money paid, core::Interaction& ui);

    // Mixed mode: add lines, change or remove a line; totals follow the lines.
    bool addMixed(const MixedLine& l, core::Interaction& ui);
    bool setLineValue(int row, Money value, core::Interaction& ui);
    void setLineDays(int row, int days);
    void setLineDate(int row, const QDate& date);
    void setLineText(int row, const QString& ndocto, const QString& complement);
    void removeLine(int row);
    Money paid() const;      // lines other than the single payment
    Money balance() const;   // what is left to pay (0 when paid in full or over)
    Money change() const { return m_change; }
    // Mixed method chosen: the terms, whether instalments may be chosen, and the first due date.
    PaymentMethodTerms mixedMethod(const QString& code, QDate* dueDate) const;

    // Cash page: the change shown, and whether the tendered amount covers the amount due.
    bool tenderCovers(Money tendered) const;

private:
    void resolveSeller(const QString& text);
    void updateTotals();
    bool checkSeller(const QString& seller, core::Interaction& ui, OkResult* r);
    bool checkLines(core::Interaction& ui);
    void warn(core::Interaction& ui, const QString& text);

    core::AppContext& m_ctx;
    PaymentPage m_page = PaymentPage::Single;
    bool m_reviewing = false;
    core::AxPgto m_lines;
    QString m_method, m_party, m_seller;
    PaymentMethodTerms m_terms;
    Money m_total, m_st, m_change, m_instalmentValue;
    int m_parc = 1;
    QDate m_issue, m_cardDate, m_firstDue;
    QString m_ndocto, m_compl, m_valueLabel, m_methodLabel;
    bool m_singlePaymentLeads = false;
};

}  // namespace zc::orders
