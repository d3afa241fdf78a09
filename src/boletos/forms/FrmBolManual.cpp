/*
 * Asks for the bank's slip number of one receivable. setReceivable fills two labels with customer,
 * due date, value and invoice number, the user types the number, and numero() returns it trimmed
 * once the dialog closes. The OK handler here accepts only when the trimmed text is not empty.
 */
#include "boletos/forms/FrmBolManual.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::boletos {

TFrmBolManual::TFrmBolManual(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmBolManual"));
    setWindowTitle(QStringLiteral("Numeração Manual"));
    LblCliente = new QLabel(content());
    LblDados = new QLabel(content());
    EdtNumero = new QLineEdit(content());
    EdtNumero->setObjectName(QStringLiteral("EdtNumero"));
    EdtNumero->setMaxLength(12);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nr Boleto"), EdtNumero);
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(LblCliente);
    lay->addWidget(LblDados);
    lay->addLayout(form);
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        // Blanks alone do not count as a number, so "   " leaves the dialog open.
        if (!EdtNumero->text().trimmed().isEmpty()) accept();
    });
}

void TFrmBolManual::setReceivable(const QString& cliente, const QString& vencimento, const QString& valor,
                                  const QString& nf) {
    LblCliente->setText(QStringLiteral("Cliente: ") + cliente);
    LblDados->setText(QStringLiteral("Vencto: ") + vencimento + QStringLiteral("  Valor: ") + valor +
                      QStringLiteral("  NFiscal: ") + nf);
}

QString TFrmBolManual::numero() const { return EdtNumero->text().trimmed(); }

void TFrmBolManual::showEvent(QShowEvent* e) {
    core::TFrmPerg::showEvent(e);
    // The number field takes focus on every show, so the user can type at once.
    EdtNumero->setFocus();
}

}  // namespace zc::boletos
