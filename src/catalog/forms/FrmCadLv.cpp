/*
 * Maintains the product register on top of ProductRegisterForm: a list page filters products into
 * the grid, and a record page edits one product across a Cadastro tab and a Conservação tab that
 * appears only for status "U". Editors bound by column are moved by the base class, and
 * loadEditors and collectValues add the combos, the active/inactive radios and the dates on top of
 * that. Incluir, Alterar, Visualizar and BtnUsadoClick each set up the shared state that the
 * status logic reads: vStatus, vPrecoAnt and m_viewing. Confirmar checks or saves through
 * CheckProduct or SaveProduct. When SoIncluir or SoAlterar is set, the first show opens the record
 * straight away, and saving or cancelling closes the dialog.
 */
#include "catalog/forms/FrmCadLv.h"

#include "catalog/CatalogLookups.h"
#include "catalog/forms/FormHelpers.h"
#include "catalog/ProductRegister.h"
#include "catalog/ProductRules.h"
#include "catalog/ImportMappings.h"
#include "core/AppContext.h"
#include "core/UserMessageError.h"
#include "integration/FrmSincAPI.h"
#include "core/ProductDataRoutines.h"
#include "platform/db/Query.h"
#include "core/CodeGenerators.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {

const QString kInclusaoUsado = QStringLiteral("Inclusão - produto Usado");

// Gives each money editor an object name, in the same way the line edits get theirs.
core::MoneyEdit* moneyEdit(QWidget* parent, const char* name) {
    auto* m = new core::MoneyEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

}  // namespace

