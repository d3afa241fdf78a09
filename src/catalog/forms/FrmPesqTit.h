#pragma once
// "Pesquisa de Produtos": the shared product picker. It shows the products a caller has already
// found and returns the one the user chooses, or all of them ("&Todos", when the caller offers it).
// The picker never changes the list; it adds the stock per branch and the product card of the
// highlighted product.

#include "core/ProductSearch.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace zc::core { class AppContext; }

namespace zc::catalog {

class TfrmPesqTit : public QDialog {
    Q_OBJECT
public:
    TfrmPesqTit(core::AppContext& ctx, QList<core::ProductSearchRow> rows, QWidget* parent = nullptr);

    // Supplier documents: the price column shows the list price.
    void setListPriceColumn(bool on);
    // The highlighted product's index in the list (-1 when none).
    int currentIndex() const;
    const QList<core::ProductSearchRow>& rows() const { return m_rows; }

    // Set when the user chose "&Todos".
    bool IncluirTodos = false;

    QTableWidget* Grd;
    QLabel* PnConservacao;
    QPushButton *BtnOK, *BtnCancelar, *BtnEstoque, *BtnTodos, *BtnFicha, *BtnEstFFExt;

    // The texts of the status column: "Esgotado" (X, D), "PreVd" (A), "Usado" (U), "Semi" (S).
    static QString StatusText(const QString& statcd);
    // A year read as a number that is the current year or later.
    static bool IsNewRelease(const QString& ano, int currentYear);

private:
    void fill();
    core::AppContext& m_ctx;
    QList<core::ProductSearchRow> m_rows;
    bool m_listPrice = false;
};

}  // namespace zc::catalog
