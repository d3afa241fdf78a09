/*
 * Lists supplier orders placed through EDI platforms since a start date. From that list the user
 * can view an order's lines, copy them into a new order in the order counter form, or cancel it.
 * It also provides the status legend and the form that keeps the platform accounts. TFrmEDI reads
 * the orders with ReadEdiOrders and shows them in a grid. Each action takes the order number and
 * status from the grid's current row and rereads the list afterwards. Synchronisation and receipt
 * stay disabled with an explanatory tooltip. TFrmCadEDI loads the accounts into a table, fills its
 * edit fields from the selected row and saves or deletes accounts by their code.
 */
#include "purchasing/forms/FrmEDI.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderEngine.h"
#include "orders/StoredOrderLoader.h"
#include "orders/TaxTables.h"
#include "orders/forms/FrmPed.h"
#include "core/forms/FrmStatus.h"
#include "purchasing/EdiOrders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::purchasing {

namespace {

// Auto-default is off so that pressing Enter in a field does not trigger whichever button has
// focus.
QPushButton* ediButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

const QString kEdiUnbuilt = QStringLiteral("Comunicação com as plataformas EDI não disponível nesta instalação");

// The stored order's lines, read only.
class EdiOrderView : public QDialog {
public:
    // Read-only view of one stored order's lines from pedfor, joined to livros for the title and
    // sorted by nreg.
    EdiOrderView(core::AppContext& ctx, int nped, QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("EdiOrderView"));
        setWindowTitle(QStringLiteral("Visualização de Pedido ao Fornecedor"));
        auto* grid = new core::QueryGrid(this);
        using report::col;
        grid->setColumns({col(QStringLiteral("nbook"), QStringLiteral("#Livro"), 60), col(QStringLiteral("title"), QStringLiteral("Título")),
                          col(QStringLiteral("shortn"), QStringLiteral("Editora"), 55), col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 45).integer(),
                          col(QStringLiteral("qtbaixa"), QStringLiteral("Rec"), 45).integer(),
                          col(QStringLiteral("prunit"), QStringLiteral("Preço"), 70).money(), col(QStringLiteral("vlvenda"), QStringLiteral("Valor"), 75).money()});
        grid->load(ctx.db(), QStringLiteral("SELECT p.nbook, lv.title, p.shortn, p.qtde, p.qtbaixa, p.prunit, p.vlvenda FROM pedfor p "
                                            "LEFT JOIN livros lv ON lv.nbook = p.nbook WHERE p.nped = :n ORDER BY p.nreg"),
                   {{QStringLiteral(":n"), nped}});
        auto* close = ediButton(this, "BtnSair", QStringLiteral("&Sair"));
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(new QLabel(QStringLiteral("Pedido Nº: ") + QString::number(nped), this));
        lay->addWidget(grid, 1);
        lay->addWidget(close);
        connect(close, &QPushButton::clicked, this, &QDialog::accept);
        resize(800, 450);
    }
};

}  // namespace

