/*
 * Builds the print question shown before an order is saved. It has a caption label, a copy count
 * limited to 1–99 that starts at 1, and three buttons. Each button closes the dialog with its own
 * result, and the caller reads QtCopias() once exec() has returned.
 */
#include "orders/forms/FrmPergImp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zc::orders {

TFrmPergImp::TFrmPergImp(core::AppContext&, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Impressão"));
    LblProcesso = new QLabel(QStringLiteral("Pedido/Cupom"), this);
    QtCopiasEdit = new QSpinBox(this);
    QtCopiasEdit->setObjectName(QStringLiteral("QtCopias"));
    // The lower bound of 1 keeps a print request from ever asking for zero copies.
    QtCopiasEdit->setRange(1, 99);
    QtCopiasEdit->setValue(1);
    BtnImp = new QPushButton(QStringLiteral("&Imprimir"), this);
    BtnImp->setToolTip(QStringLiteral("Imprimir e Gravar"));
    BtnOK = new QPushButton(QStringLiteral("Só &Gravar"), this);
    BtnOK->setToolTip(QStringLiteral("Gravar sem imprimir"));
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setToolTip(QStringLiteral("Cancelar e voltar"));
    auto* lay = new QGridLayout(this);
    lay->addWidget(LblProcesso, 0, 0, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("Quantidade de cópias:"), this), 1, 0);
    lay->addWidget(QtCopiasEdit, 1, 1);
    lay->addWidget(new QLabel(QStringLiteral("Verifique se a impressora está OK para imprimir"), this), 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnImp);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    lay->addLayout(buttons, 3, 0, 1, 2);
    // done() makes exec() return kImprimir or kSoGravar instead of QDialog::Accepted, so callers
    // compare against these two constants. Cancel returns QDialog::Rejected.
    connect(BtnImp, &QPushButton::clicked, this, [this] { done(kImprimir); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { done(kSoGravar); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrmPergImp::QtCopias() const { return QtCopiasEdit->value(); }

}  // namespace zc::orders
