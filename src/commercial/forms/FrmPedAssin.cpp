/*
 * Runs a subscription entry dialog. Choosing a holder customer checks it through SelecionaCli,
 * then shows its address, credit, open balance and last sale, and fills in seller and payment
 * defaults. Products are found through the product search and added by the line dialog TFrmAltPed
 * into an OrderEngine; its header is started in the constructor with OP "2", and the item grid and
 * totals are rebuilt from it. The second tab lists the holder's gift recipients, stored as Entrega
 * sub-records under the holder code m_vCF. A stacked widget switches between the list (page 0) and
 * the edit form (page 1), and m_editKey decides whether saving inserts or updates.
 */
#include "commercial/forms/FrmPedAssin.h"

#include "catalog/forms/FrmPesqTit.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/ProductSearch.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "orders/CounterModes.h"
#include "orders/CustomerChecks.h"
#include "orders/OrderEngine.h"
#include "orders/OrderError.h"
#include "orders/forms/FrmAltPed.h"
#include "parties/SubRecords.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QDate>
#include <QLocale>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::commercial {

namespace {
// Caption shared by every warning box this dialog shows.
const QString kAssinCaption = QStringLiteral("Atenção!");
// Builds a named button with autoDefault off, so pressing Enter in a field such as EdtCod does not
// click it.
QPushButton* assinButton(QWidget* parent, const char* name, const QString& caption, bool enabled = true) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    return b;
}
// A max of zero or less keeps QLineEdit's default length limit.
QLineEdit* assinEdit(QWidget* parent, const char* name, int max = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (max > 0) e->setMaxLength(max);
    return e;
}
QLabel* assinLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
// Items for CbEstado after a blank first item. "EX" is the one value the code treats as abroad,
// which swaps the city list for the free-text city edit.
const QStringList kEstados{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "EX", "GO", "MA", "MG", "MS", "MT",
                           "PA", "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}  // namespace

// The dialog owns its engine for its whole life, and every product line and total on screen comes
// from it.
TFrmPedAssin::TFrmPedAssin(core::AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_engine(std::make_unique<orders::OrderEngine>(ctx)) {
    setObjectName(QStringLiteral("FrmPedAssin"));
    setWindowTitle(QStringLiteral("Assinaturas"));
    resize(900, 620);
    auto* root = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    // The changed signal of this lookup drives TitularChanged, which accepts or rejects each new
    // code.
    DBTitular = new core::PartyLookup(ctx.db(), QStringLiteral("C"), this);
    DBTitular->setObjectName(QStringLiteral("DBTitular"));
    DBTitular->searchButton()->setText(QStringLiteral("&Titular"));
    DBTitular->searchButton()->setToolTip(QStringLiteral("Seleciona/Inclui Cliente Titular"));
    LblNome = assinLabel(this, "LblNome");
    LblEndereco = assinLabel(this, "LblEndereco");
    LblContato = assinLabel(this, "LblContato");
    LblCNPJ = assinLabel(this, "LblCNPJ");
    LblReceber = assinLabel(this, "LblReceber");
    LblCred = assinLabel(this, "LblCred");
    DBVendedor = new core::SellerLookup(ctx.db(), this);
    DBVendedor->setObjectName(QStringLiteral("DBVendedor"));
    LblNPed = new QLabel(QStringLiteral("Gerar"), this);
    LblNPed->setObjectName(QStringLiteral("LblNPed"));
    // Shows the date the dialog was opened and is never refreshed.
    LblData = new QLabel(QDate::currentDate().toString(QStringLiteral("dd/MM/yy")), this);
    LblData->setObjectName(QStringLiteral("LblData"));
    LblUltVd = new QLabel(QStringLiteral("Ult Venda:"), this);
    LblDtUltVd = assinLabel(this, "LblDtUltVd");
    LblVlUltVd = assinLabel(this, "LblVlUltVd");
    // Stay hidden until TitularChanged accepts a holder whose check returns a valid last-sale
    // date.
    for (QLabel* l : {LblUltVd, LblDtUltVd, LblVlUltVd}) l->setVisible(false);
    top->addWidget(DBTitular, 0, 0, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Contrato:"), this), 0, 2);
    top->addWidget(new QLabel(QStringLiteral("Nº:"), this), 0, 3);
    top->addWidget(LblNPed, 0, 4);
    top->addWidget(LblData, 0, 5);
    top->addWidget(new QLabel(QStringLiteral("Nome:"), this), 1, 0);
    top->addWidget(LblNome, 1, 1, 1, 3);
    top->addWidget(LblCred, 1, 4);
    top->addWidget(LblReceber, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("Endereço:"), this), 2, 0);
    top->addWidget(LblEndereco, 2, 1, 1, 5);
    top->addWidget(new QLabel(QStringLiteral("Contato:"), this), 3, 0);
    top->addWidget(LblContato, 3, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("CNPJ/CPF:"), this), 3, 4);
    top->addWidget(LblCNPJ, 3, 5);
    top->addWidget(new QLabel(QStringLiteral("Vendedor"), this), 4, 0);
    top->addWidget(DBVendedor, 4, 1, 1, 2);
    top->addWidget(LblUltVd, 4, 3);
    top->addWidget(LblDtUltVd, 4, 4);
    top->addWidget(LblVlUltVd, 4, 5);
    root->addLayout(top);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Both builders create member widgets and wire their signals, so those members exist only
    // after these calls.
    PageControl->addTab(buildProducts(), QStringLiteral("Produtos"));
    PageControl->addTab(buildRecipients(), QStringLiteral("Presenteados"));
    root->addWidget(PageControl, 1);

    auto* bottom = new QHBoxLayout;
    DBFpg = new QComboBox(this);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    {
        // Only payment forms with dc = 'C' that are active are listed. The code is kept as item
        // data so that findData(out.fpg) in TitularChanged can select it.
        db::Query q(ctx.db(), QStringLiteral("SELECT codigo, nome FROM fpg WHERE dc = 'C' AND ativo = 1 ORDER BY nome"));
        q.exec();
        while (q.next()) DBFpg->addItem(q.str(QStringLiteral("nome")), q.str(QStringLiteral("codigo")));
    }
    // Starts with no payment form chosen until a holder supplies defaults.
    DBFpg->setCurrentIndex(-1);
    DBParc = new QSpinBox(this);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    // Installments can range from 1 to 99.
    DBParc->setRange(1, 99);
    DBParc->setValue(1);
    LblQtde = assinLabel(this, "LblQtde");
    LblBruto = assinLabel(this, "LblBruto");
    LblLiq = assinLabel(this, "LblLiq");
    LblFrete = assinLabel(this, "LblFrete");
    LblTotal = assinLabel(this, "LblTotal");
    bottom->addWidget(new QLabel(QStringLiteral("Pagto:"), this));
    bottom->addWidget(DBFpg);
    bottom->addWidget(new QLabel(QStringLiteral("Parc:"), this));
    bottom->addWidget(DBParc);
    // Caption and value label pairs, laid out left to right in this order.
    const std::pair<const char*, QLabel*> totals[] = {
        {"Qtde:", LblQtde}, {"T.Bruto:", LblBruto}, {"Total Liq:", LblLiq}, {"Frete:", LblFrete}, {"Total Nota:", LblTotal}};
    for (const auto& [caption, label] : totals) {
        bottom->addWidget(new QLabel(QString::fromUtf8(caption), this));
        bottom->addWidget(label);
    }
    root->addLayout(bottom);
    auto* bar = new QHBoxLayout;
    // The contract itself is not stored yet: its buttons are shown without action.
    BtnPedido = assinButton(this, "BtnPedido", QStringLiteral("&Pedido"), false);
    BtnAlterar = assinButton(this, "BtnAlterar", QStringLiteral("&Alterar"), false);
    BtnExcluir = assinButton(this, "BtnExcluir", QStringLiteral("E&xcluir"), false);
    BtnDesconto = assinButton(this, "BtnDesconto", QStringLiteral("&Desconto"), false);
    BtnNFe = assinButton(this, "BtnNFe", QStringLiteral("N&Fe"), false);
    BtnCompl = assinButton(this, "BtnCompl", QStringLiteral("C&ompl"), false);
    BtnSair = assinButton(this, "BtnSair", QStringLiteral("&Sair"));
    for (QPushButton* b : {BtnPedido, BtnAlterar, BtnExcluir, BtnDesconto, BtnNFe, BtnCompl}) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(BtnSair);
    root->addLayout(bar);

    connect(DBTitular, &core::LookupField::changed, this, &TFrmPedAssin::TitularChanged);
    // The header's VENDEDOR changes only when the lookup holds a valid code, so clearing the field
    // keeps the last seller.
    connect(DBVendedor, &core::LookupField::changed, this, [this] {
        if (DBVendedor->isValid()) m_engine->SetOrderHeaderField(QStringLiteral("VENDEDOR"), DBVendedor->code(), QStringLiteral("T"));
    });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    // Starts a fresh header and then marks it with operation "2", the same code given to
    // SelecionaCli and to each line document. showTotals then shows the header's starting values.
    m_engine->NewOrderHeader();
    m_engine->header().OP = QStringLiteral("2");
    showTotals();
}

// Defined here, where OrderEngine is a complete type, because std::unique_ptr needs that for its
// destructor.
TFrmPedAssin::~TFrmPedAssin() = default;

QWidget* TFrmPedAssin::buildProducts() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* entry = new QGridLayout;
    // Product code or ISBN, up to 13 characters. Pressing Enter here starts PesquisaProduto.
    EdtCod = assinEdit(page, "EdtCod", 13);
    EdtAutor = assinEdit(page, "EdtAutor");
    EdtTitulo = assinEdit(page, "EdtTitulo");
    RbInicio = new QRadioButton(QStringLiteral("Início"), page);
    RbInicio->setObjectName(QStringLiteral("RbInicio"));
    RbInicio->setChecked(true);
    RbPalavras = new QRadioButton(QStringLiteral("Palavra(s) chave(s)"), page);
    RbPalavras->setObjectName(QStringLiteral("RbPalavras"));
    // Quantity text, up to 6 characters. PesquisaProduto puts it back to "1" after each search.
    EdtQtde = assinEdit(page, "EdtQtde", 6);
    EdtQtde->setText(QStringLiteral("1"));
    EdtDesc = new core::MoneyEdit(page);
    EdtDesc->setObjectName(QStringLiteral("EdtDesc"));
    EdtPrUnit = new core::MoneyEdit(page);
    EdtPrUnit->setObjectName(QStringLiteral("EdtPrUnit"));
    // Both buttons are created disabled, so the only way to add a product is Enter in EdtCod.
    BtnIncluir = assinButton(page, "BtnIncluir", QStringLiteral("&Incluir"), false);
    BtnPesq = assinButton(page, "BtnPesq", QStringLiteral("..."), false);
    // Each index is a grid column. Columns 3 and 4 hold the search button and the mode radios and
    // get no caption.
    const QStringList heads{QStringLiteral("Código/ISBN"), QStringLiteral("Autor"), QStringLiteral("Título"), QString(), QString(),
                            QStringLiteral("Qtde"), QStringLiteral("Desc%"), QStringLiteral("Pr Unitário")};
    for (int i = 0; i < heads.size(); ++i)
        if (!heads[i].isEmpty()) entry->addWidget(new QLabel(heads[i], page), 0, i);
    auto* modo = new QVBoxLayout;
    modo->addWidget(RbInicio);
    modo->addWidget(RbPalavras);
    entry->addWidget(EdtCod, 1, 0);
    entry->addWidget(EdtAutor, 1, 1);
    entry->addWidget(EdtTitulo, 1, 2);
    entry->addWidget(BtnPesq, 1, 3);
    entry->addLayout(modo, 1, 4);
    entry->addWidget(EdtQtde, 1, 5);
    entry->addWidget(EdtDesc, 1, 6);
    entry->addWidget(EdtPrUnit, 1, 7);
    entry->addWidget(BtnIncluir, 1, 8);
    v->addLayout(entry);
    // Column field names must match the RowSet fields that showLines builds, or the columns stay
    // empty.
    GrdItens = new core::QueryGrid(page);
    GrdItens->setObjectName(QStringLiteral("GrdItens"));
    GrdItens->setSearchVisible(false);
    GrdItens->setColumns({report::col(QStringLiteral("nbook"), QStringLiteral("Código"), 60),
                          report::col(QStringLiteral("titulo"), QStringLiteral("Título")),
                          report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer(),
                          report::col(QStringLiteral("prlista"), QStringLiteral("Pr Lista"), 80).money(),
                          report::col(QStringLiteral("desconto"), QStringLiteral("Desc"), 60).number(2),
                          report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 80).money()});
    v->addWidget(GrdItens, 1);
    // This connection is the only route to adding a product line.
    connect(EdtCod, &QLineEdit::returnPressed, this, &TFrmPedAssin::PesquisaProduto);
    return page;
}

