/*
 * Implements the counter-return screen and the small quantity dialog it opens for each item. The
 * constructor opens an OrderEngine header for operation "4" with the default customer.
 * BtnFiltrarClick finds the original sale and sets the seller, the date, the value and the fiscal
 * document type. It then calls MostraCliente, which loads the customer and derives the CFOP and
 * nature of operation from the document type and the two states. Each add, change or delete goes
 * through TFrmItTroca: m_saldo loses the old line's credit and gains the new one, and the grid is
 * rebuilt from the engine. BtnPedidoClick saves the return with the fiscal references gathered
 * during the search, then offers to print the credit document.
 */
#include "orders/forms/FrmTroca.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/forms/FrmStatus.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "orders/OrderEngine.h"
#include "orders/OrderPrinting.h"
#include "orders/TextReceipt.h"
#include "orders/forms/FrmPergImp.h"
#include "orders/reports/FrmRPed.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

// Title shared by every message box in both dialogs.
const QString kTrAtencao = QStringLiteral("Atenção!");

// With autoDefault off, a button does not become the dialog's default when it gets focus, so Enter
// in a field does not also click the last focused button.
QPushButton* trButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The object name lets the label be found by name.
QLabel* trLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

// ---- Item dialog ------------------------------------------------------------------------------

TFrmItTroca::TFrmItTroca(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmItTroca"));
    setWindowTitle(QStringLiteral("Troca Rápida de Produtos"));
    EdtCodigo = new QLineEdit(this);
    EdtCodigo->setObjectName(QStringLiteral("EdtCodigo"));
    // Thirteen characters holds an EAN-13/ISBN-13 code.
    EdtCodigo->setMaxLength(13);
    LblLivro = trLabel(this, "LblLivro");
    LblImportado = trLabel(this, "LblImportado");
    LblTotal = trLabel(this, "LblTotal");
    EdtQtde = new QSpinBox(this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    // The floor of 1 stops a zero return; the cap against the sale line is checked in done()
    // through vQtde, not by this range.
    EdtQtde->setRange(1, 99999);
    EdtPrLista = new QLineEdit(this);
    EdtPrUnit = new QLineEdit(this);
    EdtDesconto = new QLineEdit(this);
    // These fields are display only; the total uses m_prunit, kept by showLine.
    for (QLineEdit* e : {EdtPrLista, EdtPrUnit, EdtDesconto}) e->setReadOnly(true);
    BtnOK = trButton(this, "BtnOK", QStringLiteral("&OK"));
    BtnCancelar = trButton(this, "BtnCancelar", QStringLiteral("&Cancelar"));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Código/ISBN:"), this), 0, 0);
    g->addWidget(EdtCodigo, 0, 1);
    g->addWidget(LblLivro, 1, 0, 1, 4);
    g->addWidget(LblImportado, 2, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Qtde:"), this), 3, 0);
    g->addWidget(EdtQtde, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Pr Lista:"), this), 4, 0);
    g->addWidget(EdtPrLista, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Desc %:"), this), 4, 2);
    g->addWidget(EdtDesconto, 4, 3);
    g->addWidget(new QLabel(QStringLiteral("Pr Unit:"), this), 5, 0);
    g->addWidget(EdtPrUnit, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("Total:"), this), 5, 2);
    g->addWidget(LblTotal, 5, 3);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(BtnOK);
    bar->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(bar);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // The total follows each step of the quantity.
    connect(EdtQtde, &QSpinBox::valueChanged, this, [this](int) { refreshTotal(); });
    // editingFinished fires both on Enter and on focus loss; the focus check makes only Enter
    // accept, so tabbing out of the box does not close the dialog.
    connect(EdtQtde, &QSpinBox::editingFinished, this, [this] {
        if (EdtQtde->hasFocus()) accept();
    });
}

void TFrmItTroca::showLine(const AuxPed& line) {
    // Kept for refreshTotal, which reruns on every quantity change.
    m_prunit = line.PRUNIT;
    EdtPrLista->setText(line.PRLISTA.toDisplay());
    EdtPrUnit->setText(line.PRUNIT.toDisplay());
    // Two decimals with a comma, e.g. 12.5 becomes "12,50".
    EdtDesconto->setText(QString::number(line.DESCONTO, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    db::Query q(m_ctx.db(), QStringLiteral("SELECT author, title, edition, ano, di FROM livros WHERE nbook = :b"));
    q.bind(QStringLiteral(":b"), line.NBOOK).exec();
    // When no livros row matches, both labels keep whatever text they had before.
    if (q.next()) {
        LblLivro->setText(QStringList{q.str(QStringLiteral("author")).trimmed(), q.str(QStringLiteral("title")).trimmed(),
                                      q.str(QStringLiteral("edition")).trimmed(), q.str(QStringLiteral("ano")).trimmed()}
                              .join(QLatin1Char(' ')));
        // A "di" value of "I" marks the book as imported; any other value clears the label.
        LblImportado->setText(q.str(QStringLiteral("di")).trimmed() == QLatin1String("I") ? QStringLiteral("Livro Importado!") : QString());
    }
    refreshTotal();
}

// The total is OrderEngine::lineValue of the kept unit price and the spin box value.
void TFrmItTroca::refreshTotal() { LblTotal->setText(OrderEngine::lineValue(m_prunit, EdtQtde->value()).toDisplay()); }

// Overriding done() catches every accept path, both the OK button and Enter in the spin box. With
// vQtde 3 and a quantity of 5, the warning shows and the dialog stays open. While vQtde is still
// 0, every accept is refused, because the quantity is at least 1.
void TFrmItTroca::done(int r) {
    if (r == QDialog::Accepted && EdtQtde->value() > vQtde) {
        core::showMessage(this, core::MsgIcon::Warning, kTrAtencao, QStringLiteral("A quantidade não pode ser maior que a original"));
        return;
    }
    QDialog::done(r);
}

// ---- Return form --------------------------------------------------------------------------------

TFrmTroca::TFrmTroca(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_ui(std::make_unique<core::WidgetInteraction>(this)), m_engine(std::make_unique<OrderEngine>(ctx)) {
    setObjectName(QStringLiteral("FrmTroca"));
    setWindowTitle(QStringLiteral("Devolução Consumidor/Troca de Produtos"));
    // The widgets must exist before MostraCliente fills the labels and reads Tipo.
    buildLayout();
    m_engine->NewOrderHeader();
    // The order starts as operation "4" for party type "C", using vcf's default code until a sale
    // or a customer is chosen.
    m_engine->SetOrderParty(QStringLiteral("4"), vcf, QStringLiteral("C"), 0, 0, QString(), QString(), QString());
    // The session's CF type stays "CL" while this form lives; the destructor clears it.
    m_ctx.session().vTipoCF = QStringLiteral("CL");
    // Showing the default customer right away gives vCFOP and vNatOP values before any search.
    MostraCliente(vcf);
}

// Resets the session fields this form set or used, so later screens do not inherit them.
TFrmTroca::~TFrmTroca() {
    m_ctx.session().vTipoCF.clear();
    m_ctx.session().vNPED = 0;
}

void TFrmTroca::buildLayout() {
    EdtPedido = new QLineEdit(this);
    EdtPedido->setObjectName(QStringLiteral("EdtPedido"));
    EdtPedido->setMaxLength(10);
    EdtNF = new QLineEdit(this);
    EdtNF->setObjectName(QStringLiteral("EdtNF"));
    EdtNF->setMaxLength(6);
    // Series starts at "1" so a search by document number alone has a series.
    Serie = new QLineEdit(QStringLiteral("1"), this);
    Serie->setObjectName(QStringLiteral("Serie"));
    Serie->setMaxLength(6);
    Tipo = new QComboBox(this);
    Tipo->setObjectName(QStringLiteral("Tipo"));
    // Each entry begins with the two-letter document code. BtnFiltrarClick selects by index in
    // this order (0 CF, 1 NF, 2 NC, 3 CE), and ReturnCfopFor receives the full text.
    Tipo->addItems({QStringLiteral("CF Cupom Fiscal"), QStringLiteral("NF Nota Fiscal"), QStringLiteral("NC NFC-e"), QStringLiteral("CE SAT")});
    // Enter in any search field runs the search, the same as the Filtrar button.
    for (QLineEdit* e : {EdtPedido, EdtNF, Serie}) connect(e, &QLineEdit::returnPressed, this, &TFrmTroca::BtnFiltrarClick);
    LblVendedor = trLabel(this, "LblVendedor");
    LblData = trLabel(this, "LblData");
    LblValor = trLabel(this, "LblValor");
    LblCliente = trLabel(this, "LblCliente");
    LblEndereco = trLabel(this, "LblEndereco");
    LblContato = trLabel(this, "LblContato");
    LblCGC = trLabel(this, "LblCGC");
    Saldo = trLabel(this, "Saldo");
    BtnFiltrar = trButton(this, "BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnCliente = trButton(this, "BtnCliente", QStringLiteral("&Cliente"));
    BtnIncluir = trButton(this, "BtnIncluir", QStringLiteral("&Incluir"));
    BtnAlterar = trButton(this, "BtnAlterar", QStringLiteral("&Alterar"));
    BtnExcluir = trButton(this, "BtnExcluir", QStringLiteral("&Excluir"));
    BtnPedido = trButton(this, "BtnPedido", QStringLiteral("&Pedido"));
    BtnNFiscal = trButton(this, "BtnNFiscal", QStringLiteral("&NFiscal"));
    BtnSair = trButton(this, "BtnSair", QStringLiteral("&Sair"));
    // Issuing the NF-e of return goes through the invoicing screens, not wired to this form yet.
    BtnNFiscal->setEnabled(false);
    BtnNFiscal->setToolTip(QStringLiteral("Rotina não disponível nesta instalação"));

    auto* find = new QGridLayout;
    find->addWidget(new QLabel(QStringLiteral("Pedido:"), this), 0, 0);
    find->addWidget(EdtPedido, 0, 1);
    find->addWidget(new QLabel(QStringLiteral("Nº Doc:"), this), 0, 2);
    find->addWidget(EdtNF, 0, 3);
    find->addWidget(new QLabel(QStringLiteral("Série:"), this), 0, 4);
    find->addWidget(Serie, 0, 5);
    find->addWidget(Tipo, 0, 6);
    find->addWidget(BtnFiltrar, 0, 7);
    find->addWidget(LblVendedor, 1, 1);
    find->addWidget(LblData, 1, 3);
    find->addWidget(LblValor, 1, 5);
    find->addWidget(new QLabel(QStringLiteral("Nome:"), this), 2, 0);
    find->addWidget(LblCliente, 2, 1, 1, 5);
    find->addWidget(BtnCliente, 2, 7);
    find->addWidget(new QLabel(QStringLiteral("Endereço:"), this), 3, 0);
    find->addWidget(LblEndereco, 3, 1, 1, 7);
    find->addWidget(new QLabel(QStringLiteral("Contato:"), this), 4, 0);
    find->addWidget(LblContato, 4, 1, 1, 3);
    find->addWidget(new QLabel(QStringLiteral("CNPJ/CPF:"), this), 4, 4);
    find->addWidget(LblCGC, 4, 5, 1, 3);

    Grid = new core::QueryGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSearchVisible(false);
    auto col = [](const char* f, const char* c, double w) {
        report::ReportColumn r;
        r.field = QString::fromLatin1(f);
        r.caption = QString::fromUtf8(c);
        r.width = w;
        return r;
    };
    std::vector<report::ReportColumn> cols{col("NBOOK", "Código", 60), col("TITULO", "Título", 0), col("QTDE", "Qtde", 45),
                                           col("PRLISTA", "Pr Lista", 70), col("DESCONTO", "Desc", 50), col("VALOR", "Valor", 80)};
    // These indices follow the cols order: Qtde as an integer, Pr Lista as money, Desc with two
    // decimals, Valor as money.
    cols[2].integer();
    cols[3].money();
    cols[4].number(2);
    cols[5].money();
    Grid->setColumns(cols);
    // Activating a row opens it for editing, like the Alterar button.
    connect(Grid, &core::QueryGrid::activated, this, [this](int) { BtnAlterarClick(); });

    auto* items = new QHBoxLayout;
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir}) items->addWidget(b);
    items->addStretch();
    items->addWidget(new QLabel(QStringLiteral("Crédito ao cliente"), this));
    items->addWidget(Saldo);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    for (QPushButton* b : {BtnPedido, BtnNFiscal, BtnSair}) bar->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(find);
    lay->addWidget(Grid, 1);
    lay->addLayout(items);
    lay->addLayout(bar);
    resize(820, 520);
    // Shows the starting credit held in m_saldo before any item exists.
    Saldo->setText(m_saldo.toDisplay());

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmTroca::BtnFiltrarClick);
    connect(BtnCliente, &QPushButton::clicked, this, [this] {
        // pickCustomer is optional; without it the Cliente button does nothing, and an empty
        // result means no customer was chosen.
        if (!pickCustomer) return;
        if (const auto code = pickCustomer()) MostraCliente(*code);
    });
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmTroca::BtnIncluirClick);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmTroca::BtnAlterarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmTroca::BtnExcluirClick);
    connect(BtnPedido, &QPushButton::clicked, this, &TFrmTroca::BtnPedidoClick);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmTroca::BtnFiltrarClick() {
    // No search runs while the Sair button holds the focus.
    if (BtnSair->hasFocus()) return;
    // A search needs either an order number or a document number.
    if (EdtPedido->text().trimmed().isEmpty() && EdtNF->text().trimmed().isEmpty()) return;
    // The coupon references are cleared first, so a failed or non-coupon search leaves none for
    // BtnPedidoClick.
    vCupomRef.clear();
    vNECFRef.clear();
    std::optional<ReturnSale> sale;
    try {
        // An empty order field gives toInt() 0, so the search relies on document, series and type.
        // Errors thrown by the search are shown, and the form keeps its state.
        sale = FindReturnSale(m_ctx, EdtPedido->text().trimmed().toInt(), EdtNF->text(), Serie->text(), Tipo->currentText());
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, kTrAtencao, QString::fromUtf8(e.what()));
        return;
    }
    // When no sale is found, the sale labels are cleared, but the typed criteria and the current
    // customer stay.
    if (!sale) {
        core::showMessage(this, core::MsgIcon::Critical, kTrAtencao,
                          QStringLiteral("Não existe venda em aberto com estes critérios\rSe tiver sido feita com Nota Fiscal Eletrônica\r"
                                         "utilize a rotina Devolução de Venda."));
        LblVendedor->clear();
        LblData->clear();
        LblValor->clear();
        return;
    }
    // The sale's order number is used later for the SAT key lookup and for reassignSale.
    vSaleNped = sale->nped;
    const auto party = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), sale->cliforn);
    // A missing party passes an empty name to IsConsumerParty.
    VendaConsumidor = IsConsumerParty(sale->cliforn, party ? party->nome : QString());
    LblVendedor->setText(sale->vendedor);
    m_engine->SetOrderHeaderField(QStringLiteral("VENDEDOR"), sale->vendedor, QStringLiteral("T"));
    LblData->setText(sale->dtped.toString(QStringLiteral("dd/MM/yyyy")));
    LblValor->setText(sale->vlped.toDisplay());
    EdtPedido->setText(QString::number(sale->nped));
    EdtNF->setText(sale->nf);
    Serie->setText(sale->serie);
    // Tipo's signals stay blocked until the method returns, MostraCliente included, so setting the
    // index here fires no change handler.
    const QSignalBlocker block(Tipo);
    // vTemD1 is reset on each search and set only for an NF sale.
    vTemD1 = false;
    if (sale->tpnf == QLatin1String("CF")) {
        Tipo->setCurrentIndex(0);
        vCupomRef = sale->nf;
        // For a coupon sale, the coupon number and series become the save's two references.
        vNECFRef = sale->serie;
        vObsFisco = QStringLiteral("Devolução de venda ref Cupom ") + sale->nf;
    } else if (sale->tpnf == QLatin1String("NF")) {
        Tipo->setCurrentIndex(1);
        vTemD1 = true;
    } else if (sale->tpnf == QLatin1String("NC")) {
        Tipo->setCurrentIndex(2);
    } else if (sale->tpnf == QLatin1String("CE")) {
        Tipo->setCurrentIndex(3);
    } else {
        // An unknown type leaves no selection, so currentText() is empty when MostraCliente
        // derives the CFOP.
        Tipo->setCurrentIndex(-1);
    }
    // This runs last so the CFOP uses the sale's document type just selected above.
    MostraCliente(sale->cliforn);
}

