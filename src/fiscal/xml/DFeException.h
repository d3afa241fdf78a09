#pragma once
// Exceptions of the fiscal components. The message is Portuguese text for the user; what() carries
// the same text in UTF-8 for logs.

#include <QString>
#include <stdexcept>

namespace zc::fiscal::xml {

// Base of every error the fiscal component pack raises on its own account.
class ERIRiException : public std::runtime_error {
public:
    explicit ERIRiException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Error of the DFe components (access keys, signatures, municipality table).
class VEZIzURiZozuvoduv : public ERIRiException {
public:
    using ERIRiException::ERIRiException;
    // The integer of the original call is ignored.
    static VEZIzURiZozuvoduv CreateDef(const QString& message, int) { return VEZIzURiZozuvoduv(message); }
};

class VEZIzURiZozuvoduvNoPrivateKey : public VEZIzURiZozuvoduv {
public:
    using VEZIzURiZozuvoduv::VEZIzURiZozuvoduv;
};

// A value that does not convert (a malformed date in a fiscal XML, a date field given a text).
class EConvertError : public ERIRiException {
public:
    using ERIRiException::ERIRiException;
};

}  // namespace zc::fiscal::xml
