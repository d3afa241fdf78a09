#pragma once
// The product register's service: the list search, the save of a new or changed product with its
// log entries, marketplace marks and stock row, and the delete with its movement check. Every write
// of one save (row, logs, marks, stock row) is one transaction.

#include "platform/report/RowSet.h"
#include "platform/types/Money.h"

#include <QString>
#include <QVariantMap>

namespace zc::db { class Connection; }
namespace zc::core {
class AppContext;
class Interaction;
}  // namespace zc::core

namespace zc::catalog {

// The columns of livros that the product registers write.
const QStringList& ProductColumns();

struct ProductRegisterFilter {
    QString codeOrIsbn, title, author, publisher, status, subject;
};
// Products of the list page: code, ISBN, short author, title, edition, year, status, currency, sale
// price and availability in the session's branch. *message receives the reason of an empty result.
report::RowSet SearchProductList(core::AppContext& ctx, const ProductRegisterFilter& c, QString* message);

struct ProductSaveRequest {
    QVariantMap values;        // lower-case column names of ProductColumns()
    bool inserting = false;
    QString vStatus;           // status as opened (empty for a new product)
    Money vPrecoAnt;           // sale price as opened
};

struct ProductSaveResult {
    bool saved = false;
    QString field;             // the field to focus when a check stopped the save
    QString message;           // the check's message
    QString nbook, isbn1, statcd;
};

// The checks every OK runs (view mode included): barcode rule, then publisher, supplier, section,
// product type and title. The first failing one is returned.
ProductSaveResult CheckProduct(const QVariantMap& values);

// Runs the checks, asks about the out-of-print status, writes the product and everything that goes
// with it, shows "Código do produto: ..." for a new one, and then runs the out-of-print routine when
// the question was answered Yes.
ProductSaveResult SaveProduct(core::AppContext& ctx, core::Interaction& ui, ProductSaveRequest req);

// The delete of the list page: question, movement check, delete and its log entry together. False
// when declined or refused (its message shown).
bool DeleteProduct(core::AppContext& ctx, core::Interaction& ui, const QString& nbook, const QString& title);

// The logged-in user may register products (us.cadliv).
bool UserMayRegisterProducts(core::AppContext& ctx);

// Inserts the row, or updates the row of oldKey, with the given columns of ProductColumns() (empty
// texts stored as NULL).
void WriteProductRow(db::Connection& db, const QVariantMap& values, bool inserting, const QString& oldKey);

// A product's register row (lower-case columns), empty when missing.
QVariantMap ReadProduct(core::AppContext& ctx, const QString& nbook);

}  // namespace zc::catalog
