/*
 * Hashes and checks passwords with PBKDF2-HMAC-SHA256. hash draws a random 16-byte salt, derives a
 * 32-byte key and stores both in "pbkdf2$iterations$salt$key", with salt and key in base64. verify
 * splits that string, derives again with the stored salt and iteration count, and compares the
 * results. isHashed only checks the prefix.
 */
#include "platform/crypto/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>
#include <stdexcept>

namespace zc::crypto {

namespace {
QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    // The output length, 32 bytes, is the length of the key that verify compares.
    QByteArray out(32, '\0');
    const QByteArray pw = password.toUtf8();
    if (PKCS5_PBKDF2_HMAC(pw.constData(), int(pw.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}
}  // namespace

QString PasswordHash::hash(const QString& password, int iterations) {
    QByteArray salt(16, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw std::runtime_error("no random source");
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, iterations).toBase64()));
}

bool PasswordHash::isHashed(const QString& stored) { return stored.startsWith(QLatin1String("pbkdf2$")); }

bool PasswordHash::verify(const QString& password, const QString& stored) {
    const QStringList p = stored.split(QLatin1Char('$'));
    // Any stored value that is not four $-separated parts starting with "pbkdf2" is rejected
    // without deriving.
    if (p.size() != 4 || p[0] != QLatin1String("pbkdf2")) return false;
    const int iterations = p[1].toInt();
    // Counts outside 1 to 10000000 are refused before any derivation runs.
    if (iterations <= 0 || iterations > 10000000) return false;
    const QByteArray salt = QByteArray::fromBase64(p[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(p[3].toLatin1());
    const QByteArray got = derive(password, salt, iterations);
    // The sizes are checked first. CRYPTO_memcmp then compares all the bytes, taking the same time
    // wherever they differ.
    return expected.size() == got.size() && CRYPTO_memcmp(expected.constData(), got.constData(), size_t(got.size())) == 0;
}

}  // namespace zc::crypto
