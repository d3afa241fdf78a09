/*
 * The customer register, shared with authors and event customers through Variant, built on a
 * list/record page control. The list is a CustomerTable whose condition is replaced on each search
 * or when opening on one code. The record page has the identity fields above tabs for
 * registration, billing, collection, sub-records (delivery, discounts, contacts, students) and
 * notes. Incluir, Alterar and Visualizar fill the editors, then Abre_TabAux points the sub-record
 * tabs and note grids at the customer. Confirmar checks and saves the customer together with the
 * rows added while including and the note edits made while altering, then returns to the list on
 * the saved record.
 */
#include "parties/forms/FrmCliforn.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/PartyLookups.h"
#include "core/ProductSearch.h"
#include "core/TextRoutines.h"
#include "core/NameTextRoutines.h"
#include "core/forms/FrmStatus.h"
#include "core/GridTexts.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "orders/SystemRow.h"
#include "parties/PaymentTerms.h"
#include "parties/PostalCodeLookup.h"
#include "parties/forms/FormParts.h"
#include "parties/forms/ProductChooser.h"
#include "parties/forms/SubRecordTab.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::parties {

namespace {

// Used as a message title and also bound into the notes query as the text shown for highlighted
// notes.
const QString kAtencao = QStringLiteral("Atenção!");

// The customers of the list: the search kind's condition, active only in pick mode, one customer type.
class CustomerTable : public core::RegisterTable {
public:
    // The context is kept only for remove, which deletes through DeleteCustomer instead of a plain
    // row delete.
    CustomerTable(core::AppContext& ctx) : core::RegisterTable(ctx.db(), definition()), m_ctx(ctx) {}

    static core::RegisterTableDef definition() {
        core::RegisterTableDef d;
        d.table = QStringLiteral("cliforn");
        d.keyColumns = {QStringLiteral("codigo"), QStringLiteral("tipo")};
        d.orderBy = QStringLiteral("nome");
        d.condition = QStringLiteral("1 = 0");   // the list starts empty
        d.insertDefaults = {{QStringLiteral("tipo"), QStringLiteral("C")}};
        return d;
    }

    // Rebuilds the whole condition and its parameters, then reloads. Example with Cod/Nome and
    // "ab%c": upper "AB%C", escaped "AB!%C", pattern "%AB!%C%", and with 4 characters (8 or fewer)
    // both code and name are searched. "JOSE DA SILVA" has 13 characters and searches the name
    // only.
    void search(const QString& kind, const QString& typed, const QString& tipoCli, bool activeOnly) {
        const QString t = typed.trimmed();
        // Wildcards typed by the user are searched as themselves.
        QString escaped = t.toUpper();
        // '!' is doubled first; escaping it after '%' and '_' would double the escape characters
        // just added.
        escaped.replace(QLatin1Char('!'), QStringLiteral("!!")).replace(QLatin1Char('%'), QStringLiteral("!%")).replace(QLatin1Char('_'), QStringLiteral("!_"));
        const QString like = QLatin1Char('%') + escaped + QLatin1Char('%');
        // For CPF/CNPJ searches only the digits count: "123.456.789-09" is compared as
        // "12345678909", by equality, not LIKE.
        const QString digits = core::DigitsOnly(t);
        QString c = QStringLiteral("tipo = 'C'");
        db::Params p;
        // Each branch sets both the condition and the parameter list; an unknown kind falls to the
        // last branch, the exact search on a student's CPF.
        if (kind == core::kBuscaCodigoNome) {
            if (t.size() > 8) c += QStringLiteral(" AND UPPER(nome) LIKE :s1 ESCAPE '!'");
            else c += QStringLiteral(" AND (UPPER(codigo) LIKE :s1 ESCAPE '!' OR UPPER(nome) LIKE :s2 ESCAPE '!')");
            p = {{QStringLiteral(":s1"), like}};
            // :s2 is bound only when the shorter condition above names it.
            if (t.size() <= 8) p.emplace_back(QStringLiteral(":s2"), like);
        } else if (kind == core::kBuscaCpfCnpj) {
            c += QStringLiteral(" AND cgc = :s1");
            p = {{QStringLiteral(":s1"), digits}};
        } else if (kind == core::kBuscaRazSocial) {
            c += QStringLiteral(" AND UPPER(razsocial) LIKE :s1 ESCAPE '!'");
            p = {{QStringLiteral(":s1"), like}};
        } else if (kind == core::kBuscaEmail) {
            c += QStringLiteral(" AND UPPER(email) LIKE :s1 ESCAPE '!'");
            p = {{QStringLiteral(":s1"), like}};
        } else if (kind == core::kBuscaTelefone) {
            c += QStringLiteral(" AND (telres LIKE :s1 ESCAPE '!' OR celular LIKE :s2 ESCAPE '!' OR telcom LIKE :s3 ESCAPE '!')");
            p = {{QStringLiteral(":s1"), like}, {QStringLiteral(":s2"), like}, {QStringLiteral(":s3"), like}};
        } else if (kind == core::kBuscaAluno) {
            c += QStringLiteral(" AND codigo IN (SELECT codigo FROM alunos WHERE UPPER(nome) LIKE :s1 ESCAPE '!')");
            p = {{QStringLiteral(":s1"), like}};
        } else {
            c += QStringLiteral(" AND codigo IN (SELECT codigo FROM alunos WHERE cpf = :s1)");
            p = {{QStringLiteral(":s1"), digits}};
        }
        // The caller passes pick mode here, so inactive customers can be listed but not chosen.
        if (activeOnly) c += QStringLiteral(" AND ativo = 'S'");
        // An empty tipoCli lists every customer type; the Authors variant passes "A".
        if (!tipoCli.isEmpty()) {
            c += QStringLiteral(" AND tipo_cli = :s9");
            p.emplace_back(QStringLiteral(":s9"), tipoCli);
        }
        m_def.condition = c;
        m_def.params = p;
        reload();
    }

    // Lists exactly one customer, used by OpenOn and by Confirmar when the saved customer is
    // missing from the current search.
    void only(const QString& code) {
        m_def.condition = QStringLiteral("tipo = 'C' AND codigo = :s1");
        m_def.params = {{QStringLiteral(":s1"), code}};
        reload();
    }

    // The customer goes with its addresses, contacts, students, discounts and notes.
    int remove(const QVariantMap& key) override { return DeleteCustomer(m_ctx, key.value(QStringLiteral("codigo")).toString()) ? 1 : 0; }

private:
    core::AppContext& m_ctx;
};

// Trimmed text of a column; a missing key gives an empty string.
QString str(const QVariantMap& r, const char* c) { return r.value(QLatin1String(c)).toString().trimmed(); }

}  // namespace

TFrmCliforn::TFrmCliforn(core::AppContext& ctx, QWidget* parent) : TFrmCliforn(ctx, Variant::Register, parent) {}

// The base observation string and the edit right are read once here, and vTipoCli is set before
// build so the first search is already limited to authors in that variant.
TFrmCliforn::TFrmCliforn(core::AppContext& ctx, Variant variant, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<CustomerTable>(ctx), parent), m_variant(variant) {
    setObjectName(QStringLiteral("FrmCliforn"));
    setWindowTitle(variant == Variant::Event     ? QStringLiteral("Cadastro de Clientes em Eventos")
                   : variant == Variant::Authors ? QStringLiteral("Cadastro de Autores")
                                                 : QStringLiteral("Cadastro de Clientes"));
    resize(760, 560);
    // Its first character decides the credit handling in showEvent, its third whether the QBT row
    // is shown.
    m_baseObs = orders::BaseObs(ctx.db());
    m_canEdit = UserCanEditCustomers(ctx);
    if (variant == Variant::Authors) vTipoCli = QStringLiteral("A");
    build();
}

TFrmCliforn::~TFrmCliforn() = default;

