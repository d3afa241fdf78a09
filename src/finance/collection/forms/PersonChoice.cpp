/*
 * Builds the "Pessoa" group box with one radio button per item, in the given order, and pairs each
 * button with its kind. reset() checks the button at the default index, and kind() reports the
 * kind of whichever button is checked.
 */
#include "finance/collection/forms/PersonChoice.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace zc::finance {

PersonChoice::PersonChoice(const QList<Item>& items, int checked, QWidget* parent)
    : QGroupBox(QStringLiteral("Pessoa"), parent), m_default(checked) {
    setObjectName(QStringLiteral("Pessoa"));
    auto* lay = new QHBoxLayout(this);
    for (const Item& i : items) {
        auto* r = new QRadioButton(i.caption, this);
        lay->addWidget(r);
        m_items << qMakePair(r, i.kind);
    }
    reset();
}

// The default index must lie within the items; this code does not check it.
void PersonChoice::reset() { m_items[m_default].first->setChecked(true); }

PersonKind PersonChoice::kind() const {
    for (const auto& i : m_items)
        if (i.first->isChecked()) return i.second;
    // Falls back to Both when no button is checked.
    return PersonKind::Both;
}

QRadioButton* PersonChoice::button(PersonKind k) const {
    for (const auto& i : m_items)
        if (i.second == k) return i.first;
    // Returns nullptr when no item has that kind; if several items share a kind, the first one is
    // returned.
    return nullptr;
}

}  // namespace zc::finance
