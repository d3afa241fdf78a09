/*
 * Maintains school lists of products. The list page filters stored lists by school, number, series
 * and the active flag. The record page edits one list's header and a working copy of its lines
 * (m_lines), with running totals (m_totals), until SaveList writes them. Incluir or Alterar fill
 * the record page and switch to it. Product search, IncluirItem, AlterarItem, ExcluirItem and
 * Desconto update m_lines and m_totals together and call changed() to enable Gravar. Deleted lines
 * stay in m_lines marked "E", and m_shown maps grid rows back to m_lines indices.
 */
#include "schools/forms/FrmLista.h"

#include "catalog/forms/FrmPesqTit.h"
#include "core/AppContext.h"
#include "core/OperationCodes.h"
#include "core/ProductSearch.h"
#include "core/ServerClock.h"
#include "core/UserMessageError.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "core/widgets/QueryGrid.h"
#include "schools/forms/FrmAltLista.h"
#include "schools/forms/FrmDescLista.h"
#include "schools/forms/SchoolListOutput.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace zc::schools {

namespace {

// Auto-default is turned off so that Return, which several line edits bind to their own actions,
// does not also press a dialog default button.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// A maxLength of 0 or less leaves the editor's own limit in place.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}


}  // namespace

TFrmLista::TFrmLista(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmLista"));
    setWindowTitle(QStringLiteral("Listas"));
    resize(900, 600);
    // m_espec depends only on whether the base observation text starts with '6'. It controls the
    // Espec grid column, whether DBEspec is visible, and whether SUBJ1 is saved.
    m_espec = core::ReadBaseObs(ctx.db()).startsWith(QLatin1Char('6'));
    auto* root = new QVBoxLayout(this);
    PageControl = new QStackedWidget(this);
    PageControl->addWidget(buildListPage());
    PageControl->addWidget(buildRecordPage());
    root->addWidget(PageControl);
    // The branch's institution code, when present, preselects the school filter and becomes the
    // default institution for new lists.
    const QString inst = ctx.db()
                             .scalar(QStringLiteral("SELECT instituicao FROM empresa WHERE filial = :f"),
                                     {{QStringLiteral(":f"), ctx.session().vFilial}})
                             .toString()
                             .trimmed();
    if (!inst.isEmpty()) EdtEscola->setCode(inst);
}

