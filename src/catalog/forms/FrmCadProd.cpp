/*
 * Registers products other than books on the shared product table. The list page searches by code,
 * title, group and a six-character manufacturer code. The record page ties each editor to a
 * product column through bindField, with picker buttons and name labels for the coded fields.
 * Incluir and Alterar decide which editors are open, Confirmar checks the record with
 * CheckOtherProduct and saves it with SaveOtherProduct, and Excluir deletes through DeleteProduct
 * and then repeats the search. With SoIncluir set before showing, the first show starts an insert;
 * saving accepts the dialog and cancelling rejects it.
 */
#include "catalog/forms/FrmCadProd.h"

#include "catalog/CatalogLookups.h"
#include "catalog/OtherProducts.h"
#include "catalog/ProductRegister.h"
#include "catalog/ProductRules.h"
#include "catalog/forms/FormHelpers.h"
#include "core/AppContext.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::catalog {

TFrmCadProd::TFrmCadProd(core::AppContext& ctx, QWidget* parent)
    : ProductRegisterForm(ctx, parent) {
    setObjectName(QStringLiteral("FrmCadProd"));
    setWindowTitle(QStringLiteral("Cadastro de Produtos"));
    resize(760, 560);
    // The sale-price column is the only list column shown in money format.
    report::ReportColumn price = forms::gridColumn("sellpr", "Pr Venda", 80);
    price.money();
    setGridColumns({forms::gridColumn("nbook", "Código", 60), forms::gridColumn("shortn", "Fabricante", 80),
                    forms::gridColumn("author", "Grupo", 140), forms::gridColumn("title", "Título", 300), price});
    LblPesquisa->setText(QStringLiteral("Código:"));
    // The filter lets Enter in the code box run the search instead of reaching the form.
    EdtPesquisa->installEventFilter(this);

    EdtTit = forms::lineEdit(Painel, "EdtTit", 75);
    EdtGrupo = forms::lineEdit(Painel, "EdtGrupo", 20);
    EdtFabric = forms::lineEdit(Painel, "EdtFabric", 6);
    LblFabric = new QLabel(QStringLiteral("Todos"), Painel);
    BtnFabric = criteriaButton("BtnFabric", QStringLiteral("..."));
    BtnFiltrar = criteriaButton("BtnFiltrar", QStringLiteral("&Filtrar"));
    BtnLimpar = criteriaButton("BtnLimpar", QStringLiteral("&Limpar"));
    auto* crit = new QHBoxLayout;
    crit->addWidget(new QLabel(QStringLiteral("Título"), Painel));
    crit->addWidget(EdtTit);
    crit->addWidget(new QLabel(QStringLiteral("Grupo"), Painel));
    crit->addWidget(EdtGrupo);
    crit->addWidget(new QLabel(QStringLiteral("Fabric"), Painel));
    crit->addWidget(EdtFabric);
    crit->addWidget(BtnFabric);
    crit->addWidget(LblFabric);
    crit->addWidget(BtnFiltrar);
    crit->addWidget(BtnLimpar);
    // Painel's layout is used as a QVBoxLayout, and the criteria row is appended below what it
    // already holds.
    static_cast<QVBoxLayout*>(Painel->layout())->addLayout(crit);
    connect(BtnFiltrar, &QToolButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QToolButton::clicked, this, [this] { BtnLimparClick(); });
    connect(EdtFabric, &QLineEdit::textChanged, this, [this](const QString& t) {
        LblFabric->setText(t.trimmed().isEmpty() ? QStringLiteral("Todos") : PublisherLabel(m_ctx.db(), t));
    });

    QWidget* p = ficha();
    auto* g = new QGridLayout;
    fichaLayout()->addRow(g);
    DBCod = forms::lineEdit(p, "DBCod", 6);
    DBCod->setToolTip(QStringLiteral("Digite o código ou deixe em BRANCO para GERAR"));
    DBCod->installEventFilter(this);
    DBISBN = forms::lineEdit(p, "DBISBN", 13);
    DBEdit = forms::lineEdit(p, "DBEdit", 6);
    DBForn = forms::lineEdit(p, "DBForn", 6);
    DBAuthor = forms::lineEdit(p, "DBAuthor", 20);
    DBTitle = forms::lineEdit(p, "DBTitle", 75);
    DBSubj1 = forms::lineEdit(p, "DBSubj1", 3);
    DBStatCd = forms::lineEdit(p, "DBStatCd", 1);
    DBStatDt = forms::lineEdit(p, "DBStatDt", 8);
    DBUnid = forms::lineEdit(p, "DBUnid", 4);
    DBTpProd = forms::lineEdit(p, "DBTpProd", 3);
    DBNSuppl = forms::lineEdit(p, "DBNSuppl", 10);
    DBFormato = forms::lineEdit(p, "DBFormato", 7);
    // Every money editor is parented to the record page and named after its member.
    auto money = [p](const char* name) {
        auto* m = new core::MoneyEdit(p);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    DBList = money("DBList");
    DBSellPr = money("DBSellPr");
    DBPrCusto = money("DBPrCusto");
    DBDisc = money("DBDisc");
    DBMgVarejo = money("DBMgVarejo");
    DBMgAtacado = money("DBMgAtacado");
    DBPeso = money("DBPeso");
    DBQtPag = new QSpinBox(p);
    DBQtPag->setRange(0, 99999);
    DBEstMin = new QSpinBox(p);
    DBEstMin->setRange(0, 999999);
    CbDI = forms::codeCombo(p, "CbDI", {{"D", "Nacional"}, {"I", "Importado"}});
    BtnEdit = forms::fieldButton(p, "BtnEdit");
    BtnForn = forms::fieldButton(p, "BtnForn");
    BtnEspec = forms::fieldButton(p, "BtnEspec");
    BtnStatus = forms::fieldButton(p, "BtnStatus");
    BtnTipoProd = forms::fieldButton(p, "BtnTipoProd");
    LblEdit = new QLabel(p);
    LblForn = new QLabel(p);
    LblSubj1 = new QLabel(p);
    LblStatus = new QLabel(p);
    LblTpProd = new QLabel(p);
    int row = 0;
    auto add = [&](const QString& caption, std::initializer_list<QWidget*> ws) { forms::addFieldRow(g, row, caption, ws); };
    add(QStringLiteral("Código"), {DBCod, new QLabel(QStringLiteral("Cód Barras"), p), DBISBN});
    add(QStringLiteral("Fabric"), {DBEdit, BtnEdit, LblEdit});
    add(QStringLiteral("Distrib"), {DBForn, BtnForn, LblForn});
    add(QStringLiteral("Grupo"), {DBAuthor});
    add(QStringLiteral("Título"), {DBTitle});
    add(QStringLiteral("Espec"), {DBSubj1, BtnEspec, LblSubj1});
    add(QStringLiteral("Status"), {DBStatCd, BtnStatus, LblStatus, new QLabel(QStringLiteral("Dt Status"), p), DBStatDt});
    add(QStringLiteral("Pr Compra"), {DBList, new QLabel(QStringLiteral("Pr Venda:"), p), DBSellPr, new QLabel(QStringLiteral("Pr Custo:"), p), DBPrCusto});
    add(QStringLiteral("Desc % Fornec"), {DBDisc, new QLabel(QStringLiteral("Unid"), p), DBUnid, new QLabel(QStringLiteral("MgVarejo"), p), DBMgVarejo,
                                          new QLabel(QStringLiteral("Mg Atacado"), p), DBMgAtacado});
    add(QStringLiteral("Tipo"), {DBTpProd, BtnTipoProd, LblTpProd, new QLabel(QStringLiteral("Origem"), p), CbDI});
    add(QStringLiteral("Qt Pag"), {DBQtPag, new QLabel(QStringLiteral("Est Mínimo"), p), DBEstMin, new QLabel(QStringLiteral("#ProdFornec"), p), DBNSuppl});
    add(QStringLiteral("Peso (g)"), {DBPeso, new QLabel(QStringLiteral("Formato"), p), DBFormato});

    // Each column named here is tied to its editor through bindField. CbDI is not in the list;
    // loadEditors and collectValues below fill and read it.
    const std::pair<const char*, QWidget*> bound[] = {
        {"nbook", DBCod},       {"isbn1", DBISBN},       {"publisher", DBEdit},  {"supplier", DBForn},     {"author", DBAuthor},
        {"title", DBTitle},     {"subj1", DBSubj1},      {"statcd", DBStatCd},   {"statdt", DBStatDt},     {"list", DBList},
        {"sellpr", DBSellPr},   {"prcusto", DBPrCusto},  {"disc", DBDisc},       {"unid", DBUnid},         {"mgvarejo", DBMgVarejo},
        {"mgatacado", DBMgAtacado}, {"tpprod", DBTpProd}, {"qtpag", DBQtPag},    {"estmin", DBEstMin},     {"nsuppl", DBNSuppl},
        {"peso", DBPeso},       {"formato", DBFormato}};
    for (const auto& [c, w] : bound) bindField(QString::fromLatin1(c), w);

    connect(BtnFabric, &QToolButton::clicked, this, [this] { pickSupplier(EdtFabric); });
    connect(BtnEdit, &QPushButton::clicked, this, [this] { pickSupplier(DBEdit); });
    connect(BtnForn, &QPushButton::clicked, this, [this] { pickSupplier(DBForn); });
    connect(BtnEspec, &QPushButton::clicked, this, [this] { pickCode(DBSubj1, false); });
    connect(BtnStatus, &QPushButton::clicked, this, [this] { pickCode(DBStatCd, true); });
    connect(BtnTipoProd, &QPushButton::clicked, this, [this] { pickType(DBTpProd); });
    // Each coded field keeps its label in step with the matching name of the given kind.
    bindNameLabel(DBEdit, LblEdit, NameOf::Supplier);
    bindNameLabel(DBForn, LblForn, NameOf::Supplier);
    bindNameLabel(DBSubj1, LblSubj1, NameOf::Subject);
    bindNameLabel(DBStatCd, LblStatus, NameOf::Status);
    bindNameLabel(DBTpProd, LblTpProd, NameOf::ProductType);
}

// m_shown lets the rest run on the first show only, so an include-only form starts one insert and
// later re-shows do not start another.
void TFrmCadProd::showEvent(QShowEvent* e) {
    ProductRegisterForm::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    if (SoIncluir) Incluir();
}

// Enter in the search box runs BtnFiltrarClick and is consumed. Leaving DBCod during an insert
// checks the code for duplicates. Every other event, the focus-out included, still goes on to the
// base filter.
bool TFrmCadProd::eventFilter(QObject* obj, QEvent* e) {
    if (obj == EdtPesquisa && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            BtnFiltrarClick();
            return true;
        }
    }
    if (obj == DBCod && e->type() == QEvent::FocusOut && state() == State::Insert) DBCodExit();
    return ProductRegisterForm::eventFilter(obj, e);
}