void TFrmCliforn::build() {
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 80), report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                    report::col(QStringLiteral("telres"), QStringLiteral("Telefone"), 110),
                    report::col(QStringLiteral("telcom"), QStringLiteral("Tel Com"), 110)});
    CbPesquisa = new QComboBox(Painel);
    CbPesquisa->setObjectName(QStringLiteral("CbPesquisa"));
    // Each item's data is the same as its text, and searches read the data, so a later
    // setItemText, as in the event form, changes only the caption and not the search kind.
    for (const QString& k : {core::kBuscaCodigoNome, core::kBuscaCpfCnpj, core::kBuscaRazSocial}) CbPesquisa->addItem(k, k);
    BtnFiltrar = new QToolButton(Painel);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setText(QStringLiteral("&Filtrar"));
    m_searchRow->insertWidget(0, CbPesquisa);
    m_searchRow->insertWidget(3, BtnFiltrar);
    connect(BtnFiltrar, &QToolButton::clicked, this, &TFrmCliforn::BtnFiltrarClick);

    // Identity above the tabs.
    QWidget* f = ficha();
    DBCodigo = CapsEdit(f, 8);
    DBCodigo->setObjectName(QStringLiteral("DBCodigo"));
    DBCodigo->setToolTip(QStringLiteral("Digite o Código ou deixe em branco para GERAR"));
    // Lets a two-character prefix typed during inclusion become a full proposed code.
    connect(DBCodigo, &QLineEdit::editingFinished, this, &TFrmCliforn::EdtCodigoExit);
    RbFisica = new QRadioButton(QStringLiteral("&Física"), f);
    RbJuridica = new QRadioButton(QStringLiteral("&Jurídica"), f);
    RbAtivo = new QRadioButton(QStringLiteral("Ativo"), f);
    RbInativo = new QRadioButton(QStringLiteral("Inativo"), f);
    auto* g1 = new QButtonGroup(this);
    g1->addButton(RbFisica);
    g1->addButton(RbJuridica);
    auto* g2 = new QButtonGroup(this);
    g2->addButton(RbAtivo);
    g2->addButton(RbInativo);
    // The two radio buttons are in one exclusive group, so checking either one toggles RbJuridica;
    // defaults are forced only while inserting.
    connect(RbJuridica, &QRadioButton::toggled, this, [this](bool) { applyPersonKind(state() == State::Insert); });
    LkTipoCli = new core::CodeTableLookup(m_ctx.db(), QStringLiteral("tipo_cliente"), QStringLiteral("Cadastro de Tipos de Clientes"), f, 2);
    DBNome = CapsEdit(f, 70);
    DBNome->setObjectName(QStringLiteral("DBNome"));
    // The company name is copied from the name only when it is still empty, so a name typed there
    // is never overwritten.
    connect(DBNome, &QLineEdit::editingFinished, this, [this] {
        if (DBRazSocial->text().trimmed().isEmpty()) DBRazSocial->setText(DBNome->text());
    });
    auto* head = new QHBoxLayout;
    head->addWidget(DBCodigo);
    head->addWidget(new QLabel(QStringLiteral("Pessoa:"), f));
    head->addWidget(RbFisica);
    head->addWidget(RbJuridica);
    head->addWidget(new QLabel(QStringLiteral("Status:"), f));
    head->addWidget(RbAtivo);
    head->addWidget(RbInativo);
    head->addStretch();
    fichaLayout()->addRow(QStringLiteral("Código"), head);
    fichaLayout()->addRow(QStringLiteral("Tipo"), LkTipoCli);
    fichaLayout()->addRow(QStringLiteral("Nome"), DBNome);
    LblQBT = new QLabel(f);
    LblQBT->setStyleSheet(QStringLiteral("color: red"));
    DBQbtCard = new QSpinBox(f);
    DBQbtCard->setRange(0, 999999999);
    LblQbtSaldo = new QLabel(f);
    auto* qbt = new QHBoxLayout;
    qbt->addWidget(LblQBT);
    qbt->addWidget(DBQbtCard);
    qbt->addWidget(LblQbtSaldo, 1);
    fichaLayout()->addRow(qbt);
    bindField(QStringLiteral("qbtcard"), DBQbtCard);
    // Set again in AchaCodQBT each time a customer is opened.
    for (QWidget* w : {static_cast<QWidget*>(LblQBT), static_cast<QWidget*>(DBQbtCard), static_cast<QWidget*>(LblQbtSaldo)})
        w->setVisible(m_baseObs.mid(2, 1) == QLatin1String("S"));
    Tabs = new QTabWidget(f);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    fichaLayout()->addRow(Tabs);
    bindField(QStringLiteral("codigo"), DBCodigo);
    bindField(QStringLiteral("tipo_cli"), LkTipoCli);
    bindField(QStringLiteral("nome"), DBNome);

    // Each builder appends its tab, so this order is the tab order; later code finds tabs with
    // indexOf, never by fixed position.
    buildCadastro();
    buildFaturamento();
    buildCobranca();
    buildSubTabs();
    buildObs();
    // Billing and discounts are for the customer menu of users who may change customers.
    for (QWidget* t : {TabFaturamento, static_cast<QWidget*>(TabDescEditora), static_cast<QWidget*>(TabDescLivro)})
        Tabs->setTabEnabled(Tabs->indexOf(t), false);
    // Enter in the search field runs the filter (see eventFilter).
    EdtPesquisa->installEventFilter(this);
}

void TFrmCliforn::buildCadastro() {
    TabCadastro = new QWidget;
    auto* form = new QFormLayout(TabCadastro);
    DBRazSocial = CapsEdit(TabCadastro, 70);
    CkContribuinte = new QCheckBox(QStringLiteral("Contribuinte"), TabCadastro);
    CkEstrangeiro = new QCheckBox(QStringLiteral("Estrangeiro"), TabCadastro);
    DBCep = new QLineEdit(TabCadastro);
    DBCep->setObjectName(QStringLiteral("DBCep"));
    DBCep->setMaxLength(9);
    // Enter in the CEP field runs the address lookup (see eventFilter).
    DBCep->installEventFilter(this);
    BtnCEP = new QToolButton(TabCadastro);
    BtnCEP->setObjectName(QStringLiteral("BtnCEP"));
    BtnCEP->setText(QStringLiteral("&C"));
    BtnCEP->setToolTip(QStringLiteral("Consulta o endereço pelo CEP"));
    connect(BtnCEP, &QToolButton::clicked, this, &TFrmCliforn::BtnCEPClick);
    DBEndereco = CapsEdit(TabCadastro, 70);
    DBNum = CapsEdit(TabCadastro, 10);
    DBComplemento = CapsEdit(TabCadastro, 100);
    DBBairro = CapsEdit(TabCadastro, 50);
    CbEstado = StateCombo(TabCadastro);
    CbEstado->setObjectName(QStringLiteral("CbEstado"));
    // activated fires only on a user choice, so the setCurrentIndex calls in loadEditors, Incluir
    // and BtnCEPClick do not trigger EstadoChange; those paths load the cities themselves.
    connect(CbEstado, &QComboBox::activated, this, [this](int) { EstadoChange(); });
    CbCidade = new QComboBox(TabCadastro);
    CbCidade->setObjectName(QStringLiteral("CbCidade"));
    // Editable so a city missing from the list can still be typed; its municipality code then
    // comes from m_pendingCodMun in collectValues.
    CbCidade->setEditable(true);
    CbCidade->setMinimumWidth(260);
    SpPais = new QSpinBox(TabCadastro);
    SpPais->setRange(0, 99999);
    DBTelRes = new QLineEdit(TabCadastro);
    DBTelRes->setMaxLength(15);
    DBCelular = new QLineEdit(TabCadastro);
    DBCelular->setMaxLength(15);
    DBTelCom = new QLineEdit(TabCadastro);
    DBTelCom->setMaxLength(15);
    DBEmail = CapsEdit(TabCadastro, 50, true);
    DBEmailNFe = CapsEdit(TabCadastro, 60, true);
    DBCgc = new QLineEdit(TabCadastro);
    DBCgc->setObjectName(QStringLiteral("DBCgc"));
    DBCgc->setMaxLength(18);
    DBInscr = CapsEdit(TabCadastro, 18);
    DBInscr->setObjectName(QStringLiteral("DBInscr"));
    DBIM = CapsEdit(TabCadastro, 15);
    DBSuframa = CapsEdit(TabCadastro, 9);
    DBContato = CapsEdit(TabCadastro, 50);
    DBCargo = CapsEdit(TabCadastro, 50);
    DBTel2 = new QLineEdit(TabCadastro);
    DBTel2->setMaxLength(15);
    DBDtNasc = new core::DateEdit(TabCadastro);
    DBFiliacao = CapsEdit(TabCadastro, 30);
    LkSubj1 = new core::CodeTableLookup(m_ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), TabCadastro);
    LkSubj2 = new core::CodeTableLookup(m_ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), TabCadastro);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(CkContribuinte);
    kinds->addWidget(CkEstrangeiro);
    kinds->addStretch();
    auto* cep = new QHBoxLayout;
    cep->addWidget(DBCep);
    cep->addWidget(BtnCEP);
    cep->addStretch();
    auto* place = new QHBoxLayout;
    place->addWidget(CbEstado);
    place->addWidget(CbCidade, 1);
    form->addRow(QStringLiteral("Raz.Social"), DBRazSocial);
    form->addRow(QString(), kinds);
    form->addRow(QStringLiteral("CEP"), cep);
    form->addRow(QStringLiteral("Endereço"), DBEndereco);
    form->addRow(QStringLiteral("Número"), DBNum);
    form->addRow(QStringLiteral("Complemento"), DBComplemento);
    form->addRow(QStringLiteral("Bairro"), DBBairro);
    form->addRow(QStringLiteral("UF/Cidade"), place);
    form->addRow(QStringLiteral("País"), SpPais);
    form->addRow(QStringLiteral("Tel/WhatsApp"), DBTelRes);
    form->addRow(QStringLiteral("Celular"), DBCelular);
    form->addRow(QStringLiteral("Tel Com"), DBTelCom);
    form->addRow(QStringLiteral("E-mail"), DBEmail);
    form->addRow(QStringLiteral("E-mail NF-e"), DBEmailNFe);
    form->addRow(QStringLiteral("CNPJ/CPF"), DBCgc);
    form->addRow(QStringLiteral("Insc.Est/RG"), DBInscr);
    form->addRow(QStringLiteral("Insc.Municipal"), DBIM);
    form->addRow(QStringLiteral("SUFRAMA"), DBSuframa);
    form->addRow(QStringLiteral("Contato"), DBContato);
    form->addRow(QStringLiteral("Cargo"), DBCargo);
    form->addRow(QStringLiteral("Tel Contato"), DBTel2);
    form->addRow(QStringLiteral("Dt Nasc"), DBDtNasc);
    form->addRow(QStringLiteral("Filiação"), DBFiliacao);
    form->addRow(QStringLiteral("Especialidade"), LkSubj1);
    form->addRow(QStringLiteral("Especialidade 2"), LkSubj2);
    Tabs->addTab(TabCadastro, QStringLiteral("Cadastro"));

    // Person kind, status, state, city, municipality, CNPJ/CPF, freight and payment terms are not
    // bound; collectValues writes them and loadEditors reads them.
    const std::pair<const char*, QWidget*> bound[] = {
        {"razsocial", DBRazSocial}, {"contribuinte", CkContribuinte}, {"estrangeiro", CkEstrangeiro}, {"cep", DBCep},
        {"endereco", DBEndereco},   {"num", DBNum},                   {"complemento", DBComplemento}, {"bairro", DBBairro},
        {"pais", SpPais},           {"telres", DBTelRes},             {"celular", DBCelular},         {"telcom", DBTelCom},
        {"email", DBEmail},         {"emailnfe", DBEmailNFe},         {"inscr", DBInscr},             {"im", DBIM},
        {"suframa", DBSuframa},     {"contato", DBContato},           {"cargo", DBCargo},             {"tel2", DBTel2},
        {"dtnasc", DBDtNasc},       {"filiacao", DBFiliacao},         {"subj1", LkSubj1},             {"subj2", LkSubj2}};
    for (const auto& [c, w] : bound) bindField(QString::fromLatin1(c), w);
}

