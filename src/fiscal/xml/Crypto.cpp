/*
 * Wraps OpenSSL's EVP digest and Base64 block routines and converts between Qt byte arrays and
 * strings. A SHA-1 failure throws, while bad Base64 input gives an empty array.
 */
#include "fiscal/xml/Crypto.h"

#include "fiscal/xml/DFeException.h"

#include <openssl/evp.h>

namespace zc::fiscal::xml {

QByteArray SHA1(const QByteArray& data)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), md, &len, EVP_sha1(), nullptr) != 1)
        throw ERIRiException(QStringLiteral("Falha ao calcular o resumo SHA-1"));
    return QByteArray(reinterpret_cast<const char*>(md), int(len));
}

QString EncodeBase64(const QByteArray& data)
{
    // EVP_EncodeBlock writes 4 characters for every 3 bytes, padding included, plus a closing NUL.
    // Example: 5 bytes need 8 characters plus 1; truncate then drops the NUL.
    QByteArray out(4 * ((data.size() + 2) / 3) + 1, Qt::Uninitialized);
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    out.truncate(n);
    return QString::fromLatin1(out);
}

QByteArray DecodeBase64(const QString& text)
{
    QByteArray in;
    in.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\r' || u == '\n' || u == '\t') continue;
        const bool alpha = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
            || u == '/' || u == '=';
        if (!alpha) return QByteArray();
        in.append(char(u));
    }
    // EVP_DecodeBlock takes whole groups of four characters. Empty input also counts as a failure
    // here.
    if (in.isEmpty() || in.size() % 4 != 0) return QByteArray();
    QByteArray out(in.size() / 4 * 3, Qt::Uninitialized);
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(in.constData()), int(in.size()));
    if (n < 0) return QByteArray();
    // EVP_DecodeBlock counts the padding as zero bytes.
    int pad = 0;
    if (in.endsWith("==")) pad = 2;
    else if (in.endsWith('=')) pad = 1;
    // Example: "TWE=" decodes to n = 3 with one pad, leaving the 2 bytes "Ma".
    out.truncate(n - pad);
    return out;
}

QString ToHex(const QByteArray& data, bool upperCase)
{
    // QByteArray::toHex gives lower case, which is upper-cased only on request.
    const QString hex = QString::fromLatin1(data.toHex());
    return upperCase ? hex.toUpper() : hex;
}

}  // namespace zc::fiscal::xml