TFrmCadLv::TFrmCadLv(core::AppContext& ctx, QWidget* parent)
    : ProductRegisterForm(ctx, parent) {
    setObjectName(QStringLiteral("FrmCadLv"));
    setWindowTitle(QStringLiteral("Cadastro de Produtos"));
    resize(860, 620);
    report::ReportColumn price = forms::gridColumn("sellpr", "Pr Venda", 80);
    // Only the sale price column is formatted as money; the other grid columns are shown as plain
    // text.
    price.money();
    setGridColumns({forms::gridColumn("nbook", "#Livro", 60), forms::gridColumn("isbn1", "ISBN", 110), forms::gridColumn("author", "Autor", 120), forms::gridColumn("title", "Título", 300),
                    forms::gridColumn("edition", "Ed", 35), forms::gridColumn("ano", "Ano", 45), forms::gridColumn("statcd", "St", 25), forms::gridColumn("moeda", "$", 30), price});
    LblPesquisa->setText(QStringLiteral("#Livro/ISBN:"));

    // List page criteria.
    auto* crit = new QGridLayout;
    EdtTit = forms::lineEdit(Painel, "EdtTit", 75);
    EdtAutor = forms::lineEdit(Painel, "EdtAutor", 100);
    EdtEdit = forms::lineEdit(Painel, "EdtEdit", 6);
    EdtPesqST = forms::lineEdit(Painel, "EdtPesqST", 1);
    EdtEspec = forms::lineEdit(Painel, "EdtEspec", 3);
    LblEditora = new QLabel(QStringLiteral("Todas as editoras"), Painel);
    LblPesqSt = new QLabel(QStringLiteral("Todos os status"), Painel);
    LblEspec = new QLabel(QStringLiteral("Todas as especialidades"), Painel);
    BtnEditora = criteriaButton("BtnEditora", QStringLiteral("..."));
    BtnPesqSt = criteriaButton("BtnPesqSt", QStringLiteral("..."));
    BtnPesqEsp = criteriaButton("BtnPesqEsp", QStringLiteral("..."));
    BtnFiltrar = criteriaButton("BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnLimpar = criteriaButton("BtnLimpar", QStringLiteral("&Limpar"));
    BtnUsado = criteriaButton("BtnUsado", QStringLiteral("&Usado"));
    BtnUsado->setToolTip(QStringLiteral("Inclui Livro Usado"));
    crit->addWidget(new QLabel(QStringLiteral("Título"), Painel), 0, 0);
    crit->addWidget(EdtTit, 0, 1);
    crit->addWidget(new QLabel(QStringLiteral("Autor"), Painel), 0, 2);
    crit->addWidget(EdtAutor, 0, 3);
    crit->addWidget(new QLabel(QStringLiteral("Editora"), Painel), 1, 0);
    crit->addWidget(EdtEdit, 1, 1);
    crit->addWidget(BtnEditora, 1, 2);
    crit->addWidget(LblEditora, 1, 3);
    crit->addWidget(new QLabel(QStringLiteral("Status"), Painel), 2, 0);
    crit->addWidget(EdtPesqST, 2, 1);
    crit->addWidget(BtnPesqSt, 2, 2);
    crit->addWidget(LblPesqSt, 2, 3);
    crit->addWidget(new QLabel(QStringLiteral("Espec"), Painel), 3, 0);
    crit->addWidget(EdtEspec, 3, 1);
    crit->addWidget(BtnPesqEsp, 3, 2);
    crit->addWidget(LblEspec, 3, 3);
    auto* actions = new QHBoxLayout;
    actions->addWidget(BtnFiltrar);
    actions->addWidget(BtnLimpar);
    actions->addWidget(BtnUsado);
    actions->addStretch();
    static_cast<QVBoxLayout*>(Painel->layout())->addLayout(crit);
    static_cast<QVBoxLayout*>(Painel->layout())->addLayout(actions);
    // EdtTit and EdtAutor run the filter on Enter in eventFilter; key events on EdtPesqST are
    // passed on to the base class.
    for (QLineEdit* e : {EdtTit, EdtAutor, EdtPesqST}) e->installEventFilter(this);
    connect(BtnFiltrar, &QToolButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QToolButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnUsado, &QToolButton::clicked, this, [this] { BtnUsadoClick(); });
    connect(BtnEditora, &QToolButton::clicked, this, [this] { pickSupplier(EdtEdit); });
    connect(BtnPesqSt, &QToolButton::clicked, this, [this] { pickCode(EdtPesqST, true); });
    connect(BtnPesqEsp, &QToolButton::clicked, this, [this] { pickCode(EdtEspec, false); });
    // An empty or blank publisher code shows "Todas as editoras" instead of the looked-up name.
    connect(EdtEdit, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString n = PublisherLabel(m_ctx.db(), t);
        LblEditora->setText(t.trimmed().isEmpty() ? QStringLiteral("Todas as editoras") : n);
    });
    connect(EdtPesqST, &QLineEdit::textChanged, this, [this](const QString& t) {
        LblPesqSt->setText(t.trimmed().isEmpty() ? QStringLiteral("Todos os status") : StatusName(m_ctx.db(), t));
    });
    connect(EdtEspec, &QLineEdit::textChanged, this, [this](const QString& t) {
        LblEspec->setText(t.trimmed().isEmpty() ? QStringLiteral("Todas as especialidades") : SubjectName(m_ctx.db(), t));
    });
    // The focus test limits this to leaving the field, so pressing Enter does not filter a second
    // time after eventFilter has already done so; it also does nothing while the record page is
    // shown.
    connect(EdtPesquisa, &QLineEdit::editingFinished, this, [this] {
        if (!EdtPesquisa->text().trimmed().isEmpty() && !onRecordPage() && !EdtPesquisa->hasFocus()) BtnFiltrarClick();
    });

    // Record page.
    PgFicha = new QTabWidget(ficha());
    fichaLayout()->addRow(PgFicha);
    TabCadastro = new QWidget;
    auto* g = new QGridLayout(TabCadastro);
    QWidget* p = TabCadastro;
    DBCod = forms::lineEdit(p, "DBCod", 6);
    DBCod->setToolTip(QStringLiteral("Digite o código ou deixe GERAR"));
    DBISBN = forms::lineEdit(p, "DBISBN", 13);
    BtnISBN = forms::fieldButton(p, "BtnISBN", QStringLiteral("&I"));
    BtnISBN->setToolTip(QStringLiteral("Cria Código de barras para produto"));
    DBEdit = forms::lineEdit(p, "DBEdit", 6);
    DBForn = forms::lineEdit(p, "DBForn", 6);
    BtnEdit = forms::fieldButton(p, "BtnEdit", QStringLiteral("..."));
    BtnForn = forms::fieldButton(p, "BtnForn", QStringLiteral("..."));
    LblEdit = new QLabel(p);
    LblForn = new QLabel(p);
    DBAuthor = forms::lineEdit(p, "DBAuthor", 20);
    DBAutor = forms::lineEdit(p, "DBAutor", 100);
    DBTitle = forms::lineEdit(p, "DBTitle", 75);
    DBColecao = forms::lineEdit(p, "DBColecao", 100);
    DBEdition = forms::lineEdit(p, "DBEdition", 4);
    DBVolume = forms::lineEdit(p, "DBVolume", 6);
    DBAno = forms::lineEdit(p, "DBAno", 4);
    DBQtPag = new QSpinBox(p);
    DBQtPag->setObjectName(QStringLiteral("DBQtPag"));
    DBQtPag->setRange(0, 99999);
    DBPeso = moneyEdit(p, "DBPeso");
    DBFormato = forms::lineEdit(p, "DBFormato", 7);
    // The blank code " " is the binding that Incluir selects for imported products.
    CbBinding = forms::codeCombo(p, "CbBinding", {{"P", "Brochura"}, {"C", "Capa Dura"}, {"S", "Espiral"}, {"E", "e-book"}, {" ", ""}});
    CbDI = forms::codeCombo(p, "CbDI", {{"D", "Nacional"}, {"I", "Importado"}});
    DBSubj1 = forms::lineEdit(p, "DBSubj1", 3);
    DBSubj2 = forms::lineEdit(p, "DBSubj2", 3);
    DBSubj3 = forms::lineEdit(p, "DBSubj3", 3);
    BtnEspec = forms::fieldButton(p, "BtnEspec", QStringLiteral("..."));
    BtnEspec2 = forms::fieldButton(p, "BtnEspec2", QStringLiteral("..."));
    BtnEspec3 = forms::fieldButton(p, "BtnEspec3", QStringLiteral("..."));
    LblSubj1 = new QLabel(p);
    LblSubj2 = new QLabel(p);
    LblSubj3 = new QLabel(p);
    CbSecao = forms::codeCombo(p, "CbSecao", Sections(ctx.db()));
    DBTpProd = forms::lineEdit(p, "DBTpProd", 3);
    BtnTipoProd = forms::fieldButton(p, "BtnTipoProd", QStringLiteral("..."));
    LblTpProd = new QLabel(p);
    DBStatCd = forms::lineEdit(p, "DBStatCd", 1);
    BtnStatus = forms::fieldButton(p, "BtnStatus", QStringLiteral("..."));
    LblStatus = new QLabel(p);
    CbMoeda = forms::codeCombo(p, "CbMoeda", Currencies(ctx.db()));
    // "R$" is added when the currency table lacks it, because Incluir and BtnUsadoClick both
    // select it as the default.
    if (CbMoeda->findData(QStringLiteral("R$")) < 0) CbMoeda->insertItem(0, QStringLiteral("R$"), QStringLiteral("R$"));
    DBList = moneyEdit(p, "DBList");
    DBSellPr = moneyEdit(p, "DBSellPr");
    BtnCalcPrVenda = forms::fieldButton(p, "BtnCalcPrVenda", QStringLiteral("&$"));
    BtnCalcPrVenda->setToolTip(QStringLiteral("Calcula o preço de venda a partir do preço de lista"));
    DBDisc = moneyEdit(p, "DBDisc");
    DBDescCli = moneyEdit(p, "DBDescCli");
    DBPrCusto = moneyEdit(p, "DBPrCusto");
    DBEstMin = new QSpinBox(p);
    DBEstMin->setObjectName(QStringLiteral("DBEstMin"));
    DBEstMin->setRange(0, 999999);
    DBNSuppl = forms::lineEdit(p, "DBNSuppl", 10);
    RbAtivo = new QRadioButton(QStringLiteral("Ativo"), p);
    RbInativo = new QRadioButton(QStringLiteral("Inativo"), p);
    auto* situacao = new QWidget(p);
    auto* sl = new QHBoxLayout(situacao);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(RbAtivo);
    sl->addWidget(RbInativo);
    RbNovo = new QRadioButton(QStringLiteral("Novo"), p);
    RbUsado = new QRadioButton(QStringLiteral("Usado"), p);
    auto* tipo = new QWidget(p);
    auto* tl = new QHBoxLayout(tipo);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->addWidget(RbNovo);
    tl->addWidget(RbUsado);
    ChkFlagPr = new QCheckBox(QStringLiteral("Alteração Manual de Preço/Status"), p);
    ChkFlagPr->setObjectName(QStringLiteral("ChkFlagPr"));
    ChkFlagDados = new QCheckBox(QStringLiteral("Alteração Manual de dados"), p);
    ChkFlagDados->setObjectName(QStringLiteral("ChkFlagDados"));
    BtnPesqOnLine = new QPushButton(QStringLiteral("&Pesq On-line"), p);
    BtnPesqOnLine->setToolTip(QStringLiteral("Pesquisa o produto on-line para completar os dados"));
    LblDtCad = new QLabel(p);
    LblDtAtual = new QLabel(p);

    int row = 0;
    auto add = [&](const QString& caption, std::initializer_list<QWidget*> ws) { forms::addFieldRow(g, row, caption, ws); };
    add(QStringLiteral("#Livro"), {DBCod, new QLabel(QStringLiteral("ISBN/Cod. Barras"), p), DBISBN, BtnISBN, tipo, BtnPesqOnLine});
    add(QStringLiteral("Editora"), {DBEdit, BtnEdit, LblEdit});
    add(QStringLiteral("Fornec"), {DBForn, BtnForn, LblForn});
    add(QStringLiteral("Autor Reduz"), {DBAuthor, new QLabel(QStringLiteral("Autor Compl"), p), DBAutor});
    add(QStringLiteral("Título"), {DBTitle});
    add(QStringLiteral("Coleção"), {DBColecao});
    add(QStringLiteral("Edição"), {DBEdition, new QLabel(QStringLiteral("Volume"), p), DBVolume, new QLabel(QStringLiteral("Ano"), p), DBAno,
                                   new QLabel(QStringLiteral("Qt Pag"), p), DBQtPag, new QLabel(QStringLiteral("Peso (g)"), p), DBPeso});
    add(QStringLiteral("Formato"), {DBFormato, CbBinding, CbDI});
    add(QStringLiteral("Espec"), {DBSubj1, BtnEspec, LblSubj1, DBSubj2, BtnEspec2, LblSubj2, DBSubj3, BtnEspec3, LblSubj3});
    add(QStringLiteral("Seção"), {CbSecao, new QLabel(QStringLiteral("Tp/Trib"), p), DBTpProd, BtnTipoProd, LblTpProd});
    add(QStringLiteral("Status"), {DBStatCd, BtnStatus, LblStatus, new QLabel(QStringLiteral("Situação"), p), situacao});
    add(QStringLiteral("Pr Lista"), {CbMoeda, DBList, new QLabel(QStringLiteral("Pr Venda"), p), DBSellPr, BtnCalcPrVenda,
                                     new QLabel(QStringLiteral("Custo Médio"), p), DBPrCusto});
    add(QStringLiteral("Desc % Fornec"), {DBDisc, new QLabel(QStringLiteral("Desc Revenda"), p), DBDescCli, new QLabel(QStringLiteral("Est Mínimo"), p),
                                          DBEstMin, new QLabel(QStringLiteral("#CodExt"), p), DBNSuppl});
    add(QString(), {ChkFlagPr, ChkFlagDados});
    add(QStringLiteral("Data Cadastro:"), {LblDtCad, new QLabel(QStringLiteral("Ult Alteração:"), p), LblDtAtual});
    PgFicha->addTab(TabCadastro, QStringLiteral("Cadastro"));

    TabUsados = new QWidget;
    GrdConservacao = new QListWidget(TabUsados);
    GrdConservacao->setObjectName(QStringLiteral("GrdConservacao"));
    BtnConservacao = new QPushButton(QStringLiteral("Adicionar detalhes marcados"), TabUsados);
    BtnConservacao->setAutoDefault(false);
    DBConservacao = new QPlainTextEdit(TabUsados);
    DBConservacao->setObjectName(QStringLiteral("DBConservacao"));
    auto* ul = new QVBoxLayout(TabUsados);
    ul->addWidget(new QLabel(QStringLiteral("Detalhes (clique duplo: Incluir)"), TabUsados));
    ul->addWidget(GrdConservacao, 1);
    ul->addWidget(BtnConservacao);
    ul->addWidget(DBConservacao, 1);
    PgFicha->addTab(TabUsados, QStringLiteral("Conservação"));
    // The Conservação tab starts hidden; MostraUsados shows it only when the status is "U".
    PgFicha->setTabVisible(1, false);

    // These columns move between the record and the editors through the base class; cst, binding,
    // di, moeda and ativo use combos or radios, so loadEditors and collectValues handle them
    // directly.
    bindField(QStringLiteral("nbook"), DBCod);
    bindField(QStringLiteral("isbn1"), DBISBN);
    bindField(QStringLiteral("publisher"), DBEdit);
    bindField(QStringLiteral("supplier"), DBForn);
    bindField(QStringLiteral("author"), DBAuthor);
    bindField(QStringLiteral("autor"), DBAutor);
    bindField(QStringLiteral("title"), DBTitle);
    bindField(QStringLiteral("colecao"), DBColecao);
    bindField(QStringLiteral("edition"), DBEdition);
    bindField(QStringLiteral("volume"), DBVolume);
    bindField(QStringLiteral("ano"), DBAno);
    bindField(QStringLiteral("qtpag"), DBQtPag);
    bindField(QStringLiteral("peso"), DBPeso);
    bindField(QStringLiteral("formato"), DBFormato);
    bindField(QStringLiteral("subj1"), DBSubj1);
    bindField(QStringLiteral("subj2"), DBSubj2);
    bindField(QStringLiteral("subj3"), DBSubj3);
    bindField(QStringLiteral("tpprod"), DBTpProd);
    bindField(QStringLiteral("statcd"), DBStatCd);
    bindField(QStringLiteral("list"), DBList);
    bindField(QStringLiteral("sellpr"), DBSellPr);
    bindField(QStringLiteral("disc"), DBDisc);
    bindField(QStringLiteral("desccli"), DBDescCli);
    bindField(QStringLiteral("prcusto"), DBPrCusto);
    bindField(QStringLiteral("estmin"), DBEstMin);
    bindField(QStringLiteral("nsuppl"), DBNSuppl);
    bindField(QStringLiteral("flagpr"), ChkFlagPr);
    bindField(QStringLiteral("flagdados"), ChkFlagDados);
    bindField(QStringLiteral("conservacao"), DBConservacao);

    // On both fields, eventFilter runs the duplicate checks on Enter or on focus loss while a
    // record is being edited.
    DBISBN->installEventFilter(this);
    DBCod->installEventFilter(this);
    connect(BtnISBN, &QPushButton::clicked, this, [this] { BtnISBNClick(); });
    connect(BtnCalcPrVenda, &QPushButton::clicked, this, [this] { BtnCalcPrVendaClick(); });
    connect(BtnPesqOnLine, &QPushButton::clicked, this, [this] { BtnPesqOnLineClick(); });
    connect(RbNovo, &QRadioButton::clicked, this, [this] { RGTipoClick(); });
    connect(RbUsado, &QRadioButton::clicked, this, [this] { RGTipoClick(); });
    connect(BtnConservacao, &QPushButton::clicked, this, [this] { BtnConservacaoClick(); });
    // A double-click only toggles the check mark; the phrase reaches the text only when
    // BtnConservacao is pressed.
    connect(GrdConservacao, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* it) {
        it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { pickSupplier(DBEdit); });
    connect(BtnForn, &QPushButton::clicked, this, [this] { pickSupplier(DBForn); });
    connect(BtnEspec, &QPushButton::clicked, this, [this] { pickCode(DBSubj1, false); });
    connect(BtnEspec2, &QPushButton::clicked, this, [this] { pickCode(DBSubj2, false); });
    connect(BtnEspec3, &QPushButton::clicked, this, [this] { pickCode(DBSubj3, false); });
    connect(BtnStatus, &QPushButton::clicked, this, [this] { pickCode(DBStatCd, true); });
    connect(BtnTipoProd, &QPushButton::clicked, this, [this] { pickType(DBTpProd); });
    // Each label keeps showing the name for the code typed in its field.
    bindNameLabel(DBEdit, LblEdit, NameOf::Supplier);
    bindNameLabel(DBForn, LblForn, NameOf::Supplier);
    bindNameLabel(DBSubj1, LblSubj1, NameOf::Subject);
    bindNameLabel(DBSubj2, LblSubj2, NameOf::Subject);
    bindNameLabel(DBSubj3, LblSubj3, NameOf::Subject);
    bindNameLabel(DBStatCd, LblStatus, NameOf::Status);
    bindNameLabel(DBTpProd, LblTpProd, NameOf::ProductType);
    // The section combo is not bound to a column label, so a change of section refreshes all the
    // labels by hand.
    connect(CbSecao, &QComboBox::currentIndexChanged, this, [this](int) { refreshLabels(); });
}

