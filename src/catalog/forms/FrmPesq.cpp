/*
 * Runs the product search dialog as two stacked pages: the search criteria and one product's
 * details. A filled code (by Enter, by leaving the field, or by Pesquisar) goes to SearchByCode;
 * otherwise the criteria go to SearchByCriteria. showResult stays on the criteria page when
 * nothing is found, opens the product page for exactly one row, and closes Accepted with m_several
 * set when there are more. On the product page, Incluir asks for the target document through
 * ChooseDocument and then calls m_inclusion.include. Afterwards the dialog either closes (pesqDir)
 * or calls lineAdded and returns to the criteria page. m_found keeps the last result for the
 * product page's buttons.
 */
#include "catalog/forms/FrmPesq.h"

#include "catalog/forms/FrmPedOrc.h"
#include "catalog/forms/FrmPosEst.h"
#include "catalog/forms/FrmVisProduto.h"
#include "catalog/forms/SearchFormWidgets.h"
#include "core/AppContext.h"
#include "core/CurrencyRates.h"
#include "core/GridTexts.h"
#include "core/PartyLookups.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Lookups.h"
#include "orders/OrderEngine.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zc::catalog {

namespace {

const QString kTodasEditorasForn = QStringLiteral("Todas as editoras/fornecedores");

QString bindingName(const QString& code) { return core::BindingName(code.trimmed()); }

}  // namespace

