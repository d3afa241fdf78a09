/*
 * A product catalogue form built on the product register form TFrmCadLv. It swaps the register's
 * search for filters over the online catalogue and adds a tab of complementary data (language,
 * launch date, measures, synopsis and cover image). It also adds a stock box that is shown for
 * used products, and a spreadsheet export of the listed rows. Incluir, Alterar, Visualizar and
 * BtnUsadoClick load the catalogue row and the branch stock into the added widgets. Confirmar
 * writes the product, its catalogue row and the marketplace stock marks in one transaction, then
 * adjusts stock. Covers are fetched through CoverLink and FetchCatalogCover, and large ones are
 * kept as a file in the data folder that Confirmar and Cancelar delete. The file dialogs live in
 * askSheetFile and askImageFile, which are checked before use.
 */
#include "web/forms/FrmCatalogo.h"

#include "web/CatalogSheet.h"

#include "catalog/CatalogLookups.h"
#include "catalog/WebCatalog.h"
#include "platform/net/HttpClient.h"
#include "catalog/ProductRules.h"
#include "catalog/forms/FormHelpers.h"
#include "core/AppContext.h"
#include "core/DataModule.h"
#include "core/MarketplaceRows.h"
#include "core/ProductDataRoutines.h"
#include "core/widgets/Messages.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryGrid.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "stock/StockAdjustment.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QPixmap>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::web {

namespace {

// The first item is selected. filter() casts the current index straight to a CatalogFilter enum,
// so the item order must follow the enum order.
QComboBox* choice(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setCurrentIndex(0);
    return c;
}

// Centimetre fields from 0 to 999.99 with two decimals.
QDoubleSpinBox* measure(QWidget* parent, const char* name) {
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 999.99);
    s->setDecimals(2);
    return s;
}

// Brazilian Portuguese grouping, e.g. 12345 becomes "12.345".
QString thousands(int n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

}  // namespace

