/*
 * Separates goods product by product within the open picking list, whose number m_sep.list()
 * appears in the title. Finding a product runs search, which loads the order lines waiting for it
 * into ProductSeparation m_sep. The form then shows one line at a time; << and > move through
 * them, and BtnOKClick separates the typed quantity from the shown line. The line cursor and the
 * list state live in m_sep, and the form only mirrors them. Users with the admin right can close
 * the list by typing its number, which ends the dialog.
 */
#include "shipping/picking/forms/FrmSepProd.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QIntValidator>
#include <QVBoxLayout>

namespace zc::shipping {

TFrmSepProd::TFrmSepProd(core::AppContext& ctx, InvoiceHook invoice, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_invoice(std::move(invoice)), m_sep(ctx) {
    setObjectName(QStringLiteral("FrmSepProd"));
    setWindowTitle(QStringLiteral("Expedição"));
    auto* main = new QVBoxLayout(this);
    // The list number is read once, when the form is built.
    LblTitulo = new QLabel(QStringLiteral("Separação de Produtos - Apanha: %1").arg(m_sep.list()), this);
    LblTitulo->setObjectName(QStringLiteral("LblTitulo"));
    main->addWidget(LblTitulo);
    auto* form = new QFormLayout;
    Produto = new ProductBoxes(ctx, this, form);
    main->addLayout(form);
    auto label = [this, main](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        main->addWidget(l);
        return l;
    };
    LblCliente = label("LblCliente", QStringLiteral("Cliente:"));
    LblVendedor = label("LblVendedor", QStringLiteral("Vendedor:"));
    LblPedido = label("LblPedido", QStringLiteral("Pedido:"));
    LblData = label("LblData", QStringLiteral("Data:"));
    LblQtde = label("LblQtde", QStringLiteral("Qtde Ped:"));
    LblSeparada = label("LblSeparada", QStringLiteral("Separada:"));
    LblEntregue = label("LblEntregue", QStringLiteral("Entregue:"));
    auto* qrow = new QHBoxLayout;
    QtSep = new QLineEdit(QStringLiteral("1"), this);
    QtSep->setObjectName(QStringLiteral("QtSep"));
    QtSep->setValidator(new QIntValidator(-99999, 99999, QtSep));
    BtnOK = new QPushButton(QStringLiteral("&Separar"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnPrimPed = new QPushButton(QStringLiteral("<<"), this);
    BtnPrimPed->setObjectName(QStringLiteral("BtnPrimPed"));
    BtnProximo = new QPushButton(QStringLiteral(">"), this);
    BtnProximo->setObjectName(QStringLiteral("BtnProximo"));
    BtnPrimPed->setEnabled(false);
    BtnProximo->setEnabled(false);
    qrow->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    for (QWidget* w : std::initializer_list<QWidget*>{QtSep, BtnOK, BtnPrimPed, BtnProximo}) qrow->addWidget(w);
    main->addLayout(qrow);
    auto* frow = new QHBoxLayout;
    BtnFechaAp = new QPushButton(QStringLiteral("&Fecha Apanha"), this);
    BtnFechaAp->setObjectName(QStringLiteral("BtnFechaAp"));
    // Only users with the admin picking right can close a list.
    BtnFechaAp->setEnabled(ReadPickingRights(ctx).admin);
    LblFecha = new QLabel(QStringLiteral("Apanha a ser fechada:"), this);
    NFechaApanha = new QLineEdit(this);
    NFechaApanha->setObjectName(QStringLiteral("NFechaApanha"));
    LblFecha->setVisible(false);
    NFechaApanha->setVisible(false);
    BtnSair = new QPushButton(QStringLiteral("Sai&r"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnFechaAp, LblFecha, NFechaApanha, BtnSair}) frow->addWidget(w);
    main->addLayout(frow);

    // Every product found by the product boxes triggers a new search, replacing any line being
    // shown.
    connect(Produto, &ProductBoxes::found, this, [this] { search(); });
    connect(QtSep, &QLineEdit::returnPressed, this, &TFrmSepProd::BtnOKClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmSepProd::BtnOKClick);
    connect(BtnPrimPed, &QPushButton::clicked, this, &TFrmSepProd::BtnPrimPedClick);
    connect(BtnProximo, &QPushButton::clicked, this, &TFrmSepProd::BtnProximoClick);
    connect(BtnFechaAp, &QPushButton::clicked, this, &TFrmSepProd::BtnFechaApClick);
    // Enter in the number box, or leaving it, closes the list.
    connect(NFechaApanha, &QLineEdit::editingFinished, this, [this] {
        // The box is hidden except after BtnFechaApClick, and the check keeps a finished edit from
        // closing a list while the box is hidden.
        if (NFechaApanha->isVisible()) closeTyped();
    });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    NoDefaultButtons(this);
}

void TFrmSepProd::search() {
    if (Produto->code().isEmpty() || Produto->title().isEmpty()) return;
    // NoneWaiting and AlreadySeparated both warn and clear the form; Shown displays the current
    // line.
    switch (m_sep.load(Produto->code())) {
    case ProductSeparation::LoadOutcome::NoneWaiting:
        Warn(this, kMsgSemPedidosProduto);
        LimpaCampos();
        return;
    case ProductSeparation::LoadOutcome::AlreadySeparated:
        Warn(this, kMsgItemJaSeparado);
        LimpaCampos();
        return;
    case ProductSeparation::LoadOutcome::Shown:
        MostraPedido();
        return;
    }
}

void TFrmSepProd::MostraPedido() {
    const ShownOrderLine& l = m_sep.line();
    LblCliente->setText((l.branchOrder ? QStringLiteral("Filial: ") : QStringLiteral("Cliente: ")) + l.cliforn + QLatin1Char(' ') + l.nomecli);
    LblVendedor->setText(QStringLiteral("Vendedor: ") + l.vendedor);
    LblPedido->setText(QStringLiteral("Pedido: %1").arg(l.nped));
    LblData->setText(QStringLiteral("Data: ") + l.dtped.toString(QStringLiteral("dd/MM/yy")));
    LblQtde->setText(QStringLiteral("Qtde Ped: %1").arg(l.qtde));
    LblSeparada->setText(QStringLiteral("Separada: %1").arg(l.qtsep));
    LblEntregue->setText(QStringLiteral("Entregue: %1").arg(l.qtbaixa));
    // > stays enabled while the cursor is before the last line: at position 2 of 3 it is on, and
    // at 3 of 3 it is off.
    BtnProximo->setEnabled(m_sep.position() < m_sep.count());
    QtSep->setFocus();
    QtSep->selectAll();
}

void TFrmSepProd::LimpaCampos() {
    Produto->clear();
    // Clearing m_sep leaves no line, so BtnOKClick does nothing until the next product is found.
    m_sep.clear();
    LblCliente->setText(QStringLiteral("Cliente:"));
    LblPedido->setText(QStringLiteral("Pedido:"));
    LblData->setText(QStringLiteral("Data:"));
    LblQtde->setText(QStringLiteral("Qtde Ped:"));
    LblSeparada->setText(QStringLiteral("Separada:"));
    LblEntregue->setText(QStringLiteral("Entregue:"));
    BtnPrimPed->setEnabled(false);
    BtnProximo->setEnabled(false);
}

void TFrmSepProd::BtnPrimPedClick() {
    // If there is no first line, the form stays as it is.
    if (!m_sep.first()) return;
    MostraPedido();
    BtnPrimPed->setEnabled(false);
    BtnProximo->setEnabled(true);
}

void TFrmSepProd::BtnProximoClick() {
    // When there is no next line, the current line is shown again with a warning, and the buttons
    // are left as they were.
    if (!m_sep.next()) {
        MostraPedido();
        Warn(this, kMsgSemOutrosPedidos);
        return;
    }
    MostraPedido();
    BtnPrimPed->setEnabled(true);
}

void TFrmSepProd::BtnOKClick() {
    if (!m_sep.hasLine()) return;
    // The button is off while separate runs and is turned back on before any message is shown.
    BtnOK->setEnabled(false);
    // The shown line is copied before separate, so the branch check and the invoice use the order
    // as it was displayed, whatever separate leaves in m_sep.
    const ShownOrderLine line = m_sep.line();
    const ProductSeparation::SeparateResult r = m_sep.separate(QtSep->text().trimmed().toInt());
    BtnOK->setEnabled(true);
    if (!r.done) {
        Warn(this, r.message);
        return;
    }
    // Three endings: a completed order clears the form after a warning (branch) or an invoice
    // offer (customer); an incomplete one clears when expedOnline is off, and otherwise the line
    // is shown again with its new totals.
    if (r.orderComplete) {
        if (line.branchOrder)
            Warn(this, kMsgFilialSeparada);
        else if (core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Todos os itens do pedido foram separados.\rDeseja faturar agora?")))
            InvoiceQuote(m_ctx, m_invoice, QStringLiteral("SepProd"), line.cliforn, 0, line.nped, line.nsite);
        LimpaCampos();
    } else if (!ReadCompanyFlags(m_ctx).expedOnline) {
        LimpaCampos();
    } else {
        MostraPedido();
    }
    QtSep->setText(QStringLiteral("1"));
    Produto->EdtCod->setFocus();
}

void TFrmSepProd::BtnFechaApClick() {
    // A list number of 0 or less means there is no open list to close.
    if (m_sep.list() <= 0) {
        Warn(this, kMsgSemApanhaParaFechar);
        return;
    }
    LblFecha->setVisible(true);
    NFechaApanha->setVisible(true);
    NFechaApanha->setFocus();
}

void TFrmSepProd::closeTyped() {
    // The typed number is converted with toInt, so text that is not a number becomes 0. The
    // result's message is shown in either case.
    const ProductSeparation::CloseResult r = m_sep.closeList(NFechaApanha->text().trimmed().toInt());
    Warn(this, r.message);
    if (!r.closed) {
        LblFecha->setVisible(false);
        NFechaApanha->setVisible(false);
        return;
    }
    // A closed list ends the dialog with accept. A refusal hides the number box again.
    accept();
}

void OpenProductSeparation(core::AppContext& ctx, QWidget* parent, InvoiceHook invoice) {
    TFrmSepProd f(ctx, std::move(invoice), parent);
    // Without an open picking list, the form is built but not shown, and only a warning is given.
    if (!f.hasList()) {
        Warn(parent, kMsgSemApanhaAberta);
        return;
    }
    f.exec();
}

}  // namespace zc::shipping