QWidget* TFrmLista::buildListPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TbsLista"));
    auto* v = new QVBoxLayout(page);
    auto* filtro = new QGridLayout;
    EdtEscola = new core::PartyLookup(m_ctx.db(), QStringLiteral("C"), page);
    EdtEscola->setObjectName(QStringLiteral("EdtEscola"));
    EdtEscola->setFilter(QStringLiteral("tipo_cli = 'I'"));
    EdtEscola->searchButton()->setText(QStringLiteral("&F"));
    EdtLista = lineEdit(page, "EdtLista");
    EdtSerie = lineEdit(page, "EdtSerie", 30);
    ChkAtivas = new QCheckBox(QStringLiteral("Listas Ativas"), page);
    ChkAtivas->setObjectName(QStringLiteral("ChkAtivas"));
    ChkAtivas->setChecked(true);
    BtnFiltrar = button(page, "BtnFiltrar", QStringLiteral("&Filtrar"));
    filtro->addWidget(new QLabel(QStringLiteral("Escola:"), page), 0, 0);
    filtro->addWidget(EdtEscola, 0, 1, 1, 3);
    filtro->addWidget(new QLabel(QStringLiteral("#Lista:"), page), 1, 0);
    filtro->addWidget(EdtLista, 1, 1);
    filtro->addWidget(new QLabel(QString::fromUtf8("Ano/Série:"), page), 1, 2);
    filtro->addWidget(EdtSerie, 1, 3);
    filtro->addWidget(ChkAtivas, 1, 4);
    filtro->addWidget(BtnFiltrar, 1, 5);
    v->addLayout(filtro);
    GrdListas = new core::QueryGrid(page);
    GrdListas->setObjectName(QStringLiteral("GrdListas"));
    GrdListas->setSearchVisible(false);
    std::vector<report::ReportColumn> cols{report::col(QStringLiteral("nped"), QStringLiteral("#Lista"), 60).integer(),
                                           report::col(QStringLiteral("nome"), QString::fromUtf8("Nome da Instituição"), m_espec ? 280 : 0),
                                           report::col(QStringLiteral("serie"), QString::fromUtf8("Ano/Série"), 200),
                                           report::col(QStringLiteral("vlped"), QStringLiteral("Valor"), 90).money()};
    if (m_espec) cols.push_back(report::col(QStringLiteral("subj1"), QStringLiteral("Espec"), 50));
    GrdListas->setColumns(cols);
    v->addWidget(GrdListas, 1);
    auto* bar = new QHBoxLayout;
    BtnIncluir = button(page, "BtnIncluir", QStringLiteral("&Incluir"));
    BtnAlterar = button(page, "BtnAlterar", QStringLiteral("&Alterar"));
    BtnExcluir = button(page, "BtnExcluir", QStringLiteral("&Excluir"));
    BtnAtualizar = button(page, "BtnAtualizar", QStringLiteral("Atualizar &$"));
    BtnAtualizar->setToolTip(QString::fromUtf8("Atualização de Preços"));
    BtnPlanilha = button(page, "BtnPlanilha", QStringLiteral("&Planilha"));
    BtnImprimirTodas = button(page, "BtnImprimirTodas", QStringLiteral("Im&primir"));
    BtnImportar = button(page, "BtnImportar", QStringLiteral("I&mportar"));
    BtnImportar->setToolTip(QStringLiteral("Importa planilha com Lista Escolar"));
    BtnSair = button(page, "BtnSair", QStringLiteral("&Sair"));
    for (QPushButton* b : {BtnIncluir, BtnAlterar, BtnExcluir, BtnAtualizar, BtnPlanilha, BtnImprimirTodas, BtnImportar}) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(BtnSair);
    v->addLayout(bar);

    connect(BtnFiltrar, &QPushButton::clicked, this, &TFrmLista::Filtrar);
    connect(EdtLista, &QLineEdit::returnPressed, this, &TFrmLista::Filtrar);
    connect(EdtSerie, &QLineEdit::returnPressed, this, &TFrmLista::Filtrar);
    // Typing a series also positions the list on the first school name starting with the text.
    connect(EdtSerie, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Only the first match is selected. When no name matches, the current row stays where it
        // was.
        const report::RowSet& rows = GrdListas->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, QStringLiteral("nome")).toString().startsWith(text, Qt::CaseInsensitive)) {
                GrdListas->setCurrentRow(r);
                return;
            }
    });
    connect(BtnIncluir, &QPushButton::clicked, this, &TFrmLista::Incluir);
    connect(BtnAlterar, &QPushButton::clicked, this, &TFrmLista::Alterar);
    connect(GrdListas, &core::QueryGrid::activated, this, [this] { Alterar(); });
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmLista::Excluir);
    connect(BtnAtualizar, &QPushButton::clicked, this, &TFrmLista::AtualizarPrecos);
    connect(BtnImprimirTodas, &QPushButton::clicked, this, [this] { PrintSchoolLists(m_ctx, *this); });
    connect(BtnPlanilha, &QPushButton::clicked, this, [this] { ExportSchoolSheet(m_ctx, *this); });
    // After a successful import the grid is refiltered and its first row opened for editing. Which
    // list that is depends on the current filter.
    connect(BtnImportar, &QPushButton::clicked, this, [this] {
        if (ImportSchoolList(m_ctx, *this)) {
            Filtrar();
            if (GrdListas->rows().rowCount() > 0) {
                GrdListas->setCurrentRow(0);
                Alterar();
            }
        }
    });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget* TFrmLista::buildRecordPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TbsFicha"));
    auto* v = new QVBoxLayout(page);
    LblProcesso = new QLabel(page);
    LblProcesso->setObjectName(QStringLiteral("LblProcesso"));
    v->addWidget(LblProcesso);
    auto* head = new QGridLayout;
    DBInstituicao = new core::PartyLookup(m_ctx.db(), QStringLiteral("C"), page);
    DBInstituicao->setObjectName(QStringLiteral("DBInstituicao"));
    DBInstituicao->setFilter(QStringLiteral("tipo_cli = 'I'"));
    DBInstituicao->searchButton()->setText(QStringLiteral("&I"));
    DBSerie = lineEdit(page, "DBSerie", 30);
    ChkAtiva = new QCheckBox(QStringLiteral("Lista Ativa"), page);
    ChkAtiva->setObjectName(QStringLiteral("ChkAtiva"));
    ChkAtualPr = new QCheckBox(QString::fromUtf8("Atualização manual dos Preços"), page);
    ChkAtualPr->setObjectName(QStringLiteral("ChkAtualPr"));
    DBEspec = new core::CodeTableLookup(m_ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), page);
    DBEspec->setObjectName(QStringLiteral("DBEspec"));
    DBEspec->searchButton()->setText(QStringLiteral("&E"));
    DBEspec->setVisible(m_espec);
    LblNPed = new QLabel(page);
    LblNPed->setObjectName(QStringLiteral("LblNPed"));
    LblData = new QLabel(page);
    LblData->setObjectName(QStringLiteral("LblData"));
    LblUsuario = new QLabel(page);
    LblUsuario->setObjectName(QStringLiteral("LblUsuario"));
    head->addWidget(new QLabel(QString::fromUtf8("Instituição:"), page), 0, 0);
    head->addWidget(DBInstituicao, 0, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("#Lista:"), page), 0, 4);
    head->addWidget(LblNPed, 0, 5);
    head->addWidget(new QLabel(QString::fromUtf8("Ano/Série:"), page), 1, 0);
    head->addWidget(DBSerie, 1, 1);
    head->addWidget(ChkAtiva, 1, 2);
    head->addWidget(ChkAtualPr, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("Data:"), page), 1, 4);
    head->addWidget(LblData, 1, 5);
    head->addWidget(DBEspec, 2, 1, 1, 3);
    head->addWidget(new QLabel(QString::fromUtf8("Usuário:"), page), 2, 4);
    head->addWidget(LblUsuario, 2, 5);
    v->addLayout(head);

    auto* entry = new QGridLayout;
    EdtCod = lineEdit(page, "EdtCod", 13);
    EdtAutor = lineEdit(page, "EdtAutor");
    EdtTitulo = lineEdit(page, "EdtTitulo");
    RbInicio = new QRadioButton(QString::fromUtf8("Início"), page);
    RbInicio->setObjectName(QStringLiteral("RbInicio"));
    RbInicio->setChecked(true);
    RbPalavras = new QRadioButton(QStringLiteral("Palavra(s) chave(s)"), page);
    RbPalavras->setObjectName(QStringLiteral("RbPalavras"));
    BtnPesquisa = button(page, "BtnPesquisa", QStringLiteral("..."));
    EdtQtde = lineEdit(page, "EdtQtde");
    EdtDesc = lineEdit(page, "EdtDesc");
    EdtPrUnit = lineEdit(page, "EdtPrUnit");
    BtnIncluirItem = button(page, "BtnIncluirItem", QStringLiteral("&Incluir"));
    entry->addWidget(new QLabel(QString::fromUtf8("Código/ISBN"), page), 0, 0);
    entry->addWidget(new QLabel(QStringLiteral("Autor"), page), 0, 1);
    entry->addWidget(new QLabel(QString::fromUtf8("Título"), page), 0, 2);
    entry->addWidget(new QLabel(QStringLiteral("Qtde"), page), 0, 5);
    entry->addWidget(new QLabel(QStringLiteral("Desc%"), page), 0, 6);
    entry->addWidget(new QLabel(QString::fromUtf8("Pr Unitário"), page), 0, 7);
    entry->addWidget(EdtCod, 1, 0);
    entry->addWidget(EdtAutor, 1, 1);
    entry->addWidget(EdtTitulo, 1, 2);
    entry->addWidget(BtnPesquisa, 1, 3);
    auto* modo = new QVBoxLayout;
    modo->addWidget(RbInicio);
    modo->addWidget(RbPalavras);
    entry->addLayout(modo, 1, 4);
    entry->addWidget(EdtQtde, 1, 5);
    entry->addWidget(EdtDesc, 1, 6);
    entry->addWidget(EdtPrUnit, 1, 7);
    entry->addWidget(BtnIncluirItem, 1, 8);
    v->addLayout(entry);

    GrdItens = new core::QueryGrid(page);
    GrdItens->setObjectName(QStringLiteral("GrdItens"));
    GrdItens->setSearchVisible(false);
    GrdItens->setColumns({report::col(QStringLiteral("nbook"), QString::fromUtf8("Código"), 60),
                          report::col(QStringLiteral("shortn"), QStringLiteral("Ed"), 60),
                          report::col(QStringLiteral("titulo"), QString::fromUtf8("Título")),
                          report::col(QStringLiteral("qtde"), QStringLiteral("Qtde"), 50).integer(),
                          report::col(QStringLiteral("prlista"), QStringLiteral("Pr Lista"), 80).money(),
                          report::col(QStringLiteral("descto"), QStringLiteral("Desc"), 60).number(2),
                          report::col(QStringLiteral("valor"), QStringLiteral("Valor"), 80).money()});
    v->addWidget(GrdItens, 1);
    auto* totals = new QHBoxLayout;
    LblTotal = new QLabel(page);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    LblQtde = new QLabel(page);
    LblQtde->setObjectName(QStringLiteral("LblQtde"));
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Qtde:"), page));
    totals->addWidget(LblQtde);
    totals->addWidget(new QLabel(QStringLiteral("Total:"), page));
    totals->addWidget(LblTotal);
    v->addLayout(totals);
    MemObs = new QPlainTextEdit(page);
    MemObs->setObjectName(QStringLiteral("MemObs"));
    MemObs->setMaximumHeight(70);
    v->addWidget(new QLabel(QStringLiteral("Obs:"), page));
    v->addWidget(MemObs);
    auto* bar = new QHBoxLayout;
    BtnAlterarItem = button(page, "BtnAlterarItem", QStringLiteral("&Alterar"));
    BtnExcluirItem = button(page, "BtnExcluirItem", QStringLiteral("E&xcluir"));
    BtnDesconto = button(page, "BtnDesconto", QStringLiteral("&Desconto"));
    BtnImprimir = button(page, "BtnImprimir", QStringLiteral("Imprimi&r"));
    BtnGravar = button(page, "BtnGravar", QStringLiteral("&Gravar"));
    BtnCancelar = button(page, "BtnCancelar", QStringLiteral("&Sair"));
    for (QPushButton* b : {BtnAlterarItem, BtnExcluirItem, BtnDesconto, BtnImprimir}) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(BtnGravar);
    bar->addWidget(BtnCancelar);
    v->addLayout(bar);

    // Return in the search fields runs the product search. Return in the quantity, discount and
    // price fields adds the item.
    for (QLineEdit* e : {EdtCod, EdtAutor, EdtTitulo}) connect(e, &QLineEdit::returnPressed, this, &TFrmLista::PesquisaProduto);
    connect(BtnPesquisa, &QPushButton::clicked, this, &TFrmLista::PesquisaProduto);
    for (QLineEdit* e : {EdtQtde, EdtDesc, EdtPrUnit}) connect(e, &QLineEdit::returnPressed, this, &TFrmLista::IncluirItem);
    connect(BtnIncluirItem, &QPushButton::clicked, this, &TFrmLista::IncluirItem);
    connect(BtnAlterarItem, &QPushButton::clicked, this, &TFrmLista::AlterarItem);
    connect(GrdItens, &core::QueryGrid::activated, this, [this] { AlterarItem(); });
    connect(BtnExcluirItem, &QPushButton::clicked, this, &TFrmLista::ExcluirItem);
    connect(BtnDesconto, &QPushButton::clicked, this, &TFrmLista::Desconto);
    connect(BtnImprimir, &QPushButton::clicked, this, [this] {
        PrintSchoolList(m_ctx, *this, m_nped, DBInstituicao->name(), DBSerie->text(), m_lines, m_totals, MemObs->toPlainText());
    });
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmLista::Gravar);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmLista::Cancelar);
    connect(DBSerie, &QLineEdit::textEdited, this, &TFrmLista::changed);
    // textChanged also fires when Incluir or loadCurrent set the text programmatically. The focus
    // check counts only typing by the user as a change.
    connect(MemObs, &QPlainTextEdit::textChanged, this, [this] {
        if (MemObs->hasFocus()) changed();
    });
    connect(ChkAtiva, &QCheckBox::clicked, this, &TFrmLista::changed);
    connect(ChkAtualPr, &QCheckBox::clicked, this, &TFrmLista::changed);
    // Lookup changes fired while the list page is still current, as during Incluir or loadCurrent,
    // do not enable Gravar.
    connect(DBEspec, &core::LookupField::changed, this, [this] {
        if (onRecordPage()) changed();
    });
    return page;
}