TFrmLegenda_StEDI::TFrmLegenda_StEDI(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmLegenda_StEDI"));
    setWindowTitle(QStringLiteral("Status dos Pedidos EDI"));
    auto* lay = new QVBoxLayout(this);
    const QStringList& texts = EdiStatusTexts();
    // Each status is listed as its index and text, for example "0 - " followed by the first text;
    // these are the same texts the grid's Log column uses.
    for (int i = 0; i < texts.size(); ++i) lay->addWidget(new QLabel(QString::number(i) + QStringLiteral(" - ") + texts[i], this));
    auto* ok = ediButton(this, "BtnOK", QStringLiteral("OK"));
    lay->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

TFrmEDI::TFrmEDI(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("TFrmEDI"));
    setWindowTitle(QStringLiteral("Gestão de Pedidos ao fornecedor via EDI"));
    auto* heading = new QLabel(QStringLiteral("Pedidos via EDI"), this);
    DtInicio = new core::DateEdit(this);
    DtInicio->setObjectName(QStringLiteral("DtInicio"));
    // The list starts seven days back, the same default that Reler and BtnFiltrarClick fall back
    // to.
    DtInicio->setDate(QDate::currentDate().addDays(-7));
    BtnFiltrar = ediButton(this, "BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnSincronizar = ediButton(this, "BtnSincronizar", QStringLiteral("&Sincronizar"));
    BtnLegenda = ediButton(this, "BtnLegenda", QStringLiteral("&Legenda"));
    BtnVisualizar = ediButton(this, "BtnVisualizar", QStringLiteral("&Visualizar"));
    BtnPedido = ediButton(this, "BtnPedido", QStringLiteral("&Pedido"));
    BtnCancelar = ediButton(this, "BtnCancelar", QStringLiteral("&Cancelar"));
    BtnEntrada = ediButton(this, "BtnEntrada", QStringLiteral("&Entrada"));
    BtnSair = ediButton(this, "BtnSair", QStringLiteral("&Sair"));
    // Synchronisation and the receipt (which reports the order concluded) talk to the platforms.
    for (QPushButton* b : {BtnSincronizar, BtnEntrada}) {
        b->setEnabled(false);
        b->setToolTip(kEdiUnbuilt);
    }
    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    using report::col;
    Grid->setColumns({col(QStringLiteral("nped"), QStringLiteral("Pedido"), 60).integer(), col(QStringLiteral("dtped"), QStringLiteral("Data"), 65).date(),
                      col(QStringLiteral("obs1"), QStringLiteral("Tipo"), 80), col(QStringLiteral("cliforn"), QStringLiteral("#Cliente"), 60),
                      col(QStringLiteral("nome"), QStringLiteral("Nome")), col(QStringLiteral("vlped"), QStringLiteral("Valor"), 80).money(),
                      col(QStringLiteral("tqtde"), QStringLiteral("Qtde"), 45).integer(), col(QStringLiteral("tqtbaixa"), QStringLiteral("Rec"), 45).integer(),
                      col(QStringLiteral("stsite"), QStringLiteral("Log"), 200).text([](const report::RowRef& r) {
                          const int st = r.value(QStringLiteral("stsite")).toInt();
                          const QStringList& t = EdiStatusTexts();
                          // A status inside the text list shows as number and text; any other
                          // value, negative included, shows as the bare number.
                          return st >= 0 && st < t.size() ? QString::number(st) + QStringLiteral(" - ") + t[st] : QString::number(st);
                      }),
                      col(QStringLiteral("vendedor"), QStringLiteral("EDI"), 70)});
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Início:"), this));
    top->addWidget(DtInicio);
    top->addWidget(BtnFiltrar);
    top->addWidget(BtnSincronizar);
    top->addWidget(BtnLegenda);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BtnVisualizar, BtnPedido, BtnCancelar, BtnEntrada, BtnSair}) bar->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(Grid, 1);
    lay->addLayout(bar);
    resize(1000, 560);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmEDI::BtnFiltrarClick);
    connect(BtnLegenda, &QPushButton::clicked, this, [this] {
        TFrmLegenda_StEDI dlg(this);
        dlg.exec();
    });
    connect(BtnVisualizar, &QPushButton::clicked, this, &TFrmEDI::BtnVisualizarClick);
    // Activating a grid row opens the same read-only view as the Visualizar button.
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { BtnVisualizarClick(); });
    connect(BtnPedido, &QPushButton::clicked, this, &TFrmEDI::BtnPedidoClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmEDI::BtnCancelarClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    // Fills the grid as soon as the form is built, so it opens already listing the last seven
    // days.
    Reler();
}

void TFrmEDI::Reler() {
    // The current row index is saved so the cursor returns to the same position after reloading,
    // as long as that many rows still exist.
    const int keep = Grid->currentRow();
    // An empty or invalid start date falls back to seven days before today instead of querying
    // with an invalid date.
    Grid->setRows(ReadEdiOrders(m_ctx, DtInicio->date().isValid() ? DtInicio->date() : QDate::currentDate().addDays(-7)));
    if (keep >= 0 && keep < Grid->rows().rowCount()) Grid->setCurrentRow(keep);
}

void TFrmEDI::BtnFiltrarClick() {
    // Each click flips between the two states; leaving the filtered state puts the date back to
    // seven days ago, and the caption shows the next action.
    m_filtered = !m_filtered;
    if (!m_filtered) DtInicio->setDate(QDate::currentDate().addDays(-7));
    BtnFiltrar->setText(m_filtered ? QStringLiteral("&Limpar") : QStringLiteral("&Filtrar"));
    Reler();
}

int TFrmEDI::currentNped() const {
    const int r = Grid->currentRow();
    // Returns 0 when no row is current; callers treat values of 0 or less as "nothing to act on".
    return r < 0 ? 0 : Grid->rows().value(r, QStringLiteral("nped")).toInt();
}

int TFrmEDI::currentStatus() const {
    const int r = Grid->currentRow();
    // Returns -1 when no row is current.
    return r < 0 ? -1 : Grid->rows().value(r, QStringLiteral("stsite")).toInt();
}

