#pragma once
// One row written from a map of column values, for the registers whose record has many columns:
// only the columns of the allowed list are written (table and column names come from code
// constants), every value bound, and empty texts stored as NULL, as a cleared field of a register.

#include "platform/db/Connection.h"

#include <QStringList>
#include <QVariantMap>

namespace zc::core {

void InsertRow(db::Connection& db, const QString& table, const QStringList& allowed, const QVariantMap& values);
// keyCondition is code text with its own placeholders (e.g. "codigo = :key"); returns the rows changed.
int UpdateRow(db::Connection& db, const QString& table, const QStringList& allowed, const QVariantMap& values,
              const QString& keyCondition, const db::Params& keyParams);

}  // namespace zc::core