// The m_shown flag makes this setup run only on the first show. In SoAlterar mode, a one-row list
// holding vNbook is built so the base Alterar finds a current row 0 to load; if loading fails, the
// dialog is rejected.
void TFrmCadLv::showEvent(QShowEvent* e) {
    ProductRegisterForm::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    refreshLabels();
    if (SoIncluir) Incluir();
    else if (SoAlterar) {
        report::RowSet one({QStringLiteral("nbook"), QStringLiteral("title")});
        one.addRow(QVector<QVariant>{vNbook, QString()});
        table()->setRows(one);
        listReloaded();
        setCurrentRow(0);
        if (!Alterar()) reject();
    }
}

// Returning true consumes the Enter key so the base form does not act on it as well; focus-out
// events always fall through to the base filter.
bool TFrmCadLv::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        if (enter && obj == EdtPesquisa) {
            BtnFiltrarClick();
            return true;
        }
        if (enter && (obj == EdtTit || obj == EdtAutor)) {
            BtnFiltrarClick();
            // Focus moves to the grid only when the filter returned rows.
            if (!table()->isEmpty()) GrdManutencao->view()->setFocus();
            return true;
        }
        if (enter && obj == DBISBN) {
            DBISBNExit();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut) {
        if (obj == DBISBN && isEditing()) DBISBNExit();
        if (obj == DBCod && isEditing()) DBCodExit();
    }
    return ProductRegisterForm::eventFilter(obj, e);
}

