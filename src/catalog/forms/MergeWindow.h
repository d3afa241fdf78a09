#pragma once
// The progress window of product merges: "<title> - Junção de Produtos", the pair being merged on its
// top line and a gauge over the steps of the merge.

#include "catalog/ProductMerge.h"

#include <memory>

class QWidget;

namespace zc::core {
class AppContext;
class TfrmStatus;
}

namespace zc::catalog {

class MergeWindow {
public:
    MergeWindow(core::AppContext& ctx, QWidget* parent);
    ~MergeWindow();

    // "Produtos: <old> > <new>".
    void showPair(const QString& oldCode, const QString& newCode);
    // Moves the gauge as the merge goes.
    MergeProgress progress();
    // The user asked to stop between merges.
    bool cancelled() const;

private:
    std::unique_ptr<core::TfrmStatus> m_win;
};

}  // namespace zc::catalog
