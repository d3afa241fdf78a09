/*
 * Implements the register form's editing cycle over a RegisterTable, and the conversion between
 * column values and the user properties of editors. Incluir and Alterar fill the bound editors and
 * set the state to Insert or Edit. Confirmar validates, posts, then re-reads the table and locates
 * the saved row by its key; Cancelar and closing drop back to Browse. Each re-read is followed by
 * listReloaded so a descendant's list shows the new rows, and the virtual currentRow() picks the
 * row each operation acts on.
 */
#include "core/forms/FrmManutencao.h"

#include "core/AppContext.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/LookupField.h"
#include "core/widgets/Messages.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/types/Money.h"

#include <QLineEdit>
#include <QMetaProperty>

namespace zc::core {

namespace {
const QString kAtencao = QStringLiteral("Atenção");
}

QVariant editorValue(const QWidget* editor) {
    const QMetaProperty up = editor->metaObject()->userProperty();
    if (!up.isValid()) return {};
    QVariant v = up.read(editor);
    // An empty date editor reads as a null date rather than an invalid one, so it is posted as a
    // null column.
    if (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) return QVariant(QMetaType(QMetaType::QDate));
    return v;
}

void setEditorValue(QWidget* editor, const QVariant& value) {
    const QMetaProperty up = editor->metaObject()->userProperty();
    if (!up.isValid()) return;
    const QMetaType t = up.metaType();
    QVariant v;
    // The value is converted to the editor's property type before writing; Money, dates and flags
    // go through their own readers of database values.
    if (t == QMetaType::fromType<Money>()) v = QVariant::fromValue(Money::fromVariant(value));
    else if (t.id() == QMetaType::QDate) v = db::Query::toDate(value);
    else if (t.id() == QMetaType::QDateTime) v = db::Query::toDateTime(value);
    else if (t.id() == QMetaType::Bool) v = db::Query::toFlag(value);
    else if (t.id() == QMetaType::Double) v = value.toDouble();
    else if (t.id() == QMetaType::Int) v = value.toInt();
    else if (t.id() == QMetaType::QString) {
        // A null column becomes an empty string, so the editor is cleared rather than showing text
        // such as a null marker.
        QString s = value.isNull() ? QString() : value.toString();
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);  // fixed-width text columns come padded
        v = s;
    } else v = value;
    up.write(editor, v);
}

