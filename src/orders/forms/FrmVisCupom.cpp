/*
 * Shows a receipt composed in a TextReceipt in a read-only, fixed-width, unwrapped view and prints
 * it when Imprimir is pressed. The dialog holds a reference to the receipt, so the receipt must
 * outlive it, and refresh() re-reads Cupom after the caller changes it.
 */
#include "orders/forms/FrmVisCupom.h"

#include "core/widgets/Messages.h"
#include "orders/TextReceipt.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::orders {

TFrmVisCupom::TFrmVisCupom(core::AppContext&, TextReceipt& receipt, QWidget* parent)
    : QDialog(parent), m_receipt(receipt) {
    setWindowTitle(QStringLiteral("Visualizador de Cupons"));
    Cupom = new QPlainTextEdit(this);
    Cupom->setObjectName(QStringLiteral("Cupom"));
    Cupom->setReadOnly(true);
    Cupom->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-width font keeps the receipt's columns aligned as they print.
    Cupom->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    BtnOK = new QPushButton(QStringLiteral("Imprimir"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Imprimir o Cupom"));
    BtnCancelar = new QPushButton(QStringLiteral("Sair"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Cupom);
    lay->addLayout(buttons);
    resize(520, 600);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmVisCupom::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

// Cupom is a list of lines, shown one per text line.
void TFrmVisCupom::refresh() { Cupom->setPlainText(m_receipt.Cupom.join(u'\n')); }

void TFrmVisCupom::BtnOKClick() {
    // On failure, the receipt's last error is added to the message when there is one, and the
    // dialog stays open for another try.
    if (!m_receipt.ImprimeCupom()) {
        QString why = m_receipt.lastError();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"),
                          QStringLiteral("Não foi possível imprimir o cupom.") + (why.isEmpty() ? QString() : u' ' + why));
    }
}

}  // namespace zc::orders
