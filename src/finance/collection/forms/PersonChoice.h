#pragma once
// The "Pessoa" choice of the collection screens: natural, legal or both, with the captions and the
// default each screen shows.

#include "finance/collection/CollectionRemittance.h"

#include <QGroupBox>
#include <QList>

class QRadioButton;

namespace zc::finance {

class PersonChoice : public QGroupBox {
    Q_OBJECT
public:
    struct Item {
        QString caption;
        PersonKind kind;
    };
    PersonChoice(const QList<Item>& items, int checked, QWidget* parent);

    PersonKind kind() const;
    void reset();
    QRadioButton* button(PersonKind k) const;

private:
    QList<QPair<QRadioButton*, PersonKind>> m_items;
    int m_default;
};

}  // namespace zc::finance
