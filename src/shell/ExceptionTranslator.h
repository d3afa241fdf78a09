#pragma once
#include <QString>
#include <exception>

namespace zc::shell {

// Rewrites an error message into the words users know; an empty result means "show nothing".
// The tests are case-sensitive substring searches, each on the text as rewritten by the one before.
QString TrataExcecao(const QString& message);

// The text of any exception as the translator sees it (database errors in their canonical words).
QString exceptionText(const std::exception& e);

}  // namespace zc::shell