void TFrmCliforn::buildFaturamento() {
    TabFaturamento = new QWidget;
    auto* form = new QFormLayout(TabFaturamento);
    LkVendedor = new core::SellerLookup(m_ctx.db(), TabFaturamento);
    DBDescN = new QDoubleSpinBox(TabFaturamento);
    DBDescN->setRange(0, 100);
    DBDescN->setDecimals(2);
    LkFpg = new core::CodeTableLookup(m_ctx.db(), QStringLiteral("fpg"), QStringLiteral("Formas de Pagamento"), TabFaturamento, 2);
    // Only payment forms with ctarec = 1 and ativo = 1 can be chosen.
    LkFpg->setFilter(QStringLiteral("ctarec = 1 AND ativo = 1"));
    DBLimite = new core::MoneyEdit(TabFaturamento);
    DBSetBol = CapsEdit(TabFaturamento, 7);
    CkSPC = new QCheckBox(QStringLiteral("SPC/SERASA"), TabFaturamento);
    CkSPC->setToolTip(QStringLiteral("Marque para travar pedidos e vendas a prazo para este cliente"));
    CkSimples = new QCheckBox(QStringLiteral("Optante pelo SIMPLES NACIONAL"), TabFaturamento);
    DBEmailBol = CapsEdit(TabFaturamento, 60, true);

    auto* terms = new QGroupBox(QStringLiteral("Condições de Faturamento"), TabFaturamento);
    RbAVista = new QRadioButton(QStringLiteral("A Vista"), terms);
    RbParcelado = new QRadioButton(QStringLiteral("Parc/Faturado"), terms);
    CbFormaPg = new QComboBox(terms);
    CbFormaPg->addItem(QStringLiteral("Dias Corridos"), QStringLiteral("D"));
    CbFormaPg->addItem(QStringLiteral("Fora Semana"), QStringLiteral("S"));
    CbFormaPg->addItem(QStringLiteral("Fora Quinzena"), QStringLiteral("Q"));
    CbFormaPg->addItem(QStringLiteral("Fora Mês"), QStringLiteral("M"));
    auto* tl = new QHBoxLayout(terms);
    tl->addWidget(RbAVista);
    tl->addWidget(RbParcelado);
    // The four day counts, with CbFormaPg and the cash/instalment choice, are encoded into the
    // single condpg column.
    for (int i = 0; i < 4; ++i) {
        SpDias[i] = new QSpinBox(terms);
        SpDias[i]->setRange(0, 999);
        tl->addWidget(SpDias[i]);
    }
    tl->addWidget(CbFormaPg);
    // Days and day-count mode are editable only for instalment terms.
    auto enableDays = [this] {
        for (QSpinBox* s : SpDias) s->setEnabled(RbParcelado->isChecked());
        CbFormaPg->setEnabled(RbParcelado->isChecked());
    };
    connect(RbParcelado, &QRadioButton::toggled, this, enableDays);
    // RbParcelado stays unchecked here, so its toggled signal does not fire; the explicit call
    // sets the initial disabled state.
    RbAVista->setChecked(true);
    enableDays();

    form->addRow(QStringLiteral("Vendedor"), LkVendedor);
    form->addRow(QStringLiteral("Desconto %"), DBDescN);
    form->addRow(terms);
    form->addRow(QStringLiteral("Forma Pagto"), LkFpg);
    form->addRow(QStringLiteral("Limite"), DBLimite);
    form->addRow(QStringLiteral("Conta Boleto"), DBSetBol);
    form->addRow(QStringLiteral("E-mail Boleto"), DBEmailBol);
    form->addRow(QString(), CkSPC);
    form->addRow(QString(), CkSimples);
    Tabs->addTab(TabFaturamento, QStringLiteral("Faturamento"));
    const std::pair<const char*, QWidget*> bound[] = {{"vendedor", LkVendedor}, {"descn", DBDescN},   {"fpg", LkFpg},
                                                      {"limite", DBLimite},     {"setbol", DBSetBol}, {"spc", CkSPC},
                                                      {"simples", CkSimples},   {"emailbol", DBEmailBol}};
    for (const auto& [c, w] : bound) bindField(QString::fromLatin1(c), w);
}

void TFrmCliforn::buildCobranca() {
    TabCobranca = new QWidget;
    auto* form = new QFormLayout(TabCobranca);
    LkTransp = new core::CodeTableLookup(m_ctx.db(), QStringLiteral("transp"), QStringLiteral("Transportadoras"), TabCobranca, 5);
    CbFreteCta = new QComboBox(TabCobranca);
    CbFreteCta->addItem(QString(), QString());
    CbFreteCta->addItem(QStringLiteral("Emitente"), QStringLiteral("1"));
    CbFreteCta->addItem(QStringLiteral("Destinatário"), QStringLiteral("2"));
    CbFreteCta->addItem(QStringLiteral("Terceiros"), QStringLiteral("3"));
    CbFreteCta->addItem(QStringLiteral("Sem Frete"), QStringLiteral("4"));
    DBEndC = CapsEdit(TabCobranca, 50);
    DBCepC = new QLineEdit(TabCobranca);
    DBCepC->setMaxLength(9);
    DBCidC = CapsEdit(TabCobranca, 30);
    DBUFC = CapsEdit(TabCobranca, 2);
    DBContatoC = CapsEdit(TabCobranca, 20);
    DBTelC = new QLineEdit(TabCobranca);
    DBTelC->setMaxLength(15);
    SpPaisC = new QSpinBox(TabCobranca);
    SpPaisC->setRange(0, 99999);
    form->addRow(QStringLiteral("Transportadora"), LkTransp);
    form->addRow(QStringLiteral("Frete por conta"), CbFreteCta);
    form->addRow(QStringLiteral("Endereço Cobrança"), DBEndC);
    form->addRow(QStringLiteral("CEP"), DBCepC);
    form->addRow(QStringLiteral("Cidade"), DBCidC);
    form->addRow(QStringLiteral("UF"), DBUFC);
    form->addRow(QStringLiteral("Contato"), DBContatoC);
    form->addRow(QStringLiteral("Telefone"), DBTelC);
    form->addRow(QStringLiteral("País"), SpPaisC);
    Tabs->addTab(TabCobranca, QStringLiteral("Cobrança"));
    const std::pair<const char*, QWidget*> bound[] = {{"transp", LkTransp}, {"endc", DBEndC},         {"cepc", DBCepC},
                                                      {"cidc", DBCidC},     {"ufc", DBUFC},           {"contatoc", DBContatoC},
                                                      {"telc", DBTelC},     {"paisc", SpPaisC}};
    for (const auto& [c, w] : bound) bindField(QString::fromLatin1(c), w);
}

