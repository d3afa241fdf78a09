/*
 * Shows a dialog that lists this branch's invoices for a date period and acts on the selected one.
 * It can open the invoice form to add, change or view, delete an invoice, or turn it into a sale
 * order through the order form. After each action Filtrar reloads the grid and positionOn moves
 * the cursor to the invoice concerned. Session fields such as vNPED are set before the other forms
 * open, and vNPED goes back to 0 when they return and when this dialog closes. Sold invoices can't
 * be changed, deleted or sold again.
 */
#include "commercial/forms/FrmEdInv.h"

#include "commercial/CommercialInvoices.h"
#include "commercial/forms/FrmVInvoic.h"
#include "core/AppContext.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderEngine.h"
#include "orders/forms/FrmPed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zc::commercial {

namespace {
// Without auto-default, pressing Enter in a filter edit does not trigger the button.
QPushButton* browserButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TFrmEdInv::TFrmEdInv(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmEdInv"));
    setWindowTitle(QStringLiteral("Invoices"));
    resize(820, 520);
    auto* root = new QVBoxLayout(this);
    auto* filtro = new QHBoxLayout;
    EdtNum = new QLineEdit(this);
    EdtNum->setObjectName(QStringLiteral("EdtNum"));
    EdtInicio = new core::DateEdit(this);
    EdtInicio->setObjectName(QStringLiteral("EdtInicio"));
    EdtFim = new core::DateEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    EdtNome = new QLineEdit(this);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    BtnFiltrar = browserButton(this, "BtnFiltrar", QStringLiteral("&Filtrar"));
    filtro->addWidget(new QLabel(QStringLiteral("Nº"), this));
    filtro->addWidget(EdtNum);
    filtro->addWidget(new QLabel(QStringLiteral("Período"), this));
    filtro->addWidget(EdtInicio);
    filtro->addWidget(new QLabel(QStringLiteral("a"), this));
    filtro->addWidget(EdtFim);
    filtro->addWidget(new QLabel(QStringLiteral("Nome"), this));
    filtro->addWidget(EdtNome, 1);
    filtro->addWidget(BtnFiltrar);
    root->addLayout(filtro);
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    Grid->setColumns({report::col(QStringLiteral("nped"), QStringLiteral("Nº Ped"), 60).integer(),
                      report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                      report::col(QStringLiteral("dtped"), QStringLiteral("Data"), 70).date(),
                      report::col(QStringLiteral("moeda"), QStringLiteral("Moeda"), 60),
                      report::col(QStringLiteral("vlped"), QStringLiteral("Valor"), 90).money(),
                      report::col(QStringLiteral("npedvd"), QStringLiteral("Pedido"), 70).integer()});
    root->addWidget(Grid, 1);
    auto* bar = new QHBoxLayout;
    BtnIncluir = browserButton(this, "BtnIncluir", QStringLiteral("&Incluir"));
    BtnAlterar = browserButton(this, "BtnAlterar", QStringLiteral("&Alterar"));
    BtnExcluir = browserButton(this, "BtnExcluir", QStringLiteral("&Excluir"));
    BtnVisualizar = browserButton(this, "BtnVisualizar", QStringLiteral("&Visualizar"));
    BtnVenda = browserButton(this, "BtnVenda", QStringLiteral("Ve&nda"));
    BtnVenda->setToolTip(QStringLiteral("Cria Pedido de Venda a partir da invoice selecionada"));
    BtnSair = browserButton(this, "BtnSair", QStringLiteral("&Sair"));
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir, BtnVisualizar, BtnVenda}) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(BtnSair);
    root->addLayout(bar);

    // The default period is the last seven days up to the server date.
    const QDate today = ctx.clock().pegaData();
    EdtInicio->setDate(today.addDays(-7));
    EdtFim->setDate(today);
    // Only this connection passes true, so only the Filtrar button sends the name text as a
    // filter.
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { Filtrar(true); });
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmEdInv::Incluir);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmEdInv::Alterar);
    connect(Grid, &core::QueryGrid::activated, this, [this] { Alterar(); });
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmEdInv::Excluir);
    connect(BtnVisualizar, &QPushButton::clicked, this, &TFrmEdInv::Visualizar);
    connect(BtnVenda, &QPushButton::clicked, this, &TFrmEdInv::Venda);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Typing a number sorts by number and goes to it; typing a name sorts by name and goes to the first match.
    connect(EdtNum, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_byName) {
            m_byName = false;
            Filtrar();
        }
        positionOn(text.trimmed().toInt());
    });
    // Matches the first name starting with the typed text, ignoring case, in name order. With no
    // match the cursor stays where it was.
    connect(EdtNome, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_byName) {
            m_byName = true;
            Filtrar();
        }
        const report::RowSet& rows = Grid->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, QStringLiteral("nome")).toString().startsWith(text, Qt::CaseInsensitive)) {
                Grid->setCurrentRow(r);
                return;
            }
    });
    Filtrar();
}

bool TFrmEdInv::Filtrar(bool withName) {
    // If either date is empty or invalid, the grid is left as it was and the bad field gets focus.
    for (core::DateEdit* e : {EdtInicio, EdtFim})
        if (!e->isValid() || e->isEmpty()) {
            core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgDataInvalida);
            e->setFocus();
            return false;
        }
    InvoiceFilter f;
    f.from = EdtInicio->date();
    f.to = EdtFim->date();
    if (withName) f.name = EdtNome->text();
    f.byName = m_byName;
    Grid->setRows(FilterInvoices(m_ctx, f));
    // The first row is selected so that the buttons act on a row straight after a reload.
    if (Grid->rows().rowCount() > 0) Grid->setCurrentRow(0);
    return true;
}

