/*
 * Builds the two-page register form on top of TFrmManutencao: a list page with the button bar, an
 * upper-case search box and the grid, and a record page whose header names the running operation.
 * Each button calls an overriding operation that switches pages around the base class's work.
 * Incluir and Alterar show the record page and fall back to the list when the base refuses,
 * Confirmar and Cancelar return to the list, and Visualizar fills the editors read-only.
 * DefinirBotoes turns on pick mode, where a double-click or Enter in the search box selects a row
 * and closes the dialog instead of editing it.
 */
#include "core/forms/FrmManPageControl.h"

#include "core/forms/FrmPerg.h"
#include "core/widgets/ButtonImages.h"
#include "core/widgets/QueryGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::core {

TFrmManPageControl::TFrmManPageControl(AppContext& ctx, std::unique_ptr<RegisterTable> tabela, QWidget* parent)
    : TFrmManutencao(ctx, std::move(tabela), parent) {
    resize(553, 347);
    PageControl = new QStackedWidget(this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(PageControl);

    // List page.
    TbsLista = new QWidget;
    Painel = new QWidget(TbsLista);
    BtnIncluir = makeButton("BtnIncluir", "&Incluir", "Inclusão de dados", 3);
    BtnAlterar = makeButton("BtnAlterar", "&Alterar", "Alteração de dados", 8);
    BtnExcluir = makeButton("BtnExcluir", "&Excluir", "Exclusão de dados", 1);
    BtnVisualizar = makeButton("BtnVisualizar", "&Visualizar", "Visualização de dados", 4);
    BtnSair = makeButton("BtnSair", "&Sair", "Volta para o menu principal", 2);
    BtnSelecionar = makeButton("BtnSelecionar", "S&elecionar", "Seleciona ítem", 9);
    BtnCancelar2 = makeButton("BtnCancelar2", "&Cancelar", "Cancela seleção", 10);
    BtnSelecionar->hide();
    BtnCancelar2->hide();
    m_buttonsLayout = new QHBoxLayout;
    // BtnSelecionar and BtnCancelar2 are placed now but stay hidden until DefinirBotoes shows
    // them.
    arrangeButtons({BtnIncluir, BtnAlterar, BtnExcluir, BtnVisualizar, BtnSair, BtnSelecionar, BtnCancelar2});
    LblPesquisa = new QLabel(QStringLiteral("Pesquisa:"), Painel);
    EdtPesquisa = new QLineEdit(Painel);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setToolTip(QStringLiteral("Digite o texto para pesquisa"));
    EdtPesquisa->setMinimumWidth(333);
    // The filter lets Enter in the search box act like a double-click on the grid (see
    // eventFilter).
    EdtPesquisa->installEventFilter(this);
    m_searchRow = new QHBoxLayout;
    m_searchRow->addWidget(LblPesquisa);
    m_searchRow->addWidget(EdtPesquisa);
    m_searchRow->addStretch();
    auto* painelLay = new QVBoxLayout(Painel);
    painelLay->addLayout(m_buttonsLayout);
    painelLay->addLayout(m_searchRow);
    GrdManutencao = new QueryGrid(TbsLista);
    GrdManutencao->setSearchVisible(false);
    GrdManutencao->view()->setToolTip(QStringLiteral("Selecione o ítem ou dê um clique duplo para Alterar"));
    GrdManutencao->view()->setSortingEnabled(false);  // the register's order; the name search walks it
    auto* listLay = new QVBoxLayout(TbsLista);
    listLay->addWidget(Painel);
    listLay->addWidget(GrdManutencao, 1);
    PageControl->addWidget(TbsLista);

    // Record page.
    TbsFicha = new QWidget;
    BtnProcesso = new QToolButton(TbsFicha);
    BtnProcesso->setAutoRaise(true);
    setButtonTag(BtnProcesso, 3);
    LblProcesso = new QLabel(QStringLiteral("Processo"), TbsFicha);
    QFont f = LblProcesso->font();
    f.setBold(true);
    f.setPixelSize(16);
    LblProcesso->setFont(f);
    auto* head = new QHBoxLayout;
    head->addWidget(BtnProcesso);
    head->addWidget(LblProcesso, 1);
    m_ficha = new QWidget(TbsFicha);
    m_fichaLayout = new QFormLayout(m_ficha);
    Panel2 = new QWidget(TbsFicha);
    BtnConfirmar = new QPushButton(QStringLiteral("OK"), Panel2);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    BtnConfirmar->setToolTip(QStringLiteral("Confirma os dados digitados"));
    setButtonTag(BtnConfirmar, 9);
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), Panel2);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setToolTip(QStringLiteral("Cancela os dados digitados"));
    setButtonTag(BtnCancelar, 10);
    for (QPushButton* b : {BtnConfirmar, BtnCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(89);
    }
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->addStretch();
    bottom->addWidget(BtnConfirmar);
    bottom->addWidget(BtnCancelar);
    bottom->addStretch();
    auto* fichaLay = new QVBoxLayout(TbsFicha);
    fichaLay->addLayout(head);
    fichaLay->addWidget(m_ficha, 1);
    fichaLay->addWidget(Panel2);
    PageControl->addWidget(TbsFicha);

    connect(BtnIncluir, &QToolButton::clicked, this, [this] { Incluir(); });
    connect(BtnAlterar, &QToolButton::clicked, this, [this] { Alterar(); });
    connect(BtnExcluir, &QToolButton::clicked, this, [this] { Excluir(); });
    connect(BtnVisualizar, &QToolButton::clicked, this, [this] { Visualizar(); });
    connect(BtnSair, &QToolButton::clicked, this, [this] { Sair(); });
    connect(BtnCancelar2, &QToolButton::clicked, this, [this] { Sair(); });
    connect(BtnSelecionar, &QToolButton::clicked, this, [this] { Selecionar(); });
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { Cancelar(); });
    // textEdited fires only for typing, not for setText, so rewriting the text here does not call
    // this handler again.
    connect(EdtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The box takes capitals only.
        const QString up = t.toUpper();
        if (up != t) {
            // setText moves the cursor to the end, so the position is saved and restored to keep
            // typing in place.
            const int pos = EdtPesquisa->cursorPosition();
            EdtPesquisa->setText(up);
            EdtPesquisa->setCursorPosition(pos);
        }
        EdtPesquisaChange(up);
    });
    connect(GrdManutencao, &QueryGrid::activated, this, [this](int) { GrdManutencaoDblClick(); });

    // The base constructor has already read the table; this fills the grid. Inside a constructor
    // this call reaches this class's listReloaded, not a descendant's. A form without a table
    // shows an empty grid and is refused by setVisible.
    if (isUsable()) listReloaded();
    showList();
}