TFrmPesq::TFrmPesq(core::AppContext& ctx, orders::OrderEngine& order, InclusionTarget target, QWidget* parent)
    : QDialog(parent),
      m_ctx(ctx),
      m_order(order),
      m_ui(std::make_unique<core::WidgetInteraction>(this)),
      m_inclusion(ctx, *m_ui, order, std::move(target)),
      m_settings(ReadSearchScreenSettings(ctx)) {
    setObjectName(QStringLiteral("TFrmPesq"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    auto* v = new QVBoxLayout(this);
    Pages = new QStackedWidget(this);
    v->addWidget(Pages);
    // Both pages must exist before Pesquisa, which switches to the criteria page and focuses
    // EdtCod.
    buildCriteriaPage();
    buildProductPage();
    Pesquisa();
    resize(760, 520);
}

TFrmPesq::~TFrmPesq() = default;

void TFrmPesq::buildCriteriaPage() {
    PagPesq = new QWidget(Pages);
    PagPesq->setObjectName(QStringLiteral("PagPesq"));
    auto* v = new QVBoxLayout(PagPesq);
    v->addWidget(new QLabel(QStringLiteral("Critérios de Pesquisa"), PagPesq));
    auto* f = new QFormLayout;
    EdtCod = UpperCaseEdit(PagPesq, "EdtCod", 13);
    EdtAutor = UpperCaseEdit(PagPesq, "EdtAutor");
    EdtChaves = UpperCaseEdit(PagPesq, "EdtChaves");
    f->addRow(QStringLiteral("Código/ISBN:"), EdtCod);
    f->addRow(QStringLiteral("Autor/Grupo:"), EdtAutor);
    f->addRow(QStringLiteral("Título/Palavras:"), EdtChaves);
    f->addRow(QString(), RadioGroup(PagPesq, QString(), {&RBInicio, &RBPalavras, &RBFrase},
                                    {"Início do título", "Palavra(s) chave(s)", "Frase exata"}, 0));
    m_pickers = new PublisherSpecialityFields(
        m_ctx, PagPesq, f, {QStringLiteral("Editora/Forn:"), kTodasEditorasForn, QStringLiteral("Especialidade:"), QStringLiteral("&D"), false});
    EdtEdit = m_pickers->EdtEdit;
    EdtEspec = m_pickers->EdtEspec;
    LblEditora = m_pickers->LblEditora;
    LblEspec = m_pickers->LblEspec;
    v->addLayout(f);
    v->addWidget(RadioGroup(PagPesq, QStringLiteral("Ordem"), {&RBOrdTitulo, &RBOrdAutor, &RBOrdCodigo},
                            {"&Título", "&Autor/Grupo", "&Código"}, 0));
    v->addWidget(RadioGroup(PagPesq, QStringLiteral("Origem"), {&RBAmbos, &RBNacional, &RBImportado},
                            {"Am&bos", "&Nacional", "&Importado"}, 0));
    v->addWidget(RadioGroup(PagPesq, QStringLiteral("Status"), {&RBComEstoque, &RBComercializaveis, &RBAtivos, &RBTodos},
                            {"Com Es&toque", "C&omercializáveis", "Ati&vos", "To&dos (+inativos)"}, 1));
    auto* h = new QHBoxLayout;
    BtnPesq = new QPushButton(QStringLiteral("&Pesquisar"), PagPesq);
    BtnLimpar = new QPushButton(QStringLiteral("&Limpar"), PagPesq);
    BtnSair = new QPushButton(QStringLiteral("&Sair"), PagPesq);
    BtnPesq->setObjectName(QStringLiteral("BtnPesq"));
    // Pesquisar is the default button, so Enter in the criteria fields other than EdtCod runs a
    // search.
    BtnPesq->setDefault(true);
    for (QPushButton* b : {BtnPesq, BtnLimpar, BtnSair}) h->addWidget(b);
    v->addLayout(h);
    Pages->addWidget(PagPesq);

    EdtCod->installEventFilter(this);
    connect(BtnPesq, &QPushButton::clicked, this, [this] { BtnPesqClick(); });
    connect(BtnLimpar, &QPushButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmPesq::buildProductPage() {
    PagVis = new QWidget(Pages);
    PagVis->setObjectName(QStringLiteral("PagVis"));
    auto* v = new QVBoxLayout(PagVis);
    auto label = [this](const char* name) {
        auto* l = new QLabel(PagVis);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    LblNbook = label("LblNbook");
    LblIsbn = label("LblIsbn");
    LblEdicao = label("LblEdicao");
    LblAno = label("LblAno");
    LblVolume = label("LblVolume");
    LblAuthor = label("LblAuthor");
    lblAutor = label("lblAutor");
    LblTitulo = label("LblTitulo");
    LblNomeEditora = label("LblNomeEditora");
    LblForn = label("LblForn");
    LblNomeEspec = label("LblNomeEspec");
    LblStatus = label("LblStatus");
    LblPreco = label("LblPreco");
    LblEncad = label("LblEncad");
    LblQtPag = label("LblQtPag");
    LblPeso = label("LblPeso");
    LblInativo = label("LblInativo");
    LblImportado = label("LblImportado");
    LblEstoque = label("LblEstoque");
    LblTitEstoque = new QLabel(QStringLiteral("Estoque:"), PagVis);
    QFont bold = LblIsbn->font();
    bold.setBold(true);
    LblIsbn->setFont(bold);
    LblAuthor->setStyleSheet(QStringLiteral("color: red"));
    LblInativo->setStyleSheet(QStringLiteral("color: red"));
    LblImportado->setStyleSheet(QStringLiteral("color: red"));
    LblTitulo->setWordWrap(true);
    BtnCopiaISBN = new QPushButton(QStringLiteral("Copiar"), PagVis);

    auto* f = new QFormLayout;
    auto* isbnRow = new QHBoxLayout;
    isbnRow->addWidget(LblIsbn);
    isbnRow->addWidget(BtnCopiaISBN);
    isbnRow->addStretch();
    f->addRow(QStringLiteral("Código:"), LblNbook);
    f->addRow(QStringLiteral("ISBN:"), isbnRow);
    f->addRow(QStringLiteral("Autor:"), LblAuthor);
    f->addRow(QString(), lblAutor);
    f->addRow(QStringLiteral("Título:"), LblTitulo);
    f->addRow(QStringLiteral("Edição:"), LblEdicao);
    f->addRow(QStringLiteral("Ano:"), LblAno);
    f->addRow(QStringLiteral("Volume:"), LblVolume);
    f->addRow(QStringLiteral("Editora:"), LblNomeEditora);
    f->addRow(QStringLiteral("Fornec:"), LblForn);
    f->addRow(QStringLiteral("Espec:"), LblNomeEspec);
    f->addRow(QStringLiteral("Status:"), LblStatus);
    f->addRow(QStringLiteral("Preço:"), LblPreco);
    f->addRow(QStringLiteral("Encad:"), LblEncad);
    f->addRow(QStringLiteral("Páginas:"), LblQtPag);
    f->addRow(QStringLiteral("Peso:"), LblPeso);
    f->addRow(LblTitEstoque, LblEstoque);
    v->addLayout(f);
    auto* flags = new QHBoxLayout;
    flags->addWidget(LblInativo);
    flags->addWidget(LblImportado);
    flags->addStretch();
    v->addLayout(flags);
    auto* h = new QHBoxLayout;
    BtnIncluir = AddButton(PagVis, h, "BtnIncluir", QStringLiteral("&Incluir"));
    BtnFicha = AddButton(PagVis, h, "BtnFicha", QStringLiteral("&Ficha"));
    BtnEstoque = AddButton(PagVis, h, "BtnEstoque", QStringLiteral("&Est Filiais"));
    BtnEstFFExt = AddButton(PagVis, h, "BtnEstFFExt", QStringLiteral("E&st Fornec"));
    BtnPesqVis = AddButton(PagVis, h, "BtnPesqVis", QStringLiteral("&Pesquisar"));
    BtnSairVis = AddButton(PagVis, h, "BtnSairVis", QStringLiteral("&Sair"));
    v->addLayout(h);
    Pages->addWidget(PagVis);

    LblTitEstoque->setVisible(!m_settings.compact());
    BtnEstoque->setVisible(m_settings.branchStockButtons());
    BtnIncluir->setEnabled(m_settings.mayInclude());
    BtnEstFFExt->setVisible(m_ctx.session().UsaEstFornecedor);
    // The outside suppliers' stock service is not part of this build.
    BtnEstFFExt->setEnabled(false);

    connect(BtnIncluir, &QPushButton::clicked, this, [this] { BtnIncluirClick(); });
    connect(BtnEstoque, &QPushButton::clicked, this, [this] { BtnEstoqueClick(); });
    // Ficha does nothing without a result. It passes the texts already shown on the page, so it
    // does not look them up again.
    connect(BtnFicha, &QPushButton::clicked, this, [this] {
        if (m_found.rows.isEmpty()) return;
        OpenCardFromSearch(m_ctx, this, m_found.rows.first(),
                           {LblNomeEditora->text(), LblEstoque->text(), LblNomeEspec->text(), LblStatus->text()});
    });
    connect(BtnPesqVis, &QPushButton::clicked, this, [this] { Pesquisa(); });
    connect(BtnSairVis, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnCopiaISBN, &QPushButton::clicked, this, [this] {
        // Copies the ISBN of the shown row from m_found, not the label text.
        if (!m_found.rows.isEmpty()) QGuiApplication::clipboard()->setText(m_found.rows.first().isbn1);
    });
}

bool TFrmPesq::eventFilter(QObject* obj, QEvent* e) {
    if (obj == EdtCod && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter searches the code; it must not reach the dialog, whose default button would then be
        // the product page's "Incluir".
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            PesqCod();
            return true;
        }
    }
    if (obj == EdtCod && e->type() == QEvent::FocusOut && Pages->currentWidget() == PagPesq &&
        !EdtCod->text().trimmed().isEmpty()) {
        // "Pesquisar" and "Sair" run or leave by themselves.
        QWidget* next = QApplication::focusWidget();
        // The search is deferred with a zero-delay timer, so it runs after the focus change has
        // finished instead of inside the focus event.
        if (next != BtnPesq && next != BtnSair && isVisible()) QTimer::singleShot(0, this, [this] { PesqCod(); });
    }
    return QDialog::eventFilter(obj, e);
}

// Goes back to the criteria page and clears only the code; the other criteria stay as they were.
void TFrmPesq::Pesquisa() {
    Pages->setCurrentWidget(PagPesq);
    EdtCod->clear();
    EdtCod->setFocus();
}

void TFrmPesq::PesqCod() {
    // This guard also covers deferred calls: a search queued before the page changed, or before
    // the code was emptied, does nothing.
    if (Pages->currentWidget() != PagPesq || EdtCod->text().trimmed().isEmpty()) return;
    FoundProducts r;
    {
        WaitCursor busy;
        r = SearchByCode(m_ctx, *m_ui, EdtCod->text());
    }
    showResult(r);
}

SearchCriteria TFrmPesq::criteria() const {
    SearchCriteria c;
    c.author = EdtAutor->text();
    c.espec = m_pickers->espec();
    c.publisher = m_pickers->publisher();
    c.title = EdtChaves->text();
    // Each chain falls back to the first option of its group: Inicio, Titulo, Ambos, and
    // Comercializaveis for status.
    c.titleMode = RBPalavras->isChecked() ? TitleMode::Palavras : RBFrase->isChecked() ? TitleMode::FraseExata : TitleMode::Inicio;
    c.order = RBOrdAutor->isChecked() ? SearchOrder::Autor : RBOrdCodigo->isChecked() ? SearchOrder::Codigo : SearchOrder::Titulo;
    c.origin = RBNacional->isChecked() ? Origin::Nacional : RBImportado->isChecked() ? Origin::Importado : Origin::Ambos;
    c.status = RBComEstoque->isChecked() ? StockFilter::ComEstoque
               : RBAtivos->isChecked()   ? StockFilter::Ativos
               : RBTodos->isChecked()    ? StockFilter::Todos
                                         : StockFilter::Comercializaveis;
    return c;
}

void TFrmPesq::BtnPesqClick() {
    // A filled code takes priority, and all the other criteria are ignored.
    if (!EdtCod->text().trimmed().isEmpty()) {
        PesqCod();
        return;
    }
    FoundProducts r;
    {
        WaitCursor busy;
        r = SearchByCriteria(m_ctx, *m_ui, criteria());
    }
    showResult(r);
}

void TFrmPesq::showResult(const FoundProducts& r) {
    // An unopened or empty result only puts focus back in the code field; m_found keeps the
    // previous product.
    if (!r.opened || r.rows.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    m_found = r;
    if (r.rows.size() == 1) {
        Pages->setCurrentWidget(PagVis);
        PagVisEnter();
        return;
    }
    // More than one row closes the dialog with m_several set and the rows kept in m_found.
    m_several = true;
    accept();
}

void TFrmPesq::PagVisEnter() {
    // rows is never empty here: only showResult calls this, and only after checking for exactly
    // one row.
    const core::ProductSearchRow& p = m_found.rows.first();
    db::Connection& db = m_ctx.db();
    LblNbook->setText(p.nbook);
    LblIsbn->setText(p.isbn1);
    LblEdicao->setText(p.edition);
    LblAno->setText(p.ano);
    LblVolume->setText(p.volume);
    LblAuthor->setText(p.author);
    lblAutor->setText(p.autor);
    // Title and collection are shown on two lines of the same word-wrapped label.
    LblTitulo->setText(p.title + QLatin1Char('\n') + p.colecao);
    const auto publisher = core::OpenSupplierByCode(db, p.publisher);
    LblNomeEditora->setText(publisher ? publisher->nome : QString());
    // When the supplier code equals the publisher code, the publisher name already shown is reused
    // instead of running another query.
    if (p.supplier == p.publisher) LblForn->setText(LblNomeEditora->text());
    else LblForn->setText(core::SupplierName(db, p.supplier));
    QStringList espec;
    // Up to three subjects are used; blank codes and codes without a section name are skipped. For
    // example, two named subjects show as "A / B".
    for (const QString& s : {p.subj1, p.subj2, p.subj3}) {
        if (s.trimmed().isEmpty()) continue;
        const QString name = core::SectionName(db, s);
        if (!name.isEmpty()) espec << name;
    }
    LblNomeEspec->setText(espec.join(QStringLiteral(" / ")));
    const QString st = p.statcd.trimmed();
    // Status P shows both the list price and the sale price, converted from the product currency.
    // Any other code shows its name from the status table and the status date. An empty status
    // clears the label.
    if (st == QLatin1String("P")) {
        LblStatus->setStyleSheet(QStringLiteral("color: red"));
        LblStatus->setText(QStringLiteral("PROMOÇÃO!  De: R$ ") + core::PriceInLocalCurrency(db, p.moeda, p.list).toDisplay() +
                           QStringLiteral(" por R$ ") + core::PriceInLocalCurrency(db, p.moeda, p.sellpr).toDisplay());
    } else if (!st.isEmpty()) {
        // The labels are reused for each product, so the red style left by an earlier promotion
        // must be cleared.
        LblStatus->setStyleSheet(QString());
        const QString name = db.scalar(QStringLiteral("SELECT nome FROM status WHERE codigo = :c"), {{QStringLiteral(":c"), st}}).toString();
        LblStatus->setText(name + QStringLiteral("  ") + p.statdt);
    } else {
        LblStatus->clear();
    }
    // For a target whose partyKind is "FF", the list price is shown instead of the sale price.
    const bool supplierDoc = m_inclusion.target().partyKind == QLatin1String("FF");
    LblPreco->setText(QStringLiteral("R$ ") + core::PriceInLocalCurrency(db, p.moeda, supplierDoc ? p.list : p.sellpr).toDisplay());
    LblEncad->setText(bindingName(p.binding));
    // A page count or weight of zero or less is shown blank, not as 0.
    LblQtPag->setText(p.qtpag > 0 ? QString::number(p.qtpag) : QString());
    LblPeso->setText(p.peso > 0 ? QString::number(p.peso) : QString());
    LblInativo->setText(p.ativo ? QString() : QStringLiteral("INATIVO!"));
    LblImportado->setText(p.di == QLatin1String("I") ? QStringLiteral("IMPORTADO!") : QString());
    LblEstoque->setText(m_settings.showStock() ? ProductPageStockText(p, m_settings) : QString());
    BtnIncluir->setFocus();
}

void TFrmPesq::BtnIncluirClick() {
    if (m_found.rows.isEmpty()) return;
    const core::ProductSearchRow& p = m_found.rows.first();
    // A product without a sale price is refused before the document chooser ever appears.
    if (p.sellpr.isZero()) {
        m_ui->inform(QStringLiteral("Atenção!"), QStringLiteral("Não é possível incluir produtos sem preço de venda."),
                     core::Interaction::Icon::Error);
        return;
    }
    // The chooser appears only while the session mode is still kOpPesq; cancelling it stops the
    // inclusion.
    if (!ChooseDocument(m_ctx, m_settings, this)) return;
    // Any result other than Included leaves the product page as it is.
    if (m_inclusion.include(p, InclusionStyle::Single) != InclusionResult::Included) return;
    if (m_inclusion.target().pesqDir) {
        accept();
        return;
    }
    // lineAdded is optional. After it, the screen goes back to an empty code field for the next
    // product.
    if (lineAdded) lineAdded();
    Pesquisa();
}

// Clears the text fields and pickers; the radio-button choices are kept.
void TFrmPesq::BtnLimparClick() {
    EdtCod->clear();
    EdtAutor->clear();
    EdtChaves->clear();
    m_pickers->clear();
    EdtCod->setFocus();
}

void TFrmPesq::BtnEstoqueClick() {
    // Nothing happens without a result; otherwise the branch stock of the shown row is displayed.
    if (!m_found.rows.isEmpty()) ShowBranchStock(m_ctx, m_found.rows.first(), this);
}

}  // namespace zc::catalog
