#pragma once
// "Cliente Duplicado": joins two customer records that stand for the same customer. Every reference to
// the eliminated code moves to the kept one, the kept record takes over the data only the eliminated
// one has, and the eliminated record is deleted; all of it in one transaction, or nothing. Also the
// renumbering of the customers whose code begins with "99", one customer per transaction.

#include <QString>
#include <QStringList>
#include <functional>

namespace zc::core { class AppContext; }

namespace zc::parties {

inline const QString kMergeSameCode = QStringLiteral("Os clientes selecionados possuem o mesmo código");
inline const QString kMergeFillBoth = QStringLiteral("Preencha os dois campos para continuar.");
inline const QString kMergeFailed = QStringLiteral("Não foi possível excluir o código. Verifique");
inline const QString kMergeNotFound = QStringLiteral("Cliente não encontrado: ");

// Moves everything of customer `eliminated` to `kept` and deletes `eliminated`, logging "JuntarCL".
// Codes are compared trimmed. Throws core::UserMessageError for equal or empty codes or a customer
// that does not exist, db::DbError when a statement fails; then nothing has changed.
void MergeCustomers(core::AppContext& ctx, const QString& eliminated, const QString& kept);

// Codes of the customers whose code begins with "99", in code order.
QStringList CustomersToRenumber(core::AppContext& ctx);

// Gives each of those customers the next number after the highest customer code below "99" and moves
// its references. A customer whose move fails keeps its old code and everything that was its own
// (its statements roll back together); the others go on. Throws core::UserMessageError, before any
// change, when that highest code is not a whole number. progress(done, total) runs after each
// customer. Returns the number of customers renumbered.
int RenumberCustomers99(core::AppContext& ctx, const std::function<void(int, int)>& progress = {});

}  // namespace zc::parties
