/*
 * Builds three small register screens on one shared base that adds a Filtrar button,
 * Enter-to-filter in the search box and a pick mode to the generic page-control form. Each screen
 * passes the base a RegisterTableDef (table, key, sort order, optional column list and row
 * condition), lays out its record fields, binds each field to a column and hides the buttons it
 * does not offer. Before saving, the shelf screen maps the typed text back to the listed shelf
 * spelling, and it refuses to delete a speciality that products still use. The publisher screen
 * saves only the marketplace name and, inside one transaction, renames the catalogue entries that
 * carry the publisher's name.
 */
#include "web/forms/UsedBookRegisters.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "platform/db/Transaction.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace zc::web {

namespace {

// Creates a line edit owned by parent, with the given object name and input capped at maxLength
// characters.
QLineEdit* textField(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

// Shows the wait cursor while the object lives and restores the previous cursor when it leaves
// scope, including on an early return or an exception.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Condition grades are keyed and sorted by ordem, with descricao as the name column; no column
// list is set.
core::RegisterTableDef conservDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("conservacao");
    d.keyColumns = {QStringLiteral("ordem")};
    d.orderBy = QStringLiteral("ordem");
    d.nameColumn = QStringLiteral("descricao");
    return d;
}

// Specialities are keyed and sorted by their code, and the list shows code, name and shelf.
core::RegisterTableDef especDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("espec");
    d.keyColumns = {QStringLiteral("codigo")};
    d.columns = {QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("estante")};
    d.orderBy = QStringLiteral("codigo");
    return d;
}

// The publishers of products with stock in any branch.
core::RegisterTableDef editorasDef() {
    core::RegisterTableDef d;
    d.table = QStringLiteral("cliforn");
    d.keyColumns = {QStringLiteral("codigo")};
    d.columns = {QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("nome_ev")};
    d.orderBy = QStringLiteral("nome_ev, nome");
    // Keeps only suppliers (tipo 'F') whose code is the publisher of at least one product with
    // available stock above zero; rows sort by marketplace name first and then by name.
    d.condition = QStringLiteral(
        "tipo = 'F' AND codigo IN (SELECT DISTINCT lv.publisher FROM estoque est "
        "INNER JOIN livros lv ON est.nbook = lv.nbook WHERE est.disp > 0)");
    return d;
}

}  // namespace

// The base receives a RegisterTable built on the application database from def; the Filtrar button
// is then appended to the base's search row.
UsedBookRegister::UsedBookRegister(core::AppContext& ctx, core::RegisterTableDef def, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), std::move(def)), parent) {
    BtnFiltrar = new QPushButton(QStringLiteral("&Filtrar"), Painel);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    m_searchRow->addWidget(BtnFiltrar);
    connect(BtnFiltrar, &QPushButton::clicked, this, [this] { BtnFiltrarClick(); });
}

// Does nothing when there is no table. Otherwise it applies the search text as the name filter,
// reloads, lets the base refresh through listReloaded, and selects row 0, or -1 when the reload
// returned no rows.
void UsedBookRegister::BtnFiltrarClick() {
    if (!Tabela()) return;
    Tabela()->setNameFilter(EdtPesquisa->text());
    Tabela()->reload();
    listReloaded();
    setCurrentRow(Tabela()->isEmpty() ? -1 : 0);
}

// DefinirBotoes(false) runs first, and the listed edit buttons are then hidden, so only Selecionar
// and Sair remain, laid out in that order.
void UsedBookRegister::AtivaSelecao() {
    DefinirBotoes(false);
    for (QToolButton* b : {BtnIncluir, BtnAlterar, BtnVisualizar, BtnExcluir, BtnCancelar2}) b->hide();
    BtnSair->show();
    BtnSelecionar->show();
    arrangeButtons({BtnSelecionar, BtnSair});
}

void UsedBookRegister::showEvent(QShowEvent* e) {
    core::TFrmManPageControl::showEvent(e);
    // Focus is set after the base showEvent so that the search box takes typing as soon as the
    // screen appears.
    EdtPesquisa->setFocus();
}