QWidget* TFrmPedAssin::buildRecipients() {
    // Page 0 is the recipient list and page 1 the edit form. The recipient methods switch between
    // them by index.
    PgPresenteados = new QStackedWidget(this);
    auto* list = new QWidget(PgPresenteados);
    auto* lv = new QVBoxLayout(list);
    lv->addWidget(new QLabel(QStringLiteral("Presenteados"), list));
    GrdPresenteados = new core::QueryGrid(list);
    GrdPresenteados->setObjectName(QStringLiteral("GrdPresenteados"));
    GrdPresenteados->setSearchVisible(false);
    GrdPresenteados->setColumns({report::col(QStringLiteral("contatoe"), QStringLiteral("Nome")),
                                 report::col(QStringLiteral("ende"), QStringLiteral("Endereço")),
                                 report::col(QStringLiteral("cide"), QStringLiteral("Cidade"), 150)});
    lv->addWidget(GrdPresenteados, 1);
    auto* lb = new QHBoxLayout;
    BtnIncPres = assinButton(list, "BtnIncPres", QStringLiteral("&Incluir"));
    BtnAltPres = assinButton(list, "BtnAltPres", QStringLiteral("&Alterar"));
    BtnExcPres = assinButton(list, "BtnExcPres", QStringLiteral("&Excluir"));
    for (QPushButton* b : {BtnIncPres, BtnAltPres, BtnExcPres}) lb->addWidget(b);
    lb->addStretch();
    lv->addLayout(lb);
    PgPresenteados->addWidget(list);

    auto* rec = new QWidget(PgPresenteados);
    auto* g = new QGridLayout(rec);
    LblPresTitulo = new QLabel(rec);
    LblPresTitulo->setObjectName(QStringLiteral("LblPresTitulo"));
    EdtEnde = assinEdit(rec, "EdtEnde", 70);
    EdtNume = assinEdit(rec, "EdtNume", 10);
    EdtComple = assinEdit(rec, "EdtComple", 20);
    EdtBairro = assinEdit(rec, "EdtBairro", 20);
    EdtCep = assinEdit(rec, "EdtCep", 9);
    BtnCep = assinButton(rec, "BtnCep", QStringLiteral("&C"), false);
    CbEstado = new QComboBox(rec);
    CbEstado->setObjectName(QStringLiteral("CbEstado"));
    // The blank first item lets index 0 mean "no state". IncluirPresenteado and EstadoChanged
    // reset to it.
    CbEstado->addItem(QString());
    CbEstado->addItems(kEstados);
    CbCidade = new QComboBox(rec);
    CbCidade->setObjectName(QStringLiteral("CbCidade"));
    EdtCidadeEx = assinEdit(rec, "EdtCidadeEx", 50);
    DBPais = new core::CodeTableLookup(m_ctx.db(), QStringLiteral("paises"), QStringLiteral("Países"), rec, 4);
    DBPais->setObjectName(QStringLiteral("DBPais"));
    DBPais->searchButton()->setText(QStringLiteral("&P"));
    EdtContato = assinEdit(rec, "EdtContato", 50);
    EdtTele = assinEdit(rec, "EdtTele", 20);
    BtnOKPres = assinButton(rec, "BtnOKPres", QStringLiteral("&OK"));
    BtnSairPres = assinButton(rec, "BtnSairPres", QStringLiteral("Sai&r"));
    int r = 0;
    g->addWidget(LblPresTitulo, r++, 0, 1, 3);
    // Form rows top to bottom. EdtCidadeEx sits in its own row without a caption, and
    // EstadoChanged shows either it or CbCidade.
    const std::pair<const char*, QWidget*> rows[] = {{"Contato:", EdtContato}, {"Endereço:", EdtEnde}, {"Número:", EdtNume},
                                                     {"Complemento:", EdtComple}, {"Bairro:", EdtBairro}, {"CEP:", EdtCep},
                                                     {"Estado:", CbEstado}, {"Cidade:", CbCidade}, {"", EdtCidadeEx},
                                                     {"País", DBPais}, {"Telefone", EdtTele}};
    for (const auto& [caption, w] : rows) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), rec), r, 0);
        g->addWidget(w, r, 1);
        // The CEP button goes in the third column of the CEP row only.
        if (w == EdtCep) g->addWidget(BtnCep, r, 2);
        ++r;
    }
    auto* rb = new QHBoxLayout;
    rb->addStretch();
    rb->addWidget(BtnOKPres);
    rb->addWidget(BtnSairPres);
    g->addLayout(rb, r, 0, 1, 3);
    PgPresenteados->addWidget(rec);

    connect(BtnIncPres, &QPushButton::clicked, this, &TFrmPedAssin::IncluirPresenteado);
    connect(BtnAltPres, &QPushButton::clicked, this, &TFrmPedAssin::AlterarPresenteado);
    // Activating a grid row opens the same edit form as the Alterar button.
    connect(GrdPresenteados, &core::QueryGrid::activated, this, &TFrmPedAssin::AlterarPresenteado);
    connect(BtnExcPres, &QPushButton::clicked, this, &TFrmPedAssin::ExcluirPresenteado);
    // Each state change rebuilds the city list or switches to the free-text city edit.
    connect(CbEstado, &QComboBox::currentTextChanged, this, &TFrmPedAssin::EstadoChanged);
    connect(BtnOKPres, &QPushButton::clicked, this, &TFrmPedAssin::GravarPresenteado);
    connect(BtnSairPres, &QPushButton::clicked, this, &TFrmPedAssin::SairPresenteado);
    return PgPresenteados;
}

