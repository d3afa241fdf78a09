/*
 * Asks for an order number and, on OK or Enter in the field, resolves it to the query for that
 * order's lines. The caller reads the result through chosen() once the dialog has been accepted.
 */
#include "orders/forms/FrmCopiaPedido.h"

#include "core/TextRoutines.h"
#include "core/widgets/Messages.h"
#include "orders/CounterItems.h"
#include "orders/forms/PickGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::orders {

TFrmCopiaPedido::TFrmCopiaPedido(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmCopiaPedido"));
    setWindowTitle(QStringLiteral("Copia Pedido"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Número do pedido a copiar:"), this));
    EdtPedido = new QLineEdit(this);
    EdtPedido->setObjectName(QStringLiteral("EdtPedido"));
    root->addWidget(EdtPedido);
    auto* buttons = new QHBoxLayout;
    AddPickButtons(buttons, this, BtnOK, BtnCancelar, QStringLiteral("OK"), QStringLiteral("Cancelar"));
    root->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(EdtPedido, &QLineEdit::returnPressed, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmCopiaPedido::BtnOKClick() {
    // Non-digits are dropped first, and an empty result skips the lookup. A digit string too long
    // for int converts to 0 under QString::toInt. A failed lookup leaves m_chosen empty and keeps
    // the dialog open.
    const QString digits = core::DigitsOnly(EdtPedido->text());
    m_chosen = digits.isEmpty() ? std::nullopt : OrderCopyLines(m_ctx, digits.toInt());
    if (!m_chosen) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Pedido não encontrado"));
        EdtPedido->setFocus();
        return;
    }
    accept();
}

}  // namespace zc::orders
