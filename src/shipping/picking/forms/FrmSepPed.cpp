/*
 * Separates the goods of one order, or of a customer's or branch's open orders, by scanning
 * products and their quantities. OrderSeparation m_sep holds the loaded order or party, the
 * running totals and the mode, and every check is delegated to it. The form only shows its
 * refusals and mirrors its state. The flow is: BtnPedCliClick loads, BtnIncluirClick adds one
 * product line per scan, and BtnOKClick may invoice and then clears the screen. Including requires
 * a load first. Switching between Cliente and Filial mode discards whatever was loaded.
 */
#include "shipping/picking/forms/FrmSepPed.h"

#include "core/AppContext.h"
#include "core/ProductLookups.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::shipping {

TFrmSepPed::TFrmSepPed(core::AppContext& ctx, InvoiceHook invoice, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_invoice(std::move(invoice)), m_sep(ctx) {
    setObjectName(QStringLiteral("FrmSepPed"));
    setWindowTitle(QStringLiteral("Expedição"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("Separação por Pedido"), this));
    TipoCliente = new QRadioButton(QStringLiteral("Cliente"), this);
    TipoCliente->setObjectName(QStringLiteral("TipoCliente"));
    TipoFilial = new QRadioButton(QStringLiteral("Filial"), this);
    TipoFilial->setObjectName(QStringLiteral("TipoFilial"));
    TipoCliente->setChecked(true);
    // The branch mode is offered only where the system row says the company serves branches.
    const QString obs = ctx.db().scalar(QStringLiteral("SELECT obs FROM base")).toString();
    // The mode choice depends on the fourth character of obs; a shorter obs hides both buttons,
    // and the form then stays in Cliente mode.
    const bool modes = obs.size() >= 4 && (obs[3] == u'M' || obs[3] == u'F');
    TipoCliente->setVisible(modes);
    TipoFilial->setVisible(modes);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(TipoCliente);
    tipo->addWidget(TipoFilial);
    main->addLayout(tipo);
    auto* top = new QHBoxLayout;
    Nped = new QLineEdit(this);
    Nped->setObjectName(QStringLiteral("Nped"));
    // The order box takes only whole numbers from 0 to 999999999.
    Nped->setValidator(new QIntValidator(0, 999999999, Nped));
    EdtCF = new QLineEdit(this);
    EdtCF->setObjectName(QStringLiteral("EdtCF"));
    BtnPedCli = new QPushButton(QStringLiteral("&Buscar"), this);
    BtnPedCli->setObjectName(QStringLiteral("BtnPedCli"));
    top->addWidget(new QLabel(QStringLiteral("Pedido:"), this));
    top->addWidget(Nped);
    top->addWidget(new QLabel(QStringLiteral("Cliente/Filial:"), this));
    top->addWidget(EdtCF);
    top->addWidget(BtnPedCli);
    main->addLayout(top);
    LblNome = new QLabel(this);
    LblNome->setObjectName(QStringLiteral("LblNome"));
    LblVendedor = new QLabel(this);
    LblVendedor->setObjectName(QStringLiteral("LblVendedor"));
    main->addWidget(LblNome);
    main->addWidget(LblVendedor);
    auto* form = new QFormLayout;
    Produto = new ProductBoxes(ctx, this, form);
    EdtQtde = new QLineEdit(QStringLiteral("1"), this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    // The quantity box also accepts negative numbers, which are passed to m_sep.include with their
    // sign.
    EdtQtde->setValidator(new QIntValidator(-99999, 99999, EdtQtde));
    form->addRow(QStringLiteral("Qtde:"), EdtQtde);
    main->addLayout(form);
    auto* totals = new QHBoxLayout;
    // Creates a total label starting at "0", names it for lookup and adds it to the totals row.
    auto total = [this, totals](const char* name) {
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QLatin1String(name));
        totals->addWidget(l);
        return l;
    };
    totals->addWidget(new QLabel(QStringLiteral("Qt Pedido:"), this));
    LblQtPedido = total("LblQtPedido");
    totals->addWidget(new QLabel(QStringLiteral("Separado:"), this));
    LblSeparado = total("LblSeparado");
    totals->addWidget(new QLabel(QStringLiteral("Bx/Vendido:"), this));
    LblBaixa = total("LblBaixa");
    totals->addWidget(new QLabel(QStringLiteral("Qt Atual:"), this));
    LblAtual = total("LblAtual");
    main->addLayout(totals);
    Grid = new QTableWidget(0, 5, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("ISBN"), QStringLiteral("Editora"), QStringLiteral("Título"),
                                     QStringLiteral("Qtde")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    main->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    BtnIncluir = new QPushButton(QStringLiteral("&Incluir"), this);
    BtnIncluir->setObjectName(QStringLiteral("BtnIncluir"));
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnSair = new QPushButton(QStringLiteral("&Sair"), this);
    for (QPushButton* b : {BtnIncluir, BtnOK, BtnSair}) buttons->addWidget(b);
    main->addLayout(buttons);

    // Every switch of mode sets it on m_sep and then clears the screen, so a loaded order or party
    // from the other mode never stays on screen.
    connect(TipoFilial, &QRadioButton::toggled, this, [this](bool on) {
        m_sep.setMode(on ? OrderSeparation::Mode::Filial : OrderSeparation::Mode::Cliente);
        resetScreen();
    });
    // Enter on an empty order box does nothing, while Enter in the customer box always searches;
    // BtnPedCliClick itself returns when both boxes are empty.
    connect(Nped, &QLineEdit::returnPressed, this, [this] {
        if (!Nped->text().trimmed().isEmpty()) BtnPedCliClick();
    });
    connect(EdtCF, &QLineEdit::returnPressed, this, &TFrmSepPed::BtnPedCliClick);
    connect(BtnPedCli, &QPushButton::clicked, this, &TFrmSepPed::BtnPedCliClick);
    connect(Produto, &ProductBoxes::found, this, [this] {
        EdtQtde->setFocus();
        EdtQtde->selectAll();
    });
    connect(EdtQtde, &QLineEdit::returnPressed, this, &TFrmSepPed::BtnIncluirClick);
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmSepPed::BtnIncluirClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmSepPed::BtnOKClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    NoDefaultButtons(this);
}

void TFrmSepPed::showTotals() {
    const OrderSeparation::Header& h = m_sep.header();
    LblNome->setText(h.nome);
    LblVendedor->setText(h.vendedor);
    LblQtPedido->setText(QString::number(h.qtde));
    LblSeparado->setText(QString::number(h.qtsep));
    LblBaixa->setText(QString::number(h.qtbaixa));
    // LblAtual shows the quantity included in this session, as m_sep counts it, rather than a
    // header total.
    LblAtual->setText(QString::number(m_sep.included()));
}

void TFrmSepPed::BtnPedCliClick() {
    QString refusal;
    const int nped = Nped->text().trimmed().toInt();
    // A positive order number wins over the customer box: with Nped "0" and EdtCF filled, the
    // party is loaded instead. After a party load, Nped is set to "0" so the next search also goes
    // by party.
    if (!Nped->text().trimmed().isEmpty() && nped > 0) {
        refusal = m_sep.loadOrder(nped);
    } else if (!EdtCF->text().trimmed().isEmpty()) {
        refusal = m_sep.loadParty(EdtCF->text().trimmed());
        if (refusal.isEmpty()) Nped->setText(QStringLiteral("0"));
    } else {
        return;
    }
    if (!refusal.isEmpty()) {
        Refuse(this, refusal);
        return;
    }
    // After a successful load, the customer box shows the loaded header's code, and the grid of
    // included items starts empty.
    EdtCF->setText(m_sep.header().cliforn);
    Grid->setRowCount(0);
    showTotals();
    Produto->EdtCod->setFocus();
}

void TFrmSepPed::addToGrid(int q) {
    // BtnIncluirClick has already required a product code and title, and it is that product that
    // is dereferenced here.
    const auto& p = *Produto->product();
    for (int r = 0; r < Grid->rowCount(); ++r) {
        // Rows are matched on the code in column 0, so scanning the same product with 2 and then 3
        // leaves one row with 5; a negative quantity lowers the row.
        if (Grid->item(r, 0)->text() != p.nbook) continue;
        Grid->item(r, 4)->setText(QString::number(Grid->item(r, 4)->text().toInt() + q));
        return;
    }
    const int r = Grid->rowCount();
    Grid->insertRow(r);
    const QStringList cells{p.nbook, p.isbn1, p.publisher, core::ProductDisplayLine(m_ctx, p.author, p.title, p.edition, p.ano), QString::number(q)};
    for (int c = 0; c < cells.size(); ++c) Grid->setItem(r, c, new QTableWidgetItem(cells[c]));
}

void TFrmSepPed::BtnIncluirClick() {
    // Including requires a loaded order or party, and the focus goes back to the order box to get
    // one.
    if (!m_sep.loaded()) {
        Refuse(this, kMsgSelecionePedidoCliente);
        Nped->setFocus();
        return;
    }
    if (Produto->code().isEmpty() || Produto->title().isEmpty()) {
        Refuse(this, kMsgSelecioneProduto);
        return;
    }
    // A blank or invalid quantity becomes 0, and m_sep.include decides whether to accept it; the
    // grid and totals change only when it returns no refusal.
    const int q = EdtQtde->text().trimmed().toInt();
    const QString refusal = m_sep.include(Produto->code(), q);
    if (!refusal.isEmpty()) {
        Refuse(this, refusal);
        return;
    }
    addToGrid(q);
    showTotals();
    // After each accepted scan, the product is cleared and the quantity is reset to 1 for the next
    // one.
    LimpaIt();
}

void TFrmSepPed::LimpaIt() {
    Produto->clear();
    EdtQtde->setText(QStringLiteral("1"));
    Produto->EdtCod->setFocus();
}

void TFrmSepPed::Faturar() {
    QString refusal;
    // When mayInvoice fails with an empty refusal, the method returns without any message.
    if (!m_sep.mayInvoice(&refusal)) {
        if (!refusal.isEmpty()) core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), refusal);
        return;
    }
    if (!core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Todos os itens do pedido foram separados.\rDeseja faturar agora?"))) return;
    const OrderSeparation::Header& h = m_sep.header();
    // The invoice is started through the injected hook with the "SepPed" tag and the header's
    // customer, qtbaixa, order and nsite.
    InvoiceQuote(m_ctx, m_invoice, QStringLiteral("SepPed"), h.cliforn, h.qtbaixa, h.nped, h.nsite);
}

void TFrmSepPed::BtnOKClick() {
    // Invoicing is offered only with something loaded and the company's fatConf flag off. The
    // screen is cleared in every case.
    if (m_sep.loaded() && !ReadCompanyFlags(m_ctx).fatConf) Faturar();
    resetScreen();
}

void TFrmSepPed::resetScreen() {
    // The mode is read before m_sep.reset and set again afterwards, so m_sep keeps the mode that
    // the radio buttons show.
    const OrderSeparation::Mode mode = m_sep.mode();
    m_sep.reset();
    m_sep.setMode(mode);
    Nped->setText(QStringLiteral("0"));
    EdtCF->clear();
    LblNome->clear();
    LblVendedor->clear();
    for (QLabel* l : {LblQtPedido, LblSeparado, LblBaixa, LblAtual}) l->setText(QStringLiteral("0"));
    Grid->setRowCount(0);
    Nped->setFocus();
    Nped->selectAll();
}

// Runs the separation form modally, passing on the invoice hook.
void OpenOrderSeparation(core::AppContext& ctx, QWidget* parent, InvoiceHook invoice) {
    TFrmSepPed f(ctx, std::move(invoice), parent);
    f.exec();
}

}  // namespace zc::shipping
