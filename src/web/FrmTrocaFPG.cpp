/*
 * Changes the payment of one web-shop order that has not yet been authorised. The search looks the
 * order up by its site number in ctrped, shows its customer, value, payment method and
 * instalments, and keeps its nped in m_nped. The OK button passes that nped and the new method,
 * instalments, document, complement and validity to SiteOrderAuthoriser::TrocarPagamento, then
 * clears the form when the change succeeds. A search that finds no order, or finds an authorised
 * one, leaves m_nped at 0, which blocks OK until a later search succeeds.
 */
#include "web/FrmTrocaFPG.h"

#include "core/AppContext.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"
#include "web/SiteOrderAuthorisation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::web {

namespace {
// Used both as the window title and as the caption of each message box on this form.
const QString kTrocaCaption = QStringLiteral("Troca forma de Pagto");
}

TFrmTrocaFPG::TFrmTrocaFPG(core::AppContext& ctx, QWidget* parent)
    : TFrmPerg(ctx, parent), m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    setObjectName(QStringLiteral("FrmTrocaFPG"));
    setWindowTitle(kTrocaCaption);
    auto* atual = new QGroupBox(QStringLiteral("Pedido Atual"), content());
    Pedido = new QLineEdit(atual);
    Pedido->setObjectName(QStringLiteral("Pedido"));
    Pedido->setToolTip(QStringLiteral("Digite o nr do pedido no site"));
    BtnPesq = new QToolButton(atual);
    BtnPesq->setText(QStringLiteral("..."));
    BtnPesq->setToolTip(QStringLiteral("Pesquisa Pedido"));
    LblCliente = new QLabel(atual);
    // Starts at zero in Brazilian format, the same text that clear() restores.
    LblValor = new QLabel(QStringLiteral("0,00"), atual);
    LblValor->setAlignment(Qt::AlignRight);
    LblFpg = new QLabel(atual);
    LblParc = new QLabel(atual);
    auto* fa = new QFormLayout(atual);
    auto* row = new QHBoxLayout;
    row->addWidget(Pedido);
    row->addWidget(BtnPesq);
    fa->addRow(QStringLiteral("Pedido"), row);
    fa->addRow(QStringLiteral("Cliente:"), LblCliente);
    fa->addRow(QStringLiteral("Valor:"), LblValor);
    fa->addRow(QStringLiteral("Forma Pgto:"), LblFpg);
    fa->addRow(QStringLiteral("Parcelas:"), LblParc);

    auto* novo = new QGroupBox(QStringLiteral("Alterar para:"), content());
    DBFPG = new QComboBox(novo);
    DBFPG->setToolTip(QStringLiteral("Digite/Selecione a nova forma de pagto"));
    // The empty first entry has empty data, and BtnOKClick refuses to go on while it is selected.
    DBFPG->addItem(QString(), QString());
    {
        db::Query q(m_ctx.db(), QStringLiteral("SELECT codigo, nome FROM fpg ORDER BY codigo"));
        q.exec();
        while (q.next()) DBFPG->addItem(q.str("codigo"), q.str("codigo")), DBFPG->setItemData(DBFPG->count() - 1, q.str("nome"), Qt::ToolTipRole);
        q.finish();
    }
    LblNomeFpg = new QLabel(novo);
    DBParc = new QSpinBox(novo);
    // Instalments run from 1 to 99, and 1 is also the value clear() restores.
    DBParc->setMinimum(1);
    DBParc->setMaximum(99);
    DBParc->setValue(1);
    DBNDocto = new QLineEdit(novo);
    // The document may hold up to 16 characters, and the complement and validity up to 4 each; the
    // validity is two digits of month followed by two of year.
    DBNDocto->setMaxLength(16);
    DBCompl = new QLineEdit(novo);
    DBCompl->setMaxLength(4);
    DBVal = new QLineEdit(novo);
    DBVal->setMaxLength(4);
    DBVal->setToolTip(QStringLiteral("Preencha a validade no formato MMAA"));
    auto* fn = new QFormLayout(novo);
    auto* fpgRow = new QHBoxLayout;
    fpgRow->addWidget(DBFPG);
    fpgRow->addWidget(LblNomeFpg);
    fn->addRow(QStringLiteral("Forma Pagto"), fpgRow);
    fn->addRow(QStringLiteral("Parcelas"), DBParc);
    fn->addRow(QStringLiteral("Docto"), DBNDocto);
    fn->addRow(QStringLiteral("Compl"), DBCompl);
    fn->addRow(QStringLiteral("Val"), DBVal);
    auto* l = new QVBoxLayout(content());
    l->addWidget(atual);
    l->addWidget(novo);
    BtnOK->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Sair"));

    connect(BtnPesq, &QToolButton::clicked, this, &TFrmTrocaFPG::BtnPesqClick);
    connect(DBFPG, &QComboBox::currentIndexChanged, this,
            [this](int i) { LblNomeFpg->setText(DBFPG->itemData(i, Qt::ToolTipRole).toString()); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
}

TFrmTrocaFPG::~TFrmTrocaFPG() = default;

bool TFrmTrocaFPG::eventFilter(QObject* obj, QEvent* e) {
    // Enter in the order number searches; elsewhere it moves on as in every dialog.
    if (obj == Pedido && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BtnPesqClick();
            // Returning true consumes the key, so the dialog does not also act on it.
            return true;
        }
    }
    return TFrmPerg::eventFilter(obj, e);
}

