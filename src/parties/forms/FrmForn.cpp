/*
 * Runs the supplier maintenance screen: a list page searched by code/name, CNPJ/CPF or corporate
 * name, and a record page whose tabs hold registration data, purchasing terms, delivery addresses,
 * notes and contacts. SupplierTable holds the rows of the last search. loadEditors spreads a row
 * over the widgets, and collectValues gathers them back into a column map that Confirmar checks
 * with SupplierProblem and hands to SaveSupplier. Delivery addresses and contacts typed while
 * inserting wait in m_newEntrega/m_newContatos until the save; while editing they go to the
 * database at once. In NFe mode fields are filled from the x* values, and in SoAlterar mode one
 * supplier (vCodigo) is opened and the form closes after confirm or cancel.
 */
#include "parties/forms/FrmForn.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmCad.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "parties/forms/SubRecordDialog.h"
#include "platform/db/DbError.h"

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

// The suppliers the list page shows: the rows of the last search.
class SupplierTable : public core::RegisterTable {
public:
    // The table starts from def(), so its condition matches no row until setSearch is called.
    explicit SupplierTable(db::Connection& conn) : core::RegisterTable(conn, def()) {}
    // Only the condition and its parameters change; table, keys, columns and ordering stay as
    // def() set them, and the rows are fetched again at once.
    void setSearch(const SupplierSearch& s) {
        m_def.condition = s.condition;
        m_def.params = s.params;
        reload();
    }
    // Supplier rows of cliforn are those with tipo 'F', keyed by code plus tipo and listed by
    // name.
    static core::RegisterTableDef def() {
        core::RegisterTableDef d;
        d.table = QStringLiteral("cliforn");
        d.keyColumns = {QStringLiteral("codigo"), QStringLiteral("tipo")};
        d.columns = SupplierColumns();
        d.orderBy = QStringLiteral("nome");
        d.condition = QStringLiteral("tipo = 'F' AND codigo IS NULL");  // empty until the first search
        // New rows get tipo 'F' so they fall under this table's condition and show up in later
        // searches.
        d.insertDefaults = {{QStringLiteral("tipo"), QStringLiteral("F")}};
        return d;
    }
};

namespace {

// Caption shared by the apply-button warnings and confirmations and by the status cascade question
// in Confirmar.
const QString kAtencaoFornecedor = QStringLiteral("Atenção:");
// State codes offered in CbEstado after a blank first item; "EX" switches the city to the
// free-text edit in EstadoChange, loadEditors and collectValues.
const QStringList kUFs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "EX", "GO", "MA", "MG", "MS", "MT",
                          "PA", "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// Names each editor so it can be found by object name, and caps how many characters can be typed.
QLineEdit* lineEdit(QWidget* parent, const char* name, int width) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(width);
    return e;
}

// Percent editors take two decimals between 0 and 999.99; QDoubleSpinBox clamps anything outside
// that range.
QDoubleSpinBox* percentEdit(QWidget* parent, const char* name) {
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDecimals(2);
    e->setRange(0, 999.99);
    return e;
}

// Reads a column as trimmed text; a missing key yields an empty string. loadEditors calls it with
// lower-case names because it lowercases the row's keys first.
QString s(const QVariantMap& r, const char* c) { return r.value(QString::fromLatin1(c)).toString().trimmed(); }

// The caption is read as UTF-8 so accented captions such as "Código" keep their letters, while the
// field name is plain Latin-1.
report::ReportColumn col(const char* field, const char* caption, double width) {
    report::ReportColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    return c;
}

}  // namespace