void TFrmCliforn::buildSubTabs() {
    using report::col;
    // Delivery addresses.
    TabEntrega = new SubRecordTab(m_ctx, SubKind::Entrega,
                                  {QStringLiteral("Endereço de Entrega - Inclusão"), QStringLiteral("Endereço de Entrega - Alteração"),
                                   QStringLiteral("Endereço de Entrega")},
                                  {col(QStringLiteral("contatoe"), QStringLiteral("Contato"), 150),
                                   col(QStringLiteral("ende"), QStringLiteral("Endereço")), col(QStringLiteral("cide"), QStringLiteral("Cidade"), 150)});
    TabEntrega->setObjectName(QStringLiteral("TabEntrega"));
    auto* ufe = StateCombo(TabEntrega);
    auto* cide = new QComboBox(TabEntrega);
    cide->setEditable(true);
    // Hidden field holding the delivery address's municipality code, set when a city is chosen
    // from the list.
    auto* codmune = new QSpinBox(TabEntrega);
    codmune->setRange(0, 9999999);
    codmune->setVisible(false);
    TabEntrega->addField(QStringLiteral("contatoe"), QStringLiteral("Contato"), CapsEdit(nullptr, 50));
    QLineEdit* ende = CapsEdit(nullptr, 70);
    TabEntrega->addField(QStringLiteral("ende"), QStringLiteral("Endereço"), ende);
    TabEntrega->addField(QStringLiteral("nume"), QStringLiteral("Número"), CapsEdit(nullptr, 10));
    TabEntrega->addField(QStringLiteral("comple"), QStringLiteral("Complemento"), CapsEdit(nullptr, 20));
    TabEntrega->addField(QStringLiteral("bairroe"), QStringLiteral("Bairro"), CapsEdit(nullptr, 20));
    TabEntrega->addField(QStringLiteral("ufe"), QStringLiteral("UF"), ufe);
    TabEntrega->addField(QStringLiteral("cide"), QStringLiteral("Cidade"), cide);
    TabEntrega->addField(QStringLiteral("codmune"), QString(), codmune);
    auto* cepe = new QLineEdit;
    cepe->setMaxLength(9);
    TabEntrega->addField(QStringLiteral("cepe"), QStringLiteral("CEP"), cepe);
    auto* tele = new QLineEdit;
    tele->setMaxLength(20);
    TabEntrega->addField(QStringLiteral("tele"), QStringLiteral("Telefone"), tele);
    auto* paise = new QSpinBox;
    paise->setRange(0, 99999);
    TabEntrega->addField(QStringLiteral("paise"), QStringLiteral("País"), paise);
    // keepText keeps the row's stored city while altering; when FillCities reports failure the
    // user is told and sent back to the city.
    auto fillCities = [this, ufe, cide](bool keepText) {
        const QString text = keepText ? cide->currentText().trimmed() : QString();
        if (FillCities(cide, m_ctx.db(), ufe->currentText(), 0, text)) return;
        core::showMessage(this, core::MsgIcon::Information, kAtencao, CityNotFoundMessage(text));
        cide->setFocus();
    };
    connect(ufe, &QComboBox::activated, this, [fillCities](int) { fillCities(false); });
    connect(cide, &QComboBox::activated, this, [cide, codmune](int i) { codmune->setValue(cide->itemData(i).toInt()); });
    TabEntrega->opened = [fillCities](bool inclusao) { fillCities(!inclusao); };
    // The code is replaced only when a listed city was chosen; a typed city keeps the hidden
    // field's value.
    TabEntrega->complete = [cide](QVariantMap& v) {
        if (const int code = ChosenCityCode(cide)) v.insert(QStringLiteral("codmune"), code);
    };
    TabEntrega->check = [ende](const QVariantMap& v, QWidget** focus) {
        if (!v.value(QStringLiteral("ende")).toString().trimmed().isEmpty()) return QString();
        *focus = ende;
        return QStringLiteral("O endereço é obrigatório");
    };
    // Keys of zero or less are ignored, so vEntrega holds the last delivery row confirmed with a
    // real key.
    connect(TabEntrega, &SubRecordTab::confirmed, this, [this](int key) {
        if (key > 0) vEntrega = key;
    });
    Tabs->addTab(TabEntrega, QStringLiteral("Entrega"));

    // Discount per supplier.
    TabDescEditora = new SubRecordTab(m_ctx, SubKind::CFDesc,
                                      {QStringLiteral("Desconto p/Fornecedor - Inclusão"), QStringLiteral("Desconto p/Fornecedor - Alteração"),
                                       QStringLiteral("Desconto p/ fornecedor")},
                                      {col(QStringLiteral("fornec"), QStringLiteral("Código"), 80), col(QStringLiteral("nome"), QStringLiteral("Nome")),
                                       col(QStringLiteral("desccf"), QStringLiteral("Desconto"), 80).number(2)});
    TabDescEditora->setObjectName(QStringLiteral("TabDescEditora"));
    auto* fornec = new core::PartyLookup(m_ctx.db(), QStringLiteral("F"));
    fornec->setObjectName(QStringLiteral("LkFornec"));
    auto* desccf = new QDoubleSpinBox;
    desccf->setObjectName(QStringLiteral("SpDescCF"));
    desccf->setRange(0, 100);
    desccf->setDecimals(2);
    TabDescEditora->addField(QStringLiteral("fornec"), QStringLiteral("Fornecedor"), fornec);
    TabDescEditora->addField(QStringLiteral("desccf"), QStringLiteral("Desconto %"), desccf);
    // Discounts need a saved customer: the code must no longer be kGerar and the form must not be
    // inserting. Discounts are not among the rows Confirmar saves with a new customer.
    auto notSaved = [this](const QVariantMap&) {
        if (str(collectValues(), "codigo") != kGerar && state() != State::Insert) return true;
        core::showMessage(this, core::MsgIcon::Information, kAtencao, QStringLiteral("Grave o cliente antes de incluir o desconto"));
        return false;
    };
    TabDescEditora->accept = [notSaved](const QVariantMap& v) {
        // Without a supplier or a discount nothing happens and the page stays.
        return notSaved(v) && !v.value(QStringLiteral("fornec")).toString().trimmed().isEmpty() &&
               v.value(QStringLiteral("desccf")).toDouble() != 0;
    };
    // Fills the grid's name column from the supplier's code.
    TabDescEditora->describe = [this](QVariantMap& v) {
        v.insert(QStringLiteral("nome"), core::SupplierName(m_ctx.db(), v.value(QStringLiteral("fornec")).toString().trimmed()));
    };
    Tabs->addTab(TabDescEditora, QStringLiteral("Desc p/Editora"));

    // Discount per product.
    TabDescLivro = new SubRecordTab(m_ctx, SubKind::CFLV,
                                    {QStringLiteral("Desconto por Produto - Inclusão"), QStringLiteral("Desconto por Produto - Alteração"),
                                     QStringLiteral("Desconto por Produto")},
                                    {col(QStringLiteral("nbook"), QStringLiteral("Código"), 80), col(QStringLiteral("nome"), QStringLiteral("Descrição")),
                                     col(QStringLiteral("desccf"), QStringLiteral("Desconto"), 80).number(2)});
    TabDescLivro->setObjectName(QStringLiteral("TabDescLivro"));
    // The product search edits are not record fields; complete writes the chosen code as nbook.
    EdtDescLvCodigo = CapsEdit(nullptr, 13);
    EdtDescLvAutor = CapsEdit(nullptr, 60);
    EdtDescLvTitulo = CapsEdit(nullptr, 75);
    LblDescLv = new QLabel;
    BtnDescLvPesq = new QPushButton(QStringLiteral("&Pesquisar"));
    auto* descLv = new QDoubleSpinBox;
    descLv->setRange(0, 100);
    descLv->setDecimals(2);
    TabDescLivro->detailLayout()->addRow(QStringLiteral("Código/ISBN"), EdtDescLvCodigo);
    TabDescLivro->detailLayout()->addRow(QStringLiteral("Autor"), EdtDescLvAutor);
    TabDescLivro->detailLayout()->addRow(QStringLiteral("Título"), EdtDescLvTitulo);
    TabDescLivro->detailLayout()->addRow(BtnDescLvPesq, LblDescLv);
    TabDescLivro->addField(QStringLiteral("desccf"), QStringLiteral("Desconto %"), descLv);
    for (QLineEdit* e : {EdtDescLvCodigo, EdtDescLvAutor, EdtDescLvTitulo})
        connect(e, &QLineEdit::returnPressed, this, &TFrmCliforn::DescLvPesquisar);
    connect(BtnDescLvPesq, &QPushButton::clicked, this, &TFrmCliforn::DescLvPesquisar);
    TabDescLivro->opened = [this](bool inclusao) {
        LblDescLv->clear();
        if (inclusao) {
            for (QLineEdit* e : {EdtDescLvCodigo, EdtDescLvAutor, EdtDescLvTitulo}) e->clear();
            EdtDescLvCodigo->setFocus();
        } else {
            // The row's product fills the search fields, so OK keeps it.
            const int r = TabDescLivro->Grid->currentRow();
            EdtDescLvCodigo->setText(TabDescLivro->row(r).value(QStringLiteral("nbook")).toString().trimmed());
            EdtDescLvAutor->clear();
            EdtDescLvTitulo->clear();
            DescLvPesquisar();
        }
    };
    // A product code must be present as well as a discount other than zero.
    TabDescLivro->accept = [this, notSaved](const QVariantMap& v) {
        return notSaved(v) && !EdtDescLvCodigo->text().trimmed().isEmpty() && v.value(QStringLiteral("desccf")).toDouble() != 0;
    };
    TabDescLivro->complete = [this](QVariantMap& v) { v.insert(QStringLiteral("nbook"), EdtDescLvCodigo->text().trimmed()); };
    // Builds the grid description from the book: author "SILVA", title "CALCULO", edition "3" give
    // "SILVA - CALCULO 3 ed"; a blank edition leaves "SILVA - CALCULO", and an unknown code leaves
    // the name unset.
    TabDescLivro->describe = [this](QVariantMap& v) {
        const QString code = v.value(QStringLiteral("nbook")).toString().trimmed();
        db::Query q(m_ctx.db(), QStringLiteral("SELECT author, title, edition FROM livros WHERE nbook = :n"));
        q.bind(QStringLiteral(":n"), code).exec();
        if (!q.next()) return;
        QString name = q.str(QStringLiteral("author")).trimmed() + QStringLiteral(" - ") + q.str(QStringLiteral("title")).trimmed();
        const QString ed = q.str(QStringLiteral("edition")).trimmed();
        if (!ed.isEmpty()) name += QLatin1Char(' ') + ed + QStringLiteral(" ed");
        v.insert(QStringLiteral("nome"), name);
    };
    Tabs->addTab(TabDescLivro, QStringLiteral("Desc p/Livro"));

    // Contacts.
    TabContatos = new SubRecordTab(m_ctx, SubKind::Contatos,
                                   {QString::fromUtf8("Inclusão"), QString::fromUtf8("Alteração"), QStringLiteral("Contatos")},
                                   {col(QStringLiteral("nome"), QStringLiteral("Nome")), col(QStringLiteral("telefone"), QStringLiteral("Telefone"), 110),
                                    col(QStringLiteral("celular"), QStringLiteral("Celular"), 110)});
    TabContatos->setObjectName(QStringLiteral("TabContatos"));
    QLineEdit* cnome = CapsEdit(nullptr, 50);
    TabContatos->addField(QStringLiteral("nome"), QStringLiteral("Nome"), cnome);
    TabContatos->addField(QStringLiteral("depto"), QStringLiteral("Depto"), CapsEdit(nullptr, 30));
    TabContatos->addField(QStringLiteral("cargo"), QStringLiteral("Cargo"), CapsEdit(nullptr, 30));
    TabContatos->addField(QStringLiteral("email"), QStringLiteral("E-mail"), CapsEdit(nullptr, 70, true));
    TabContatos->addField(QStringLiteral("dtnasc"), QStringLiteral("Dt Nasc"), new core::DateEdit);
    TabContatos->addField(QStringLiteral("telefone"), QStringLiteral("Telefone"), CapsEdit(nullptr, 20));
    TabContatos->addField(QStringLiteral("celular"), QStringLiteral("Celular"), CapsEdit(nullptr, 20));
    TabContatos->check = [cnome](const QVariantMap& v, QWidget** focus) {
        if (!v.value(QStringLiteral("nome")).toString().trimmed().isEmpty()) return QString();
        *focus = cnome;
        return QStringLiteral("O nome é obrigatório");
    };
    Tabs->addTab(TabContatos, QStringLiteral("Contatos"));

    // Students.
    TabAlunos = new SubRecordTab(m_ctx, SubKind::Alunos,
                                 {QString::fromUtf8("Inclusão"), QString::fromUtf8("Alteração"), QStringLiteral("Alunos")},
                                 {col(QStringLiteral("nome"), QStringLiteral("Nome")), col(QStringLiteral("cpf"), QStringLiteral("CPF"), 110),
                                  col(QStringLiteral("celular"), QStringLiteral("Celular"), 110)});
    TabAlunos->setObjectName(QStringLiteral("TabAlunos"));
    QLineEdit* anome = CapsEdit(nullptr, 60);
    anome->setObjectName(QStringLiteral("EdtAlunoNome"));
    TabAlunos->addField(QStringLiteral("nome"), QStringLiteral("Nome"), anome);
    // The event form hides this edit and replaces it with a class combo.
    QLineEdit* aserie = CapsEdit(nullptr, 30);
    aserie->setObjectName(QStringLiteral("EdtAlunoSerie"));
    TabAlunos->addField(QStringLiteral("serie"), QStringLiteral("Série"), aserie);
    TabAlunos->addField(QStringLiteral("celular"), QStringLiteral("Celular"), CapsEdit(nullptr, 20));
    TabAlunos->addField(QStringLiteral("dtnasc"), QStringLiteral("Dt Nasc"), new core::DateEdit);
    TabAlunos->addField(QStringLiteral("email"), QStringLiteral("E-mail"), CapsEdit(nullptr, 60, true));
    QLineEdit* acpf = CapsEdit(nullptr, 14);
    acpf->setObjectName(QStringLiteral("EdtAlunoCpf"));
    TabAlunos->addField(QStringLiteral("cpf"), QStringLiteral("CPF"), acpf);
    TabAlunos->check = [anome](const QVariantMap& v, QWidget** focus) {
        if (!v.value(QStringLiteral("nome")).toString().trimmed().isEmpty()) return QString();
        *focus = anome;
        return QStringLiteral("O nome é obrigatório");
    };
    // Keeps only the CPF's digits: "123.456.789-09" is stored as "12345678909".
    TabAlunos->complete = [](QVariantMap& v) { v.insert(QStringLiteral("cpf"), core::DigitsOnly(v.value(QStringLiteral("cpf")).toString())); };
    Tabs->addTab(TabAlunos, QStringLiteral("Alunos"));
}

