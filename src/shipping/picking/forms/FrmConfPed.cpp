/*
 * Conference of one order: the user loads an order number, then enters products with quantities,
 * and each entry is validated and recorded by the OrderConference member, which holds the loaded
 * order between calls. The grid mirrors the quantity conferred per product and the total labels
 * are refilled from that member's header after every change. OK asks the member to finish; on
 * success branch orders only get a notice, others are offered invoicing through the InvoiceHook,
 * and the screen is reset either way. Including and finishing both refuse or return early until an
 * order is loaded.
 */
#include "shipping/picking/forms/FrmConfPed.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::shipping {

TFrmConfPed::TFrmConfPed(core::AppContext& ctx, InvoiceHook invoice, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_invoice(std::move(invoice)), m_conf(ctx) {
    setObjectName(QStringLiteral("FrmConfPed"));
    setWindowTitle(QStringLiteral("Expedição"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(new QLabel(QStringLiteral("Conferência de Pedido"), this));
    auto* top = new QHBoxLayout;
    Nped = new QLineEdit(this);
    Nped->setObjectName(QStringLiteral("Nped"));
    // The range keeps the typed number within int, so the toInt in BtnPedCliClick cannot overflow.
    Nped->setValidator(new QIntValidator(0, 999999999, Nped));
    BtnPedCli = new QPushButton(QStringLiteral("&Buscar"), this);
    BtnPedCli->setObjectName(QStringLiteral("BtnPedCli"));
    top->addWidget(new QLabel(QStringLiteral("Pedido:"), this));
    top->addWidget(Nped);
    top->addWidget(BtnPedCli);
    main->addLayout(top);
    auto label = [this, main](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        main->addWidget(l);
        return l;
    };
    LblCliente = label("LblCliente");
    LblVendedor = label("LblVendedor");
    LblValor = label("LblValor");
    auto* form = new QFormLayout;
    Produto = new ProductBoxes(ctx, this, form);
    EdtQtde = new QLineEdit(QStringLiteral("1"), this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    // Negative quantities pass the validator; whether they are accepted is left to
    // OrderConference::include.
    EdtQtde->setValidator(new QIntValidator(-99999, 99999, EdtQtde));
    form->addRow(QStringLiteral("Qtde:"), EdtQtde);
    main->addLayout(form);
    auto* totals = new QHBoxLayout;
    auto total = [this, totals](const QString& caption, const char* name) {
        totals->addWidget(new QLabel(caption, this));
        auto* l = new QLabel(QStringLiteral("0"), this);
        l->setObjectName(QLatin1String(name));
        totals->addWidget(l);
        return l;
    };
    LblQtPedido = total(QStringLiteral("Qt Pedido:"), "LblQtPedido");
    LblBaixa = total(QStringLiteral("Bx/Vendido:"), "LblBaixa");
    LblSeparado = total(QStringLiteral("Separado:"), "LblSeparado");
    LblConferido = total(QStringLiteral("Conferido:"), "LblConferido");
    main->addLayout(totals);
    // Column order must match the cell list built in BtnIncluirClick: column 0 holds the product
    // code used to find existing rows and column 4 the quantity.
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

    connect(Nped, &QLineEdit::returnPressed, this, &TFrmConfPed::BtnPedCliClick);
    connect(BtnPedCli, &QPushButton::clicked, this, &TFrmConfPed::BtnPedCliClick);
    // Once a product is found, focus moves to the quantity so Enter there (wired below) includes
    // it straight away.
    connect(Produto, &ProductBoxes::found, this, [this] {
        EdtQtde->setFocus();
        EdtQtde->selectAll();
    });
    connect(EdtQtde, &QLineEdit::returnPressed, this, &TFrmConfPed::BtnIncluirClick);
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmConfPed::BtnIncluirClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmConfPed::BtnOKClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    NoDefaultButtons(this);
}

void TFrmConfPed::showTotals() {
    const OrderConference::Header& h = m_conf.header();
    // With no customer loaded, for instance after resetScreen, the label is left blank instead of
    // showing a bare " - ".
    LblCliente->setText(h.cliforn.isEmpty() ? QString() : h.cliforn + QStringLiteral(" - ") + h.nome);
    LblVendedor->setText(h.vendedor);
    // The order value appears only for a loaded order and uses Brazilian formatting, e.g. 1234.5
    // shows as "1.234,50".
    LblValor->setText(h.nped > 0 ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(h.vlped, 'f', 2) : QString());
    LblQtPedido->setText(QString::number(h.qtde));
    LblBaixa->setText(QString::number(h.qtbaixa));
    LblSeparado->setText(QString::number(h.qtsep));
    LblConferido->setText(QString::number(m_conf.conferredTotal()));
}

void TFrmConfPed::BtnPedCliClick() {
    const int nped = Nped->text().trimmed().toInt();
    // Blank or zero text gives 0 and is ignored silently.
    if (nped <= 0) return;
    // load receives a callback so it can put yes/no questions to the user; a non-empty return is a
    // refusal message to show.
    const QString refusal = m_conf.load(nped, [this](const QString& q) { return core::askYesNo(this, QStringLiteral("Atenção!"), q); });
    if (!refusal.isEmpty()) {
        Refuse(this, refusal);
        return;
    }
    // Even without a refusal the order may not be loaded, for example when the user answered no,
    // so the screen is left untouched.
    if (!m_conf.loaded()) return;
    Grid->setRowCount(0);
    showTotals();
    Produto->EdtCod->setFocus();
}

// Builds the grid's title text from company flags, read on every call: with flag "A" and a known
// author, title and author are joined, title first when the order flag is "T". Example: "Dom
// Casmurro", author "Machado", order "T", edition "2", year "2010" give "Dom Casmurro - Machado 2
// Ed 2010"; without an edition it would end "Machado 2010".
QString TFrmConfPed::description(const core::ProductSearchRow& p) const {
    const CompanyFlags f = ReadCompanyFlags(m_ctx);
    QString t = p.title;
    if (f.descricaoPed == QLatin1String("A") && !p.author.trimmed().isEmpty())
        t = f.ordemPed == QLatin1String("T") ? p.title + QStringLiteral(" - ") + p.author : p.author + QStringLiteral(" - ") + p.title;
    if (!p.edition.trimmed().isEmpty()) return t + QLatin1Char(' ') + p.edition + QStringLiteral(" Ed ") + p.ano;
    return t + QLatin1Char(' ') + p.ano;
}

void TFrmConfPed::BtnIncluirClick() {
    if (!m_conf.loaded()) {
        Refuse(this, kMsgSelecionePedido);
        Nped->setFocus();
        return;
    }
    // Both code and title are required so that product() below refers to a resolved product.
    if (Produto->code().isEmpty() || Produto->title().isEmpty()) {
        Refuse(this, QStringLiteral("Selecione o produto"));
        return;
    }
    const int q = EdtQtde->text().trimmed().toInt();
    // The conference state is updated first; on refusal the grid and totals stay exactly as they
    // were.
    const QString refusal = m_conf.include(Produto->code(), q);
    if (!refusal.isEmpty()) {
        Refuse(this, refusal);
        return;
    }
    const core::ProductSearchRow& p = *Produto->product();
    bool found = false;
    // A product already in the grid gets the accumulated quantity from conferred(), not the
    // quantity just typed, so two entries of 2 show 4; the loop stops at the first match.
    for (int r = 0; r < Grid->rowCount() && !found; ++r) {
        if (Grid->item(r, 0)->text() != p.nbook) continue;
        Grid->item(r, 4)->setText(QString::number(m_conf.conferred().value(p.nbook)));
        found = true;
    }
    // A new product gets a row showing the quantity of this first entry.
    if (!found) {
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        const QStringList cells{p.nbook, p.isbn1, p.publisher, description(p), QString::number(q)};
        for (int c = 0; c < cells.size(); ++c) Grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    showTotals();
    // Clears the product, restores quantity 1 and returns focus to the code box for the next item.
    LimpaIt();
}

void TFrmConfPed::LimpaIt() {
    Produto->clear();
    EdtQtde->setText(QStringLiteral("1"));
    Produto->EdtCod->setFocus();
}

void TFrmConfPed::BtnOKClick() {
    if (!m_conf.loaded()) return;
    const OrderConference::FinishResult r = m_conf.finish();
    // On any outcome other than Conferred the message is shown and the totals refreshed, and the
    // order stays loaded so the user can carry on conferring.
    if (r.outcome != OrderConference::Outcome::Conferred) {
        Refuse(this, r.message);
        showTotals();
        return;
    }
    // Taken by value, so the invoicing call below works from its own copy of the header.
    const OrderConference::Header h = m_conf.header();
    if (h.branchOrder) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção"), QStringLiteral("Pedido Conferido"));
    } else if (core::askYesNo(this, QStringLiteral("Atenção"), QStringLiteral("Pedido Conferido. Faturar agora?"))) {
        // The order is invoiced through the hook, tagged with "ConfPed", using the order's
        // customer, quantity sold, order number and site number.
        InvoiceQuote(m_ctx, m_invoice, QStringLiteral("ConfPed"), h.cliforn, h.qtbaixa, h.nped, h.nsite);
    }
    // Reached after the notice or after either answer to the invoicing question, so the screen is
    // always cleared after a successful conference.
    resetScreen();
}

void TFrmConfPed::resetScreen() {
    m_conf.reset();
    // "0" is selected so that the next order number typed replaces it.
    Nped->setText(QStringLiteral("0"));
    Grid->setRowCount(0);
    showTotals();
    Nped->setFocus();
    Nped->selectAll();
}

// Modal and stack-owned, so the conference state lives only while the dialog is open.
void OpenOrderConference(core::AppContext& ctx, QWidget* parent, InvoiceHook invoice) {
    TFrmConfPed f(ctx, std::move(invoice), parent);
    f.exec();
}

}  // namespace zc::shipping