// Builds both pages, adds this screen's controls to the base search row, and at the end rewires
// the base's grid activation and select button to handlers that know about NFe mode.
TFrmForn::TFrmForn(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<SupplierTable>(ctx.db()), parent) {
    setObjectName(QStringLiteral("FrmForn"));
    setWindowTitle(QStringLiteral("Cadastro de Fornecedores"));
    resize(760, 560);
    setGridColumns({col("codigo", "Código", 60), col("nome", "Nome", 300), col("telcom", "Telefone", 100),
                    col("desccli", "Desc Revenda", 80)});

    // List page: search kinds and the filter button.
    auto* kinds = new QButtonGroup(this);
    RbCodNome = new QRadioButton(QStringLiteral("Cod/Nome"), Painel);
    RbCnpj = new QRadioButton(QStringLiteral("CNPJ/CPF"), Painel);
    RbRazSocial = new QRadioButton(QStringLiteral("Raz Social"), Painel);
    RbCodNome->setChecked(true);
    // The button group makes the three kinds exclusive; each is inserted before the row's last
    // item, so that item stays at the end of the row.
    for (QRadioButton* r : {RbCodNome, RbCnpj, RbRazSocial}) {
        kinds->addButton(r);
        m_searchRow->insertWidget(m_searchRow->count() - 1, r);
    }
    // Placed the same way as the radio buttons, just before the search row's last item.
    BtnFiltrar = new QToolButton(Painel);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setText(QStringLiteral("Fil&trar"));
    m_searchRow->insertWidget(m_searchRow->count() - 1, BtnFiltrar);
    connect(BtnFiltrar, &QToolButton::clicked, this, [this] { BtnFiltrarClick(); });

    // Record page: code, name, short name, status and person.
    QWidget* f = ficha();
    // The code is read-only when browsing and editing; only Incluir enables it and fills in a new
    // code.
    DBCodigo = lineEdit(f, "DBCodigo", 6);
    DBCodigo->setEnabled(false);
    DBNome = lineEdit(f, "DBNome", 70);
    DBShortN = lineEdit(f, "DBShortN", 6);
    auto* top = new QHBoxLayout;
    top->addWidget(DBCodigo);
    top->addWidget(new QLabel(QStringLiteral("Nome Curto:"), f));
    top->addWidget(DBShortN);
    fichaLayout()->addRow(QStringLiteral("Código"), top);
    fichaLayout()->addRow(QStringLiteral("Nome"), DBNome);
    auto* gStatus = new QGroupBox(QStringLiteral("Status"), f);
    RbAtivo = new QRadioButton(QStringLiteral("Ativo"), gStatus);
    RbInativo = new QRadioButton(QStringLiteral("Inativo"), gStatus);
    auto* gs = new QHBoxLayout(gStatus);
    gs->addWidget(RbAtivo);
    gs->addWidget(RbInativo);
    auto* gPessoa = new QGroupBox(QStringLiteral("Pessoa"), f);
    RbFisica = new QRadioButton(QStringLiteral("Física"), gPessoa);
    RbJuridica = new QRadioButton(QStringLiteral("Jurídica"), gPessoa);
    auto* gp = new QHBoxLayout(gPessoa);
    gp->addWidget(RbFisica);
    gp->addWidget(RbJuridica);
    // The blank first item has empty data, so a record whose status is missing or unknown lands on
    // index 0 in loadEditors.
    CbStatus = new QComboBox(f);
    CbStatus->setObjectName(QStringLiteral("CbStatus"));
    CbStatus->addItem(QString(), QString());
    CbStatus->addItem(QStringLiteral("Distribuída"), QStringLiteral("D"));
    CbStatus->addItem(QStringLiteral("Comercializada"), QStringLiteral("C"));
    CbStatus->addItem(QStringLiteral("Não comercializada"), QStringLiteral("N"));
    // Shown only for that session value; collectValues writes "status" under the same test, so
    // otherwise the column is not sent at all.
    CbStatus->setVisible(ctx.session().vSfw == QLatin1String("Tamblor"));
    auto* groups = new QHBoxLayout;
    groups->addWidget(gStatus);
    groups->addWidget(gPessoa);
    groups->addWidget(CbStatus);
    fichaLayout()->addRow(groups);

    // The tab widget that holds every detail page of the record.
    PgDados = new QTabWidget(f);
    fichaLayout()->addRow(PgDados);

    // "Dados Cadastrais".
    auto* dados = new QWidget;
    auto* fd = new QFormLayout(dados);
    DBRazSocial = lineEdit(dados, "DBRazSocial", 70);
    DBCgc = lineEdit(dados, "DBCgc", 18);
    DBInscr = lineEdit(dados, "DBInscr", 18);
    DBEndereco = lineEdit(dados, "DBEndereco", 70);
    DBNum = lineEdit(dados, "DBNum", 10);
    DBCompl = lineEdit(dados, "DBCompl", 50);
    DBBairro = lineEdit(dados, "DBBairro", 50);
    DBCep = lineEdit(dados, "DBCep", 9);
    // Index 0 is the blank "no state" item; EstadoChange leaves the city list empty for it.
    CbEstado = new QComboBox(dados);
    CbEstado->setObjectName(QStringLiteral("CbEstado"));
    CbEstado->addItem(QString());
    CbEstado->addItems(kUFs);
    // EstadoChange fills this with municipality names, each carrying its codmun as item data;
    // loadEditors and collectValues rely on that data.
    CbCidade = new QComboBox(dados);
    CbCidade->setObjectName(QStringLiteral("CbCidade"));
    CbCidade->setMinimumWidth(250);
    // Hidden until the state is "EX", when it replaces the city combo.
    DBCidadeEX = lineEdit(dados, "DBCidadeEX", 50);
    DBCidadeEX->hide();
    DBTelCom = lineEdit(dados, "DBTelCom", 15);
    DBTel2 = lineEdit(dados, "DBTel2", 20);
    DBFax = lineEdit(dados, "DBFax", 15);
    DBContato = lineEdit(dados, "DBContato", 50);
    DBEmail = lineEdit(dados, "DBEmail", 50);
    DBEmailNFe = lineEdit(dados, "DBEmailNFe", 60);
    DBSimples = new QCheckBox(QStringLiteral("Optante pelo SIMPLES NACIONAL"), dados);
    DBIpi = new QCheckBox(QStringLiteral("IPI"), dados);
    fd->addRow(QStringLiteral("Razão Social"), DBRazSocial);
    auto* docs = new QHBoxLayout;
    docs->addWidget(DBCgc);
    docs->addWidget(new QLabel(QStringLiteral("RG/IE/Id. Estrang.:"), dados));
    docs->addWidget(DBInscr);
    fd->addRow(QStringLiteral("CNPJ/CPF"), docs);
    fd->addRow(QStringLiteral("Endereço"), DBEndereco);
    auto* addr = new QHBoxLayout;
    addr->addWidget(DBNum);
    addr->addWidget(DBCompl);
    fd->addRow(QStringLiteral("Número/Compl"), addr);
    fd->addRow(QStringLiteral("Bairro"), DBBairro);
    auto* city = new QHBoxLayout;
    city->addWidget(CbEstado);
    city->addWidget(CbCidade, 1);
    city->addWidget(DBCidadeEX, 1);
    city->addWidget(new QLabel(QStringLiteral("CEP"), dados));
    city->addWidget(DBCep);
    fd->addRow(QStringLiteral("Estado/Cidade"), city);
    auto* phones = new QHBoxLayout;
    phones->addWidget(DBTelCom);
    phones->addWidget(DBTel2);
    phones->addWidget(DBFax);
    fd->addRow(QStringLiteral("Telefones"), phones);
    fd->addRow(QStringLiteral("Contato"), DBContato);
    fd->addRow(QStringLiteral("Email"), DBEmail);
    fd->addRow(QStringLiteral("Email NFe"), DBEmailNFe);
    auto* flags = new QHBoxLayout;
    flags->addWidget(DBSimples);
    flags->addWidget(DBIpi);
    fd->addRow(flags);
    PgDados->addTab(dados, QStringLiteral("Dados Cadastrais"));
    // Every change of the state text refills the city list. loadEditors and fillFromNFe also call
    // EstadoChange directly, which covers the case where the text does not change and the signal
    // does not fire.
    connect(CbEstado, &QComboBox::currentTextChanged, this, [this](const QString&) { EstadoChange(); });

    // "Compras".
    auto* compras = new QWidget;
    auto* fc = new QFormLayout(compras);
    EdtFator = percentEdit(compras, "EdtFator");
    CbArred = new QComboBox(compras);
    CbArred->setObjectName(QStringLiteral("CbArred"));
    // The blank item means no rounding is stored (null arred); the others are the number of
    // decimal places, 0 to 2.
    CbArred->addItems({QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    BtnAplicarFator = new QPushButton(QStringLiteral("&Aplicar Fator"), compras);
    auto* fator = new QHBoxLayout;
    fator->addWidget(EdtFator);
    fator->addWidget(new QLabel(QStringLiteral("Casas Decimais"), compras));
    fator->addWidget(CbArred);
    fator->addWidget(BtnAplicarFator);
    fc->addRow(QStringLiteral("Fator/MarkUp"), fator);
    DBDescCli = percentEdit(compras, "DBDescCli");
    fc->addRow(QStringLiteral("Desconto p/Revenda"), DBDescCli);
    DBDescN = percentEdit(compras, "DBDescN");
    DBDescI = percentEdit(compras, "DBDescI");
    BtnAplicarDesconto = new QPushButton(QStringLiteral("&Aplicar Desconto"), compras);
    auto* desc = new QHBoxLayout;
    desc->addWidget(new QLabel(QStringLiteral("Desc Lv Nac"), compras));
    desc->addWidget(DBDescN);
    desc->addWidget(new QLabel(QStringLiteral("Desc Lv Imp"), compras));
    desc->addWidget(DBDescI);
    desc->addWidget(BtnAplicarDesconto);
    fc->addRow(desc);
    DBDistrib = lineEdit(compras, "DBDistrib", 6);
    BtnDistrib = new QPushButton(QStringLiteral("&F"), compras);
    LblDistrib = new QLabel(compras);
    auto* dist = new QHBoxLayout;
    dist->addWidget(DBDistrib);
    dist->addWidget(BtnDistrib);
    dist->addWidget(LblDistrib, 1);
    fc->addRow(QStringLiteral("Distribuidor/Fornecedor:"), dist);
    DBFatMin = new core::MoneyEdit(compras);
    DBFatMin->setObjectName(QStringLiteral("DBFatMin"));
    fc->addRow(QStringLiteral("Fat Mínimo"), DBFatMin);
    DBFpg = lineEdit(compras, "DBFpg", 2);
    fc->addRow(QStringLiteral("Forma Pagto"), DBFpg);
    RbAVista = new QRadioButton(QStringLiteral("A Vista"), compras);
    RbParcelado = new QRadioButton(QStringLiteral("Parc/Faturado"), compras);
    // Days of up to four instalments, each 0 to 999, enabled only while RbParcelado is checked.
    EdtDia1 = new QSpinBox(compras);
    EdtDia2 = new QSpinBox(compras);
    EdtDia3 = new QSpinBox(compras);
    EdtDia4 = new QSpinBox(compras);
    CbPrazo = new QComboBox(compras);
    CbPrazo->setObjectName(QStringLiteral("CbPrazo"));
    // Each term kind carries a one-letter code; collectValues stores the first character of the
    // selected item's data.
    CbPrazo->addItem(QStringLiteral("Dias Corridos"), QStringLiteral("D"));
    CbPrazo->addItem(QStringLiteral("Fora Semana"), QStringLiteral("S"));
    CbPrazo->addItem(QStringLiteral("Fora Quinzena"), QStringLiteral("Q"));
    CbPrazo->addItem(QStringLiteral("Fora Mês"), QStringLiteral("M"));
    auto* terms = new QHBoxLayout;
    terms->addWidget(RbAVista);
    terms->addWidget(RbParcelado);
    for (QSpinBox* d : {EdtDia1, EdtDia2, EdtDia3, EdtDia4}) {
        d->setRange(0, 999);
        terms->addWidget(d);
    }
    terms->addWidget(CbPrazo);
    fc->addRow(QStringLiteral("Condição"), terms);
    // The EDI choice is stored and matched by its text, not by item data.
    CbEdi = new QComboBox(compras);
    CbEdi->setObjectName(QStringLiteral("CbEdi"));
    CbEdi->addItems({QString(), QStringLiteral("BOOKINFO"), QStringLiteral("PUBNET")});
    fc->addRow(QStringLiteral("EDI"), CbEdi);
    PgDados->addTab(compras, QStringLiteral("Compras"));
    // Only toggles of RbParcelado drive this, so checking "A Vista" disables the day boxes by
    // unchecking the parcelled button.
    connect(RbParcelado, &QRadioButton::toggled, this, [this](bool on) {
        for (QSpinBox* d : {EdtDia1, EdtDia2, EdtDia3, EdtDia4}) d->setEnabled(on);
    });
    connect(BtnDistrib, &QPushButton::clicked, this, [this] { BtnDistribClick(); });
    // Every keystroke in the distributor code refreshes its name label; refreshDistrib looks a
    // name up only once the code has six characters.
    connect(DBDistrib, &QLineEdit::textChanged, this, [this](const QString&) { refreshDistrib(); });
    connect(BtnAplicarDesconto, &QPushButton::clicked, this, [this] { BtnAplicarDescontoClick(); });
    connect(BtnAplicarFator, &QPushButton::clicked, this, [this] { BtnAplicarFatorClick(); });

    // "Entrega", "Observações", "Contatos".
    auto subPage = [this](const QString& table, core::QueryGrid*& grid, QPushButton*& inc, QPushButton*& alt, QPushButton*& exc) {
        // Builds one sub-record page; the grid and buttons are written back through the reference
        // parameters, so the members exist once this returns.
        auto* page = new QWidget;
        grid = new core::QueryGrid(page);
        grid->setSearchVisible(false);
        // The columns are chosen by table name; any table other than "entrega" gets the contact
        // columns.
        if (table == QLatin1String("entrega"))
            grid->setColumns({col("contatoe", "Contato", 150), col("ende", "Endereço", 250), col("cide", "Cidade", 150)});
        else
            grid->setColumns({col("nome", "Nome", 200), col("telefone", "Telefone", 120), col("celular", "Celular", 120)});
        inc = new QPushButton(QStringLiteral("&Incluir"), page);
        alt = new QPushButton(QStringLiteral("&Alterar"), page);
        exc = new QPushButton(QStringLiteral("&Excluir"), page);
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : {inc, alt, exc}) {
            // Keeps these buttons from acting as the default button when Enter is pressed
            // elsewhere on the form.
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
        buttons->addStretch();
        auto* lay = new QVBoxLayout(page);
        lay->addLayout(buttons);
        lay->addWidget(grid, 1);
        // The table name is captured by value, and the action strings must match the exact
        // literals that subRecordAction compares against.
        connect(inc, &QPushButton::clicked, this, [this, table] { subRecordAction(table, QStringLiteral("Inclusão")); });
        connect(alt, &QPushButton::clicked, this, [this, table] { subRecordAction(table, QStringLiteral("Alteração")); });
        connect(exc, &QPushButton::clicked, this, [this, table] { subRecordAction(table, QStringLiteral("Exclusão")); });
        // Activating a row (double-click or Enter) is treated as "Alteração" of that row.
        connect(grid, &core::QueryGrid::activated, this, [this, table](int) { subRecordAction(table, QStringLiteral("Alteração")); });
        return page;
    };
    PgDados->addTab(subPage(QStringLiteral("entrega"), GrdEntrega, BtnIncEntrega, BtnAltEntrega, BtnExcEntrega), QStringLiteral("Entrega"));
    // Notes are edited in place here and saved as the "obs" column.
    DBObs = new QPlainTextEdit;
    DBObs->setObjectName(QStringLiteral("DBObs"));
    PgDados->addTab(DBObs, QStringLiteral("Observações"));
    PgDados->addTab(subPage(QStringLiteral("contatos"), GrdContatos, BtnIncContato, BtnAltContato, BtnExcContato), QStringLiteral("Contatos"));

    // Drops the base's handler for the main grid and routes activation to GrdDblClick, which
    // behaves differently in NFe mode; the select button is rerouted the same way.
    disconnect(GrdManutencao, &core::QueryGrid::activated, this, nullptr);
    connect(GrdManutencao, &core::QueryGrid::activated, this, [this](int) { GrdDblClick(); });
    disconnect(BtnSelecionar, &QToolButton::clicked, this, nullptr);
    connect(BtnSelecionar, &QToolButton::clicked, this, [this] { BtnSelecionarClick(); });
    // Starts with an empty search field and blank editors, with both sub-record grids showing
    // empty row sets.
    EdtPesquisa->setText(QString());
    clearEditors();
}

// Outside NFe mode the base double-click behaviour runs. In NFe mode the chosen supplier is opened
// so it can be filled from the note, unless it already has a CNPJ.
void TFrmForn::GrdDblClick() {
    if (!nfeMode()) {
        GrdManutencaoDblClick();
        return;
    }
    // Nothing happens when the list has no current row.
    if (currentRow() < 0) return;
    if (!currentRecord().value(QStringLiteral("cgc")).toString().trimmed().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Este fornecedor tem CNPJ cadastrado, diferente da NFe"));
        return;
    }
    // Alterar also calls fillFromNFe(false); users without edit rights only get to view the
    // record.
    if (UserMayEditSuppliers(m_ctx)) Alterar();
    else Visualizar();
}

// In NFe mode the select button opens the supplier for editing instead of returning it; after
// Confirmar saves, Selecionar is called from there.
void TFrmForn::BtnSelecionarClick() {
    if (nfeMode()) Alterar();
    else Selecionar();
}

// The cast holds because the constructor hands the base a SupplierTable.
SupplierTable* TFrmForn::table() const { return static_cast<SupplierTable*>(Tabela()); }

// Return or Enter in the search field runs the filter and is consumed, so the base never sees that
// key.
bool TFrmForn::eventFilter(QObject* obj, QEvent* e) {
    if (obj == EdtPesquisa && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            BtnFiltrarClick();
            return true;
        }
    }
    return core::TFrmManPageControl::eventFilter(obj, e);
}

// The setup below runs on the first show only; m_shown keeps later shows from repeating it.
void TFrmForn::showEvent(QShowEvent* e) {
    core::TFrmManPageControl::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    const bool mayEdit = UserMayEditSuppliers(m_ctx);
    // Outside pick mode, users who may not edit suppliers lose Alterar and Excluir and get
    // Visualizar instead.
    if (!isPickMode() && !mayEdit) {
        BtnAlterar->hide();
        BtnExcluir->hide();
        BtnVisualizar->show();
    }
    // SoAlterar loads just the supplier vCodigo and opens it, with the bulk apply buttons and the
    // per-product discount fields disabled.
    if (SoAlterar) {
        table()->setSearch(SupplierByCodeCondition(vCodigo));
        listReloaded();
        // If the code matches no row the current row becomes -1.
        setCurrentRow(table()->isEmpty() ? -1 : 0);
        BtnAplicarDesconto->setEnabled(false);
        BtnAplicarFator->setEnabled(false);
        DBDescN->setEnabled(false);
        DBDescI->setEnabled(false);
        if (mayEdit) Alterar();
        else Visualizar();
        return;
    }
    // In NFe mode the form opens straight into a new record filled from the note.
    if (nfeMode()) {
        Incluir();
        return;
    }
    EdtPesquisa->setFocus();
}

// The search kind is passed as the radio button's caption text, "Cod/Nome" when neither of the
// other two is checked; the dialect lets the condition be built for the connected database.
void TFrmForn::BtnFiltrarClick() {
    const QString mode = RbCnpj->isChecked() ? QStringLiteral("CNPJ/CPF") : RbRazSocial->isChecked() ? QStringLiteral("Raz Social") : QStringLiteral("Cod/Nome");
    table()->setSearch(SupplierSearchCondition(m_ctx.db().dialect(), mode, EdtPesquisa->text()));
    listReloaded();
    // The first row found becomes current, or -1 when the search found nothing.
    setCurrentRow(table()->isEmpty() ? -1 : 0);
}

// Clears every line edit in the form except the search field and those placed directly on Painel,
// then puts each other editor back to its default.
void TFrmForn::clearEditors() {
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e != EdtPesquisa && e->parent() != Painel) e->clear();
    for (QDoubleSpinBox* d : {EdtFator, DBDescCli, DBDescN, DBDescI}) d->setValue(0);
    for (QSpinBox* d : {EdtDia1, EdtDia2, EdtDia3, EdtDia4}) d->setValue(0);
    DBFatMin->setValue(Money());
    CbArred->setCurrentIndex(0);
    CbStatus->setCurrentIndex(0);
    CbEdi->setCurrentIndex(0);
    CbEstado->setCurrentIndex(0);
    CbPrazo->setCurrentIndex(0);
    DBSimples->setChecked(false);
    DBIpi->setChecked(false);
    DBObs->clear();
    // A blank record defaults to active, legal person and cash payment.
    RbAtivo->setChecked(true);
    RbJuridica->setChecked(true);
    RbAVista->setChecked(true);
    LblDistrib->clear();
    // Empty row sets with the sub-record columns keep the grid headers in place while no supplier
    // is loaded.
    GrdEntrega->setRows(report::RowSet(SubRecordColumns(QStringLiteral("entrega"))));
    GrdContatos->setRows(report::RowSet(SubRecordColumns(QStringLiteral("contatos"))));
}

