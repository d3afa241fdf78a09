#pragma once
// Chooses one of several products found by a search: a grid of code, author, title and edition;
// Enter, a double click or OK chooses.

#include "core/ProductSearch.h"

#include <optional>

class QWidget;

namespace zc::core { class AppContext; }

namespace zc::parties {

std::optional<core::ProductSearchRow> ChooseProduct(core::AppContext& ctx, const QList<core::ProductSearchRow>& rows,
                                                    QWidget* parent = nullptr);

}  // namespace zc::parties