bool TFrmLista::onRecordPage() const { return PageControl->currentIndex() == 1; }

// The first show fills the list grid. Later shows keep the current filter result.
void TFrmLista::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_filtered) {
        m_filtered = true;
        Filtrar();
    }
}

// Escape and the window close button also come through here, so the working copy is always dropped
// on close.
void TFrmLista::reject() {
    // Closing drops the working copy like "&Sair".
    m_lines.clear();
    QDialog::reject();
}

// The wait cursor stays up for the query and the grid refill. The first row is selected so that
// Alterar and Excluir have a target.
void TFrmLista::Filtrar() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ListFilter f;
    f.numero = EdtLista->text();
    f.escola = EdtEscola->code();
    f.serie = EdtSerie->text();
    f.ativas = ChkAtivas->isChecked();
    GrdListas->setRows(FilterLists(m_ctx.db(), f));
    if (GrdListas->rows().rowCount() > 0) GrdListas->setCurrentRow(0);
    QApplication::restoreOverrideCursor();
}

// Returns 0 when no row is selected. Callers treat any value of 0 or less as "nothing to do".
int TFrmLista::currentListNumber() const {
    const int r = GrdListas->currentRow();
    return r < 0 ? 0 : GrdListas->rows().value(r, QStringLiteral("nped")).toInt();
}