// The manufacturer filter is passed only when the trimmed code has exactly six characters.
// "123456" filters; "12345" or blank searches every manufacturer. Any message SearchOtherProducts
// sets goes to showSearchResult together with the rows.
void TFrmCadProd::BtnFiltrarClick() {
    QString message;
    const report::RowSet rows = SearchOtherProducts(m_ctx, EdtPesquisa->text(), EdtTit->text(), EdtGrupo->text(),
                                                    EdtFabric->text().trimmed().size() == 6 ? EdtFabric->text().trimmed() : QString(), &message);
    showSearchResult(rows, message);
}

void TFrmCadProd::BtnLimparClick() {
    clearSearchResult();
    for (QLineEdit* e : {EdtPesquisa, EdtTit, EdtGrupo, EdtFabric}) e->clear();
    LblFabric->setText(QStringLiteral("Todos"));
}

// The origin column is found with a case-insensitive key match, so a row keyed "DI" or "di" both
// work. When there is no such key, showCode receives an invalid QVariant. refreshLabels runs after
// the combo is set.
void TFrmCadProd::loadEditors(const QVariantMap& row) {
    ProductRegisterForm::loadEditors(row);
    QVariant di;
    for (auto it = row.begin(); it != row.end(); ++it)
        if (it.key().compare(QLatin1String("di"), Qt::CaseInsensitive) == 0) di = it.value();
    forms::showCode(CbDI, di);
    refreshLabels();
}

