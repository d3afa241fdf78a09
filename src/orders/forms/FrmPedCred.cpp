/*
 * Runs a credit-sale dialog. The customer is found by a validated CPF/CNPJ, a seller and an
 * institution are chosen, products are searched and added as lines, and the order is checked,
 * billed through a payment dialog and saved. The OrderEngine in m_engine holds the lines and the
 * header totals. Every line change goes through it and is followed by fillGrid and MostraTotais,
 * so the grid and the total labels mirror the engine. The members vCF, vUF, vFJ, vFPG, vCFOP and
 * AxPgto carry the customer, payment and fiscal choices from the handlers into ValidaPedCred,
 * Faturamento and GravarPedCred. LimpaForm resets widgets and engine together; it runs at
 * construction and after each save made through BtnXClick.
 */
#include "orders/forms/FrmPedCred.h"
#include "orders/SellerExamStock.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/CurrencyRates.h"
#include "core/CustomerCredit.h"
#include "core/DataModule.h"
#include "core/PartyLookups.h"
#include "core/ProductLookups.h"
#include "core/TextRoutines.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "orders/CounterModes.h"
#include "orders/CreditSale.h"
#include "orders/CustomerChecks.h"
#include "orders/OrderTaxCheck.h"
#include "orders/PaymentEntry.h"
#include "orders/forms/FrmAltPed.h"
#include "orders/forms/FrmDesc.h"
#include "orders/forms/FrmFat.h"
#include "orders/forms/FrmPergImp.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zc::orders {

namespace {

const QString kCredCaption = QStringLiteral("Atenção!");
const QString kInvalidDocument = QStringLiteral("CPF\\CNPJ inválido");

// Auto-default is off so that Enter, which runs the product search from the search fields, does
// not also click whichever dialog button would otherwise become the default.
QPushButton* credButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* credLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Formats 14 digits in the CNPJ pattern and 11 digits in the CPF pattern; any other length comes
// back unchanged. For example, "12345678901" becomes "123.456.789-01" and "12345678000195" becomes
// "12.345.678/0001-95".
QString masked(const QString& digits) {
    if (digits.size() == 14)
        return digits.left(2) + QLatin1Char('.') + digits.mid(2, 3) + QLatin1Char('.') + digits.mid(5, 3) +
               QLatin1Char('/') + digits.mid(8, 4) + QLatin1Char('-') + digits.mid(12);
    if (digits.size() == 11)
        return digits.left(3) + QLatin1Char('.') + digits.mid(3, 3) + QLatin1Char('.') + digits.mid(6, 3) +
               QLatin1Char('-') + digits.mid(9);
    return digits;
}

}  // namespace