TFrmCatalogo::TFrmCatalogo(core::AppContext& ctx, QWidget* parent) : catalog::TFrmCadLv(ctx, parent) {
    setObjectName(QStringLiteral("FrmCatalogo"));
    setWindowTitle(QStringLiteral("Catálogo de Produtos"));
    resize(900, 660);
    report::ReportColumn price = catalog::forms::gridColumn("sellpr", "Pr Venda", 80);
    price.money();
    setGridColumns({catalog::forms::gridColumn("nbook", "#Livro", 60), catalog::forms::gridColumn("isbn1", "ISBN", 110),
                    catalog::forms::gridColumn("author", "Autor", 120), catalog::forms::gridColumn("title", "Título", 300),
                    catalog::forms::gridColumn("edition", "Ed", 35), catalog::forms::gridColumn("ano", "Ano", 45),
                    catalog::forms::gridColumn("statcd", "St", 25), catalog::forms::gridColumn("moeda", "$", 30), price,
                    catalog::forms::gridColumn("cad", "Cad", 35)});
    // Sorting by a column title changes the row order that BtnPlanilhaClick exports.
    GrdManutencao->view()->setSortingEnabled(true);

    // The status criterion of the product register has no place here.
    for (QWidget* w : {static_cast<QWidget*>(EdtPesqST), static_cast<QWidget*>(BtnPesqSt), static_cast<QWidget*>(LblPesqSt)}) w->hide();
    LblEditora->setText(QStringLiteral("Todas as editoras/fornecedores"));
    // Removes every slot on these signals, the register form's own included, so the catalogue
    // search below is the only handler.
    for (QToolButton* b : {BtnFiltrar, BtnLimpar, BtnUsado}) disconnect(b, &QToolButton::clicked, nullptr, nullptr);
    disconnect(EdtPesquisa, &QLineEdit::editingFinished, nullptr, nullptr);
    connect(BtnFiltrar, &QToolButton::clicked, this, [this] { BtnFiltrarClick(); });
    connect(BtnLimpar, &QToolButton::clicked, this, [this] { BtnLimparClick(); });
    connect(BtnUsado, &QToolButton::clicked, this, [this] { BtnUsadoClick(); });
    // editingFinished fires both on Return and on focus loss. The hasFocus check limits this
    // search to focus leaving a non-empty box while the list page is shown.
    connect(EdtPesquisa, &QLineEdit::editingFinished, this, [this] {
        if (!EdtPesquisa->text().trimmed().isEmpty() && !onRecordPage() && !EdtPesquisa->hasFocus()) BtnFiltrarClick();
    });

    // The index order of these four combos is what filter() maps to the Stock, Register, Condition
    // and Active enums.
    SitEstoque = choice(Painel, "SitEstoque", {QStringLiteral("Com estoque"), QStringLiteral("Estoque Físico"), QStringLiteral("Estoque Virtual"),
                                               QStringLiteral("Sem Estoque"), QStringLiteral("Todos")});
    SitCadastro = choice(Painel, "SitCadastro", {QStringLiteral("Todos"), QStringLiteral("Cad Completo"), QStringLiteral("Incompleto")});
    SitCondicao = choice(Painel, "SitCondicao", {QStringLiteral("Todos"), QStringLiteral("Novos"), QStringLiteral("Usados"),
                                                 QStringLiteral("Pre-Venda"), QStringLiteral("Promoção")});
    Situacao = choice(Painel, "Situacao", {QStringLiteral("Todos"), QStringLiteral("Ativos"), QStringLiteral("Inativos")});
    ChkNaoSinc = new QCheckBox(QStringLiteral("Não Sincronizados"), Painel);
    ChkNaoSinc->setObjectName(QStringLiteral("ChkNaoSinc"));
    LblQtde = new QLabel(QStringLiteral("Qtde: 0"), Painel);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    LblCatalogo = new QLabel(QStringLiteral("Catálogo geral:"), Painel);
    LblTotal = new QLabel(Painel);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblCatalogo->hide();
    LblTotal->hide();
    BtnPlanilha = criteriaButton("BtnPlanilha", QStringLiteral("&Planilha"));
    auto* sit = new QHBoxLayout;
    sit->addWidget(new QLabel(QStringLiteral("Estoque:"), Painel));
    sit->addWidget(SitEstoque);
    sit->addWidget(new QLabel(QStringLiteral("Cadastro:"), Painel));
    sit->addWidget(SitCadastro);
    sit->addWidget(new QLabel(QStringLiteral("Condição:"), Painel));
    sit->addWidget(SitCondicao);
    sit->addWidget(new QLabel(QStringLiteral("Situação:"), Painel));
    sit->addWidget(Situacao);
    sit->addWidget(ChkNaoSinc);
    sit->addWidget(BtnPlanilha);
    sit->addStretch();
    sit->addWidget(LblCatalogo);
    sit->addWidget(LblTotal);
    sit->addWidget(LblQtde);
    static_cast<QVBoxLayout*>(Painel->layout())->addLayout(sit);

    BtnSincronizar = criteriaButton("BtnSincronizar", QStringLiteral("Sincroni&zar"));
    BtnSincronizar->setToolTip(QStringLiteral("Sincroniza Catálogo com Base On-line"));
    BtnAtualizar = criteriaButton("BtnAtualizar", QStringLiteral("Atuali&zar"));
    BtnAtualizar->setToolTip(QStringLiteral("Atualiza Catálogo com novos itens em estoque"));
    BtnRevisar = criteriaButton("BtnRevisar", QStringLiteral("&Revisar"));
    BtnRevisar->setToolTip(QStringLiteral("Revisa o catálogo, incluindo dados complementares"));
    // The portal synchronisation and the catalogue revision are not part of this build.
    for (QToolButton* b : {BtnSincronizar, BtnAtualizar, BtnRevisar}) b->setEnabled(false);
    BtnPlanilha->setToolTip(QStringLiteral("Exporta planilha com os registros filtrados"));
    // Returns an empty name on cancel; otherwise ".xlsx" is appended when missing, e.g. "lista"
    // becomes "lista.xlsx".
    askSheetFile = [this] {
        QString f = QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("excel 2007-2010 (*.xlsx)"));
        if (!f.isEmpty() && !f.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) f += QStringLiteral(".xlsx");
        return f;
    };
    connect(BtnPlanilha, &QToolButton::clicked, this, [this] { BtnPlanilhaClick(); });
    arrangeButtons({BtnIncluir, BtnAlterar, BtnExcluir, BtnVisualizar, BtnUsado, BtnSair, BtnSincronizar, BtnAtualizar, BtnRevisar,
                    BtnSelecionar, BtnCancelar2});
    // This form's eventFilter acts on Return only in EdtPesquisa, EdtTit and EdtAutor, so events
    // from these two boxes go on to TFrmCadLv::eventFilter.
    EdtEspec->installEventFilter(this);
    EdtEdit->installEventFilter(this);

    // Record page.
    PgFicha->setTabText(PgFicha->indexOf(TabCadastro), QStringLiteral("Dados Cadastrais"));
    PgFicha->setTabText(PgFicha->indexOf(TabUsados), QStringLiteral("Estado de Conservação"));
    RbAtivo->setText(QStringLiteral("Produto Ativo"));
    RbInativo->setText(QStringLiteral("Produto Inativo"));
    DBCod->setToolTip(QStringLiteral("Digite o código ou deixe em BRANCO para GERAR"));
    LblUsado = new QLabel(QStringLiteral("Produto Usado"), ficha());
    LblUsado->setObjectName(QStringLiteral("LblUsado"));
    LblUsado->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LblUsado->hide();
    // Placed above the register fields and hidden until refreshUsedView finds a used status code.
    fichaLayout()->insertRow(0, LblUsado);

    TabComplementar = new QWidget;
    auto* g = new QGridLayout(TabComplementar);
    QWidget* p = TabComplementar;
    EdtIdioma = catalog::forms::lineEdit(p, "EdtIdioma", 20);
    EdtDtLcto = new QDateEdit(p);
    EdtDtLcto->setObjectName(QStringLiteral("EdtDtLcto"));
    EdtDtLcto->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The minimum date shows as a blank and stands for "no date"; showCatalogRow and catalogRow
    // convert an invalid date to and from it.
    EdtDtLcto->setSpecialValueText(QStringLiteral(" "));
    EdtDtLcto->setMinimumDate(QDate(1900, 1, 1));
    EdtLargura = measure(p, "EdtLargura");
    EdtAltura = measure(p, "EdtAltura");
    EdtLombada = measure(p, "EdtLombada");
    MemoSinopse = new QPlainTextEdit(p);
    MemoSinopse->setObjectName(QStringLiteral("MemoSinopse"));
    // The filter refreshes the size label when the synopsis loses focus.
    MemoSinopse->installEventFilter(this);
    LblTamanho = new QLabel(QStringLiteral("Tamanho: 0"), p);
    LblTamanho->setObjectName(QStringLiteral("LblTamanho"));
    BtnCopiaIsbn = catalog::forms::fieldButton(p, "BtnCopiaIsbn", QStringLiteral("Copiar"));
    BtnCopiaIsbn->setToolTip(QStringLiteral("Copia ISBN para área de transferência (Ctrl + C)"));
    int row = 0;
    // row is captured by reference and handed to addFieldRow, so every add call lays out against
    // the same counter.
    auto add = [&](const QString& caption, std::initializer_list<QWidget*> ws) { catalog::forms::addFieldRow(g, row, caption, ws); };
    add(QStringLiteral("ISBN"), {BtnCopiaIsbn});
    add(QStringLiteral("Idioma"), {EdtIdioma, new QLabel(QStringLiteral("Dt Lançamento"), p), EdtDtLcto});
    add(QStringLiteral("Medidas"), {new QLabel(QStringLiteral("Largura (cm):"), p), EdtLargura, new QLabel(QStringLiteral("Altura:"), p), EdtAltura,
                                    new QLabel(QStringLiteral("Lombada:"), p), EdtLombada});
    add(QStringLiteral("Sinopse:"), {LblTamanho, new QLabel(QStringLiteral("Máximo: 1.000 caracteres"), p)});
    // A column span of -1 stretches the synopsis over every column of its row.
    g->addWidget(MemoSinopse, row, 0, 1, -1);
    ++row;
    LblTam = new QLabel(QStringLiteral("Imagem:"), p);
    LblTam->setObjectName(QStringLiteral("LblTam"));
    Capa = new QLabel(p);
    Capa->setObjectName(QStringLiteral("Capa"));
    // The fixed 300 x 400 box is the limit AjustaImg uses when deciding whether to show an image
    // as it is.
    Capa->setFixedSize(300, 400);
    Capa->setAlignment(Qt::AlignCenter);
    BtnColar = catalog::forms::fieldButton(p, "BtnColar", QStringLiteral("&Colar"));
    BtnColar->setToolTip(QStringLiteral("Cola imagem da área de transferência (Ctrl+V)"));
    BtnArquivo = catalog::forms::fieldButton(p, "BtnArquivo", QStringLiteral("&Arquivo"));
    BtnArquivo->setToolTip(QStringLiteral("Inclui imagem a partir de um arquivo"));
    BtnAtual = catalog::forms::fieldButton(p, "BtnAtual", QStringLiteral("A&tual"));
    BtnAtual->setToolTip(QStringLiteral("Mostra imagem atual da web"));
    BtnGravar = catalog::forms::fieldButton(p, "BtnGravar", QStringLiteral("&Gravar"));
    BtnGravar->setToolTip(QStringLiteral("Substitui imagem Atual pela nova na web"));
    BtnGravar->setEnabled(false);  // the upload to the image host is not part of this build
    g->addWidget(LblTam, row++, 0, 1, -1);
    g->addWidget(Capa, row++, 0, 1, -1);
    auto* coverButtons = new QHBoxLayout;
    for (QPushButton* b : {BtnColar, BtnArquivo, BtnAtual, BtnGravar}) coverButtons->addWidget(b);
    coverButtons->addStretch();
    g->addLayout(coverButtons, row++, 0, 1, -1);
    askImageFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Imagens (*.jpg *.jpeg *.gif *.png *.bmp)"));
    };
    connect(BtnAtual, &QPushButton::clicked, this, [this] { MostraImg(); });
    // A clipboard without an image is ignored and the current cover stays.
    connect(BtnColar, &QPushButton::clicked, this, [this] {
        const QImage img = QGuiApplication::clipboard()->image();
        if (img.isNull()) return;
        m_cover = img;
        AjustaImg();
    });
    // An empty name means the dialog was cancelled. A file that QImage cannot load only raises a
    // warning.
    connect(BtnArquivo, &QPushButton::clicked, this, [this] {
        const QString file = askImageFile ? askImageFile() : QString();
        if (file.isEmpty()) return;
        QImage img;
        if (!img.load(file)) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Arquivo de imagem inválido: ") + file);
            return;
        }
        m_cover = img;
        AjustaImg();
    });
    // Index 1 puts the tab right after the register data tab.
    PgFicha->insertTab(1, TabComplementar, QStringLiteral("Dados Complementares"));
    connect(BtnCopiaIsbn, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(DBISBN->text().trimmed()); });

    // Stock box.
    auto* est = new QWidget(ficha());
    est->setObjectName(QStringLiteral("BoxEstoque"));
    auto* el = new QHBoxLayout(est);
    LblDisponivel = new QLabel(QStringLiteral("0"), est);
    LblDisponivel->setObjectName(QStringLiteral("LblDisponivel"));
    ChkIncluirEst = new QCheckBox(QStringLiteral("Incluir"), est);
    ChkIncluirEst->setObjectName(QStringLiteral("ChkIncluirEst"));
    EdtQtdeEst = new QSpinBox(est);
    EdtQtdeEst->setObjectName(QStringLiteral("EdtQtdeEst"));
    // A negative quantity lets Confirmar lower the stock.
    EdtQtdeEst->setRange(-999, 999);
    EdtLocalEst = catalog::forms::lineEdit(est, "EdtLocalEst", 40);
    el->addWidget(new QLabel(QStringLiteral("Estoque  Disponível:"), est));
    el->addWidget(LblDisponivel);
    el->addWidget(ChkIncluirEst);
    el->addWidget(EdtQtdeEst);
    el->addWidget(new QLabel(QStringLiteral("Local"), est));
    el->addWidget(EdtLocalEst);
    el->addStretch();
    fichaLayout()->addRow(est);
    auto* bar = new QHBoxLayout;
    LblDisp = new QLabel(est);
    LblDisp->setObjectName(QStringLiteral("LblDisp"));
    LblLocal = new QLabel(est);
    LblLocal->setObjectName(QStringLiteral("LblLocal"));
    bar->addWidget(new QLabel(QStringLiteral("Disp:"), ficha()));
    bar->addWidget(LblDisp);
    bar->addWidget(new QLabel(QStringLiteral("Local:"), ficha()));
    bar->addWidget(LblLocal);
    bar->addStretch();
    fichaLayout()->addRow(bar);
    // Typing in the status code switches the used-product label, tab and stock box on or off.
    connect(DBStatCd, &QLineEdit::textChanged, this, [this](const QString&) { refreshUsedView(); });
}

