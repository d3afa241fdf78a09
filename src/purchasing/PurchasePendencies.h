#pragma once
// What is still to be received, by the publisher of the products: the open lines of sent supplier
// orders of a period, and the reserved lines of one school's quotes turned into orders. Products whose
// publisher has no supplier register row are left out. The stock columns are the branch's counters
// now.

#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::purchasing {

// Detail: dtped, nped, cliforn, nbook, qtde (pending), isbn1, title, publisher, nome, fornec (the
// order supplier's short name), res, disp; by publisher name, title and order. Summary: publisher,
// nome, qtde.
report::RowSet PublisherPendencies(core::AppContext& ctx, const QString& publisher, const QDate& start, const QDate& end,
                                   bool summary);

// Detail: nome, nbook, isbn1, title, publisher, qtde (pending), qtsep, res, disp, ped; by publisher
// name and title. Summary: publisher, nome, qtde, qtsep.
report::RowSet SchoolPendencies(core::AppContext& ctx, const QString& school, const QString& publisher, bool summary);

}  // namespace zc::purchasing