// The order of steps matters. buildLayout must create DtDocto before the date is set on it, and
// LimpaForm runs last because it touches both the widgets and the engine. The issue date comes
// from the application clock, not from the system clock.
TFrmPedCred::TFrmPedCred(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_engine(std::make_unique<OrderEngine>(ctx)),
      m_ui(std::make_unique<core::WidgetInteraction>(this)) {
    setObjectName(QStringLiteral("FrmPedCred"));
    setWindowTitle(QStringLiteral("Venda Crediário"));
    setToolTip(windowTitle());
    buildLayout();
    vDtEmissao = ctx.clock().pegaData();
    DtDocto->setDate(vDtEmissao);
    LimpaForm();
}

TFrmPedCred::~TFrmPedCred() = default;

// Creates every widget, fills the seller and payment-method lists from the database and only then
// connects the signals. Because of that order, filling the combos does not run DBVendedorChange or
// DBFpgChange.
void TFrmPedCred::buildLayout() {
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    MECPFCNPJ = new QLineEdit(this);
    MECPFCNPJ->setObjectName(QStringLiteral("MECPFCNPJ"));
    MECPFCNPJ->setPlaceholderText(QStringLiteral("CPF/CNPJ"));
    BtnCliente = credButton(this, "BtnCliente", QStringLiteral("&C"));
    // The quick register of credit customers belongs to the customers' screens.
    BtnCliente->setEnabled(false);
    BtnCliente->setToolTip(QStringLiteral("Cadastro de Cliente Crediarista"));
    LbNome = credLabel(this, "LbNome");
    LbEndereco = credLabel(this, "LbEndereco");
    LbCidade = credLabel(this, "LbCidade");
    LbUF = credLabel(this, "LbUF");
    LblSaldo = credLabel(this, "LblSaldo");
    LblSaldo->setStyleSheet(QStringLiteral("color: red"));
    LbSPC = credLabel(this, "LbSPC");
    LbSPC->setText(QStringLiteral("SPC/SERASA"));
    LbCobranca = credLabel(this, "LbCobranca");
    LbCobranca->setText(QStringLiteral("Cobrança"));
    for (QLabel* l : {LbSPC, LbCobranca}) l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    DBVendedor = new QComboBox(this);
    DBVendedor->setObjectName(QStringLiteral("DBVendedor"));
    DBInstituicao = new QComboBox(this);
    DBInstituicao->setObjectName(QStringLiteral("DBInstituicao"));
    DtDocto = new core::DateEdit(this);
    DtDocto->setObjectName(QStringLiteral("DtDocto"));
    top->addWidget(new QLabel(QStringLiteral("CPF/CNPJ:"), this), 0, 0);
    top->addWidget(MECPFCNPJ, 0, 1);
    top->addWidget(BtnCliente, 0, 2);
    top->addWidget(LbNome, 0, 3, 1, 3);
    top->addWidget(LbEndereco, 1, 3, 1, 2);
    top->addWidget(LbCidade, 2, 3);
    top->addWidget(LbUF, 2, 4);
    top->addWidget(LblSaldo, 1, 5);
    top->addWidget(LbSPC, 2, 5);
    top->addWidget(LbCobranca, 3, 5);
    top->addWidget(new QLabel(QStringLiteral("Vendedor:"), this), 1, 0);
    top->addWidget(DBVendedor, 1, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Instituição:"), this), 2, 0);
    top->addWidget(DBInstituicao, 2, 1, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Data:"), this), 3, 0);
    top->addWidget(DtDocto, 3, 1);
    root->addLayout(top);

    auto* search = new QHBoxLayout;
    EdtCod = new QLineEdit(this);
    EdtCod->setObjectName(QStringLiteral("EdtCod"));
    EdtCod->setPlaceholderText(QStringLiteral("Código/ISBN"));
    EdtAutor = new QLineEdit(this);
    EdtAutor->setObjectName(QStringLiteral("EdtAutor"));
    EdtAutor->setPlaceholderText(QStringLiteral("Autor"));
    EdtTit = new QLineEdit(this);
    EdtTit->setObjectName(QStringLiteral("EdtTit"));
    EdtTit->setPlaceholderText(QStringLiteral("Título"));
    RBInicio = new QRadioButton(QStringLiteral("Início"), this);
    RBInicio->setChecked(true);
    RBChave = new QRadioButton(QStringLiteral("Chave"), this);
    BtnPesqtit = credButton(this, "BtnPesqtit", QStringLiteral("Pesquisar"));
    EdtPrUnit = new core::MoneyEdit(this);
    EdtPrUnit->setObjectName(QStringLiteral("EdtPrUnit"));
    EdtDesc = new core::MoneyEdit(this);
    EdtDesc->setObjectName(QStringLiteral("EdtDesc"));
    EdtQtde = new QSpinBox(this);
    EdtQtde->setObjectName(QStringLiteral("EdtQtde"));
    EdtQtde->setRange(1, 99999);
    BtnIncluir = credButton(this, "BtnIncluir", QStringLiteral("&Incluir"));
    for (QWidget* w : std::initializer_list<QWidget*>{EdtCod, EdtAutor, EdtTit, RBInicio, RBChave, BtnPesqtit})
        search->addWidget(w);
    search->addWidget(new QLabel(QStringLiteral("Preço:"), this));
    search->addWidget(EdtPrUnit);
    search->addWidget(new QLabel(QStringLiteral("Desc%:"), this));
    search->addWidget(EdtDesc);
    search->addWidget(new QLabel(QStringLiteral("Qtde:"), this));
    search->addWidget(EdtQtde);
    search->addWidget(BtnIncluir);
    root->addLayout(search);

    Grid = new QTableWidget(0, 7, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Editora"), QStringLiteral("Título"),
                                     QStringLiteral("Qtde"), QStringLiteral("Pr.Lista"), QStringLiteral("Desc."),
                                     QStringLiteral("Valor")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->setColumnWidth(2, 368);
    root->addWidget(Grid, 1);

    auto* bottom = new QGridLayout;
    DBFpg = new QComboBox(this);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    DBParc = new QSpinBox(this);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    DBParc->setRange(1, 99);
    MemoObs = new QPlainTextEdit(this);
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    MemoObs->setMaximumHeight(60);
    TQtde = credLabel(this, "TQtde");
    TBruto = credLabel(this, "TBruto");
    TLiq = credLabel(this, "TLiq");
    TOutros = credLabel(this, "TOutros");
    TNF = credLabel(this, "TNF");
    bottom->addWidget(new QLabel(QStringLiteral("Forma Pgto:"), this), 0, 0);
    bottom->addWidget(DBFpg, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("Parcelas:"), this), 0, 2);
    bottom->addWidget(DBParc, 0, 3);
    bottom->addWidget(MemoObs, 1, 0, 2, 4);
    int col = 4;
    for (const auto& [caption, value] : std::initializer_list<std::pair<const char*, QLabel*>>{
             {"Qtde", TQtde}, {"T.Bruto", TBruto}, {"Total Liq", TLiq}, {"Frete/Outros", TOutros}, {"Total Nota", TNF}}) {
        bottom->addWidget(new QLabel(QString::fromUtf8(caption), this), 0, col);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        bottom->addWidget(value, 1, col++);
    }
    root->addLayout(bottom);

    auto* buttons = new QHBoxLayout;
    BtnPesq = credButton(this, "BtnPesq", QStringLiteral("&Pesquisar"));
    BtnAlt = credButton(this, "BtnAlt", QStringLiteral("&Alterar"));
    BtnExcluir = credButton(this, "BtnExcluir", QStringLiteral("E&xcluir"));
    BtnDesc = credButton(this, "BtnDesc", QStringLiteral("&Desconto"));
    BtnCompl = credButton(this, "BtnCompl", QStringLiteral("C&ompl"));
    BtnNF = credButton(this, "BtnNF", QStringLiteral("N&Fe"));
    btnNFCe = credButton(this, "btnNFCe", QStringLiteral("&NFCe"));
    BtnCupom = credButton(this, "BtnCupom", QStringLiteral("&CF-e"));
    BtnX = credButton(this, "BtnX", QStringLiteral("Pedido (&Z)"));
    BtnSair = credButton(this, "BtnSair", QStringLiteral("&Sair"));
    for (QPushButton* b : {BtnPesq, BtnAlt, BtnExcluir, BtnDesc, BtnCompl, BtnNF, btnNFCe, BtnCupom, BtnX, BtnSair})
        buttons->addWidget(b);
    // Screens of other areas not connected here: shown, not pressable.
    for (QPushButton* b : {BtnPesq, BtnCompl, BtnNF, btnNFCe, BtnCupom}) b->setEnabled(false);
    root->addLayout(buttons);
    resize(1000, 620);

    core::TDM dm(m_ctx);
    // The blank first entry has empty data, which is how ValidaPedCred detects that no seller was
    // chosen. Because the change handler is connected later, DBInstituicao stays empty until the
    // seller selection actually changes.
    DBVendedor->addItem(QString(), QString());
    for (const core::Vendedor& v : dm.AbreVendedor(false)) DBVendedor->addItem(v.codigo + QStringLiteral(" - ") + v.nome, v.codigo);
    for (const auto& [code, name] : CounterPaymentForms(m_ctx)) DBFpg->addItem(code + QStringLiteral(" - ") + name, code);

    connect(MECPFCNPJ, &QLineEdit::editingFinished, this, [this] { MECPFCNPJExit(); });
    connect(DBVendedor, &QComboBox::currentIndexChanged, this, [this] { DBVendedorChange(); });
    connect(BtnPesqtit, &QPushButton::clicked, this, [this] { BtnPesqtitClick(); });
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTit})
        connect(e, &QLineEdit::returnPressed, this, [this] { BtnPesqtitClick(); });
    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnAlt, &QPushButton::clicked, this, [this] { BtnAltClick(); });
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { BtnAltClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnDesc, &QPushButton::clicked, this, [this] { BtnDescClick(); });
    connect(DBFpg, &QComboBox::currentIndexChanged, this, [this] { DBFpgChange(); });
    // Keeps vParc and the header's PARC field in step with the spinner. This also fires when
    // DBFpgChange forces the value to 1.
    connect(DBParc, &QSpinBox::valueChanged, this, [this](int v) {
        vParc = v;
        m_engine->SetOrderHeaderField(QStringLiteral("PARC"), QString::number(v), QStringLiteral("I"));
    });
    connect(BtnX, &QPushButton::clicked, this, [this] { BtnXClick(); });
    // One handler serves both fiscal buttons; it receives the pressed button so it can tell NFC-e
    // from NF-e.
    for (QPushButton* b : {BtnNF, btnNFCe}) connect(b, &QPushButton::clicked, this, [this, b] { BtnNFClick(b); });
    connect(BtnCupom, &QPushButton::clicked, this, [this] { BtnCupomClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

// Returns the form to a new, empty sale. m_lastDocument is cleared so that typing the same
// CPF/CNPJ again runs a fresh lookup. vUF and vFJ fall back to "RJ" and "F" until a customer is
// loaded.
void TFrmPedCred::LimpaForm() {
    MECPFCNPJ->clear();
    m_lastDocument.clear();
    for (QLabel* l : {LbNome, LbEndereco, LbCidade, LbUF, LblSaldo}) l->clear();
    LbCobranca->hide();
    LbSPC->hide();
    m_comissao = 0;
    vCF.clear();
    vUF = QStringLiteral("RJ");
    vFJ = QStringLiteral("F");
    vKit = 0;
    AxPgto.clear();
    m_ctx.session().vNPED = 0;
    // Items are cleared and a new header is created before TIPO and OP are written, so those
    // fields land on the fresh header.
    m_engine->ClearItems();
    m_engine->NewOrderHeader();
    m_engine->SetOrderHeaderField(QStringLiteral("TIPO"), QStringLiteral("C"), QStringLiteral("T"));
    m_engine->SetOrderHeaderField(QStringLiteral("OP"), vOp, QStringLiteral("T"));
    vNatOP = QStringLiteral("VENDA DE MERCADORIA");
    vCFOP.clear();
    // The default is the "BR" entry when present, otherwise the first entry. DBFpgChange is also
    // called explicitly, because setCurrentIndex emits no signal when the index does not change,
    // and the engine's FPG field and the instalment spinner still need to be reset.
    const int br = DBFpg->findData(QStringLiteral("BR"));
    DBFpg->setCurrentIndex(br >= 0 ? br : 0);
    DBFpgChange();
    MemoObs->clear();
    limpaInclusao();
    fillGrid();
    MostraTotais();
    // Cleared last, so closing the form right after a reset asks no confirmation.
    m_dirty = false;
    MECPFCNPJ->setFocus();
}

// editingFinished fires on Enter and on focus loss. Empty input does nothing. If the digits match
// the customer already loaded, the field is only re-masked, which skips a second lookup and a
// repeated overdue warning.
void TFrmPedCred::MECPFCNPJExit() {
    const QString digits = core::DigitsOnly(MECPFCNPJ->text());
    if (digits.isEmpty()) return;
    if (digits == m_lastDocument) {
        MECPFCNPJ->setText(masked(digits));
        return;
    }
    PreencheCliente();
}

// The digits must number 11 or 14 and pass the check-digit test. On failure the unmasked digits
// are put back and focus returns to the field. m_lastDocument is set only after the customer is
// found, so an unregistered document is looked up again on the next exit.
bool TFrmPedCred::PreencheCliente() {
    const QString digits = core::DigitsOnly(MECPFCNPJ->text());
    QString why;
    if ((digits.size() != 11 && digits.size() != 14) || !core::ValidateCnpjCpf(QString(), digits, QString(), &why)) {
        core::showMessage(this, core::MsgIcon::Warning, kCredCaption, kInvalidDocument);
        MECPFCNPJ->setText(digits);
        MECPFCNPJ->setFocus();
        return false;
    }
    MECPFCNPJ->setText(masked(digits));
    const std::optional<QString> code = CustomerByDocument(m_ctx, digits);
    if (!code) {
        core::showMessage(this, core::MsgIcon::Warning, kCredCaption,
                          QStringLiteral("Cliente não cadastrado. Cadastre-o em Clientes antes da venda."));
        return false;
    }
    m_lastDocument = digits;
    fillLabels(*code);
    return true;
}

// Loads the "C" party with this code and does nothing if it is not found. Otherwise it sets the
// labels and the vCF/vFJ/vUF values. A blank person type counts as "F". TRANSP and FRETECTA are
// written to the header only when the customer has them; otherwise the header keeps its earlier
// values.
void TFrmPedCred::fillLabels(const QString& code) {
    const auto p = core::OpenPartyByCode(m_ctx.db(), QStringLiteral("C"), code);
    if (!p) return;
    LbNome->setText(p->nome);
    LbEndereco->setText(p->endereco + QLatin1Char(' ') + p->num + QLatin1Char(' ') + p->complemento);
    LbCidade->setText(p->cidade);
    LbUF->setText(p->estado);
    vCF = code;
    vFJ = p->fj.trimmed().isEmpty() ? QStringLiteral("F") : p->fj.trimmed();
    vUF = p->estado.trimmed();
    m_engine->SetOrderHeaderField(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
    if (!p->transp.trimmed().isEmpty()) m_engine->SetOrderHeaderField(QStringLiteral("TRANSP"), p->transp, QStringLiteral("T"));
    if (!p->fretecta.trimmed().isEmpty())
        m_engine->SetOrderHeaderField(QStringLiteral("FRETECTA"), p->fretecta, QStringLiteral("T"));
    // Overdue receivables are counted up to a reference date derived from today and the tolerance
    // days in the counter settings. Any positive amount triggers a warning, and the customer is
    // still accepted.
    const QDate today = m_ctx.clock().pegaData();
    const int tolerance = ReadCounterSettings(m_ctx).tolatraso;
    if (OverdueReceivables(m_ctx, vCF, OverdueReferenceDate(today, tolerance)) > Money())
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!!!"),
                          p->nome + QStringLiteral("\rEste cliente tem valores em atraso."));
    vSaldo_Aberto = core::CustomerOpenReceivables(m_ctx, vCF);
    vCredCliente = core::CustomerCreditBalance(m_ctx, vCF);
    // The open balance is shown only when it is above zero. The SPC/SERASA label follows the
    // customer's flag, and the collection label follows CustomerInCollection.
    LblSaldo->setText(vSaldo_Aberto > Money() ? QStringLiteral("Saldo:") + vSaldo_Aberto.toDisplay() : QString());
    LbSPC->setVisible(p->spc);
    LbCobranca->setVisible(CustomerInCollection(m_ctx, vCF));
    EdtCod->setFocus();
}

// Writes the seller to the header, then rebuilds the institution list for that seller. The list
// starts with a blank entry, so after a seller change an institution must be chosen again before
// saving.
void TFrmPedCred::DBVendedorChange() {
    const QString seller = DBVendedor->currentData().toString();
    m_engine->SetOrderHeaderField(QStringLiteral("Vendedor"), seller, QStringLiteral("T"));
    DBInstituicao->clear();
    DBInstituicao->addItem(QString(), QString());
    for (const auto& [code, name] : SellerInstitutions(m_ctx, seller)) DBInstituicao->addItem(name, code);
}

// Instalments are allowed unless the method is found and its parc flag is "N"; an unknown method
// leaves the spinner enabled. For example, with parc "N" the spinner is forced to 1, which also
// updates PARC through its valueChanged handler, and is then disabled.
void TFrmPedCred::DBFpgChange() {
    vFPG = DBFpg->currentData().toString();
    const PaymentMethodTerms m = ReadPaymentMethod(m_ctx.db(), vFPG);
    const bool instalments = !m.found || m.parc != QLatin1String("N");
    if (!instalments) DBParc->setValue(1);
    DBParc->setEnabled(instalments);
    m_engine->SetOrderHeaderField(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
}

void TFrmPedCred::proposePrice(const core::ProductSearchRow& p) {
    m_found = p;
    EdtCod->setText(p.nbook);
    EdtAutor->setText(p.author);
    EdtTit->setText(p.title);
    Money price = p.sellpr;
    EdtDesc->setValue(Money());
    if (p.moeda.trimmed() != QLatin1String("R$") && !p.moeda.trimmed().isEmpty())
        price = price.mulRate(Money::fromDouble(core::CurrencyRate(m_ctx.db(), p.moeda)));
    EdtPrUnit->setValue(price);
    EdtQtde->setFocus();
}

// Searches by code, author and title; "Chave" turns on title-word matching. No rows sends focus
// back to the code. One row is proposed directly. Several rows need productPicker, and the user is
// warned when that picker is not connected.
void TFrmPedCred::BtnPesqtitClick() {
    core::ProductSearchRequest req;
    req.code = EdtCod->text().trimmed();
    req.author = EdtAutor->text().trimmed();
    req.title = EdtTit->text().trimmed();
    req.titleWords = RBChave->isChecked();
    req.publisherOrMode = QStringLiteral("O");
    const core::ProductSearchResult found = core::SearchProducts(m_ctx, *m_ui, req);
    if (found.rows.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    if (found.rows.size() == 1) return proposePrice(found.rows.first());
    if (!productPicker) {
        core::showMessage(this, core::MsgIcon::Warning, kCredCaption,
                          QStringLiteral("Pesquisa de Produtos não disponível nesta instalação"));
        return;
    }
    if (const auto chosen = productPicker(found.rows, false)) proposePrice(*chosen);
}

// Adds a line only when a code is present and a search result is held in m_found. The list price
// is recomputed from the held row (converted and rounded to 2 places) instead of being read from
// the price field. It falls back to the typed price when the row has none.
void TFrmPedCred::BtnIncluirClick() {
    if (EdtCod->text().trimmed().isEmpty() || !m_found) return;
    const core::ProductSearchRow& p = *m_found;
    AuxPed l;
    l.NBOOK = p.nbook;
    l.TITULO = core::ProductDisplayLine(m_ctx, p.author, p.title, p.edition, p.ano).left(75);
    Money list = p.sellpr;
    if (p.moeda.trimmed() != QLatin1String("R$") && !p.moeda.trimmed().isEmpty())
        list = list.mulRate(Money::fromDouble(core::CurrencyRate(m_ctx.db(), p.moeda))).rounded(2);
    if (list.isZero()) list = EdtPrUnit->value();
    l.PRLISTA = list;
    l.DI = p.moeda.trimmed() == QLatin1String("D") ? QStringLiteral("I") : QStringLiteral("D");
    l.TPPROD = p.tpprod;
    l.PRCUSTO = p.prcusto;
    // A zero discount means the typed price is used as given and the discount is derived from it:
    // list 50.00 and typed 40.00 give (1 - 40/50) * 100 = 20. Otherwise the price comes from the
    // discount: 10% on 50.00 gives 45.00. A zero list price gives a zero discount, which avoids
    // dividing by zero.
    const double desc = EdtDesc->value().toDouble();
    if (desc == 0) {
        l.PRUNIT = EdtPrUnit->value();
        l.DESCONTO = list.isZero() ? 0 : (1.0 - l.PRUNIT.toDouble() / list.toDouble()) * 100.0;
    } else {
        l.DESCONTO = desc;
        l.PRUNIT = Money::fromDouble((1.0 - desc / 100.0) * list.toDouble());
    }
    l.QTDE = EdtQtde->value();
    // The line value comes from OrderEngine::lineValue, so this line follows the same rounding as
    // lines edited elsewhere.
    l.VALOR = OrderEngine::lineValue(l.PRUNIT, l.QTDE);
    l.ST = QStringLiteral("I");
    l.FILIAL = m_ctx.session().vFilial;
    l.SHORTN = p.publisher;
    l.ISBN = p.isbn1;
    m_engine->AddItem(l);
    m_dirty = true;
    fillGrid();
    MostraTotais();
    limpaInclusao();
}

// Also drops m_found, so Incluir needs a new search before it adds another line.
void TFrmPedCred::limpaInclusao() {
    EdtCod->clear();
    EdtAutor->clear();
    EdtTit->clear();
    EdtQtde->setValue(1);
    EdtDesc->setValue(Money());
    EdtPrUnit->setValue(Money());
    RBInicio->setChecked(true);
    m_found.reset();
    EdtCod->setFocus();
}

// Grid row r shows the r-th entry of activeLines. BtnAltClick and BtnExcluirClick depend on that
// order to find the line. Every call replaces all items, and the first row is selected so that
// Alterar and Excluir have a target.
void TFrmPedCred::fillGrid() {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto lines = m_engine->activeLines();
    Grid->setRowCount(int(lines.size()));
    for (int r = 0; r < int(lines.size()); ++r) {
        const AuxPed& l = *lines[size_t(r)];
        const QString texts[] = {l.NBOOK, l.SHORTN, l.TITULO, br.toString(l.QTDE), l.PRLISTA.toDisplay(),
                                 br.toString(l.DESCONTO, 'f', 2), l.VALOR.toDisplay()};
        for (int c = 0; c < 7; ++c) Grid->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    if (!lines.empty()) Grid->selectRow(0);
}

// All totals come from the engine header, not from the grid. "Frete/Outros" is the sum of freight,
// accessory and insurance values.
void TFrmPedCred::MostraTotais() {
    const AuxCtr& h = m_engine->header();
    TQtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(h.QTDE));
    TBruto->setText(h.TOTALLISTA.toDisplay());
    TLiq->setText(h.TOTALLIQ.toDisplay());
    TOutros->setText((h.VLFRETE + h.VLACESS + h.VLSEG).toDisplay());
    TNF->setText(h.TOTALNF.toDisplay());
}

// Does nothing without a valid grid row. The row picks a pointer from activeLines, and subtracting
// lines().data() turns it into the index in the engine's full line storage, which also holds lines
// not shown. For example, with lines [A, B, C] and only A and C active, row 1 points at C and
// yields index 2.
void TFrmPedCred::BtnAltClick() {
    const auto lines = m_engine->activeLines();
    const int r = Grid->currentRow();
    if (r < 0 || r >= int(lines.size())) return;
    const int index = int(lines[size_t(r)] - m_engine->lines().data());
    // Starts from the session values and overrides customer, state and operation with this form's
    // values before the edit dialog receives them.
    LineDocument doc = LineDocument::fromSession(m_ctx.session());
    doc.vCF = vCF;
    doc.vUF = vUF;
    doc.vOP = vOp;
    TFrmAltPed dlg(m_ctx, *m_engine, doc, index, nullptr, this);
    dlg.setWindowTitle(QStringLiteral("Alteração"));
    // The edit dialog changes the engine directly. This form only marks itself dirty and refreshes
    // when the dialog is accepted.
    if (dlg.exec() != QDialog::Accepted) return;
    m_dirty = true;
    fillGrid();
    MostraTotais();
}

// Uses the same row-to-index mapping as BtnAltClick and asks for confirmation before removing the
// line.
void TFrmPedCred::BtnExcluirClick() {
    const auto lines = m_engine->activeLines();
    const int r = Grid->currentRow();
    if (r < 0 || r >= int(lines.size())) return;
    if (!core::askYesNo(this, kCredCaption, QStringLiteral("Excluir este registro?"))) return;
    m_engine->RemoveItem(int(lines[size_t(r)] - m_engine->lines().data()));
    fillGrid();
    MostraTotais();
}

// Skipped while the list total is zero, for example with no lines. The discount dialog works on
// the engine itself, so a refresh is needed only after it is accepted.
void TFrmPedCred::BtnDescClick() {
    if (m_engine->header().TOTALLISTA.isZero()) return;
    TFrmDesc dlg(m_ctx, *m_engine, vCF, this);
    if (dlg.exec() != QDialog::Accepted) return;
    fillGrid();
    MostraTotais();
}

// A method with receivable accounts (ctarec) is refused for the consumer customer code. Otherwise
// TFrmFat opens with the note total, the instalments and the seller, with the seller field locked
// and the commission visible. On acceptance, the payment lines, first due date, seller and
// commission are copied back, and the dialog's seller overwrites the header seller.
bool TFrmPedCred::Faturamento() {
    const PaymentMethodTerms method = ReadPaymentMethod(m_ctx.db(), vFPG);
    if (method.ctarec && vCF == kConsumidor) {
        core::showMessage(this, core::MsgIcon::Warning, kCredCaption, QStringLiteral("Não é possível vender a prazo para CONSUMIDOR"));
        DBFpg->setFocus();
        return false;
    }
    const AuxCtr& h = m_engine->header();
    TFrmFat dlg(m_ctx, this);
    dlg.vDtEmissao = DtDocto->date();
    dlg.Configura(vFPG, vCF, h.VLICMSST, Money(), h.TOTALNF, DBParc->value(), 0, DBVendedor->currentData().toString());
    dlg.EdtVendedor->setEnabled(false);
    dlg.CEComissao->show();
    dlg.LbComiss->show();
    if (dlg.exec() != QDialog::Accepted) return false;
    AxPgto = dlg.payment().lines();
    vDtFat = dlg.firstDate();
    m_engine->SetOrderHeaderField(QStringLiteral("Vendedor"), dlg.seller(), QStringLiteral("T"));
    m_comissao = dlg.CEComissao->value().toDouble();
    return true;
}

// The checks run in order and the first failure stops with a message and focus on the field. A
// zero note total fails silently. A future date is refused. A date more than 30 days back needs
// confirmation: on the 31st, anything before the 1st asks. Seller, institution and a looked-up
// customer are required.
bool TFrmPedCred::ValidaPedCred(const QString& acao) {
    Q_UNUSED(acao);
    const AuxCtr& h = m_engine->header();
    if (h.TOTALNF.isZero()) return false;
    const QDate today = m_ctx.clock().pegaData();
    if (DtDocto->date() > today) {
        core::showMessage(this, core::MsgIcon::Warning, kCredCaption, QStringLiteral("A data do documento não pode ser maior que hoje"));
        return false;
    }
    if (DtDocto->date() < today.addDays(-30) &&
        !core::askYesNo(this, kCredCaption, QStringLiteral("Data do documento superior a 30 dias. Continuar?")))
        return false;
    if (DBVendedor->currentData().toString().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kCredCaption, QStringLiteral("Selecione um vendedor."));
        DBVendedor->setFocus();
        return false;
    }
    if (DBInstituicao->currentData().toString().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kCredCaption, QStringLiteral("Selecione uma instituição."));
        DBInstituicao->setFocus();
        return false;
    }
    if (m_lastDocument.isEmpty() || vCF.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kCredCaption, QStringLiteral("Selecione um cliente."));
        MECPFCNPJ->setFocus();
        return false;
    }
    // The stock check of the seller's exam account comes before Faturamento, so the payment dialog
    // opens only after every field check has passed.
    if (!CheckSellerExamStock(m_ctx, *m_ui, windowTitle(), SellerExamAccount(m_ctx, DBVendedor->currentData().toString()), *m_engine))
        return false;
    if (!Faturamento()) return false;
    // For "OU" and "CL" payments, the customer's credit balance read in fillLabels must cover the
    // payment lines just entered.
    if ((vFPG == QLatin1String("OU") || vFPG == QLatin1String("CL")) &&
        !core::CheckCreditPaymentCovered(AxPgto, vCredCliente, *m_ui))
        return false;
    // Costs are prorated to the items after billing. vCFOP is then taken from the first active
    // line; it stays as it was when there are none.
    ProrateOrderCostsToItems(*m_engine);
    const auto active = m_engine->activeLines();
    if (!active.empty()) vCFOP = active.front()->CFOP;
    return true;
}

// Links the items to the seller's exam account before saving. appOrder is true only when the
// dialog's title has been changed to "Venda Aplicativo", because the constructor sets "Venda
// Crediário". SaveCreditSale fills nped, and its exceptions reach the caller.
bool TFrmPedCred::GravarPedCred(int& nped) {
    LinkItemsToSellerExam(m_ctx, *m_engine, SellerExamAccount(m_ctx, DBVendedor->currentData().toString()), QStringLiteral("Venda"));
    CreditSaleData data;
    data.dtDocto = DtDocto->date();
    data.comissao = m_comissao;
    data.instituicao = DBInstituicao->currentData().toString();
    data.kit = vKit;
    data.appOrder = windowTitle() == QStringLiteral("Venda Aplicativo");
    return SaveCreditSale(m_ctx, *m_ui, *m_engine, AxPgto, vCFOP, data, nped);
}

// Validation (which also runs billing) comes first, then the print question. Any answer other than
// kImprimir or kSoGravar cancels. A save exception is shown as a message. On success the order
// number is shown and the form is reset for the next sale.
bool TFrmPedCred::BtnXClick() {
    if (!ValidaPedCred(QString())) return false;
    TFrmPergImp confirm(m_ctx, this);
    const int r = confirm.exec();
    if (r != TFrmPergImp::kImprimir && r != TFrmPergImp::kSoGravar) return false;
    int nped = 0;
    try {
        if (!GravarPedCred(nped)) return false;
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Warning, kCredCaption, QString::fromUtf8(e.what()));
        return false;
    }
    core::showMessage(this, core::MsgIcon::Information, kCredCaption, QStringLiteral("Pedido gerado: ") + QString::number(nped));
    LimpaForm();
    return true;
}

// Asks only when lines were added or changed since the last reset and some remain; refusing keeps
// the dialog open. Closing clears the engine's items and the session order number.
void TFrmPedCred::closeEvent(QCloseEvent* e) {
    if (m_dirty && !m_engine->activeLines().empty() &&
        !core::askYesNo(this, QStringLiteral("Atenção !!!"), QStringLiteral("Abandonar esta operação sem gravar?"))) {
        e->ignore();
        return;
    }
    m_engine->ClearItems();
    m_ctx.session().vNPED = 0;
    QDialog::closeEvent(e);
}

}  // namespace zc::orders