// Runs its setup only on the first show. The sync button also needs one fixed user name. The
// catalogue total is shown only when the form is in neither the include-only nor the alter-only
// mode.
void TFrmCatalogo::showEvent(QShowEvent* e) {
    if (!m_opened) {
        m_opened = true;
        PrepareOnlineCatalog(m_ctx);
        core::TDM dm(m_ctx);
        const bool rawe = dm.ChecaSincRawe();
        BtnRevisar->setVisible(rawe);
        BtnSincronizar->setVisible(rawe && m_ctx.session().vUsuario == QLatin1String("DASKER"));
        if (!SoIncluir && !SoAlterar) {
            LblCatalogo->setText(QStringLiteral("Catálogo Geral:"));
            LblTotal->setText(QStringLiteral("Qtde: ") + thousands(OnlineCatalogTotal(m_ctx)));
            LblCatalogo->show();
            LblTotal->show();
        }
    }
    catalog::TFrmCadLv::showEvent(e);
}

// Return or Enter in the three search boxes runs the search and is swallowed, moving focus to the
// grid when there are results. Everything else, including a synopsis focus loss after its size
// refresh, goes on to the base filter.
bool TFrmCatalogo::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && (obj == EdtPesquisa || obj == EdtTit || obj == EdtAutor)) {
            BtnFiltrarClick();
            if (!table()->isEmpty()) GrdManutencao->view()->setFocus();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && obj == MemoSinopse) refreshSynopsisSize();
    return catalog::TFrmCadLv::eventFilter(obj, e);
}