bool UsedBookRegister::eventFilter(QObject* obj, QEvent* e) {
    // Return or Enter in the search box runs the filter and is consumed by returning true, so the
    // base never sees that key; every other event goes to the base filter.
    if (obj == EdtPesquisa && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            BtnFiltrarClick();
            return true;
        }
    }
    return core::TFrmManPageControl::eventFilter(obj, e);
}

// ---- Condition grades ----

TFrmConserv::TFrmConserv(core::AppContext& ctx, QWidget* parent) : UsedBookRegister(ctx, conservDef(), parent) {
    setObjectName(QStringLiteral("FrmConserv"));
    setWindowTitle(QStringLiteral("Cadastro de Conservação de Usados"));
    setGridColumns({report::col(QStringLiteral("ordem"), QStringLiteral("Ordem"), 44),
                    report::col(QStringLiteral("descricao"), QStringLiteral("Descrição"), 474)});
    // Visualizar is hidden; the order spin box accepts 0 to 99999, and the description accepts up
    // to 50 characters.
    BtnVisualizar->hide();
    QWidget* f = ficha();
    DBOrdem = new QSpinBox(f);
    DBOrdem->setObjectName(QStringLiteral("DBOrdem"));
    DBOrdem->setRange(0, 99999);
    fichaLayout()->addRow(QStringLiteral("Ordem"), DBOrdem);
    DBDescricao = textField(f, "DBDescricao", 50);
    fichaLayout()->addRow(QStringLiteral("Descrição"), DBDescricao);
    bindField(QStringLiteral("ordem"), DBOrdem);
    bindField(QStringLiteral("descricao"), DBDescricao);
}

// ---- Specialities and their shelves ----

const QStringList& TFrmEstantes::Shelves() {
    // The marketplace's shelf names, stored exactly as the marketplace lists them.
    static const QStringList list = [] {
        // The list is built once, on the first call, and reused after that; most entries keep a
        // trailing blank as part of their stored spelling, and a few have none.
        QStringList l;
        for (const char* s :
             {"Administração ", "Agricultura ", "Antropologia ", "Arqueologia ", "Arquitetura ", "Artes ",
              "Artesanato ", "Astronomia ", "Auto ajuda ", "Biografias ", "Biologia ", "Botânica ", "Brasil ",
              "Ciência Política ", "Ciências Exatas ", "Cinema ", "Coleções ", "Comportamento ", "Comunicação ",
              "Contabilidade ", "Contos ", "Crítica Literária ", "Culinária ", "Decoração ", "Dicionários ",
              "Didáticos ", "Direito ", "Documentos ", "Ecologia ", "Economia ", "Enciclopédias ", "Engenharia ",
              "Ensino de Idiomas ", "Esoterismo ", "Esportes ", "Ficção Científica ", "Filosofia ", "Folclore ",
              "Fotografia ", "Genealogia ", "Geografia", "Gibis", "Guerra ", "História do Brasil ",
              "História Geral ", "Hobbies ", "Humor ", "Infantojuvenis ", "Informática ", "Jogos ", "Jornais ",
              "Linguística ", "Literatura Brasileira ", "Literatura Estrangeira ", "Livros Raros ", "Manuscritos ",
              "Medicina ", "Moda ", "Música ", "Outros Assuntos", "Pecuária ", "Pedagogia ", "Pintura ", "Poesia ",
              "Psicologia ", "Religião ", "Revistas", "Saúde ", "Sexualidade", "Sociologia ", "Teatro ", "Turismo"})
            l << QString::fromUtf8(s);
        return l;
    }();
    return list;
}

