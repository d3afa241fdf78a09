/*
 * Asks for the down payment of a quote and, when the amount is positive, takes it through the
 * checkout. SinalOrc reads the customer's credit and shows TFrmSinal to get the amount, method and
 * instalments. For an amount above zero it then opens TFrmFat, takes the checkout's payment lines,
 * removes the change from the cash lines and checks that the customer-credit lines fit the credit.
 * TFrmSinal checks its input on OK: the amount may not exceed the order total, must not be zero
 * when the branch requires a deposit, and needs a method. Instalments are enabled only for methods
 * whose terms allow them.
 */
#include "orders/forms/FrmSinal.h"

#include "core/AppContext.h"
#include "core/CustomerCredit.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/CounterModes.h"
#include "orders/PaymentEntry.h"
#include "orders/forms/FrmFat.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zc::orders {

namespace {

const QString kSinalCaption = QStringLiteral("Atenção!");

// Reads the flag from empresa for the session's branch; when that row is missing, a down payment
// counts as not required.
bool downPaymentRequired(core::AppContext& ctx) {
    db::Query q(ctx.db(), QStringLiteral("SELECT sinalobrig FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), ctx.session().vFilial).exec();
    return q.next() && q.flag(QStringLiteral("sinalobrig"));
}

// The change of the checkout comes out of the cash lines, the first ones first.
void takeChangeOffCash(core::AxPgto& lines, Money change) {
    // Only "R$" lines are touched. Example: change 15 over cash lines of 10 and 20: the first
    // drops to 0 and is removed, and the second becomes 15. The loop stops when the change reaches
    // zero or the lines run out.
    for (int i = 0; i < lines.size() && change > Money();) {
        if (lines[i].TIPO != QLatin1String("R$")) {
            ++i;
            continue;
        }
        const Money taken = std::min(change, lines[i].VALOR);
        lines[i].VALOR -= taken;
        change -= taken;
        // The index is not advanced after removeAt, because the next line has moved into position
        // i.
        if (lines[i].VALOR.isZero()) lines.removeAt(i);
        else ++i;
    }
}

}  // namespace

TFrmSinal::TFrmSinal(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmSinal"));
    setWindowTitle(QStringLiteral("Pagamento do Sinal"));
    QWidget* c = content();
    LblCli = new QLabel(QStringLiteral("Cliente:"), c);
    LblCli->setObjectName(QStringLiteral("LblCli"));
    LblOrc = new QLabel(QStringLiteral("Orçamento:"), c);
    LblOrc->setObjectName(QStringLiteral("LblOrc"));
    LblCredCli = new QLabel(QStringLiteral("Crédito Cliente"), c);
    LblCredCli->setObjectName(QStringLiteral("LblCredCli"));
    CredCliente = new QLabel(c);
    CredCliente->setObjectName(QStringLiteral("CredCliente"));
    CredCliente->setStyleSheet(QStringLiteral("color: red"));
    LblCredCli->hide();
    CredCliente->hide();
    LblTotal = new QLabel(c);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    valor = new core::MoneyEdit(c);
    valor->setObjectName(QStringLiteral("valor"));
    valor->setToolTip(QStringLiteral("Valor a ser pago"));
    valor->setAllowNegative(false);
    DBFpg = new QComboBox(c);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    DBFpg->setToolTip(QStringLiteral("Forma de Pagto"));
    DBParc = new QSpinBox(c);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    DBParc->setToolTip(QStringLiteral("Qtde de parcelas"));
    DBParc->setRange(1, 99);
    DBParc->setValue(1);
    DBParc->setEnabled(false);

    auto* form = new QFormLayout(c);
    form->addRow(LblCli);
    form->addRow(LblOrc);
    form->addRow(LblCredCli, CredCliente);
    form->addRow(QStringLiteral("Total Pedido:"), LblTotal);
    form->addRow(QStringLiteral("Valor Sinal:"), valor);
    form->addRow(QStringLiteral("Forma Pgto:"), DBFpg);
    form->addRow(QStringLiteral("Parc"), DBParc);

    // Active methods of the receiving side; cash comes first.
    for (const auto& [code, name] : CounterPaymentForms(ctx)) DBFpg->addItem(code + QStringLiteral(" - ") + name, code);
    // When no "R$" entry exists, findData gives -1 and the max picks the first entry instead.
    DBFpg->setCurrentIndex(std::max(0, DBFpg->findData(QStringLiteral("R$"))));
    // Called directly once so that DBParc matches the initial method; the signal connected below
    // covers only later changes.
    DBFpgChange();
    connect(DBFpg, &QComboBox::currentIndexChanged, this, [this] { DBFpgChange(); });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmSinal::BtnOKClick);
}

void TFrmSinal::setAmounts(Money total, Money credit) {
    vFat = total;
    vCredCliente = credit;
    LblTotal->setText(total.toDisplay());
    // The credit label pair is visible only for a positive credit.
    const bool hasCredit = credit > Money();
    CredCliente->setText(credit.toDisplay());
    LblCredCli->setVisible(hasCredit);
    CredCliente->setVisible(hasCredit);
}

QString TFrmSinal::fpg() const { return DBFpg->currentData().toString(); }

int TFrmSinal::parc() const { return DBParc->value(); }

void TFrmSinal::DBFpgChange() {
    const PaymentMethodTerms m = ReadPaymentMethod(m_ctx.db(), fpg());
    // Instalments are allowed only when the method is found and its parc flag is not "N";
    // otherwise the count is forced back to 1.
    const bool instalments = m.found && m.parc != QLatin1String("N");
    if (!instalments) DBParc->setValue(1);
    DBParc->setEnabled(instalments);
}

void TFrmSinal::BtnOKClick() {
    const Money v = valor->value();
    // Both values are rounded to two decimals before comparing, so a difference below one cent
    // does not block the amount.
    if (v.rounded(2) > vFat.rounded(2)) {
        core::showMessage(this, core::MsgIcon::Warning, kSinalCaption,
                          QStringLiteral("O Valor do sinal não pode ser maior que o total do pedido."));
        valor->setFocus();
        return;
    }
    // A zero amount passes unless the branch requires a down payment; the flag query runs only in
    // that zero case.
    if (v.isZero() && downPaymentRequired(m_ctx)) {
        core::showMessage(this, core::MsgIcon::Warning, kSinalCaption,
                          QStringLiteral("Digite o valor do sinal para fazer o pedido."));
        valor->setFocus();
        return;
    }
    // With no method chosen, for example an empty list, the dialog stays open with focus on the
    // method box.
    if (fpg().isEmpty()) {
        DBFpg->setFocus();
        return;
    }
    accept();
}

QString DownPayment::code() const {
    // The raw amount at two decimals divided by kScale/100 gives hundredths. Example: 123.45 with
    // method "R$" and 3 instalments gives 12345, so the code is "R$" + "03" + "00012345". A method
    // shorter than two characters is padded with a space.
    const qint64 cents = valor > Money() ? valor.rounded(2).raw() / (Money::kScale / 100) : 0;
    return fpg.left(2).leftJustified(2, QLatin1Char(' ')) + QString::number(parc).rightJustified(2, QLatin1Char('0')) +
           QString::number(cents).rightJustified(8, QLatin1Char('0'));
}

std::optional<DownPayment> SinalOrc(core::AppContext& ctx, QWidget* parent, const QString& vCF, const QString& vVendedor,
                                    const QString& NomeCF, const QString& TxtOrc, Money vVenda) {
    // The credit is read before the dialog so it can be shown there and later checked against the
    // lines paid with credit.
    const Money credit = core::CustomerCreditBalance(ctx, vCF);
    DownPayment out;
    {
        TFrmSinal dlg(ctx, parent);
        dlg.LblCli->setText(QStringLiteral("Cliente: ") + NomeCF);
        dlg.LblOrc->setText(QStringLiteral("Orçamento: ") + TxtOrc);
        dlg.setAmounts(vVenda, credit);
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        out.fpg = dlg.fpg();
        out.parc = dlg.parc();
        out.valor = dlg.valor->value().rounded(2);
    }
    // A zero amount skips the checkout and returns with no payment lines.
    if (out.valor <= Money()) {
        out.valor = Money();
        return out;
    }
    TFrmFat checkout(ctx, parent);
    checkout.Configura(out.fpg, vCF, Money(), Money(), out.valor, out.parc, 0, vVendedor);
    // Cancelling the checkout drops the whole down payment, even though the first dialog was
    // accepted.
    if (checkout.exec() != QDialog::Accepted) return std::nullopt;
    out.payments = checkout.payment().lines();
    // The change handed back comes off the cash lines, so the stored cash is what was kept rather
    // than what was tendered.
    takeChangeOffCash(out.payments, checkout.vlTroco());
    core::WidgetInteraction ui(parent);
    // Credit-paid lines beyond the customer's credit make the whole result nullopt.
    if (!core::CheckCreditPaymentCovered(out.payments, credit, ui)) return std::nullopt;
    return out;
}

}  // namespace zc::orders