CatalogFilter TFrmCatalogo::filter() const {
    CatalogFilter f;
    f.code = EdtPesquisa->text();
    f.title = EdtTit->text();
    f.author = EdtAutor->text();
    f.publisher = EdtEdit->text();
    f.subject = EdtEspec->text();
    f.stock = CatalogFilter::Stock(SitEstoque->currentIndex());
    f.cadastro = CatalogFilter::Register(SitCadastro->currentIndex());
    f.condicao = CatalogFilter::Condition(SitCondicao->currentIndex());
    f.situacao = CatalogFilter::Active(Situacao->currentIndex());
    f.naoSincronizados = ChkNaoSinc->isChecked();
    return f;
}

// The wait cursor is restored before any exception from the search is rethrown, so the cursor
// never stays busy.
void TFrmCatalogo::BtnFiltrarClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    report::RowSet rows;
    try {
        rows = SearchOnlineCatalog(m_ctx, filter());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    LblQtde->setText(QStringLiteral("Total: ") + thousands(rows.rowCount()));
    showSearchResult(rows, QStringLiteral("Não existem produtos com estes critérios"));
}

// Clears the text boxes and the condition and status combos. The stock and register combos and
// ChkNaoSinc keep their values.
void TFrmCatalogo::BtnLimparClick() {
    clearSearchResult();
    for (QLineEdit* e : {EdtPesquisa, EdtTit, EdtAutor, EdtEdit, EdtEspec}) e->clear();
    LblEditora->setText(QStringLiteral("Todas as editoras"));
    LblEspec->setText(QStringLiteral("Todas as especialidades"));
    SitCondicao->setCurrentIndex(0);
    Situacao->setCurrentIndex(0);
    EdtPesquisa->setFocus();
}

