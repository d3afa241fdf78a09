/*
 * Records money taken out of or put into the register, by payment kind, value and description,
 * through PostCashMove, and on workstations with a consumer-receipt printer offers to print its
 * voucher. The constructor builds the form and a default printVoucher. BtnOKClick, wired to the
 * inherited OK button, does the posting and any printing, and closes the dialog only after
 * PostCashMove returns without a UserMessageError.
 */
#include "finance/forms/FrmSgrSup.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/OrderPrinting.h"
#include "orders/TextReceipt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::finance {

TFrmSgrSup::TFrmSgrSup(core::AppContext& ctx, CashMoveKind kind, QWidget* parent) : core::TFrmPerg(ctx, parent), m_kind(kind) {
    setObjectName(QStringLiteral("FrmSgrSup"));
    const QString title = kind == CashMoveKind::Sangria ? QStringLiteral("Sangria") : QStringLiteral("Suprimento");
    setWindowTitle(title);
    setToolTip(title);
    auto* lay = new QVBoxLayout(content());
    LblProcesso = new QLabel(title, content());
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    // The register shown is read from the session once, at construction.
    LblCaixa = new QLabel(QStringLiteral("Caixa: ") + ctx.session().vNCaixa, content());
    LblCaixa->setObjectName(QStringLiteral("LblCaixa"));
    lay->addWidget(LblProcesso);
    lay->addWidget(LblCaixa);
    auto* form = new QFormLayout;
    cmbFPG = new QComboBox(content());
    cmbFPG->setObjectName(QStringLiteral("cmbFPG"));
    cmbFPG->setToolTip(QStringLiteral("Selece a forma de Pagamento"));
    cmbFPG->addItem(QStringLiteral("R$"));
    // Supplies enter only cash; a withdrawal may take cash or cheques.
    if (kind == CashMoveKind::Sangria) cmbFPG->addItem(QStringLiteral("CH"));
    cmbFPG->setCurrentIndex(0);
    form->addRow(QStringLiteral("Forma Pgto:"), cmbFPG);
    EdValor = new core::MoneyEdit(content());
    EdValor->setObjectName(QStringLiteral("EdValor"));
    EdValor->setToolTip(QStringLiteral("Digite o valor"));
    form->addRow(QStringLiteral("Valor:"), EdValor);
    MemoOBS = new QPlainTextEdit(content());
    MemoOBS->setObjectName(QStringLiteral("MemoOBS"));
    MemoOBS->setToolTip(QStringLiteral("Digite a descrição"));
    form->addRow(QStringLiteral("Descrição:"), MemoOBS);
    lay->addLayout(form);
    BtnCancelar->setToolTip(QStringLiteral("Sai da Rotina"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    // The default printer builds a text receipt, an interaction bound to this dialog and an
    // OrderPrinting on each call, so nothing is kept between prints. The title is captured by
    // value, so "Sangria" or "Suprimento" is the voucher heading.
    printVoucher = [this, title](const QStringList& memo, Money value) {
        orders::TextReceipt r(m_ctx);
        core::WidgetInteraction ui(this);
        orders::OrderPrinting p(m_ctx, r, &ui);
        return p.PrintCashMovementReceipt(title, m_ctx.session().vNCaixa, m_ctx.session().vUsuario, memo, value);
    };
}

void TFrmSgrSup::BtnOKClick() {
    const QString obs = MemoOBS->toPlainText();
    try {
        PostCashMove(m_ctx, m_kind, cmbFPG->currentText(), obs, EdValor->value());
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), e.message());
        EdValor->setFocus();
        return;
    }
    // The question is asked only when the session names a consumer printer. Each description line
    // becomes one voucher line, and the dialog closes accepted whether or not a voucher is
    // printed.
    if (!m_ctx.session().vImprConsumidor.isEmpty() &&
        core::askYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Imprimir Cupom?")))
        printVoucher(obs.split(u'\n'), EdValor->value());
    accept();
}

}  // namespace zc::finance
