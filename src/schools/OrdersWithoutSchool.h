#pragma once
// Web-shop orders whose items come from school lists but which carry no school or no student, and
// the later assignment of both to every header of the same web order and customer.

#include "platform/db/Connection.h"
#include "platform/report/RowSet.h"

#include <QDate>
#include <QString>

namespace zc::core { class AppContext; }

namespace zc::schools {

enum class SchoolOrderKind { Orcamento, Venda };   // quotes (ctrped/orc) or sales (ctr/movcli)

// The web orders of the session's branch from the date on (seller "SITE", with a site number)
// missing the school or the student whose first item is on some school list, by number. Columns:
// nped, dtped, nsite, nome, cliforn, vlped, instituicao, aluno, vloutros, obs.
report::RowSet OrdersWithoutSchool(core::AppContext& ctx, SchoolOrderKind kind, const QDate& from);

// The items of one order with their titles: nbook, title, prunit, qtde, total.
report::RowSet OrderItemsWithTitles(db::Connection& db, SchoolOrderKind kind, int nped);

// Writes the school and/or the student (an empty school or a student of 0 is left as it was) on the
// headers of the web order and customer: the quotes too when kind is Orcamento, the sales always.
// One transaction; false when there was nothing to write.
bool AssignSchoolToWebOrder(db::Connection& db, SchoolOrderKind kind, int nsite, const QString& cliforn, const QString& school,
                            int student);

}  // namespace zc::schools
