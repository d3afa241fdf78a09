#pragma once
#include <QRegularExpression>
#include <QString>
#include <stdexcept>

namespace zc::core {

// Table and column names come from code constants; this refuses anything else that could reach the
// SQL text (a misuse of the widget by its caller, not a user error).
inline const QString& checkedIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch()) throw std::invalid_argument("not an SQL identifier: " + name.toStdString());
    return name;
}

}  // namespace zc::core