// Runs the list search from every criteria field and hands the rows and any message to the base
// class for display.
void TFrmCadLv::BtnFiltrarClick() {
    ProductRegisterFilter c;
    c.codeOrIsbn = EdtPesquisa->text();
    c.title = EdtTit->text();
    c.author = EdtAutor->text();
    // The publisher criterion applies only to a full six-character code; for example, a partial
    // "12" becomes an empty criterion, so all publishers are searched.
    c.publisher = EdtEdit->text().trimmed().size() == 6 ? EdtEdit->text().trimmed() : QString();
    c.status = EdtPesqST->text();
    c.subject = EdtEspec->text();
    QString message;
    // The wait cursor is restored on both paths: the catch restores it and rethrows the search
    // error, and the normal path restores it after the search.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    try {
        rows = SearchProductList(m_ctx, c, &message);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    showSearchResult(rows, message);
}

void TFrmCadLv::BtnLimparClick() {
    clearSearchResult();
    for (QLineEdit* e : {EdtPesquisa, EdtTit, EdtAutor, EdtEdit, EdtPesqST, EdtEspec}) e->clear();
    // The criteria labels are reset explicitly to their "all" captions.
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    LblPesqSt->setText(QStringLiteral("Todos os status"));
    LblEspec->setText(QStringLiteral("Todas as especialidades"));
    EdtPesquisa->setFocus();
}