void TFrmEDI::BtnVisualizarClick() {
    const int nped = currentNped();
    if (nped <= 0) return;
    // The session's vNPED holds the order number while the view is open and is set back to 0 when
    // it closes.
    m_ctx.session().vNPED = nped;
    EdiOrderView view(m_ctx, nped, this);
    view.exec();
    m_ctx.session().vNPED = 0;
}

void TFrmEDI::BtnPedidoClick() {
    const int nped = currentNped();
    if (nped <= 0) return;
    // An empty request puts the session into supplier-order mode before the counter form opens.
    SupplierOrderRequest req;   // no supplier: the buyer chooses it in the counter form
    SetSupplierOrderSession(m_ctx, req);
    // The prepare step runs against the counter form, either the caller's form through openOrder
    // or the local one below. It starts a fresh header dated by the application clock and loads
    // the stored lines of nped from pedfor in "Copia" mode. It returns true so that the form is
    // shown.
    const CounterPrepare prepare = [this, nped](orders::TFrmPed& f) {
        orders::OrderEngine& engine = f.engine();
        f.vDtEmissao = m_ctx.clock().pegaData();
        engine.NewOrderHeader();
        engine.SetOrderParty(QStringLiteral("P"), QString(), QStringLiteral("F"), 0, 0, QString(), QString(), QString());
        core::WidgetInteraction ui(&f);
        orders::TaxTables tables = orders::TaxTables::load(m_ctx.db(), m_ctx.session().vFilial);
        orders::LoadItemsOptions options;
        options.op = QStringLiteral("P");
        options.lineState = QStringLiteral("I");
        options.lineTable = QStringLiteral("pedfor");
        options.mode = QStringLiteral("Copia");
        orders::StoredLinesQuery lines;
        lines.sql = QStringLiteral("SELECT * FROM pedfor WHERE nped = :n ORDER BY nreg");
        lines.params = {{QStringLiteral(":n"), nped}};
        orders::LoadOrderItems(engine, tables, lines, options, &ui);
        // Copies are new lines of a new order, never the stored rows.
        for (orders::AuxPed& l : engine.lines()) {
            l.NREG = 0;
            l.NPED = 0;
        }
        // Saving is enabled at once because the copied lines already form a complete order.
        f.BtnGravar->setEnabled(true);
        f.refreshGrid();
        f.MostraTotais();
        return true;
    };
    // Without an openOrder runner, the copy runs in a local modal TFrmPed.
    if (openOrder) {
        openOrder(prepare);
    } else {
        orders::TFrmPed form(m_ctx, this);
        if (prepare(form)) form.exec();
    }
    // Clears vNPED and rereads the list, so any order saved from the copy shows up on return.
    m_ctx.session().vNPED = 0;
    Reler();
}

void TFrmEDI::BtnCancelarClick() {
    const int nped = currentNped();
    if (nped <= 0) return;
    // Statuses above 4 are refused with the message. The status is read only after an order number
    // was found, so the no-row value of -1 never gets here.
    if (currentStatus() > 4) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                          QStringLiteral("Pedidos finalizados não podem ser excluídos ou cancelados ."));
        return;
    }
    if (!core::askYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Cancelar este pedido ao fornecedor?"))) return;
    // The warning appears only when CancelEdiOrder reports success; the list is reread either way.
    if (CancelEdiOrder(m_ctx, nped))
        // The platform is not told: the supplier still holds the order until it hears otherwise.
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("O cancelamento não é enviado à plataforma EDI. Avise o fornecedor."));
    Reler();
}

