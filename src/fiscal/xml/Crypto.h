#pragma once
// SHA-1 and Base64 through OpenSSL, as the fiscal documents need them (the technical-responsible hash,
// the NFC-e QR code, certificates and signatures in Base64).

#include <QByteArray>
#include <QString>

namespace zc::fiscal::xml {

QByteArray SHA1(const QByteArray& data);
// Standard Base64 (RFC 4648) on one line, with padding.
QString EncodeBase64(const QByteArray& data);
// Blanks and line breaks are ignored; anything else outside the alphabet makes the result empty.
QByteArray DecodeBase64(const QString& text);
// Lower-case hexadecimal of bytes.
QString ToHex(const QByteArray& data, bool upperCase = false);

}  // namespace zc::fiscal::xml