// Builds the notes tab: a history grid whose rows can be edited or deleted, a page for a new note,
// the customer's own observation text, and a read-only message log.
void TFrmCliforn::buildObs() {
    TabObs = new QWidget;
    auto* lay = new QVBoxLayout(TabObs);
    ObsPages = new QTabWidget(TabObs);
    auto* hist = new QWidget;
    GrdObs = new core::QueryGrid(hist);
    GrdObs->setObjectName(QStringLiteral("GrdObs"));
    GrdObs->setSearchVisible(false);
    GrdObs->setColumns({report::col(QStringLiteral("dtcad"), QStringLiteral("Data/Hora"), 120).dateTime(),
                        report::col(QStringLiteral("usuario"), QStringLiteral("Operador"), 80),
                        report::col(QStringLiteral("nome"), QStringLiteral("Assunto"), 110),
                        report::col(QStringLiteral("txt_flag"), QStringLiteral("Destaque"), 70),
                        report::col(QStringLiteral("obs"), QStringLiteral("Observação"))});
    BtnExcluirObs = new QPushButton(QStringLiteral("&Excluir"), hist);
    BtnExcluirObs->setObjectName(QStringLiteral("BtnExcluirObs"));
    MemoObsHist = new QPlainTextEdit(hist);
    MemoObsHist->setObjectName(QStringLiteral("MemoObsHist"));
    MemoObsHist->setMaximumHeight(70);
    CkDestaqueHist = new QCheckBox(QStringLiteral("Destaque"), hist);
    auto* hl = new QVBoxLayout(hist);
    hl->addWidget(GrdObs);
    hl->addWidget(MemoObsHist);
    auto* hb = new QHBoxLayout;
    hb->addWidget(CkDestaqueHist);
    hb->addStretch();
    hb->addWidget(BtnExcluirObs);
    hl->addLayout(hb);
    // The edit of the row being left is kept before m_noteRow moves on, then the memo and
    // highlight show the new row; -1 clears them.
    connect(GrdObs, &core::QueryGrid::currentRowChanged, this, [this](int r) {
        keepNoteChange();
        m_noteRow = r;
        const QVariantMap row = r >= 0 ? GrdObs->rows().rowMap(r) : QVariantMap();
        MemoObsHist->setPlainText(row.value(QStringLiteral("obs")).toString());
        CkDestaqueHist->setChecked(row.value(QStringLiteral("flag")).toInt() != 0);
    });
    ObsPages->addTab(hist, QStringLiteral("Histórico"));
    auto* novo = new QWidget;
    CbAssunto = new QComboBox(novo);
    CbAssunto->setObjectName(QStringLiteral("CbAssunto"));
    MemoNovaObs = new QPlainTextEdit(novo);
    MemoNovaObs->setObjectName(QStringLiteral("MemoNovaObs"));
    CkDestaque = new QCheckBox(QStringLiteral("Marcar como Destaque"), novo);
    BtnGravarObs = new QPushButton(QStringLiteral("&Gravar"), novo);
    BtnGravarObs->setObjectName(QStringLiteral("BtnGravarObs"));
    BtnLimparObs = new QPushButton(QStringLiteral("&Limpar"), novo);
    auto* nl = new QFormLayout(novo);
    nl->addRow(QStringLiteral("Assunto"), CbAssunto);
    nl->addRow(MemoNovaObs);
    nl->addRow(CkDestaque);
    auto* nb = new QHBoxLayout;
    nb->addWidget(BtnGravarObs);
    nb->addWidget(BtnLimparObs);
    nl->addRow(nb);
    ObsPages->addTab(novo, QStringLiteral("Novo Registro"));
    DBObs = new QPlainTextEdit;
    ObsPages->addTab(DBObs, QStringLiteral("Observações"));
    // The message log is written by the messaging integration; here it is only read.
    TabWhatsApp = new QWidget;
    GrdWhatsApp = new core::QueryGrid(TabWhatsApp);
    GrdWhatsApp->setSearchVisible(false);
    // Each message shows a header, the contact, and the text split into two lines of at most 80
    // characters.
    GrdWhatsApp->setColumns({report::col(QStringLiteral("msg"), QStringLiteral("Mensagem")).text([](const report::RowRef& r) {
                                 core::MessageLogRow m{db::Query::toDateTime(r.value(QStringLiteral("dt_msg"))), r.text(QStringLiteral("id_local")).trimmed(),
                                                       r.text(QStringLiteral("id_contato")).trimmed(), r.text(QStringLiteral("contato")).trimmed(),
                                                       r.text(QStringLiteral("atendente")).trimmed()};
                                 const auto lines = core::SplitMemoTwoLines(r.text(QStringLiteral("msg")), 80);
                                 return core::MessageLogHeader(m) + QLatin1Char('\n') + core::MessageLogContact(m) + QLatin1Char('\n') + lines.first +
                                        QLatin1Char('\n') + lines.second;
                             }),
                             report::col(QStringLiteral("st"), QStringLiteral("St"), 40).integer()});
    auto* wl = new QVBoxLayout(TabWhatsApp);
    wl->addWidget(GrdWhatsApp);
    // Double-click shows the whole message, not only the two lines shown in the grid.
    connect(GrdWhatsApp, &core::QueryGrid::activated, this, [this](int r) {
        const report::RowSet& rows = GrdWhatsApp->rows();
        const core::MessageLogRow m{db::Query::toDateTime(rows.value(r, QStringLiteral("dt_msg"))), rows.value(r, QStringLiteral("id_local")).toString().trimmed(),
                                    rows.value(r, QStringLiteral("id_contato")).toString().trimmed(),
                                    rows.value(r, QStringLiteral("contato")).toString().trimmed(),
                                    rows.value(r, QStringLiteral("atendente")).toString().trimmed()};
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("WhatsApp"),
                          core::MessageLogHeader(m) + QLatin1Char('\r') + core::MessageLogContact(m) + QLatin1Char('\r') +
                              rows.value(r, QStringLiteral("msg")).toString());
    });
    ObsPages->addTab(TabWhatsApp, QStringLiteral("WhatsApp"));
    lay->addWidget(ObsPages);
    // The customer's own observation column; the history rows are stored separately through
    // SubRecordStore.
    bindField(QStringLiteral("obs"), DBObs);
    connect(BtnGravarObs, &QPushButton::clicked, this, &TFrmCliforn::GravarObservacao);
    connect(BtnLimparObs, &QPushButton::clicked, MemoNovaObs, &QPlainTextEdit::clear);
    connect(BtnExcluirObs, &QPushButton::clicked, this, &TFrmCliforn::ExcluirObservacao);
    Tabs->addTab(TabObs, QStringLiteral("Observações"));
}

