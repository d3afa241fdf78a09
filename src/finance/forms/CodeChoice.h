#pragma once
// A row of radio buttons bound to a column: each button stands for one stored value ("S"/"N",
// "R$"/"CH"/..., or 0/1 for a boolean column). Its user property carries the stored value, so the
// register forms bind it like any other editor.

#include <QVariant>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

namespace zc::finance {

class CodeChoice : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant choice READ choice WRITE setChoice USER true)
public:
    // Pairs of stored value and caption; a boolean choice stores 0/1.
    CodeChoice(const QList<std::pair<QString, QString>>& options, bool boolean, QWidget* parent = nullptr);

    QVariant choice() const;
    void setChoice(const QVariant& value);
    QRadioButton* button(const QString& value) const;

private:
    QButtonGroup* m_group;
    QStringList m_values;
    bool m_boolean;
};

}  // namespace zc::finance
