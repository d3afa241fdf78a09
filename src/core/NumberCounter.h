#pragma once
// Unique numbers (order numbers, credit keys) taken inside the caller's transaction. What users see
// stays "the next number after the highest": the counter never falls behind the table's largest key,
// so rows written by older versions or imports are stepped over.

#include <QString>

namespace zc::db { class Connection; }

namespace zc::core {

// Raises the counter of key and returns the new number, at least one above the largest value of
// table.column. Needs an open transaction (throws std::logic_error otherwise): the counter row stays
// locked until it ends, which orders concurrent savers instead of letting them clash.
// table and column are code constants, never user input.
int TakeNextNumber(db::Connection& db, const QString& key, const QString& table, const QString& column);

}  // namespace zc::core