TFrmManutencao::TFrmManutencao(AppContext& ctx, std::unique_ptr<RegisterTable> tabela, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_tabela(std::move(tabela)) {
    setWindowTitle(QStringLiteral("Manutenção"));
    resize(528, 336);
    // Without a table the form keeps m_current at -1, and setVisible later refuses to show it.
    if (!m_tabela) {
        showMessage(parent, MsgIcon::Warning, kAtencao, QStringLiteral("Tabela não definida\nContate o Suporte técnico"));
        return;
    }
    m_tabela->reload();
    // The first row starts current, or -1 when the table is empty.
    m_current = m_tabela->isEmpty() ? -1 : 0;
}

TFrmManutencao::~TFrmManutencao() = default;

void TFrmManutencao::setVisible(bool visible) {
    if (visible && !isUsable()) return;  // a form without its table never opens
    QDialog::setVisible(visible);
}

void TFrmManutencao::bindField(const QString& column, QWidget* editor) { m_fields.emplace_back(column, editor); }

QWidget* TFrmManutencao::fieldEditor(const QString& column) const {
    for (const auto& [c, w] : m_fields)
        if (c.compare(column, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

void TFrmManutencao::setCurrentRow(int row) { m_current = row; }

QVariantMap TFrmManutencao::currentRecord() const {
    const int r = currentRow();
    // Values come from the rows as last read, not from a fresh fetch; an out-of-range row yields
    // an empty map.
    return (m_tabela && r >= 0 && r < m_tabela->rowCount()) ? m_tabela->rows().rowMap(r) : QVariantMap();
}

QVariantMap TFrmManutencao::collectValues() const {
    QVariantMap values;
    for (const auto& [c, w] : m_fields)
        if (w) values.insert(c, editorValue(w));
    return values;
}

void TFrmManutencao::loadEditors(const QVariantMap& row) {
    for (const auto& [c, w] : m_fields) {
        if (!w) continue;
        QVariant v;
        for (auto it = row.begin(); it != row.end(); ++it)
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) { v = it.value(); break; }
        setEditorValue(w, v);
    }
}

void TFrmManutencao::clearEditors() { loadEditors({}); }

void TFrmManutencao::setEditorsReadOnly(bool readOnly) {
    for (const auto& [c, w] : m_fields) {
        if (!w) continue;
        // Line edits become read-only, so their text can still be selected; other editors are
        // disabled.
        if (auto* le = qobject_cast<QLineEdit*>(w.data())) le->setReadOnly(readOnly);
        else w->setEnabled(!readOnly);
    }
}

bool TFrmManutencao::Incluir() {
    if (!m_tabela) return false;
    m_editKey.clear();
    clearEditors();
    setEditorsReadOnly(false);
    m_state = State::Insert;
    return true;
}

bool TFrmManutencao::Alterar() {
    if (!m_tabela) return false;
    if (m_tabela->isEmpty() || currentRow() < 0) {
        showMessage(this, MsgIcon::Warning, kAtencao, QStringLiteral("Cadastro Vazio"));
        return false;
    }
    const QVariantMap key = m_tabela->keyOf(currentRow());
    std::optional<QVariantMap> row;
    try {
        // The row is fetched again by key so the edit starts from the stored values; a database
        // error counts the same as a missing row.
        row = m_tabela->fetch(key);
    } catch (const db::DbError&) {
        row.reset();
    }
    if (!row) {  // deleted by another workstation, or unreadable
        showMessage(this, MsgIcon::Warning, kAtencao, QStringLiteral("Registro não disponível para alteração\nTente novamente mais tarde"));
        reloadAndLocate(key);
        return false;
    }
    m_editKey = key;
    loadEditors(*row);
    setEditorsReadOnly(false);
    m_state = State::Edit;
    return true;
}

bool TFrmManutencao::Excluir() {
    if (!m_tabela) return false;
    if (m_tabela->isEmpty() || currentRow() < 0) {
        showMessage(this, MsgIcon::Warning, kAtencao, QStringLiteral("Cadastro Vazio"));
        return false;
    }
    if (!askYesNo(this, kAtencao, QStringLiteral("Confirma a exclusão do registro?"))) return false;
    const QVariantMap key = m_tabela->keyOf(currentRow());
    int removed = 0;
    try {
        removed = m_tabela->remove(key);
    } catch (const db::DbError&) {
        removed = -1;
    }
    // Zero rows removed means another workstation already deleted it.
    if (removed <= 0) {
        showMessage(this, MsgIcon::Warning, kAtencao, QStringLiteral("Registro não disponível para exclusão\nTente novamente mais tarde"));
        reloadAndLocate(key);
        return false;
    }
    const int at = currentRow();
    m_tabela->reload();
    listReloaded();
    // The position is kept, clamped to the new end. Deleting index 4 of 5 rows leaves 4 rows, and
    // min(4, 3) makes index 3 current.
    setCurrentRow(m_tabela->isEmpty() ? -1 : std::min(at, m_tabela->rowCount() - 1));
    return true;
}

std::vector<TFrmManutencao::Problem> TFrmManutencao::validar() const {
    std::vector<Problem> problems;
    for (const auto& [c, w] : m_fields) {
        if (!w) continue;
        // A field is either a DateEdit or a LookupField, so it gives at most one problem: an empty
        // value is reported as required, a filled bad one as invalid.
        if (auto* d = qobject_cast<DateEdit*>(w.data()); d && !d->isValid())
            problems.push_back({d, d->isEmpty() ? QStringLiteral("'%1' é um campo de preenchimento obrigatório").arg(c)
                                                : QStringLiteral("Data inválida !!!")});
        if (auto* l = qobject_cast<LookupField*>(w.data()); l && !l->isAcceptable())
            problems.push_back({l, l->isEmpty() ? QStringLiteral("'%1' é um campo de preenchimento obrigatório").arg(c)
                                                : QStringLiteral("Código não encontrado: %1").arg(l->code())});
    }
    return problems;
}

bool TFrmManutencao::Confirmar() {
    // Outside Insert or Edit there is nothing to post, and the call counts as success.
    if (!m_tabela || !isEditing()) return true;
    const std::vector<Problem> problems = validar();
    if (!problems.empty()) {
        QStringList texts;
        for (const Problem& p : problems) texts << p.message;
        showMessage(this, MsgIcon::Warning, kAtencao, texts.join(QLatin1Char('\n')));
        if (problems.front().field) problems.front().field->setFocus();
        return false;
    }
    const QVariantMap values = collectValues();
    // When insert or update throws, the lines below are skipped, so the state stays Insert or Edit
    // with the editors as typed.
    if (m_state == State::Insert) m_tabela->insert(values);
    else m_tabela->update(m_editKey, values);
    // Locate the row by its key as saved (a changed key is the new one).
    QVariantMap key = m_state == State::Insert ? m_tabela->definition().insertDefaults : m_editKey;
    for (const QString& k : m_tabela->definition().keyColumns)
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(k, Qt::CaseInsensitive) == 0) key.insert(k, it.value());
    m_state = State::Browse;
    m_editKey.clear();
    reloadAndLocate(key);
    return true;
}

void TFrmManutencao::Cancelar() {
    // Only the state and key are reset; the editors keep their text until the next Incluir,
    // Alterar or Visualizar fills them.
    m_state = State::Browse;
    m_editKey.clear();
}

void TFrmManutencao::Visualizar() {}

void TFrmManutencao::reloadAndLocate(const QVariantMap& key) {
    m_tabela->reload();
    listReloaded();
    const int r = m_tabela->findByKey(key);
    // When the key is no longer found, the first row becomes current, or -1 when the table is
    // empty.
    setCurrentRow(r >= 0 ? r : (m_tabela->isEmpty() ? -1 : 0));
}

void TFrmManutencao::done(int r) {
    if (isEditing()) Cancelar();  // closing never saves a pending change
    QDialog::done(r);
}

}  // namespace zc::core