// Keys are lowercased first so the column-name case the database returns does not matter, and
// clearEditors runs first so fields missing from the row end up blank.
void TFrmForn::loadEditors(const QVariantMap& row) {
    clearEditors();
    QVariantMap r;
    for (auto it = row.begin(); it != row.end(); ++it) r.insert(it.key().toLower(), it.value());
    DBCodigo->setText(s(r, "codigo"));
    DBNome->setText(s(r, "nome"));
    DBShortN->setText(s(r, "shortn"));
    DBRazSocial->setText(s(r, "razsocial"));
    // The CNPJ/CPF is shown formatted, and collectValues stores the edit's text as it stands,
    // formatting included.
    DBCgc->setText(core::FormatCnpjCpf(s(r, "cgc")));
    DBInscr->setText(s(r, "inscr"));
    DBEndereco->setText(s(r, "endereco"));
    DBNum->setText(s(r, "num"));
    DBCompl->setText(s(r, "complemento"));
    DBBairro->setText(s(r, "bairro"));
    DBCep->setText(s(r, "cep"));
    DBTelCom->setText(s(r, "telcom"));
    DBTel2->setText(s(r, "tel2"));
    DBFax->setText(s(r, "fax"));
    DBContato->setText(s(r, "contato"));
    DBEmail->setText(s(r, "email"));
    DBEmailNFe->setText(s(r, "emailnfe"));
    DBDistrib->setText(s(r, "distrib"));
    DBFpg->setText(s(r, "fpg"));
    (s(r, "ativo") == QLatin1String("N") ? RbInativo : RbAtivo)->setChecked(true);
    (s(r, "fj") == QLatin1String("F") ? RbFisica : RbJuridica)->setChecked(true);
    // A status code that is not in the list gives -1, which qMax turns into the blank item.
    CbStatus->setCurrentIndex(qMax(0, CbStatus->findData(s(r, "status"))));
    CbEdi->setCurrentIndex(qMax(0, CbEdi->findText(s(r, "edi"))));
    // The factor is stored as text with a decimal comma: "1,35" becomes "1.35" and then 1.35.
    EdtFator->setValue(QString(s(r, "ddd")).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    // A null arred selects the blank item; otherwise the text is looked up, so "2" selects index
    // 3.
    CbArred->setCurrentIndex(r.value(QStringLiteral("arred")).isNull() ? 0 : CbArred->findText(s(r, "arred")));
    DBDescCli->setValue(r.value(QStringLiteral("desccli")).toDouble());
    DBDescN->setValue(r.value(QStringLiteral("descn")).toDouble());
    DBDescI->setValue(r.value(QStringLiteral("desci")).toDouble());
    DBFatMin->setValue(Money::fromVariant(r.value(QStringLiteral("fatmin"))));
    DBSimples->setChecked(r.value(QStringLiteral("simples")).toInt() != 0);
    DBIpi->setChecked(r.value(QStringLiteral("ipi")).toInt() != 0);
    DBObs->setPlainText(r.value(QStringLiteral("obs")).toString());
    // The encoded condition gives the cash/parcelled flag, four instalment days and the one-letter
    // term kind.
    const PaymentTerms pt = DecodeCondPg(s(r, "condpg"));
    (pt.parcelado ? RbParcelado : RbAVista)->setChecked(true);
    EdtDia1->setValue(pt.dias[0]);
    EdtDia2->setValue(pt.dias[1]);
    EdtDia3->setValue(pt.dias[2]);
    EdtDia4->setValue(pt.dias[3]);
    // The term kind is looked up as a one-character string; an unknown letter falls back to index
    // 0, "Dias Corridos".
    CbPrazo->setCurrentIndex(qMax(0, CbPrazo->findData(QString(pt.forma))));
    // pais and codmun are kept as form properties so collectValues can write them back: pais
    // always, and codmun as-is for a foreign supplier.
    setProperty("zc_pais", r.value(QStringLiteral("pais")));
    setProperty("zc_codmun", r.value(QStringLiteral("codmun")));
    // The state is set and the city list filled before the city is picked below.
    CbEstado->setCurrentText(s(r, "estado"));
    EstadoChange();
    const int codmun = r.value(QStringLiteral("codmun")).toInt();
    // "EX" puts the stored city into the free-text edit; otherwise the city is found by codmun,
    // and without a codmun by the first name that starts with the stored text.
    if (s(r, "estado") == QLatin1String("EX")) {
        DBCidadeEX->setText(s(r, "cidade"));
    } else if (codmun > 0) {
        CbCidade->setCurrentIndex(CbCidade->findData(codmun));
    } else if (!s(r, "cidade").isEmpty()) {
        const int i = CbCidade->findText(s(r, "cidade"), Qt::MatchStartsWith);
        if (i >= 0) {
            CbCidade->setCurrentIndex(i);
        } else {
            // With no match no city is selected and the user is asked to pick one, so the save
            // gets an empty city and a null codmun until they do.
            CbCidade->setCurrentIndex(-1);
            core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                              s(r, "cidade") + QStringLiteral(" não foi encontrada na tabela de cidades. Selecione o registro correspondente"));
        }
    }
    // Makes the distributor label match the loaded code even when the code text did not change and
    // no textChanged fired.
    refreshDistrib();
}