// Runs on every show, so the form always opens on its first tab.
void TFrmCliforn::showEvent(QShowEvent* e) {
    core::TFrmManPageControl::showEvent(e);
    Tabs->setCurrentIndex(0);
    const bool credit = m_baseObs.left(1) == QLatin1String("6");
    // The count test adds the extra search kinds only once even though showEvent repeats.
    if (credit && CbPesquisa->count() == 3 && m_variant != Variant::Event)
        for (const QString& k : {core::kBuscaEmail, core::kBuscaTelefone, core::kBuscaAluno, core::kBuscaCpfAluno}) CbPesquisa->addItem(k, k);
    // Only the plain register switches tabs by the credit setting: students in credit mode,
    // discounts otherwise.
    if (m_variant == Variant::Register) {
        Tabs->setTabVisible(Tabs->indexOf(TabAlunos), credit);
        Tabs->setTabVisible(Tabs->indexOf(TabDescEditora), !credit);
        Tabs->setTabVisible(Tabs->indexOf(TabDescLivro), !credit);
    }
    // In pick mode the buttons stay as the base set them.
    if (!isPickMode()) {
        BtnAlterar->setVisible(m_canEdit);
        BtnVisualizar->setVisible(!m_canEdit);
        BtnExcluir->setVisible(m_canEdit);
    }
    // Opened for a caller on one record: it goes straight to alteration, or to viewing without the
    // edit right; onRecordPage keeps a second show from reopening it.
    if (SoAlterar && !onRecordPage()) {
        if (m_canEdit) Alterar();
        else Visualizar();
    } else {
        EdtPesquisa->setFocus();
    }
}

// Called by the customer menu; billing and discounts become usable only for users with the edit
// right.
void TFrmCliforn::enableRightTabs() {
    m_openedFromMenu = true;
    for (QWidget* t : {TabFaturamento, static_cast<QWidget*>(TabDescEditora), static_cast<QWidget*>(TabDescLivro)})
        Tabs->setTabEnabled(Tabs->indexOf(t), m_canEdit);
}

// Returning true consumes the Enter key, so it reaches neither the edit nor the dialog's default
// button.
bool TFrmCliforn::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (obj == EdtPesquisa) {
                BtnFiltrarClick();
                return true;
            }
            if (obj == DBCep) {
                BtnCEPClick();
                return true;
            }
        }
    }
    return core::TFrmManPageControl::eventFilter(obj, e);
}

// After the base sets the buttons, Alterar and Visualizar follow the edit right.
void TFrmCliforn::DefinirBotoes(bool abIncluir) {
    core::TFrmManPageControl::DefinirBotoes(abIncluir);
    BtnAlterar->setVisible(m_canEdit);
    BtnVisualizar->setVisible(!m_canEdit);
}

// The wait cursor is restored before a search error is rethrown, so it is never left on.
void TFrmCliforn::BtnFiltrarClick() {
    auto* t = static_cast<CustomerTable*>(Tabela());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        t->search(CbPesquisa->currentData().toString(), EdtPesquisa->text(), vTipoCli, isPickMode());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // A company name search lists the company name column instead of the name.
    const bool raz = CbPesquisa->currentData().toString() == core::kBuscaRazSocial;
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 80),
                    raz ? report::col(QStringLiteral("razsocial"), QStringLiteral("Razão Social")) : report::col(QStringLiteral("nome"), QStringLiteral("Nome")),
                    report::col(QStringLiteral("telres"), QStringLiteral("Telefone"), 110),
                    report::col(QStringLiteral("telcom"), QStringLiteral("Tel Com"), 110)});
    listReloaded();
    setCurrentRow(t->isEmpty() ? -1 : 0);
    // In pick mode a search with one hit is the choice.
    if (isPickMode() && t->rowCount() == 1) Selecionar();
}

// Returns false when no customer of type "C" has the code, leaving the list empty.
bool TFrmCliforn::OpenOn(const QString& code) {
    auto* t = static_cast<CustomerTable*>(Tabela());
    t->only(code);
    listReloaded();
    setCurrentRow(t->isEmpty() ? -1 : 0);
    return !t->isEmpty();
}

QString TFrmCliforn::selectedCode() const { return selectedRecord().value(QStringLiteral("codigo")).toString().trimmed(); }

// A company shows "Contribuinte", a person "Estrangeiro". A new company starts as a taxpayer; a
// person always loses the taxpayer mark, but keeps a loaded foreigner mark unless the record is
// new.
void TFrmCliforn::applyPersonKind(bool newRecord) {
    const bool company = RbJuridica->isChecked();
    CkContribuinte->setVisible(company);
    CkEstrangeiro->setVisible(!company);
    if (company) {
        if (newRecord) CkContribuinte->setChecked(true);
    } else {
        CkContribuinte->setChecked(false);
        if (newRecord) CkEstrangeiro->setChecked(false);
    }
}

// The message is shown only when the form is visible, so loading a record before showing stays
// quiet.
void TFrmCliforn::loadCities(const QString& uf, int codmun, const QString& city) {
    if (!FillCities(CbCidade, m_ctx.db(), uf, codmun, city) && isVisible())
        core::showMessage(this, core::MsgIcon::Information, kAtencao, CityNotFoundMessage(city));
}

// Empty or "EX" skips the state check and loads the list without a code. A state that
// OpenMunicipalityByName does not find is refused and reset to the first entry; one not known to
// StateKnown is only warned about and kept.
void TFrmCliforn::EstadoChange() {
    const QString uf = CbEstado->currentText();
    if (uf.isEmpty() || uf == QLatin1String("EX")) {
        loadCities(uf, 0, QString());
        return;
    }
    if (core::OpenMunicipalityByName(m_ctx.db(), uf).isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, kAtencao, QStringLiteral("Digite um estado válido."));
        CbEstado->setCurrentIndex(0);
        CbEstado->setFocus();
        return;
    }
    loadCities(uf, 0, QString());
    if (!StateKnown(m_ctx, uf)) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Estado não cadastrado"));
        CbEstado->setFocus();
    }
}

// Acts only while editing. Address and district are cut to their fields' 70 and 50 characters, an
// unknown state falls back to the first entry, and the returned municipality code is kept for
// collectValues. The area code goes into the phone only when it is empty: area code "11" gives
// "(11)".
void TFrmCliforn::BtnCEPClick() {
    if (!isEditing()) return;
    const std::optional<PostalAddress> found = LookupPostalCode(m_ctx, m_http, DBCep->text(), this);
    if (!found) return;
    const PostalAddress& a = *found;
    DBEndereco->setText(a.Endereco.toUpper().left(70));
    DBBairro->setText(a.Bairro.toUpper().left(50));
    const int ufIndex = CbEstado->findText(a.UF.toUpper());
    CbEstado->setCurrentIndex(ufIndex >= 0 ? ufIndex : 0);
    m_pendingCodMun = a.CodMUN.toInt();
    FillCities(CbCidade, m_ctx.db(), CbEstado->currentText(), m_pendingCodMun, core::PlainUpperText(a.Cidade));
    if (DBTelRes->text().trimmed().isEmpty() && !a.DDD.isEmpty()) DBTelRes->setText(QStringLiteral("(") + a.DDD + QStringLiteral(")"));
    DBNum->setFocus();
}

// Only during inclusion and only a two-character entry is replaced by ProposeCodeForPrefix; any
// other length is left as typed.
void TFrmCliforn::EdtCodigoExit() {
    if (state() != State::Insert) return;
    const QString typed = DBCodigo->text().trimmed();
    if (typed.size() == 2) DBCodigo->setText(ProposeCodeForPrefix(m_ctx, typed));
}

