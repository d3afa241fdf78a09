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

namespace zc::parties {

// The shared search over every product (active or not, whatever the status) on the code, author and
// title typed; one match is taken, several are offered in the chooser. Nothing when none is found or
// the choice is cancelled (the search has said why).
std::optional<core::ProductSearchRow> SearchAnyProduct(core::AppContext& ctx, QWidget* parent, const QString& code,
                                                       const QString& author, const QString& title);

}  // namespace zc::parties
