#pragma once
// "Posição de Estoque - Detalhado por Filial": a product's stock rows at every branch, and the stock
// buttons of the three search screens that open it.

#include <QDialog>

class QLabel;
class QTableWidget;

namespace zc::core { class AppContext; struct ProductSearchRow; }

namespace zc::catalog {

class TFrmPosEst : public QDialog {
    Q_OBJECT
public:
    TFrmPosEst(core::AppContext& ctx, const core::ProductSearchRow& product, QWidget* parent = nullptr);

    QLabel *Label1, *Label2, *Label3;
    QTableWidget* PosEst;
};

// The third line: edition and year when present, then the sale price in reais.
QString PosEstPriceLine(core::AppContext& ctx, const core::ProductSearchRow& product);

// "&Est Filiais": fills and shows the branch stock dialog.
void ShowBranchStock(core::AppContext& ctx, const core::ProductSearchRow& product, QWidget* parent);

}  // namespace zc::catalog