// Adds the unbound fields to the base values. The municipality is 0 for "EX"; otherwise it is the
// listed city's code, or m_pendingCodMun (from the loaded record or the CEP lookup) when the city
// was typed.
QVariantMap TFrmCliforn::collectValues() const {
    QVariantMap v = core::TFrmManPageControl::collectValues();
    v.insert(QStringLiteral("fj"), RbJuridica->isChecked() ? QStringLiteral("J") : QStringLiteral("F"));
    v.insert(QStringLiteral("ativo"), RbInativo->isChecked() ? QStringLiteral("N") : QStringLiteral("S"));
    v.insert(QStringLiteral("estado"), CbEstado->currentText());
    const QString city = CbCidade->currentText().trimmed();
    v.insert(QStringLiteral("cidade"), city);
    int codmun = 0;
    if (CbEstado->currentText() != QLatin1String("EX")) codmun = ChosenCityCode(CbCidade) ? ChosenCityCode(CbCidade) : m_pendingCodMun;
    v.insert(QStringLiteral("codmun"), codmun);
    v.insert(QStringLiteral("cgc"), DBCgc->text().trimmed());
    v.insert(QStringLiteral("fretecta"), CbFreteCta->currentData().toString());
    PaymentTerms t;
    t.parcelado = RbParcelado->isChecked();
    // The item data is one letter, D, S, Q or M, taken as the payment form.
    t.forma = CbFormaPg->currentData().toString().at(0);
    for (int i = 0; i < 4; ++i) t.dias[size_t(i)] = SpDias[i]->value();
    v.insert(QStringLiteral("condpg"), EncodeCondPg(t));
    return v;
}

QVariantMap TFrmCliforn::recordToSave() const { return collectValues(); }

CustomerRules TFrmCliforn::rules() const { return m_variant == Variant::Event ? CustomerRules::Event : CustomerRules::Register; }

// Keys are lowercased first because str looks up lowercase names. An unknown state, freight or
// payment form falls back to the first entry, and the stored CNPJ/CPF is shown formatted from its
// digits.
void TFrmCliforn::loadEditors(const QVariantMap& row) {
    core::TFrmManPageControl::loadEditors(row);
    QVariantMap r;
    for (auto it = row.begin(); it != row.end(); ++it) r.insert(it.key().toLower(), it.value());
    (str(r, "fj") == QLatin1String("J") ? RbJuridica : RbFisica)->setChecked(true);
    (str(r, "ativo") == QLatin1String("N") ? RbInativo : RbAtivo)->setChecked(true);
    const int uf = CbEstado->findText(str(r, "estado"));
    CbEstado->setCurrentIndex(uf >= 0 ? uf : 0);
    m_pendingCodMun = r.value(QStringLiteral("codmun")).toInt();
    loadCities(CbEstado->currentText(), m_pendingCodMun, str(r, "cidade"));
    DBCgc->setText(core::FormatCnpjCpf(core::DigitsOnly(str(r, "cgc"))));
    const int fr = CbFreteCta->findData(str(r, "fretecta"));
    CbFreteCta->setCurrentIndex(fr >= 0 ? fr : 0);
    const PaymentTerms t = DecodeCondPg(str(r, "condpg"));
    (t.parcelado ? RbParcelado : RbAVista)->setChecked(true);
    for (int i = 0; i < 4; ++i) SpDias[i]->setValue(t.dias[size_t(i)]);
    CbFormaPg->setCurrentIndex(qMax(0, CbFormaPg->findData(QString(t.forma))));
    // false keeps the loaded checkbox values, except the taxpayer mark of a person, which is
    // always cleared.
    applyPersonKind(false);
}

// Resets the fields the base knows nothing of, including the municipality code left over from the
// last record.
void TFrmCliforn::clearEditors() {
    core::TFrmManPageControl::clearEditors();
    RbFisica->setChecked(true);
    RbAtivo->setChecked(true);
    CbEstado->setCurrentIndex(0);
    CbCidade->clear();
    DBCgc->clear();
    CbFreteCta->setCurrentIndex(0);
    RbAVista->setChecked(true);
    for (QSpinBox* s : SpDias) s->setValue(0);
    CbFormaPg->setCurrentIndex(0);
    m_pendingCodMun = 0;
}

// saved is false during inclusion so the sub-record tabs keep new rows pending until Confirmar.
// The subject list is rebuilt at each opening.
void TFrmCliforn::Abre_TabAux(const QString& code, bool saved) {
    for (SubRecordTab* t : {TabEntrega, TabContatos, TabAlunos, TabDescEditora, TabDescLivro}) t->setCustomer(code, saved);
    CbAssunto->clear();
    for (const auto& [c, n] : NoteSubjects(m_ctx)) CbAssunto->addItem(n, c);
    reloadNotes();
    AchaCodQBT();
}

// Uses the code in the edit, so it follows whatever record is open. m_noteRow is reset so
// keepNoteChange ignores a row from the previous list. The message tab is shown only when there
// are messages, with the last one selected.
void TFrmCliforn::reloadNotes() {
    const QString code = DBCodigo->text().trimmed();
    m_noteRow = -1;
    MemoObsHist->clear();
    CkDestaqueHist->setChecked(false);
    GrdObs->load(m_ctx.db(),
                 QStringLiteral("SELECT o.dtcad, o.cliente, o.usuario, o.assunto, o.obs, o.flag, "
                                "(SELECT MIN(a.nome) FROM obs_assunto a WHERE a.codigo = o.assunto) AS nome, "
                                "CASE WHEN o.flag = 1 THEN :atencao ELSE '' END AS txt_flag "
                                "FROM obs_cli o WHERE o.cliente = :c ORDER BY o.dtcad"),
                 {{QStringLiteral(":atencao"), kAtencao}, {QStringLiteral(":c"), code}});
    GrdWhatsApp->load(m_ctx.db(), QStringLiteral("SELECT * FROM wa_log WHERE cliforn = :c ORDER BY dt_msg"), {{QStringLiteral(":c"), code}});
    ObsPages->setTabVisible(ObsPages->indexOf(TabWhatsApp), !GrdWhatsApp->rows().isEmpty());
    if (!GrdWhatsApp->rows().isEmpty()) GrdWhatsApp->setCurrentRow(GrdWhatsApp->rows().rowCount() - 1);
}

// Shows the QBT code of the stored customer and, when it has a card, the balance with its update
// date; with no balance row "Saldo: 0".
void TFrmCliforn::AchaCodQBT() {
    const bool shown = m_baseObs.mid(2, 1) == QLatin1String("S");
    for (QWidget* w : {static_cast<QWidget*>(LblQBT), static_cast<QWidget*>(DBQbtCard), static_cast<QWidget*>(LblQbtSaldo)}) w->setVisible(shown);
    if (!shown) return;
    db::Query q(m_ctx.db(), QStringLiteral("SELECT codqbt, qbtcard FROM cliforn WHERE codigo = :c AND tipo = 'C'"));
    q.bind(QStringLiteral(":c"), DBCodigo->text().trimmed()).exec();
    const bool found = q.next();
    LblQBT->setText(QStringLiteral("QBT: ") + (found ? q.str(QStringLiteral("codqbt")).trimmed() : QString()));
    const int card = found ? q.value(1).toInt() : 0;
    // A customer without a card can be given one; a card's balance is only shown.
    DBQbtCard->setEnabled(card == 0 && isEditing());
    LblQbtSaldo->clear();
    if (card == 0) return;
    db::Query b(m_ctx.db(), QStringLiteral("SELECT saldo, dtatual FROM qbtadv WHERE qbtcard = :n"));
    b.bind(QStringLiteral(":n"), card).exec();
    if (b.next())
        LblQbtSaldo->setText(QStringLiteral("Saldo: ") + b.money(QStringLiteral("saldo")).toDisplay() + QStringLiteral("  ") +
                             db::Query::toDate(b.value(1)).toString(QStringLiteral("dd/MM/yy")));
    else LblQbtSaldo->setText(QStringLiteral("Saldo: 0"));
}

// Records the open history row's text and highlight as a pending change, only while altering and
// only when they differ from the loaded values. Any earlier change for the same key (dtcad and
// cliente) is removed first, so only the latest is saved; i-- keeps the loop from skipping the
// element that moves into the removed slot.
void TFrmCliforn::keepNoteChange() {
    if (state() != State::Edit || m_noteRow < 0 || m_noteRow >= GrdObs->rows().rowCount()) return;
    const QVariantMap row = GrdObs->rows().rowMap(m_noteRow);
    const QString text = MemoObsHist->toPlainText();
    const bool flag = CkDestaqueHist->isChecked();
    if (text == row.value(QStringLiteral("obs")).toString() && flag == (row.value(QStringLiteral("flag")).toInt() != 0)) return;
    const QVariantMap key{{QStringLiteral("dtcad"), row.value(QStringLiteral("dtcad"))}, {QStringLiteral("cliente"), row.value(QStringLiteral("cliente"))}};
    for (int i = 0; i < m_noteChanges.size(); ++i)
        if (m_noteChanges[i].key == key) m_noteChanges.removeAt(i--);
    m_noteChanges.append({SubKind::ObsCli, {{QStringLiteral("obs"), text}, {QStringLiteral("flag"), flag}}, key});
}

// Deletes at once through SubRecordStore, not at Confirmar, and only while altering with a row
// selected.
void TFrmCliforn::ExcluirObservacao() {
    const int r = GrdObs->currentRow();
    if (state() != State::Edit || r < 0) return;
    if (!core::askYesNo(this, QStringLiteral("Observação"), QStringLiteral("Excluir este registro?"))) return;
    const QVariantMap row = GrdObs->rows().rowMap(r);
    SubRecordStore(m_ctx, SubKind::ObsCli).remove({{QStringLiteral("dtcad"), row.value(QStringLiteral("dtcad"))}, {QStringLiteral("cliente"), row.value(QStringLiteral("cliente"))}});
    reloadNotes();
}

