/*
 * Seals and opens short texts with one 32-byte key that the constructor reads from the key file,
 * or first creates there. encrypt and decrypt share only that key in m_key, so a value sealed
 * under one key file opens only with the same file. encrypt draws a fresh 12-byte nonce on every
 * call and lays out nonce, ciphertext and 16-byte tag in that order. decrypt splits the base64
 * body at those same offsets.
 */
#include "platform/crypto/SecretBox.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <stdexcept>

namespace zc::crypto {

namespace {
// Frees the OpenSSL cipher context when the pointer leaves scope, including when a failed step
// throws.
struct CtxFree { void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); } };
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;
}  // namespace

QString SecretBox::defaultKeyFile(const QString& dataFolder) {
    const QString env = qEnvironmentVariable("ZELCORA_KEY_FILE");
    if (!env.isEmpty()) return env;
    return QDir(dataFolder).filePath(QStringLiteral("zelcora.key"));
}

SecretBox::SecretBox(const QString& keyFile) {
    QFile f(keyFile);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the installation key");
        // Trimming drops surrounding whitespace, such as a final newline, before decoding. Any
        // decoded length other than 32 bytes is refused.
        m_key = QByteArray::fromBase64(f.readAll().trimmed());
        if (m_key.size() != 32) throw std::runtime_error("invalid installation key file");
        return;
    }
    m_key.resize(32);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(m_key.data()), 32) != 1) throw std::runtime_error("no random source");
    QDir().mkpath(QFileInfo(keyFile).absolutePath());
    // NewOnly makes the open fail if the file appeared after the exists() check, so an existing
    // key is never overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw std::runtime_error("cannot create the installation key");
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(m_key.toBase64());
    f.close();
}

QString SecretBox::encrypt(const QString& plain) const {
    // An empty text stays empty and unprefixed, so decrypt returns it as it is.
    if (plain.isEmpty()) return {};
    const QByteArray in = plain.toUtf8();
    QByteArray nonce(12, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), 12);
    // GCM adds no padding, so the ciphertext is as long as the input. The extra 16 bytes are only
    // room, and truncate trims the buffer to the bytes actually written.
    QByteArray out(in.size() + 16, '\0');
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0, total = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(m_key.constData()),
                                   reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                          reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) != 1)
        throw std::runtime_error("encryption failed");
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1)
        throw std::runtime_error("encryption failed");
    total += len;
    QByteArray tag(16, '\0');
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    out.truncate(total);
    // For a 5-byte text: 12 + 5 + 16 = 33 bytes before base64.
    return QStringLiteral("enc1:") + QString::fromLatin1((nonce + out + tag).toBase64());
}

QString SecretBox::decrypt(const QString& stored) const {
    if (!isEncrypted(stored)) return stored;
    const QByteArray raw = QByteArray::fromBase64(stored.mid(5).toLatin1());
    // 28 is the nonce (12) plus the tag (16), the smallest body with no ciphertext at all.
    if (raw.size() < 28) throw std::runtime_error("segredo inválido");
    const QByteArray nonce = raw.left(12), tag = raw.right(16), ct = raw.mid(12, raw.size() - 28);
    QByteArray out(ct.size() + 16, '\0');
    Ctx ctx(EVP_CIPHER_CTX_new());
    int len = 0, total = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char*>(m_key.constData()),
                                   reinterpret_cast<const unsigned char*>(nonce.constData())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len,
                          reinterpret_cast<const unsigned char*>(ct.constData()), int(ct.size())) != 1)
        throw std::runtime_error("segredo inválido");
    total = len;
    // The tag must be set before the final step, which checks it and fails when the key is wrong
    // or the bytes were altered.
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, const_cast<char*>(tag.constData()));
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &len) != 1)
        throw std::runtime_error("segredo inválido (chave da instalação diferente ou valor alterado)");
    total += len;
    out.truncate(total);
    return QString::fromUtf8(out);
}

}  // namespace zc::crypto
