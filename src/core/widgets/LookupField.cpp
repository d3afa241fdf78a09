/*
 * A code edit, a search button and a name label, tied to one table of the connection. A typed code
 * goes through normalized, and setCode stores it. lookup then reads the code's name under the
 * fixed condition plus the extra filter, updates the label and emits valid. The search button and
 * F2 both open LookupSearchDialog, which reads the field's definition, whereClause and
 * whereParams. The dialog hands back a code that is committed through setCode.
 */
#include "core/widgets/LookupField.h"

#include "core/widgets/LookupSearchDialog.h"
#include "core/widgets/SqlIdentifier.h"
#include "platform/db/Query.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zc::core {

LookupField::LookupField(db::Connection& conn, LookupDef def, QWidget* parent)
    : QWidget(parent), m_conn(conn), m_def(std::move(def)), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)),
      m_nameLabel(new QLabel(this)) {
    checkedIdentifier(m_def.table);
    checkedIdentifier(m_def.codeColumn);
    checkedIdentifier(m_def.nameColumn);
    // The edit allows room beyond the code width: a width of 6 allows 14 characters, and a width
    // of 0 or less counts as 1.
    m_edit->setMaxLength(std::max(m_def.codeWidth, 1) + 8);
    m_edit->setMaximumWidth(90);
    // Lets eventFilter catch F2 in the code edit.
    m_edit->installEventFilter(this);
    m_button->setText(QStringLiteral("..."));
    m_button->setToolTip(QStringLiteral("Pesquisar (F2)"));
    // Clicking the button leaves the focus in the code edit.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_nameLabel->setMinimumWidth(200);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_edit);
    lay->addWidget(m_button);
    lay->addWidget(m_nameLabel, 1);
    // Focusing the field focuses the code edit.
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::editingFinished, this, &LookupField::commitTyped);
    connect(m_button, &QToolButton::clicked, this, [this] { search(); });
}

// A field closed while its code edit has the focus: the edit's focus-out comes while the base class is
// being destroyed, so it must no longer reach this field's commit or filter.
LookupField::~LookupField()
{
    m_edit->removeEventFilter(this);
    disconnect(m_edit, nullptr, this, nullptr);
}

QString LookupField::normalized(const QString& typed) const {
    QString c = typed.trimmed().toUpper();
    // With zeroPad and width 6, " 12 " becomes "000012". "a1" becomes "A1" without padding, and
    // codes already at or over the width are left as they are.
    if (m_def.zeroPad && !c.isEmpty() && c.size() < m_def.codeWidth) {
        bool digits = true;
        for (QChar ch : c) digits = digits && ch.isDigit();
        if (digits) c = c.rightJustified(m_def.codeWidth, QLatin1Char('0'));
    }
    return c;
}

QString LookupField::whereClause() const {
    QStringList parts;
    // Each part is wrapped so that an OR inside one cannot spread into the other.
    if (!m_def.condition.isEmpty()) parts << QStringLiteral("(%1)").arg(m_def.condition);
    if (!m_filter.isEmpty()) parts << QStringLiteral("(%1)").arg(m_filter);
    return parts.join(QStringLiteral(" AND "));
}

db::Params LookupField::whereParams() const {
    db::Params p = m_def.params;
    // The definition's values come first, then the filter's.
    p.insert(p.end(), m_filterParams.begin(), m_filterParams.end());
    return p;
}

void LookupField::setFilter(const QString& condition, const db::Params& params) {
    m_filter = condition;
    m_filterParams = params;
    // The committed code is looked up again so its name and validity follow the new filter;
    // changed is not emitted.
    if (!m_code.isEmpty()) lookup();
}

void LookupField::commitTyped() {
    const QString c = normalized(m_edit->text());
    // With "000012" committed and "12" typed, the code matches but the text differs, so setCode
    // still runs to rewrite the edit.
    if (c == m_code && m_edit->text() == c) return;  // nothing new: no second round trip
    setCode(c);
}

void LookupField::setCode(const QString& code) {
    const QString c = normalized(code);
    const bool changedCode = c != m_code;
    m_code = c;
    m_edit->setText(c);
    lookup();
    // changed is emitted after lookup, so listeners already see the new name and validity.
    if (changedCode) emit changed(m_code);
}

void LookupField::refresh() { lookup(); }

void LookupField::lookup() {
    m_name.clear();
    m_valid = false;
    // An empty code skips the query and ends with an empty label and valid(false).
    if (!m_code.isEmpty()) {
        const QString where = whereClause();
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :lk_code%4")
                                .arg(m_def.nameColumn, m_def.table, m_def.codeColumn,
                                     where.isEmpty() ? QString() : QStringLiteral(" AND ") + where);
        db::Query q(m_conn, sql);
        q.bind(QStringLiteral(":lk_code"), m_code).bind(whereParams()).exec();
        // Only the first row found is used.
        if (q.next()) {
            m_valid = true;
            m_name = q.value(0).toString().trimmed();
        }
    }
    m_nameLabel->setText(m_valid || m_code.isEmpty() ? m_name : QStringLiteral("Código não encontrado"));
    m_nameLabel->setStyleSheet(m_valid || m_code.isEmpty() ? QString() : QStringLiteral("color: #c00000;"));
    emit valid(m_valid);
}

bool LookupField::search() {
    LookupSearchDialog dlg(m_conn, *this, this);
    // The typed text seeds the search only when it did not find a record, so a known code opens
    // the unfiltered list.
    dlg.setSearchText(m_valid ? QString() : m_edit->text().trimmed());
    // Cancel, or a chosen row without a code, leaves the field unchanged.
    if (dlg.exec() != QDialog::Accepted || dlg.chosenCode().isEmpty()) return false;
    setCode(dlg.chosenCode());
    return true;
}

bool LookupField::eventFilter(QObject* obj, QEvent* e) {
    if (obj == m_edit && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        search();
        // The key is consumed, so the edit never sees F2.
        return true;
    }
    return QWidget::eventFilter(obj, e);
}

}  // namespace zc::core
