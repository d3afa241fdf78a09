/*
 * Walks the user through three look-ups in order: the order number finds an open future-delivery
 * sale, the first code finds an open line of that sale, and the second code finds a catalogue
 * product. Each success fills its labels and moves focus to the next box. The results live in
 * m_sale, m_old and m_new; a filled optional means that step is done, so its exit handler returns
 * without querying again, and editing a box empties its result. OK acts only when all three are
 * filled: it asks for confirmation, calls ReplaceFutureItem and closes the dialog only on success.
 */
#include "sales/forms/FrmTrocaEF.h"

#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "core/widgets/Messages.h"
#include "stock/forms/ProductPick.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::sales {

namespace {
// Caption shared by every message box of the dialog.
const QString kTrocaCaption = QStringLiteral("Atenção");

// One line used for both the removed and the new item: ISBN, "author - title", edition, year and
// the display form of the sale price.
QString itemDetails(const FutureSaleItem& i) {
    return i.isbn1 + QStringLiteral("  ") + i.author + QStringLiteral(" - ") + i.title + QStringLiteral("  Ed: ") + i.edition +
           QStringLiteral("  Ano: ") + i.ano + QStringLiteral("  Preço: ") + i.sellpr.toDisplay();
}
}  // namespace

TFrmTrocaEF::TFrmTrocaEF(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmTrocaEF"));
    setWindowTitle(QStringLiteral("Troca de ítem em NF Venda Futura"));
    resize(640, 360);
    EdtPed = new QLineEdit(this);
    EdtPed->setObjectName(QStringLiteral("EdtPed"));
    LblCliente = new QLabel(this);
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    LblNF = new QLabel(this);
    LblNF->setObjectName(QStringLiteral("LblNF"));
    Edit1 = stock::UpperCaseEdit(this, "Edit1");
    Edit1->setMaxLength(6);
    BtnPesq1 = new QPushButton(QStringLiteral("..."), this);
    BtnPesq1->setObjectName(QStringLiteral("BtnPesq1"));
    LblItem1 = new QLabel(this);
    LblItem1->setObjectName(QStringLiteral("LblItem1"));
    LblQtde1 = new QLabel(this);
    LblQtde1->setObjectName(QStringLiteral("LblQtde1"));
    Edit2 = stock::UpperCaseEdit(this, "Edit2");
    Edit2->setMaxLength(6);
    BtnPesq2 = new QPushButton(QStringLiteral("..."), this);
    BtnPesq2->setObjectName(QStringLiteral("BtnPesq2"));
    LblItem2 = new QLabel(this);
    LblItem2->setObjectName(QStringLiteral("LblItem2"));
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    // With auto-default off, these buttons do not become the dialog's default button when they
    // take focus, so Enter in a box is not turned into a button press.
    for (QPushButton* b : {BtnPesq1, BtnPesq2, BtnOK, BtnCancelar}) b->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pedido:"), EdtPed);
    form->addRow(QStringLiteral("Cliente:"), LblCliente);
    form->addRow(QString(), LblNF);
    auto* r1 = new QHBoxLayout;
    r1->addWidget(Edit1);
    r1->addWidget(BtnPesq1);
    r1->addStretch(1);
    form->addRow(QStringLiteral("Item que será retirado:"), r1);
    form->addRow(QString(), LblItem1);
    form->addRow(QString(), LblQtde1);
    auto* r2 = new QHBoxLayout;
    r2->addWidget(Edit2);
    r2->addWidget(BtnPesq2);
    r2->addStretch(1);
    form->addRow(QStringLiteral("Item que será incluído:"), r2);
    form->addRow(QString(), LblItem2);
    auto* notice = new QLabel(QStringLiteral("Atenção: o ítem será substituido, mantendo-se qtde e preço original.\n"
                                             "Se houve baixa parcial, o item será desdobrado, mantendo-se a qtde\n"
                                             "entregue no item original e o restante no item novo."),
                              this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(notice);
    lay->addStretch(1);
    lay->addLayout(buttons);

    // editingFinished fires on Enter and also when the box loses focus, so tabbing out of a box
    // runs its look-up.
    connect(EdtPed, &QLineEdit::editingFinished, this, &TFrmTrocaEF::EdtPedExit);
    connect(Edit1, &QLineEdit::editingFinished, this, &TFrmTrocaEF::Edit1Exit);
    connect(Edit2, &QLineEdit::editingFinished, this, &TFrmTrocaEF::Edit2Exit);
    // The "..." buttons open no picker; they call the same exit handlers and so repeat the look-up
    // of the code already typed.
    connect(BtnPesq1, &QPushButton::clicked, this, &TFrmTrocaEF::Edit1Exit);
    connect(BtnPesq2, &QPushButton::clicked, this, &TFrmTrocaEF::Edit2Exit);
    // A box changed after its look-up must be looked up again.
    connect(EdtPed, &QLineEdit::textEdited, this, [this] {
        // A new order also drops the old line, which belonged to the previous sale; m_new is a
        // catalogue product and is kept.
        m_sale.reset();
        m_old.reset();
    });
    connect(Edit1, &QLineEdit::textEdited, this, [this] { m_old.reset(); });
    connect(Edit2, &QLineEdit::textEdited, this, [this] { m_new.reset(); });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmTrocaEF::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Focus already on Cancelar, or a hidden dialog, means the user is leaving; editingFinished still
// fires then, and skipping the look-up keeps an empty box from raising a warning and pulling focus
// back.
bool TFrmTrocaEF::leavingToCancel() const { return BtnCancelar->hasFocus() || !isVisible(); }

void TFrmTrocaEF::EdtPedExit() {
    // A sale already found means the box was not edited since, because textEdited empties m_sale.
    if (leavingToCancel() || m_sale) return;
    const QString text = EdtPed->text().trimmed();
    if (text.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kTrocaCaption, QStringLiteral("Digite o número do pedido para continuar"));
        EdtPed->setFocus();
        return;
    }
    bool ok = false;
    const int nped = text.toInt(&ok);
    // Text that is not an integer, such as "12a", leaves ok false and is handled like an order not
    // found, without querying.
    m_sale = ok ? FindOpenFutureSale(m_ctx.db(), nped) : std::nullopt;
    if (!m_sale) {
        LblCliente->clear();
        LblNF->clear();
        core::showMessage(this, core::MsgIcon::Warning, kTrocaCaption,
                          QStringLiteral("Não existe NF Venda Entrega Futura em aberto com este número de pedido"));
        EdtPed->setFocus();
        return;
    }
    LblCliente->setText(m_sale->cliforn + QStringLiteral("  ") + m_sale->nome);
    // The NF part appears only when nf is above zero; otherwise the label shows just the date and
    // the value.
    LblNF->setText((m_sale->nf > 0 ? QStringLiteral("NF: ") + QString::number(m_sale->nf) + QStringLiteral("  ") : QString()) +
                   QStringLiteral("Data: ") + m_sale->dtped.toString(QStringLiteral("dd/MM/yy")) + QStringLiteral("  Valor: ") +
                   m_sale->vlped.toDisplay());
    Edit1->setFocus();
}

void TFrmTrocaEF::Edit1Exit() {
    // Without a found sale the first code is not looked up at all and no message is shown.
    if (leavingToCancel() || m_old || !m_sale) return;
    const QList<FutureSaleItem> items = OpenItemsOfProduct(m_ctx.db(), m_sale->nped, Edit1->text().trimmed());
    if (items.isEmpty()) {
        LblItem1->clear();
        LblQtde1->clear();
        core::showMessage(this, core::MsgIcon::Warning, kTrocaCaption, QStringLiteral("Código não encontrado neste pedido, ou já baixado!"));
        Edit1->setFocus();
        return;
    }
    // Only the first open line returned is used; the replacement itself is keyed by product code
    // (m_old->nbook), not by line.
    m_old = items.first();
    LblItem1->setText(itemDetails(*m_old));
    // The delivered quantity matters because a partly delivered line is split when the item is
    // replaced.
    LblQtde1->setText(QStringLiteral("Qtde: ") + QString::number(m_old->qtde) + QStringLiteral("  Entregue: ") +
                      QString::number(m_old->qtbaixa));
    Edit2->setFocus();
}

void TFrmTrocaEF::Edit2Exit() {
    // This look-up does not need the sale, so the new product can be chosen before the order.
    if (leavingToCancel() || m_new) return;
    m_new = CatalogueItem(m_ctx.db(), Edit2->text().trimmed());
    if (!m_new) {
        LblItem2->clear();
        core::showMessage(this, core::MsgIcon::Warning, kTrocaCaption, QStringLiteral("Código não encontrado!"));
        Edit2->setFocus();
        return;
    }
    LblItem2->setText(itemDetails(*m_new));
    BtnOK->setFocus();
}

void TFrmTrocaEF::BtnOKClick() {
    // Pressing OK before all three look-ups have succeeded does nothing, without a message.
    if (!m_sale || !m_old || !m_new) return;
    if (!core::askYesNo(this, kTrocaCaption, QStringLiteral("Confirma a operação?"))) return;
    try {
        ReplaceFutureItem(m_ctx, m_sale->nped, m_old->nbook, m_new->nbook);
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kTrocaCaption, e.message());
        return;
    }
    core::showMessage(this, core::MsgIcon::Information, kTrocaCaption, QStringLiteral("Operação efetuada com sucesso!"));
    // The dialog closes as accepted only after a replacement that did not throw.
    accept();
}

}  // namespace zc::sales
