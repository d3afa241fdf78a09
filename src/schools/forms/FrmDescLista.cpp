/*
 * Edits one discount over a whole school list, either as a percentage or as an amount, and keeps
 * the two fields and the discounted total in step whenever either field is left. The constructor
 * seeds both fields from the list-price total and the current product total. OK re-prices the
 * caller's lines through ApplyGeneralDiscount using the percentage, and the caller then reads the
 * new total with vTotalProd(). The dialog keeps a reference to the caller's line list, so that
 * list must outlive it.
 */
#include "schools/forms/FrmDescLista.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::schools {

TFrmDescLista::TFrmDescLista(QList<ListLine>& lines, Money vTotalLista, Money vTotalProd, QWidget* parent)
    : QDialog(parent), m_lines(lines), m_vTotalLista(vTotalLista), m_vTotalProd(vTotalProd) {
    setObjectName(QStringLiteral("FrmDescLista"));
    setWindowTitle(QStringLiteral("Desconto Geral"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    LblTotal = new QLabel(vTotalLista.toDisplay(2), this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    EdtPerc = new QLineEdit(this);
    EdtPerc->setObjectName(QStringLiteral("EdtPerc"));
    EdtValor = new QLineEdit(this);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    LblTotalDesc = new QLabel(this);
    LblTotalDesc->setObjectName(QStringLiteral("LblTotalDesc"));
    // Derives the starting percentage from the two totals. For example, a list total of 200,00 and
    // a product total of 150,00 give a ratio of 0.75, which shows as 25% with an amount of 50,00.
    // A zero list total shows 0% instead of dividing by zero.
    const double perc = vTotalLista == Money() ? 0.0 : (1.0 - vTotalProd.ratio(vTotalLista)) * 100.0;
    EdtPerc->setText(Money::fromDouble(perc).toDisplay(4));
    EdtValor->setText((vTotalLista - vTotalProd).toDisplay(2));
    LblTotalDesc->setText(vTotalProd.toDisplay(2));
    form->addRow(QStringLiteral("Total:"), LblTotal);
    form->addRow(QStringLiteral("Desconto %:"), EdtPerc);
    form->addRow(QStringLiteral("Desconto $:"), EdtValor);
    form->addRow(QStringLiteral("Total c/ Desconto:"), LblTotalDesc);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAutoDefault(false);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    root->addLayout(buttons);
    connect(EdtPerc, &QLineEdit::editingFinished, this, &TFrmDescLista::EdtPercExit);
    connect(EdtValor, &QLineEdit::editingFinished, this, &TFrmDescLista::EdtValorExit);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmDescLista::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The percentage drives the amount. For example, 10% of 200,00 gives 20,00 and a discounted total
// of 180,00. A zero or negative percentage resets the amount to zero and the total to the full
// list total.
void TFrmDescLista::EdtPercExit() {
    const Money perc = MoneyOfText(EdtPerc->text());
    if (perc <= Money()) {
        EdtValor->setText(QStringLiteral("0,00"));
        LblTotalDesc->setText(m_vTotalLista.toDisplay(2));
        return;
    }
    const Money valor = m_vTotalLista * (perc.toDouble() / 100.0);
    EdtValor->setText(valor.toDisplay(2));
    LblTotalDesc->setText((m_vTotalLista - valor).toDisplay(2));
}

// The amount drives the percentage. For example, 30,00 over 200,00 shows 15,0000% and a total of
// 170,00. A zero or negative amount clears the percentage.
void TFrmDescLista::EdtValorExit() {
    const Money valor = MoneyOfText(EdtValor->text());
    if (valor <= Money()) {
        EdtPerc->setText(QStringLiteral("0,00"));
        LblTotalDesc->setText(m_vTotalLista.toDisplay(2));
        return;
    }
    EdtPerc->setText(Money::fromDouble(valor.ratio(m_vTotalLista) * 100.0).toDisplay(4));
    LblTotalDesc->setText((m_vTotalLista - valor).toDisplay(2));
}

void TFrmDescLista::BtnOKClick() {
    const Money valor = MoneyOfText(EdtValor->text());
    // If the amount leaves the product total where it already was, the dialog rejects. The caller
    // then neither touches the lines nor marks the list changed.
    if (m_vTotalLista - valor == m_vTotalProd) {
        reject();
        return;
    }
    // Only the percentage field is applied. The amount counts only through the percentage its exit
    // handler wrote.
    m_vTotalProd = ApplyGeneralDiscount(m_lines, MoneyOfText(EdtPerc->text()).toDouble());
    accept();
}

}  // namespace zc::schools
