/*
 * Dialog that shows the interest, fine and total for a payment value between a due date and a
 * payment date. CalcFineInterest recomputes them on every edit of the five inputs, when the dialog
 * is shown, and once more on OK. The last result stays in m_result, which the Juros, Multa and
 * vlPgto getters read after the dialog closes.
 */
#include "finance/forms/FrmJuros.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace zc::finance {

TFrmJuros::TFrmJuros(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmJuros"));
    setWindowTitle(QStringLiteral("Cálculo de Multa e Juros"));
    auto* form = new QFormLayout(content());
    DBData = new core::DateEdit(content());
    DBData->setObjectName(QStringLiteral("DBData"));
    form->addRow(QStringLiteral("Vencimento:"), DBData);
    DBDtBaixa = new core::DateEdit(content());
    DBDtBaixa->setObjectName(QStringLiteral("DBDtBaixa"));
    form->addRow(QStringLiteral("Data Pagto:"), DBDtBaixa);
    LblValor = new QLabel(QStringLiteral("Valor:"), content());
    LblValor->setObjectName(QStringLiteral("LblValor"));
    DBValor = new core::MoneyEdit(content());
    DBValor->setObjectName(QStringLiteral("DBValor"));
    DBValor->setToolTip(QStringLiteral("Valor do pagamento"));
    form->addRow(LblValor, DBValor);
    DBJuros = new core::MoneyEdit(content());
    DBJuros->setObjectName(QStringLiteral("DBJuros"));
    // The daily interest rate takes three decimals, for example 0.033 % per day; the fine rate
    // keeps the editor's default precision.
    DBJuros->setDecimals(3);
    form->addRow(QStringLiteral("Juros ao dia %:"), DBJuros);
    DBMulta = new core::MoneyEdit(content());
    DBMulta->setObjectName(QStringLiteral("DBMulta"));
    form->addRow(QStringLiteral("Multa %:"), DBMulta);
    LblJuros = new QLabel(content());
    LblJuros->setObjectName(QStringLiteral("LblJuros"));
    form->addRow(QStringLiteral("Juros:"), LblJuros);
    LblMulta = new QLabel(content());
    LblMulta->setObjectName(QStringLiteral("LblMulta"));
    form->addRow(QStringLiteral("Multa:"), LblMulta);
    LblTotal = new QLabel(content());
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    form->addRow(QStringLiteral("Total:"), LblTotal);
    BtnOK->setText(QStringLiteral("&OK"));
    // Calc runs again before accept so the stored result matches the fields as they stand at OK.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        Calc();
        accept();
    });
    connect(DBData, &core::DateEdit::dateChanged, this, [this] { Calc(); });
    connect(DBDtBaixa, &core::DateEdit::dateChanged, this, [this] { Calc(); });
    for (core::MoneyEdit* e : {DBValor, DBJuros, DBMulta})
        connect(e, &core::MoneyEdit::valueChanged, this, [this] { Calc(); });
}

void TFrmJuros::setRates(double dailyRate, double fineRate) {
    DBJuros->setValue(Money::fromDouble(dailyRate));
    DBMulta->setValue(Money::fromDouble(fineRate));
}

void TFrmJuros::showEvent(QShowEvent* e) {
    core::TFrmPerg::showEvent(e);
    // Computing on show fills the three labels from whatever the opener set before showing the
    // dialog.
    Calc();
}

// Value and dates come straight from the editors, and the two rates are passed as doubles. The
// labels show the three amounts of the same result the getters return.
void TFrmJuros::Calc() {
    m_result = CalcFineInterest(DBValor->value(), DBData->date(), DBDtBaixa->date(), DBJuros->value().toDouble(),
                                DBMulta->value().toDouble());
    LblJuros->setText(m_result.juros.toDisplay());
    LblMulta->setText(m_result.multa.toDisplay());
    LblTotal->setText(m_result.vlPgto.toDisplay());
}

}  // namespace zc::finance