// m_nped 0 and the "GERAR" label mark a new list. SaveList returns the number it assigns. The
// institution is preset from the school filter when one is set. Gravar stays disabled until the
// first edit, because setting up the page calls clear and setCode, which do not count as edits.
bool TFrmLista::Incluir() {
    LblProcesso->setText(QString::fromUtf8("Inclusão de Dados"));
    m_nped = 0;
    m_dtped = m_ctx.clock().pegaData();
    m_lines.clear();
    m_nint = 0;
    LblUsuario->setText(m_ctx.session().vUsuario);
    LblData->setText(m_dtped.toString(QStringLiteral("dd/MM/yy")));
    LblNPed->setText(QStringLiteral("GERAR"));
    DBSerie->clear();
    MemObs->clear();
    DBEspec->clear();
    ChkAtualPr->setChecked(false);
    ChkAtiva->setChecked(true);
    DBInstituicao->setEnabled(true);
    PageControl->setCurrentIndex(1);
    m_totals = ListTotals();
    clearEntry();
    showLines();
    if (!EdtEscola->code().isEmpty()) {
        DBInstituicao->setCode(EdtEscola->code());
        DBSerie->setFocus();
    } else {
        DBInstituicao->clear();
        DBInstituicao->codeEdit()->setFocus();
    }
    BtnGravar->setEnabled(false);
    return true;
}

