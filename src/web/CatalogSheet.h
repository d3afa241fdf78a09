#pragma once
// The spreadsheet of the listed catalogue products: one row per product in list order with its
// register and catalogue data, stock, and the names of publisher, supplier and subject.

#include "platform/report/RowSet.h"

#include <QList>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::web {

// Writes the rows (the list's result columns) in the order given; with the outside supplier's stock,
// its code and quantity come before LINK_IMG and SINOPSE. False with a reason when the file could not
// be written (nothing is left under the name then).
bool WriteCatalogSheet(core::AppContext& ctx, const report::RowSet& rows, const QList<int>& order, bool withOutsideStock,
                       const QString& path, QString* error);

}  // namespace zc::web
