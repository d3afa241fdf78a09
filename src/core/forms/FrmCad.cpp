/*
 * Defines the simple code-and-name register forms and the table definitions they open. The
 * CodeTables functions build a CodeTableDef with the table, key and visible columns, the sort
 * order, and an optional count query plus the message that refuses a deletion. The party variants
 * work on cliforn, restricted to one tipo. TFrmCad wraps a RegisterTable built from that
 * definition, binds the code and name fields, and adds a Filter button. The Filter button and
 * Enter in the search box both apply the typed text as a name filter. Excluir runs the
 * definition's count query before letting the base form delete.
 */
#include "core/forms/FrmCad.h"

#include "core/AppContext.h"
#include "core/widgets/ButtonImages.h"
#include "core/widgets/Messages.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace zc::core {

namespace CodeTables {

namespace {
// In Excluir, deleteCheckSql gets the current row's codigo bound to :codigo, and any count above
// zero refuses the deletion.
CodeTableDef codeTable(const QString& caption, const QString& table, const QString& orderBy, const QString& check,
                       const QString& message) {
    CodeTableDef d;
    d.caption = caption;
    d.table.table = table;
    d.table.keyColumns = {QStringLiteral("codigo")};
    d.table.columns = {QStringLiteral("codigo"), QStringLiteral("nome")};
    d.table.orderBy = orderBy;
    d.deleteCheckSql = check;
    d.deleteCheckMessage = message;
    return d;
}

// The key is codigo together with tipo, and new rows get tipo through insertDefaults. extra is
// appended directly to the condition, so it must begin with " AND". No delete check is set, so
// Excluir never deletes from these lists.
CodeTableDef partyList(const QString& caption, const QString& tipo, const QString& extra = {}) {
    CodeTableDef d = codeTable(caption, QStringLiteral("cliforn"), QStringLiteral("nome"), {}, {});
    d.table.keyColumns = {QStringLiteral("codigo"), QStringLiteral("tipo")};
    d.table.columns = {QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("tipo")};
    d.table.condition = QStringLiteral("tipo = :ct_tipo") + extra;
    d.table.params = {{QStringLiteral(":ct_tipo"), tipo}};
    d.table.insertDefaults = {{QStringLiteral("tipo"), tipo}};
    d.partyList = true;
    return d;
}
}  // namespace

CodeTableDef status() {
    return codeTable(QStringLiteral("Cadastro de Status"), QStringLiteral("status"), QStringLiteral("codigo"),
                     QStringLiteral("SELECT COUNT(nbook) FROM livros WHERE statcd = :codigo"),
                     QStringLiteral("Este status está em uso. Não é possível excluí-lo"));
}
CodeTableDef bancos() {
    return codeTable(QStringLiteral("Cadastro de Bancos"), QStringLiteral("bancos"), QStringLiteral("codigo"),
                     QStringLiteral("SELECT COUNT(banco) FROM movfin WHERE banco = :codigo"),
                     QStringLiteral("Há movimentação neste banco. Não é possível excluí-lo"));
}
CodeTableDef secao() {
    return codeTable(QStringLiteral("Cadastro de Seção"), QStringLiteral("secao"), QStringLiteral("codigo"),
                     QStringLiteral("SELECT COUNT(*) FROM livros WHERE cst = :codigo"),
                     QStringLiteral("Esta seção tem produtos cadastrados. Não é possível excluí-la"));
}
CodeTableDef assuntos() {
    return codeTable(QStringLiteral("Cadastro de Assuntos/Observações de Clientes"), QStringLiteral("obs_assunto"),
                     QStringLiteral("codigo"), QStringLiteral("SELECT COUNT(*) FROM obs_cli WHERE assunto = :codigo"),
                     QStringLiteral("Este assunto tem observações cadastradas. Não é possível excluí-lo"));
}
// A code counts as in use when any of the three subject columns of a product holds it.
CodeTableDef especialidades(bool orderByName) {
    return codeTable(QStringLiteral("Cadastro de Especialidades"), QStringLiteral("espec"),
                     orderByName ? QStringLiteral("nome") : QStringLiteral("codigo"),
                     QStringLiteral("SELECT COUNT(nbook) FROM livros WHERE subj1 = :codigo OR subj2 = :codigo OR subj3 = :codigo"),
                     QStringLiteral("Esta especialidade está em uso. Não é possível excluí-la"));
}
// Only parties of type "C" are counted, so a code used only by other types does not block
// deletion.
CodeTableDef tiposCliente() {
    return codeTable(QStringLiteral("Cadastro de Tipos de Clientes"), QStringLiteral("tipo_cliente"), QStringLiteral("codigo"),
                     QStringLiteral("SELECT COUNT(codigo) FROM cliforn WHERE tipo = 'C' AND tipo_cli = :codigo"),
                     QStringLiteral("Este tipo de cliente está em uso. Não é possível excluí-lo"));
}
// Restricted to clients whose tipo_cli is "I". Like the other party lists it has no delete check.
CodeTableDef escolas() {
    CodeTableDef d = partyList(QStringLiteral("Cadastro de Escolas"), QStringLiteral("C"), QStringLiteral(" AND tipo_cli = 'I'"));
    d.partyList = false;  // the school list filters on the client side like a code table
    return d;
}
CodeTableDef clientes() { return partyList(QStringLiteral("Cadastro de Clientes"), QStringLiteral("C")); }
CodeTableDef fornecedores() { return partyList(QStringLiteral("Cadastro de Fornecedores"), QStringLiteral("F")); }

}  // namespace CodeTables