// Loads the selected list into the working copy. The line counter continues from the number of
// loaded lines, so with 5 loaded lines the next added line gets NINT 6. The institution is locked,
// because an existing list keeps its school. Gravar starts disabled.
void TFrmLista::loadCurrent() {
    const LoadedList l = LoadList(m_ctx, currentListNumber());
    m_lines = l.lines;
    m_nint = int(m_lines.size());
    m_totals = TotalsOf(m_lines);
    m_nped = l.header.NPED;
    m_dtped = l.header.DTPED;
    LblNPed->setText(QString::number(m_nped));
    DBInstituicao->setCode(l.header.CLIFORN);
    DBSerie->setText(l.header.SERIE);
    LblUsuario->setText(l.header.USUARIO);
    LblData->setText(m_dtped.toString(QStringLiteral("dd/MM/yy")));
    ChkAtualPr->setChecked(l.header.ATUALPR);
    ChkAtiva->setChecked(l.header.ATIVA);
    DBEspec->setCode(l.header.SUBJ1);
    MemObs->setPlainText(l.header.OBS);
    DBInstituicao->setEnabled(false);
    LblProcesso->setText(QString::fromUtf8("Alteração de Dados"));
    showLines();
    BtnGravar->setEnabled(false);
}

// If LoadList raises a user message, the message is shown and the grid is refiltered. The form
// then stays on the list page.
bool TFrmLista::Alterar() {
    if (currentListNumber() <= 0) return false;
    try {
        loadCurrent();
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        Filtrar();
        return false;
    }
    clearEntry();
    PageControl->setCurrentIndex(1);
    GrdItens->view()->setFocus();
    return true;
}

