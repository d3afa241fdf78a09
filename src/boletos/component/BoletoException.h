#pragma once
// Failure of the slip component: the message is the Portuguese text the slip screen shows.

#include <QString>
#include <stdexcept>

namespace zc::boletos {

class ERIRiBoletoException : public std::runtime_error {
public:
    explicit ERIRiBoletoException(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

}  // namespace zc::boletos
