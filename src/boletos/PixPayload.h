#pragma once
// The PIX copy-and-paste payload of a slip (EMV fields of the PIX initiation standard) built from the
// payment location and amount a bank returned, its CRC, and the payload inside a bank's JSON reply.

#include <QString>

namespace zc::boletos {

// The payload, CRC included. name and city are the company's NOME and CIDADE (cut to 25 and 15
// characters, then trimmed). A location too long for the two-digit length of its field, or a field
// that cannot be encoded, is refused (core::UserMessageError): a wrong length makes a code no app reads.
QString Obter_QRCode(const QString& url, const QString& valor, const QString& nome, const QString& cidade);
// The length of a field's value as two digits ("07").
QString TamTxt(const QString& nome);
// CRC-16/CCITT-FALSE over the low eight bits of each character, four upper-case hex digits.
QString CRC16(const QString& txtQrCode);
// The value of the member "qrCodePix" of a reply; empty when there is none.
QString QRCodePix(const QString& json);

}  // namespace zc::boletos