// Deletes the selected list after a yes/no confirmation, then refreshes the grid.
void TFrmLista::Excluir() {
    const int nped = currentListNumber();
    if (nped <= 0) return;
    if (!core::askYesNo(this, QString::fromUtf8("Atenção"), kMsgExcluirLista)) return;
    DeleteList(m_ctx.db(), nped);
    Filtrar();
}

// Updates the prices of the stored lists after confirmation. The grid is then refiltered so the
// Valor column shows the new totals.
void TFrmLista::AtualizarPrecos() {
    if (!core::askYesNo(this, QString::fromUtf8("Atenção"), kMsgAtualizar)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UpdateListPrices(m_ctx.db());
    QApplication::restoreOverrideCursor();
    Filtrar();
    core::showMessage(this, core::MsgIcon::Information, QString::fromUtf8("Atenção"), kMsgAtualizados);
}

// Forgets the last found product, so the next IncluirItem has to read the code again. The entry
// fields reset to quantity 1, discount 0 and price 0.
void TFrmLista::clearEntry() {
    m_product.reset();
    EdtCod->clear();
    EdtAutor->clear();
    EdtTitulo->clear();
    EdtQtde->setText(QStringLiteral("1"));
    EdtDesc->setText(QStringLiteral("0"));
    EdtPrUnit->setText(QStringLiteral("0"));
    RbInicio->setChecked(true);
    EdtCod->setFocus();
}

// When the search is not opened or finds nothing, the code field gets focus back. One result is
// taken directly. Several results go through the title picker, and cancelling it leaves the fields
// as typed. The chosen product's selling price becomes the suggested unit price.
void TFrmLista::PesquisaProduto() {
    core::WidgetInteraction ui(this);
    core::ProductSearchRequest req;
    req.code = EdtCod->text().trimmed();
    req.author = EdtAutor->text().trimmed();
    req.title = EdtTitulo->text().trimmed();
    req.titleWords = RbPalavras->isChecked();
    const core::ProductSearchResult r = core::SearchProducts(m_ctx, ui, req);
    if (!r.opened || r.rows.isEmpty()) {
        EdtCod->setFocus();
        return;
    }
    QString nbook;
    if (r.rows.size() == 1) {
        nbook = r.rows.first().nbook;
    } else {
        catalog::TfrmPesqTit pesq(m_ctx, r.rows, this);
        if (pesq.exec() != QDialog::Accepted || pesq.currentIndex() < 0) return;
        nbook = pesq.rows().at(pesq.currentIndex()).nbook;
    }
    m_product = ReadListProduct(m_ctx.db(), nbook);
    if (!m_product) return;
    EdtCod->setText(m_product->nbook);
    EdtAutor->setText(m_product->author);
    EdtTitulo->setText(m_product->title);
    EdtDesc->setText(QStringLiteral("0"));
    EdtPrUnit->setText(m_product->sellpr.toDisplay(2));
    EdtQtde->setFocus();
    EdtQtde->selectAll();
}

void TFrmLista::IncluirItem() {
    const Money prunit = MoneyOfText(EdtPrUnit->text());
    // Entry without a code, a title or a non-zero price is ignored without any message.
    if (EdtCod->text().trimmed().isEmpty() || EdtTitulo->text().trimmed().isEmpty() || prunit == Money()) return;
    // A code typed or changed after the last search is looked up now.
    if (!m_product || m_product->nbook != EdtCod->text().trimmed()) {
        m_product = ReadListProduct(m_ctx.db(), EdtCod->text().trimmed());
        // An unknown code falls back to the interactive search. The item is not added in that
        // call.
        if (!m_product) {
            PesquisaProduto();
            return;
        }
    }
    bool ok = false;
    const int qtde = EdtQtde->text().trimmed().toInt(&ok);
    // A non-numeric or zero quantity is refused.
    if (!ok || qtde == 0) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, QStringLiteral("Digite uma quantidade válida"));
        EdtQtde->setFocus();
        return;
    }
    // Quantities above 9999 need an explicit Yes, with No preselected.
    if (qtde > 9999) {
        core::MsgButtons b;
        b.preselected = core::MsgButton::No;
        b.icon = core::MsgIcon::Critical;
        if (core::ask(this, kAtencao, kMsgQtdeAlta, b) != core::MsgButton::Yes) return;
    }
    // The unit price may be equal to or lower than the product's selling price, never higher.
    if (prunit > m_product->sellpr) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, kMsgPrecoMaior);
        EdtPrUnit->setFocus();
        return;
    }
    // A discount that does not parse leaves desc as Money().
    Money desc;
    Money::parse(EdtDesc->text(), &desc);
    ListLine l = NewLine(m_ctx, *m_product, qtde, desc.toDouble(), prunit);
    // NINT comes from a counter that only grows. Numbers are not reused after a line is deleted.
    l.NINT = ++m_nint;
    m_lines << l;
    m_totals.add(l);
    showLines();
    // The new line is the last shown row.
    GrdItens->setCurrentRow(int(m_shown.size()) - 1);
    changed();
    clearEntry();
}