void TFrmTroca::MostraCliente(const QString& code) {
    const auto p = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), code);
    // An unknown code leaves every field and label unchanged.
    if (!p) return;
    vcf = p->codigo;
    vFJ = p->fj;
    vUF = p->estado.trimmed();
    Consumidor = IsConsumerParty(vcf, p->nome);
    // The company's state comes from the empresa row of the session's branch.
    const QString companyUf = m_ctx.db()
                                  .scalar(QStringLiteral("SELECT estado FROM empresa WHERE filial = :f"),
                                          {{QStringLiteral(":f"), m_ctx.session().vFilial}})
                                  .toString();
    // The CFOP depends on Tipo's current text, the customer's state and the company's state.
    // Changing Tipo by hand does not recompute it until MostraCliente runs again.
    const ReturnFiscalCodes codes = ReturnCfopFor(Tipo->currentText(), vUF, companyUf);
    vCFOP = codes.cfop;
    vNatOP = codes.natop;
    // The engine header follows the shown customer, so the saved order uses the same customer and
    // state.
    m_engine->SetOrderHeaderField(QStringLiteral("CLIFORN"), vcf, QStringLiteral("T"));
    m_engine->SetOrderHeaderField(QStringLiteral("UF"), vUF, QStringLiteral("T"));
    LblCliente->setText(vcf + QStringLiteral(" - ") + p->nome.trimmed());
    LblEndereco->setText(p->endereco.trimmed() + QLatin1Char(' ') + p->num.trimmed() + QLatin1Char(' ') + p->complemento.trimmed() +
                         QStringLiteral("  ") + p->cep.trimmed() + QLatin1Char(' ') + p->cidade.trimmed() + QLatin1Char(' ') + vUF);
    LblContato->setText(p->contato.trimmed() + QLatin1Char(' ') + p->telres.trimmed() + QLatin1Char(' ') + p->telcom.trimmed());
    LblCGC->setText(p->cgc.trimmed());
}

