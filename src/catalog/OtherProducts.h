#pragma once
// The register of other products (goods that are not books) over the same product table: its list
// search, its save checks (a valid GTIN, a manufacturer, a title), its codes from the product group,
// and its save. Deletes follow the product register's rule.

#include "platform/report/RowSet.h"

#include <QString>
#include <QVariantMap>

namespace zc::core { class AppContext; }

namespace zc::catalog {

// Products by code or barcode (both ISBN forms), else by group, title and manufacturer: code,
// manufacturer's short name, group, title, sale price.
report::RowSet SearchOtherProducts(core::AppContext& ctx, const QString& codeOrBarcode, const QString& title,
                                   const QString& group, const QString& manufacturer, QString* message);

// The first failing check (field and message), or an empty message.
struct OtherProductProblem {
    QString field, message;
};
OtherProductProblem CheckOtherProduct(const QVariantMap& values);

// Writes the product (a new code from the group for "GERAR" or an empty code, registration date for a
// new one, change date, cadlocal "S") and returns its code.
QString SaveOtherProduct(core::AppContext& ctx, QVariantMap values, bool inserting, const QString& oldCode);

}  // namespace zc::catalog