// Maps the grid row to an index in m_lines through m_shown. Returns -1 when no row is selected or
// the row is out of range.
int TFrmLista::currentLineIndex() const {
    const int r = GrdItens->currentRow();
    return r < 0 || r >= m_shown.size() ? -1 : m_shown.at(r);
}

void TFrmLista::AlterarItem() {
    const int i = currentLineIndex();
    if (i < 0) return;
    const ListLine old = m_lines.at(i);
    TFrmAltLista dlg(m_ctx, old, this);
    if (dlg.exec() != QDialog::Accepted) return;
    // The old line's values are subtracted and the edited line's values added, so the totals stay
    // in step without a full recount. The selected row is restored after the grid is rebuilt.
    m_totals.add(old, -1);
    m_lines[i] = dlg.line();
    m_totals.add(m_lines.at(i));
    const int row = GrdItens->currentRow();
    showLines();
    GrdItens->setCurrentRow(row);
    changed();
}

// Deletion is soft: the line is only marked "E" and stays in m_lines, so SaveList still receives
// it. showLines skips lines whose removed() is true. Its amounts are taken out of the totals
// first.
void TFrmLista::ExcluirItem() {
    const int i = currentLineIndex();
    if (i < 0) return;
    if (!core::askYesNo(this, kAtencao, kMsgExcluirLinha)) return;
    m_totals.add(m_lines.at(i), -1);
    m_lines[i].ST = QStringLiteral("E");
    showLines();
    changed();
}