// m_vCF holds the last accepted holder. Any rejection puts the lookup back to it with signals
// blocked, so setCode does not call this method again.
void TFrmPedAssin::TitularChanged() {
    const QString code = DBTitular->code();
    // A repeat of the accepted code, such as the restore itself, does nothing.
    if (code == m_vCF) return;
    const auto restore = [this] {
        const QSignalBlocker b(DBTitular);
        DBTitular->setCode(m_vCF);
    };
    if (code.isEmpty() || !DBTitular->isValid()) {
        restore();
        return;
    }
    // The generic consumer code cannot hold a subscription and is refused before any customer
    // checks run.
    if (code == orders::kConsumidor) {
        core::showMessage(this, core::MsgIcon::Warning, kAssinCaption, QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR"));
        restore();
        return;
    }
    // SelecionaCli may ask the user questions through ui. The holder is taken only if it returns
    // accepted and a party record; otherwise the previous holder comes back.
    core::WidgetInteraction ui(this);
    orders::CustomerCheckInput in;
    in.customer = code;
    in.vOp = QStringLiteral("2");
    in.modeWord = QStringLiteral("Venda");
    const orders::CustomerCheckOutcome out = orders::SelecionaCli(m_ctx, ui, orders::ReadCounterSettings(m_ctx), in);
    if (!out.accepted || !out.party) {
        restore();
        return;
    }
    // The holder changes only here, after every check has passed.
    m_vCF = code;
    const core::Party& p = *out.party;
    LblNome->setText(p.nome);
    LblEndereco->setText(p.endereco + QStringLiteral("  ") + p.num + QStringLiteral("  ") + p.complemento + QStringLiteral("  ") + p.cep +
                         QLatin1Char(' ') + p.cidade + QLatin1Char(' ') + p.estado);
    LblContato->setText(p.contato + QStringLiteral("  ") + p.telres + QStringLiteral("  ") + p.telcom);
    // A blank CNPJ/CPF shows nothing instead of formatting an empty value.
    LblCNPJ->setText(p.cgc.trimmed().isEmpty() ? QString() : core::FormatCnpjCpf(p.cgc));
    // Credit and open balance show only when above zero. A zero or negative amount leaves the
    // label empty.
    LblCred->setText(out.credCliente > Money() ? QStringLiteral("Cred Cliente: ") + out.credCliente.toDisplay(2) : QString());
    LblReceber->setText(out.saldoAberto > Money() ? QStringLiteral("A Receber: ") + out.saldoAberto.toDisplay(2) : QString());
    if (!out.vendedor.isEmpty()) DBVendedor->setCode(out.vendedor);
    if (out.paymentDefaults) {
        // findData returns -1 when the default form is not in the active list, which leaves the
        // combo with no selection.
        DBFpg->setCurrentIndex(DBFpg->findData(out.fpg));
        DBParc->setValue(out.parc);
    }
    // A valid last-sale date means the customer has bought before, and only then are the three
    // last-sale labels shown.
    const bool sold = out.lastSaleDate.isValid();
    LblDtUltVd->setText(sold ? out.lastSaleDate.toString(QStringLiteral("dd/MM/yy")) : QString());
    LblVlUltVd->setText(sold ? out.lastSaleValue.toDisplay(2) : QString());
    for (QLabel* l : {LblUltVd, LblDtUltVd, LblVlUltVd}) l->setVisible(sold);
    // The holder and its UF go into the engine header. Product lines read the UF from there.
    m_engine->header().CLIFORN = code;
    m_engine->header().UF = out.vUF;
    // The recipient list follows the holder just accepted.
    loadRecipients();
}

void TFrmPedAssin::PesquisaProduto() {
    core::WidgetInteraction ui(this);
    core::ProductSearchRequest req;
    req.code = EdtCod->text().trimmed();
    req.author = EdtAutor->text().trimmed();
    req.title = EdtTitulo->text().trimmed();
    req.titleWords = RbPalavras->isChecked();
    const core::ProductSearchResult r = core::SearchProducts(m_ctx, ui, req);
    // No search result, or a search the user closed, returns focus to the code field and keeps
    // what was typed.
    if (!r.opened || r.rows.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    QString nbook;
    // One match is taken directly. Several open the picker, and cancelling it returns without
    // clearing the entry fields.
    if (r.rows.size() == 1) {
        nbook = r.rows.first().nbook;
    } else {
        catalog::TfrmPesqTit pesq(m_ctx, r.rows, this);
        if (pesq.exec() != QDialog::Accepted || pesq.currentIndex() < 0) return;
        nbook = pesq.rows().at(pesq.currentIndex()).nbook;
    }
    // Starts from the session's document settings, then sets the holder, the UF, operation "2" and
    // currency R$ at exchange rate 1.
    orders::LineDocument doc = orders::LineDocument::fromSession(m_ctx.session());
    doc.vCF = m_vCF;
    doc.vUF = m_engine->header().UF;
    doc.vOP = QStringLiteral("2");
    doc.vMoeda = QStringLiteral("R$");
    doc.vCambio = 1;
    // An OrderError raised while building or running the line dialog is shown as a warning. The
    // entry fields are still cleared afterwards.
    try {
        orders::TFrmAltPed dlg(m_ctx, *m_engine, doc, nbook, nullptr, this);
        dlg.setWindowTitle(QStringLiteral("Inclusão"));
        // The grid and totals are refreshed only when the line is accepted.
        if (dlg.exec() == QDialog::Accepted) showLines();
    } catch (const orders::OrderError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAssinCaption, QString::fromUtf8(e.what()));
    }
    // Resets the entry row after any pass through the line dialog, accepted, cancelled or failed,
    // so the next product starts from quantity 1.
    EdtCod->clear();
    EdtAutor->clear();
    EdtTitulo->clear();
    EdtQtde->setText(QStringLiteral("1"));
    EdtDesc->setValue(Money());
    EdtPrUnit->setValue(Money());
    RbInicio->setChecked(true);
    EdtCod->setFocus();
}

// Rebuilds the item grid from scratch from the engine's active lines. Money values are wrapped
// with QVariant::fromValue.
void TFrmPedAssin::showLines() {
    report::RowSet rows({QStringLiteral("nbook"), QStringLiteral("titulo"), QStringLiteral("qtde"), QStringLiteral("prlista"),
                         QStringLiteral("desconto"), QStringLiteral("valor")});
    for (const orders::AuxPed* l : m_engine->activeLines())
        rows.addRow(QVector<QVariant>{l->NBOOK, l->TITULO, l->QTDE, QVariant::fromValue(l->PRLISTA), l->DESCONTO, QVariant::fromValue(l->VALOR)});
    GrdItens->setRows(rows);
    showTotals();
}

void TFrmPedAssin::showTotals() {
    const orders::AuxCtr& h = m_engine->header();
    // Formats the quantity in Brazilian Portuguese, so 1234 becomes "1.234".
    LblQtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(h.QTDE));
    LblBruto->setText(h.TOTALLISTA.toDisplay(2));
    LblLiq->setText(h.TOTALLIQ.toDisplay(2));
    // The Frete label shows freight plus accessory and insurance charges. For example, 10,00 +
    // 2,00 + 1,50 shows 13,50.
    LblFrete->setText((h.VLFRETE + h.VLACESS + h.VLSEG).toDisplay(2));
    LblTotal->setText(h.TOTALNF.toDisplay(2));
}

