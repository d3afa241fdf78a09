#pragma once
// Names and pick lists of the catalogue's code tables for the product screens: product types,
// statuses, subjects, sections and currencies.

#include <QList>
#include <QPair>
#include <QString>

namespace zc::db { class Connection; }

namespace zc::catalog {

using CodeNames = QList<QPair<QString, QString>>;   // code, name

QString ProductTypeName(db::Connection& db, const QString& code);
QString StatusName(db::Connection& db, const QString& code);
QString SubjectName(db::Connection& db, const QString& code);
// A supplier's name when the code has six characters, else empty.
QString PublisherLabel(db::Connection& db, const QString& code);
CodeNames Sections(db::Connection& db);
CodeNames Currencies(db::Connection& db);
// The version of the tax-burden table loaded (ver_impostos.ver_ibpt).
QString LoadedIbptVersion(db::Connection& db);

}  // namespace zc::catalog