// Builds the column map to save: text is trimmed, the name upper-cased and both emails
// lower-cased.
QVariantMap TFrmForn::collectValues() const {
    QVariantMap r;
    const QString uf = CbEstado->currentText();
    r.insert(QStringLiteral("codigo"), DBCodigo->text().trimmed());
    r.insert(QStringLiteral("nome"), DBNome->text().trimmed().toUpper());
    r.insert(QStringLiteral("shortn"), DBShortN->text().trimmed());
    r.insert(QStringLiteral("razsocial"), DBRazSocial->text().trimmed());
    r.insert(QStringLiteral("fj"), RbFisica->isChecked() ? QStringLiteral("F") : QStringLiteral("J"));
    r.insert(QStringLiteral("ativo"), RbInativo->isChecked() ? QStringLiteral("N") : QStringLiteral("S"));
    // Same test as the combo's visibility; otherwise "status" is left out of the map.
    if (m_ctx.session().vSfw == QLatin1String("Tamblor")) r.insert(QStringLiteral("status"), CbStatus->currentData());
    r.insert(QStringLiteral("cgc"), DBCgc->text().trimmed());
    r.insert(QStringLiteral("inscr"), DBInscr->text().trimmed());
    r.insert(QStringLiteral("endereco"), DBEndereco->text().trimmed());
    r.insert(QStringLiteral("num"), DBNum->text().trimmed());
    r.insert(QStringLiteral("complemento"), DBCompl->text().trimmed());
    r.insert(QStringLiteral("bairro"), DBBairro->text().trimmed());
    r.insert(QStringLiteral("cep"), DBCep->text().trimmed());
    r.insert(QStringLiteral("estado"), uf);
    // A foreign supplier keeps the typed city and the codmun that was loaded with the record.
    if (uf == QLatin1String("EX")) {
        r.insert(QStringLiteral("cidade"), DBCidadeEX->text().trimmed());
        r.insert(QStringLiteral("codmun"), property("zc_codmun"));  // a foreign supplier's code stays as it is
    } else {
        // With no city selected, cidade is empty and codmun null.
        r.insert(QStringLiteral("cidade"), CbCidade->currentIndex() >= 0 ? CbCidade->currentText() : QString());
        r.insert(QStringLiteral("codmun"), CbCidade->currentIndex() >= 0 ? CbCidade->currentData() : QVariant());
    }
    r.insert(QStringLiteral("pais"), property("zc_pais"));
    r.insert(QStringLiteral("telcom"), DBTelCom->text().trimmed());
    r.insert(QStringLiteral("tel2"), DBTel2->text().trimmed());
    r.insert(QStringLiteral("fax"), DBFax->text().trimmed());
    r.insert(QStringLiteral("contato"), DBContato->text().trimmed());
    r.insert(QStringLiteral("email"), DBEmail->text().trimmed().toLower());
    r.insert(QStringLiteral("emailnfe"), DBEmailNFe->text().trimmed().toLower());
    // The factor is kept as the text the edit shows, with a decimal comma.
    r.insert(QStringLiteral("ddd"), QString::number(EdtFator->value(), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    // A blank choice stores null; otherwise the number of decimals as an integer.
    r.insert(QStringLiteral("arred"), CbArred->currentText().isEmpty() ? QVariant() : QVariant(CbArred->currentText().toInt()));
    r.insert(QStringLiteral("desccli"), DBDescCli->value());
    r.insert(QStringLiteral("descn"), DBDescN->value());
    r.insert(QStringLiteral("desci"), DBDescI->value());
    r.insert(QStringLiteral("fatmin"), QVariant::fromValue(DBFatMin->value()));
    PaymentTerms pt;
    // Anything but "A Vista" is encoded as parcelled, with the four days and the term kind's
    // letter.
    pt.parcelado = !RbAVista->isChecked();
    pt.dias = {EdtDia1->value(), EdtDia2->value(), EdtDia3->value(), EdtDia4->value()};
    // Every CbPrazo item carries a one-letter code, and its first character is taken as the kind.
    pt.forma = CbPrazo->currentData().toString().at(0);
    r.insert(QStringLiteral("condpg"), EncodeCondPg(pt));
    r.insert(QStringLiteral("fpg"), DBFpg->text().trimmed());
    r.insert(QStringLiteral("distrib"), DBDistrib->text().trimmed());
    // Checkbox flags are stored as 1 or 0, which matches how loadEditors reads them back.
    r.insert(QStringLiteral("simples"), DBSimples->isChecked() ? 1 : 0);
    r.insert(QStringLiteral("ipi"), DBIpi->isChecked() ? 1 : 0);
    r.insert(QStringLiteral("edi"), CbEdi->currentText());
    r.insert(QStringLiteral("obs"), DBObs->toPlainText());
    return r;
}

// Shows the free-text city for "EX" and the combo otherwise, then refills the combo for a real
// state. It returns early, leaving the list empty, for a blank state or "EX".
void TFrmForn::EstadoChange() {
    const QString uf = CbEstado->currentText();
    const bool abroad = uf == QLatin1String("EX");
    DBCidadeEX->setVisible(abroad);
    CbCidade->setVisible(!abroad);
    CbCidade->clear();
    if (uf.isEmpty() || abroad) return;
    const QList<core::Municipality> list = core::OpenMunicipalityByName(m_ctx.db(), uf);
    // A state with no municipalities is rejected: the combo goes back to blank, and that change
    // calls this method again, which returns at the early check.
    if (list.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QStringLiteral("Digite um estado válido."));
        CbEstado->setCurrentIndex(0);
        CbEstado->setFocus();
        return;
    }
    for (const core::Municipality& m : list) CbCidade->addItem(m.municipio.trimmed(), m.codmun);
    // No city is preselected after a refill; callers choose one by codmun or by name.
    CbCidade->setCurrentIndex(-1);
    CbCidade->setToolTip(QStringLiteral("Selecione a cidade desejada"));
}

// Copies the note's supplier data into the editors, upper-casing the text fields. The name is
// overwritten only when all is true, which Incluir passes and Alterar does not.
void TFrmForn::fillFromNFe(bool all) {
    if (all) DBNome->setText(xRazSocial.toUpper());
    DBRazSocial->setText(xRazSocial.toUpper());
    DBEndereco->setText(xEnd.toUpper());
    DBNum->setText(xNum);
    DBCompl->setText(xCompl.toUpper());
    DBBairro->setText(xBairro.toUpper());
    DBCep->setText(xCEP);
    DBTelCom->setText(xTel);
    DBCgc->setText(core::FormatCnpjCpf(xCNPJ));
    DBInscr->setText(xIE);
    CbEstado->setCurrentText(xUF);
    EstadoChange();
    // The city is chosen by the note's municipality code after EstadoChange has filled the list;
    // without a code none is chosen.
    if (xCodMun > 0) CbCidade->setCurrentIndex(CbCidade->findData(xCodMun));
}

// Stops if the base refuses to start an insert. Otherwise it clears the pending sub-records and
// treats the old status as active, so no status cascade question arises.
bool TFrmForn::Incluir() {
    if (!core::TFrmManPageControl::Incluir()) return false;
    ficha()->setEnabled(true);
    m_newEntrega.clear();
    m_newContatos.clear();
    m_oldAtivo = QStringLiteral("S");
    DBCodigo->setEnabled(true);
    // The code becomes editable and is prefilled from NewSupplierCode.
    DBCodigo->setText(NewSupplierCode(m_ctx.db()));
    if (nfeMode()) fillFromNFe(true);
    PgDados->setCurrentIndex(0);
    DBNome->setFocus();
    return true;
}

// The status before editing is recorded so Confirmar can ask about a cascade when it changes.
bool TFrmForn::Alterar() {
    if (!core::TFrmManPageControl::Alterar()) return false;
    ficha()->setEnabled(true);
    DBCodigo->setEnabled(false);
    m_oldAtivo = RbInativo->isChecked() ? QStringLiteral("N") : QStringLiteral("S");
    if (nfeMode()) fillFromNFe(false);
    // While editing, the sub-record grids show what is stored in the database, and changes to them
    // are written at once.
    loadSubRecords();
    PgDados->setCurrentIndex(0);
    return true;
}

// Shows the record read-only, with its sub-records, when a row is current.
void TFrmForn::Visualizar() {
    core::TFrmManPageControl::Visualizar();
    if (currentRow() < 0) return;
    loadSubRecords();
    ficha()->setEnabled(false);
}

// Reads by the code shown in DBCodigo, so the record must already be loaded into the editors.
void TFrmForn::loadSubRecords() {
    const QString code = DBCodigo->text().trimmed();
    GrdEntrega->setRows(SubRecords(m_ctx.db(), QStringLiteral("entrega"), code));
    GrdContatos->setRows(SubRecords(m_ctx.db(), QStringLiteral("contatos"), code));
}

// Only while editing. During an insert the change is made to the pending list and the grid is
// rebuilt from it; otherwise it is written to the database and the grid reloaded.
void TFrmForn::subRecordAction(const QString& tableName, const QString& action) {
    if (!isEditing()) return;
    const bool entrega = tableName == QLatin1String("entrega");
    core::QueryGrid* grid = entrega ? GrdEntrega : GrdContatos;
    QList<SubRecord>& pending = entrega ? m_newEntrega : m_newContatos;
    const bool inserting = state() == State::Insert;
    const int row = grid->currentRow();
    const QString boxCaption = entrega ? QStringLiteral("Endereço de Entrega") : QStringLiteral("Cadastro de Contatos");
    // Alteração and Exclusão need a selected row; Inclusão does not.
    if (action != QStringLiteral("Inclusão") && row < 0) return;
    if (action == QStringLiteral("Exclusão")) {
        if (!core::askYesNo(this, boxCaption, QStringLiteral("Excluir este registro?"))) return;
        // During an insert the grid rows come from the pending list in the same order, so the grid
        // row number addresses the pending entry.
        if (inserting) pending.removeAt(row);
        else DeleteSubRecord(m_ctx.db(), tableName, grid->rows().value(row, QStringLiteral("nreg")).toInt());
    } else {
        // A new sub-record starts the dialog empty; an edit starts it from the selected grid row.
        const QVariantMap current = action == QStringLiteral("Inclusão") ? QVariantMap() : grid->rows().rowMap(row);
        TFrmSubRecord dlg(tableName, boxCaption + QStringLiteral(" - ") + action, current, this);
        dlg.setObjectName(QStringLiteral("FrmSubRecord"));
        if (dlg.exec() != QDialog::Accepted) return;
        if (inserting) {
            if (action == QStringLiteral("Inclusão")) pending.append(dlg.values());
            else pending[row] = dlg.values();
        } else {
            SaveSubRecord(m_ctx.db(), tableName, DBCodigo->text().trimmed(), dlg.values());
        }
    }
    if (inserting) {
        // Rebuilds the grid from the pending list under nreg plus the table's columns; a column an
        // entry lacks gets an empty QVariant.
        report::RowSet rows(QStringList{QStringLiteral("nreg")} + SubRecordColumns(tableName));
        for (const SubRecord& r : pending) {
            QVariantMap full;
            for (const QString& c : rows.columns()) full.insert(c, r.value(c));
            rows.addRow(full);
        }
        grid->setRows(rows);
    } else {
        loadSubRecords();
    }
}

// When not editing, confirm just returns to the list, and in SoAlterar mode closes the form.
bool TFrmForn::Confirmar() {
    if (!isEditing()) {
        showList();
        if (SoAlterar) close();
        return true;
    }
    const QVariantMap rec = collectValues();
    QString field;
    const QString problem = SupplierProblem(rec, &field);
    if (!problem.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), problem);
        // Focus goes to the field SupplierProblem named: state, city or CNPJ, and the RG/IE edit
        // for any other name.
        if (QWidget* w = field == QLatin1String("estado") ? static_cast<QWidget*>(CbEstado)
                         : field == QLatin1String("codmun") ? static_cast<QWidget*>(CbCidade)
                         : field == QLatin1String("cgc")    ? static_cast<QWidget*>(DBCgc)
                                                            : static_cast<QWidget*>(DBInscr))
            w->setFocus();
        return false;
    }
    SupplierSave save;
    save.rec = rec;
    save.inserting = state() == State::Insert;
    save.oldAtivo = m_oldAtivo;
    // Only edits can ask about a status cascade; an empty question means no prompt and no cascade.
    const QString question = save.inserting ? QString() : StatusCascadeQuestion(m_oldAtivo, rec.value(QStringLiteral("ativo")).toString());
    save.cascadeStatus = !question.isEmpty() && core::askYesNo(this, kAtencaoFornecedor, question);
    save.newAddresses = m_newEntrega;
    save.newContacts = m_newContatos;
    const QString code = SaveSupplier(m_ctx, save);   // a database error leaves the record open
    // After the save the form goes back to browsing, drops the pending sub-records and narrows the
    // list to the saved code, so the saved supplier becomes the current row.
    m_state = State::Browse;
    m_editKey.clear();
    m_newEntrega.clear();
    m_newContatos.clear();
    LblDistrib->clear();
    table()->setSearch(SupplierByCodeCondition(code));
    listReloaded();
    setCurrentRow(table()->isEmpty() ? -1 : 0);
    showList();
    // In SoAlterar and NFe modes the saved supplier is returned to the caller.
    if (SoAlterar || nfeMode()) Selecionar();
    return true;
}