// Lists the Entrega sub-records of the current holder. nreg is kept in the rows but not shown, and
// editing and deleting use it as the key.
void TFrmPedAssin::loadRecipients() {
    parties::SubRecordStore store(m_ctx, parties::SubKind::Entrega);
    report::RowSet rows({QStringLiteral("nreg"), QStringLiteral("contatoe"), QStringLiteral("ende"), QStringLiteral("cide")});
    for (const QVariantMap& r : store.list(m_vCF))
        rows.addRow(QVector<QVariant>{r.value(QStringLiteral("nreg")), r.value(QStringLiteral("contatoe")), r.value(QStringLiteral("ende")),
                                      r.value(QStringLiteral("cide"))});
    GrdPresenteados->setRows(rows);
    // Selects the first row so that Alterar and Excluir work without a click first.
    if (rows.rowCount() > 0) GrdPresenteados->setCurrentRow(0);
}

// The blocker keeps clear() and each addItem from emitting CbCidade signals while the list is
// refilled. Each item carries its municipality code as data.
void TFrmPedAssin::loadCities(const QString& uf) {
    const QSignalBlocker b(CbCidade);
    CbCidade->clear();
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codmun, municipio FROM municipios WHERE uf = :uf ORDER BY municipio"));
    q.bind(QStringLiteral(":uf"), uf).exec();
    while (q.next()) CbCidade->addItem(q.str(QStringLiteral("municipio")), q.toInt(QStringLiteral("codmun")));
    CbCidade->setToolTip(QStringLiteral("Selecione a cidade desejada"));
}