int TFrmEdInv::currentNumber() const {
    const int r = Grid->currentRow();
    // 0 means no row; every action treats a number of 0 or less as nothing selected.
    return r < 0 ? 0 : Grid->rows().value(r, QStringLiteral("nped")).toInt();
}

bool TFrmEdInv::currentSold() const {
    const int r = Grid->currentRow();
    // This reads the grid as last loaded. Venda checks the database again before it builds a sale.
    return r >= 0 && Grid->rows().value(r, QStringLiteral("venda")).toString() == u"S";
}

// When the number is not listed, the cursor stays on the row Filtrar selected.
void TFrmEdInv::positionOn(int nped) {
    const report::RowSet& rows = Grid->rows();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, QStringLiteral("nped")).toInt() == nped) {
            Grid->setCurrentRow(r);
            return;
        }
}

void TFrmEdInv::Incluir() {
    m_ctx.session().vNPED = 0;
    TFrmVInvoic form(m_ctx, TFrmVInvoic::Mode::New, 0, this);
    form.exec();
    // The number the form reports is kept in the session and then used to select the new invoice
    // in the reloaded grid.
    m_ctx.session().vNPED = form.vNPED();
    Filtrar();
    positionOn(form.vNPED());
}

void TFrmEdInv::Alterar() {
    const int nped = currentNumber();
    if (nped <= 0) return;
    if (currentSold()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgAlterarVendida);
        return;
    }
    m_ctx.session().vNPED = nped;
    try {
        TFrmVInvoic form(m_ctx, TFrmVInvoic::Mode::Change, nped, this);
        form.exec();
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
    }
    Filtrar();
    positionOn(nped);
}

void TFrmEdInv::Visualizar() {
    const int nped = currentNumber();
    if (nped <= 0) return;
    m_ctx.session().vNPED = nped;
    try {
        TFrmVInvoic form(m_ctx, TFrmVInvoic::Mode::View, nped, this);
        form.exec();
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
    }
}

void TFrmEdInv::Excluir() {
    const int nped = currentNumber();
    if (nped <= 0) return;
    if (currentSold()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgExcluirVendida);
        return;
    }
    if (!core::askYesNo(this, QStringLiteral("Atenção"), kMsgConfirmaExclusao)) return;
    DeleteInvoice(m_ctx.db(), nped);
    Filtrar();
    // Moves to the next number if it is listed, otherwise the cursor stays on the first row.
    positionOn(nped + 1);
}

void TFrmEdInv::Venda() {
    const int nped = currentNumber();
    if (nped <= 0) return;
    if (currentSold()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgVendaGerada);
        return;
    }
    InvoiceHeader h;
    try {
        // The header is read again so that an invoice deleted or sold elsewhere since the list was
        // loaded is caught.
        h = LoadInvoice(m_ctx, nped).header;
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        Filtrar();
        return;
    }
    // Sold meanwhile at another workstation.
    if (h.sold()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgVendaGerada);
        Filtrar();
        return;
    }
    core::Session& s = m_ctx.session();
    // Puts the session in sale mode for a customer, with no order number yet, before the order
    // form is built.
    s.Op = QStringLiteral("Venda");
    s.vES = QStringLiteral("S");
    s.vTipoCF = QStringLiteral("CL");
    s.vNPED = 0;
    {
        // The block ends the order form's life before the session is reset and the list reloaded.
        orders::TFrmPed form(m_ctx, this);
        form.vDtEmissao = m_ctx.clock().pegaData();
        form.vCF = h.CLIFORN;
        form.LblNPed->setText(QStringLiteral("GERAR"));
        bool ready = true;
        try {
            FillSaleHeader(m_ctx, form.engine(), h);
        } catch (const std::exception&) {
            core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgErroCabecalho);
            ready = false;
        }
        // Lines go in only after the customer check passes. If the header failed or the check
        // fails, the form is never shown.
        if (ready && form.SelecionaCli(QStringLiteral("CHECAR"))) {
            // The invoice's carrier and freight payer stand over the customer's defaults.
            form.engine().header().TRANSP = h.TRANSP.left(5);
            form.engine().header().FRETECTA = h.TIPO == u"CIF" ? QStringLiteral("1") : QStringLiteral("2");
            FillSaleLines(m_ctx, form.engine(), h);
            // The invoice is marked in the sale's own transaction: a sale that fails to save leaves it open,
            // and the sale order keeps the invoice's date.
            const QDate invoiceDate = h.DTPED;
            // Number and date are captured by value, so the callback does not depend on h.
            form.onOrderNumbered = [this, nped, invoiceDate](int sale) {
                if (invoiceDate.isValid())
                    m_ctx.db().execute(QStringLiteral("UPDATE ctr SET dtped = :d WHERE nped = :n"),
                                       {{QStringLiteral(":d"), invoiceDate}, {QStringLiteral(":n"), sale}});
                MarkInvoiceSold(m_ctx.db(), nped, sale);
            };
            form.refreshGrid();
            form.MostraTotais();
            form.BtnGravar->setEnabled(true);
            form.exec();
        }
    }
    s.vNPED = 0;
    Filtrar();
    positionOn(nped);
}

// Every way of closing the dialog clears the session's current invoice number.
void TFrmEdInv::done(int r) {
    m_ctx.session().vNPED = 0;
    QDialog::done(r);
}

}  // namespace zc::commercial
