#pragma once
// A refusal whose text is meant for the user as it stands (Portuguese, with the cause and what to do):
// screens show message() in a box and go on.

#include <QString>
#include <stdexcept>

namespace zc::core {

class UserMessageError : public std::runtime_error {
public:
    explicit UserMessageError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace zc::core
