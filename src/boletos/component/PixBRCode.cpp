/*
 * Builds a dynamic PIX payload as a chain of fields, each an id, a two-digit length and a value,
 * with the location nested under field 26. It then appends a CRC computed over everything up to
 * and including the CRC field header.
 */
#include "boletos/component/PixBRCode.h"

#include "boletos/component/BoletoException.h"

namespace zc::boletos {

namespace {

// NFD decomposition splits an accented letter into a base letter and a mark; the marks are dropped
// and any other non-ASCII character becomes a space, so "São" becomes "Sao".
QString semAcentos(const QString& s) {
    QString r;
    for (QChar c : s.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        r.append(c.unicode() < 128 ? c : QChar(u' '));
    }
    return r;
}

QString campo(const char* id, const QString& valor) {
    // For example, campo("53", "986") gives "5303986"; rightJustified never truncates, so a value
    // of 100 characters would produce a three-digit length.
    return QLatin1String(id) + QString::number(valor.size()).rightJustified(2, u'0') + valor;
}

}  // namespace

QString PixCRC16(const QByteArray& dados) {
    quint16 crc = 0xFFFF;
    for (char ch : dados) {
        crc ^= quint16(quint8(ch)) << 8;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return QString::number(crc, 16).toUpper().rightJustified(4, u'0');
}

QString PixBRCodeDinamico(const QString& nome, const QString& cidade, const QString& cep, const QString& url) {
    // A cut location points elsewhere and an empty field makes a code no bank app reads: refuse.
    const QString local = semAcentos(url).trimmed();
    if (local.isEmpty()) throw ERIRiBoletoException(QStringLiteral("PIX: URL do QR Code não informada."));
    // Field 26 holds an 18-character fixed subfield plus 4 characters of id and length before the
    // URL, so 77 is the longest URL that keeps its length at 99, the most two digits can state.
    if (local.size() > 77)
        throw ERIRiBoletoException(
            QStringLiteral("PIX: a URL do QR Code tem %1 caracteres; o máximo permitido é 77.").arg(local.size()));
    const QString nomePix = semAcentos(nome).trimmed();
    if (nomePix.isEmpty()) throw ERIRiBoletoException(QStringLiteral("PIX: nome do beneficiário não informado."));
    const QString cidadePix = semAcentos(cidade).trimmed();
    if (cidadePix.isEmpty())
        throw ERIRiBoletoException(QStringLiteral("PIX: cidade do beneficiário não informada."));
    QString cepPix;
    for (QChar c : cep)
        if (c >= u'0' && c <= u'9') cepPix.append(c);
    if (cepPix.isEmpty()) throw ERIRiBoletoException(QStringLiteral("PIX: CEP do beneficiário não informado."));
    if (cepPix.size() > 8)
        throw ERIRiBoletoException(QStringLiteral("PIX: CEP do beneficiário inválido: \"%1\".").arg(cep));
    // For example, "1234-567" keeps "1234567" and becomes "01234567".
    cepPix = cepPix.rightJustified(8, u'0');

    QString payload = campo("00", QStringLiteral("01")) + campo("01", QStringLiteral("12"));
    payload += campo("26", campo("00", QStringLiteral("br.gov.bcb.pix")) + campo("25", local));
    payload += campo("52", QStringLiteral("0000")) + campo("53", QStringLiteral("986")) +
               campo("58", QStringLiteral("BR"));
    payload += campo("59", nomePix.left(25));
    payload += campo("60", cidadePix.left(15));
    payload += campo("61", cepPix);
    payload += campo("62", campo("05", QStringLiteral("***")));
    payload += QLatin1String("6304");
    // Every character is ASCII here after semAcentos and digit filtering, so toLatin1 loses
    // nothing.
    return payload + PixCRC16(payload.toLatin1());
}

}  // namespace zc::boletos
