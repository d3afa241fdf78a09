#pragma once
// Settlement of a customer's receivables held in portfolio (slip "BR", receipt "RR", trade bill "DC"):
// the open instalments with the amounts settled now, the payment lines that brought the money in, an
// over-payment kept as customer credit, and the write of it all with its numbered receipt. The screen
// "Baixa de Títulos em Carteira" only collects and shows; every rule is here.
//
//   PortfolioSettlement s(ctx);
//   s.setCustomer("000077");                 // instalments, balance, credit
//   s.postRow(0, valorpg, juros, multa, ui); // each edited instalment
//   s.addPaymentLine(line, -1, ui);          // each payment (n instalments split)
//   if (s.canSettle()) int recibo = s.settle(description, account, ui);
//
// A settlement is written in one transaction: a failure leaves every table as it was and names the
// step that failed.

#include "platform/types/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::finance {

// One open instalment (a row of the AxRec list).
struct AxRecRow {
    int NREG = 0;
    int NPED = 0;
    QString FILIAL;
    QString TIPO;        // payment form of the instalment
    QString NDOCTO;      // slip number, else the order number
    int NF = 0;
    QString SERIE;
    QDate DTVENCTO;      // current due date (movfin.dtpgto)
    Money VALOR;         // amount open
    Money VALORPG;       // principal settled now
    Money JUROS;         // interest and fine charged now
    Money MULTA;         // discount granted now
    QString DESCR, VENDEDOR;
    double COMISSAO = 0;
    // Read for the write, not shown.
    QDate firstDue;      // movfin.dtvencto
    QString movNdocto;   // movfin.ndocto
    QString nominal;
    Money vldesc;
    Money TOTAL() const { return VALORPG + JUROS - MULTA; }
};

// Operation kind of a payment line: forecast, realised, reconciled.
enum class LineKind { Prever = 0, Realizar = 1, Conciliar = 2 };

// One payment line (a row of the Rec list).
struct RecLine {
    QString FPG;
    QString NDOCTO;
    QString COMPL;       // bank code of a cheque
    QString AUT;         // card authorisation
    QDate DTVENCTO;
    Money VLVENCTO;
    LineKind DC = LineKind::Realizar;
};

// What the entry page collects for one payment (split into count lines).
struct PaymentLineInput {
    QString fpg;
    int count = 1;
    QString ndocto, bank, aut;
    QDate date;
    Money value;
    LineKind kind = LineKind::Realizar;
};

// A payment method as the entry page needs it.
struct MethodInfo {
    QString codigo, nome, tipopg, parc;
    std::optional<int> prazo1, prazo2;
    bool found = false;
};

// The receivable split of one payment row (step of the write): principal, increase and discount.
struct PaymentSplit {
    Money vlvencto, vlacresc, vldesc;
};
// Splits payment value v against the running interest i and discount d of the settlement, which it
// consumes: the increase falls on the first lines.
PaymentSplit SplitPayment(Money v, Money& i, Money& d);
// Shares of value in n lines: each value / n cut to cents when it has more than two decimals, the
// rest on the first line.
QList<Money> PaymentShares(Money value, int n);

class SettlementError : public std::runtime_error {
public:
    SettlementError(const QString& step, const QString& detail);
    QString step;
};

class PortfolioSettlement {
public:
    explicit PortfolioSettlement(core::AppContext& ctx);

    // Looks the customer up; false when there is no such customer (nothing loaded).
    bool setCustomer(const QString& code);
    QString customer() const { return m_customer; }
    QString customerName() const { return m_name; }
    bool customerSpc() const { return m_spc; }
    QString attendant() const { return m_attendant; }
    // Branch of the settlement (the lookup buffer's FILIAL); changing it reloads the list.
    void setBranch(const QString& filial);
    QString branch() const { return m_branch; }
    // Re-reads the balance and the instalment list; the payment lines stay.
    void reload();

    Money openBalance() const { return m_balance; }
    Money creditAvailable() const { return m_credit; }
    const QList<AxRecRow>& rows() const { return m_rows; }

    // The post of one edited instalment row; false (after its message) leaves the row as it was.
    bool postRow(int row, Money valorpg, Money juros, Money multa, core::Interaction& ui);
    // "Bx Todos": every row settled in full (or, after it, "Zera": none).
    void markAll(bool settleAll);

    // Payment lines. changeIndex -1 appends; otherwise the line at that index is replaced.
    bool addPaymentLine(const PaymentLineInput& in, int changeIndex, core::Interaction& ui);
    void removePaymentLine(int index);
    const QList<RecLine>& lines() const { return m_lines; }
    MethodInfo method(const QString& code) const;
    // Date of the first line of a card payment: the settlement date plus its term, on a business day.
    QDate cardFirstDate(const QString& fpg) const;
    // Name of a bank of the bank table; empty when unknown.
    QString bankName(const QString& code) const;

    void setCreditAmount(Money m) { m_creditAmount = m; }
    Money creditAmount() const { return m_creditAmount; }
    Money totalReceived() const { return m_received; }
    Money totalSettled() const { return m_settled; }
    // Settled plus credit above zero, and equal to the received total once both are cut to cents.
    bool canSettle() const;

    void setSettleDate(const QDate& d) { m_settleDate = d; }
    QDate settleDate() const { return m_settleDate; }

    // Checks (each message names the field to fix), then writes everything in one transaction and
    // returns the receipt number; 0 after a refusal. Throws SettlementError when the database fails.
    enum class Refusal { None, Customer, Description, Account, Balance, Credit };
    int settle(const QString& description, const QString& account, core::Interaction& ui, Refusal* refusal = nullptr);
    // Empties customer, lists and totals for the next settlement.
    void reset();

    // Called with the name of each step of the write before it runs (tests force failures here).
    std::function<void(const QString&)> stepHook;

private:
    void step(const QString& name);
    core::AppContext& m_ctx;
    QString m_customer, m_name, m_attendant, m_branch;
    bool m_spc = false;
    Money m_balance, m_credit, m_creditAmount, m_received, m_settled;
    QList<AxRecRow> m_rows;
    QList<RecLine> m_lines;
    QString m_seller;
    double m_commission = 0;
    QDate m_settleDate;
    QString m_currentStep;
};

}  // namespace zc::finance