void TFrmCatalogo::showCatalogRow(const CatalogRow& r) {
    EdtIdioma->setText(r.idioma);
    // An invalid date is shown as the minimum date, which displays blank.
    EdtDtLcto->setDate(r.dtlcto.isValid() ? r.dtlcto : EdtDtLcto->minimumDate());
    EdtLargura->setValue(r.largura);
    EdtAltura->setValue(r.altura);
    EdtLombada->setValue(r.lombada);
    MemoSinopse->setPlainText(r.sinopse);
    (r.ativo ? RbAtivo : RbInativo)->setChecked(true);
    refreshSynopsisSize();
}

// ativo is true unless the inactive option is checked, so a record with neither option checked
// counts as active. The image link comes from LinkImg.
CatalogRow TFrmCatalogo::catalogRow() const {
    CatalogRow r;
    r.idioma = EdtIdioma->text().trimmed();
    r.dtlcto = EdtDtLcto->date() == EdtDtLcto->minimumDate() ? QDate() : EdtDtLcto->date();
    r.largura = EdtLargura->value();
    r.altura = EdtAltura->value();
    r.lombada = EdtLombada->value();
    r.sinopse = MemoSinopse->toPlainText();
    r.ativo = !RbInativo->isChecked();
    r.linkImg = LinkImg;
    return r;
}