// Pending sub-records are dropped, since they were never saved.
void TFrmForn::Cancelar() {
    core::TFrmManPageControl::Cancelar();
    m_newEntrega.clear();
    m_newContatos.clear();
    LblDistrib->clear();
    if (SoAlterar) close();
}

// An empty list is refused with a message. DeleteSupplier gets a widget interaction so it can talk
// to the user and may decline; after a delete the current search is run again.
bool TFrmForn::Excluir() {
    if (currentRow() < 0) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), QStringLiteral("Cadastro Vazio"));
        return false;
    }
    core::WidgetInteraction ui(this);
    if (!DeleteSupplier(m_ctx, ui, currentRecord().value(QStringLiteral("codigo")).toString().trimmed())) return false;
    table()->reload();
    listReloaded();
    setCurrentRow(table()->isEmpty() ? -1 : 0);
    return true;
}

// Only a six-character code is looked up, so "12345" leaves the label blank.
void TFrmForn::refreshDistrib() {
    const QString code = DBDistrib->text().trimmed();
    LblDistrib->setText(code.size() == 6 ? SupplierNameOf(m_ctx.db(), code) : QString());
}

// Opens the supplier picker; closing it without a selection leaves the distributor unchanged.
void TFrmForn::BtnDistribClick() {
    core::TFrmCad cad(m_ctx, core::CodeTables::fornecedores(), this);
    cad.DefinirBotoes(true);
    cad.exec();
    if (!cad.Selecionado) return;
    DBDistrib->setText(cad.selectedRecord().value(QStringLiteral("codigo")).toString().trimmed());
    LblDistrib->setText(cad.selectedRecord().value(QStringLiteral("nome")).toString().trimmed());
}

