/*
 * Dialog that records one manual customer receivable. The user picks a customer and sees any open
 * cash balance, chooses receipt or slip, and fills number, payment date, value and description; OK
 * hands these to PostManualReceivable. EdtCFChange refreshes the balance warning on each customer
 * change. BtnOKClick checks the fields in screen order and stops at the first one missing. After
 * posting it clears customer, number, value and description, but keeps the dialog open with the
 * chosen document kind and the date for the next entry.
 */
#include "finance/forms/FrmIncFin.h"

#include "parties/forms/CustomerLookup.h"
#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/forms/FormFields.h"
#include "finance/ManualEntries.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zc::finance {

TFrmIncFin::TFrmIncFin(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmIncFin"));
    setWindowTitle(QStringLiteral("Inclusão de Movimentação Financeira"));
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EdtCF = new parties::CustomerLookup(m_ctx, this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    form->addRow(QStringLiteral("Cliente:"), EdtCF);
    LblSaldo = new QLabel(this);
    LblSaldo->setObjectName(QStringLiteral("LblSaldo"));
    LblSaldo->setStyleSheet(QStringLiteral("color: red"));
    form->addRow(LblSaldo);
    auto* box = new QGroupBox(QStringLiteral("Tipo Docto"), this);
    auto* boxLay = new QHBoxLayout(box);
    TpDocto = new QButtonGroup(this);
    OptRR = new QRadioButton(QStringLiteral("RR - Recibo R$"), box);
    OptRR->setObjectName(QStringLiteral("OptRR"));
    OptBR = new QRadioButton(QStringLiteral("BR - Boleto Bancário"), box);
    OptBR->setObjectName(QStringLiteral("OptBR"));
    // Ids 0 and 1. No button starts checked, so checkedId() is -1 until the user chooses, and
    // BtnOKClick refuses that.
    TpDocto->addButton(OptRR, 0);
    TpDocto->addButton(OptBR, 1);
    boxLay->addWidget(OptRR);
    boxLay->addWidget(OptBR);
    form->addRow(box);
    EdtNDocto = new QLineEdit(this);
    EdtNDocto->setObjectName(QStringLiteral("EdtNDocto"));
    // The number is limited to 16 characters and the description to 50.
    EdtNDocto->setMaxLength(16);
    form->addRow(QStringLiteral("Num Docto:"), EdtNDocto);
    EdtVencto = new core::DateEdit(this);
    EdtVencto->setObjectName(QStringLiteral("EdtVencto"));
    // The date may not be left blank; BtnOKClick still checks isValid() before posting.
    EdtVencto->setAllowEmpty(false);
    form->addRow(QStringLiteral("Data Pagto:"), EdtVencto);
    EdtValor = new core::MoneyEdit(this);
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    form->addRow(QStringLiteral("Valor:"), EdtValor);
    EdtDescr = new QLineEdit(this);
    EdtDescr->setObjectName(QStringLiteral("EdtDescr"));
    EdtDescr->setMaxLength(50);
    TypeUpperCase(EdtDescr);
    form->addRow(QStringLiteral("Descrição"), EdtDescr);
    top->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setToolTip(QStringLiteral("Inclui movimentação financeira"));
    // Neither button is auto-default, so pressing Enter in a field does not trigger OK or Cancel.
    BtnOK->setAutoDefault(false);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setAutoDefault(false);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    top->addLayout(buttons);

    connect(EdtCF, &core::PartyLookup::changed, this, [this](const QString& c) { EdtCFChange(c); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The payment date starts at the application clock's date.
    EdtVencto->setDate(ctx.clock().pegaData());
    EdtCF->codeEdit()->setFocus();
}

void TFrmIncFin::EdtCFChange(const QString& code) {
    // Cleared first so an invalid or erased code leaves no warning from the previous customer. Any
    // non-zero balance, of either sign, is shown.
    LblSaldo->clear();
    if (!EdtCF->isValid()) return;
    const Money balance = CustomerCashBalance(m_ctx.db(), code);
    if (!balance.isZero()) LblSaldo->setText(QStringLiteral("Atenção! Saldo em aberto: ") + balance.toDisplay());
}

void TFrmIncFin::BtnOKClick() {
    // Warns and puts focus on the offending field. Because it returns void, each check can "return
    // refuse(...)" to stop at the first failure.
    auto refuse = [this](QWidget* field, const QString& text) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), text);
        field->setFocus();
    };
    if (!EdtCF->isValid()) return refuse(EdtCF->codeEdit(), QStringLiteral("Selecione o cliente antes de continuar"));
    if (TpDocto->checkedId() < 0) return refuse(OptRR, QStringLiteral("Selecione o tipo de docto antes de continuar"));
    if (EdtNDocto->text().trimmed().isEmpty())
        return refuse(EdtNDocto, QStringLiteral("Digite o número de documento antes de continuar"));
    if (EdtDescr->text().trimmed().isEmpty()) return refuse(EdtDescr, QStringLiteral("Digite a descrição antes de continuar"));
    // Only a zero value is refused here; the sign is not checked.
    if (EdtValor->value().isZero()) return refuse(EdtValor, QStringLiteral("Digite o valor antes de continuar"));
    if (!EdtVencto->date().isValid()) return refuse(EdtVencto, QStringLiteral("Data inválida !!!"));

    ManualReceivable in;
    in.customer = EdtCF->code();
    // The kind is the first two letters of the checked caption: "RR - Recibo R$" gives "RR" and
    // "BR - Boleto Bancário" gives "BR". Changing a caption's start changes what is stored.
    in.kind = TpDocto->checkedButton()->text().left(2);
    in.ndocto = EdtNDocto->text().trimmed();
    in.due = EdtVencto->date();
    in.value = EdtValor->value();
    // The description is stored untrimmed, unlike the document number.
    in.description = EdtDescr->text();
    PostManualReceivable(m_ctx, in);

    // The document kind and the date are not reset, so consecutive entries of the same kind and
    // day need only the other fields.
    EdtCF->clear();
    LblSaldo->clear();
    EdtNDocto->clear();
    EdtValor->setValue(Money());
    EdtDescr->clear();
    EdtCF->codeEdit()->setFocus();
}

}  // namespace zc::finance