TFrmEstantes::TFrmEstantes(core::AppContext& ctx, QWidget* parent) : UsedBookRegister(ctx, especDef(), parent) {
    setObjectName(QStringLiteral("FrmEstantes"));
    setWindowTitle(QStringLiteral("Cadastro de Especialidades/Estantes"));
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 50),
                    report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 250),
                    report::col(QStringLiteral("estante"), QStringLiteral("Estante"), 200)});
    // On this screen existing specialities can only be changed: include, delete, view and the
    // filter button are all hidden.
    BtnIncluir->hide();
    BtnExcluir->hide();
    BtnVisualizar->hide();
    BtnFiltrar->hide();
    QWidget* f = ficha();
    // The code takes at most 3 characters and the name at most 45.
    DBCodigo = textField(f, "DBCodigo", 3);
    fichaLayout()->addRow(QStringLiteral("Código"), DBCodigo);
    DBNome = textField(f, "DBNome", 45);
    fichaLayout()->addRow(QStringLiteral("Nome"), DBNome);
    DBEstante = new QComboBox(f);
    DBEstante->setObjectName(QStringLiteral("DBEstante"));
    // The box is editable, but NoInsert keeps typed text out of the item list; the popup completer
    // ignores case, so typing part of a shelf name narrows the choices.
    DBEstante->setEditable(true);
    DBEstante->setInsertPolicy(QComboBox::NoInsert);
    DBEstante->addItems(Shelves());
    DBEstante->completer()->setCompletionMode(QCompleter::PopupCompletion);
    DBEstante->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    fichaLayout()->addRow(QStringLiteral("Estante"), DBEstante);
    bindField(QStringLiteral("codigo"), DBCodigo);
    bindField(QStringLiteral("nome"), DBNome);
    bindField(QStringLiteral("estante"), DBEstante);
}

QVariantMap TFrmEstantes::collectValues() const {
    // The box shows a stored shelf without its trailing blank; the listed spelling is stored.
    QVariantMap v = UsedBookRegister::collectValues();
    // The typed text is trimmed and compared, ignoring case, with each listed shelf also trimmed;
    // typing "artes" matches "Artes ", and "Artes " is stored. Text that matches no listed shelf
    // keeps the value the base collected.
    const QString typed = DBEstante->currentText().trimmed();
    for (const QString& s : Shelves())
        if (s.trimmed().compare(typed, Qt::CaseInsensitive) == 0) {
            v.insert(QStringLiteral("estante"), s);
            break;
        }
    return v;
}

bool TFrmEstantes::Excluir() {
    // With no table or no current row, the check is skipped and the base Excluir decides.
    if (Tabela() && currentRow() >= 0) {
        const QString code = Tabela()->keyOf(currentRow()).value(QStringLiteral("codigo")).toString();
        // Counts the products that name the code in any of their three subject columns; a single
        // match shows the warning and returns false without deleting.
        const int inUse = m_ctx.db()
                              .scalar(QStringLiteral("SELECT COUNT(nbook) FROM livros WHERE subj1 = :c OR "
                                                     "subj2 = :c OR subj3 = :c"),
                                      {{QStringLiteral(":c"), code}})
                              .toInt();
        if (inUse > 0) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção:"),
                              QStringLiteral("Esta especialidade está em uso. Não é possível excluí-la"));
            return false;
        }
    }
    return UsedBookRegister::Excluir();
}

// ---- Publisher names for the marketplace ----

