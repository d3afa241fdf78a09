#pragma once
// "Pagamento do Sinal": the down payment of a quote that becomes an order, and SinalOrc, which asks
// for it and, for a positive amount, takes it through the checkout.
//
//   if (const auto sinal = SinalOrc(ctx, this, party, seller, name, QStringLiteral("GERAR"), total)) {
//       // sinal->fpg, sinal->parc, sinal->valor; sinal->payments to post with the document
//   }
//
// Nothing is written here: the caller posts the payment lines with the document they belong to.

#include "core/PaymentWorkSet.h"
#include "core/forms/FrmPerg.h"
#include "platform/types/Money.h"

#include <optional>

class QComboBox;
class QLabel;
class QSpinBox;

namespace zc::core { class MoneyEdit; }

namespace zc::orders {

class TFrmSinal : public core::TFrmPerg {
    Q_OBJECT
public:
    explicit TFrmSinal(core::AppContext& ctx, QWidget* parent = nullptr);

    Money vFat;           // the most the down payment may be
    Money vCredCliente;   // the customer's open credit

    QLabel *LblCli, *LblOrc, *LblCredCli, *CredCliente, *LblTotal;
    core::MoneyEdit* valor;
    QComboBox* DBFpg;
    QSpinBox* DBParc;

    // Shows the total and, when there is one, the customer's credit.
    void setAmounts(Money total, Money credit);
    QString fpg() const;
    int parc() const;

    void DBFpgChange();
    void BtnOKClick();
};

// What the customer paid: the method and instalments chosen, the amount and the checkout's payment
// lines (the change already taken off the cash lines). No lines when the amount is 0.
struct DownPayment {
    QString fpg;
    int parc = 1;
    Money valor;
    core::AxPgto payments;
    // The down-payment code: method (2), instalments (2 digits), amount in hundredths (8 digits,
    // "00000000" when nothing was paid). An amount of a million or more does not fit the code's eight
    // digits: callers read valor, never the code.
    QString code() const;
};

// Shows "Pagamento do Sinal" for a document of vVenda; nullopt when the user gave up in the dialog
// or the checkout, or when the customer-credit lines exceed the customer's credit.
std::optional<DownPayment> SinalOrc(core::AppContext& ctx, QWidget* parent, const QString& vCF, const QString& vVendedor,
                                    const QString& NomeCF, const QString& TxtOrc, Money vVenda);

}  // namespace zc::orders
