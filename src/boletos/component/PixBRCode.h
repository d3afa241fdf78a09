#pragma once
// Dynamic PIX BR Code (EMV merchant-presented QR payload) of a slip, pointing at the payload location
// the bank returned.

#include <QString>

namespace zc::boletos {

// Name and city lose their accents and are cut to the 25 and 15 characters the standard allows; the
// postal code keeps its digits only (zero-filled to 8). A location over 77 characters, or an empty
// name, city, postal code or location, is refused (ERIRiBoletoException): it cannot be encoded.
QString PixBRCodeDinamico(const QString& nome, const QString& cidade, const QString& cep, const QString& url);

// CRC-16/CCITT-FALSE of the payload, four upper-case hex digits.
QString PixCRC16(const QByteArray& dados);

}  // namespace zc::boletos