QToolButton* TFrmManPageControl::makeButton(const QString& name, const QString& caption, const QString& hint, int tag) {
    auto* b = new QToolButton(Painel);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(81, 49);
    setButtonTag(b, tag);
    return b;
}

void TFrmManPageControl::arrangeButtons(const std::vector<QToolButton*>& order) {
    while (m_buttonsLayout->count() > 0) delete m_buttonsLayout->takeAt(0);
    for (QToolButton* b : order) m_buttonsLayout->addWidget(b);
    m_buttonsLayout->addStretch();
}

void TFrmManPageControl::setGridColumns(std::vector<report::ReportColumn> columns) { GrdManutencao->setColumns(std::move(columns)); }

void TFrmManPageControl::listReloaded() {
    if (!m_tabela) return;
    // The grid takes the table's rows as they are now, so every re-read by the base class must
    // pass through here to keep grid row numbers equal to table row numbers.
    GrdManutencao->setRows(m_tabela->rows());
}

// The grid's selection, not m_current, is the row every base-class operation works on.
int TFrmManPageControl::currentRow() const { return GrdManutencao->currentRow(); }

void TFrmManPageControl::setCurrentRow(int row) {
    // m_current is kept even for -1, but the grid is moved only to a real row; an empty list keeps
    // whatever the grid shows.
    m_current = row;
    if (row >= 0) GrdManutencao->setCurrentRow(row);
}

bool TFrmManPageControl::onRecordPage() const { return PageControl->currentWidget() == TbsFicha; }

void TFrmManPageControl::showList() {
    PageControl->setCurrentWidget(TbsLista);
    // Undoes what Visualizar changed: the Cancelar button hidden and the editors locked.
    BtnCancelar->setVisible(true);
    setEditorsReadOnly(false);
}

void TFrmManPageControl::showRecord(QToolButton* from, const QString& process) {
    PageControl->setCurrentWidget(TbsFicha);
    // The header repeats the icon of the button that started the operation.
    BtnProcesso->setIcon(from->icon());
    LblProcesso->setText(process);
}

bool TFrmManPageControl::Incluir() {
    // The record page is shown before the base class fills the editors; when it refuses or throws,
    // the list comes back. An exception is passed on only after that.
    PageControl->setCurrentWidget(TbsFicha);
    bool ok = false;
    try {
        ok = TFrmManutencao::Incluir();
    } catch (...) {
        showList();
        throw;
    }
    if (!ok) {
        showList();
        return false;
    }
    showRecord(BtnIncluir, QStringLiteral("Inclusão de Dados"));
    // With a null start, focus goes to the first field of the record page.
    focusNextField(m_ficha, nullptr);
    return true;
}