void TFrmTrocaFPG::BtnPesqClick() {
    const QString typed = Pedido->text().trimmed();
    // A blank number returns before m_nped is reset, so the order from the previous search stays
    // selected.
    if (typed.isEmpty()) return;
    bool ok = false;
    const qint64 nsite = typed.toLongLong(&ok);
    m_nped = 0;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nped, cliforn, fpg, parc, vlped, autoriza FROM ctrped WHERE nsite = :n ORDER BY nped"));
    // Text that does not parse as a number is looked up as -1. When several orders share the site
    // number, the first by nped is taken.
    q.bind(QStringLiteral(":n"), ok ? nsite : -1).exec();
    if (!q.next()) {
        q.finish();
        core::showMessage(this, core::MsgIcon::Warning, kTrocaCaption, QStringLiteral("Não existe pedido do site com este número"));
        return;
    }
    // A non-blank autoriza marks the order as authorised or received. Such an order is refused,
    // and m_nped stays 0.
    if (!q.str("autoriza").trimmed().isEmpty()) {
        q.finish();
        core::showMessage(this, core::MsgIcon::Warning, kTrocaCaption,
                          QStringLiteral("Este pedido já foi autorizado/recebido e não pode ser alterado"));
        return;
    }
    m_nped = q.toInt("nped");
    const QString cli = q.str("cliforn"), fpg = q.str("fpg");
    LblParc->setText(q.str("parc"));
    // Shows the value in Brazilian format with two decimals, so 1234.5 becomes 1.234,50.
    LblValor->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q.money("vlped").toDouble(), 'f', 2));
    q.finish();
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), cli);
    // A customer code with no matching customer row leaves the name blank, and BtnOKClick then
    // refuses to go on.
    LblCliente->setText(party ? party->nome : QString());
    LblFpg->setText(fpg + QStringLiteral(" ") +
                    m_ctx.db().scalar(QStringLiteral("SELECT nome FROM fpg WHERE codigo = :c"), {{QStringLiteral(":c"), fpg}}).toString());
    DBFPG->setFocus();
}

bool TFrmTrocaFPG::BtnOKClick() {
    const QString fpg = DBFPG->currentData().toString();
    if (m_nped == 0 || LblCliente->text().isEmpty() || fpg.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kTrocaCaption, QStringLiteral("Preencha os campos antes de continuar"));
        return false;
    }
    SiteOrderAuthoriser a(m_ctx, *m_ui);
    // The order found by the search is the one changed, whatever the number field holds now.
    if (!a.TrocarPagamento(m_nped, fpg, DBParc->value(), DBNDocto->text(), DBCompl->text(), DBVal->text())) {
        // On failure the authoriser's message is shown and the form keeps its values, so the user
        // can correct them and try again.
        core::showMessage(this, core::MsgIcon::Warning, kTrocaCaption, a.message);
        return false;
    }
    clear();
    return true;
}

// Resets everything the search and the user filled in, including m_nped, so the next change needs
// a new search.
void TFrmTrocaFPG::clear() {
    m_nped = 0;
    for (QLabel* l : {LblCliente, LblFpg, LblParc, LblNomeFpg}) l->clear();
    LblValor->setText(QStringLiteral("0,00"));
    DBFPG->setCurrentIndex(0);
    DBParc->setValue(1);
    for (QLineEdit* e : {DBNDocto, DBCompl, DBVal, Pedido}) e->clear();
    Pedido->setFocus();
}

}  // namespace zc::web
