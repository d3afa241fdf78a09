#pragma once
#include <QString>
#include <stdexcept>

namespace zc::orders {

// A failure of the order engine with a message in the user's language, for the form to show.
class OrderError : public std::runtime_error {
public:
    explicit OrderError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace zc::orders