bool TFrmManPageControl::Alterar() {
    // Unlike Incluir, a failure here never leaves this method as an exception; the base class has
    // already reloaded and relocated the list when the row could not be read.
    PageControl->setCurrentWidget(TbsFicha);
    bool ok = false;
    try {
        ok = TFrmManutencao::Alterar();
    } catch (...) {
        ok = false;  // its message was shown; the list page stays
    }
    if (!ok) {
        showList();
        return false;
    }
    showRecord(BtnAlterar, QStringLiteral("Alteração de Dados"));
    return true;
}

void TFrmManPageControl::Visualizar() {
    if (!m_tabela || currentRow() < 0) return;
    // The row is read again by its key; when it is gone, the values last read for the list are
    // shown instead. The state stays Browse, so nothing can be posted.
    std::optional<QVariantMap> row = m_tabela->fetch(m_tabela->keyOf(currentRow()));
    loadEditors(row ? *row : currentRecord());
    setEditorsReadOnly(true);
    showRecord(BtnVisualizar, QStringLiteral("Visualização"));
    // With Cancelar hidden, Escape on this page only returns to the list (see keyPressEvent).
    BtnCancelar->setVisible(false);
}

bool TFrmManPageControl::Confirmar() {
    // A false result means validation failed; the record page stays open with the first bad field
    // focused.
    if (!TFrmManutencao::Confirmar()) return false;  // a database error propagates with the page in edit
    showList();
    return true;
}

void TFrmManPageControl::Cancelar() {
    TFrmManutencao::Cancelar();
    showList();
}

void TFrmManPageControl::Selecionar() {
    if (currentRow() < 0) return;  // nothing to choose in an empty list
    m_selected = currentRecord();
    Selecionado = true;
    // accept() ends exec() with Accepted; the caller reads Selecionado and selectedRecord()
    // afterwards.
    accept();
}

void TFrmManPageControl::DefinirBotoes(bool abIncluir) {
    m_pickMode = true;
    // The buttons for changing, deleting, viewing and leaving are hidden; BtnCancelar2 closes the
    // form like Sair, leaving Selecionado false.
    for (QToolButton* b : {BtnAlterar, BtnExcluir, BtnVisualizar, BtnSair}) b->hide();
    BtnSelecionar->show();
    BtnCancelar2->show();
    BtnIncluir->setEnabled(abIncluir);
}

void TFrmManPageControl::EdtPesquisaChange(const QString& text) {
    // An empty text keeps the current row, so clearing the box does not jump to the top.
    if (!m_tabela || text.isEmpty()) return;
    const QString nameCol = m_tabela->definition().nameColumn;
    const report::RowSet& rows = m_tabela->rows();
    // Rows are walked in the grid's visible order and mapped back to table rows. With names ALFA,
    // SANTOS and SAO PAULO, typing SA stops at SANTOS, the first match shown.
    for (int v = 0; v < GrdManutencao->visibleRowCount(); ++v) {
        const int r = GrdManutencao->sourceRowAt(v);
        if (rows.value(r, nameCol).toString().startsWith(text, Qt::CaseInsensitive)) {
            setCurrentRow(r);
            return;
        }
    }
}

void TFrmManPageControl::GrdManutencaoDblClick() {
    // In pick mode a double-click chooses the row; otherwise it opens it for change.
    if (m_pickMode) Selecionar();
    else Alterar();
}

bool TFrmManPageControl::eventFilter(QObject* obj, QEvent* e) {
    if (obj == EdtPesquisa && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            GrdManutencaoDblClick();
            // Returning true consumes the key, so Enter does not also reach the dialog's default
            // button.
            return true;
        }
    }
    return TFrmManutencao::eventFilter(obj, e);
}

void TFrmManPageControl::keyPressEvent(QKeyEvent* e) {
    // Escape on the record page is the Cancelar button; on the list it closes the form.
    if (e->key() == Qt::Key_Escape && onRecordPage()) {
        // After Incluir or Alterar, Cancelar is visible and the edit is dropped. After Visualizar,
        // it is hidden and the page only goes back to the list.
        if (!BtnCancelar->isHidden() || isEditing()) Cancelar();
        else showList();
        return;
    }
    // On the list page, Escape goes to the dialog's own handling, which closes the form.
    TFrmManutencao::keyPressEvent(e);
}

}  // namespace zc::core
