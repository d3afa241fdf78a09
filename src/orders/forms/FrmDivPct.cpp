/*
 * Builds the box/pack divisor dialog: information labels the caller fills, plus one spin box for
 * the units per box or pack. OK and Cancel only close the dialog, and the caller reads DBQtde
 * afterwards.
 */
#include "orders/forms/FrmDivPct.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zc::orders {

TFrmDivPct::TFrmDivPct(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmDivPct"));
    setWindowTitle(QStringLiteral("Importação XML - Divisão de Caixas/Pacotes"));
    QWidget* c = content();
    Titulo = new QLabel(c);
    LblPrunit = new QLabel(c);
    LblQtde = new QLabel(c);
    LblDesc = new QLabel(c);
    LblValor = new QLabel(c);
    InfAdicional = new QLabel(c);
    InfAdicional->setWordWrap(true);
    DBQtde = new QSpinBox(c);
    DBQtde->setObjectName(QStringLiteral("DBQtde"));
    // The range keeps the divisor a whole number from 1 to 100000, so it can never be zero, and it
    // starts at 1.
    DBQtde->setRange(1, 100000);
    DBQtde->setValue(1);
    auto* f = new QFormLayout(c);
    f->addRow(Titulo);
    f->addRow(QStringLiteral("Pr Original:"), LblPrunit);
    f->addRow(QStringLiteral("Qtde:"), LblQtde);
    f->addRow(QStringLiteral("Desconto:"), LblDesc);
    f->addRow(QStringLiteral("Valor:"), LblValor);
    f->addRow(InfAdicional);
    f->addRow(QStringLiteral("Unidades por caixa/pacote:"), DBQtde);
    // No check is needed on OK, because the spin box cannot hold a value outside its range.
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts on the count so it can be typed at once.
    DBQtde->setFocus();
}

}  // namespace zc::orders