TFrmCad::TFrmCad(AppContext& ctx, CodeTableDef def, QWidget* parent)
    : TFrmManPageControl(ctx, std::make_unique<RegisterTable>(ctx.db(), def.table), parent), m_def(std::move(def)) {
    setWindowTitle(m_def.caption);
    resize(563, 357);
    setGridColumns({report::col(QStringLiteral("codigo"), QStringLiteral("Código"), 80),
                    report::col(QStringLiteral("nome"), QStringLiteral("Nome"))});
    EdtCodigo = new QLineEdit(ficha());
    EdtCodigo->setObjectName(QStringLiteral("EdtCodigo"));
    EdtCodigo->setToolTip(QStringLiteral("Digite o código"));
    EdtCodigo->setMaximumWidth(64);
    EdtNome = new QLineEdit(ficha());
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setToolTip(QStringLiteral("Digite o nome"));
    EdtNome->setMinimumWidth(400);
    fichaLayout()->addRow(QStringLiteral("Código"), EdtCodigo);
    fichaLayout()->addRow(QStringLiteral("Nome"), EdtNome);
    bindField(QStringLiteral("codigo"), EdtCodigo);
    bindField(QStringLiteral("nome"), EdtNome);
    BtnConfirmar->setText(QStringLiteral("&OK"));
    BtnCancelar->setText(QStringLiteral("&Cancelar"));
    BtnSelecionar->setText(QStringLiteral("Se&lecionar"));

    BtnFiltrar = new QToolButton(Painel);
    BtnFiltrar->setObjectName(QStringLiteral("BtnFiltrar"));
    BtnFiltrar->setText(QStringLiteral("&Filtrar"));
    BtnFiltrar->setToolTip(QStringLiteral("Filtrar o cadastro utilizando o texto digitado"));
    BtnFiltrar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    BtnFiltrar->setMinimumSize(77, 25);
    setButtonTag(BtnFiltrar, 27);
    // Placed at index 2 of the search row, next to the search field.
    m_searchRow->insertWidget(2, BtnFiltrar);
    connect(BtnFiltrar, &QToolButton::clicked, this, &TFrmCad::BtnFiltrarClick);
}

void TFrmCad::showEvent(QShowEvent* e) {
    TFrmManPageControl::showEvent(e);
    // Called after the base show, so the focus it set is replaced and typing goes straight to the
    // search text.
    EdtPesquisa->setFocus();
}

bool TFrmCad::Excluir() {
    // With no current row the check is skipped and the base Excluir decides.
    if (!Tabela() || m_def.deleteCheckSql.isEmpty()) return false;  // nothing is deleted from these lists
    if (currentRow() >= 0) {
        const QVariant code = currentRecord().value(QStringLiteral("codigo"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qlonglong count = 0;
        try {
            count = m_ctx.db().scalar(m_def.deleteCheckSql, {{QStringLiteral(":codigo"), code}}).toLongLong();
        } catch (...) {
            // The wait cursor is restored on both paths, and the error is passed on unchanged.
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        if (count > 0) {
            showMessage(this, MsgIcon::Warning, QStringLiteral("Atenção:"), m_def.deleteCheckMessage);
            return false;
        }
    }
    return TFrmManPageControl::Excluir();
}

void TFrmCad::BtnFiltrarClick() {
    const QString text = EdtPesquisa->text().trimmed();
    // On code tables and the school list, an empty text is still passed to setNameFilter.
    if (text.isEmpty() && m_def.partyList) return;  // an empty text leaves the party list as it is
    Tabela()->setNameFilter(text);
    listReloaded();
    // Selects the first row, or none when the filter left the table empty.
    setCurrentRow(Tabela()->isEmpty() ? -1 : 0);
}

void TFrmCad::AtivaSelecao() {
    for (QToolButton* b : {BtnIncluir, BtnAlterar, BtnVisualizar, BtnExcluir, BtnCancelar2}) b->hide();
    BtnSair->show();
    BtnSelecionar->show();
    arrangeButtons({BtnSelecionar, BtnSair, BtnIncluir, BtnAlterar, BtnExcluir, BtnVisualizar, BtnCancelar2});
    // Double click and Enter choose, as in the other pick mode.
    DefinirBotoes(false);
    // Incluir and Cancelar2 are hidden, and Sair shown, once more after DefinirBotoes, so their
    // visibility is the same whatever DefinirBotoes sets for them.
    for (QToolButton* b : {BtnIncluir, BtnCancelar2}) b->hide();
    BtnSair->show();
}

bool TFrmCad::eventFilter(QObject* obj, QEvent* e) {
    if (obj == EdtPesquisa && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            BtnFiltrarClick();
            // Enter in the search box is consumed here, so it filters instead of reaching the
            // form's own Enter handling. All other events go to the base filter.
            return true;
        }
    }
    return TFrmManPageControl::eventFilter(obj, e);
}

}  // namespace zc::core
