/*
 * Builds and runs the cash refund dialog for the credit left by a returned sale or a cancelled
 * quote. The operation kind picks which documents are searched. The search loads a CreditDocument
 * into m_doc and shows its value, its customer and its refundable amount. OK passes m_doc, the
 * chosen method code and the typed value to RefundCredit. m_doc is the state shared by these
 * steps: switching the kind clears it, a failed search replaces it with an empty document, and OK
 * will not proceed until a search has found one.
 */
#include "finance/forms/FrmDevDinheiro.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/forms/FormFields.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::finance {

TFrmDevDinheiro::TFrmDevDinheiro(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmDevDinheiro"));
    setWindowTitle(QStringLiteral("Rotinas de Caixa"));
    auto* lay = new QVBoxLayout(content());
    lay->addWidget(new QLabel(QStringLiteral("Estorno/Devolução de Dinheiro"), content()));
    auto* box = new QGroupBox(content());
    box->setToolTip(QStringLiteral("Selecione tipo de Operação que gerou o estorno"));
    auto* boxLay = new QHBoxLayout(box);
    RGTipoVenda = new QRadioButton(QStringLiteral("Devolução Venda"), box);
    RGTipoVenda->setObjectName(QStringLiteral("RGTipoVenda"));
    RGTipoOrc = new QRadioButton(QStringLiteral("Orçamento Cancelado"), box);
    RGTipoOrc->setObjectName(QStringLiteral("RGTipoOrc"));
    auto* group = new QButtonGroup(this);
    group->addButton(RGTipoVenda);
    group->addButton(RGTipoOrc);
    RGTipoVenda->setChecked(true);
    boxLay->addWidget(RGTipoVenda);
    boxLay->addWidget(RGTipoOrc);
    lay->addWidget(box);
    auto* form = new QFormLayout;
    auto* docRow = new QHBoxLayout;
    NDoc = NewTextField(content(), "NDoc", 10, true);
    NDoc->setToolTip(QStringLiteral("Informe o nr do documento de crédito"));
    BtnPesqDoc = new QToolButton(content());
    BtnPesqDoc->setObjectName(QStringLiteral("BtnPesqDoc"));
    BtnPesqDoc->setText(QStringLiteral("..."));
    BtnPesqDoc->setToolTip(QStringLiteral("Pesquisa Documento"));
    docRow->addWidget(NDoc);
    docRow->addWidget(BtnPesqDoc);
    form->addRow(QStringLiteral("Número Pedido/Orçamento:"), docRow);
    LblValorDoc = new QLabel(content());
    LblValorDoc->setObjectName(QStringLiteral("LblValorDoc"));
    form->addRow(QStringLiteral("Valor:"), LblValorDoc);
    LblCliente = new QLabel(content());
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    form->addRow(QStringLiteral("Cliente:"), LblCliente);
    DBFpg = new QComboBox(content());
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    // Each code from RefundMethods is shown with its fpg name, and the bare code is stored as item
    // data; that stored code is what BtnOKClick sends to RefundCredit.
    for (const QString& code : RefundMethods(ctx)) {
        const QString name =
            ctx.db().scalar(QStringLiteral("SELECT nome FROM fpg WHERE codigo = :c"), {{QStringLiteral(":c"), code}}).toString();
        DBFpg->addItem(code + QStringLiteral(" - ") + name, code);
    }
    // findData returns -1 when "R$" is not among the methods, so std::max falls back to the first
    // item.
    DBFpg->setCurrentIndex(std::max(0, DBFpg->findData(QStringLiteral("R$"))));
    form->addRow(QStringLiteral("Forma de Estorno:"), DBFpg);
    auto* valueRow = new QHBoxLayout;
    EdtValor = new core::MoneyEdit(content());
    EdtValor->setObjectName(QStringLiteral("EdtValor"));
    EdtValor->setToolTip(QStringLiteral("Digite o valor do estorno/devolução"));
    LblDisponivel = new QLabel(content());
    LblDisponivel->setObjectName(QStringLiteral("LblDisponivel"));
    valueRow->addWidget(EdtValor);
    valueRow->addWidget(new QLabel(QStringLiteral("Valor:"), content()));
    valueRow->addWidget(LblDisponivel);
    form->addRow(QStringLiteral("Valor do Estorno"), valueRow);
    lay->addLayout(form);

    // The two buttons share one exclusive QButtonGroup, so every switch toggles RGTipoVenda, and
    // this single connection covers both directions.
    connect(RGTipoVenda, &QRadioButton::toggled, this, [this] { RGTipoClick(); });
    connect(BtnPesqDoc, &QToolButton::clicked, this, [this] { BtnPesqDocClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    // Runs once so the combo's enabled state and the cleared labels match the default "Devolução
    // Venda" choice before any switch.
    RGTipoClick();
}

// The key press is never consumed here; the base filter still receives it after the search has
// run.
bool TFrmDevDinheiro::eventFilter(QObject* obj, QEvent* e) {
    // Enter in the number searches before it moves on, as the search button does.
    if (obj == NDoc && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) BtnPesqDocClick();
    }
    return core::TFrmPerg::eventFilter(obj, e);
}

void TFrmDevDinheiro::RGTipoClick() {
    // A returned sale is paid back in the method shown; a cancelled quote may be reversed in another.
    DBFpg->setEnabled(RGTipoOrc->isChecked());
    // On a returned sale, the method goes back to "R$", or to the first item when "R$" is absent.
    if (!RGTipoOrc->isChecked()) DBFpg->setCurrentIndex(std::max(0, DBFpg->findData(QStringLiteral("R$"))));
    // The same number names a different document under the other kind. Without this reset, OK
    // would refund the document found under the previous kind.
    m_doc = CreditDocument();
    LblValorDoc->clear();
    LblCliente->clear();
    LblDisponivel->clear();
}

void TFrmDevDinheiro::BtnPesqDocClick() {
    // An empty number changes nothing. A non-numeric entry such as "12a" fails toInt, so no lookup
    // is made and the result is handled as not found.
    if (NDoc->text().trimmed().isEmpty()) return;
    bool ok = false;
    const int number = NDoc->text().trimmed().toInt(&ok);
    m_doc = ok ? FindCreditDocument(m_ctx, RGTipoOrc->isChecked(), number) : CreditDocument();
    if (!m_doc.found) {
        LblValorDoc->clear();
        LblCliente->clear();
        LblDisponivel->clear();
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QString::fromUtf8(refund_msg::kNotFound));
        NDoc->setFocus();
        return;
    }
    // The refundable amount is both displayed and prefilled as the refund value; RefundCredit gets
    // whatever value is in the editor at OK.
    LblValorDoc->setText(m_doc.vlnf.toDisplay());
    LblCliente->setText(m_doc.nome);
    LblDisponivel->setText(m_doc.refundable().toDisplay());
    EdtValor->setValue(m_doc.refundable());
}

void TFrmDevDinheiro::BtnOKClick() {
    // Guards against OK before a successful search, or after a kind switch cleared the document.
    if (!m_doc.found) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QString::fromUtf8(refund_msg::kNotFound));
        NDoc->setFocus();
        return;
    }
    try {
        RefundCredit(m_ctx, m_doc, DBFpg->currentData().toString(), EdtValor->value());
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), e.message());
        EdtValor->setFocus();
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QString::fromUtf8(refund_msg::kDone));
    accept();
}

}  // namespace zc::finance
