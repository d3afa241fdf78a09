#pragma once
// The product search of the stock screens: the shared search on code, author and title, its questions
// and messages as boxes of the screen, and the catalogue's product picker when more than one is found.

#include "core/ProductSearch.h"

#include <optional>

class QLineEdit;
class QWidget;

namespace zc::stock {

// A search field that turns what is typed into upper case.
QLineEdit* UpperCaseEdit(QWidget* parent, const char* objectName);

// The products the shared search finds (its questions and messages shown as boxes); empty when it
// found none or the user declined. mode as below.
QList<core::ProductSearchRow> SearchProductRows(core::AppContext& ctx, QWidget* parent, const QString& code, const QString& author,
                                                const QString& title, const QString& mode);

// The product chosen, or nothing when the search found none or the choice was cancelled. mode is the
// search's filter mode ("H" everything, "U" used products only, empty: active products, those marked
// "X" only with stock).
std::optional<core::ProductSearchRow> SearchAndPickProduct(core::AppContext& ctx, QWidget* parent, const QString& code,
                                                           const QString& author, const QString& title,
                                                           const QString& mode = QStringLiteral("H"));

}  // namespace zc::stock