// "EX" shows the free-text city edit. A blank state ends with the city list visible but not
// reloaded.
void TFrmPedAssin::EstadoChanged() {
    const QString uf = CbEstado->currentText();
    const bool abroad = uf == u"EX";
    EdtCidadeEx->setVisible(abroad);
    CbCidade->setVisible(!abroad);
    if (abroad || uf.isEmpty()) return;
    loadCities(uf);
    // No cities for the chosen state counts as an invalid state and resets to the blank item. That
    // fires this method again with an empty state, which returns early.
    if (CbCidade->count() == 0) {
        core::showMessage(this, core::MsgIcon::Warning, kAssinCaption, QStringLiteral("Digite um estado válido."));
        CbEstado->setCurrentIndex(0);
    }
}

void TFrmPedAssin::IncluirPresenteado() {
    if (m_vCF.isEmpty()) return;   // recipients belong to a holder
    // An empty m_editKey tells GravarPresenteado to insert a new record rather than update one.
    m_editKey.clear();
    LblPresTitulo->setText(QStringLiteral("Presenteados - Inclusão"));
    for (QLineEdit* e : {EdtEnde, EdtNume, EdtComple, EdtBairro, EdtCep, EdtCidadeEx, EdtContato, EdtTele}) e->clear();
    CbEstado->setCurrentIndex(0);
    CbCidade->clear();
    CbCidade->setVisible(true);
    EdtCidadeEx->setVisible(false);
    DBPais->clear();
    PgPresenteados->setCurrentIndex(1);
    EdtContato->setFocus();
}

