#pragma once
// Outside publisher and category names (as supplier feeds and spreadsheets write them) linked to the
// local publisher (a supplier of cliforn) and subject (espec): the lookups the imports use, and the
// review of the import buffer's names that have no link yet. Every name is a bound value.

#include "platform/report/RowSet.h"

#include <QString>
#include <QStringList>

namespace zc::core { class AppContext; }
namespace zc::db { class Connection; }

namespace zc::catalog {

// The local publisher of an outside name: its link, else the supplier whose name is the name in upper
// case (the link is then recorded); empty when none.
QString EditoraFFExt(db::Connection& db, const QString& name);
// Records the link of the outside name to the publisher, with its name, when the name has none yet.
void IncluiEd_Ext(db::Connection& db, const QString& publisher, const QString& name);
// The local subject of an outside category: its link, else the first subject whose name contains
// the text; empty when none.
QString AssuntoFFExt(db::Connection& db, const QString& category);
// Records the link of the category to the subject, with its name, when the category has none yet.
void IncluiCategoriaFFExt(db::Connection& db, const QString& subject, const QString& category);
// The publisher recorded for an imprint name, empty when none.
QString PublisherOfImprint(db::Connection& db, const QString& name);

// Outside publisher names and categories of the buffer rows still without a local code.
QStringList UnmappedPublisherNames(db::Connection& db);
QStringList UnmappedCategories(db::Connection& db);
// Local suppliers (codigo, nome) and subjects whose name contains the text.
report::RowSet SuppliersNamed(db::Connection& db, const QString& text);
report::RowSet SubjectsNamed(db::Connection& db, const QString& text);

// Links the outside name to the local publisher and gives it to every buffer row of that name, in one
// transaction.
void LinkPublisherName(db::Connection& db, const QString& name, const QString& publisher);
void LinkCategory(db::Connection& db, const QString& category, const QString& subject);
// Creates a supplier for each name (codes after the highest numeric code of the "8" range, six digits
// from 800001), links it and gives it to the buffer rows, all in one transaction. Returns the codes.
QStringList CreatePublishersForNames(db::Connection& db, const QStringList& names);

}  // namespace zc::catalog