// A distributor must be filled in, and the user must confirm, before the national and imported
// discounts are applied to this supplier's products.
void TFrmForn::BtnAplicarDescontoClick() {
    const QString distrib = DBDistrib->text().trimmed();
    if (distrib.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoFornecedor, QStringLiteral("Selecione o fornecedor/distribuidor antes de continuar"));
        return;
    }
    if (!core::askYesNo(this, kAtencaoFornecedor, QStringLiteral("Você irá alterar o fornecedor e desconto dos produtos desta editora/fabricante. Continuar?")))
        return;
    ApplySupplierDiscount(m_ctx, DBCodigo->text().trimmed(), distrib, DBDescN->value(), DBDescI->value());
}

// Needs a nonzero factor and a chosen number of decimals (for example 1.50 with 2) and a
// confirmation before the factor is applied to the selling prices of this supplier's products.
void TFrmForn::BtnAplicarFatorClick() {
    if (EdtFator->value() == 0 || CbArred->currentText().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencaoFornecedor, QStringLiteral("Digite o fator e a qtde de casas decimais antes de continuar"));
        EdtFator->setFocus();
        return;
    }
    if (!core::askYesNo(this, kAtencaoFornecedor, QStringLiteral("Você irá alterar o preço de venda de todos os produtos deste fornecedor. Continuar?")))
        return;
    ApplySupplierFactor(m_ctx, DBCodigo->text().trimmed(), EdtFator->value(), CbArred->currentText().toInt());
}

}  // namespace zc::parties
