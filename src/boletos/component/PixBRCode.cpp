#include "boletos/component/PixBRCode.h"

namespace zc::boletos {

namespace {

QString semAcentos(const QString& s) {
    QString r;
    for (QChar c : s.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        r.append(c.unicode() < 128 ? c : QChar(u' '));
    }
    return r;
}

QString campo(const char* id, const QString& valor) {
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
    QString payload = campo("00", QStringLiteral("01")) + campo("01", QStringLiteral("12"));
    payload += campo("26", campo("00", QStringLiteral("br.gov.bcb.pix")) + campo("25", semAcentos(url).left(77)));
    payload += campo("52", QStringLiteral("0000")) + campo("53", QStringLiteral("986")) +
               campo("58", QStringLiteral("BR"));
    payload += campo("59", semAcentos(nome).trimmed().left(25));
    payload += campo("60", semAcentos(cidade).trimmed().left(15));
    payload += campo("61", cep.left(8));
    payload += campo("62", campo("05", QStringLiteral("***")));
    payload += QLatin1String("6304");
    return payload + PixCRC16(payload.toLatin1());
}

}  // namespace zc::boletos