// Reads the record again from entrega by its nreg. If the row no longer exists, nothing happens
// and the list stays shown.
void TFrmPedAssin::AlterarPresenteado() {
    const int r = GrdPresenteados->currentRow();
    if (r < 0) return;
    const int nreg = GrdPresenteados->rows().value(r, QStringLiteral("nreg")).toInt();
    db::Query q(m_ctx.db(), QStringLiteral("SELECT * FROM entrega WHERE nreg = :n"));
    q.bind(QStringLiteral(":n"), nreg).exec();
    if (!q.next()) return;
    m_editKey = {{QStringLiteral("nreg"), nreg}};
    LblPresTitulo->setText(QStringLiteral("Presenteados - Alteração"));
    EdtEnde->setText(q.str(QStringLiteral("ende")));
    EdtNume->setText(q.str(QStringLiteral("nume")));
    EdtComple->setText(q.str(QStringLiteral("comple")));
    EdtBairro->setText(q.str(QStringLiteral("bairroe")));
    EdtCep->setText(q.str(QStringLiteral("cepe")));
    EdtContato->setText(q.str(QStringLiteral("contatoe")));
    EdtTele->setText(q.str(QStringLiteral("tele")));
    // A null country clears the lookup.
    DBPais->setCode(q.isNull(QStringLiteral("paise")) ? QString() : q.str(QStringLiteral("paise")));
    const QString uf = q.str(QStringLiteral("ufe")).trimmed();
    const QString city = q.str(QStringLiteral("cide")).trimmed();
    const int codmun = q.toInt(QStringLiteral("codmune"));
    // setCurrentText fires EstadoChanged, which refills CbCidade, so the city is looked up only
    // after the state is set.
    q.finish();
    CbEstado->setCurrentText(uf);
    if (uf == u"EX") {
        EdtCidadeEx->setText(city);
    } else if (!uf.isEmpty()) {
        // Prefers the stored municipality code and otherwise matches the city name without regard
        // to case. -1 leaves no city chosen, and the warning appears only when a name was stored.
        int i = codmun > 0 ? CbCidade->findData(codmun) : CbCidade->findText(city, Qt::MatchFixedString);
        if (i < 0 && !city.isEmpty())
            core::showMessage(this, core::MsgIcon::Warning, kAssinCaption,
                              city + QStringLiteral(" não foi encontrada na tabela de cidades. Selecione o registro correspondente"));
        CbCidade->setCurrentIndex(i);
    }
    PgPresenteados->setCurrentIndex(1);
    EdtContato->setFocus();
}