TFrmEditoras_EV::TFrmEditoras_EV(core::AppContext& ctx, QWidget* parent)
    : UsedBookRegister(ctx, editorasDef(), parent) {
    setObjectName(QStringLiteral("FrmEditoras_EV"));
    setWindowTitle(QStringLiteral("Cadastro de Editoras - Estante Virtual"));
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 60),
                    report::col(QStringLiteral("nome"), QStringLiteral("Nome"), 389),
                    report::col(QStringLiteral("nome_ev"), QStringLiteral("Nome Estante Virtual"), 200)});
    // Here the marketplace name is the only thing changed: include, delete, view and the filter
    // button are hidden.
    BtnIncluir->hide();
    BtnExcluir->hide();
    BtnVisualizar->hide();
    BtnFiltrar->hide();
    QWidget* f = ficha();
    // The code takes at most 8 characters, the name 70 and the marketplace name 30; the "..."
    // button sits beside the marketplace field on the same row.
    DBCodigo = textField(f, "DBCodigo", 8);
    fichaLayout()->addRow(QStringLiteral("Código"), DBCodigo);
    DBNome = textField(f, "DBNome", 70);
    fichaLayout()->addRow(QStringLiteral("Nome"), DBNome);
    DBNome_EV = textField(f, "DBNome_EV", 30);
    DBNome_EV->setToolTip(QStringLiteral("Digite o nome para Estante Virtual"));
    BtnCopiaNome = new QPushButton(QStringLiteral("..."), f);
    BtnCopiaNome->setObjectName(QStringLiteral("BtnCopiaNome"));
    BtnCopiaNome->setToolTip(QStringLiteral("Copiar Nome da Editora"));
    auto* row = new QHBoxLayout;
    row->addWidget(DBNome_EV);
    row->addWidget(BtnCopiaNome);
    fichaLayout()->addRow(QStringLiteral("Nome Estante Virtual"), row);
    bindField(QStringLiteral("codigo"), DBCodigo);
    bindField(QStringLiteral("nome"), DBNome);
    bindField(QStringLiteral("nome_ev"), DBNome_EV);
    connect(BtnCopiaNome, &QPushButton::clicked, this, [this] { BtnCopiaNomeClick(); });
}

bool TFrmEditoras_EV::Alterar() {
    // When the base refuses to enter edit mode, the fields keep their state and the method returns
    // false.
    if (!UsedBookRegister::Alterar()) return false;
    // Code and name are shown, never edited here.
    DBCodigo->setReadOnly(true);
    DBNome->setReadOnly(true);
    // Focus goes straight to the only field that collectValues saves.
    DBNome_EV->setFocus();
    return true;
}

void TFrmEditoras_EV::showEvent(QShowEvent* e) {
    {
        // On every show, the list is reloaded and the first row, if any, is selected under a wait
        // cursor; the inner block restores the cursor before the base showEvent moves focus to the
        // search box.
        WaitCursor wait;
        Tabela()->reload();
        listReloaded();
        setCurrentRow(Tabela()->isEmpty() ? -1 : 0);
    }
    UsedBookRegister::showEvent(e);
}

void TFrmEditoras_EV::BtnCopiaNomeClick() {
    // Copies only while editing, and cuts the text to the field's limit: a 70-character name gives
    // its first 30 characters.
    if (isEditing()) DBNome_EV->setText(DBNome->text().left(DBNome_EV->maxLength()));
}

QVariantMap TFrmEditoras_EV::collectValues() const {
    // Only the marketplace name is written; code and name stay as they are.
    return {{QStringLiteral("nome_ev"), DBNome_EV->text()}};
}

bool TFrmEditoras_EV::Confirmar() {
    // Outside edit mode, confirming is left entirely to the base.
    if (!isEditing()) return UsedBookRegister::Confirmar();
    // The name is matched later exactly as shown, while the new marketplace name is trimmed.
    const QString nome = DBNome->text();
    const QString nomeEv = DBNome_EV->text().trimmed();
    WaitCursor wait;
    // The name and the catalogue entries change together or not at all.
    db::Transaction tx(m_ctx.db());
    // When the base save fails, the method returns before commit, so the transaction is never
    // committed.
    if (!UsedBookRegister::Confirmar()) return false;
    // Entries are renamed only when the marketplace name is not blank and differs from the trimmed
    // publisher name: a name "Editora X " with marketplace name "Editora X" updates nothing. The
    // WHERE clause uses the untrimmed name.
    if (!nomeEv.isEmpty() && nomeEv != nome.trimmed())
        m_ctx.db().execute(QStringLiteral("UPDATE cad_ev SET editora = :novo WHERE editora = :nome"),
                           {{QStringLiteral(":novo"), nomeEv}, {QStringLiteral(":nome"), nome}});
    // The commit comes only after both the register save and the catalogue update; an exception
    // from execute skips it.
    tx.commit();
    return true;
}

}  // namespace zc::web