void TFrmLista::Desconto() {
    // Nothing happens when the list-price total is zero. The dialog re-prices m_lines in place,
    // and only Total is taken back from it; TotalPrCapa is left as it was.
    if (m_totals.TotalPrCapa == Money()) return;
    TFrmDescLista dlg(m_lines, m_totals.TotalPrCapa, m_totals.Total, this);
    if (dlg.exec() != QDialog::Accepted) return;
    m_totals.Total = dlg.vTotalProd();
    showLines();
    changed();
}

// The series is saved trimmed and in upper case, and SUBJ1 is saved empty unless m_espec is set.
// On a user message from SaveList, the form stays on the record page with the working copy intact.
// On success, the saved list is reselected if the current filter still shows it.
void TFrmLista::Gravar() {
    ListHeader h;
    h.NPED = m_nped;
    h.CLIFORN = DBInstituicao->code();
    h.SERIE = DBSerie->text().trimmed().toUpper();
    h.OBS = MemObs->toPlainText();
    h.ATUALPR = ChkAtualPr->isChecked();
    h.ATIVA = ChkAtiva->isChecked();
    h.SUBJ1 = m_espec ? DBEspec->code() : QString();
    int nped = 0;
    try {
        nped = SaveList(m_ctx, h, m_lines, m_totals.Total);
    } catch (const core::UserMessageError& e) {
        core::showMessage(this, core::MsgIcon::Warning, kAtencao, e.message());
        DBInstituicao->codeEdit()->setFocus();
        return;
    }
    m_lines.clear();
    PageControl->setCurrentIndex(0);
    Filtrar();
    const report::RowSet& rows = GrdListas->rows();
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.value(r, QStringLiteral("nped")).toInt() == nped) GrdListas->setCurrentRow(r);
}

// Drops the working copy and its totals without saving.
void TFrmLista::Cancelar() {
    m_lines.clear();
    m_totals = ListTotals();
    PageControl->setCurrentIndex(0);
}

void TFrmLista::changed() { BtnGravar->setEnabled(true); }

void TFrmLista::showLines() {
    report::RowSet rows({QStringLiteral("nbook"), QStringLiteral("shortn"), QStringLiteral("titulo"), QStringLiteral("qtde"),
                         QStringLiteral("prlista"), QStringLiteral("descto"), QStringLiteral("valor")});
    m_shown.clear();
    for (int i = 0; i < m_lines.size(); ++i) {
        const ListLine& l = m_lines.at(i);
        if (l.removed()) continue;
        m_shown << i;
        rows.addRow(QVector<QVariant>{l.NBOOK, l.SHORTN, l.TITULO, l.QTDE, QVariant::fromValue(l.PRLISTA), l.DESCTO(),
                                      QVariant::fromValue(l.VALOR())});
    }
    GrdItens->setRows(rows);
    showTotals();
}

void TFrmLista::showTotals() {
    LblTotal->setText(m_totals.Total.toDisplay(2));
    // The item count is formatted with Brazilian Portuguese number formatting.
    LblQtde->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_totals.itens));
}

}  // namespace zc::schools
