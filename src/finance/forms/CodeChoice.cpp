/*
 * Builds a row of radio buttons in a button group whose ids are positions in m_values, so a
 * checked id maps straight to its stored value. choice() returns that value, as an int for boolean
 * choices and as a string otherwise. setChoice() normalises an incoming value and checks its
 * button, or clears every button when no option matches.
 */
#include "finance/forms/CodeChoice.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

namespace zc::finance {

CodeChoice::CodeChoice(const QList<std::pair<QString, QString>>& options, bool boolean, QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)), m_boolean(boolean) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    for (const auto& [value, caption] : options) {
        auto* b = new QRadioButton(caption, this);
        b->setObjectName(QStringLiteral("opt") + caption);
        // The id is the list size before the append, which keeps button ids and m_values indexes
        // aligned.
        m_group->addButton(b, int(m_values.size()));
        m_values << value;
        lay->addWidget(b);
    }
    lay->addStretch();
}

QVariant CodeChoice::choice() const {
    const int id = m_group->checkedId();
    // With nothing checked, an invalid QVariant is returned, so an unanswered choice binds as
    // empty.
    if (id < 0) return {};
    return m_boolean ? QVariant(m_values[id].toInt()) : QVariant(m_values[id]);
}

void CodeChoice::setChoice(const QVariant& value) {
    QString v = value.toString().trimmed();
    // For boolean choices, "true" or any non-zero number becomes "1" and anything else becomes
    // "0". For example, "2" gives "1", while "false" and "" give "0". Boolean options must
    // therefore use "0" and "1" as their values.
    if (m_boolean) v = (v == QLatin1String("true") || v.toInt() != 0) ? QStringLiteral("1") : QStringLiteral("0");
    const int i = int(m_values.indexOf(v));
    if (i >= 0) {
        m_group->button(i)->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
    // while all buttons are cleared and then restored.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons()) b->setChecked(false);
    m_group->setExclusive(true);
}

QRadioButton* CodeChoice::button(const QString& value) const {
    // The match is exact, without the trimming or boolean normalisation that setChoice applies.
    const int i = int(m_values.indexOf(value));
    return i < 0 ? nullptr : qobject_cast<QRadioButton*>(m_group->button(i));
}

}  // namespace zc::finance