void TFrmCatalogo::refreshSynopsisSize() {
    // Counts UTF-16 units of the synopsis, e.g. 1234 shows "Tamanho: 1.234".
    LblTamanho->setText(QStringLiteral("Tamanho: ") + thousands(int(MemoSinopse->toPlainText().size())));
}

// The used-product label, the conservation tab and the stock box all follow IsUsedStatus on the
// current status code.
void TFrmCatalogo::refreshUsedView() {
    const bool used = catalog::IsUsedStatus(DBStatCd->text());
    LblUsado->setText(used ? QStringLiteral("Produto Usado") : QStringLiteral("Produto Novo"));
    LblUsado->setVisible(used);
    PgFicha->setTabVisible(PgFicha->indexOf(TabUsados), used);
    if (QWidget* box = findChild<QWidget*>(QStringLiteral("BoxEstoque"))) box->setVisible(used);
}

// Reads only the session's branch. Without a row the quantity shows 0 and the place is empty, as
// for a new product passed an empty code. The include check box, quantity and place are reset
// every time.
void TFrmCatalogo::MostraEstoque(const QString& nbook) {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT disp, disp_ff, locest FROM estoque WHERE nbook = :n AND filial = :f"));
    q.bind(QStringLiteral(":n"), nbook).bind(QStringLiteral(":f"), m_ctx.session().vFilial).exec();
    const bool found = q.next();
    const QString disp = QString::number(found ? q.toInt(QStringLiteral("disp")) : 0);
    LblDisponivel->setText(disp);
    LblDisp->setText(disp);
    LblLocal->setText(found ? q.str(QStringLiteral("locest")).trimmed() : QString());
    q.finish();
    ChkIncluirEst->setChecked(false);
    EdtQtdeEst->setValue(0);
    EdtLocalEst->clear();
}

bool TFrmCatalogo::Incluir() {
    // A non-empty result list means the searched product already exists, so including it again is
    // refused.
    if (!table()->isEmpty()) {
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Produto já cadastrado"));
        return false;
    }
    // A code box text that is already some product's barcode (in either ISBN form) is not included again.
    if (!EdtPesquisa->text().trimmed().isEmpty()) {
        if (const auto m = catalog::ExisteProd(m_ctx.db(), QStringLiteral("isbn1"), EdtPesquisa->text().trimmed())) {
            core::showMessage(this, core::MsgIcon::Warning, catalog::forms::kAtencao, catalog::DuplicateMessage(*m));
            return false;
        }
    }
    if (!catalog::TFrmCadLv::Incluir()) return false;
    showCatalogRow(CatalogRow());
    MostraEstoque(QString());
    refreshUsedView();
    // When the search text looks like an ISBN it is copied into the ISBN field, which then lets
    // the cover lookup below run.
    if (core::IsPlausibleIsbn(EdtPesquisa->text())) DBISBN->setText(EdtPesquisa->text().trimmed());
    LinkImg.clear();
    m_cover = QImage();
    Capa->clear();
    LblTam->setText(QStringLiteral("Imagem:"));
    if (core::IsPlausibleIsbn(DBISBN->text())) findCover(QString());
    DBISBN->setFocus();
    return true;
}