void TFrmTroca::refreshGrid() {
    report::RowSet rows({QStringLiteral("NBOOK"), QStringLiteral("TITULO"), QStringLiteral("QTDE"), QStringLiteral("PRLISTA"),
                         QStringLiteral("DESCONTO"), QStringLiteral("VALOR")});
    m_rows.clear();
    auto& lines = m_engine->lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const AuxPed& l = lines[i];
        if (l.excluded()) continue;
        m_rows.push_back(int(i));
        // Money values go into the grid as doubles so the money columns can format them.
        rows.addRow(QVector<QVariant>{l.NBOOK, l.TITULO, l.QTDE, l.PRLISTA.toDouble(), l.DESCONTO, l.VALOR.toDouble()});
    }
    Grid->setRows(std::move(rows));
    Saldo->setText(m_saldo.toDisplay());
}

int TFrmTroca::currentLine() const {
    const int r = Grid->currentRow();
    // Returns -1 when no row is selected or the row is past the mapped lines.
    return r >= 0 && size_t(r) < m_rows.size() ? m_rows[size_t(r)] : -1;
}

void TFrmTroca::BtnIncluirClick() {
    // While the default consumer is the customer, nothing can be added. The message asks for the
    // order number if it is empty, otherwise for a customer.
    if (Consumidor) {
        core::showMessage(this, core::MsgIcon::Warning, kTrAtencao,
                          EdtPedido->text().trimmed().isEmpty() ? QStringLiteral("Digite o número do pedido antes de continuar")
                                                                : QStringLiteral("Cadastre/Selecione o cliente para continuar"));
        return;
    }
    TFrmItTroca d(m_ctx, this);
    d.Modo = QStringLiteral("Inclusão");
    // The lookup lambda writes the chosen sale line here; after exec its nreg decides whether
    // anything is added.
    ReturnableLine found;
    // The product is looked up when the code field is left.
    connect(d.EdtCodigo, &QLineEdit::editingFinished, &d, [&] {
        // Skipping the lookup while Cancelar has focus lets Cancel close the dialog without a "not
        // found" warning first.
        if (d.BtnCancelar->hasFocus()) return;
        const QString code = d.EdtCodigo->text().trimmed();
        if (code.isEmpty()) {
            core::showMessage(&d, core::MsgIcon::Warning, kTrAtencao, QStringLiteral("Digite o código/isbn do produto"));
            return;
        }
        // Turns the typed code or ISBN into the product's nbook; an empty result means not found.
        const QString nbook = FindReturnProduct(m_ctx, code);
        if (nbook.isEmpty()) {
            core::showMessage(&d, core::MsgIcon::Warning, kTrAtencao, QStringLiteral("Código não encontrado!"));
            return;
        }
        // Searches the sale (or the customer's sales) for a line of this product that the engine's
        // active lines have not used up, and fills found. On NoSale or AllTaken, found is reset so
        // its nreg of 0 blocks the add below.
        const ReturnableOutcome o =
            NextReturnableLine(m_ctx, EdtPedido->text().trimmed().toInt(), vcf, nbook, m_engine->activeLines(), found);
        if (o == ReturnableOutcome::NoSale) {
            core::showMessage(&d, core::MsgIcon::Warning, kTrAtencao, QStringLiteral("Não existe venda deste produto neste pedido/cliente!"));
            found = {};
            return;
        }
        if (o == ReturnableOutcome::AllTaken) {
            core::showMessage(&d, core::MsgIcon::Warning, kTrAtencao, QStringLiteral("Item já incluido!"));
            found = {};
            return;
        }
        // The returnable quantity caps the dialog. One unit is proposed, and the line is built for
        // 1 so the prices and total show for that unit.
        d.vQtde = found.returnable;
        d.EdtQtde->setValue(1);
        d.showLine(BuildReturnLine(m_ctx, found.nreg, 1, vCFOP));
        d.EdtQtde->setFocus();
    });
    // A cancelled dialog, or no sale line found, adds nothing.
    if (d.exec() != QDialog::Accepted || found.nreg == 0) return;
    const int qty = d.EdtQtde->value();
    // The same sale line returned again adds to its return line.
    for (AuxPed* l : m_engine->activeLines()) {
        if (l->NREGANT != found.nreg) continue;
        // The engine index is found by pointer distance, which assumes activeLines() points into
        // lines()' storage.
        const auto idx = std::distance(m_engine->lines().data(), l);
        AuxPed changed = *l;
        m_saldo -= ReturnLineCredit(*l);
        const AuxPed fresh = BuildReturnLine(m_ctx, found.nreg, l->QTDE + qty, vCFOP);
        changed.QTDE = fresh.QTDE;
        changed.VALOR = fresh.VALOR;
        // Only the quantity and value come from the rebuilt line; the other fields of the existing
        // line stay as they were.
        m_engine->ChangeItem(int(idx), changed);
        m_saldo += ReturnLineCredit(changed);
        refreshGrid();
        return;
    }
    const AuxPed line = BuildReturnLine(m_ctx, found.nreg, qty, vCFOP);
    m_engine->AddItem(line);
    // With no sale searched, the seller comes from the sale line the item was found in.
    if (LblVendedor->text().isEmpty()) {
        LblVendedor->setText(found.vendedor);
        m_engine->SetOrderHeaderField(QStringLiteral("VENDEDOR"), found.vendedor, QStringLiteral("T"));
    }
    m_saldo += ReturnLineCredit(line);
    refreshGrid();
}