// The code is stored trimmed and upper-cased, replacing whatever the base put under nbook, so "
// abc1 " saves as "ABC1". The origin is the CbDI choice.
QVariantMap TFrmCadProd::collectValues() const {
    QVariantMap v = ProductRegisterForm::collectValues();
    v.insert(QStringLiteral("nbook"), DBCod->text().trimmed().toUpper());
    v.insert(QStringLiteral("di"), forms::chosen(CbDI));
    return v;
}

// A new product starts with origin "D" and type "L", and both the code and the purchase price are
// open. A blank code is allowed, because DBCodExit skips it.
bool TFrmCadProd::Incluir() {
    if (!ProductRegisterForm::Incluir()) return false;
    forms::showCode(CbDI, QStringLiteral("D"));
    DBTpProd->setText(QStringLiteral("L"));
    DBCod->setEnabled(true);
    DBList->setEnabled(true);
    refreshLabels();
    DBCod->setFocus();
    return true;
}

bool TFrmCadProd::Alterar() {
    if (!ProductRegisterForm::Alterar()) return false;
    // The code is locked while changing; the save uses the key kept in m_editKey.
    DBCod->setEnabled(false);
    // A five-character code keeps its purchase price.
    DBList->setEnabled(DBCod->text().trimmed().size() != 5);
    return true;
}