void TFrmCatalogo::BtnUsadoClick() {
    // The model's code is read from the selected row before the base call. The used copy starts
    // from that model's catalogue row, made active.
    const int row = currentRow();
    const QString model = row >= 0 ? table()->rows().value(row, QStringLiteral("nbook")).toString().trimmed() : QString();
    catalog::TFrmCadLv::BtnUsadoClick();
    if (!isEditing()) return;
    CatalogRow r = model.isEmpty() ? CatalogRow() : ReadCatalogRow(m_ctx, model);
    r.ativo = true;
    showCatalogRow(r);
    MostraEstoque(QString());
    refreshUsedView();
    LinkImg.clear();
    if (core::IsPlausibleIsbn(DBISBN->text())) findCover(QString());
}

bool TFrmCatalogo::Alterar() {
    // Only after the base form enters edit mode are the catalogue row, branch stock, used view and
    // cover (from the stored link) loaded.
    if (!catalog::TFrmCadLv::Alterar()) return false;
    const QString nbook = DBCod->text().trimmed();
    const CatalogRow cat = ReadCatalogRow(m_ctx, nbook);
    showCatalogRow(cat);
    MostraEstoque(nbook);
    refreshUsedView();
    findCover(cat.linkImg);
    return true;
}

void TFrmCatalogo::Visualizar() {
    catalog::TFrmCadLv::Visualizar();
    // With no row selected there is nothing to load into the added widgets.
    if (currentRow() < 0) return;
    const QString nbook = DBCod->text().trimmed();
    showCatalogRow(ReadCatalogRow(m_ctx, nbook));
    MostraEstoque(nbook);
    refreshUsedView();
}

bool TFrmCatalogo::Excluir() {
    if (!catalog::TFrmCadLv::Excluir()) return false;
    // Runs the search again so the list drops the deleted product.
    BtnFiltrarClick();
    return true;
}

// A zero sale price stops the confirm on the register tab. A zero list price takes the sale price,
// e.g. 0 with a sale price of 25 becomes 25. A non-used product gets both portal flags checked.
bool TFrmCatalogo::Confirmar() {
    if (!isEditing()) return catalog::TFrmCadLv::Confirmar();
    if (DBSellPr->value().isZero()) {
        PgFicha->setCurrentWidget(TabCadastro);
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("O Preço de Venda é obrigatório"));
        DBSellPr->setFocus();
        return false;
    }
    // A list price left at 0 takes the sale price; a new product's price and data are the register's own.
    if (DBList->value().isZero()) DBList->setValue(DBSellPr->value());
    if (!catalog::IsUsedStatus(DBStatCd->text())) {
        ChkFlagPr->setChecked(true);
        ChkFlagDados->setChecked(true);
    }
    // The catalogue row and the stock inputs are read before the base confirm runs.
    CatalogRow row = catalogRow();
    const int quantity = ChkIncluirEst->isChecked() ? EdtQtdeEst->value() : 0;
    const QString local = ChkIncluirEst->isChecked() ? EdtLocalEst->text().trimmed() : QString();
    // The product, its catalogue row and its portal marks are written together.
    db::Transaction tx(m_ctx.db());
    if (!catalog::TFrmCadLv::Confirmar()) return false;
    // The code comes from vNbook after the base confirm, so a product whose code was left to be
    // generated gets its final code here.
    const QString nbook = vNbook;
    WriteCatalogRow(m_ctx, nbook, row);
    core::TDM dm(m_ctx);
    core::UpdateMarketplaceStock(m_ctx, nbook, DBEdit->text().trimmed(), 7, dm.ChecaSincRawe());
    tx.commit();
    // The temporary cover file is removed only after the commit.
    ApagaArqImg();
    // The stock adjustment runs outside the transaction. If it fails, the product stays saved, a
    // warning is shown and the confirm still returns true.
    if (quantity != 0 || !local.isEmpty()) {
        try {
            stock::StockAdjustment(m_ctx).AdjustFromQuantity(nbook, quantity, local);
        } catch (const std::exception& ex) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                              QStringLiteral("O produto foi gravado, mas o ajuste de estoque falhou:\r") + QString::fromUtf8(ex.what()));
        }
    }
    return true;
}

}  // namespace zc::web

