#pragma once
// The supplier and publisher register (cliforn rows of tipo "F"): codes 800001 onwards, the payment
// terms code, the save checks, the save with its delivery addresses, contacts and the product status
// cascade in one transaction, the delete rules, and the two mass updates of the supplier's products.

#include "parties/PaymentTerms.h"
#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>

namespace zc::db { class Connection; }
namespace zc::core {
class AppContext;
class Interaction;
}  // namespace zc::core

namespace zc::parties {

// The columns of cliforn the supplier register reads and writes.
const QStringList& SupplierColumns();

// The next code of the prefix: prefix + four digits, and after "…9999" the "8" range with five.
QString NewSupplierCode(db::Connection& db, const QString& prefix = QStringLiteral("80"));

// The condition of the list page's search ("Cod/Nome", "CNPJ/CPF" or "Raz Social") over cliforn rows
// of kind "F", with its bound values; an empty text lists nothing.
struct SupplierSearch {
    QString condition;
    db::Params params;
};
SupplierSearch SupplierSearchCondition(db::Dialect dialect, const QString& mode, const QString& text);
// The condition that shows one supplier (after a save).
SupplierSearch SupplierByCodeCondition(const QString& code);

// The checks of the save in their order (state, city, CPF/CNPJ against the person kind, state
// registration of a company); empty when the record may be saved.
QString SupplierProblem(const QVariantMap& rec, QString* field = nullptr);

// A delivery address (entrega) or a contact (contatos) of a supplier: lower-case columns; nreg 0 for a
// row not written yet.
using SubRecord = QVariantMap;

struct SupplierSave {
    QVariantMap rec;                 // lower-case columns of SupplierColumns()
    bool inserting = false;
    QString oldAtivo;                // status when the edit began
    bool cascadeStatus = false;      // the person confirmed the products' status change
    QList<SubRecord> newAddresses;   // rows of a new supplier, written with it
    QList<SubRecord> newContacts;
};
// Writes the supplier (tipo "F", cadlocal "S", digits of CGC, registration date for a new one, which
// also becomes an ICMS contributor), its pending addresses and contacts, and the products' active
// flag when confirmed, in one transaction. A code taken meanwhile by another workstation is replaced.
// Returns the code saved.
QString SaveSupplier(core::AppContext& ctx, SupplierSave save);

// The question the status change asks, or empty when the status did not change.
QString StatusCascadeQuestion(const QString& oldAtivo, const QString& newAtivo);

// The delete with its checks and question; the log row is written with the delete. False when
// refused or declined (its message shown).
bool DeleteSupplier(core::AppContext& ctx, core::Interaction& ui, const QString& code);

// "&Aplicar Desconto": discount and supplier of the publisher's products (national with descn,
// imported with desci, each only when above 0). Returns the number of products changed.
int ApplySupplierDiscount(core::AppContext& ctx, const QString& code, const QString& distrib, double descn, double desci);
// "&Aplicar Fator": sale price = list × factor rounded to the decimals, for the products the party
// publishes or supplies, except those whose price is locked by hand.
int ApplySupplierFactor(core::AppContext& ctx, const QString& code, double factor, int decimals);

// Sub-records of an existing supplier, written at once. table: "entrega" or "contatos".
report::RowSet SubRecords(db::Connection& db, const QString& table, const QString& code);
int SaveSubRecord(db::Connection& db, const QString& table, const QString& code, SubRecord row);
void DeleteSubRecord(db::Connection& db, const QString& table, int nreg);
// The columns of the sub-record tables.
const QStringList& SubRecordColumns(const QString& table);

// The supplier's name, or empty.
QString SupplierNameOf(db::Connection& db, const QString& code);
// The user may change suppliers (us.editafor).
bool UserMayEditSuppliers(core::AppContext& ctx);

}  // namespace zc::parties
