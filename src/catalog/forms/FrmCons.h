#pragma once
// "Livros Encontrados": the products a search found, four lines per product, marked with a double
// click or Enter and sent in bulk into the sale, quote or reservation; "Imprimi&r" prints the marked
// ones.

#include "catalog/CatalogSearch.h"
#include "catalog/ProductInclusion.h"
#include "catalog/SearchScreenSettings.h"

#include <QDialog>
#include <QVector>
#include <functional>

class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;

namespace zc::core { class AppContext; class Interaction; }
namespace zc::orders { class OrderEngine; }

namespace zc::catalog {

class TFrmCons : public QDialog {
    Q_OBJECT
public:
    TFrmCons(core::AppContext& ctx, orders::OrderEngine& order, InclusionTarget target, FoundProducts found,
             QWidget* parent = nullptr);
    ~TFrmCons() override;

    // Supplier documents: the price column shows the list price.
    void setListPriceColumn(bool on);
    // Called after each line sent into an order form's order.
    std::function<void()> lineAdded;
    // Test hook: prints on this printer instead of asking (nullptr: the printer dialog).
    QPrinter* printerOverride = nullptr;

    int Qtmarcados = 0;
    bool MostraEstoque = false;
    bool marked(int row) const { return m_marks.value(row); }
    const FoundProducts& found() const { return m_found; }

    void toggleMark(int row);
    void BtnMTodosClick();
    void BtnPesqClick();
    void BtnIncluirClick();
    void BtnImprimirClick();

    // The four lines of each cell of a product row (author, title, price and mark columns).
    QStringList cellTexts(int row) const;

    QTableWidget* Grd;
    QLabel *LblQtde, *LblQtMarcados;
    QPushButton *BtnFicha, *BtnIncluir, *BtnMTodos, *BtnPesq, *BtnImprimir, *BtnSair, *BtnEstoque, *BtnEstFFExt;

private:
    void fill();
    void showCounts();
    QList<core::ProductSearchRow> markedRows() const;
    bool eventFilter(QObject* obj, QEvent* e) override;

    core::AppContext& m_ctx;
    orders::OrderEngine& m_order;
    std::unique_ptr<core::Interaction> m_ui;
    InclusionTarget m_target;
    SearchScreenSettings m_settings;
    FoundProducts m_found;
    QVector<bool> m_marks;
    bool m_listPrice = false;
};

}  // namespace zc::catalog