// Normalises the typed code to trimmed upper case in place. Blank and kGerar are not checked. For
// any other code, ExisteProd looks for a product with that nbook; a match shows DuplicateMessage
// and returns focus to DBCod. Nothing here blocks saving, because Confirmar's checks run
// separately.
void TFrmCadProd::DBCodExit() {
    const QString code = DBCod->text().trimmed().toUpper();
    DBCod->setText(code);
    if (code.isEmpty() || code == kGerar) return;
    if (const auto m = ExisteProd(m_ctx.db(), QStringLiteral("nbook"), code)) {
        core::showMessage(this, core::MsgIcon::Warning, forms::kAtencao, DuplicateMessage(*m));
        DBCod->setFocus();
    }
}

// Outside insert or change, this only returns to the list. Otherwise the problem reported by
// CheckOtherProduct is shown, focus goes to the editor of the column it names, and nothing is
// saved.
bool TFrmCadProd::Confirmar() {
    if (!isEditing()) {
        showList();
        return true;
    }
    QVariantMap values = collectValues();
    const OtherProductProblem problem = CheckOtherProduct(values);
    if (!problem.message.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), problem.message);
        if (QWidget* w = fieldEditor(problem.field)) w->setFocus();
        return false;
    }
    const bool inserting = state() == State::Insert;
    // New products get currency "R$" and binding "P", which this form has no editors for; a change
    // sends neither.
    if (inserting) values.insert(QStringLiteral("moeda"), QStringLiteral("R$"));
    if (inserting) values.insert(QStringLiteral("binding"), QStringLiteral("P"));
    // SaveOtherProduct's result is kept in vNbook and shown after an insert. A change passes the
    // key held since editing began, so the row is found under its stored code.
    vNbook = SaveOtherProduct(m_ctx, values, inserting, m_editKey.value(QStringLiteral("nbook")).toString());
    if (inserting) core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Código do produto: ") + vNbook);
    // The form returns to browsing here: the edit key is cleared and the code locked before the
    // list is shown.
    m_state = State::Browse;
    m_editKey.clear();
    DBCod->setEnabled(false);
    showList();
    // An include-only form closes as accepted with Selecionado set, so the caller can read vNbook.
    if (SoIncluir) {
        Selecionado = true;
        accept();
    }
    return true;
}

void TFrmCadProd::Cancelar() {
    ProductRegisterForm::Cancelar();
    // An include-only form closes as rejected after the base cancel.
    if (SoIncluir) reject();
}

bool TFrmCadProd::Excluir() {
    // Needs a current list row; its nbook and title, trimmed, go to DeleteProduct with the form's
    // interaction object. A successful delete repeats the search with the same criteria, so the
    // list reflects the removal.
    const int row = currentRow();
    if (row < 0) return false;
    core::WidgetInteraction ui(this);
    const bool deleted = DeleteProduct(m_ctx, ui, table()->rows().value(row, QStringLiteral("nbook")).toString().trimmed(),
                                       table()->rows().value(row, QStringLiteral("title")).toString().trimmed());
    if (deleted) BtnFiltrarClick();
    return deleted;
}

}  // namespace zc::catalog