void TFrmTroca::BtnAlterarClick() {
    const int i = currentLine();
    if (i < 0) return;
    // A copy is edited, and the engine gets it back only on accept.
    AuxPed line = m_engine->lines()[size_t(i)];
    TFrmItTroca d(m_ctx, this);
    d.Modo = QStringLiteral("Alteração");
    d.EdtCodigo->setText(line.NBOOK);
    d.EdtCodigo->setReadOnly(true);
    // The cap is the sale line's quantity less what has already been settled (qtbaixa, counting
    // null as 0).
    d.vQtde = m_ctx.db()
                  .scalar(QStringLiteral("SELECT qtde - COALESCE(qtbaixa, 0) FROM movcli WHERE nreg = :r"), {{QStringLiteral(":r"), line.NREGANT}})
                  .toInt();
    d.showLine(line);
    // The quantity is set after showLine, so the total shown matches the line's current quantity.
    d.EdtQtde->setValue(line.QTDE);
    if (d.exec() != QDialog::Accepted) return;
    // The old credit is removed before the quantity changes, and the new credit is added after, so
    // m_saldo moves by the difference.
    m_saldo -= ReturnLineCredit(line);
    line.QTDE = d.EdtQtde->value();
    // The value is recomputed from the kept unit price; the discount and prices stay as they were.
    line.VALOR = OrderEngine::lineValue(line.PRUNIT, line.QTDE);
    m_engine->ChangeItem(i, line);
    m_saldo += ReturnLineCredit(line);
    refreshGrid();
}