namespace zc::web {

// The cover key joins the image host setting, the installation code from base, and the ISBN,
// status and product code fields. The code is left empty while the field holds the kGerar
// placeholder.
CoverKey TFrmCatalogo::coverKey() const {
    CoverKey k;
    k.host = catalog::ReadWebCatalogSettings(m_ctx).imgHost;
    k.installation = m_ctx.db().scalar(QStringLiteral("SELECT codigo FROM base")).toString().trimmed();
    k.isbn = DBISBN->text().trimmed();
    k.statcd = DBStatCd->text().trimmed();
    k.nbook = DBCod->text().trimmed() == catalog::kGerar ? QString() : DBCod->text().trimmed();
    return k;
}

void TFrmCatalogo::findCover(const QString& given) {
    LinkImg = CoverLink(coverKey(), given);
    MostraImg();
}

// Starts from a cleared cover and builds a default link from the key when none is set. On success
// LinkImg takes the link that was actually found; on failure it is cleared.
void TFrmCatalogo::MostraImg() {
    LblTam->setStyleSheet(QString());
    Capa->clear();
    m_cover = QImage();
    const CoverKey k = coverKey();
    if (LinkImg.isEmpty()) LinkImg = CoverLink(k);
    net::HttpClient http;
    QString found;
    if (std::optional<QImage> img = FetchCatalogCover(http, k, LinkImg, &found)) {
        LinkImg = found;
        m_cover = *img;
        AjustaImg();
        return;
    }
    LblTam->setText(QStringLiteral("Imagem:"));
    LinkImg.clear();
}

// Sides over 800 are scaled to StoredCoverSize and stored. Sides over 300 wide or 400 tall are
// stored as they are. Anything smaller is shown directly. For example, 1200 x 900 is scaled, 500 x
// 350 is stored unscaled and 280 x 390 is shown as is.
void TFrmCatalogo::AjustaImg() {
    if (m_cover.isNull()) return;
    const auto sizeText = [](QSize s) { return QStringLiteral("Tam: %1 x %2 px").arg(s.width()).arg(s.height()); };
    LblTam->setText(sizeText(m_cover.size()));
    LblTam->setStyleSheet(QString());
    const QString file = QDir(m_ctx.session().Dirdados).filePath(CoverFileName(coverKey()));
    const QSize s = m_cover.size();
    bool store = false;
    if (s.width() > 800 || s.height() > 800) {
        const QSize stored = StoredCoverSize(s);
        m_cover = m_cover.scaled(stored, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        store = true;
    } else if (s.width() > 300 || s.height() > 400) {
        store = true;
    }
    if (!store) {
        Capa->setPixmap(QPixmap::fromImage(m_cover));
        return;
    }
    // A stored cover shows its stored size in red, is saved as JPG in the data folder, and is
    // displayed scaled to ShownCoverSize.
    LblTam->setText(sizeText(m_cover.size()));
    LblTam->setStyleSheet(QStringLiteral("color: red"));
    m_cover.save(file, "JPG");
    const QSize shown = ShownCoverSize(m_cover.size());
    Capa->setPixmap(QPixmap::fromImage(m_cover.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// The file name is built from the current key, the same way AjustaImg builds it, so it must run
// while the fields still hold that record.
void TFrmCatalogo::ApagaArqImg() {
    const QString file = QDir(m_ctx.session().Dirdados).filePath(CoverFileName(coverKey()));
    if (QFile::exists(file)) QFile::remove(file);
}

void TFrmCatalogo::Cancelar() {
    // Removes the cover file before the base cancel, while the fields still hold the cancelled
    // record.
    ApagaArqImg();
    catalog::TFrmCadLv::Cancelar();
}

}  // namespace zc::web

namespace zc::web {

void TFrmCatalogo::BtnPlanilhaClick() {
    if (table()->isEmpty()) return;
    const QString path = askSheetFile ? askSheetFile() : QString();
    if (path.isEmpty()) return;
    // The rows in the order the list shows them (a clicked column title sorts it).
    QList<int> order;
    // Maps each visible row to its source row, so the sheet follows the sort shown on screen.
    for (int v = 0; v < GrdManutencao->visibleRowCount(); ++v) order << GrdManutencao->sourceRowAt(v);
    QString error;
    // The wait cursor is restored before a thrown error goes on, and then the result is reported
    // as success or as the error text.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = WriteCatalogSheet(m_ctx, GrdManutencao->rows(), order, false, path, &error);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (ok) core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), QStringLiteral("Planilha gerada com sucesso."));
    else core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Erro"), QStringLiteral("Não foi possível gravar o arquivo.\r") + error);
}

}  // namespace zc::web