// The base class loads the bound editors first. Keys are then lowercased, so "BINDING" or
// "binding" from the row both reach the combos.
void TFrmCadLv::loadEditors(const QVariantMap& row) {
    ProductRegisterForm::loadEditors(row);
    QVariantMap r;
    for (auto it = row.begin(); it != row.end(); ++it) r.insert(it.key().toLower(), it.value());
    forms::showCode(CbBinding, r.value(QStringLiteral("binding")));
    forms::showCode(CbDI, r.value(QStringLiteral("di")));
    forms::showCode(CbSecao, r.value(QStringLiteral("cst")));
    forms::showCode(CbMoeda, r.value(QStringLiteral("moeda")));
    const QVariant ativo = r.value(QStringLiteral("ativo"));
    (ativo.isNull() || ativo.toInt() != 0 ? RbAtivo : RbInativo)->setChecked(true);
    const QDate dtcad = db::Query::toDate(r.value(QStringLiteral("dtcad")));
    // Dates show as dd/MM/yy; a missing or invalid date leaves the label empty.
    LblDtCad->setText(dtcad.isValid() ? dtcad.toString(QStringLiteral("dd/MM/yy")) : QString());
    const QDate dtatual = db::Query::toDate(r.value(QStringLiteral("dtatual")));
    LblDtAtual->setText(dtatual.isValid() ? dtatual.toString(QStringLiteral("dd/MM/yy")) : QString());
    refreshLabels();
}

