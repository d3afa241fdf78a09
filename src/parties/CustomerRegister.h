#pragma once
// The customer register as a service: the code rules, the checks before a customer is saved (in the
// order the screens show them), the save with the rows entered before a new customer had its code,
// the delete rule, and the rights the screens ask. Records are column maps (lower-case cliforn
// column names), as the register forms collect them.

#include "core/LookupRows.h"
#include "parties/SubRecords.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace zc::core {
class AppContext;
class Interaction;
}

namespace zc::parties {



inline const QString kGerar = QStringLiteral("GERAR");
inline const QString kMsgNomeObrigatorio = QStringLiteral("O Campo NOME é obrigatório!");
inline const QString kMsgEstadoVazio = QStringLiteral("O campo ESTADO não está preenchido!");
inline const QString kMsgCidadeVazia = QStringLiteral("O campo CIDADE não está preenchido!");
inline const QString kMsgComMovimento = QStringLiteral("Este cliente possui movimentação. Não é possível excluí-lo");

// Which register's rules apply.
enum class CustomerRules {
    Register,   // the customer register: state registration not checked in GO or abroad
    Event,      // event customers: complete record when the company asks, every state checked
};

// The code proposed for a typed two-character prefix: the next of the highest code with that prefix
// (its characters 3 to 6 plus one, four digits), or prefix + "0001".
QString ProposeCodeForPrefix(core::AppContext& ctx, const QString& prefix);

// A customer other than `exceptCode` with these CPF/CNPJ digits; nothing when none.
std::optional<core::Party> FindCustomerByCgc(core::AppContext& ctx, const QString& digits, const QString& exceptCode = {});

// The state-registration problem of a record ("" when it passes): only companies are checked; an
// empty number passes; the register skips GO and abroad.
QString StateRegistrationProblem(const QString& fj, const QString& inscr, const QString& estado, CustomerRules rules);

// The fields the company's complete-record setting asks of an event customer, as the message lists
// them ("NOME ESTADO ..."); empty when nothing is missing or the setting is off.
QString MissingEventFields(core::AppContext& ctx, const QVariantMap& r);

// Runs the checks before a save, showing each refusal through ui; false stops the save. originalCgc
// is the CPF/CNPJ digits the record had when it was opened (empty for a new record): the duplicate
// question is asked whenever the digits differ from them.
bool CheckCustomerBeforeSave(core::AppContext& ctx, core::Interaction& ui, const QVariantMap& r, const QString& originalCgc,
                             CustomerRules rules);

struct CustomerSaveResult {
    QString codigo;
    QList<int> newKeys;   // keys given to the pending rows, in their order
};

// Writes the customer in one transaction: a new record whose code is "GERAR" (or empty) gets the
// branch's next code; the registration or change date from the server clock; CGC as digits, TIPO "C",
// CADLOCAL "S". Rows entered before a new customer's first save (delivery addresses, contacts,
// students) are written in the same transaction with the new code, and rows changed in place (notes)
// are updated with it. A failure rolls everything back.
CustomerSaveResult SaveCustomer(core::AppContext& ctx, QVariantMap r, bool isNew, const QString& originalCode,
                                const QList<SubRecordRow>& pending = {});

// True when an order, pending document, subscription, other note or invoice names the customer.
bool CustomerHasMovements(core::AppContext& ctx, const QString& code);
// Deletes the customer with its addresses, contacts, students, discounts and notes in one
// transaction (a later customer given the same code must not inherit them). False when it was gone.
bool DeleteCustomer(core::AppContext& ctx, const QString& code);

// The logged-in user's right to change customers (us.editacli).
bool UserCanEditCustomers(core::AppContext& ctx);
// The company row's setting of a complete event-customer record.
bool CompanyRequiresCompleteRecord(core::AppContext& ctx);
// City, state and municipality code of the company row (defaults of a new party).
struct CompanyPlace {
    QString cidade, estado;
    int codmun = 0;
};
CompanyPlace CompanyDefaultPlace(core::AppContext& ctx);
// True when the ICMS table holds the state.
bool StateKnown(core::AppContext& ctx, const QString& uf);

}  // namespace zc::parties
