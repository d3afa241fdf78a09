#pragma once
// "Livros em Exame": the held-items picker. It lists the earlier lines the order may take over (goods
// on exam, sold, reserved, returnable to a supplier) with the quantity still open; "Incluir" moves the
// chosen quantity of the current line into the order and lowers what stays open, dropping the line
// when nothing is left.

#include "core/WorkSets.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zc::core { class AppContext; }

namespace zc::orders {

class OrderEngine;

class TFrmAuxER : public QDialog {
    Q_OBJECT
public:
    // rows: the buffer shown; vER the kind of goods (E, C, V, P, R, 6).
    TFrmAuxER(core::AppContext& ctx, OrderEngine& engine, QList<core::AxExameRow>& rows, QChar vER,
              const QString& title, QWidget* parent = nullptr);

    // Takes qtde units of the row of this product (the first one still open) into the order; false
    // when the product is not in the buffer.
    bool addProduct(const QString& nbook, int qtde);
    void BtnOKClick();
    int added() const { return m_added; }

    QTableWidget* Grid;
    QSpinBox* EdtQtde;
    QPushButton* BtnOK;
    QPushButton* BtnSair;

private:
    void fill();
    void take(int row, int qtde);

    core::AppContext& m_ctx;
    OrderEngine& m_engine;
    QList<core::AxExameRow>& m_rows;
    QChar m_vER;
    int m_added = 0;
};

}  // namespace zc::orders
