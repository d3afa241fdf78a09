/*
 * Builds the PIX payload as a chain of fields, each made of an ID, a two-digit length and the
 * value, and ends it with the CRC field. It also pulls a payload out of a bank's JSON text by
 * position, without parsing.
 */
#include "boletos/PixPayload.h"

#include "boletos/component/PixBRCode.h"
#include "core/UserMessageError.h"

namespace zc::boletos {

namespace {

// For example, field("59", "LOJA X") gives "5906LOJA X"; a value over 99 characters is refused
// because its length would need three digits.
QString field(const char* id, const QString& value) {
    if (value.size() > 99)
        throw core::UserMessageError(
            QStringLiteral("PIX: o campo %1 tem %2 caracteres; o máximo é 99.").arg(QLatin1String(id)).arg(value.size()));
    return QLatin1String(id) + TamTxt(value) + value;
}

}  // namespace

QString TamTxt(const QString& nome) { return QString::number(nome.size()).rightJustified(2, u'0'); }

QString CRC16(const QString& txtQrCode) {
    QByteArray low;
    low.reserve(txtQrCode.size());
    // Only the low byte of each UTF-16 unit is fed to the CRC, so a character above U+00FF counts
    // as its low byte.
    for (QChar c : txtQrCode) low.append(char(c.unicode() & 0xFF));
    return PixCRC16(low);
}

QString Obter_QRCode(const QString& url, const QString& valor, const QString& nome, const QString& cidade) {
    if (url.trimmed().isEmpty()) throw core::UserMessageError(QStringLiteral("PIX: URL do QR Code não informada."));
    const QString name = nome.left(25).trimmed();
    const QString city = cidade.left(15).trimmed();
    QString payload = QStringLiteral("000201") + QStringLiteral("010212");
    payload += field("26", QStringLiteral("0014br.gov.bcb.pix") + field("25", url));
    payload += QStringLiteral("52040000") + QStringLiteral("5303986");
    payload += field("54", valor);
    payload += QStringLiteral("5802BR");
    payload += field("59", name);
    payload += field("60", city);
    // The CRC field's ID and length are appended before the CRC is taken, so the CRC covers them.
    payload += QStringLiteral("62070503***") + QStringLiteral("6304");
    return payload + CRC16(payload);
}

QString QRCodePix(const QString& json) {
    const int at = json.indexOf(QLatin1String("qrCodePix"));
    if (at < 0) return {};
    const int closing = json.indexOf(u'"', at);
    if (closing < 0) return {};
    // Expects the key to be followed by its closing quote, a colon, a space and an opening quote:
    // in "qrCodePix": "abc", start lands on a.
    const int start = closing + 4;
    if (start > json.size()) return {};
    const int end = json.indexOf(u'"', start);
    return end < 0 ? QString() : json.mid(start, end - start);
}

}  // namespace zc::boletos
