#pragma once
// "Copia Pedido": the number of a stored order whose lines the new order takes. OK refuses a number
// that names no order.

#include "orders/StoredOrderLoader.h"

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

namespace zc::core { class AppContext; }

namespace zc::orders {

class TFrmCopiaPedido : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCopiaPedido(core::AppContext& ctx, QWidget* parent = nullptr);
    void BtnOKClick();
    const std::optional<StoredLinesQuery>& chosen() const { return m_chosen; }

    QLineEdit* EdtPedido;
    QPushButton *BtnOK, *BtnCancelar;

private:
    core::AppContext& m_ctx;
    std::optional<StoredLinesQuery> m_chosen;
};

}  // namespace zc::orders