// The code is trimmed and uppercased, and ativo is 1 unless Inativo is checked.
QVariantMap TFrmCadLv::collectValues() const {
    QVariantMap v = ProductRegisterForm::collectValues();
    v.insert(QStringLiteral("nbook"), DBCod->text().trimmed().toUpper());
    v.insert(QStringLiteral("binding"), forms::chosen(CbBinding));
    v.insert(QStringLiteral("di"), forms::chosen(CbDI));
    v.insert(QStringLiteral("cst"), forms::chosen(CbSecao));
    v.insert(QStringLiteral("moeda"), forms::chosen(CbMoeda));
    v.insert(QStringLiteral("ativo"), RbInativo->isChecked() ? 0 : 1);
    return v;
}

// Starts a new product. vStatus and vPrecoAnt are cleared, so the save sees no previous status or
// price. The code field shows kGerar, and DBCodExit keeps it when it is left empty.
bool TFrmCadLv::Incluir() {
    if (!ProductRegisterForm::Incluir()) return false;
    m_viewing = false;
    vStatus.clear();
    vPrecoAnt = Money();
    forms::showCode(CbDI, QStringLiteral("D"));
    forms::showCode(CbMoeda, QStringLiteral("R$"));
    RbAtivo->setChecked(true);
    RbNovo->setChecked(true);
    DBStatCd->clear();
    // With a single section, that section is preselected; a code chosen further down can still
    // replace it.
    if (CbSecao->count() == 1) CbSecao->setCurrentIndex(0);
    if (Importacao) {
        // Imported data fills the record as follows. The title is cut to 75 characters. The ISBN
        // is copied only when it is plausible. The list price is used as the sale price too. The
        // supplier fills both the publisher and the supplier fields. The product type and section
        // come from the NCM when AchaTpProd finds a match.
        const ProductPrefill& f = *Importacao;
        DBTitle->setText(f.title.left(75));
        if (core::IsPlausibleIsbn(f.isbn)) DBISBN->setText(f.isbn.trimmed());
        DBSellPr->setValue(f.list);
        DBList->setValue(f.list);
        DBPrCusto->setValue(f.cost);
        DBNSuppl->setText(f.nsuppl);
        DBEdit->setText(f.supplier);
        DBForn->setText(f.supplier);
        forms::showCode(CbBinding, QStringLiteral(" "));
        if (const auto ts = AchaTpProd(m_ctx.db(), f.ncm)) {
            DBTpProd->setText(ts->tpprod);
            forms::showCode(CbSecao, ts->secao);
        }
    } else {
        // Without imported data, the defaults are binding "P", type "L" and section "1".
        forms::showCode(CbBinding, QStringLiteral("P"));
        DBTpProd->setText(QStringLiteral("L"));
        forms::showCode(CbSecao, QStringLiteral("1"));
    }
    refreshLabels();
    LblStatus->clear();
    DBCod->setEnabled(true);
    DBCod->setText(kGerar);
    // The condition phrases are reloaded and the Conservação tab is hidden for a new product.
    MostraUsados(false);
    PgFicha->setCurrentWidget(TabCadastro);
    DBISBN->setFocus();
    return true;
}

// The status and sale price are captured before any edit, and Confirmar passes them to SaveProduct
// as the previous values. The code cannot be changed while editing an existing record.
bool TFrmCadLv::Alterar() {
    if (!ProductRegisterForm::Alterar()) return false;
    m_viewing = false;
    DBCod->setEnabled(false);
    vStatus = DBStatCd->text().trimmed();
    vPrecoAnt = DBSellPr->value();
    (IsUsedStatus(vStatus) ? RbUsado : RbNovo)->setChecked(true);
    RGTipoClick();   // a semi-new copy opened for change becomes a used copy
    PgFicha->setCurrentWidget(TabCadastro);
    return true;
}

// Viewing sets m_viewing, so RGTipoClick will not rewrite the status while the radios are only
// showing it; with no current row, the radios are left as they are.
void TFrmCadLv::Visualizar() {
    ProductRegisterForm::Visualizar();
    if (currentRow() < 0) return;
    m_viewing = true;
    (IsUsedStatus(DBStatCd->text()) ? RbUsado : RbNovo)->setChecked(true);
    MostraUsados(DBStatCd->text().trimmed() == QLatin1String("U"));
    LblProcesso->setText(QStringLiteral("Visualização de Dados"));
}

// Outside view mode, the radios drive the status. For example, with vStatus "A", choosing Usado
// sets "U", and choosing Novo puts "A" back. The Conservação tab follows the status that results.
void TFrmCadLv::RGTipoClick() {
    if (!m_viewing) DBStatCd->setText(RbUsado->isChecked() ? QStringLiteral("U") : vStatus);
    refreshLabels();
    MostraUsados(DBStatCd->text().trimmed() == QLatin1String("U"));
}