void TFrmTroca::BtnExcluirClick() {
    const int i = currentLine();
    if (i < 0) return;
    if (!core::askYesNo(this, kTrAtencao, QStringLiteral("Excluir este registro?"))) return;
    // The credit is read from the engine line before RemoveItem changes it.
    m_saldo -= ReturnLineCredit(m_engine->lines()[size_t(i)]);
    m_engine->RemoveItem(i);
    refreshGrid();
}

void TFrmTroca::BtnPedidoClick() {
    // There is nothing to save while no credit has built up.
    if (m_saldo.isZero()) return;
    // vCupomRef is set only by a search that found a coupon (CF) sale.
    const bool coupon = !vCupomRef.isEmpty();
    ConsumerReturnSave s;
    s.cfop = vCFOP;
    s.natop = vNatOP;
    // For a SAT sale, the key is read from nfiscal for that sale's order, and it goes into the
    // fiscal note.
    if (Tipo->currentText() == QLatin1String("CE SAT") && vSaleNped > 0) {
        vChaveSAT = m_ctx.db()
                        .scalar(QStringLiteral("SELECT chave FROM nfiscal WHERE nped = :n"), {{QStringLiteral(":n"), vSaleNped}})
                        .toString()
                        .trimmed();
        vObsFisco = QStringLiteral("Devolução de venda CF-e SAT Chave: ") + vChaveSAT;
    }
    // A coupon sale passes its number and series; other sales pass the fiscal note and the SAT
    // key, either of which may be empty.
    s.obs1 = coupon ? vCupomRef : vObsFisco;
    s.obs2 = coupon ? vNECFRef : vChaveSAT;
    // reassignSale is set only when a sale was searched, that sale was to a consumer, and a named
    // customer is now chosen.
    if (!EdtPedido->text().trimmed().isEmpty() && VendaConsumidor && !Consumidor) s.reassignSale = vSaleNped;
    // The header customer is set again just before saving so it matches vcf.
    m_engine->SetOrderHeaderField(QStringLiteral("CLIFORN"), vcf, QStringLiteral("T"));
    QString failure;
    int nped = 0;
    try {
        // A return of 0 or less, or an exception, counts as failure; the failure text is shown, or
        // a generic message if it is empty.
        nped = SaveConsumerReturn(m_ctx, *m_ui, *m_engine, s, &failure);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (nped <= 0) {
        core::showMessage(this, core::MsgIcon::Critical, kTrAtencao,
                          failure.isEmpty() ? QStringLiteral("Pedido não foi gravado, verifique.") : failure);
        return;
    }
    TFrmPergImp ask(m_ctx, this);
    ask.LblProcesso->setText(QStringLiteral("Documento Crédito ") + QString::number(nped));
    // The form closes after a successful save, whether or not the user chose to print.
    if (ask.exec() == TFrmPergImp::kImprimir) ImpPed(nped, ask.QtCopias());
    accept();
}

void TFrmTroca::ImpPed(int nped, int copies) {
    core::Session& s = m_ctx.session();
    const QString seller = LblVendedor->text();
    // The first memo line names the seller, and adds the operator too when the logged user is the
    // seller; a blank line follows.
    QStringList memo{seller == s.vUsuario ? QStringLiteral("Operador: ") + s.vUsuario + QStringLiteral(" - Vendedor: ") + seller
                                          : QStringLiteral("Vendedor: ") + seller,
                     QString()};
    // The two text printer models get a text receipt; every other model gets the graphical order
    // report.
    const bool text = s.vModImp == QLatin1String("Matricial (Texto)") || s.vModImp == QLatin1String("Mini Impressora");
    if (text) memo << QStringLiteral("OBS: Utilizar este documento para troca") << QString()
                   << QStringLiteral("Documento de Credito: ") + QString::number(nped);
    else memo << QStringLiteral("ATENÇÃO: Utilizar este formulário como Documento de Crédito para troca de produtos") << QString()
              << QStringLiteral("Nr Documento de Crédito: ") + QString::number(nped);
    try {
        if (text) {
            OrderPrintJob job;
            job.titulo = QStringLiteral("Devolução de Venda");
            job.tipoCF = QStringLiteral("CL");
            job.cliforn = vcf;
            job.op = QStringLiteral("4");
            job.memo = memo;
            job.nped = nped;
            job.dtped = m_ctx.clock().pegaData();
            std::vector<AuxPed> items;
            // Copies the engine's active lines for the print job.
            for (const AuxPed* l : m_engine->activeLines()) items.push_back(*l);
            TextReceipt receipt(m_ctx);
            OrderPrinting printing(m_ctx, receipt, m_ui.get());
            // Prints at least one copy, and stops at the first print that fails.
            for (int c = 0; c < std::max(1, copies); ++c)
                if (!(s.vModImp == QLatin1String("Mini Impressora") ? printing.PrintOrderReceipt(job, items) : printing.PrintOrderMatrix(job, items)))
                    break;
            return;
        }
        // The graphical path reloads the saved order by number; if it cannot be loaded, nothing is
        // printed.
        auto data = OrderReportService(m_ctx).load(StoredOrder::Firm, nped, QStringLiteral("Devolução de Venda"));
        if (!data) return;
        data->memo = memo;
        // The printed total is the credit given, not the stored order total.
        data->tnf = m_saldo;
        TFrmRPed report(m_ctx);
        report.setOrder(*data);
        for (int c = 0; c < std::max(1, copies); ++c) report.print();
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Warning, kTrAtencao, QString::fromUtf8(e.what()));
    }
}

}  // namespace zc::orders
