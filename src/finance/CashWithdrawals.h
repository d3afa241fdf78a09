#pragma once
// Money taken out of ("Sangria") or put into ("Suprimento") the workstation's register (sgrsup), and
// the refund of a customer's credit document in cash or as a reversal in another method. A withdrawal
// may take no more than the register's movement in no closing holds in its method. Each write runs in
// one transaction and is refused (core::UserMessageError) with the screen's message.

#include "platform/types/Money.h"

#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }

namespace zc::finance {

enum class CashMoveKind { Sangria, Suprimento };

struct CashAvailable {
    Money cash;      // "R$"
    Money cheques;   // "CH"
};
// What the session's register holds since its last opening (movcx), in no closing: receipts in cash
// and cheques, less withdrawals, plus cash supplies.
CashAvailable AvailableForWithdrawal(core::AppContext& ctx);

namespace cash_msg {
inline const char* const kNoValue = "Digite um valor!";
inline const char* const kAboveAvailable = "Valor maior do que o disponível no caixa para a forma de pagamento.";
inline const char* const kMethod = "Forma de pagamento inválida para esta operação.";
}  // namespace cash_msg

// Records a withdrawal ("G", methods "R$" or "CH") or a supply ("P", "R$" only) at the session's
// register with the server's date and time and the user's name; returns its nreg.
int PostCashMove(core::AppContext& ctx, CashMoveKind kind, const QString& fpg, const QString& obs, Money value);

// An open, untouched credit of a returned sale (by order number) or of a cancelled quote.
struct CreditDocument {
    bool found = false;
    bool quote = false;
    int number = 0;          // order or quote number typed
    QString cliforn, nome;
    int nf = 0;
    Money vlnf, credito;
    Money refundable() const { return vlnf < credito ? vlnf : credito; }
};
CreditDocument FindCreditDocument(core::AppContext& ctx, bool quote, int number);

// Methods a refund may go out in: active receivable-side methods that create no receivable, other
// than "OU" and "CL" (codigo, nome).
QStringList RefundMethods(core::AppContext& ctx);

namespace refund_msg {
inline const char* const kNotFound = "Não existe documento de crédito em aberto com este número";
inline const char* const kAboveOriginal = "O valor a ser devolvido não pode ser maior que o valor original";
inline const char* const kAboveCredit = "O valor a ser devolvido não pode ser maior que o saldo disponível";
inline const char* const kNoValue = "Digite o valor do estorno/devolução";
inline const char* const kDone = "Valor estornado. O cliente deve assinar o documento de crédito como recebido";
}  // namespace refund_msg

// Pays the credit back: the cash entry of the credit used ("CL"), the cash entry of the money paid out,
// the negative finance entry at the register, and the credit consumed (a partial refund leaves the rest
// as a new open credit).
void RefundCredit(core::AppContext& ctx, const CreditDocument& doc, const QString& fpg, Money value);

}  // namespace zc::finance