// Returns false, leaving the edit page open, when the address is blank or a state other than blank
// or "EX" has no row in tabicms.
bool TFrmPedAssin::GravarPresenteado() {
    if (EdtEnde->text().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAssinCaption, QStringLiteral("O endereço é obrigatório"));
        EdtEnde->setFocus();
        return false;
    }
    const QString uf = CbEstado->currentText();
    if (!uf.isEmpty() && uf != u"EX" &&
        !m_ctx.db().exists(QStringLiteral("SELECT 1 FROM tabicms WHERE codigo = :uf"), {{QStringLiteral(":uf"), uf}})) {
        core::showMessage(this, core::MsgIcon::Warning, kAssinCaption, QStringLiteral("Estado não cadastrado"));
        CbEstado->setFocus();
        return false;
    }
    const bool abroad = uf == u"EX";
    QVariantMap v{{QStringLiteral("contatoe"), EdtContato->text().trimmed()}, {QStringLiteral("ende"), EdtEnde->text().trimmed()},
                  {QStringLiteral("nume"), EdtNume->text().trimmed()},     {QStringLiteral("comple"), EdtComple->text().trimmed()},
                  {QStringLiteral("bairroe"), EdtBairro->text().trimmed()}, {QStringLiteral("cepe"), EdtCep->text().trimmed()},
                  {QStringLiteral("ufe"), uf},                             {QStringLiteral("tele"), EdtTele->text().trimmed()}};
    // The city comes from the free-text edit abroad and from the combo otherwise. The municipality
    // code is null abroad or when no city is chosen.
    v.insert(QStringLiteral("cide"), abroad ? EdtCidadeEx->text().trimmed() : CbCidade->currentText());
    v.insert(QStringLiteral("codmune"), abroad || CbCidade->currentIndex() < 0 ? QVariant() : CbCidade->currentData());
    // The country is stored as an integer only when the lookup holds a valid code, and as null
    // otherwise.
    v.insert(QStringLiteral("paise"), DBPais->isValid() ? QVariant(DBPais->code().toInt()) : QVariant());
    parties::SubRecordStore store(m_ctx, parties::SubKind::Entrega);
    // A new record is stored under the holder m_vCF. An edit updates the record keyed by its nreg.
    if (m_editKey.isEmpty()) store.insert(m_vCF, v);
    else store.update(m_editKey, v);
    PgPresenteados->setCurrentIndex(0);
    loadRecipients();
    return true;
}

// Leaves the form without saving. Clearing the key keeps a later save from updating the abandoned
// record.
void TFrmPedAssin::SairPresenteado() {
    m_editKey.clear();
    PgPresenteados->setCurrentIndex(0);
}

void TFrmPedAssin::ExcluirPresenteado() {
    const int r = GrdPresenteados->currentRow();
    if (r < 0) return;
    // Deletes only after the user answers yes, then reloads the list, which selects the first
    // remaining row.
    if (!core::askYesNo(this, QStringLiteral("Presenteados"), QStringLiteral("Excluir este registro?"))) return;
    parties::SubRecordStore store(m_ctx, parties::SubKind::Entrega);
    store.remove({{QStringLiteral("nreg"), GrdPresenteados->rows().value(r, QStringLiteral("nreg"))}});
    loadRecipients();
}

}  // namespace zc::commercial