void TFrmCadLv::MostraUsados(bool on) {
    // The marks belong to this window only: another workstation's marks never leak into this text.
    GrdConservacao->clear();
    // Each call rebuilds the list from ConditionPhrases with every item unchecked, so marks from
    // an earlier record do not carry over.
    for (const ConditionPhrase& ph : ConditionPhrases(m_ctx.db())) {
        auto* it = new QListWidgetItem(ph.descricao, GrdConservacao);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    PgFicha->setTabVisible(PgFicha->indexOf(TabUsados), on);
}

// Appends the text of every checked phrase to the condition text through AppendConditionPhrases;
// the check marks themselves are left in place.
void TFrmCadLv::BtnConservacaoClick() {
    QStringList marked;
    for (int i = 0; i < GrdConservacao->count(); ++i)
        if (GrdConservacao->item(i)->checkState() == Qt::Checked) marked << GrdConservacao->item(i)->text();
    DBConservacao->setPlainText(AppendConditionPhrases(DBConservacao->toPlainText(), marked));
    GrdConservacao->setCurrentRow(0);
}

// Overlays the copied product on the current values and reloads the editors. The code and status
// are saved first and then restored, so a used copy keeps kGerar and "U" instead of taking the
// source product's values.
void TFrmCadLv::applyCopy(const QVariantMap& copy) {
    QVariantMap current = collectValues();
    for (auto it = copy.begin(); it != copy.end(); ++it) current.insert(it.key(), it.value());
    const QString code = DBCod->text(), status = DBStatCd->text();
    loadEditors(current);
    DBCod->setText(code);
    DBStatCd->setText(status);
    DBSellPr->setFocus();
}

// The source code is read from the current list row before the base Incluir runs, because the list
// selection is needed before insert mode starts.
void TFrmCadLv::BtnUsadoClick() {
    const int row = currentRow();
    const QString source = row >= 0 ? table()->rows().value(row, QStringLiteral("nbook")).toString().trimmed() : QString();
    if (!ProductRegisterForm::Incluir()) return;
    m_viewing = false;
    vStatus.clear();
    vPrecoAnt = Money();
    DBCod->setEnabled(true);
    DBCod->setText(kGerar);
    // The status is set to "U" before applyCopy runs, and applyCopy keeps it, so the copy stays a
    // used product.
    DBStatCd->setText(QStringLiteral("U"));
    RbAtivo->setChecked(true);
    // Without a selected row, or when CopiaProduto returns nothing, the new product defaults are
    // used instead.
    const QVariantMap copy = source.isEmpty() ? QVariantMap() : CopiaProduto(m_ctx.db(), source);
    if (!copy.isEmpty()) {
        applyCopy(copy);
    } else {
        forms::showCode(CbBinding, QStringLiteral("P"));
        forms::showCode(CbDI, QStringLiteral("D"));
        forms::showCode(CbMoeda, QStringLiteral("R$"));
        forms::showCode(CbSecao, QStringLiteral("1"));
        DBTpProd->setText(QStringLiteral("L"));
        DBISBN->setFocus();
    }
    // A used copy's price and data are never changed by automatic updates.
    ChkFlagPr->setChecked(true);
    ChkFlagDados->setChecked(true);
    RbAtivo->setChecked(true);
    refreshLabels();
    // Because m_viewing is false, RGTipoClick confirms status "U" and shows the Conservação tab.
    RbUsado->setChecked(true);
    RGTipoClick();
    PgFicha->setCurrentWidget(TabCadastro);
    LblProcesso->setText(kInclusaoUsado);
}

// Runs only while inserting a record with a non-empty ISBN. If the ISBN already exists, a used
// product takes over that product's data through applyCopy, keeping its own code and status; any
// other product gets a duplicate warning and focus goes back to the ISBN field.
void TFrmCadLv::DBISBNExit() {
    if (state() != State::Insert || DBISBN->text().trimmed().isEmpty()) return;
    const auto m = ExisteProd(m_ctx.db(), QStringLiteral("isbn1"), DBISBN->text());
    if (!m) return;
    if (IsUsedStatus(DBStatCd->text())) {
        applyCopy(CopiaProduto(m_ctx.db(), m->nbook));
        return;
    }
    core::showMessage(this, core::MsgIcon::Warning, forms::kAtencao, DuplicateMessage(*m));
    DBISBN->setFocus();
}

// An empty code turns back into kGerar; any other code is shown in upper case. While inserting, a
// code that already exists holds focus in the field, and no message is shown here.
void TFrmCadLv::DBCodExit() {
    const QString code = DBCod->text().trimmed().toUpper();
    if (code.isEmpty()) {
        DBCod->setText(kGerar);
        return;
    }
    DBCod->setText(code);
    if (state() == State::Insert && code != kGerar && ExisteProd(m_ctx.db(), QStringLiteral("nbook"), code)) DBCod->setFocus();
}

void TFrmCadLv::BtnISBNClick() {
    core::WidgetInteraction ui(this);
    const QString code = core::NewIsbn979(m_ctx, ui);
    // Declining keeps what was typed.
    if (!code.isEmpty()) DBISBN->setText(code);
}

// Completes the record being edited from the maker's hosted catalogue and the bibliographic metadata
// services, stopping as soon as the product is complete. The record on the screen changes only when the lookups went through.
void TFrmCadLv::BtnPesqOnLineClick() {
    // The lookups fill the record being edited, so they are refused in list or view mode.
    if (!isEditing()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                          QStringLiteral("Clique em Incluir ou Alterar antes de pesquisar on-line."));
        return;
    }
    const QString isbn = DBISBN->text().trimmed();
    if (!core::IsPlausibleIsbn(isbn)) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("ISBN não preenchido ou inválido"));
        DBISBN->setFocus();
        return;
    }
    integration::TFrmSincAPI sinc(m_ctx);
    integration::TFrmSincAPI::LookupRecord rec;
    const QVariantMap values = collectValues();
    // Lowercased keys let the lookups and the completeness check below find each column under one
    // spelling.
    for (auto it = values.begin(); it != values.end(); ++it) rec.product.insert(it.key().toLower(), it.value());
    // The lambda reads rec.product each time it is called, so every check sees the fields that the
    // previous lookup filled in.
    auto complete = [&rec] {
        const QVariantMap& v = rec.product;
        core::ProductRegister lv;
        lv.TITLE = v.value(QStringLiteral("title")).toString().trimmed();
        lv.SUBJ1 = v.value(QStringLiteral("subj1")).toString().trimmed();
        lv.ANO = v.value(QStringLiteral("ano")).toString().trimmed();
        lv.EDITION = v.value(QStringLiteral("edition")).toString().trimmed();
        lv.AUTHOR = v.value(QStringLiteral("author")).toString().trimmed();
        lv.PUBLISHER = v.value(QStringLiteral("publisher")).toString().trimmed();
        lv.PESO = v.value(QStringLiteral("peso")).toDouble();
        lv.QTPAG = v.value(QStringLiteral("qtpag")).toInt();
        return core::IsProductComplete(lv);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        rec.product.insert(QStringLiteral("isbn1"), isbn);
        // The lookups run in a fixed order; the second and third run only while the product is
        // still incomplete.
        sinc.BaixaDadosHEXOL(QStringLiteral("Cadastro"), rec);
        if (!complete()) sinc.AchaMVB(isbn, QStringLiteral("Cadastro"), rec);
        if (!complete()) sinc.AchaBookInfo(isbn, QStringLiteral("Cadastro"), rec);
    } catch (const core::UserMessageError& e) {
        QApplication::restoreOverrideCursor();
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), e.message());
        return;
    }
    loadEditors(rec.product);
    const QString publisher = rec.product.value(QStringLiteral("publisher")).toString().trimmed();
    // An external publisher name is stored only when both the publisher code and that name are
    // non-blank.
    if (!publisher.isEmpty() && !sinc.vNomeEdExt.trimmed().isEmpty()) IncluiEd_Ext(m_ctx.db(), publisher, sinc.vNomeEdExt.trimmed());
    QApplication::restoreOverrideCursor();
}

