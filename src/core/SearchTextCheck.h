#pragma once
// The check of a text typed into a search or lookup before it reaches the database: a text far longer
// than any searched column, or one holding control characters (a NUL, which the server refuses outright),
// gets a clear message instead of a database error.

#include "core/UserMessageError.h"

#include <QString>

namespace zc::core {

// Longer than any name, title or code column that is searched.
inline constexpr int kMaxSearchTextLength = 250;

class SearchTextError : public UserMessageError {
public:
    using UserMessageError::UserMessageError;
};

// Why the text cannot be searched; empty when it can.
QString SearchTextProblem(const QString& text);
// Throws SearchTextError with that message.
void CheckSearchText(const QString& text);

}  // namespace zc::core