// Writes the note at once, not at Confirmar, so it needs a customer that is already saved; blank
// text is silently ignored. The user name is cut to 10 characters.
void TFrmCliforn::GravarObservacao() {
    const QString code = DBCodigo->text().trimmed();
    if (state() == State::Insert || code.isEmpty() || code == kGerar) {
        core::showMessage(this, core::MsgIcon::Information, kAtencao, QStringLiteral("Grave o cliente antes de incluir a observação"));
        return;
    }
    if (CbAssunto->currentIndex() < 0) {
        core::showMessage(this, core::MsgIcon::Information, kAtencao, QStringLiteral("selecione o assunto"));
        return;
    }
    const QString text = MemoNovaObs->toPlainText();
    if (text.trimmed().isEmpty()) return;
    SubRecordStore(m_ctx, SubKind::ObsCli)
        .insert(code, {{QStringLiteral("dtcad"), QDateTime::currentDateTime()},
                       {QStringLiteral("usuario"), m_ctx.session().vUsuario.left(10)},
                       {QStringLiteral("assunto"), CbAssunto->currentData()},
                       {QStringLiteral("obs"), text},
                       {QStringLiteral("flag"), CkDestaque->isChecked()}});
    MemoNovaObs->clear();
    // Goes back to the first subject, or to none when the list is empty.
    CbAssunto->setCurrentIndex(CbAssunto->count() > 0 ? 0 : -1);
    reloadNotes();
}

// Needs at least one of code, author and title. A single result is taken directly; several go to
// the chooser, and cancelling leaves the fields as typed.
void TFrmCliforn::DescLvPesquisar() {
    core::ProductSearchRequest req;
    req.code = EdtDescLvCodigo->text().trimmed();
    req.author = EdtDescLvAutor->text().trimmed();
    req.title = EdtDescLvTitulo->text().trimmed();
    req.publisherOrMode = QStringLiteral("H");
    if (req.code.isEmpty() && req.author.isEmpty() && req.title.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, core::kMsgPesquisaVazia);
        EdtDescLvCodigo->setFocus();
        return;
    }
    core::WidgetInteraction ui(this);
    const core::ProductSearchResult res = core::SearchProducts(m_ctx, ui, req);
    if (!res.opened || res.rows.isEmpty()) return;
    std::optional<core::ProductSearchRow> chosen;
    if (res.rows.size() == 1) chosen = res.rows.first();
    else chosen = ChooseProduct(m_ctx, res.rows, this);
    if (!chosen) return;
    EdtDescLvCodigo->setText(chosen->nbook.trimmed());
    EdtDescLvAutor->setText(chosen->author.trimmed());
    EdtDescLvTitulo->setText(chosen->title.trimmed());
    LblDescLv->setText(chosen->author.trimmed() + QStringLiteral(" - ") + chosen->title.trimmed());
}

// Clearing the original code and CNPJ/CPF marks the record as new for CheckCustomerBeforeSave and
// SaveCustomer. The code starts as kGerar, and the type, state and city start from the variant and
// the company's place. History notes are read-only until the customer exists.
bool TFrmCliforn::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    m_originalCgc.clear();
    m_originalCode.clear();
    DBCodigo->setEnabled(true);
    DBCodigo->setText(kGerar);
    RbFisica->setChecked(true);
    RbAtivo->setChecked(true);
    LkTipoCli->setCode(m_variant == Variant::Authors ? QStringLiteral("A") : QStringLiteral("V"));
    const CompanyPlace p = CompanyDefaultPlace(m_ctx);
    const int uf = CbEstado->findText(p.estado);
    CbEstado->setCurrentIndex(uf >= 0 ? uf : 0);
    m_pendingCodMun = p.codmun;
    loadCities(CbEstado->currentText(), p.codmun, p.cidade);
    applyPersonKind(true);
    Abre_TabAux(kGerar, false);
    BtnExcluirObs->setVisible(false);
    BtnGravarObs->setEnabled(true);
    MemoObsHist->setReadOnly(true);
    CkDestaqueHist->setEnabled(false);
    Tabs->setCurrentIndex(0);
    DBNome->setFocus();
    return true;
}

// The original code and CNPJ/CPF are taken before any edit, so the save knows the old key and the
// check can tell whether the document changed; the code itself cannot be edited.
bool TFrmCliforn::Alterar() {
    // Without the right to change customers a record is only viewed (double click included).
    if (!m_canEdit) {
        Visualizar();
        return false;
    }
    if (!core::TFrmManPageControl::Alterar()) return false;
    m_originalCode = DBCodigo->text().trimmed();
    m_originalCgc = core::DigitsOnly(DBCgc->text());
    DBCodigo->setEnabled(false);
    Abre_TabAux(m_originalCode, true);
    MemoNovaObs->setReadOnly(false);
    BtnGravarObs->setEnabled(true);
    BtnExcluirObs->setVisible(true);
    MemoObsHist->setReadOnly(false);
    CkDestaqueHist->setEnabled(true);
    m_noteChanges.clear();
    Tabs->setCurrentIndex(0);
    return true;
}

// When the base stays on the list, nothing else is set up. Otherwise every sub-record tab and the
// note controls become read-only.
void TFrmCliforn::Visualizar() {
    core::TFrmManPageControl::Visualizar();
    if (!onRecordPage()) return;
    m_originalCode = DBCodigo->text().trimmed();
    m_originalCgc = core::DigitsOnly(DBCgc->text());
    Abre_TabAux(m_originalCode, true);
    for (SubRecordTab* t : {TabEntrega, TabContatos, TabAlunos, TabDescEditora, TabDescLivro}) t->setReadOnly(true);
    MemoNovaObs->setReadOnly(true);
    BtnGravarObs->setEnabled(false);
    BtnExcluirObs->setVisible(false);
    MemoObsHist->setReadOnly(true);
    CkDestaqueHist->setEnabled(false);
}

// A customer with movements is refused before the base deletion asks anything; with no current row
// the base decides alone.
bool TFrmCliforn::Excluir() {
    if (currentRow() >= 0) {
        const QString code = currentRecord().value(QStringLiteral("codigo")).toString().trimmed();
        if (CustomerHasMovements(m_ctx, code)) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção:"), kMsgComMovimento);
            return false;
        }
    }
    return core::TFrmManPageControl::Excluir();
}

// Viewing only leaves the page. When editing, the record is checked and then saved in one call
// together with the pending rows: rows added in the three tabs when new, note edits when altering.
// The list then shows the saved record, and a caller waiting on SoAlterar receives it.
bool TFrmCliforn::Confirmar() {
    if (!isEditing()) {
        // Viewing: OK only goes back (or chooses the record opened for a caller).
        showList();
        if (SoAlterar) Selecionar();
        return true;
    }
    const QVariantMap r = recordToSave();
    core::WidgetInteraction ui(this);
    if (!CheckCustomerBeforeSave(m_ctx, ui, r, m_originalCgc, rules())) return false;
    const bool isNew = state() == State::Insert;
    QList<SubRecordRow> pending;
    if (isNew)
        for (SubRecordTab* t : {TabEntrega, TabContatos, TabAlunos}) pending += t->pendingRows();
    // Captures the edit of the history row still open, which has not yet been left.
    keepNoteChange();
    if (!isNew) pending += m_noteChanges;
    const CustomerSaveResult saved = SaveCustomer(m_ctx, r, isNew, m_originalCode, pending);
    // pending[i] and newKeys[i] share an index, so a delivery row saved with a new customer gives
    // vEntrega its generated key, but only when no delivery row was confirmed with a key earlier.
    for (int i = 0; i < pending.size(); ++i)
        if (pending[i].kind == SubKind::Entrega && TabEntrega->lastConfirmedKey() == 0) vEntrega = saved.newKeys.value(i);
    DBCodigo->setEnabled(false);
    DBCodigo->setText(saved.codigo);
    // Set directly after the save; the base confirmation is not used.
    m_state = State::Browse;
    m_editKey.clear();
    auto* t = static_cast<CustomerTable*>(Tabela());
    QVariantMap key{{QStringLiteral("codigo"), saved.codigo}, {QStringLiteral("tipo"), QStringLiteral("C")}};
    reloadAndLocate(key);
    // When the current search does not include the saved customer (the initial list is empty), the
    // list is reduced to that customer so it can be selected.
    if (t->findByKey(key) < 0) {
        t->only(saved.codigo);
        listReloaded();
        setCurrentRow(0);
    }
    // The tabs now point at the saved code and no longer hold pending rows.
    for (SubRecordTab* tab : {TabEntrega, TabContatos, TabAlunos}) tab->setCustomer(saved.codigo, true);
    m_noteChanges.clear();
    showList();
    if (SoAlterar) Selecionar();
    return true;
}

// Pending sub-rows and note edits are dropped with the record; a caller opened on one record gets
// the dialog rejected.
void TFrmCliforn::Cancelar() {
    core::TFrmManPageControl::Cancelar();
    m_noteChanges.clear();
    for (SubRecordTab* t : {TabEntrega, TabContatos, TabAlunos}) t->clearPending();
    if (SoAlterar) reject();
}

}  // namespace zc::parties