void TFrmCadLv::BtnCalcPrVendaClick() {
    // A zero list price is refused, because the sale price is computed from it using the markup of
    // the typed product type.
    if (DBList->value().isZero()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Digite o preço de lista"));
        DBList->setFocus();
        return;
    }
    DBSellPr->setValue(SalePriceFromMarkup(DBList->value(), TypeMarkup(m_ctx.db(), DBTpProd->text().trimmed())));
}

// The section column maps to its combo, because it has no bound editor; every other column goes
// through fieldEditor.
QWidget* TFrmCadLv::fieldWidget(const QString& column) const {
    if (column == QLatin1String("cst")) return CbSecao;
    return fieldEditor(column);
}

bool TFrmCadLv::Confirmar() {
    // The Cadastro tab is shown first, so the field that stopAt focuses is on screen.
    PgFicha->setCurrentWidget(TabCadastro);
    const QVariantMap values = collectValues();
    // stopAt reports the problem, focuses the widget for the column named in the result, and makes
    // Confirmar return false.
    auto stopAt = [this](const ProductSaveResult& r) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), r.message);
        if (QWidget* w = fieldWidget(r.field)) w->setFocus();
        return false;
    };
    // In view mode nothing is saved; the record is only checked before the list comes back.
    if (!isEditing()) {  // view: the checks still run
        const ProductSaveResult r = CheckProduct(values);
        if (!r.message.isEmpty()) return stopAt(r);
        showList();
        return true;
    }
    ProductSaveRequest req;
    req.values = values;
    req.inserting = state() == State::Insert;
    req.vStatus = vStatus;
    req.vPrecoAnt = vPrecoAnt;
    core::WidgetInteraction ui(this);
    // When the save fails, the form stays in edit mode with the values still in place.
    const ProductSaveResult r = SaveProduct(m_ctx, ui, req);   // database errors leave the record open
    if (!r.saved) return stopAt(r);
    // The saved code, ISBN and status are kept so the caller and the next edit see the stored
    // values.
    vNbook = r.nbook;
    vISBN1 = r.isbn1;
    vStatus = r.statcd;
    m_state = State::Browse;
    m_editKey.clear();
    DBCod->setEnabled(false);
    showList();
    // In the single-purpose modes, a successful save closes the dialog and flags Selecionado.
    if (SoIncluir || SoAlterar) {
        Selecionado = true;
        accept();
    }
    return true;
}

// In the single-purpose modes, cancelling also closes the dialog.
void TFrmCadLv::Cancelar() {
    ProductRegisterForm::Cancelar();
    DBCod->setEnabled(false);
    if (SoIncluir || SoAlterar) reject();
}

// Deletes the product on the current list row, passing its trimmed code and title; with no row
// selected, it returns false without asking anything.
bool TFrmCadLv::Excluir() {
    const int row = currentRow();
    if (row < 0) return false;
    core::WidgetInteraction ui(this);
    return DeleteProduct(m_ctx, ui, table()->rows().value(row, QStringLiteral("nbook")).toString().trimmed(),
                         table()->rows().value(row, QStringLiteral("title")).toString().trimmed());
}

}  // namespace zc::catalog
