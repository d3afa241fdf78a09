#pragma once
// "Livros em Exame": the held-items picker. It lists the earlier lines the order may take over (goods
// on exam, sold, reserved, returnable to a supplier) with the quantity still open; "Incluir" moves the
// chosen quantity of the current line into the order and lowers what stays open, dropping the line
// when nothing is left.

#include "core/WorkSets.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zc::core { class AppContext; }

namespace zc::orders {

class OrderEngine;

// The row a typed code points at: a code of up to 6 characters is the start of a product code; a
// longer one is looked up by ISBN (13 characters exactly, or else the 9 characters after the
// prefix, as the start of the ISBN; any other length by its first 9 characters). Then the start of
// the author, then of the title. -1 when nothing matches. Hidden rows (another order) are skipped.
int LocateHeldRow(const QList<core::AxExameRow>& rows, const QString& code, const QString& author, const QString& title,
                  const QList<bool>& hidden = {});

class TFrmAuxER : public QDialog {
    Q_OBJECT
public:
    // rows: the buffer shown; vER the kind of goods (E, C, V, P, R, 6).
    TFrmAuxER(core::AppContext& ctx, OrderEngine& engine, QList<core::AxExameRow>& rows, QChar vER,
              const QString& title, QWidget* parent = nullptr);

    // Takes qtde units of the row of this product (the first one still open) into the order; false
    // when the product is not in the buffer.
    bool addProduct(const QString& nbook, int qtde);
    // "Incluir" (or Enter in the quantity): takes the typed quantity of the current row. wholeLine
    // (a double click): takes all that is still open of it.
    void BtnOKClick(bool wholeLine = false);
    // "Inclui Todos": takes every row shown (on a return to a supplier only those with stock) and closes.
    void BtnTodosClick();
    // "&Disponível": previews the rows with stock to return.
    void BtnDispClick();
    // The order's operation when it decides what a line gives: on a consignment ("7") or purchase
    // ("8") return the quantity proposed is the stock there is, rows without stock stay out of
    // "Inclui Todos", and a consignment return takes no more than that stock; a symbolic consignment
    // return ("Q") takes what stock does not cover. Returns to a supplier ("7", "Q", "8") show
    // "&Disponível".
    void setOperation(const QString& vOp);
    // Finds the row of the code, author or title typed and proposes its quantity.
    void BtnPesqClick();
    // Shows only the rows of the order typed (all of them when it is empty).
    void BtnFiltraPedidoClick();
    int added() const { return m_added; }

    QTableWidget* Grid;
    QSpinBox* EdtQtde;
    QLineEdit *EdtCod, *EdtAutor, *EdtTit, *EdtPedido;
    QPushButton *BtnPesq, *BtnFiltraPedido, *BtnTodos, *BtnDisp;
    QPushButton* BtnOK;
    QPushButton* BtnSair;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void fill();
    void take(int row, int qtde, bool wholeLine = false);
    void applyOrderFilter();
    QString m_op;
    bool stockProposed() const;         // operations "7" and "8"
    int proposed(int row) const;        // the quantity offered for the row
    int wholeQuantity(int row) const;   // what taking the whole row gives
    int m_order = 0;   // the order the rows are filtered by, 0 for none

    core::AppContext& m_ctx;
    OrderEngine& m_engine;
    QList<core::AxExameRow>& m_rows;
    QChar m_vER;
    int m_added = 0;
};

}  // namespace zc::orders