TFrmCadEDI::TFrmCadEDI(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("TFrmCadEDI"));
    setWindowTitle(QStringLiteral("Cadastro de EDI"));
    Lista = new QTableWidget(0, 3, this);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Login"), QStringLiteral("Token")});
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->horizontalHeader()->setStretchLastSection(true);
    Codigo = new QComboBox(this);
    Codigo->setObjectName(QStringLiteral("Codigo"));
    // The combo offers only these two platform codes, and an account is matched and deleted by
    // this code.
    Codigo->addItems({QStringLiteral("BOOKINFO"), QStringLiteral("PUBNET")});
    Login = new QLineEdit(this);
    Login->setObjectName(QStringLiteral("Login"));
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    Token = new QPlainTextEdit(this);
    Token->setObjectName(QStringLiteral("Token"));
    Comprador = new QCheckBox(QStringLiteral("Comprador"), this);
    Comprador->setObjectName(QStringLiteral("Comprador"));
    Vendedor = new QCheckBox(QStringLiteral("Vendedor"), this);
    Vendedor->setObjectName(QStringLiteral("Vendedor"));
    BtnNovo = ediButton(this, "BtnNovo", QStringLiteral("&Incluir"));
    BtnGravar = ediButton(this, "BtnGravar", QStringLiteral("&Gravar"));
    BtnExcluir = ediButton(this, "BtnExcluir", QStringLiteral("&Excluir"));
    BtnSair = ediButton(this, "BtnSair", QStringLiteral("&Sair"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), Codigo);
    form->addRow(QStringLiteral("Login"), Login);
    form->addRow(QStringLiteral("Senha"), Senha);
    form->addRow(QStringLiteral("Token"), Token);
    auto* flags = new QHBoxLayout;
    flags->addWidget(Comprador);
    flags->addWidget(Vendedor);
    form->addRow(QString(), flags);
    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {BtnNovo, BtnGravar, BtnExcluir, BtnSair}) bar->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Lista, 1);
    lay->addLayout(form);
    lay->addLayout(bar);
    resize(640, 520);
    // A change of current cell reloads the edit fields; showAccount ignores rows outside the
    // table, such as the -1 that follows clearing the table.
    connect(Lista, &QTableWidget::currentCellChanged, this, [this](int row) { showAccount(row); });
    // Incluir clears the fields but keeps the platform code, so the next save uses whatever code
    // is chosen in the combo.
    connect(BtnNovo, &QPushButton::clicked, this, [this] {
        Lista->clearSelection();
        Login->clear();
        Senha->clear();
        Token->clear();
        Comprador->setChecked(false);
        Vendedor->setChecked(false);
        Codigo->setFocus();
    });
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmCadEDI::BtnGravarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmCadEDI::BtnExcluirClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
    Reler();
}

void TFrmCadEDI::Reler() {
    const QList<EdiAccount> accounts = ReadEdiAccounts(m_ctx);
    Lista->setRowCount(0);
    for (const EdiAccount& a : accounts) {
        const int r = Lista->rowCount();
        Lista->insertRow(r);
        Lista->setItem(r, 0, new QTableWidgetItem(a.codEdi));
        Lista->setItem(r, 1, new QTableWidgetItem(a.login));
        // A token is a secret: the list only tells whether there is one.
        Lista->setItem(r, 2, new QTableWidgetItem(a.token.isEmpty() ? QString() : QStringLiteral("********")));
    }
    // Selecting the first row fills the edit fields with that account.
    if (Lista->rowCount() > 0) Lista->setCurrentCell(0, 0);
}

void TFrmCadEDI::showAccount(int row) {
    if (row < 0 || row >= Lista->rowCount()) return;
    // The accounts are read again from the database, and the fields are filled from the one whose
    // code matches the row's first column. If no account matches, the fields keep their previous
    // contents.
    for (const EdiAccount& a : ReadEdiAccounts(m_ctx)) {
        if (a.codEdi != Lista->item(row, 0)->text()) continue;
        Codigo->setCurrentText(a.codEdi);
        Login->setText(a.login);
        Senha->setText(a.senha);
        Token->setPlainText(a.token);
        Comprador->setChecked(a.comprador);
        Vendedor->setChecked(a.vendedor);
    }
}

void TFrmCadEDI::BtnGravarClick() {
    EdiAccount a;
    a.codEdi = Codigo->currentText();
    // Login and token are trimmed before saving; the password is stored exactly as typed.
    a.login = Login->text().trimmed();
    a.senha = Senha->text();
    a.token = Token->toPlainText().trimmed();
    a.comprador = Comprador->isChecked();
    a.vendedor = Vendedor->isChecked();
    try {
        SaveEdiAccount(m_ctx, a);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"),
                          QStringLiteral("A conta não foi gravada: ") + QString::fromUtf8(e.what()));
        // When the save fails the table is not reread, so the typed values stay in the fields for
        // another try.
        return;
    }
    Reler();
}

void TFrmCadEDI::BtnExcluirClick() {
    const int row = Lista->currentRow();
    if (row < 0) return;
    if (!core::askYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Confirma a exclusão desta conta?"))) return;
    // The account is deleted by the platform code in the row's first column, then the table is
    // rebuilt.
    DeleteEdiAccount(m_ctx, Lista->item(row, 0)->text());
    Reler();
}

}  // namespace zc::purchasing
