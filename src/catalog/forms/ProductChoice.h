#pragma once
// The choice among several products found by the one-product forms of the shelf: code, ISBN, author
// and title of each; OK (or a double click) chooses the current row.

#include "core/ProductSearch.h"

#include <QDialog>

class QPushButton;

namespace zc::core { class QueryGrid; }

namespace zc::catalog {

class TFrmEscolheProduto : public QDialog {
    Q_OBJECT
public:
    TFrmEscolheProduto(const QList<core::ProductSearchRow>& rows, QWidget* parent = nullptr);
    // The chosen row, -1 when none.
    int chosen() const;
    core::QueryGrid* Grd;
    QPushButton *BtnOK, *BtnCancelar;
};

// The one product of a search: the only row, or the one chosen among several; nothing when there
// are none or the choice was cancelled.
std::optional<core::ProductSearchRow> OneProduct(const core::ProductSearchResult& found, QWidget* parent);

}  // namespace zc::catalog
